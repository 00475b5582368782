// Random sequences of merges, work-end moves, exchanges, grouping and
// ungrouping on generated plans. After every step the plan is whole (every
// work's nodes exist, no loop, the computation succeeds, the saved bytes
// read back to the same bytes); undoing every step gives the bytes of the
// start again.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "editfixture.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/exchange.h"
#include "editing/logiccheck.h"
#include "model/components.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// Scripted answer to the component dialog, chosen only from the two flags: 1 whenever grouping is
// offered, else -1 when ungrouping is, else 0.
struct GroupingDialogs : test::ScriptedDialogs {
  int Component(const std::string&, const std::vector<std::string>&, bool canGroup,
                bool canUngroup) override {
    return canGroup ? 1 : canUngroup ? -1 : 0;
  }
};

// Returns an empty string when the plan passes every check, otherwise the first fault found; later
// checks are skipped once one fails.
std::string Whole(TPlan& plan) {
  std::unordered_set<uint16_t> nodes;
  for (const auto& n : plan.Nodes) nodes.insert(n->NodeID);
  for (const auto& w : plan.Works)
    if (!nodes.count(w->StartNode) || !nodes.count(w->EndNode))
      return "work " + std::to_string(w->WorkID) + " lost a node";
  TPlan copy;
  // The schedule is computed on a copy, so the plan under test is checked without being changed.
  CopyPlan(plan, copy);
  const ScheduleResult r = ComputeSchedule(copy);
  if (r.status == ScheduleStatus::Loop) return "a loop";
  if (r.stopped()) return "not computable: " + r.Message();
  std::string bytes, again;
  if (!plan.SaveToBytes(bytes, fmPlan)) return "not saved";
  TPlan read;
  if (!read.LoadFromBytes(bytes, fmPlan)) return "not read back: " + read.LastError();
  // The read-back plan is saved again and must give the same bytes, so loading keeps everything
  // the plan format stores.
  read.SaveToBytes(again, fmPlan);
  if (again != bytes) return "bytes differ after reading back";
  return {};
}

TEST(CheckingRandom, EveryStepLeavesAWholePlanAndUndoingAllGivesTheStartBack) {
  // A fixed seed makes every run take the same steps, so a failing round and step repeat.
  std::mt19937 rng(20261213);
  auto quiet = std::make_shared<ScriptedPrompter>();
  for (int round = 0; round < 12; ++round) {
    test::Document doc;
    GroupingDialogs dialogs;
    doc.editor.SetDialogs(&dialogs);
    PrompterScope scope(quiet);
    // The size argument grows from 30 in round 0 to 85 in round 11, and the seed from 100 to 111.
    GeneratePlan(doc.plan, 30 + round * 5, 100 + round);
    ComputeSchedule(doc.plan);
    doc.chart.BuildNetChart(false);
    // The bytes after scheduling and building the chart are the state that undoing every step must
    // give back.
    const std::string start = doc.Bytes();
    int steps = 0;
    // Stops after 40 tries or once kUndoDepth changes are counted, so every counted change can
    // still be undone.
    for (int t = 0; t < 40 && steps < kUndoDepth; ++t) {
      TPlan& plan = doc.plan;
      // Both pickers take `rng() % size`, so the plan needs at least one work and one node.
      auto work = [&]() -> Twork& { return *plan.Works[rng() % plan.Works.size()]; };
      auto node = [&]() -> uint16_t { return plan.Nodes[rng() % plan.Nodes.size()]->NodeID; };
      bool changed = false;
      std::string what;
      switch (rng() % 5) {
        case 0: {
          // x and y may be the same node.
          const uint16_t x = node(), y = node();
          what = "merge " + std::to_string(x) + " " + std::to_string(y);
          changed = MergeNodes(doc.editor, x, y);
          break;
        }
        case 1: {
          const uint16_t id = work().WorkID, n = node();
          const int part = 1 + int(rng() % 2);
          what = "adjust " + std::to_string(id);
          changed = AdjustWorkEnd(doc.editor, id, part, n);
          break;
        }
        case 2: {
          // a and b may be the same work.
          const uint16_t a = work().WorkID, b = work().WorkID;
          what = "exchange " + std::to_string(a) + " " + std::to_string(b);
          changed = ExchangeWorks(doc.editor, a, b);
          break;
        }
        case 3: {
          // A work and the one after it on its row.
          Twork& w = work();
          // Holds the chosen work and every next work on its row; it may hold the chosen work
          // alone.
          std::vector<uint16_t> ids{w.WorkID};
          for (const Twork* n : w.NextWorks)
            if (n->VertPos == w.VertPos) ids.push_back(n->WorkID);
          what = "group " + std::to_string(w.WorkID);
          changed = GroupComponent(doc.editor, ids);
          break;
        }
        default: {
          Twork& w = work();
          what = "ungroup " + std::to_string(w.WorkID);
          changed = UngroupComponent(doc.editor, w.WorkID);
          break;
        }
      }
      // Refused steps do not count toward the undo limit, but the plan is still checked after
      // them.
      if (changed) ++steps;
      const std::string fault = Whole(plan);
      ASSERT_TRUE(fault.empty()) << "round " << round << " after " << what << ": " << fault;
      // Clearing the prompter's list after each step keeps its record to the last step only.
      quiet->shown.clear();
    }
    // Undo is repeated until it returns false.
    while (doc.editor.Undo()) {
    }
    EXPECT_TRUE(doc.Bytes() == start) << "round " << round << " (" << steps << " steps)";
  }
}

}  // namespace
}  // namespace varuno
