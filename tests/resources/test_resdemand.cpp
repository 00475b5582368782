// Daily demand runs: reading, setting a day range, compressing, the
// cumulative curve and the demand of a whole plan.
#include <gtest/gtest.h>

#include "resources/resdemand.h"

namespace varuno {
namespace {

// Reads the runs into one value per project day, index 0 being day 1, and fails the calling test
// if the read reports an error.
std::vector<double> Daily(const std::string& runs, int days) {
  std::vector<double> d;
  EXPECT_TRUE(ReadDailyDemand(runs, days, d));
  return d;
}

TEST(ResDemand, OverlappingRunsAddUpDayByDay) {
  // Two works' demands over days 1..10 and 5..15, a third run past the end.
  const std::vector<double> d = Daily("#1#10#2#5#15#3.5#18#40#1", 20);
  ASSERT_EQ(d.size(), 20u);
  for (int day = 1; day <= 20; ++day) {
    // The expected value adds the three runs: day 5 gets 2 + 3.5 = 5.5, days 16 and 17 get 0, and
    // the run to day 40 stops at day 20.
    double want = (day <= 10 ? 2 : 0) + (day >= 5 && day <= 15 ? 3.5 : 0) + (day >= 18 ? 1 : 0);
    EXPECT_DOUBLE_EQ(d[std::size_t(day - 1)], want) << "day " << day;
  }
}

TEST(ResDemand, ReadingOddRuns) {
  EXPECT_EQ(Daily("", 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(Daily("#2#1#5", 3), (std::vector<double>{0, 0, 0})) << "a backward run covers no day";
  // Day 0 is moved to day 1, so days 1 and 2 get 5 and day 3 gets 1; the trailing #7 has no
  // partners and adds nothing.
  EXPECT_EQ(Daily("#0#2#5#3#3#1#7", 3), (std::vector<double>{5, 5, 1})) << "day 0 and a cut triple";
  // Days outside the project are clamped to it, so -5..99999 covers both days.
  EXPECT_EQ(Daily("#-5#99999#2", 2), (std::vector<double>{2, 2}));
  std::vector<double> d;
  std::string error;
  // A day that is not a number fails the read, puts the bad text in the error and still leaves one
  // zero per day.
  EXPECT_FALSE(ReadDailyDemand("#1#x#3", 3, d, &error));
  EXPECT_NE(error.find('x'), std::string::npos);
  EXPECT_EQ(d, (std::vector<double>{0, 0, 0}));
  EXPECT_FALSE(ReadDailyDemand("#1#2.5#3", 3, d)) << "days are whole numbers";
}

// Setting a range replaces the amount on those days rather than adding to it. All runs are then
// written back compressed, covering day 1 to the last project day with no gaps.
TEST(ResDemand, SettingARangeRewritesCompressedRuns) {
  struct Case {
    const char* what;
    std::string old;
    int days, from, to;
    double amount;
    std::string expected;
  };
  // In the merge case days 11..30 become 3, equal to days 5..10, so they join into #5#30#3; the
  // backward case still rewrites the two old zero runs as one.
  const Case cases[] = {
      {"example of a 30-day project", "", 30, 5, 10, 3, "#1#4#0#5#10#3#11#30#0"},
      {"whole project with 0", "#1#4#0#5#10#3#11#30#0", 30, 1, 30, 0, "#1#30#0"},
      {"one day in the middle", "", 30, 12, 12, 4, "#1#11#0#12#12#4#13#30#0"},
      {"range from day 1", "", 30, 1, 7, 2, "#1#7#2#8#30#0"},
      {"merges with equal neighbours", "#1#4#0#5#10#3#11#30#0", 30, 11, 30, 3, "#1#4#0#5#30#3"},
      {"2.50 is stored as 2.5", "", 10, 1, 10, 2.50, "#1#10#2.5"},
      {"backward range changes no day", "#1#10#0#11#30#0", 30, 9, 4, 7, "#1#30#0"},
      {"range past the end is cut", "", 10, 8, 40, 1, "#1#7#0#8#10#1"},
      {"old runs longer than the project are cut", "#1#50#6", 5, 1, 1, 6, "#1#5#6"},
      {"old runs shorter than the project are padded", "#1#2#6", 4, 4, 4, 1, "#1#2#6#3#3#0#4#4#1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // out starts non-empty so the test can see it fully replaced on success and left alone on
    // failure.
    std::string out = "untouched";
    ASSERT_TRUE(SetDemandRange(c.old, c.days, c.from, c.to, c.amount, out));
    EXPECT_EQ(out, c.expected);
  }
  std::string out = "untouched", error;
  EXPECT_FALSE(SetDemandRange("#1#5#abc", 10, 1, 2, 1, out, &error));
  EXPECT_EQ(out, "untouched");
}

// Equal neighbouring days share one run: days 3 and 4 at 1.25 give #3#4#1.25 and days 6 to 8 at 0
// give #6#8#0. Reading the runs back gives the same vector.
TEST(ResDemand, CompressedRunsReadBackToTheSameDays) {
  const std::vector<double> days = {0, 0, 1.25, 1.25, 3, 0, 0, 0, 7, 7};
  const std::string runs = CompressDemand(days);
  EXPECT_EQ(runs, "#1#2#0#3#4#1.25#5#5#3#6#8#0#9#10#7");
  EXPECT_EQ(Daily(runs, 10), days);
  EXPECT_EQ(CompressDemand({}), "");
}

// Each cumulative value is the running sum of the daily values, so the last one is the total: ten
// days at 2, plus eleven days at 3 (days 5 to 15), plus 0.5 on day 16, gives 53.5.
TEST(ResDemand, CumulativeCurveEndsAtTheTotal) {
  const std::vector<double> daily = Daily("#1#10#2#5#15#3#16#16#0.5", 20);
  const std::vector<double> sum = CumulativeDemand(daily);
  ASSERT_EQ(sum.size(), daily.size());
  double total = 0;
  for (std::size_t i = 0; i < daily.size(); ++i) {
    total += daily[i];
    EXPECT_DOUBLE_EQ(sum[i], total);
    if (i) {
      EXPECT_GE(sum[i], sum[i - 1]) << "never falls";
    }
  }
  EXPECT_DOUBLE_EQ(sum.back(), 10 * 2 + 11 * 3 + 0.5);
}

// The result is an optional. Surrounding spaces are allowed and -0 counts as 0. A negative value,
// an exponent, inf, nan, hex, a second point, trailing non-digits or a value as large as
// 2000000000 give no value.
TEST(ResDemand, AmountsAsTyped) {
  EXPECT_EQ(ParseDailyAmount(" 2.50 "), 2.5);
  EXPECT_EQ(ParseDailyAmount(""), 0.0);
  EXPECT_EQ(ParseDailyAmount("7"), 7.0);
  EXPECT_EQ(ParseDailyAmount("-0"), 0.0);
  for (const char* bad : {"abc", "-1", "1e5", "inf", "nan", "1.2.3", "5元", ".", "0x10", "2000000000"})
    EXPECT_FALSE(ParseDailyAmount(bad).has_value()) << bad;
}

// Both end dates are counted, so March 1 to March 30 is 30 days. An unreadable date falls back to
// ProjDays, and an end before the start with ProjDays 0 still gives 1.
TEST(ResDemand, ProjectDaysFromTheDates) {
  TProjectHeader h;
  h.StartDate = "2026-03-01";
  h.EndDate = "2026-03-30";
  h.ProjDays = 7;
  EXPECT_EQ(ProjectDayCount(h), 30);
  h.EndDate = "garbage";
  EXPECT_EQ(ProjectDayCount(h), 7) << "the stored duration when a date cannot be read";
  h.EndDate = "2026-02-01";
  h.ProjDays = 0;
  EXPECT_EQ(ProjectDayCount(h), 1);
}

// There is one entry per chart line, in plan order, each pointing back at its chart. RG is 3 on
// days 5 to 10, so its total is 6 × 3 = 18 and its peak is 3. Empty runs read as all zero, while
// an unreadable line is kept with readable false and an error text.
TEST(ResDemand, PlanDemandPerChartLine) {
  TPlan plan;
  plan.Header.StartDate = "2026-03-01";
  plan.Header.EndDate = "2026-03-10";
  auto add = [&](const char* code, const char* runs) {
    auto r = std::make_unique<Treschart>();
    r->ResCode = code;
    r->LinePara = runs;
    plan.ResCharts.push_back(std::move(r));
  };
  add("RG", "#1#4#0#5#10#3");
  add("JX", "");
  add("BAD", "#1#x#1");
  const std::vector<ResourceDemand> d = PlanResourceDemand(plan);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].chart, plan.ResCharts[0].get());
  EXPECT_EQ(d[0].daily.size(), 10u);
  EXPECT_DOUBLE_EQ(d[0].total, 18);
  EXPECT_DOUBLE_EQ(d[0].peak, 3);
  EXPECT_DOUBLE_EQ(d[0].cumulative.back(), d[0].total);
  EXPECT_DOUBLE_EQ(d[1].total, 0);
  EXPECT_TRUE(d[1].readable);
  EXPECT_FALSE(d[2].readable);
  EXPECT_FALSE(d[2].error.empty());
}

}  // namespace
}  // namespace varuno
