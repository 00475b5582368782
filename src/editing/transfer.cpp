#include "editing/transfer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include "base/numeric.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/hits.h"
#include "editing/rubberband.h"
#include "model/components.h"
#include "model/modes.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

constexpr const char* kImportNewer = "导入文件版本比软件版本更新，不能使用！";
constexpr const char* kImportOlder = "您所导入的文件是老版本软件所创建，系统将用新版本格式打开！";
constexpr const char* kImportEmpty = "导入的文件中没有工作！";

// The days a work keeps of its nodes, after one of them changed: it starts
// on its start node's day (or its planned start, when later) and ends on
// its end node's.
void FollowNodes(TPlan& plan, Twork& w) {
  if (const TNodeRec* s = plan.FindNode(w.StartNode)) {
    w.StartNodeTime = s->NodeTime;
    w.CalStart = std::max(w.StartNodeTime, w.PlanStart);
    w.CalEnd = static_cast<uint16_t>(std::min(65535, w.CalStart + w.RunTime));
  }
  if (const TNodeRec* e = plan.FindNode(w.EndNode)) w.EndNodeTime = e->NodeTime;
}

// Every work of `gone` continues from / ends at `keep`; `gone` is removed.
void JoinNodes(TPlan& plan, uint16_t keep, uint16_t gone) {
  if (keep == gone) return;
  for (auto& w : plan.Works) {
    const bool moved = w->StartNode == gone || w->EndNode == gone;
    if (w->StartNode == gone) w->StartNode = keep;
    if (w->EndNode == gone) w->EndNode = keep;
    if (moved) FollowNodes(plan, *w);
  }
  if (TNodeRec* n = plan.FindNode(gone)) plan.DeleteNode(n);
}

// Moves the nodes reached from `from` along works (and `from` itself when
// `withFrom`) later by `days`, with the works between them, so that an
// inserted stretch of network finds room.
void ShiftAfter(TPlan& plan, uint16_t from, bool withFrom, int days) {
  if (days <= 0) return;
  std::set<uint16_t> reached;
  std::vector<uint16_t> todo{from};
  if (withFrom) reached.insert(from);
  while (!todo.empty()) {
    const uint16_t n = todo.back();
    todo.pop_back();
    for (const auto& w : plan.Works)
      if (w->StartNode == n && reached.insert(w->EndNode).second) todo.push_back(w->EndNode);
  }
  reached.erase(withFrom ? 0 : from);
  auto later = [days](uint16_t& v) { v = static_cast<uint16_t>(std::min(65535, v + days)); };
  for (auto& n : plan.Nodes)
    if (reached.count(n->NodeID)) later(n->NodeTime);
  for (auto& w : plan.Works) {
    if (reached.count(w->StartNode)) {
      later(w->StartNodeTime);
      later(w->CalStart);
      later(w->CalEnd);
      if (w->PlanStart) later(w->PlanStart);
      if (w->ForceStart) later(w->ForceStart);
    }
    if (reached.count(w->EndNode)) later(w->EndNodeTime);
  }
}

// --- the states -------------------------------------------------------------------

class TImportState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  int Id() const override { return kStateImport; }
  void DoubleClick(const TPointer& p) override {
    if (!IsNetworkView(ed_.Plan().Settings.ViewMode)) return;
    TImportTarget target;
    target.Y = p.y;
    // A node first: the ends of a work line lie over its nodes.
    target.NodeID = NodeArcAt(ed_, p.screen);
    if (!target.NodeID) target.WorkID = WorkLineAt(ed_, p.screen);
    std::string path;
    if (!ed_.Dialogs().ImportFile(&path) || path.empty()) return;
    ImportPlanFile(ed_, path, target);
  }
};

// Works are picked by clicking them (Shift or Ctrl adds to the picked
// ones) or by dragging a box round them; a release that leaves two or more
// works picked offers them for export.
class TExportState : public TRubberBandState {
 public:
  using TRubberBandState::TRubberBandState;
  int Id() const override { return kStateExport; }

