// A work moved inside its float ("工作时差状态") with auxiliary works in the
// plan: the auxiliary works neither push nor hold what the move reaches,
// span their two nodes again afterwards, and one undo takes it all back.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "editfixture.h"
#include "editing/auxworks.h"
#include "editing/floatstate.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using test::Document;

// Days of every node and starts of every work that is not auxiliary.
struct Outcome {
  std::map<uint16_t, int> nodeDays;
  std::map<uint16_t, std::pair<int, int>> works;  // CalStart, CalEnd
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const TPlan& plan) {
  Outcome o;
  for (const auto& n : plan.Nodes) o.nodeDays[n->NodeID] = n->NodeTime;
  for (const auto& w : plan.Works)
    if (w->WorkType != kAuxiliaryWork) o.works[w->WorkID] = {w->CalStart, w->CalEnd};
  return o;
}

void ExpectSpansItsNodes(const TPlan& plan) {
  for (const auto& w : plan.Works) {
    if (w->WorkType != kAuxiliaryWork) continue;
    EXPECT_EQ(w->RunTime, 0) << w->WorkID;
    EXPECT_EQ(w->StartNodeTime, plan.FindNode(w->StartNode)->NodeTime) << w->WorkID;
    EXPECT_EQ(w->EndNodeTime, plan.FindNode(w->EndNode)->NodeTime) << w->WorkID;
  }
}

// 1 --A(4)--> 2 --B(3)--> 3 --D(2)--> 4 on row 1 and 1 --C(9)--> 3 on row 3:
// B has two days of free float. With `aux`, an auxiliary work X joins 2 to
// 4 on row 2 (4 is reached from 2 through B and D).
void BuildPlan(Document& doc, bool aux) {
  TPlan& plan = doc.plan;
  auto node = [&](uint16_t id, uint16_t day, uint16_t row) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = static_cast<uint16_t>(id);
    n->NodeCode = static_cast<int16_t>(id);
    n->NodeTime = day;
    n->VertPos = row;
  };
  auto work = [&](uint16_t id, uint16_t s, uint16_t e, uint16_t days, uint8_t type, uint16_t row) {
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = id;
    w->WorkName = "工作" + std::to_string(id);
    w->StartNode = s;
    w->EndNode = e;
    w->WorkType = type;
    w->RunTime = days;
    w->CalStart = w->StartNodeTime = plan.FindNode(s)->NodeTime;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + days);
    w->EndNodeTime = plan.FindNode(e)->NodeTime;
    w->VertPos = row;
    w->VertPos1 = plan.FindNode(s)->VertPos;
    w->VertPos2 = plan.FindNode(e)->VertPos;
  };
  node(1, 0, 1), node(2, 4, 1), node(3, 9, 1), node(4, 11, 1);
  if (aux) work(5, 2, 4, 0, kAuxiliaryWork, 2);  // listed first: met first at node 2
  work(1, 1, 2, 4, kRealWork, 1), work(2, 2, 3, 3, kRealWork, 1), work(3, 1, 3, 9, kRealWork, 3),
      work(4, 3, 4, 2, kRealWork, 1);
  ASSERT_TRUE(ComputeSchedule(plan).ok());
  doc.chart.BuildNetChart(false);
}

