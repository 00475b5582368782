/*
 * Carries out the plan changes behind the modify state: moving a work's whole component or a
 * section label to another row, stretching a work's duration during a drag, applying the work
 * dialog's edits, and reattaching a work after chosen neighbouring works. Each public function
 * checks what it can first and then makes its change inside editor.Apply, or ApplyContinuing for
 * later stretch steps, under a named step, returning false from the lambda for a refused change.
 * The unnamed helpers work on the plan alone: Unit and Shift call LinkPlan before looking up
 * components or shifting, PlaceOnRow assigns rows, and ApplyStartConstraint turns a start day into
 * a shift.
 */
#include "editing/modifywork.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/numeric.h"
#include "base/prompter.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/adjustwork.h"
#include "editing/rows.h"
#include "editing/shiftwork.h"
#include "model/components.h"
#include "model/modes.h"

namespace varuno {
namespace {

// The members of a work's component, or the work alone.
std::vector<Twork*> Unit(TPlan& plan, Twork& w) {
  LinkPlan(plan);
  std::vector<Twork*> members = GetComponentWorks(w, plan.Works.size());
  // An empty member list falls back to the work alone, so callers always get at least one work.
  if (members.empty()) members.push_back(&w);
  return members;
}

// Whether `to` can be reached from `from` along works other than `skip`
// and the auxiliary works.
bool ReachesWithout(const TPlan& plan, uint16_t from, uint16_t to, const Twork* skip) {
  // Builds an adjacency list from start node to end node, leaving out skip and every auxiliary
  // work, then searches depth first from `from`. Each node is pushed once, so cycles end the
  // search; from equal to to counts only when a path leads back to it.
  std::unordered_map<uint16_t, std::vector<uint16_t>> next;
  for (const auto& w : plan.Works)
    if (w.get() != skip && w->WorkType != kAuxiliaryWork) next[w->StartNode].push_back(w->EndNode);
  std::unordered_set<uint16_t> seen{from};
  std::vector<uint16_t> stack{from};
  while (!stack.empty()) {
    const uint16_t n = stack.back();
    stack.pop_back();
    for (uint16_t m : next[n]) {
      if (m == to) return true;
      if (seen.insert(m).second) stack.push_back(m);
    }
  }
  return false;
}

// Places one work on row r: its nodes first take the row, then each
// chooses its row among its works.
void PlaceOnRow(TPlan& plan, Twork& w, int r) {
  // The work and both its nodes take row r before ChooseNodeRow runs, so it sees the new row; the
  // work's end rows then follow what each node chose, with 1 passed for the start node and 2 for
  // the end node, and r for a missing node.
  w.VertPos = static_cast<uint16_t>(r);
  TNodeRec* s = plan.FindNode(w.StartNode);
  TNodeRec* e = plan.FindNode(w.EndNode);
  if (s) s->VertPos = static_cast<uint16_t>(r);
  if (e) e->VertPos = static_cast<uint16_t>(r);
  const int sRow = s ? ChooseNodeRow(plan, s->NodeID, r, 1) : r;
  const int eRow = e ? ChooseNodeRow(plan, e->NodeID, r, 2) : r;
  w.VertPos1 = static_cast<uint16_t>(sRow);
  w.VertPos2 = static_cast<uint16_t>(eRow);
}

// Shifts a work (links refreshed first) by a number of days.
void Shift(TPlan& plan, Twork& w, int days) {
  // A zero shift returns before LinkPlan, so it costs nothing.
  if (days == 0) return;
  LinkPlan(plan);
  ShiftWork(plan, w, days);
}

// A new start constraint c of a work (ForceStart or PlanStart): a later one
// moves the work on, an earlier one lets a work that starts the network
// alone move its start node, any other work back to its start node at most.
void ApplyStartConstraint(TPlan& plan, Twork& w, int c) {
  const int old = w.CalStart;
  // Example: CalStart 10 and c 15 set CalStart to 15 and shift the work 5 days.
  if (c > old) {
    w.CalStart = static_cast<uint16_t>(c);
    Shift(plan, w, c - old);
    return;
  }
  bool hasPred = false, shareStart = false;
  for (const auto& o : plan.Works) {
    if (o->EndNode == w.StartNode) hasPred = true;
    if (o.get() != &w && o->StartNode == w.StartNode) shareStart = true;
  }
  // With no work ending at its start node and no other work leaving it, the node itself moves:
  // node time, CalStart and StartNodeTime become c, and CalEnd c plus RunTime, without a shift.
  if (!hasPred && !shareStart) {
    if (TNodeRec* s = plan.FindNode(w.StartNode)) s->NodeTime = static_cast<uint16_t>(c);
    w.CalStart = w.StartNodeTime = static_cast<uint16_t>(c);
    w.CalEnd = static_cast<uint16_t>(c + w.RunTime);
    return;
  }
  // Otherwise the start never goes before StartNodeTime. Example: StartNodeTime 8, CalStart 12, c
  // 5 gives start 8 and a shift of -4.
  const int start = std::max(c, int(w.StartNodeTime));
  w.CalStart = static_cast<uint16_t>(start);
  Shift(plan, w, start - old);
}

}  // namespace

// A y at or above one line spacing below ChartTop is row 1. Otherwise the offset in spacings is
// rounded with RoundEven and stepped one row further when that row's y, ChartTop + r × spacing,
// still lies above y, so the chosen row never lies above the drop point. The spacing is at least 1
// to avoid dividing by zero, and the result is clamped to 1..65535 to fit the 16-bit rows.
int RowAtY(TEditor& editor, int y) {
  TNetChart& chart = editor.Chart();
  const int ls = std::max(1, chart.LineSpacing());
  if (y <= chart.ChartTop + ls) return 1;
  int r = RoundEven(double(y - chart.ChartTop) / ls);
  if (r * ls + chart.ChartTop < y) ++r;
  return std::clamp(r, 1, 65535);
}

// Refuses an unknown work before touching anything, and takes the row from the release y outside
// Apply. Inside, the component's ids are collected first and every member found again by id and
// placed on that same row.
bool MoveWorkToRow(TEditor& editor, uint16_t workId, int releaseY) {
  TPlan& plan = editor.Plan();
  if (!plan.FindWork(workId)) return false;
  editor.Chart().Get4Boundary();
  const int r = RowAtY(editor, releaseY);
  return editor.Apply("UpModify", [&] {
    Twork* w = plan.FindWork(workId);
    const std::vector<Twork*> unit = Unit(plan, *w);
    std::vector<uint16_t> ids;
    for (Twork* m : unit) ids.push_back(m->WorkID);
    for (uint16_t id : ids)
      if (Twork* m = plan.FindWork(id)) PlaceOnRow(plan, *m, r);
    LinkPlan(plan);
    // The moved work keeps the row it was dropped on; what it would lie
    // over moves down.
    if (WorkOverlapsAnother(plan, *plan.FindWork(workId))) InsertRowFor(plan, workId);
    SeparateOverlaps(plan, &editor.OverlapsBefore());
    return true;
  });
}

// Accepts only a drop more than one line spacing below ChartTop and more than one spacing above
// GetMaxYpos; outside that it returns false without an Apply. The row is the rounded spacing
// count, at least 1.
bool MoveSection(TEditor& editor, std::size_t index, int releaseY) {
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  if (index >= plan.Sections.size()) return false;
  chart.Get4Boundary();
  const int ls = std::max(1, chart.LineSpacing());
  if (!(chart.ChartTop + ls < releaseY && releaseY < chart.ChartTop + chart.GetMaxYpos() - ls)) return false;
  const int row = std::max(1, RoundEven(double(releaseY - chart.ChartTop) / ls));
  return editor.Apply("UpModify", [&] {
    TSectionDiv& s = *plan.Sections[index];
    bool taken = false;
    for (const auto& w : plan.Works) taken |= w->VertPos == row;
    // When some work already sits on that row, every work row, end row and node row at or below it
    // moves down one; otherwise the section just takes the row.
    if (taken) {
      for (auto& w : plan.Works) {
        if (w->VertPos >= row) ++w->VertPos;
        if (w->VertPos1 >= row) ++w->VertPos1;
        if (w->VertPos2 >= row) ++w->VertPos2;
      }
      for (auto& n : plan.Nodes)
        if (n->VertPos >= row) ++n->VertPos;
    }
    s.VertPos = static_cast<uint16_t>(row);
    return true;
  });
}

bool UpModify(TEditor& editor, TMyShape* shape, int pressY, int releaseY) {
  TPlan& plan = editor.Plan();
  if (!shape || !IsNetworkView(plan.Settings.ViewMode)) return false;
  // A move shorter than the plan's LineSpacing setting (at least 1) counts as no move. Example:
  // spacing 30, press y 200: release at 220 does nothing, release at 240 moves.
  if (std::abs(releaseY - pressY) < std::max(1, int(plan.Settings.LineSpacing))) return false;
  if (auto* line = dynamic_cast<TKyWorkLine*>(shape))
    return MoveWorkToRow(editor, uint16_t(line->workid), releaseY);
  if (auto* text = dynamic_cast<TKyText*>(shape)) {
    int index = -1;
    // A section text needs a positive Tag and is looked up as section Tag - 1.
    if (text->Tag > 0 && plan.FindSection(static_cast<uint16_t>(text->Tag - 1), &index))
      return MoveSection(editor, std::size_t(index), releaseY);
  }
  return false;
}

bool CanStretch(const TPlan& plan, uint16_t workId, int days) {
  const Twork* w = plan.FindWork(workId);
  if (!w || days == 0 || IsZeroDurationKind(w->WorkType)) return false;
  const int next = int(w->RunTime) + days;
  // The new duration must be 2 to 9999: RunTime 3 with days -2 gives 1 and is refused; with days
  // -1 it gives 2 and is allowed.
  return 1 < next && next < 10000;
}

bool StretchWork(TEditor& editor, uint16_t workId, int days, bool firstStep) {
  TPlan& plan = editor.Plan();
  if (!CanStretch(plan, workId, days)) return false;
  // RunTime grows by days and Shift passes the same days to ShiftWork; KeepRowsApart for this work
  // gives the lambda's result.
  auto change = [&] {
    Twork* w = plan.FindWork(workId);
    w->RunTime = static_cast<uint16_t>(w->RunTime + days);
    Shift(plan, *w, days);
    return KeepRowsApart(editor, workId);
  };
  // The first step opens an undo step; later steps continue it under the same name, so the whole
  // drag undoes at once.
  return firstStep ? editor.Apply("MoveModify", change) : editor.ApplyContinuing("MoveModify", change);
}

// The dialog gets a copy of the work and runs before Apply, so a cancelled dialog records nothing.
// Inside, neighbour flags are taken before any change: hasPred and hasSucc for other works ending
// at the start node or starting at the end node, shareStart and shareEnd for other works leaving
// the start node or entering the end node.
bool DblClickModify(TEditor& editor, uint16_t workId) {
  TPlan& plan = editor.Plan();
  const Twork* current = plan.FindWork(workId);
  if (!current) return false;
  TWorkDialogRequest req;
  req.work.CopyFrom(*current);
  req.StartDate = plan.Header.StartDate;
  req.InfoMode = 2;
  Twork out;
  if (!editor.Dialogs().WorkInfo(req, &out)) return false;
  return editor.Apply("DblClickModify", [&] {
    Twork* w = plan.FindWork(workId);
    if (!w) return false;
    const uint16_t s = w->StartNode, e = w->EndNode;
    bool hasPred = false, shareStart = false, hasSucc = false, shareEnd = false;
    for (const auto& o : plan.Works) {
      if (o.get() == w) continue;
      hasPred |= o->EndNode == s;
      shareStart |= o->StartNode == s;
      hasSucc |= o->StartNode == e;
      shareEnd |= o->EndNode == e;
    }
    // A member of a component stays a real work (a component is a chain of
    // real works).
    if (InComponent(*w) && out.WorkType != w->WorkType) {
      ShowWarning(kAdjustComponentWorkMessage);
      return false;
    }
    if (out.WorkType == kMilestone) {
      // A milestone needs exactly one connected side: connected at both start and end, or at
      // neither, is refused.
      const bool refused = (hasPred || shareStart) ? (hasSucc || shareEnd) : !(hasSucc || shareEnd);
      if (refused) {
        ShowWarning(kModifyMilestoneMessage);
        return false;
      }
    }
    // Becoming auxiliary requires the end node to stay reachable from the start node through other
    // non-auxiliary works.
    if (out.WorkType == kAuxiliaryWork && !ReachesWithout(plan, s, e, w)) {
      ShowWarning(kModifyAuxiliaryMessage);
      return false;
    }
    // The dialog's values, except what belongs to the work's place in the
    // network and the three values applied below.
    const Twork old = [&] {
      Twork c;
      c.CopyFrom(*w);
      return c;
    }();
    w->CopyFrom(out);
    w->WorkID = old.WorkID;
    w->StartNode = old.StartNode;
    w->EndNode = old.EndNode;
    w->StartNodeCode = old.StartNodeCode;
    w->EndNodeCode = old.EndNodeCode;
    w->VertPos = old.VertPos;
    w->VertPos1 = old.VertPos1;
    w->VertPos2 = old.VertPos2;
    w->CalStart = old.CalStart;
    w->CalEnd = old.CalEnd;
    w->StartNodeTime = old.StartNodeTime;
    w->EndNodeTime = old.EndNodeTime;
    w->AsComponentA = old.AsComponentA;
    w->AsComponentB = old.AsComponentB;
    w->ForceStart = old.ForceStart;
    w->PlanStart = old.PlanStart;
    w->RunTime = old.RunTime;

    // Zero-duration kinds get 0; other durations are clamped to 0..9999.
    int runTime = IsZeroDurationKind(out.WorkType) ? 0 : std::clamp(int(out.RunTime), 0, 9999);
    if (out.WorkType == kMilestone && !hasPred && !shareStart) {
      // A milestone that opens the network stands on its end day.
      TNodeRec* sn = plan.FindNode(s);
      TNodeRec* en = plan.FindNode(e);
      // The start node takes the end node's day only when both nodes exist.
      if (sn && en) sn->NodeTime = en->NodeTime;
      w->CalStart = w->StartNodeTime = w->EndNodeTime;
      w->RunTime = 0;
      w->CalEnd = w->CalStart;
    }
    // The forced start counts as changed when a new nonzero one is given, or when it is cleared
    // and no plan start is given. Example: old ForceStart 20, dialog ForceStart 0 and PlanStart 0
    // applies constraint 0; with PlanStart 25 instead, the plan start branch runs.
    const bool forceChanged = (out.ForceStart != 0 && out.ForceStart != old.ForceStart) ||
                              (out.ForceStart == 0 && old.ForceStart != 0 && out.PlanStart == 0);
    if (forceChanged) {
      w->ForceStart = out.ForceStart;
      ApplyStartConstraint(plan, *w, out.ForceStart);
    } else if (out.PlanStart != old.PlanStart) {
      w->PlanStart = out.PlanStart;
      // A plan start is applied no earlier than the work's forced start.
      ApplyStartConstraint(plan, *w, std::max<int>(out.PlanStart, w->ForceStart));
    }
    w = plan.FindWork(workId);
    // The duration change comes last, as a shift by the difference: RunTime 5 raised to 8 shifts
    // the work by 3.
    if (runTime != w->RunTime) {
      const int d = runTime - int(w->RunTime);
      w->RunTime = static_cast<uint16_t>(runTime);
      Shift(plan, *w, d);
    }
    return KeepRowsApart(editor);
  });
}

// Both reattachments run inside one Apply step, the start side first. A pre is refused when its
// end node already is the work's end node or WouldCloseLoop reports a loop between them; a next
// likewise with the start nodes.
bool ApplyPreNext(TEditor& editor, uint16_t workId, uint16_t pre, uint16_t next) {
  TPlan& plan = editor.Plan();
  return editor.Apply("DblClickModify", [&] {
    Twork* w = plan.FindWork(workId);
    if (!w) return false;
    // A member of a component keeps the ends it shares with the other
    // members: moving one would break the chain.
    if ((pre && w->AsComponentA) || (next && w->AsComponentB)) {
      ShowWarning(kAdjustComponentWorkMessage);
      return false;
    }
    if (const Twork* p = pre ? plan.FindWork(pre) : nullptr) {
      if (WouldCloseLoop(plan, p->EndNode, w->EndNode) || p->EndNode == w->EndNode) {
        ShowWarning(kPreNextMessage);
        return false;
      }
      if (!ReattachWork(editor, workId, 1, p->EndNode)) return false;
    }
    w = plan.FindWork(workId);
    if (const Twork* n = next ? plan.FindWork(next) : nullptr) {
      if (WouldCloseLoop(plan, w->StartNode, n->StartNode) || n->StartNode == w->StartNode) {
        ShowWarning(kPreNextMessage);
        return false;
      }
      if (!ReattachWork(editor, workId, 2, n->StartNode)) return false;
    }
    return true;
  });
}

}  // namespace varuno
