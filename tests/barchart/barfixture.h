// A bar chart document without windows: a plan with the shipped default
// settings in the bar chart view, its chart, frame and bar chart on an
// offscreen canvas, the editor with scripted dialogs and message boxes.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "barchart/barchart.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "editing/editor.h"
#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno::test {

class ScriptedWorkDialog : public TEditDialogs {
 public:
  std::deque<std::function<bool(Twork&)>> answers;
  int opened = 0;
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    ++opened;
    *out = request.work;
    if (answers.empty()) return true;
    auto a = answers.front();
    answers.pop_front();
    return a(*out);
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>&) override { return -1; }
};

struct BarDocument {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  TBarChart bars{plan, canvas, chart, frame};
  ScriptedWorkDialog dialogs;
  TEditor editor{plan, chart, &dialogs};
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};

  BarDocument() {
    RegisterChartShapes();
    plan.LoadFromFile(std::string(VARUNO_DATA_DIR) + "/pert.dat", fmDefaults);
    plan.Header.StartDate = "2026-01-05";
    plan.Settings.ViewMode = 3;
    canvas.DayWidth = plan.Settings.DayWidth;
    bars.SetEditor(&editor);
    editor.RebuildChart = [this] { bars.Refresh(); };
  }
  TNodeRec& Node(uint16_t id, uint16_t day, uint16_t row = 1) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = id;
    n->NodeCode = static_cast<int16_t>(id);
    n->NodeTime = day;
    n->VertPos = row;
    return *n;
  }
  Twork& Work(uint16_t id, uint16_t start, uint16_t end, uint16_t days, uint8_t type = kRealWork) {
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = id;
    w->WorkName = "W" + std::to_string(id);
    w->StartNode = start;
    w->EndNode = end;
    w->RunTime = days;
    w->WorkType = type;
    w->Rate = -1;
    const TNodeRec* s = plan.FindNode(start);
    const TNodeRec* e = plan.FindNode(end);
    w->CalStart = w->StartNodeTime = s ? s->NodeTime : 0;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + days);
    w->EndNodeTime = e ? e->NodeTime : 0;
    w->VertPos = w->VertPos1 = s ? s->VertPos : 1;
    w->VertPos2 = e ? e->VertPos : 1;
    return *w;
  }
  // n works in a row, each of `days` days (row i on row i).
  void Series(int n, int days = 2) {
    for (int i = 0; i <= n; ++i) Node(uint16_t(i + 1), uint16_t(i * days), uint16_t(i + 1));
    for (int i = 0; i < n; ++i) Work(uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 2), uint16_t(days));
  }
  // Computes and builds the bar chart as the program does when the view is
  // entered.
  void Build() {
    ASSERT_TRUE(ComputeSchedule(plan).ok());
    canvas.DayWidth = plan.Settings.DayWidth;
    frame.CreateChart();
    bars.Enter();
  }
};

}  // namespace varuno::test
