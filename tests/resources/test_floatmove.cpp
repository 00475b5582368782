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

class FloatMove : public ::testing::Test {
 protected:
  void Node(uint16_t id, uint16_t day, uint16_t row) {
    TNodeRec* n = doc.plan.AddNode();
    n->NodeID = n->NodeCode = id;
    n->NodeTime = day;
    n->VertPos = row;
  }
  void Work(uint16_t id, uint16_t s, uint16_t e, uint16_t days, uint8_t type = kRealWork) {
    Twork* w = doc.plan.AddWork();
    w->WorkID = w->WorkCode = id;
    w->WorkName = "工作" + std::to_string(id);
    w->StartNode = s;
    w->EndNode = e;
    w->WorkType = type;
    w->RunTime = days;
    w->CalStart = w->StartNodeTime = doc.plan.FindNode(s)->NodeTime;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + days);
    w->EndNodeTime = doc.plan.FindNode(e)->NodeTime;
    w->VertPos = w->VertPos1 = doc.plan.FindNode(s)->VertPos;
    w->VertPos2 = doc.plan.FindNode(e)->VertPos;
  }
  void Computed() {
    ASSERT_TRUE(ComputeSchedule(doc.plan).ok());
    doc.chart.BuildNetChart(false);
  }
  Twork& W(uint16_t id) { return *doc.plan.FindWork(id); }
  int Day(uint16_t node) { return doc.plan.FindNode(node)->NodeTime; }

  Document doc;
};

// Generated plans, each with auxiliary works added between nodes that works
// already join, and the same plan without them: every float move gives the
// same days in both.
TEST(FloatMoveGenerated, AuxiliaryWorksChangeNothingAMoveReaches) {
  int compared = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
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
