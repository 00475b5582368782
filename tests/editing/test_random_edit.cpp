// Random editing on generated plans: sequences of add, modify and delete
// operations (a table, so that further operations can join it). After every
// step the plan must hold together: every work's nodes exist, the network
// has no loop and computes, no two works lie over one another on a row, and
// the saved bytes read back to the same bytes. Undoing the steps (in runs
// no longer than the undo depth) gives back the exact bytes of the run's
// start, and redoing them the bytes of its end.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>

#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/deletework.h"
#include "editing/modifywork.h"
#include "editing/rows.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using test::Document;
using Rng = std::mt19937;

int Pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

Twork* RandomWork(Document& d, Rng& rng) {
  if (d.plan.Works.empty()) return nullptr;
  return d.plan.Works[Pick(rng, 0, int(d.plan.Works.size()) - 1)].get();
}
TNodeRec* RandomNode(Document& d, Rng& rng) {
  if (d.plan.Nodes.empty()) return nullptr;
  return d.plan.Nodes[Pick(rng, 0, int(d.plan.Nodes.size()) - 1)].get();
}
int MaxRow(Document& d) {
  int m = 1;
  for (const auto& w : d.plan.Works) m = std::max<int>(m, w->VertPos);
  return m;
}

// One operation: true when it changed the plan (one undo step).
struct Operation {
  const char* name;
  std::function<bool(Document&, Rng&)> run;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"add",
       [](Document& d, Rng& rng) {
         TAddRequest r;
         TNodeRec* s = Pick(rng, 0, 3) ? RandomNode(d, rng) : nullptr;
         r.StartNode = s ? s->NodeID : 0;
         r.StartDay = s ? s->NodeTime : Pick(rng, 0, 30);
         r.EndDay = r.StartDay + Pick(rng, 1, 15);
         if (TNodeRec* e = Pick(rng, 0, 2) == 0 ? RandomNode(d, rng) : nullptr) r.EndNode = e->NodeID;
         r.RowY = d.RowY(Pick(rng, 1, MaxRow(d) + 1));
         return AddWork(d.editor, r) != 0;
       }},
      {"stretch",
       [](Document& d, Rng& rng) {
         Twork* w = RandomWork(d, rng);
         if (!w) return false;
         const uint16_t id = w->WorkID;
         bool first = true;
         for (int i = Pick(rng, 1, 3); i > 0; --i) {
           int days = Pick(rng, -4, 4);
           if (days == 0) days = 1;
           if (StretchWork(d.editor, id, days, first)) first = false;
         }
         return !first;
       }},
      {"move row",
       [](Document& d, Rng& rng) {
         Twork* w = RandomWork(d, rng);
         if (!w) return false;
         const int from = d.RowY(w->VertPos), to = d.RowY(Pick(rng, 1, MaxRow(d) + 2));
         return from != to && MoveWorkToRow(d.editor, w->WorkID, to);
       }},
      {"delete",
       [](Document& d, Rng& rng) {
         Twork* w = RandomWork(d, rng);
         return w && d.plan.Works.size() > 1 && DeleteWorks(d.editor, {w->WorkID}, Pick(rng, 0, 1) == 1);
       }},
      {"modify dialog",
       [](Document& d, Rng& rng) {
         Twork* w = RandomWork(d, rng);
         if (!w || w->WorkType != kRealWork) return false;
         const int runTime = Pick(rng, 1, 25);
         d.dialogs.Then([runTime](Twork& x) { x.RunTime = static_cast<uint16_t>(runTime); });
         const bool changed = DblClickModify(d.editor, w->WorkID);
         d.dialogs.answers.clear();
         return changed;
       }},
  };
  return ops;
}

// What must hold after every step; empty when all is well.
std::string Inconsistency(Document& d) {
  TPlan& plan = d.plan;
  for (const auto& w : plan.Works)
    if (!plan.FindNode(w->StartNode) || !plan.FindNode(w->EndNode))
      return "work " + std::to_string(w->WorkID) + " lost a node";
  for (const auto& n : plan.Nodes) {
    bool used = false;
    for (const auto& w : plan.Works) used |= w->StartNode == n->NodeID || w->EndNode == n->NodeID;
    if (!used) return "node " + std::to_string(n->NodeID) + " has no works";
  }
  TPlan copy;
  CopyPlan(plan, copy);
  const ScheduleResult r = ComputeSchedule(copy);
  if (!r.ok() && r.status != ScheduleStatus::Empty) return "no computation: " + r.Message();
  std::map<int, std::vector<const Twork*>> rows;
  for (const auto& w : plan.Works) rows[w->VertPos].push_back(w.get());
  for (const auto& [row, works] : rows)
    for (std::size_t i = 0; i < works.size(); ++i)
      for (std::size_t j = i + 1; j < works.size(); ++j)
        if (WorksOverlap(plan, *works[i], *works[j]))
          return "works " + std::to_string(works[i]->WorkID) + " and " + std::to_string(works[j]->WorkID) +
                 " overlap on row " + std::to_string(row);
  const std::string bytes = d.Bytes();
  TPlan back;
  if (!back.LoadFromBytes(bytes, fmPlan)) return "saved plan does not read back: " + back.LastError();
  std::string again;
  back.SaveToBytes(again, fmPlan);
  if (again != bytes) return "saved plan reads back differently";
  return {};
}

