#include "editing/editor.h"
#include "editing/rows.h"

#include <algorithm>
#include <array>
#include <exception>

#include "base/errorlog.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "schedule/schedule.h"
#include "schedule/steps.h"

namespace varuno {

// The records a change may touch, copied before it runs. On success they
// become the undo snapshot as they are; on failure they go back.
struct TChangeBackup {
  TPlanSnapshot Records;

  explicit TChangeBackup(const TPlan& plan) : Records(TakeSnapshot(plan)) {}
  // Exchanges the records with the plan's (cheap: only the lists move).
  void Swap(TPlan& plan) {
    TPlanSnapshot& s = Records;
    std::swap(plan.Works, s.Works);
    std::swap(plan.Nodes, s.Nodes);
    std::swap(plan.Sections, s.Sections);
    std::swap(plan.Outline, s.Outline);
    std::swap(plan.Header.ProjDays, s.ProjDays);
    std::swap(plan.Settings.ExtraRows, s.ExtraRows);
    if (s.ResLines.size() == plan.ResCharts.size())
      for (std::size_t i = 0; i < s.ResLines.size(); ++i)
        std::swap(plan.ResCharts[i]->LinePara, s.ResLines[i]);
  }
};

namespace {

// The values one pass of the computation gives a work from its nodes and
// its neighbours' times.
using TWorkParams = std::array<int, 22>;
TWorkParams ParamsOf(const Twork& w) {
  return {w.StartNodeCode,
          w.EndNodeCode,
          w.StartNodeTime,
          w.EndNodeTime,
          w.EndNodeTimeCopy,
          w.ForceStart,
          w.PlanStart,
          w.CalStart,
          w.CalEnd,
          w.ES,
          w.EF,
          w.LF,
          w.LS,
          w.UsedFloat,
          w.RestFloat,
          w.FF,
          w.UsedTotalFloat,
          w.TF,
          w.RestTotalFloat,
          w.Critical,
          w.RunTime,
          w.WorkType};
}
void PutParams(Twork& w, const TWorkParams& p) {
  w.StartNodeCode = static_cast<int16_t>(p[0]);
  w.EndNodeCode = static_cast<int16_t>(p[1]);
  w.StartNodeTime = static_cast<uint16_t>(p[2]);
  w.EndNodeTime = static_cast<uint16_t>(p[3]);
  w.EndNodeTimeCopy = static_cast<uint16_t>(p[4]);
  w.ForceStart = static_cast<uint16_t>(p[5]);
  w.PlanStart = static_cast<uint16_t>(p[6]);
  w.CalStart = static_cast<uint16_t>(p[7]);
  w.CalEnd = static_cast<uint16_t>(p[8]);
  w.ES = static_cast<uint16_t>(p[9]);
  w.EF = static_cast<uint16_t>(p[10]);
  w.LF = static_cast<uint16_t>(p[11]);
  w.LS = static_cast<uint16_t>(p[12]);
  w.UsedFloat = static_cast<uint16_t>(p[13]);
  w.RestFloat = static_cast<uint16_t>(p[14]);
  w.FF = static_cast<uint16_t>(p[15]);
  w.UsedTotalFloat = static_cast<uint16_t>(p[16]);
  w.TF = static_cast<uint16_t>(p[17]);
  w.RestTotalFloat = static_cast<int16_t>(p[18]);
  w.Critical = p[19] != 0;
}

// Whether computing the plan once more would leave every work as it is. One
// pass of the computation reads the neighbours' times as the pass finds
// them, so a work whose neighbour changed later in that pass gets other
// floats from a second computation. One more pass over the works, compared
// value by value, tells; when anything moved, the works are put back as
// they were and the caller computes in full.
bool WorkParamsSettled(TPlan& plan) {
  if (plan.Works.size() < 2 || plan.Nodes.empty()) return false;
  LinkPlan(plan);
  std::vector<TWorkParams> saved;
  saved.reserve(plan.Works.size());
  for (const auto& w : plan.Works) saved.push_back(ParamsOf(*w));
  const TNodeRec* last = plan.Nodes.back().get();
  for (auto& w : plan.Works) StepWorkParams(*w, plan.Header.ProjDays, last);
  bool settled = true;
  for (std::size_t i = 0; i < saved.size() && settled; ++i) settled = ParamsOf(*plan.Works[i]) == saved[i];
  if (!settled)
    for (std::size_t i = 0; i < saved.size(); ++i) PutParams(*plan.Works[i], saved[i]);
  return settled;
}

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

ScheduleResult TEditor::Compute() {
  // The latest times of a computation use the project length it starts
  // from: when the computation changed that length, computing again gives
  // other floats, so the plan does not count as finally computed then.
  const uint16_t days = plan_.Header.ProjDays;
  ScheduleResult r = ComputeSchedule(plan_);
  clean_ = (r.ok() || r.status == ScheduleStatus::Empty) && plan_.Header.ProjDays == days;
  final_ = false;
  return r;
}

bool TEditor::Recompute() {
  // Nodes moved later to make room for their works are a computed plan too.
  const ScheduleResult r = Compute();
  return r.ok() || r.status == ScheduleStatus::Empty || r.status == ScheduleStatus::NodesMoved;
}

const std::set<std::pair<uint16_t, uint16_t>>& TEditor::OverlapsBefore() {
  if (!before_) {
    overlapsBefore_ = OverlappingPairs(plan_);
    return overlapsBefore_;
  }
  if (!overlapsKnown_) {
    // The records before the change stand in for the plan's for a moment.
    before_->Swap(plan_);
    try {
      overlapsBefore_ = OverlappingPairs(plan_);
    } catch (...) {
      before_->Swap(plan_);
      throw;
    }
    before_->Swap(plan_);
    overlapsKnown_ = true;
  }
  return overlapsBefore_;
}

bool TEditor::Apply(const std::string& name, const std::function<bool()>& change) {
  if (depth_ > 0) {
    // Part of a change already inside the door; what the enclosing change
    // does after it is not known here, so the door computes at the end.
    const bool ok = change();
    final_ = false;
    return ok;
  }
  TChangeBackup before(plan_);
  before_ = &before;
  overlapsKnown_ = false;
  clean_ = final_ = false;
  bool ok = false;
  ++depth_;
  try {
    ok = change();
    if (ok && final_ && (ComputeEveryChange || !WorkParamsSettled(plan_))) final_ = false;
    if (ok && !final_) {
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
  before_ = nullptr;
  overlapsKnown_ = false;
  overlapsBefore_.clear();
  if (!ok) {
    // Everything as it was: the records, and the chart drawn from them.
    before.Swap(plan_);
    LinkPlan(plan_);
    ComputeSchedule(plan_);
    Rebuild();
    return false;
  }
  // The undo snapshot holds the state before the change: the copy itself.
  if (!continuing_) {
    plan_.PushSnapshot(TPlan::Stack::Undo, std::move(before.Records));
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
  ComputeSchedule(plan_);
  // One rebuild, as after any change: the chart lays its shapes out anew
  // from the restored records, keeping the shapes it has by their places in
  // the lists (making every shape anew costs a third of the step on large
  // plans). The work lines first go to the top in list order, the order
  // new shapes would have, so that lines lying over one another are drawn
  // as in a chart built afresh.
  {
    std::vector<TMyShape*> lines;
    lines.reserve(chart_.WorkShapes.size());
    for (TKyWorkLine* line : chart_.WorkShapes)
      if (line) lines.push_back(line);
    Canvas().MoveShapesToFront(lines);
  }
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
