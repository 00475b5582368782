// The spread list and the spread offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "plantools.h"
#include "reference/oracle.h"
#include "schedule/daypaths.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"
#include "schedule/steps.h"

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

// A small plan drawn at random: nodes on a few days (some sharing an ID),
// works in every direction between them, to themselves and to IDs no node
// has, many joining nodes of one day into loops; some end days disagree
// with the end node, and rows spread the works over a few lines.
TPlan& RandomDay(PlanBuilder& b, std::mt19937& rnd) {
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  const int nodes = 1 + pick(8);
  const int days = 1 + pick(3);
  for (int k = 0; k < nodes; ++k) {
    const uint16_t id = static_cast<uint16_t>(pick(6) == 0 ? 1 + pick(nodes) : k + 1);
    b.Node(id, static_cast<uint16_t>(pick(days)), static_cast<uint16_t>(1 + pick(5)));
  }
  const int works = pick(3 * nodes + 2);
  for (int k = 0; k < works; ++k) {
    const uint16_t from = static_cast<uint16_t>(1 + pick(nodes + 1));
    const uint16_t to = static_cast<uint16_t>(1 + pick(nodes + 1));
    const int type = pick(4);
    Twork& w = b.Work(static_cast<uint16_t>(k + 1), from, to, 0,
                      type == 0                   ? kRealWork
                      : type == 3 && pick(3) == 0 ? kMilestone
                                                  : kDummyWork);
    if (pick(8) == 0) w.EndNodeTime = static_cast<uint16_t>(pick(days + 1));
    if (pick(3) == 0) w.VertPos = static_cast<uint16_t>(1 + pick(5));
  }
  return b.Done();
}

// Nodes and works of a drawn plan, to read a failure.
std::string Describe(const TPlan& plan) {
  std::string text = "day width " + std::to_string(plan.Settings.DayWidth) + "\n";
  for (const auto& n : plan.Nodes)
    text += "node " + std::to_string(n->NodeID) + " day " + std::to_string(n->NodeTime) + " row " +
            std::to_string(n->VertPos) + "\n";
  for (const auto& w : plan.Works)
    text += "work " + std::to_string(w->WorkID) + " " + std::to_string(w->StartNode) + "->" +
            std::to_string(w->EndNode) + " type " + std::to_string(w->WorkType) + " end day " +
            std::to_string(w->EndNodeTime) + " rows " + std::to_string(w->VertPos) + "," +
            std::to_string(w->VertPos1) + "," + std::to_string(w->VertPos2) + "\n";
  return text;
}

// The fast same-day path test against the plain search, for every target,
// several bounds and every start, asked in a random order and with targets
// coming back (answers kept for one target must not leak into the next).
TEST(DayPaths, AnswersAsThePlainSearch) {
  std::mt19937 rnd(20261213);
  int loopsTrue = 0, loopsFalse = 0;
  for (int round = 0; round < 6000; ++round) {
    PlanBuilder b;
    TPlan& plan = RandomDay(b, rnd);
    std::vector<const TNodeRec*> byId(65536, nullptr);
    for (auto it = plan.Nodes.rbegin(); it != plan.Nodes.rend(); ++it) byId[(*it)->NodeID] = it->get();
    const bool loop = !FindLoopWorks(plan).empty();
    DayPaths paths(plan.Nodes, byId);
    std::vector<uint16_t> starts;
    for (const auto& n : plan.Nodes) starts.push_back(n->NodeID);
    for (int aim = 0; aim < 3 * static_cast<int>(plan.Nodes.size()); ++aim) {
      const TNodeRec* target = plan.Nodes[rnd() % plan.Nodes.size()].get();
      const int bound = rnd() % 3 == 0 ? static_cast<int>(rnd() % 4) : target->NodeTime;
      paths.Aim(target, bound);
      std::shuffle(starts.begin(), starts.end(), rnd);
      for (int pass = 0; pass < 2; ++pass)
        for (uint16_t id : starts) {
          const bool plain = PathExistsIndexed(byId, byId[id], bound, target);
          ASSERT_EQ(paths.From(id), plain)
              << "round " << round << " from " << id << " to " << target->NodeID << " bound " << bound;
          if (loop) ++(plain ? loopsTrue : loopsFalse);
        }
    }
  }
  // The drawn plans do put both answers to the test on plans with loops.
  EXPECT_GT(loopsTrue, 1000);
  EXPECT_GT(loopsFalse, 1000);
}

