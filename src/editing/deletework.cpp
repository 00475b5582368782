#include "editing/deletework.h"

#include <algorithm>
#include <unordered_set>

#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/workline.h"
#include "editing/rows.h"
#include "editing/shiftwork.h"
#include "model/components.h"

namespace varuno {
namespace {

// Moves the start (side 1) or the end (side 2) of every listed work to `node`.
void Rejoin(TPlan& plan, const std::vector<uint16_t>& works, int side, const TNodeRec& node) {
  for (uint16_t id : works)
    if (Twork* w = plan.FindWork(id)) {
      if (side == 1) {
        w->StartNode = node.NodeID;
        w->VertPos1 = node.VertPos;
      } else {
        w->EndNode = node.NodeID;
        w->VertPos2 = node.VertPos;
      }
    }
}

std::vector<std::string> Names(TPlan& plan, const std::vector<uint16_t>& ids) {
  std::vector<std::string> names;
  for (uint16_t id : ids)
    if (const Twork* w = plan.FindWork(id)) names.push_back(w->WorkName);
  return names;
}

}  // namespace

bool DeleteWork(TEditor& editor, uint16_t workId, bool keepGap) {
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  int index = -1;
  Twork* w = plan.FindWork(workId, &index);
  if (!w) return false;
  TNodeRec* s = plan.FindNode(w->StartNode);
  TNodeRec* e = plan.FindNode(w->EndNode);
  if (!s || !e) return false;
  const uint16_t sId = s->NodeID, eId = e->NodeID;

  // An auxiliary work cannot stay alone beside nothing real.
  int auxSiblings = 0, realSiblings = 0;
  std::vector<uint16_t> endingAtE, startingAtS, endingAtS, startingAtE;
  for (const auto& o : plan.Works) {
    if (o.get() == w) continue;
    if (o->StartNode == sId && o->EndNode == eId) {
      if (o->WorkType == kAuxiliaryWork) ++auxSiblings;
      if (o->WorkType == kRealWork) ++realSiblings;
    }
    if (o->EndNode == eId) endingAtE.push_back(o->WorkID);
    if (o->StartNode == sId) startingAtS.push_back(o->WorkID);
    if (o->EndNode == sId) endingAtS.push_back(o->WorkID);
    if (o->StartNode == eId) startingAtE.push_back(o->WorkID);
  }
  if (auxSiblings == 1 && realSiblings == 0) {
    ShowWarning(kAuxiliarySiblingMessage);
    return false;
  }

  // The least slack of the other works at the end node, and the span.
  int m = 999999;
  for (uint16_t id : endingAtE)
    if (const Twork* o = plan.FindWork(id)) m = std::min(m, int(e->NodeTime) - int(o->CalEnd));
  m = std::max(m, 0);
  const int span = std::max(0, int(e->NodeTime) - int(s->NodeTime));

  if (!keepGap) {
    if (!endingAtE.empty()) {
      // Other works end where this one does: what led into its start now
      // leads into its end, unless other works leave the start too.
      if (startingAtS.empty()) Rejoin(plan, endingAtS, 2, *e);
    } else if (!startingAtS.empty() || !endingAtS.empty()) {
      // The only work into its end node: the end node falls onto the
      // start node, and what followed now follows the start node.
      LinkPlan(plan);
      if (span > 0) ShiftWork(plan, *w, -span);
      Rejoin(plan, startingAtE, 1, *s);
    }
  }

  // With the gap kept, works that lose every predecessor keep their start
  // (a node with nothing before it would otherwise fall back to day 0).
  if (keepGap && endingAtE.empty())
    for (uint16_t id : startingAtE)
      if (Twork* o = plan.FindWork(id); o && o->PlanStart < o->CalStart) o->PlanStart = o->CalStart;

  // The record and its shapes go.
  if (index >= 0 && static_cast<std::size_t>(index) < chart.WorkShapes.size())
    chart.ShapeArrDown1(index, chart.WorkShapes);
  if (index >= 0 && static_cast<std::size_t>(index) < chart.BarShapes.size())
    chart.ShapeArrDown1(index, chart.BarShapes);
  plan.DeleteWork(w);

  FitNodeRow(plan, sId);
  FitNodeRow(plan, eId);
  if (TNodeRec* n = plan.FindNode(sId)) ChooseNodeRow(plan, sId, n->VertPos, 1);
  if (TNodeRec* n = plan.FindNode(eId)) ChooseNodeRow(plan, eId, n->VertPos, 2);
  CompactRows(plan);
  RemoveUnusedNode(plan, sId, &chart);
  RemoveUnusedNode(plan, eId, &chart);
  LinkPlan(plan);

  // The end node may now move earlier, as far as the works into it allow.
  const int pull = std::min(m, span);
  if (pull > 0 && plan.FindNode(eId)) {
    for (auto& o : plan.Works)
      if (o->EndNode == eId) {
        ShiftWork(plan, *o, -pull);
        break;
      }
  }
  return true;
}

std::vector<uint16_t> WorksToDelete(TPlan& plan, const std::vector<uint16_t>& workIds) {
  LinkPlan(plan);
  std::vector<uint16_t> out;
  std::unordered_set<uint16_t> seen;
  for (uint16_t id : workIds) {
    Twork* w = plan.FindWork(id);
    if (!w) continue;
    std::vector<Twork*> members = GetComponentWorks(*w, plan.Works.size());
    if (members.empty()) members.push_back(w);
    for (Twork* m : members)
      if (seen.insert(m->WorkID).second) out.push_back(m->WorkID);
  }
  std::stable_sort(out.begin(), out.end(), [&](uint16_t a, uint16_t b) {
    return plan.FindWork(a)->WorkName < plan.FindWork(b)->WorkName;
  });
  return out;
}

bool DeleteWorks(TEditor& editor, const std::vector<uint16_t>& workIds, bool keepGap) {
  if (workIds.empty()) return false;
  // A member of a component takes its whole component along: a component
  // left with a member missing would be a broken chain.
  std::vector<uint16_t> ids;
  {
    TPlan& plan = editor.Plan();
    LinkPlan(plan);
    // The works asked for keep their order; missing members follow.
    std::unordered_set<uint16_t> seen;
    for (uint16_t id : workIds)
      if (plan.FindWork(id) && seen.insert(id).second) ids.push_back(id);
    for (std::size_t i = 0, asked = ids.size(); i < asked; ++i)
      for (const Twork* m : GetComponentWorks(*plan.FindWork(ids[i]), plan.Works.size()))
        if (seen.insert(m->WorkID).second) ids.push_back(m->WorkID);
  }
  if (ids.empty()) return false;
  return editor.Apply("DeleteWork", [&] {
    bool any = false;
    for (uint16_t id : ids) {
      if (!editor.Plan().FindWork(id)) continue;  // gone with an earlier one
      if (DeleteWork(editor, id, keepGap)) {
        any = true;
      } else {
        return false;  // a refusal changes nothing of the batch
      }
    }
    return any && KeepRowsApart(editor);
  });
}

bool UpDel(TEditor& editor) {
  TMyCAD& canvas = editor.Canvas();
  std::vector<uint16_t> picked;
  std::vector<TMyShape*> lines;
  for (TMyShape* s : canvas.SelectedList())
    if (auto* line = dynamic_cast<TKyWorkLine*>(s)) {
      picked.push_back(static_cast<uint16_t>(line->workid));
      lines.push_back(s);
    }
  if (picked.size() < 2) return false;
  const std::vector<uint16_t> ids = WorksToDelete(editor.Plan(), picked);
  if (!editor.Dialogs().DeleteSelection(Names(editor.Plan(), ids))) {
    canvas.MoveShapesToBack(lines);
    canvas.Invalidate();
    return false;
  }
  canvas.ClearSelection();
  return DeleteWorks(editor, ids, false);
}

bool DblClickDel(TEditor& editor, TMyShape* hit, bool shift) {
  TPlan& plan = editor.Plan();
  if (auto* text = dynamic_cast<TKyText*>(hit)) {
    // A section text: the section goes.
    int index = -1;
    if (text->Tag <= 0 || !plan.FindSection(static_cast<uint16_t>(text->Tag - 1), &index)) return false;
    return editor.Apply("DblClickDel", [&] {
      plan.Sections.erase(plan.Sections.begin() + index);
      return true;
    });
  }
  auto* line = dynamic_cast<TKyWorkLine*>(hit);
  Twork* w = line ? plan.FindWork(static_cast<uint16_t>(line->workid)) : nullptr;
  if (!w) return false;
  if (InComponent(*w)) {
    const std::vector<uint16_t> ids = WorksToDelete(plan, {w->WorkID});
    if (!editor.Dialogs().DeleteSelection(Names(plan, ids))) return false;
    return DeleteWorks(editor, ids, false);
  }
  if (AskOkCancel("确定要删除工作[" + w->WorkName + "]吗？") != Answer::Ok) return false;
  return DeleteWorks(editor, {w->WorkID}, shift);
}

}  // namespace varuno
