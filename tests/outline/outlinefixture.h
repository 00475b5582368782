// A document without windows for the outline tests: the residential
// example plan, computed, its chart on an offscreen canvas, the editor with
// scripted dialogs and a scripted prompter.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "editing/editor.h"
#include "model/outlinetree.h"
#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno::test {

// AddOutline takes one queued answer per call and accepts with a default target once the queue is
// empty. Every offered list and every work request is kept for the test to inspect.
class OutlineDialogs : public TAcceptingDialogs {
 public:
  struct Answer {
    bool accept = true;
    TOutlineTarget target;
  };
  std::deque<Answer> answers;
  std::vector<std::vector<TOutlineCandidate>> offers;
  std::vector<TWorkDialogRequest> workRequests;
  // When set, workEdit changes the copy of the work that WorkInfo hands back. WorkInfo reports
  // acceptance on every call.
  std::function<void(Twork&)> workEdit;

  bool AddOutline(const std::vector<TOutlineCandidate>& works, TOutlineTarget* target) override {
    offers.push_back(works);
    Answer a;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    *target = a.target;
    return a.accept;
  }
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    workRequests.push_back(request);
    *out = request.work;
    if (workEdit) workEdit(*out);
    return true;
  }
};

// Members are built in declaration order, so the chart receives plan and canvas, and the editor
// receives plan, chart and dialogs, before the constructor body runs. The scope member installs
// the scripted prompter for the document's lifetime.
struct OutlineDoc {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  OutlineDialogs dialogs;
  TEditor editor{plan, chart, &dialogs};
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};

  // A load failure throws with the plan's own error text. The schedule is computed before the
  // canvas takes the day width and the chart is built.
  explicit OutlineDoc(const std::string& example = "residential.spt") {
    RegisterChartShapes();
    const bool ok = plan.LoadFromFile(std::string(VARUNO_SOURCE_DIR) + "/examples/" + example, fmPlan);
    if (!ok) throw std::runtime_error("cannot read the example plan: " + plan.LastError());
    plan.Settings.WithRuler = false;
    ComputeSchedule(plan);
    canvas.DayWidth = plan.Settings.DayWidth;
    chart.BuildNetChart(false);
  }
  TOutlineTree Tree() const { return TOutlineTree::FromEntries(plan.Outline); }
  // Returns the ids of the first count works in plan order, or of all works if the plan has fewer.
  std::vector<int> WorkIds(std::size_t count) const {
    std::vector<int> ids;
    for (const auto& w : plan.Works)
      if (ids.size() < count) ids.push_back(w->WorkID);
    return ids;
  }
};

// The outline as lines "depth caption data" in display order.
inline std::vector<std::string> Lines(const TOutlineTree& tree) {
  // Depth is the number of parents, so a top-level item gives "0 caption data".
  std::vector<std::string> out;
  for (TOutlineItem* i : tree.Items()) {
    int depth = 0;
    for (TOutlineItem* p = i->Parent; p; p = p->Parent) ++depth;
    out.push_back(std::to_string(depth) + " " + i->Caption + " " + std::to_string(i->Data));
  }
  return out;
}

}  // namespace varuno::test