TEST(FloatMove, AnAuxiliaryWorkNeitherPushesNorHoldsAndSpansItsNodesAfter) {
  struct Move {
    uint16_t work;
    int to;
  };
  // B inside its free float and back; A later (it pushes B's node), then D
  // later and earlier again.
  const std::vector<Move> moves = {{2, 6}, {2, 4}, {1, 2}, {4, 12}, {4, 11}};
  Document with, without;
  BuildPlan(with, true);
  BuildPlan(without, false);
  ASSERT_EQ(OutcomeOf(with.plan), OutcomeOf(without.plan));
  std::vector<std::string> states{with.Bytes()};
  for (const Move& m : moves) {
    ASSERT_EQ(MoveWorkInFloat(without.editor, m.work, m.to), MoveWorkInFloat(with.editor, m.work, m.to))
        << m.work << " to " << m.to;
    EXPECT_EQ(with.plan.FindWork(m.work)->CalStart, m.to);
    EXPECT_EQ(OutcomeOf(with.plan), OutcomeOf(without.plan)) << m.work << " to " << m.to;
    ExpectSpansItsNodes(with.plan);
    states.push_back(with.Bytes());
  }
  // One undo step per move, each back to the plan as it was.
  for (std::size_t k = moves.size(); k-- > 0;) {
    ASSERT_TRUE(with.editor.Undo());
    EXPECT_EQ(with.Bytes(), states[k]) << "undo to " << k;
  }
  EXPECT_FALSE(with.editor.Undo());
}

// Generated plans, each with auxiliary works added between nodes that works
// already join, and the same plan without them: every float move gives the
// same days in both.
TEST(FloatMoveGenerated, AuxiliaryWorksChangeNothingAMoveReaches) {
  int compared = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    Document with, without;
    for (Document* d : {&with, &without}) {
      GeneratePlan(d->plan, 60, seed);
      ASSERT_TRUE(ComputeSchedule(d->plan).ok()) << seed;
    }
    // Auxiliary works from nodes to nodes reachable from them.
    std::mt19937 rng(seed);
    TPlan& p = with.plan;
    uint16_t nextId = 0;
    for (const auto& w : p.Works) nextId = std::max(nextId, w->WorkID);
    std::set<std::pair<uint16_t, uint16_t>> joined;
    for (const auto& w : p.Works) joined.insert({w->StartNode, w->EndNode});
    int added = 0;
    for (int tries = 0; tries < 400 && added < 6; ++tries) {
      const TNodeRec* a = p.Nodes[rng() % p.Nodes.size()].get();
      const TNodeRec* b = p.Nodes[rng() % p.Nodes.size()].get();
      if (a == b || joined.count({a->NodeID, b->NodeID}) || !Reachable(a, b)) continue;
      Twork* x = p.AddWork();
      x->WorkID = x->WorkCode = ++nextId;
      x->WorkType = kAuxiliaryWork;
      x->StartNode = a->NodeID;
      x->EndNode = b->NodeID;
      x->StartNodeTime = x->CalStart = x->CalEnd = a->NodeTime;
      x->EndNodeTime = b->NodeTime;
      x->VertPos = x->VertPos1 = a->VertPos;
      x->VertPos2 = b->VertPos;
      joined.insert({a->NodeID, b->NodeID});
      ++added;
    }
    ASSERT_TRUE(ComputeSchedule(p).ok()) << seed;
    if (!(OutcomeOf(p) == OutcomeOf(without.plan))) continue;  // they already count in the computation
    with.chart.BuildNetChart(false);
    without.chart.BuildNetChart(false);
    for (int m = 0; m < 12; ++m) {
      std::vector<uint16_t> movable;
      for (const auto& w : without.plan.Works)
        if (w->WorkType == kRealWork && (w->TF > 0 || w->CalStart > 0)) movable.push_back(w->WorkID);
      if (movable.empty()) break;
      const Twork& w = *without.plan.FindWork(movable[rng() % movable.size()]);
      const int later = w.TF > 0 ? 1 + int(rng() % uint32_t(w.TF)) : 0;
      const int to = (rng() % 3 == 0 && w.CalStart > 0) ? w.CalStart - 1 : w.CalStart + later;
      const uint16_t id = w.WorkID;
      const bool a = MoveWorkInFloat(without.editor, id, to);
      const bool b = MoveWorkInFloat(with.editor, id, to);
      ASSERT_EQ(a, b) << "seed " << seed << " move " << m;
      ASSERT_TRUE(OutcomeOf(with.plan) == OutcomeOf(without.plan))
          << "seed " << seed << " move " << m << " work " << id << " to " << to;
      ExpectSpansItsNodes(with.plan);
      ++compared;
    }
  }
  EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace varuno
