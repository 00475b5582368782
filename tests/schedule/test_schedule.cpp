// Node order, time parameters, floats, critical works and the tidying moves
// on small plans written by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "plantools.h"
#include "reference/oracle.h"
#include "schedule/generate.h"
#include "schedule/restdays.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using testing::NodeById;
using testing::PlanBuilder;
using testing::WorkById;

TEST(Schedule, OneWorkOfFiveDays) {
  PlanBuilder b;
  b.Node(1, 2).Node(2, 9);
  b.Work(1, 1, 2, 5);
  TPlan& plan = b.Done();
  ASSERT_TRUE(ComputeSchedule(plan).ok());
  const Twork& w = WorkById(plan, 1);
  EXPECT_EQ(NodeById(plan, 1).NodeTime, 0);
  EXPECT_EQ(NodeById(plan, 2).NodeTime, 5);
  EXPECT_TRUE(w.Critical);
  EXPECT_EQ(w.TF + w.FF + w.UsedFloat + w.RestFloat + w.UsedTotalFloat + w.RestTotalFloat, 0);
  EXPECT_EQ(plan.Header.ProjDays, 5);
  EXPECT_EQ(plan.Header.EndDate, "2024-01-05");
}

TEST(Schedule, FinalNodePulledOntoLongestWork) {
  PlanBuilder b;
  b.Node(1, 0).Node(2, 7);
  b.Work(1, 1, 2, 3);
  b.Work(2, 1, 2, 5);
  TPlan& plan = b.Done();
  ASSERT_TRUE(ComputeSchedule(plan).ok());
  EXPECT_EQ(NodeById(plan, 2).NodeTime, 5);
  EXPECT_EQ(plan.Header.ProjDays, 5);
  const Twork& shortWork = WorkById(plan, 1);
  EXPECT_EQ(shortWork.TF, 2);
  EXPECT_EQ(shortWork.FF, 2);
  EXPECT_EQ(shortWork.RestFloat, 2);
  EXPECT_FALSE(shortWork.Critical);
  EXPECT_TRUE(WorkById(plan, 2).Critical);
}

// A start work drawn late goes to day 0, unless a sibling has a start constraint.
TEST(Schedule, LateStartWork) {
  struct Case {
    const char* name;
    bool siblingPlanned;
    int expectedStart;
  };
  for (const Case& c : {Case{"alone", false, 0}, Case{"sibling planned", true, 4}}) {
    SCOPED_TRACE(c.name);
    PlanBuilder b;
    b.Node(1, 0).Node(2, 4).Node(3, 10).Node(4, 12);
    b.Work(1, 1, 3, 10);
    b.Work(2, 2, 3, 6);
    Twork& sib = b.Work(3, 2, 4, 8);
    if (c.siblingPlanned) sib.PlanStart = 4;
    TPlan& plan = b.Done();
    ComputeSchedule(plan);
    EXPECT_EQ(WorkById(plan, 2).CalStart, c.expectedStart);
    EXPECT_EQ(NodeById(plan, 2).NodeTime, c.expectedStart);
  }
}

// Two nodes of one day joined by a dummy: the dummy's start comes first,
// whatever the rows; unrelated nodes of one day go by row.
TEST(Schedule, SameDayOrder) {
  struct Case {
    uint16_t rowA, rowB;
    bool dummyAtoB;
    bool aFirst;
  };
  for (const Case& c :
       {Case{1, 2, true, true}, Case{2, 1, true, true}, Case{2, 1, false, false}, Case{1, 2, false, true}}) {
    PlanBuilder b;
    b.Node(9, 0, 1).Node(20, 3, c.rowB).Node(10, 3, c.rowA).Node(30, 6, 1);
    b.Work(1, 9, 10, 3);
    b.Work(2, 9, 20, 3);
    if (c.dummyAtoB) b.Work(3, 10, 20, 0, kDummyWork);
    b.Work(4, 20, 30, 3);
    b.Work(5, 10, 30, 3);
    TPlan& plan = b.Done();
    ComputeSchedule(plan);
    EXPECT_EQ(NodeById(plan, 10).NodeCode < NodeById(plan, 20).NodeCode, c.aFirst)
        << "rows " << c.rowA << "/" << c.rowB << " dummy " << c.dummyAtoB;
  }
}

