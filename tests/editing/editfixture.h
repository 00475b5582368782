// A document without windows for the editing tests: a plan with the default
// settings, its chart on an offscreen canvas, the editor and a scripted
// work dialog.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "editing/editor.h"
#include "model/plan.h"

namespace varuno::test {

// Answers the work dialog from a queue of edits ("the user changed these
// fields and pressed OK"); an empty queue accepts the prepared work.
class ScriptedDialogs : public TEditDialogs {
 public:
  struct Answer {
    bool accept = true;
    std::function<void(Twork&)> edit;
  };
  std::deque<Answer> answers;
  std::vector<TWorkDialogRequest> requests;
  std::deque<int> standardPicks;
  std::vector<std::vector<std::pair<int, std::string>>> standardOffers;

  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    requests.push_back(request);
    *out = request.work;
    if (answers.empty()) return true;
    Answer a = answers.front();
    answers.pop_front();
    if (a.edit) a.edit(*out);
    return a.accept;
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>& works) override {
    standardOffers.push_back(works);
    if (standardPicks.empty()) return -1;
    const int pick = standardPicks.front();
    standardPicks.pop_front();
    return pick;
  }
  void Then(std::function<void(Twork&)> edit) { answers.push_back({true, std::move(edit)}); }
  void Cancel() { answers.push_back({false, {}}); }
};

struct Document {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  ScriptedDialogs dialogs;
  TEditor editor{plan, chart, &dialogs};
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};

  Document() {
    RegisterChartShapes();
    plan.LoadFromFile(std::string(VARUNO_DATA_DIR) + "/pert.dat", fmDefaults);
    plan.Header.StartDate = "2026-01-01";
    plan.Settings.ViewMode = 1;
    plan.Settings.WithRuler = false;
    canvas.DayWidth = plan.Settings.DayWidth;
    chart.BuildNetChart(false);
  }
  // The y of a row of the plan area.
  int RowY(int row) const { return chart.ChartTop + row * plan.Settings.LineSpacing; }
  std::string Bytes() {
    std::string b;
    plan.SaveToBytes(b, fmPlan);
    return b;
  }
};

}  // namespace varuno::test
