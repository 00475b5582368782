// Date texts and day arithmetic.
#include <gtest/gtest.h>

#include "base/dates.h"

namespace varuno {
namespace {

// Each row gives a text, whether ParseDate accepts it, and the date it must give: '/' and unpadded
// months are accepted, while 29 February of the non-leap 2023, month 13, a missing day, trailing
// text and a five-digit year are refused.
TEST(Dates, ParseAndFormat) {
  const struct {
    const char* text;
    bool valid;
    Date date;
  } cases[] = {
      {"2026-03-01", true, {2026, 3, 1}},
      {"2024/2/29", true, {2024, 2, 29}},
      {"2023-02-29", false, {}},
      {"1990-01-01", true, {1990, 1, 1}},
      {"2026-13-01", false, {}},
      {"2026-1", false, {}},
      {"", false, {}},
      {"2026-01-01x", false, {}},
      {"99999-01-01", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = ParseDate(c.text);
    // ASSERT ends the row before an empty optional is dereferenced at the next check.
    ASSERT_EQ(d.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*d, c.date);
    }
  }
  EXPECT_EQ(FormatDate(Date{2026, 3, 1}), "2026-03-01");
}

TEST(Dates, DayArithmeticAcrossMonthsAndLeapYears) {
  EXPECT_EQ(AddDays(Date{2024, 2, 28}, 1), (Date{2024, 2, 29}));
  EXPECT_EQ(AddDays(Date{2023, 2, 28}, 1), (Date{2023, 3, 1}));
  EXPECT_EQ(AddDays(Date{2026, 12, 31}, 1), (Date{2027, 1, 1}));
  EXPECT_EQ(AddDays(Date{2026, 3, 1}, -1), (Date{2026, 2, 28}));
  // 1990-01-01 to 2050-01-01 is 60 * 365 + 15 leap days (1992 to 2048) = 21915 days, so one day
  // earlier gives 21914: the count excludes the first day.
  EXPECT_EQ(DaysBetween(Date{1990, 1, 1}, Date{2049, 12, 31}), 21914);
  // Serials round-trip, including zero and a negative one.
  for (long serial : {-1000L, 0L, 7305L, 20000L, 29220L})
    EXPECT_EQ(DaySerial(DateFromSerial(serial)), serial);
}

TEST(Dates, TodayCanBePinned) {
  PinToday(Date{2030, 6, 15});
  EXPECT_EQ(Today(), (Date{2030, 6, 15}));
  // nullopt unpins; the real clock is only checked loosely by its year.
  PinToday(std::nullopt);
  EXPECT_GE(Today().year, 2024);
}

}  // namespace
}  // namespace varuno