class RandomEditing : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomEditing, EveryStepKeepsThePlanWholeAndUndoable) {
  const uint32_t seed = GetParam();
  Document d;
  GeneratePlan(d.plan, 12 + int(seed % 20), seed);
  d.plan.Header.StartDate = "2026-01-01";
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
  // The generated rows may put works over one another; tidy them first.
  SeparateOverlaps(d.plan, d.chart);
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
  ASSERT_EQ(Inconsistency(d), "") << "generated plan";

  Rng rng(seed);
  const auto& ops = Operations();
  // VARUNO_RANDOM_STEPS runs longer sequences by hand.
  const char* env = std::getenv("VARUNO_RANDOM_STEPS");
  const int steps = env ? std::max(1, std::atoi(env)) : 100;
  std::string runStart = d.Bytes();
  int runSteps = 0;
  for (int step = 0; step < steps; ++step) {
    const Operation& op = ops[Pick(rng, 0, int(ops.size()) - 1)];
    const int undos = d.plan.StackCount(TPlan::Stack::Undo);
    const std::string before = d.Bytes();
    const bool changed = op.run(d, rng);
    d.prompter->shown.clear();
    const std::string problem = Inconsistency(d);
    ASSERT_EQ(problem, "") << "seed " << seed << " step " << step << " " << op.name;
    if (!changed) {
      ASSERT_TRUE(d.Bytes() == before) << "seed " << seed << " step " << step << " " << op.name
                                       << " changed the plan without an undo step";
      continue;
    }
    ASSERT_EQ(d.plan.StackCount(TPlan::Stack::Undo), std::min(undos + 1, kUndoDepth)) << op.name;
    if (++runSteps == kUndoDepth || step == steps - 1) {
      // Back to the run's start and forward again, to the byte.
      const std::string runEnd = d.Bytes();
      for (int i = 0; i < runSteps; ++i) ASSERT_TRUE(d.editor.Undo());
      ASSERT_TRUE(d.Bytes() == runStart) << "seed " << seed << " undo of the run ending at step " << step;
      for (int i = 0; i < runSteps; ++i) ASSERT_TRUE(d.editor.Redo());
      ASSERT_TRUE(d.Bytes() == runEnd) << "seed " << seed << " redo of the run ending at step " << step;
      runStart = runEnd;
      runSteps = 0;
    }
  }
}

// Found by the benchmark: on generated plans, whose computation moves a few
// nodes later, the changes were refused as if the plan could not be computed.
TEST(GeneratedPlanEditing, ChangesOnAGeneratedPlanAreNotRefused) {
  for (PlanShape shape : {PlanShape::Default, PlanShape::Gaps}) {
    Document d;
    GeneratePlan(d.plan, 150, 7, shape);
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    // The generator stacks some works on one row; edits leave stacks they
    // find alone, so the check after them starts from a plan without any.
    LinkPlan(d.plan);
    SeparateOverlaps(d.plan, d.chart);
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    uint16_t id = 0;
    for (std::size_t i = d.plan.Works.size() / 2; i < d.plan.Works.size() && !id; ++i)
      if (d.plan.Works[i]->WorkType == kRealWork && d.plan.Works[i]->RunTime > 3)
        id = d.plan.Works[i]->WorkID;
    ASSERT_NE(id, 0);
    EXPECT_TRUE(StretchWork(d.editor, id, 2, true));
    EXPECT_TRUE(MoveWorkToRow(d.editor, id, d.RowY(d.plan.FindWork(id)->VertPos + 3)));
    d.dialogs.Then([](Twork& w) { w.RunTime = static_cast<uint16_t>(w.RunTime + 1); });
    EXPECT_TRUE(DblClickModify(d.editor, id));
    EXPECT_TRUE(DeleteWorks(d.editor, {id}, false));
    EXPECT_EQ(Inconsistency(d), "");
    EXPECT_TRUE(d.prompter->shown.empty()) << d.prompter->shown.front();
  }
}

// A plan from elsewhere may have works stacked on a row. An edit tidies only
// what it made: the stacks it found stay as they were (the first edit used
// to move every one of them to rows of their own, which rearranged the chart
// and took seconds on large plans).
TEST(GeneratedPlanEditing, AnEditLeavesStackedWorksItFoundAlone) {
  int stacks = 0;
  for (PlanShape shape : {PlanShape::Default, PlanShape::Gaps}) {
    Document d;
    GeneratePlan(d.plan, 150, 7, shape);
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    LinkPlan(d.plan);
    const TWorkPairs before = OverlappingPairs(d.plan);
    stacks += int(before.size());
    uint16_t id = 0;
    for (std::size_t i = d.plan.Works.size() / 2; i < d.plan.Works.size() && !id; ++i) {
      const Twork& w = *d.plan.Works[i];
      const bool stacked = std::any_of(before.begin(), before.end(),
                                       [&](const auto& p) { return p.first == w.WorkID || p.second == w.WorkID; });
      if (w.WorkType == kRealWork && w.RunTime > 3 && !stacked) id = w.WorkID;
    }
    ASSERT_NE(id, 0);
    ASSERT_TRUE(StretchWork(d.editor, id, 2, true));
    LinkPlan(d.plan);
    const TWorkPairs after = OverlappingPairs(d.plan);
    for (const auto& pair : before) EXPECT_EQ(after.count(pair), 1u) << pair.first << " and " << pair.second;
  }
  EXPECT_GT(stacks, 0) << "the fixture needs stacked works";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditing, ::testing::Range(1u, 7u));

}  // namespace
}  // namespace varuno