// The whole list against the plain one on random plans of one to three days
// with loops, dummies and rows, with the nodes in day order (as the
// computation leaves them) or not, and for narrow and wide days.
TEST(SpreadList, SameAsThePlainListOnRandomPlans) {
  std::mt19937 rnd(1213);
  for (int round = 0; round < 4000; ++round) {
    PlanBuilder b;
    TPlan& plan = RandomDay(b, rnd);
    if (rnd() % 2 == 0)
      std::stable_sort(plan.Nodes.begin(), plan.Nodes.end(),
                       [](const auto& x, const auto& y) { return x->NodeTime < y->NodeTime; });
    LinkPlan(plan);  // the first node of an ID may have changed
    static const uint8_t kWidths[] = {3, 10, 24, 60};
    plan.Settings.DayWidth = kWidths[rnd() % 4];
    TPlan plain;
    testing::CopyPlan(plan, plain);
    LinkPlan(plain);
    const std::string expected = oracle::BuildSpreadList(plain);
    ASSERT_EQ(BuildSpreadList(plan), expected) << "round " << round << "\n" << Describe(plan);
  }
}

// The offsets of lists as the program writes them and of lists written by
// hand or by another program (entries of nodes that are missing, named
// twice, or listed under another day, in any order), on random plans with
// loops.
TEST(ApplySpread, SameAsThePlainOffsetsOnRandomLists) {
  std::mt19937 rnd(4242);
  auto pick = [&](int n) { return static_cast<int>(rnd() % n); };
  int kind2 = 0;
  for (int round = 0; round < 3000; ++round) {
    PlanBuilder b;
    TPlan& plan = RandomDay(b, rnd);
    std::string list;
    if (round % 2 == 0) {
      list = BuildSpreadList(plan);
    } else {
      for (int k = pick(3 * static_cast<int>(plan.Nodes.size()) + 1); k > 0; --k) {
        const TNodeRec* n = plan.Nodes[pick(static_cast<int>(plan.Nodes.size()))].get();
        const int id = pick(10) == 0 ? 90 + pick(3) : n->NodeID;
        const int day = pick(6) == 0 ? pick(4) : n->NodeTime;
        list += "#" + std::to_string(day) + "#" + std::to_string(pick(2) ? 3 : 5) + "*" + std::to_string(id) +
                "$" + std::to_string(1 + pick(2));
      }
    }
    for (std::size_t p = list.find("$2"); p != std::string::npos; p = list.find("$2", p + 1)) ++kind2;
    TPlan plain;
    testing::CopyPlan(plan, plain);
    LinkPlan(plain);
    ApplySpread(plan, list);
    oracle::ApplySpread(plain, list);
    for (std::size_t i = 0; i < plan.Nodes.size(); ++i)
      ASSERT_EQ(plan.Nodes[i]->SpreadOffset, plain.Nodes[i]->SpreadOffset)
          << "round " << round << ", node " << plan.Nodes[i]->NodeID << ", list " << list << "\n"
          << Describe(plan);
  }
  EXPECT_GT(kind2, 3000);  // the order of a day's entries is put to the test
}

// Plans read from another writer need not hold their nodes in day order:
// computed plans of every shape with the node list shuffled (and, for the
// first half, within each day only) give the plain list.
TEST(SpreadList, SameAsThePlainListOnShuffledPlansOfEveryShape) {
  std::mt19937 rnd(77);
  for (std::size_t shape = 0; shape < PlanShapeNames().size(); ++shape)
    for (bool withinDays : {true, false}) {
      TPlan plan;
      GeneratePlan(plan, 300, static_cast<int>(shape) + 5, static_cast<PlanShape>(shape));
      ComputeSchedule(plan);
      std::shuffle(plan.Nodes.begin(), plan.Nodes.end(), rnd);
      if (withinDays)
        std::stable_sort(plan.Nodes.begin(), plan.Nodes.end(),
                         [](const auto& x, const auto& y) { return x->NodeTime < y->NodeTime; });
      LinkPlan(plan);
      TPlan plain;
      testing::CopyPlan(plan, plain);
      LinkPlan(plain);
      EXPECT_EQ(BuildSpreadList(plan), oracle::BuildSpreadList(plain))
          << PlanShapeNames()[shape] << (withinDays ? ", shuffled within days" : ", shuffled");
    }
}

}  // namespace
}  // namespace varuno
