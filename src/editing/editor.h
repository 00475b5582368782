#pragma once
// TEditor: what the editing states and operations of one document work on
// (the plan, its chart, the dialogs) and the one door every change of the
// plan goes through.
//
// Apply(name, change): keeps a copy of the works, nodes, sections and outline, runs
// the change, recomputes the schedule (unless the change left it computed:
// KeepComputed), and only then pushes that copy as the undo snapshot (of the
// state before the change), clears the redo stack, rebuilds the chart once
// and marks the plan modified. When the change refuses (returns false),
// throws, or the computation fails, the copy is put back and the chart
// rebuilt from it: plan, undo stack and redo stack are as they were.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editing/editdialogs.h"
#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno {

class TNetChart;
class TMyCAD;
struct TChangeBackup;

class TEditor {
 public:
  TEditor(TPlan& plan, TNetChart& chart, TEditDialogs* dialogs = nullptr);
  ~TEditor();

  TPlan& Plan() { return plan_; }
  TNetChart& Chart() { return chart_; }
  TMyCAD& Canvas();
  TEditDialogs& Dialogs();
  void SetDialogs(TEditDialogs* dialogs) { dialogs_ = dialogs; }

  // Rebuilds the chart of the current view from the computed plan. The
  // document window sets its own (which also lays out the decorations); by
  // default the network layout is rebuilt and the canvas repainted. Either
  // way the selection follows works and nodes by their IDs.
  std::function<void()> RebuildChart;
  // Called after every change that went through the door (and after undo
  // and redo): the window refreshes its commands and status.
  std::function<void()> Changed;
  // Scrolls the view by pixels (the drag state pans with it).
  std::function<void(int dx, int dy)> ScrollBy;

  // The door. `name` is the operation's name for the error log.
  bool Apply(const std::string& name, const std::function<bool()>& change);
  // The same for a later step of one gesture (a duration drag): the undo
  // snapshot of its first step stands for the whole gesture, so none is
  // taken here; a failing step goes back to the state before that step.
  bool ApplyContinuing(const std::string& name, const std::function<bool()>& change);
  // The works that lay over each other on a row when the current change
  // began (smaller WorkID first): the row tidying after the change leaves
  // these pairs alone. Found from the copy kept before the change, the first
  // time a change asks (most changes never tidy rows); outside a change, the
  // pairs of the plan as it is.
  const std::set<std::pair<uint16_t, uint16_t>>& OverlapsBefore();
  // True while a change runs inside the door.
  bool InChange() const { return depth_ > 0; }
  // Called by a change as its last step when the plan is as the last
  // Recompute left it (nothing changed since): the door then takes that
  // computation as the final one instead of computing again. Has no effect
  // when that computation moved nodes or did not succeed.
  void KeepComputed() { final_ = clean_; }
  // Set: the door computes after every change, whatever the change says
  // (the plain door, to compare the short cut with).
  bool ComputeEveryChange = false;
  // Whether the plan stands as a change's last computation left it (the
  // change said so with KeepComputed and nothing ran since).
  bool KeptComputed() const { return final_; }

  // Rebuild with the selection kept by WorkID / NodeID.
  void Rebuild();
  // Undo and redo: the snapshot becomes the plan, which is computed and
  // drawn anew. False when the stack is empty.
  bool Undo();
  bool Redo();

  // A computation inside a change (operations that need computed times
  // between their steps). False when the plan cannot be computed.
  bool Recompute();
  // The same, with the computation's whole result.
  ScheduleResult Compute();

 private:
  bool Step(TPlan::Stack from, TPlan::Stack to);

  TPlan& plan_;
  TNetChart& chart_;
  TEditDialogs* dialogs_ = nullptr;
  std::unique_ptr<TEditDialogs> fallbackDialogs_;
  int depth_ = 0;
  bool continuing_ = false;
  // The copy of the plan taken when the current change began.
  TChangeBackup* before_ = nullptr;
  bool overlapsKnown_ = false;
  std::set<std::pair<uint16_t, uint16_t>> overlapsBefore_;
  // The last Recompute succeeded without moving nodes / the change said the
  // plan is still as that computation left it.
  bool clean_ = false;
  bool final_ = false;
};

// What a selection stands for, by ID, so that it can be found again after
// the shapes were rebuilt or reordered.
struct TSelectionIds {
  std::vector<int> WorkIds;
  std::vector<int> NodeIds;
  std::vector<int> OtherShapeIds;
};
TSelectionIds SelectionIds(TMyCAD& canvas);
void RestoreSelection(TNetChart& chart, const TSelectionIds& ids);

}  // namespace varuno
