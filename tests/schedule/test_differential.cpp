// The indexed computation must give exactly what the plain step-by-step
// computation gives, on many generated plans of every kind.
#include <gtest/gtest.h>

#include "plantools.h"
#include "schedule/generate.h"
#include "schedule/oracle.h"
#include "schedule/schedule.h"
#include "schedule/shiftchain.h"

namespace varuno {
namespace {

using testing::CopyPlan;
using testing::PlanDifferences;

// Variations that reach the less common paths: narrow days (spread step 5),
// wide days, rest days with works that count them, view 2.
void Vary(TPlan& plan, uint32_t seed) {
  static const uint8_t kWidths[] = {10, 3, 25, 1};
  plan.Settings.DayWidth = kWidths[seed % 4];
  if (seed % 7 == 3) plan.Settings.ViewMode = 2;
  if (seed % 5 == 1) {
    // Weekends are rest days; every third work counts them.
    int start = TRestCalendar::IndexOf(2024, 3, 2);  // a Saturday
    for (int i = start; i < kCalendarDays; i += 7) {
      plan.Calendar.Days[i] = 1;
      if (i + 1 < kCalendarDays) plan.Calendar.Days[i + 1] = 1;
    }
    for (std::size_t k = 0; k < plan.Works.size(); k += 3) plan.Works[k]->Holiday = true;
  }
  if (seed % 11 == 5 && plan.Works.size() > 4) {
    // A component's works.
    plan.Works[1]->AsComponentA = 1;
    plan.Works[2]->AsComponentB = 1;
  }
}

void ExpectSame(int works, uint32_t seed) {
  TPlan fast, plain;
  GeneratePlan(fast, works, seed);
  Vary(fast, seed);
  CopyPlan(fast, plain);
  ScheduleResult a = ComputeSchedule(fast);
  ScheduleResult b = oracle::ComputeSchedule(plain);
  EXPECT_EQ(a.status, b.status) << "works " << works << " seed " << seed;
  EXPECT_EQ(a.rounds, b.rounds) << "works " << works << " seed " << seed;
  ApplySpread(fast, fast.SpreadList);
  oracle::ApplySpread(plain, plain.SpreadList);
  std::string diff = PlanDifferences(fast, plain);
  EXPECT_EQ(diff, "") << "works " << works << " seed " << seed;
}

TEST(Differential, ManySmallPlans) {
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    ExpectSame(2 + static_cast<int>(seed * 7919 % 120), seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Differential, MediumPlans) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    ExpectSame(300 + static_cast<int>(seed * 37 % 300), 5000 + seed);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Differential, LargePlans) {
  for (uint32_t seed : {11u, 12u}) ExpectSame(1500, seed);
}

// The computation run again on its own result changes nothing.
TEST(Differential, RecomputingIsStable) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    TPlan plan, again;
    GeneratePlan(plan, 5 + static_cast<int>(seed % 90), seed);
    Vary(plan, seed);
    ComputeSchedule(plan);
    CopyPlan(plan, again);
    ScheduleResult r = ComputeSchedule(again);
    EXPECT_EQ(r.rounds, 0) << "seed " << seed;
    EXPECT_EQ(PlanDifferences(plan, again), "") << "seed " << seed;
  }
}

// The shift walk alone, both ways, on computed plans.
TEST(Differential, ShiftWalk) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    TPlan fast, plain;
    GeneratePlan(fast, 10 + static_cast<int>(seed % 80), seed);
    ComputeSchedule(fast);
    CopyPlan(fast, plain);
    ComputeSchedule(plain);  // same links and scratch values as `fast`
    const std::size_t k = seed % fast.Works.size();
    const int days = static_cast<int>(seed % 9) - 4;
    for (TPlan* p : {&fast, &plain})
      for (auto& n : p->Nodes) n->Visited = false;
    ShiftChain c1, c2;
    Twork& w1 = *fast.Works[k];
    Twork& w2 = *plain.Works[k];
    w1.RunTime = w2.RunTime = static_cast<uint16_t>(std::max(0, w1.RunTime + days));
    ShiftChainWalk(fast, w1, days, c1);
    oracle::ShiftChainWalk(plain, w2, days, c2);
    EXPECT_EQ(c1.pushOn, c2.pushOn);
    EXPECT_EQ(PlanDifferences(fast, plain), "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace varuno
