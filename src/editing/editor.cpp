#include "editing/editor.h"
#include "editing/rows.h"

#include <algorithm>
#include <exception>

#include "base/errorlog.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// The records a change may touch, copied before it runs.
struct TBackup {
  std::vector<std::unique_ptr<Twork>> Works;
  std::vector<std::unique_ptr<TNodeRec>> Nodes;
  std::vector<std::unique_ptr<TSectionDiv>> Sections;
  std::vector<std::unique_ptr<TOutlineEntry>> Outline;
  uint16_t ProjDays = 0;
  uint16_t ExtraRows = 1;
  std::vector<std::string> ResLines;

  explicit TBackup(const TPlan& plan) : ProjDays(plan.Header.ProjDays), ExtraRows(plan.Settings.ExtraRows) {
    for (const auto& c : plan.ResCharts) ResLines.push_back(c->LinePara);
    Works.reserve(plan.Works.size());
    for (const auto& w : plan.Works) {
      auto c = std::make_unique<Twork>();
      c->CopyFrom(*w);
      Works.push_back(std::move(c));
    }
    Nodes.reserve(plan.Nodes.size());
    for (const auto& n : plan.Nodes) {
      auto c = std::make_unique<TNodeRec>();
      c->CopyFrom(*n);
      Nodes.push_back(std::move(c));
    }
    for (const auto& s : plan.Sections) Sections.push_back(std::make_unique<TSectionDiv>(*s));
    for (const auto& e : plan.Outline) Outline.push_back(std::make_unique<TOutlineEntry>(*e));
  }
  // Exchanges the records with the plan's (cheap: only the lists move).
  void Swap(TPlan& plan) {
    std::swap(plan.Works, Works);
    std::swap(plan.Nodes, Nodes);
    std::swap(plan.Sections, Sections);
    std::swap(plan.Outline, Outline);
    std::swap(plan.Header.ProjDays, ProjDays);
    std::swap(plan.Settings.ExtraRows, ExtraRows);
    if (ResLines.size() == plan.ResCharts.size())
      for (std::size_t i = 0; i < ResLines.size(); ++i) std::swap(plan.ResCharts[i]->LinePara, ResLines[i]);
  }
};

}  // namespace

TEditor::TEditor(TPlan& plan, TNetChart& chart, TEditDialogs* dialogs)
    : plan_(plan), chart_(chart), dialogs_(dialogs) {}

TEditor::~TEditor() = default;

TMyCAD& TEditor::Canvas() { return chart_.Canvas(); }

TEditDialogs& TEditor::Dialogs() {
  if (dialogs_) return *dialogs_;
  if (!fallbackDialogs_) fallbackDialogs_ = std::make_unique<TAcceptingDialogs>();
  return *fallbackDialogs_;
}

bool TEditor::Recompute() {
  // Nodes moved later to make room for their works are a computed plan too.
  const ScheduleResult r = ComputeSchedule(plan_);
  return r.ok() || r.status == ScheduleStatus::Empty || r.status == ScheduleStatus::NodesMoved;
}

bool TEditor::Apply(const std::string& name, const std::function<bool()>& change) {
  if (depth_ > 0) return change();  // part of a change already inside the door
  TBackup before(plan_);
  OverlapsBefore = OverlappingPairs(plan_);
  bool ok = false;
  ++depth_;
  try {
    ok = change();
    if (ok) {
      const ScheduleResult r = ComputeSchedule(plan_);
      if (!r.ok() && r.status != ScheduleStatus::Empty) {
        ShowWarning(r.Message());
        ok = false;
      }
    }
  } catch (const std::exception& e) {
    LogError(name, e.what());
    ok = false;
  } catch (...) {
    LogError(name, "unknown exception");
    ok = false;
  }
  --depth_;
  if (!ok) {
    // Everything as it was: the records, and the chart drawn from them.
    before.Swap(plan_);
    LinkPlan(plan_);
    ComputeSchedule(plan_);
    Rebuild();
    return false;
  }
  // The undo snapshot holds the state before the change.
  if (!continuing_) {
    before.Swap(plan_);
    plan_.PushSnapshot(TPlan::Stack::Undo);
    before.Swap(plan_);
    LinkPlan(plan_);
    plan_.ClearStack(TPlan::Stack::Redo);
  }
  plan_.Modified = true;
  Rebuild();
  if (Changed) Changed();
  return true;
}

bool TEditor::ApplyContinuing(const std::string& name, const std::function<bool()>& change) {
  if (depth_ > 0) return change();
  continuing_ = true;
  const bool ok = Apply(name, change);
  continuing_ = false;
  return ok;
}

void TEditor::Rebuild() {
  const TSelectionIds ids = SelectionIds(Canvas());
  if (RebuildChart) {
    RebuildChart();
  } else {
    chart_.BuildNetChart(false);
    Canvas().Invalidate();
  }
  RestoreSelection(chart_, ids);
  Canvas().RefreshHover();
}

bool TEditor::Undo() { return Step(TPlan::Stack::Undo, TPlan::Stack::Redo); }
bool TEditor::Redo() { return Step(TPlan::Stack::Redo, TPlan::Stack::Undo); }

bool TEditor::Step(TPlan::Stack from, TPlan::Stack to) {
  if (plan_.StackCount(from) == 0) return false;
  const TSelectionIds ids = SelectionIds(Canvas());
  plan_.PushSnapshot(to);
  plan_.PopSnapshot(from);
  // The shapes are made anew for the restored plan.
  chart_.RemovePlanShapes();
  ComputeSchedule(plan_);
  if (RebuildChart) {
    RebuildChart();
  } else {
    chart_.BuildNetChart(false);
    Canvas().Invalidate();
  }
  RestoreSelection(chart_, ids);
  Canvas().RefreshHover();
  plan_.Modified = true;
  if (Changed) Changed();
  return true;
}

TSelectionIds SelectionIds(TMyCAD& canvas) {
  TSelectionIds ids;
  for (TMyShape* s : canvas.SelectedList()) {
    if (s->IsWorkLine()) {
      if (auto* line = dynamic_cast<TKyWorkLine*>(s)) ids.WorkIds.push_back(line->workid);
    } else if (auto* node = dynamic_cast<TNodeArc*>(s)) {
      ids.NodeIds.push_back(node->NodeId);
    } else {
      ids.OtherShapeIds.push_back(s->ShapeId);
    }
  }
  return ids;
}

void RestoreSelection(TNetChart& chart, const TSelectionIds& ids) {
  TMyCAD& canvas = chart.Canvas();
  canvas.ClearSelection();
  std::vector<TMyShape*> keep;
  for (TKyWorkLine* line : chart.WorkShapes)
    if (line && std::find(ids.WorkIds.begin(), ids.WorkIds.end(), line->workid) != ids.WorkIds.end())
      keep.push_back(line);
  for (TNodeArc* arc : chart.NodeShapes)
    if (arc && std::find(ids.NodeIds.begin(), ids.NodeIds.end(), arc->NodeId) != ids.NodeIds.end())
      keep.push_back(arc);
  for (int id : ids.OtherShapeIds)
    if (TMyShape* s = canvas.FindShapeById(id)) keep.push_back(s);
  canvas.SetSelection(keep);
}

}  // namespace varuno
