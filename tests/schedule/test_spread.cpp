// The spread list and the spread offsets.
#include <gtest/gtest.h>

#include "plantools.h"
#include "reference/oracle.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using testing::NodeById;
using testing::PlanBuilder;

// Node 12 and node 1 stand on the same day, each at the end of a dummy from
// another node of that day. Node 1's entry must not be taken for a part of
// node 12's ("#3#3*1" is the start of "#3#3*12$1").
TEST(SpreadList, EntriesOfSimilarIdsAreKeptApart) {
  PlanBuilder b;
  b.Node(20, 0, 1).Node(5, 3, 1).Node(12, 3, 2).Node(7, 3, 3).Node(1, 3, 4).Node(30, 9, 1);
  b.Work(1, 20, 5, 3);
  b.Work(2, 5, 12, 0, kDummyWork);
  b.Work(3, 20, 7, 3);
  b.Work(4, 7, 1, 0, kDummyWork);
  b.Work(5, 12, 30, 6);
  b.Work(6, 1, 30, 6);
  for (bool plain : {false, true}) {
    TPlan plan;
    testing::CopyPlan(b.plan(), plan);
    if (plain)
      oracle::ComputeSchedule(plan);
    else
      ComputeSchedule(plan);
    EXPECT_NE(plan.SpreadList.find("#3#3*12$"), std::string::npos) << plan.SpreadList;
    EXPECT_NE(plan.SpreadList.find("#3#3*1$"), std::string::npos) << plan.SpreadList;
  }
}

TEST(SpreadList, StepDependsOnDayWidthAndViewTwoHasNone) {
  struct Case {
    uint8_t dayWidth, view;
    const char* expected;
  };
  for (const Case& c : {Case{10, 1, "#2#3*3$"}, Case{4, 1, "#2#5*3$"}, Case{10, 2, ""}}) {
    PlanBuilder b;
    b.Node(1, 0, 1).Node(2, 2, 1).Node(3, 2, 2).Node(4, 6, 1);
    b.Work(1, 1, 2, 2);
    b.Work(2, 2, 3, 0, kDummyWork);
    b.Work(3, 3, 4, 4);
    TPlan& plan = b.Done();
    plan.Settings.DayWidth = c.dayWidth;
    plan.Settings.ViewMode = c.view;
    ComputeSchedule(plan);
    EXPECT_NE(plan.SpreadList.find(c.expected), std::string::npos) << plan.SpreadList;
    if (c.view == 2) {
      EXPECT_EQ(plan.SpreadList, "");
    }
  }
}

TEST(ApplySpread, OffsetsFromEntries) {
  PlanBuilder b;
  b.Node(1, 0, 1).Node(2, 2, 1).Node(3, 2, 2).Node(4, 6, 1);
  b.Work(1, 1, 2, 2);
  b.Work(2, 2, 3, 0, kDummyWork);
  b.Work(3, 3, 4, 4);
  TPlan& plan = b.Done();
  ComputeSchedule(plan);
  struct Case {
    const char* list;
    int32_t offset3, offset4;
  };
  for (const Case& c : {Case{"#2#3*3$1", 30, 30}, Case{"#2#5*3$1", 50, 50}, Case{"", 0, 0},
                        Case{"#2#3*x$1", 0, 0}, Case{"#2#3*3", 0, 0}}) {
    for (bool plain : {false, true}) {
      for (auto& n : plan.Nodes) n->SpreadOffset = 99;
      if (plain)
        oracle::ApplySpread(plan, c.list);
      else
        ApplySpread(plan, c.list);
      EXPECT_EQ(NodeById(plan, 3).SpreadOffset, c.offset3) << c.list;
      EXPECT_EQ(NodeById(plan, 4).SpreadOffset, c.offset4) << c.list;  // later nodes keep the shift
      EXPECT_EQ(NodeById(plan, 2).SpreadOffset, 0);
    }
  }
}

}  // namespace
}  // namespace varuno
