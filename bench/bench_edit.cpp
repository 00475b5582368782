// links: varuno_editing Qt6::Widgets
// Drawing on large plans: one work added through the editing door (undo
// snapshot, change, recompute, rebuild of the chart, repaint of a screen of
// the chart) on generated plans of 2,000 and 10,000 works, and one mouse
// move of the add state's rubber band on the 10,000-work plan.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/nodearc.h"
#include "editing/addwork.h"
#include "editing/editor.h"
#include "editing/editstates.h"
#include "model/modes.h"
#include "qt_bench_main.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

struct Doc {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TAcceptingDialogs dialogs;
  TEditor editor{plan, chart, &dialogs};
  QImage screen{1600, 1000, QImage::Format_RGB32};

  explicit Doc(int works) {
    GeneratePlan(plan, works, 7);
    plan.Settings.ViewMode = kViewLogic;
    plan.Settings.AddWorkDialog = true;
    ComputeSchedule(plan);
    chart.ViewportSize = QSize(1600, 1000);
    chart.BuildNetChart(false);
  }
  // What the window repaints after the change: one screen of the chart.
  void PaintScreen() {
    QPainter p(&screen);
    TDrawSurface surface(&p);
    canvas.DrawShapes(surface, QRect(0, 0, 1600, 1000));
  }
};

void BM_AddOneWork(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  const TNodeRec* last = doc.plan.Nodes.back().get();
  for (auto _ : state) {
    // From the last node to a new node ten days on.
    TAddRequest r;
    r.StartNode = last->NodeID;
    r.StartDay = last->NodeTime;
    r.EndDay = last->NodeTime + 10;
    r.RowY = doc.chart.ChartTop + last->VertPos * doc.plan.Settings.LineSpacing;
    benchmark::DoNotOptimize(AddWork(doc.editor, r));
    doc.PaintScreen();
    state.PauseTiming();
    doc.editor.Undo();
    last = doc.plan.Nodes.back().get();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddOneWork)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The parts of one change on 10,000 works, for comparison: the computation,
// the rebuild of the chart and the paint of one screen.
void BM_DoorParts(benchmark::State& state) {
  Doc doc(10000);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        ComputeSchedule(doc.plan);
        break;
      case 1:
        doc.chart.BuildNetChart(false);
        break;
      default:
        doc.canvas.Invalidate();
        doc.PaintScreen();
        break;
    }
  }
}
BENCHMARK(BM_DoorParts)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One move of the pointer while a work is drawn: routing, the node under the
// pointer, and the overlay drawn over the cached picture.
void BM_RubberBandMove(benchmark::State& state) {
  Doc doc(10000);
  auto add = MakeEditState(kStateAdd, doc.editor);
  doc.canvas.SetOverlay(add.get());
  const TNodeArc* from = doc.chart.NodeShapes[doc.chart.NodeShapes.size() / 2];
  TPointer p;
  p.x = from->Xpos;
  p.y = from->Ypos;
  p.screen = QPoint(p.x, p.y);
  add->Press(p);
  QImage overlay(1600, 1000, QImage::Format_RGB32);
  int i = 0;
  for (auto _ : state) {
    ++i;
    p.x = from->Xpos + 40 + (i % 200) * 3;
    p.y = from->Ypos + (i % 3) * 40;
    p.screen = QPoint(p.x, p.y);
    add->Move(p);
    QPainter painter(&overlay);
    TDrawSurface surface(&painter);
    add->PaintOverlay(surface);
  }
  add->Cancel();
  doc.canvas.SetOverlay(nullptr);
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
