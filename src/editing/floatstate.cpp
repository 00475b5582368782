/*
 * Double-click states over work lines: the float state asks a dialog for a new start day and moves
 * the work, and the view state shows a work with its neighbours. MoveWorkInFloat makes the move as
 * one editor change. It may carry along the start node of a work with no predecessor, sets the
 * work's start fields, and then shifts what follows while the auxiliary works are collapsed.
 */
#include "editing/floatstate.h"

#include <algorithm>

#include "cad/mycad.h"
#include "chartshapes/workline.h"
#include "editing/auxworks.h"
#include "editing/editstates.h"
#include "editing/hits.h"
#include "editing/shiftwork.h"
#include "model/modes.h"

namespace varuno {
namespace {

// The work whose line is under the pointer, 0 for none.
uint16_t WorkUnder(TEditor& editor, const TPointer& p) { return WorkLineAt(editor, p.screen); }

// True when any work ends at the node, that is, when the node has a predecessor.
bool EndsAt(const TPlan& plan, uint16_t nodeId) {
  for (const auto& w : plan.Works)
    if (w->EndNode == nodeId) return true;
  return false;
}

// Counts the works that leave the node.
int StartsAt(const TPlan& plan, uint16_t nodeId) {
  int n = 0;
  for (const auto& w : plan.Works) n += w->StartNode == nodeId;
  return n;
}

class TFloatState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  int Id() const override { return kStateFloat; }
  void DoubleClick(const TPointer& p) override {
    if (const uint16_t id = WorkUnder(ed_, p)) DblClickTimeDiff(ed_, id);
  }
};

class TViewState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  int Id() const override { return kStateView; }
  void DoubleClick(const TPointer& p) override {
    if (const uint16_t id = WorkUnder(ed_, p)) DblClickExamine(ed_, id);
  }
};

}  // namespace

bool MoveWorkInFloat(TEditor& editor, uint16_t workId, int newStart) {
  TPlan& plan = editor.Plan();
  Twork* work = plan.FindWork(workId);
  // Days are stored as uint16_t, so a start outside 0 to 65535 is refused.
  if (!work || newStart < 0 || newStart > 65535) return false;
  const int s = work->CalStart;
  if (newStart == s || work->WorkType != kRealWork) return false;
  return editor.Apply("DblClickTimeDiff", [&] {
    Twork* w = plan.FindWork(workId);
    if (!w) return false;
    const int d = newStart - s;
    const bool first = !EndsAt(plan, w->StartNode);
    TNodeRec* start = plan.FindNode(w->StartNode);
    if (d < 1) {
      // Earlier: a work that starts the plan takes its start node along.
      if (first) {
        w->StartNodeTime = static_cast<uint16_t>(std::min<int>(w->StartNodeTime, newStart));
        if (start) start->NodeTime = static_cast<uint16_t>(std::min<int>(start->NodeTime, newStart));
      }
    } else if (first && StartsAt(plan, w->StartNode) == 1) {
      // Later: only while no other work leaves the same node.
      w->StartNodeTime = static_cast<uint16_t>(w->StartNodeTime + d);
      if (start) start->NodeTime = static_cast<uint16_t>(start->NodeTime + d);
    }
    w->CalStart = static_cast<uint16_t>(newStart);
    // In that case the node is also at 8, so PlanStart becomes 8. A work with a predecessor that
    // is moved back onto its node's time gets PlanStart 0; anywhere else PlanStart equals
    // CalStart.
    if (w->CalStart == w->StartNodeTime)
      w->PlanStart = first ? w->CalStart : 0;
    else
      w->PlanStart = w->CalStart;
    // The auxiliary works spanning nodes of the plan neither push nor hold
    // what the move reaches; afterwards they span their nodes again.
    CollapseAuxiliaryWorks(plan);
    // The shift by d runs between the collapse and the restretch.
    ShiftWork(plan, *w, d);
    RestretchAuxiliaryWorks(plan);
    return true;
  });
}

bool DblClickTimeDiff(TEditor& editor, uint16_t workId) {
  TPlan& plan = editor.Plan();
  const Twork* work = plan.FindWork(workId);
  if (!work) return false;
  TTimeDiffRequest request;
  request.work = *work;
  request.StartDate = plan.Header.StartDate;
  request.CalStart = work->CalStart;
  // The day is seeded with the current start, so confirming the dialog without a change leaves the
  // plan alone, because MoveWorkInFloat refuses the same day.
  int newStart = work->CalStart;
  if (!editor.Dialogs().TimeDiff(request, &newStart)) return false;
  return MoveWorkInFloat(editor, workId, newStart);
}

void DblClickExamine(TEditor& editor, uint16_t workId) {
  TPlan& plan = editor.Plan();
  const Twork* work = plan.FindWork(workId);
  if (!work) return;
  TWorkDialogRequest request;
  request.work = *work;
  request.StartDate = plan.Header.StartDate;
  request.InfoMode = 3;
  std::vector<TWorkNeighbour> pre, next;
  // Predecessors are the works ending at its start node; successors are the works starting at its
  // end node.
  for (const auto& w : plan.Works) {
    if (w->EndNode == work->StartNode) pre.push_back({w->WorkID, w->WorkName, w->RunTime});
    if (w->StartNode == work->EndNode) next.push_back({w->WorkID, w->WorkName, w->RunTime});
  }
  editor.Dialogs().ExamineWork(request, pre, next);
  editor.Canvas().Invalidate();
}

std::unique_ptr<TEditingState> MakeFloatState(TEditor& editor) {
  return std::make_unique<TFloatState>(editor);
}
std::unique_ptr<TEditingState> MakeViewState(TEditor& editor) { return std::make_unique<TViewState>(editor); }

}  // namespace varuno