// Three nodes of one day where the row preference goes round in a circle
// (a above b above c, but c leads to a): the link still wins, so the
// dummy's end is numbered after its start and the forward pass sees it.
TEST(Schedule, SameDayOrderKeepsLinksWhenRowsDisagree) {
  PlanBuilder b;
  b.Node(1, 0, 1).Node(2, 2, 1).Node(3, 2, 2).Node(4, 2, 3).Node(5, 9, 1);
  b.Work(1, 1, 2, 2);
  b.Work(2, 1, 3, 2);
  b.Work(3, 1, 4, 2);
  b.Work(4, 4, 2, 0, kDummyWork);
  b.Work(5, 2, 5, 7);
  b.Work(6, 3, 5, 7);
  TPlan& plan = b.Done();
  ComputeSchedule(plan);
  EXPECT_LT(NodeById(plan, 4).NodeCode, NodeById(plan, 2).NodeCode);
  EXPECT_LT(NodeById(plan, 3).NodeCode, NodeById(plan, 4).NodeCode);  // free node in the upper row first
}

TEST(Schedule, ForcedStartBeyondProjectFallsBack) {
  PlanBuilder b;
  b.Node(1, 0).Node(2, 6).Node(3, 10);
  b.Work(1, 1, 2, 6);
  Twork& w = b.Work(2, 2, 3, 4);
  w.ForceStart = 9;  // 9 + 4 > 10
  TPlan& plan = b.Done();
  ComputeSchedule(plan);
  EXPECT_EQ(WorkById(plan, 2).ForceStart, 6);
  EXPECT_EQ(WorkById(plan, 2).CalStart, 6);
}

// A work longer than the span of its nodes: its floats come out 0, not as
// wrapped negative numbers.
TEST(Schedule, NegativeFloatsAreZero) {
  PlanBuilder b;
  b.Node(1, 0).Node(2, 3).Node(3, 8);
  b.Work(1, 1, 2, 5);  // needs 5 days, has 3
  b.Work(2, 2, 3, 5);
  TPlan& plan = b.Done();
  ComputeSchedule(plan);
  for (const auto& w : plan.Works)
    for (int f : {int(w->FF), int(w->TF), int(w->UsedFloat), int(w->UsedTotalFloat), int(w->RestFloat),
                  int(w->RestTotalFloat), int(w->LS)})
      EXPECT_TRUE(f >= 0 && f <= kWrappedNegative) << f;
}

// Two start nodes whose works have planned starts later than the node: both
// nodes move, not only the first one met.
TEST(Schedule, EveryStartNodeMovesToItsPlannedStart) {
  PlanBuilder b;
  b.Node(1, 0).Node(2, 0, 2).Node(3, 20);
  b.Work(1, 1, 3, 4).PlanStart = 5;
  b.Work(2, 1, 3, 6).PlanStart = 3;
  b.Work(3, 2, 3, 4).PlanStart = 7;
  TPlan& plan = b.Done();
  ComputeSchedule(plan);
  EXPECT_EQ(NodeById(plan, 1).NodeTime, 3);
  EXPECT_EQ(NodeById(plan, 2).NodeTime, 7);
}

TEST(Schedule, EndGapClosedWhenAllInWorksHaveSlack) {
  PlanBuilder b;
  b.Node(1, 0).Node(2, 8).Node(3, 12);
  b.Work(1, 1, 2, 5);  // node 2 stands 3 days after the work ends
  b.Work(2, 2, 3, 4);
  TPlan& plan = b.Done();
  ComputeSchedule(plan);
  EXPECT_EQ(NodeById(plan, 2).NodeTime, 5);
  EXPECT_EQ(NodeById(plan, 3).NodeTime, 9);
  EXPECT_EQ(WorkById(plan, 2).CalStart, 5);
}

TEST(Searches, TimeTestComesBeforeEarlierResult) {
  // A -> B (day 2), B -> C (day 2); A -> D (day 9). C stands at day 2.
  PlanBuilder b;
  b.Node(1, 2).Node(2, 2).Node(3, 2).Node(4, 9);
  b.Work(1, 1, 2, 0, kDummyWork);
  b.Work(2, 2, 3, 0, kDummyWork);
  b.Work(3, 1, 4, 7);
  TPlan& plan = b.Done();
  for (auto& w : plan.Works) w->EndNodeTime = plan.FindNode(w->EndNode)->NodeTime;
  const TNodeRec* a = plan.FindNode(1);
  const TNodeRec* c = plan.FindNode(3);
  EXPECT_FALSE(Reachable(a, c));
  EXPECT_FALSE(PathExists(plan, 1, 2, 3));
  EXPECT_TRUE(Reachable(plan.FindNode(2), c));
  EXPECT_TRUE(PathExists(plan, 2, 2, 3));
  EXPECT_TRUE(PathExists(plan, 4, 0, 4));
  EXPECT_EQ(MinOtherSlack(1, plan.FindNode(2)), sched::kNoOtherWork);
}

TEST(Searches, LoopDoesNotRecurseForever) {
  PlanBuilder b;
  b.Node(1, 2).Node(2, 2).Node(3, 2);
  b.Work(1, 1, 2, 0, kDummyWork);
  b.Work(2, 2, 1, 0, kDummyWork);
  TPlan& plan = b.Done();
  EXPECT_FALSE(Reachable(plan.FindNode(1), plan.FindNode(3)));
  EXPECT_FALSE(PathExists(plan, 1, 5, 3));
}

