// ShiftWork: a work grows or shrinks and the works after it follow as far as
// their slack allows.
#include <gtest/gtest.h>

#include "editing/shiftwork.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// 1 --A(4)--> 2 --B(3)--> 3 --D(2)--> 4, and 1 --C(9)--> 3, which sets the
// day of node 3 (9): B ends 2 days before its end node. With `slackAtA`,
// another work E(6) ends at node 2, which then stands at day 6, 2 days after A.
struct Chain {
  TPlan plan;
  explicit Chain(bool slackAtA = false) {
    plan.Header.StartDate = "2024-01-01";
    auto node = [&](uint16_t id, uint16_t day) {
      TNodeRec* n = plan.AddNode();
      n->NodeID = id;
      n->NodeTime = day;
      n->VertPos = 1;
    };
    const uint16_t shift = slackAtA ? 2 : 0;
    node(1, 0), node(2, 4 + shift), node(3, 9 + shift), node(4, 11 + shift);
    auto work = [&](uint16_t id, uint16_t s, uint16_t e, uint16_t days) {
      Twork* w = plan.AddWork();
      w->WorkID = id;
      w->StartNode = s;
      w->EndNode = e;
      w->RunTime = days;
      w->CalStart = w->StartNodeTime = plan.FindNode(s)->NodeTime;
      w->CalEnd = static_cast<uint16_t>(w->CalStart + days);
      w->EndNodeTime = plan.FindNode(e)->NodeTime;
    };
    work(1, 1, 2, 4), work(2, 2, 3, 3), work(3, 1, 3, 9 + shift), work(4, 3, 4, 2);
    if (slackAtA) work(5, 1, 2, 6);
    ComputeSchedule(plan);
  }
  Twork& W(uint16_t id) { return *plan.FindWork(id); }
  int Day(uint16_t node) { return plan.FindNode(node)->NodeTime; }
};

// A grows by d: node 2 and B move d later. Node 3 has no float of its own
// (its earliest day is its day), so it moves too, and D with it.
TEST(ShiftWork, LongerWorkPushesTheWorksAfterIt) {
  struct Case {
    int days;
    int node2, node3, startD;
  };
  for (const Case& c : {Case{1, 5, 10, 10}, Case{3, 7, 12, 12}}) {
    Chain ch;
    Twork& a = ch.W(1);
    a.RunTime = static_cast<uint16_t>(a.RunTime + c.days);
    ShiftWork(ch.plan, a, c.days);
    EXPECT_EQ(ch.Day(2), c.node2) << c.days;
    EXPECT_EQ(ch.W(2).CalStart, c.node2);
    EXPECT_EQ(ch.Day(3), c.node3) << c.days;
    EXPECT_EQ(ch.W(4).CalStart, c.startD);
  }
}

// Slack at the end of the grown work absorbs the growth: nothing after it moves.
TEST(ShiftWork, SlackAtTheWorkAbsorbsTheGrowth) {
  for (int days : {1, 2}) {
    Chain ch(true);
    ASSERT_EQ(ch.Day(2), 6);
    Twork& a = ch.W(1);
    a.RunTime = static_cast<uint16_t>(a.RunTime + days);
    ShiftWork(ch.plan, a, days);
    EXPECT_EQ(ch.Day(2), 6);
    EXPECT_EQ(ch.W(2).CalStart, 6);
  }
}

TEST(ShiftWork, ShorterWorkPullsItsEndNode) {
  Chain ch;
  Twork& a = ch.W(1);
  a.RunTime = 2;
  ShiftWork(ch.plan, a, -2);
  EXPECT_EQ(ch.Day(2), 2);
  EXPECT_EQ(ch.W(2).CalStart, 2);
  EXPECT_EQ(ch.Day(3), 9);  // C keeps node 3 where it is
}

TEST(ShiftWork, UnknownWork) {
  Chain ch;
  EXPECT_FALSE(ShiftWork(ch.plan, 99, 3));
  EXPECT_TRUE(ShiftWork(ch.plan, 4, 0));
}

}  // namespace
}  // namespace varuno
