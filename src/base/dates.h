#pragma once
// Calendar dates as the program shows and stores them: "yyyy-mm-dd" texts,
// and whole-day arithmetic on them.
#include <optional>
#include <string>
#include <string_view>

namespace varuno {

struct Date {
  int year = 1990;
  int month = 1;
  int day = 1;
  friend bool operator==(const Date&, const Date&) = default;
};

// Days since 1970-01-01 (negative before it).
long DaySerial(const Date& d);
Date DateFromSerial(long serial);
// "yyyy-mm-dd"; also accepts "yyyy/mm/dd" and one-digit month or day.
std::optional<Date> ParseDate(std::string_view text);
std::string FormatDate(const Date& d);
bool IsValidDate(int year, int month, int day);
// The date `days` after `start`.
Date AddDays(const Date& start, long days);
// Whole days from a to b (b - a).
long DaysBetween(const Date& a, const Date& b);

// "Today" for the whole program. Tests pin it with PinToday.
Date Today();
void PinToday(std::optional<Date> date);

}  // namespace varuno