// Faulty plans: the computation ends, says what is wrong and leaves a plan
// that can be drawn.
TEST(Failures, FaultyPlansStopWithAStatus) {
  struct Case {
    const char* name;
    ScheduleStatus expected;
    void (*build)(PlanBuilder&);
  };
  const Case cases[] = {
      {"loop of real works", ScheduleStatus::Loop,
       [](PlanBuilder& b) {
         b.Node(1, 0).Node(2, 5).Node(3, 9);
         b.Work(1, 1, 2, 5);
         b.Work(2, 2, 3, 4);
         b.Work(3, 3, 2, 2);
       }},
      {"loop of dummies on one day", ScheduleStatus::Loop,
       [](PlanBuilder& b) {
         b.Node(1, 0).Node(2, 4).Node(3, 4, 2).Node(4, 8);
         b.Work(1, 1, 2, 4);
         b.Work(2, 2, 3, 0, kDummyWork);
         b.Work(3, 3, 2, 0, kDummyWork);
         b.Work(4, 3, 4, 4);
       }},
      {"missing end node", ScheduleStatus::MissingNode,
       [](PlanBuilder& b) {
         b.Node(1, 0).Node(2, 5);
         b.Work(1, 1, 2, 5);
         b.Work(2, 2, 77, 3);
       }},
      {"65535 days", ScheduleStatus::Ok,
       [](PlanBuilder& b) {
         b.Node(1, 0).Node(2, 65000).Node(3, 65535);
         b.Work(1, 1, 2, 65000);
         b.Work(2, 2, 3, 535);
         b.Work(3, 1, 3, 60000);
       }},
      {"self loop", ScheduleStatus::Loop,
       [](PlanBuilder& b) {
         b.Node(1, 0).Node(2, 5);
         b.Work(1, 1, 2, 5);
         b.Work(2, 2, 2, 0, kDummyWork);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool plain : {false, true}) {
      PlanBuilder b;
      c.build(b);
      TPlan& plan = b.Done();
      auto t0 = std::chrono::steady_clock::now();
      // The engine itself, without the checks ComputeSchedule runs first
      // (which refuse the 65535-day plan: see below).
      auto engine = [](TPlan& p) {
        ScheduleResult a = CalcNodeTimes(p);
        return a.status == ScheduleStatus::Empty ? a : CalcWorkTimes(p);
      };
      ScheduleResult r = plain ? oracle::ComputeSchedule(plan) : engine(plan);
      EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
      EXPECT_EQ(r.status, c.expected);
      EXPECT_EQ(r.ok(), c.expected == ScheduleStatus::Ok);
      if (!r.ok()) {
        EXPECT_FALSE(r.Message().empty());
      }
      for (std::size_t i = 0; i < plan.Nodes.size(); ++i) EXPECT_EQ(plan.Nodes[i]->NodeCode, int(i + 1));
    }
  }
  // Node latest times are signed 16-bit: ComputeSchedule refuses a plan that
  // reaches past day 32767 and leaves it as it was.
  PlanBuilder b;
  cases[3].build(b);
  TPlan& plan = b.Done();
  const uint16_t before = plan.Nodes.back()->NodeTime;
  EXPECT_EQ(ComputeSchedule(plan).status, ScheduleStatus::TimeOutOfRange);
  EXPECT_EQ(plan.Nodes.back()->NodeTime, before);
}

TEST(Failures, MissingNodeWorkKeepsItsTimes) {
  PlanBuilder b;
  b.Node(1, 0).Node(2, 5);
  b.Work(1, 1, 2, 5);
  Twork& lost = b.Work(2, 2, 77, 3);
  lost.CalStart = 11;
  lost.TF = 4;
  TPlan& plan = b.Done();
  ScheduleResult r = ComputeSchedule(plan);
  ASSERT_EQ(r.missingNodeWorks, std::vector<uint16_t>{2});
  EXPECT_EQ(WorkById(plan, 2).CalStart, 11);
  EXPECT_EQ(WorkById(plan, 2).TF, 4);
}

// A loop or a missing node that takes many works names the first 20 of them
// and how many there are, so that the message still fits a message box.
TEST(Failures, LongListsInMessagesAreCut) {
  struct Case {
    int works;
    bool loop;
    const char* expectedEnd;
  };
  const Case cases[] = {
      {3, true, "循环中的工作：1,2,3"},
      {20, true, ",19,20"},
      {30, true, ",19,20等共30个"},
      {25, false, "未参加计算：1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20等共25个"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.works);
    PlanBuilder b;
    if (c.loop) {
      // A ring of zero-day works on one day.
      for (int i = 1; i <= c.works; ++i) b.Node(uint16_t(i), 3, uint16_t(i));
      for (int i = 1; i <= c.works; ++i)
        b.Work(uint16_t(i), uint16_t(i), uint16_t(i % c.works + 1), 0, kDummyWork);
    } else {
      b.Node(1, 0).Node(2, 5);
      for (int i = 1; i <= c.works; ++i) b.Work(uint16_t(i), 1, uint16_t(100 + i), 2);
      b.Work(uint16_t(c.works + 1), 1, 2, 5);
    }
    ScheduleResult r = ComputeSchedule(b.Done());
    ASSERT_EQ(r.status, c.loop ? ScheduleStatus::Loop : ScheduleStatus::MissingNode);
    const std::string text = r.Message();
    const std::string end = c.expectedEnd;
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
  }
}

TEST(Failures, EmptyPlanIsLeftAlone) {
  TPlan plan;
  plan.AddNode()->NodeTime = 7;
  EXPECT_EQ(ComputeSchedule(plan).status, ScheduleStatus::Empty);
  EXPECT_EQ(plan.Nodes[0]->NodeTime, 7);
}

// Rest days: a work that counts them ends past them, and computing again
// moves nothing.
TEST(RestDays, EndNodeMovesPastRestDaysOnce) {
  PlanBuilder b;  // project starts Monday 2024-01-01
  b.Node(1, 0).Node(2, 5).Node(3, 8);
  Twork& first = b.Work(1, 1, 2, 5);
  b.Work(2, 2, 3, 3);
  TPlan& plan = b.plan();
  for (int d : {5, 6, 12, 13}) plan.Calendar.Days[TRestCalendar::IndexOf(2024, 1, 1) + d] = 1;  // weekends
  struct Case {
    bool holiday;
    int end, last;
  };
  for (const Case& c : {Case{false, 5, 8}, Case{true, 7, 10}}) {
    first.Holiday = c.holiday;
    LinkPlan(plan);
    ComputeSchedule(plan);
    EXPECT_EQ(NodeById(plan, 2).NodeTime, c.end) << "holiday " << c.holiday;
    EXPECT_EQ(NodeById(plan, 3).NodeTime, c.last);
    for (int again = 0; again < 3; ++again) {
      ScheduleResult r = ComputeSchedule(plan);
      EXPECT_EQ(r.rounds, 0);
      EXPECT_EQ(NodeById(plan, 2).NodeTime, c.end);
      EXPECT_EQ(NodeById(plan, 3).NodeTime, c.last);
    }
    EXPECT_EQ(NodeById(plan, 2).Holiday, c.holiday ? 2 : 0);
  }
}

// The days a computation settles on with rest days are the earliest days
// the works allow, node by node from the start: a work that counts rest days
// ends on the working day after its last working day, past the rest days
// that follow; one that does not, after its run time. Checked against that
// forward pass, written out here, on plans drawn without the rest days
// (every node too early) and with half the works counting them.
TEST(RestDays, SettledDaysAreTheEarliestTheWorksAllow) {
  for (const PlanShape shape :
       {PlanShape::RestDays, PlanShape::Layered, PlanShape::Gaps, PlanShape::Default}) {
    for (uint32_t seed : {3u, 4u}) {
      TPlan plan;
      GeneratePlan(plan, 400, seed, shape);
      const int saturday = TRestCalendar::IndexOf(2024, 3, 2);
      for (int i = saturday; i < kCalendarDays; i += 7) {
        plan.Calendar.Days[i] = 1;
        if (i + 1 < kCalendarDays) plan.Calendar.Days[i + 1] = 1;
      }
      for (std::size_t k = 0; k < plan.Works.size(); ++k)
        plan.Works[k]->Holiday = shape == PlanShape::RestDays || k % 2 == 0;
      LinkPlan(plan);
      const ScheduleResult r = ComputeSchedule(plan);
      ASSERT_TRUE(r.ok()) << r.Message();
      const RestDayTable rest(plan.Header, plan.Calendar);
      // The nodes in the order computed: every work leads to a later one.
      std::map<uint16_t, int> earliest;
      for (const auto& n : plan.Nodes) {
        int day = n->InWorks.empty() ? (n->OutWorks.empty() ? n->NodeTime : 0) : 0;
        for (const Twork* w : n->InWorks) {
          const TNodeRec& s = *w->StartNodeRef;
          const int start = earliest.at(s.NodeID) + (w->CalStart - s.NodeTime);
          day = std::max(day, w->Holiday ? RestFinishByWalking(rest, start, w->RunTime) : start + w->RunTime);
        }
        earliest[n->NodeID] = day;
        EXPECT_EQ(n->NodeTime, day) << PlanShapeNames()[int(shape)] << " seed " << seed << " node "
                                    << n->NodeID;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace varuno
