// links: varuno_editing Qt6::Widgets
// Modifying and deleting on large plans, each through the editing door
// (undo snapshot, change, recompute, rebuild of the chart): one step of a
// duration drag, a row move, a change in the modify dialog, and the
// deletion of a work with its gap closed, on generated plans of 2,000 and
// 10,000 works. Each change is undone between iterations, untimed; undo and
// redo themselves are measured as a pair.
#include <benchmark/benchmark.h>

#include "cad/mycad.h"
#include "chart/netchart.h"
#include "editing/deletework.h"
#include "editing/editor.h"
#include "editing/modifywork.h"
#include "model/modes.h"
#include "qt_bench_main.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

class LongerDialog : public TAcceptingDialogs {
 public:
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    *out = request.work;
    out->RunTime = static_cast<uint16_t>(out->RunTime + 2);
    return true;
  }
};

struct Doc {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  LongerDialog dialogs;
  TEditor editor{plan, chart, &dialogs};

  explicit Doc(int works) {
    GeneratePlan(plan, works, 7);
    plan.Settings.ViewMode = kViewLogic;
    ComputeSchedule(plan);
    chart.ViewportSize = QSize(1600, 1000);
    chart.BuildNetChart(false);
    // The generated rows put some works over one another. An edit leaves
    // the pairs it found stacked alone, so the plan is measured as it is.
  }
  // A real work in the middle of the plan.
  uint16_t MiddleWork() {
    for (std::size_t i = plan.Works.size() / 2; i < plan.Works.size(); ++i)
      if (plan.Works[i]->WorkType == kRealWork && plan.Works[i]->RunTime > 3) return plan.Works[i]->WorkID;
    return plan.Works.front()->WorkID;
  }
};

enum Op { kStretch, kRowMove, kDialog, kDelete };

void BM_Modify(benchmark::State& state) {
  Doc doc(int(state.range(1)));
  const Op op = Op(state.range(0));
  for (auto _ : state) {
    const uint16_t id = doc.MiddleWork();
    bool ok = false;
    switch (op) {
      case kStretch:
        ok = StretchWork(doc.editor, id, 2, true);
        break;
      case kRowMove:
        ok = MoveWorkToRow(
            doc.editor, id,
            doc.chart.ChartTop + (doc.plan.FindWork(id)->VertPos + 3) * doc.plan.Settings.LineSpacing);
        break;
      case kDialog:
        ok = DblClickModify(doc.editor, id);
        break;
      case kDelete:
        ok = DeleteWorks(doc.editor, {id}, false);
        break;
    }
    if (!ok) {
      state.SkipWithError("the change was refused");
      break;
    }
    state.PauseTiming();
    doc.editor.Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Modify)
    ->ArgNames({"op", "works"})
    ->ArgsProduct({{kStretch, kRowMove, kDialog, kDelete}, {2000, 10000}})
    ->Unit(benchmark::kMillisecond);

// Undo and redo of one change (a stretched work): the snapshot swapped in,
// the computation and one rebuild of the chart. The stretch between them is
// not timed.
void BM_UndoRedo(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  const uint16_t id = doc.MiddleWork();
  if (!StretchWork(doc.editor, id, 2, true)) return state.SkipWithError("the change was refused");
  for (auto _ : state) {
    doc.editor.Undo();
    doc.editor.Redo();
  }
}
BENCHMARK(BM_UndoRedo)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
