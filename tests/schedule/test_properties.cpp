// After a computation every invariant of a computed plan holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/dates.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// Checks every rule a computed plan must keep. SCOPED_TRACE adds `what` to each failure, and each
// ASSERT stops this helper at the first broken rule.
void ExpectInvariants(const TPlan& plan, const std::string& what) {
  SCOPED_TRACE(what);
  int largest = 0;
  for (std::size_t i = 0; i < plan.Nodes.size(); ++i) {
    const TNodeRec& n = *plan.Nodes[i];
    // Node codes must run 1, 2, 3… in list order, so plan.Nodes[i] carries code i + 1.
    ASSERT_EQ(n.NodeCode, static_cast<int>(i + 1));
    // largest ends as the latest node day, which the header's project length must equal.
    largest = std::max<int>(largest, n.NodeTime);
    if (i > 0) {
      ASSERT_LE(plan.Nodes[i - 1]->NodeTime, n.NodeTime) << "node order by day";
    }
    for (const Twork* w : n.InWorks) ASSERT_EQ(w->EndNodeRef, &n);
    for (const Twork* w : n.OutWorks) ASSERT_EQ(w->StartNodeRef, &n);
  }
  ASSERT_EQ(plan.Header.ProjDays, largest);
  auto start = ParseDate(plan.Header.StartDate);
  ASSERT_TRUE(start);
  // The end date counts the start day as day one. A 5-day plan starting 2024-01-01 ends on
  // AddDays(start, 4), which is 2024-01-05.
  ASSERT_EQ(plan.Header.EndDate, FormatDate(AddDays(*start, largest - 1)));
  for (const auto& wp : plan.Works) {
    const Twork& w = *wp;
    ASSERT_TRUE(w.StartNodeRef && w.EndNodeRef);
    ASSERT_EQ(w.StartNodeTime, w.StartNodeRef->NodeTime) << "work " << w.WorkID;
    ASSERT_EQ(w.EndNodeTime, w.EndNodeRef->NodeTime) << "work " << w.WorkID;
    ASSERT_EQ(w.StartNodeCode, w.StartNodeRef->NodeCode);
    ASSERT_EQ(w.EndNodeCode, w.EndNodeRef->NodeCode);
    // The uint16_t cast takes the sum modulo 65536, the same way the stored field wraps.
    ASSERT_EQ(w.CalEnd, uint16_t(w.CalStart + w.RunTime)) << "work " << w.WorkID;
    ASSERT_EQ(w.PreWorks, w.StartNodeRef->InWorks);
    ASSERT_EQ(w.NextWorks, w.EndNodeRef->OutWorks);
    ASSERT_EQ(w.PreWorkIds.size(), w.PreWorks.size());
    // RestTotalFloat is read as unsigned 16-bit like the others, so a negative value would land
    // above kWrappedNegative and fail.
    for (int f : {int(w.FF), int(w.TF), int(w.UsedFloat), int(w.UsedTotalFloat), int(w.RestFloat),
                  int(uint16_t(w.RestTotalFloat))})
      ASSERT_LE(f, kWrappedNegative) << "work " << w.WorkID;
    // Works are listed by end node, then start node.
  }
  // Works must be ordered by ascending end node code, with ties ordered by start node code.
  for (std::size_t i = 1; i < plan.Works.size(); ++i) {
    const Twork& a = *plan.Works[i - 1];
    const Twork& b = *plan.Works[i];
    ASSERT_TRUE(a.EndNodeCode < b.EndNodeCode ||
                (a.EndNodeCode == b.EndNodeCode && a.StartNodeCode <= b.StartNodeCode));
  }
}

TEST(Properties, GeneratedPlansAreComputedConsistently) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    TPlan plan;
    // The formula spreads work counts over 1..400. For example, seed 1 gives 132 works and seed 3
    // gives 394.
    const int works = 1 + static_cast<int>(seed * 131 % 400);
    GeneratePlan(plan, works, seed);
    ScheduleResult r = ComputeSchedule(plan);
    ASSERT_EQ(r.status, ScheduleStatus::Ok) << r.Message();
    ExpectInvariants(plan, "seed " + std::to_string(seed) + ", " + std::to_string(works) + " works");
    // Dummy links between nodes of one day run forward in the node order.
    for (const auto& w : plan.Works)
      if (w->StartNodeTime == w->EndNodeTime) {
        // Each work whose start and end share a day must point to a higher node code.
        ASSERT_LT(w->StartNodeCode, w->EndNodeCode);
      }
  }
}

TEST(Properties, GeneratorIsDeterministicAndSized) {
  for (int works : {1, 2, 17, 500}) {
    TPlan a, b;
    GeneratePlan(a, works, 42);
    GeneratePlan(b, works, 42);
    ASSERT_EQ(a.Works.size(), static_cast<std::size_t>(works));
    ASSERT_EQ(a.Nodes.size(), b.Nodes.size());
    // The same seed must give the same work count, node count and stored work fields.
    for (std::size_t i = 0; i < a.Works.size(); ++i) ASSERT_TRUE(SameStoredFields(*a.Works[i], *b.Works[i]));
  }
  TPlan big;
  GeneratePlan(big, 3000, 9);
  int dummies = 0, milestones = 0, constrained = 0, rows = 0;
  for (const auto& w : big.Works) {
    dummies += w->WorkType == kDummyWork;
    milestones += w->WorkType == kMilestone;
    // Each comparison adds 0 or 1 to its count.
    constrained += w->PlanStart != 0 || w->ForceStart != 0;
    rows = std::max<int>(rows, w->VertPos);
  }
  // A large plan should contain enough of each feature for the property tests to exercise it.
  EXPECT_GT(dummies, 100);
  EXPECT_GT(milestones, 10);
  EXPECT_GT(constrained, 10);
  EXPECT_GT(rows, 20);
}

}  // namespace
}  // namespace varuno
