// Plans that do not add up: the checks before computing refuse what cannot
// be computed into sensible numbers and move node days that are too short
// for their works, as lengthening a work would.
#include <gtest/gtest.h>

#include <functional>

#include "base/dates.h"
#include "editing/movenode.h"
#include "model/planjson.h"
#include "schedule/schedule.h"
#include "schedule/validate.h"

namespace varuno {
namespace {

struct WorkSpec {
  int id, from, to, days;
};

// Nodes 1..n at the given days, works between them.
void Build(TPlan& plan, const std::vector<int>& nodeDays, const std::vector<WorkSpec>& works) {
  plan.Header.StartDate = "2024-03-01";
  for (std::size_t i = 0; i < nodeDays.size(); ++i) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = static_cast<uint16_t>(i + 1);
    n->NodeTime = static_cast<uint16_t>(nodeDays[i]);
    n->VertPos = 1;
  }
  for (const WorkSpec& s : works) {
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = static_cast<uint16_t>(s.id);
    w->WorkName = "工作" + std::to_string(s.id);
    w->StartNode = static_cast<uint16_t>(s.from);
    w->EndNode = static_cast<uint16_t>(s.to);
    w->RunTime = static_cast<uint16_t>(s.days);
    const TNodeRec* start = plan.FindNode(w->StartNode);
    w->CalStart = w->StartNodeTime = start ? start->NodeTime : 0;
    w->CalEnd = static_cast<uint16_t>(std::min(int(w->CalStart) + s.days, 65535));
    w->VertPos = w->VertPos1 = w->VertPos2 = 1;
  }
}

int DayOf(const TPlan& plan, uint16_t nodeId) { return plan.FindNode(nodeId)->NodeTime; }

// What every computed plan must show: no wrapped values, no late start
// before the early start, no end date before the start date.
void ExpectSensible(const TPlan& plan) {
  for (const auto& w : plan.Works) {
    SCOPED_TRACE(w->WorkName);
    // A work with a missing node is left out of the computation.
    if (!plan.FindNode(w->StartNode) || !plan.FindNode(w->EndNode)) continue;
    for (int v : {w->ES, w->EF, w->LS, w->LF, w->TF, w->FF, w->CalStart, w->CalEnd, w->EndNodeTime})
      EXPECT_LE(v, kLastComputableDay);
    EXPECT_GE(w->LS, w->ES);
    EXPECT_GE(w->LF, w->EF);
    EXPECT_EQ(w->LS - w->ES, w->TF);
    EXPECT_GE(w->EndNodeTime, w->CalEnd);
  }
  for (const auto& n : plan.Nodes) EXPECT_GE(n->Latest, 0);
  auto start = ParseDate(plan.Header.StartDate), end = ParseDate(plan.Header.EndDate);
  ASSERT_TRUE(start && end);
  EXPECT_GE(DaysBetween(*start, *end), 0) << plan.Header.EndDate;
}

struct CheckCase {
  const char* name;
  std::function<void(TPlan&)> build;
  ScheduleStatus status;
  const char* says;                        // part of the message
  std::function<void(const TPlan&)> then;  // more checks on the computed plan
};

TEST(PlanChecks, EachFaultHasItsStatusAndMessage) {
  const CheckCase cases[] = {
      {"every node on day 0 (a JSON plan without node days)",
       [](TPlan& p) {
         Build(p, {0, 0, 0}, {{1, 1, 2, 5}, {2, 2, 3, 3}});
       },
       ScheduleStatus::NodesMoved, "节点时间短于其工作的工期，已推后：节点2推后5天，节点3推后8天",
       [](const TPlan& p) {
         EXPECT_EQ(DayOf(p, 2), 5);
         EXPECT_EQ(DayOf(p, 3), 8);
         EXPECT_EQ(p.Header.ProjDays, 8);
         EXPECT_EQ(p.Header.EndDate, "2024-03-08");
         EXPECT_TRUE(p.Modified);
       }},
      {"a work lengthened beyond its end node",
       [](TPlan& p) {
         Build(p, {0, 5, 8}, {{1, 1, 2, 7}, {2, 2, 3, 3}});
       },
       ScheduleStatus::NodesMoved, "节点2推后2天，节点3推后2天",
       [](const TPlan& p) {
         EXPECT_EQ(p.Header.ProjDays, 10);
         EXPECT_EQ(p.FindWork(2)->CalStart, 7);
       }},
      {"works that give their starts but no node days are not moved twice",
       [](TPlan& p) {
         Build(p, {0, 5, 8}, {{1, 1, 2, 5}, {2, 2, 3, 3}});
         for (auto& n : p.Nodes) n->NodeTime = 0;
       },
       ScheduleStatus::NodesMoved, "节点2推后5天，节点3推后8天",
       [](const TPlan& p) {
         EXPECT_EQ(p.FindWork(2)->CalStart, 5);
         EXPECT_EQ(p.Header.ProjDays, 8);
       }},
      {"pushes along two paths are merged, not added",
       // 1 -> 2 (10 days, 5 short), 1 -> 3 (5 days, 2 short), both on to 4.
       [](TPlan& p) {
         Build(p, {0, 5, 3, 8}, {{1, 1, 2, 10}, {2, 1, 3, 5}, {3, 2, 4, 3}, {4, 3, 4, 3}});
       },
       ScheduleStatus::NodesMoved, "推后",
       [](const TPlan& p) {
         EXPECT_EQ(DayOf(p, 4), 13);
         EXPECT_EQ(p.Header.ProjDays, 13);
       }},
      {"one work of 65535 days",
       [](TPlan& p) {
         Build(p, {0, 65535}, {{1, 1, 2, 65535}});
       },
       ScheduleStatus::TimeOutOfRange,
       "计划的时间超出可计算的范围（需要到第65535天，最多32767天），无法计算。涉及的工作：1", nullptr},
      {"three chained works of 40000 days",
       [](TPlan& p) {
         Build(p, {0, 0, 0, 0}, {{1, 1, 2, 40000}, {2, 2, 3, 40000}, {3, 3, 4, 40000}});
       },
       ScheduleStatus::TimeOutOfRange, "无法计算。涉及的工作：1,2,3", nullptr},
      {"chained works that only together pass the last day",
       [](TPlan& p) {
         Build(p, {0, 0, 0, 0}, {{1, 1, 2, 20000}, {2, 2, 3, 20000}, {3, 3, 4, 20000}});
       },
       ScheduleStatus::TimeOutOfRange, "需要到第60000天，最多32767天），无法计算。涉及的工作：2,3", nullptr},
      {"a node beyond the last day",
       [](TPlan& p) {
         Build(p, {0, 40000}, {{1, 1, 2, 5}});
       },
       ScheduleStatus::TimeOutOfRange, "需要到第40000天，最多32767天），无法计算。涉及的工作：1", nullptr},
      {"a node no work touches beyond the last day",
       [](TPlan& p) {
         Build(p, {0, 5, 40000}, {{1, 1, 2, 5}});
       },
       ScheduleStatus::TimeOutOfRange, "（需要到第40000天，最多32767天），无法计算", nullptr},
      {"duplicate work IDs",
       [](TPlan& p) {
         Build(p, {0, 5, 8}, {{1, 1, 2, 5}, {1, 2, 3, 3}});
       },
       ScheduleStatus::DuplicateWorkId, "计划中有重复的工作编号，无法计算。重复的工作ID：1", nullptr},
      {"duplicate node IDs",
       [](TPlan& p) {
         Build(p, {0, 5, 8}, {{1, 1, 2, 5}, {2, 2, 3, 3}});
         p.Nodes[2]->NodeID = 2;
       },
       ScheduleStatus::DuplicateNodeId, "计划中有重复的节点编号，无法计算。重复的节点ID：2", nullptr},
      {"works whose nodes are all missing",
       [](TPlan& p) {
         Build(p, {}, {{1, 1, 2, 5}, {2, 2, 3, 3}});
       },
       ScheduleStatus::WorkWithoutNodes, "以下工作的开始节点和结束节点都不存在，无法计算：1,2", nullptr},
      {"every calendar day a rest day",
       [](TPlan& p) {
         Build(p, {0, 5}, {{1, 1, 2, 5}});
         p.Works[0]->Holiday = true;
         p.Calendar.Days.fill(1);
       },
       ScheduleStatus::NoWorkingDay, "日历中从开工日期起没有工作日，不计休息日的工作无法完成，无法计算",
       nullptr},
      {"only dummy works: the plan ends the day it starts",
       [](TPlan& p) {
         Build(p, {0, 0}, {{1, 1, 2, 0}});
         p.Works[0]->WorkType = kDummyWork;
       },
       ScheduleStatus::Ok, "",
       [](const TPlan& p) {
         EXPECT_EQ(p.Header.ProjDays, 0);
         EXPECT_EQ(p.Header.EndDate, "2024-03-01");
       }},
      {"a missing node is still a warning, and moves are told with it",
       [](TPlan& p) {
         Build(p, {0, 0}, {{1, 1, 2, 4}, {2, 2, 9, 3}});
       },
       ScheduleStatus::MissingNode, "；节点时间短于其工作的工期，已推后：节点2推后4天", nullptr},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPlan plan;
    c.build(plan);
    const std::string before = PlanToJson(plan);
    const ScheduleResult r = ComputeSchedule(plan);
    EXPECT_EQ(int(r.status), int(c.status)) << r.Message();
    EXPECT_NE(r.Message().find(c.says), std::string::npos) << r.Message();
    if (r.stopped()) {
      EXPECT_EQ(PlanToJson(plan), before) << "a refused plan is left as it was";
      EXPECT_FALSE(plan.Modified);
    } else {
      ExpectSensible(plan);
      if (c.then) c.then(plan);
    }
  }
}

// A consistent plan is neither moved nor marked modified, and computing it
// again gives the same plan.
TEST(PlanChecks, ConsistentPlansAreLeftAlone) {
  TPlan plan;
  Build(plan, {0, 5, 3, 9}, {{1, 1, 2, 5}, {2, 1, 3, 3}, {3, 2, 4, 4}, {4, 3, 4, 2}});
  ASSERT_EQ(ComputeSchedule(plan).status, ScheduleStatus::Ok);
  EXPECT_FALSE(plan.Modified);
  ExpectSensible(plan);
  const std::string once = PlanToJson(plan);
  ASSERT_EQ(ComputeSchedule(plan).status, ScheduleStatus::Ok);
  EXPECT_EQ(PlanToJson(plan), once);
}

// Works leaving a node that nothing leads to start on day 0 when none of
// them is planned or forced, wherever the node is drawn: measured from day
// 0 such a node is not short. Measured from a start node drawn on day 4,
// every computation found the 9-day work short again, moved its end nodes
// and said so, and the next computation put them back.
TEST(PlanChecks, StartNodesDrawnLateAreNotShort) {
  for (const int workStart : {0, 4}) {
    SCOPED_TRACE(workStart);
    TPlan plan;
    Build(plan, {4, 11, 14}, {{1, 1, 2, 9}, {2, 2, 3, 3}});
    plan.FindWork(1)->CalStart = plan.FindWork(1)->StartNodeTime = static_cast<uint16_t>(workStart);
    plan.FindWork(1)->CalEnd = static_cast<uint16_t>(workStart + 9);
    const ScheduleResult first = ComputeSchedule(plan);
    EXPECT_EQ(first.status, ScheduleStatus::Ok) << first.Message();
    EXPECT_EQ(plan.FindWork(1)->CalStart, 0);
    EXPECT_EQ(DayOf(plan, 2), 9);
    const std::string once = PlanToJson(plan);
    const ScheduleResult again = ComputeSchedule(plan);
    EXPECT_EQ(again.status, ScheduleStatus::Ok) << again.Message();
    EXPECT_EQ(PlanToJson(plan), once);
  }
  // A planned start keeps measuring from the node's day.
  TPlan planned;
  Build(planned, {4, 11, 14}, {{1, 1, 2, 9}, {2, 2, 3, 3}});
  planned.FindWork(1)->PlanStart = 4;
  EXPECT_EQ(ComputeSchedule(planned).status, ScheduleStatus::NodesMoved);
}

// Works that start before the day of their start node start at the node.
// The walks that close gaps shift a work's start with its node: a start left
// days behind went below day 0 and came back as day 65532 (a plan whose
// works all started on day 0 took 65534 days), and a start a few days behind
// had the next computation find its end node short again.
TEST(PlanChecks, WorksStartingBeforeTheirNodesStartAtThem) {
  const auto consistent = [](TPlan& plan) {
    Build(plan, {0, 5, 3, 9}, {{1, 1, 2, 5}, {2, 1, 3, 3}, {3, 2, 4, 4}, {4, 3, 4, 2}});
  };
  struct Case {
    const char* name;
    std::function<void(TPlan&)> build;
  };
  const Case cases[] = {
      // Written by a program that leaves the works' computed fields at 0.
      {"every work on day 0",
       [&](TPlan& plan) {
         consistent(plan);
         for (auto& w : plan.Works) {
           w->CalStart = w->StartNodeTime = w->EndNodeTime = 0;
           w->CalEnd = w->RunTime;
         }
       }},
      // Node 2 moved from day 2 to day 8 without its work; node 3 is then
      // short and moves later with node 4.
      {"node moved without its works",
       [](TPlan& plan) {
         Build(plan, {0, 8, 3, 5}, {{1, 1, 2, 2}, {2, 2, 3, 1}, {3, 3, 4, 2}});
         Twork* w = plan.FindWork(2);
         w->CalStart = w->StartNodeTime = 2;
         w->CalEnd = 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlan plan;
    c.build(plan);
    const ScheduleResult first = ComputeSchedule(plan);
    ASSERT_TRUE(first.ok() || first.status == ScheduleStatus::NodesMoved) << first.Message();
    ExpectSensible(plan);
    for (const auto& w : plan.Works) EXPECT_GE(w->CalStart, DayOf(plan, w->StartNode)) << w->WorkName;
    const std::string once = PlanToJson(plan);
    const ScheduleResult again = ComputeSchedule(plan);
    EXPECT_EQ(again.status, ScheduleStatus::Ok) << again.Message();
    EXPECT_EQ(PlanToJson(plan), once);
  }
  // Starts at the nodes give the plan a consistent drawing gives.
  TPlan zero, drawn;
  cases[0].build(zero);
  consistent(drawn);
  ASSERT_EQ(ComputeSchedule(zero).status, ScheduleStatus::Ok);
  ASSERT_EQ(ComputeSchedule(drawn).status, ScheduleStatus::Ok);
  EXPECT_EQ(PlanToJson(zero), PlanToJson(drawn));
}

// MoveNodeLater moves the node and everything reachable from it, each node
// once, and the works leaving a moved node start with it.
TEST(MoveNodeLater, MovesTheNodeAndEverythingAfterIt) {
  TPlan plan;
  // 1 -> 2 -> 4, 1 -> 3 -> 4, 4 -> 5; node 3 is not after node 2.
  Build(plan, {0, 5, 3, 9, 12}, {{1, 1, 2, 5}, {2, 1, 3, 3}, {3, 2, 4, 4}, {4, 3, 4, 2}, {5, 4, 5, 3}});
  plan.Header.ProjDays = 12;
  ASSERT_TRUE(MoveNodeLater(plan, 2, 3));
  EXPECT_EQ(DayOf(plan, 1), 0);
  EXPECT_EQ(DayOf(plan, 2), 8);
  EXPECT_EQ(DayOf(plan, 3), 3);
  EXPECT_EQ(DayOf(plan, 4), 12);
  EXPECT_EQ(DayOf(plan, 5), 15);
  EXPECT_EQ(plan.FindWork(3)->CalStart, 8);
  EXPECT_EQ(plan.FindWork(3)->StartNodeTime, 8);
  EXPECT_EQ(plan.FindWork(5)->CalStart, 12);
  EXPECT_EQ(plan.FindWork(5)->CalEnd, 15);
  EXPECT_EQ(plan.FindWork(2)->CalStart, 0) << "works before the node stay";
  // Nothing for 0 days, an unknown node, or a move past the last day.
  const std::string before = PlanToJson(plan);
  EXPECT_TRUE(MoveNodeLater(plan, 2, 0));
  EXPECT_FALSE(MoveNodeLater(plan, 77, 3));
  EXPECT_FALSE(MoveNodeLater(plan, 1, 65530));
  EXPECT_EQ(PlanToJson(plan), before);
}

}  // namespace
}  // namespace varuno
