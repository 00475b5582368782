/*
 * Converts between "yyyy-mm-dd" texts, Date values and a day serial, and does all whole-day
 * arithmetic on that serial: AddDays and DaysBetween turn dates into plain integers, add or
 * subtract, and turn the result back. Today reads the local clock unless PinToday has stored a
 * date in the shared optional, which stays in force until PinToday(std::nullopt) clears it.
 */
#include "base/dates.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace varuno {
namespace {
std::optional<Date> g_pinnedToday;

// Civil-date conversion after the well-known era-based algorithm: exact for
// every proleptic Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // a year; 2024-02-29 is computed within year 2023.
  y -= m <= 2;
  // Floors the division for negative years: y = -1 gives era -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}
}  // namespace

bool IsValidDate(int year, int month, int day) {
  // Years are kept to 1..9999 so that FormatDate's four digits hold every accepted year.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int limit = kDays[month - 1];
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 2000 is a leap year (divisible by 400); 1900 is not (divisible by 100 only).
  if (month == 2 && leap) limit = 29;
  return day <= limit;
}

long DaySerial(const Date& d) { return DaysFromCivil(d.year, d.month, d.day); }

Date DateFromSerial(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<Date> ParseDate(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int index = 0;
  std::size_t pos = 0;
  while (index < 3) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // One to four digits per part, so from_chars always succeeds here and its result needs no
    // check.
    if (end == pos || end - pos > 4) return std::nullopt;
    std::from_chars(text.data() + pos, text.data() + end, parts[index]);
    ++index;
    if (index < 3) {
      // Either separator is accepted at each place, so mixed texts such as "2024/1-5" also parse.
      if (end >= text.size() || (text[end] != '-' && text[end] != '/')) return std::nullopt;
      pos = end + 1;
    } else if (end != text.size()) {
      return std::nullopt;
    }
  }
  if (!IsValidDate(parts[0], parts[1], parts[2])) return std::nullopt;
  return Date{parts[0], parts[1], parts[2]};
}

std::string FormatDate(const Date& d) {
  char buffer[16];
  // The remainders keep each field within its width, so the text fits the buffer even for
  // out-of-range values.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return buffer;
}

Date AddDays(const Date& start, long days) { return DateFromSerial(DaySerial(start) + days); }

long DaysBetween(const Date& a, const Date& b) { return DaySerial(b) - DaySerial(a); }

Date Today() {
  if (g_pinnedToday) return *g_pinnedToday;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r gives the local calendar date, not UTC, and does not share a static result.
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void PinToday(std::optional<Date> date) { g_pinnedToday = date; }

}  // namespace varuno