  void Release(const TPointer& p) override {
    if (!pressed_) return;
    current_ = QPoint(p.x, p.y);
    currentScreen_ = p.screen;
    const QRect band = QRect(press_, current_).normalized();
    const bool click = band.width() <= 3 && band.height() <= 3;
    EndDrag();
    if (click && NodeArcAt(ed_, p.screen)) return;  // a release on a node does nothing
    if (!(p.shift || p.ctrl)) picked_.clear();
    if (click) {
      if (const uint16_t id = WorkLineAt(ed_, p.screen))
        if (!picked_.erase(id)) picked_.insert(id);
    } else {
      TNetChart& chart = ed_.Chart();
      for (const auto& w : ed_.Plan().Works) {
        const TNetChart::Ends e = chart.GetWorkEnds(w->WorkID);
        if (band.contains(e.x1, e.y1) && band.contains(e.x2, e.y2)) picked_.insert(w->WorkID);
      }
    }
    ShowPicked();
    if (p.shift || p.ctrl) return;
    const std::vector<uint16_t> list = ExportList(ed_.Plan(), {picked_.begin(), picked_.end()});
    if (list.size() < 2) return;
    std::vector<std::string> names;
    for (uint16_t id : list)
      if (const Twork* w = ed_.Plan().FindWork(id)) names.push_back(std::to_string(id) + "-" + w->WorkName);
    std::string path, error;
    if (ed_.Dialogs().ExportFile(names, &path) && !path.empty()) {
      if (!ExportWorks(ed_.Plan(), list, path, &error)) ShowWarning("在UpExport中出现以下错误" + error);
    }
    picked_.clear();
    ShowPicked();
  }

 private:
  void ShowPicked() {
    std::vector<TMyShape*> lines;
    for (TKyWorkLine* line : ed_.Chart().WorkShapes)
      if (line && picked_.count(static_cast<uint16_t>(line->workid))) lines.push_back(line);
    ed_.Canvas().SetSelection(lines);
    ed_.Canvas().Invalidate();
  }
  std::set<uint16_t> picked_;
};

}  // namespace

std::vector<uint16_t> ExportList(TPlan& plan, const std::vector<uint16_t>& selected) {
  std::set<uint16_t> ids;
  for (uint16_t id : selected) {
    Twork* w = plan.FindWork(id);
    if (!w) continue;
    ids.insert(id);
    if (InComponent(*w))
      for (Twork* m : GetComponentWorks(*w, plan.Works.size())) ids.insert(m->WorkID);
  }
  return {ids.begin(), ids.end()};
}

bool ExportWorks(const TPlan& plan, const std::vector<uint16_t>& workIds, const std::string& path,
                 std::string* error) {
  TPlan out;
  out.Header = plan.Header;
  out.Settings = plan.Settings;
  out.Calendar = plan.Calendar;
  out.NoteCells = CopyRecords(plan.NoteCells);
  out.ResCharts = CopyRecords(plan.ResCharts);
  out.RulerRowHeight = plan.RulerRowHeight;
  out.RulerRowHeight4 = plan.RulerRowHeight4;
  std::set<uint16_t> nodeIds;
  for (uint16_t id : workIds) {
    const Twork* w = plan.FindWork(id);
    if (!w) continue;
    auto c = std::make_unique<Twork>();
    c->CopyFrom(*w);
    nodeIds.insert(w->StartNode);
    nodeIds.insert(w->EndNode);
    out.Works.push_back(std::move(c));
  }
  for (const auto& n : plan.Nodes)
    if (nodeIds.erase(n->NodeID)) {
      auto c = std::make_unique<TNodeRec>();
      c->CopyFrom(*n);
      out.Nodes.push_back(std::move(c));
    }
  if (!out.Nodes.empty()) {
    // One start node: the earliest; every other node that no work ends at is
    // joined to it, its works keeping their start days.
    const TNodeRec* first = out.Nodes.front().get();
    for (const auto& n : out.Nodes)
      if (n->NodeTime < first->NodeTime) first = n.get();
    const uint16_t start = first->NodeID, startDay = first->NodeTime;
    std::set<uint16_t> ends;
    for (const auto& w : out.Works) ends.insert(w->EndNode);
    std::vector<uint16_t> loose;
    for (const auto& n : out.Nodes)
      if (n->NodeID != start && !ends.count(n->NodeID)) loose.push_back(n->NodeID);
    for (uint16_t id : loose) {
      for (auto& w : out.Works)
        if (w->StartNode == id) {
          w->StartNodeTime = startDay;
          if (w->CalStart > startDay) w->PlanStart = w->CalStart;
        }
      JoinNodes(out, start, id);
    }
  }
  LinkPlan(out);
  if (!out.SaveToFile(path, fmPlan)) {
    if (error) *error = out.LastError();
    return false;
  }
  return true;
}

bool ImportPlanFile(TEditor& editor, const std::string& path, const TImportTarget& target) {
  TPlan src;
  bool read = false;
  {
    // The reader's own version messages speak of opening a plan; the import
    // says it in its own words below.
    PrompterScope quiet(std::make_shared<ScriptedPrompter>());
    read = src.LoadFromFile(path, fmPlan);
  }
  const int version = src.VersionRead(fmPlan).Version;
  if (!read) {
    ShowWarning(version >= 6 ? kImportNewer : kImportReadFailed);
    return false;
  }
  if (version <= 4) ShowWarning(kImportOlder);
  if (!src.Header.Password.empty() && !editor.Dialogs().ImportPassword(src.Header.Password)) return false;
  if (src.Works.empty()) {
    ShowWarning(kImportEmpty);
    return false;
  }
  // Checked on a copy, so that the works come in as the file lists them.
  TPlan computed;
  CopyPlan(src, computed);
  const ScheduleResult check = ComputeSchedule(computed);
  if (check.status == ScheduleStatus::Loop) {
    ShowWarning(kImportLoopMessage);
    return false;
  }
  if (!check.ok()) {
    ShowWarning(kImportReadFailed);
    return false;
  }
  TPlan& plan = editor.Plan();
  if (plan.Works.size() + src.Works.size() > 65535 || plan.Nodes.size() + src.Nodes.size() > 65535 ||
      int(plan.NextWorkID()) + int(src.Works.size()) - 1 > 65535 ||
      int(plan.NextNodeID()) + int(src.Nodes.size()) - 1 > 65535) {
    ShowWarning(kImportTooManyMessage);
    return false;
  }
  TNetChart& chart = editor.Chart();
  return editor.Apply("ImportWorks", [&] {
    chart.Get4Boundary();
    Twork* targetWork = target.WorkID ? plan.FindWork(target.WorkID) : nullptr;
    TNodeRec* targetNode = !targetWork && target.NodeID ? plan.FindNode(target.NodeID) : nullptr;
    const int mode = targetWork ? 1 : targetNode ? 2 : 0;
    const int c = targetWork ? targetWork->StartNodeTime : targetNode ? targetNode->NodeTime : 0;

    int C = std::numeric_limits<int>::max(), b = 0, B = std::numeric_limits<int>::max(), M = 0;
    for (const auto& w : src.Works) {
      C = std::min<int>(C, w->StartNodeTime);
      b = std::max<int>(b, w->EndNodeTime);
      for (int r : {int(w->VertPos), int(w->VertPos1), int(w->VertPos2)}) {
        B = std::min(B, r);
        M = std::max(M, r);
      }
    }
    const int ls = std::max(1, int(plan.Settings.LineSpacing));
    const int R = std::max(0, RoundEven(double(target.Y - chart.ChartTop) / ls));
    const int lo = mode ? c : C, hi = mode ? c + b - C : b;
    const int down = M - B + 1;
    auto below = [&](int row) { return mode ? row > R : row >= R; };
    auto inWindow = [&](int day) { return day >= lo && day <= hi; };
    auto lower = [&](uint16_t& row) { row = static_cast<uint16_t>(std::min(65535, row + down)); };
    // Room for the imported rows under the clicked row.
    for (auto& w : plan.Works)
      if (below(w->VertPos) && (inWindow(w->StartNodeTime) || inWindow(w->EndNodeTime))) {
        lower(w->VertPos);
        lower(w->VertPos1);
        lower(w->VertPos2);
      }
    for (auto& n : plan.Nodes)
      if (below(n->VertPos) && inWindow(n->NodeTime)) lower(n->VertPos);

    // The imported network from the clicked row (and, onto a work or a node,
    // from its day), numbered after the plan's own works and nodes.
    const int rows = R - B;
    const int days = mode ? c - C : 0;
    auto moved = [](uint16_t v, int by) { return static_cast<uint16_t>(std::clamp(int(v) + by, 0, 65535)); };
    std::unordered_map<uint16_t, uint16_t> nodeIds;
    uint16_t nextNode = plan.NextNodeID();
    uint16_t first = 0, last = 0;
    int firstDay = std::numeric_limits<int>::max(), lastDay = -1;
    for (auto& n : src.Nodes) {
      auto copy = std::make_unique<TNodeRec>();
      copy->CopyFrom(*n);
      copy->NodeID = nextNode++;
      copy->NodeCode = static_cast<int16_t>(copy->NodeID);
      copy->VertPos = moved(n->VertPos, rows);
      copy->NodeTime = moved(n->NodeTime, days);
      nodeIds[n->NodeID] = copy->NodeID;
      if (copy->NodeTime < firstDay) firstDay = copy->NodeTime, first = copy->NodeID;
      if (copy->NodeTime > lastDay) lastDay = copy->NodeTime, last = copy->NodeID;
      plan.Nodes.push_back(std::move(copy));
    }
    const uint16_t firstImported = plan.NextWorkID();
    uint16_t nextWork = firstImported;
    for (auto& w : src.Works) {
      auto copy = std::make_unique<Twork>();
      copy->CopyFrom(*w);
      copy->WorkID = nextWork++;
      copy->WorkCode = copy->WorkID;
      copy->StartNode = nodeIds.count(w->StartNode) ? nodeIds[w->StartNode] : 0;
      copy->EndNode = nodeIds.count(w->EndNode) ? nodeIds[w->EndNode] : 0;
      copy->VertPos = moved(w->VertPos, rows);
      copy->VertPos1 = moved(w->VertPos1, rows);
      copy->VertPos2 = moved(w->VertPos2, rows);
      for (uint16_t* day : {&copy->StartNodeTime, &copy->EndNodeTime, &copy->CalStart, &copy->CalEnd})
        *day = moved(*day, days);
      if (copy->PlanStart) copy->PlanStart = moved(copy->PlanStart, days);
      if (copy->ForceStart) copy->ForceStart = moved(copy->ForceStart, days);
      plan.Works.push_back(std::move(copy));
    }

    if (mode == 1) {
      // The imported network takes the place of the work; what follows the
      // work moves later when the network needs more days than it had.
      const uint16_t s = targetWork->StartNode, e = targetWork->EndNode;
      if (const TNodeRec* end = plan.FindNode(e)) ShiftAfter(plan, e, true, lastDay - int(end->NodeTime));
      plan.DeleteWork(targetWork);
      JoinNodes(plan, s, first);
      if (last != first) JoinNodes(plan, e, last);
    } else if (mode == 2) {
      // Inserted after the node: what left the node now leaves the end of
      // the imported network.
      const uint16_t n = targetNode->NodeID;
      ShiftAfter(plan, n, false, lastDay - firstDay);
      for (auto& w : plan.Works)
        if (w->StartNode == n && w->WorkID < firstImported) {
          w->StartNode = last;
          w->PlanStart = 0;
          FollowNodes(plan, *w);
        }
      JoinNodes(plan, n, first);
    }
    LinkPlan(plan);
    return true;
  });
}

std::unique_ptr<TEditingState> MakeImportState(TEditor& editor) {
  return std::make_unique<TImportState>(editor);
}
std::unique_ptr<TEditingState> MakeExportState(TEditor& editor) {
  return std::make_unique<TExportState>(editor);
}

}  // namespace varuno
