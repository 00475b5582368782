// links: varuno_editing Qt6::Widgets
// Rearranging large plans, each change through the editing door (undo
// snapshot, change, recompute, rebuild of the chart, repaint of a screen):
// merging two nodes, moving one end of a work, exchanging two works,
// grouping two works into a component, and the logic check's searches, on
// generated plans of 2,000 and 10,000 works. The undo after each change is
// not timed.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <unordered_map>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/editor.h"
#include "editing/exchange.h"
#include "model/components.h"
#include "model/modes.h"
#include "base/prompter.h"
#include "qt_bench_main.h"
#include "schedule/generate.h"
#include "schedule/logiccheck.h"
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
    ComputeSchedule(plan);
    chart.ViewportSize = QSize(1600, 1000);
    chart.BuildNetChart(false);
  }
  void PaintScreen() {
    QPainter p(&screen);
    TDrawSurface surface(&p);
    canvas.DrawShapes(surface, QRect(0, 0, 1600, 1000));
  }
  // Two real works in the middle of the plan that follow each other on one
  // row, neither in a component.
  std::pair<uint16_t, uint16_t> ChainOnOneRow() {
    const std::size_t n = plan.Works.size();
    for (std::size_t k = 0; k < n; ++k) {
      const Twork& w = *plan.Works[(n / 2 + k) % n];
      if (w.WorkType != kRealWork || InComponent(w)) continue;
      int out = 0;
      const Twork* next = nullptr;
      for (const Twork* o : w.NextWorks) {
        ++out;
        next = o;
      }
      if (out == 1 && next->WorkType == kRealWork && next->VertPos == w.VertPos &&
          next->PreWorks.size() == 1 && w.VertPos == w.VertPos1 && w.VertPos == w.VertPos2 &&
          !InComponent(*next))
        return {w.WorkID, next->WorkID};
    }
    return {0, 0};
  }
  // Two real works of the middle of the plan on different rows.
  std::pair<uint16_t, uint16_t> TwoWorks() {
    const std::size_t n = plan.Works.size();
    const Twork* first = nullptr;
    for (std::size_t k = 0; k < n; ++k) {
      const Twork& w = *plan.Works[(n / 2 + k) % n];
      if (w.WorkType != kRealWork || InComponent(w)) continue;
      if (!first) {
        first = &w;
      } else if (w.VertPos != first->VertPos && w.RunTime != first->RunTime) {
        return {first->WorkID, w.WorkID};
      }
    }
    return {0, 0};
  }
  // Two nodes of the middle of the plan, neither reachable from the other.
  std::pair<uint16_t, uint16_t> MergeableNodes() {
    const std::size_t n = plan.Nodes.size();
    for (std::size_t k = n / 2; k + 1 < n; ++k) {
      const uint16_t x = plan.Nodes[k]->NodeID;
      for (std::size_t j = k + 1; j < std::min(n, k + 20); ++j) {
        const uint16_t y = plan.Nodes[j]->NodeID;
        if (!NodeReaches(plan, x, y) && !NodeReaches(plan, y, x)) return {x, y};
      }
    }
    return {0, 0};
  }
};

void Undo(benchmark::State& state, Doc& doc) {
  state.PauseTiming();
  doc.editor.Undo();
  state.ResumeTiming();
}

void BM_MergeNodes(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  const auto [x, y] = doc.MergeableNodes();
  if (!x) return state.SkipWithError("no mergeable nodes");
  for (auto _ : state) {
    if (!MergeNodes(doc.editor, x, y)) return state.SkipWithError("merge refused");
    doc.PaintScreen();
    Undo(state, doc);
  }
}
BENCHMARK(BM_MergeNodes)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AdjustWorkEnd(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  // The end of the first of two chained works moves to the second's end.
  const auto [w, next] = doc.ChainOnOneRow();
  if (!w) return state.SkipWithError("no chain");
  const uint16_t target = doc.plan.FindWork(next)->EndNode;
  for (auto _ : state) {
    if (!AdjustWorkEnd(doc.editor, w, 2, target)) return state.SkipWithError("adjust refused");
    doc.PaintScreen();
    Undo(state, doc);
  }
}
BENCHMARK(BM_AdjustWorkEnd)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExchangeWorks(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  const auto [x, y] = doc.TwoWorks();
  if (!x) return state.SkipWithError("no works");
  for (auto _ : state) {
    if (!ExchangeWorks(doc.editor, x, y)) return state.SkipWithError("exchange refused");
    doc.PaintScreen();
    Undo(state, doc);
  }
}
BENCHMARK(BM_ExchangeWorks)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GroupComponent(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  const auto [x, y] = doc.ChainOnOneRow();
  if (!x) return state.SkipWithError("no chain");
  for (auto _ : state) {
    if (!GroupComponent(doc.editor, {x, y})) return state.SkipWithError("group refused");
    doc.PaintScreen();
    Undo(state, doc);
  }
}
BENCHMARK(BM_GroupComponent)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A refused merge: the reachability search and nothing else.
void BM_MergeRefused(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  const uint16_t first = doc.plan.Nodes.front()->NodeID, last = doc.plan.Nodes.back()->NodeID;
  auto quiet = std::make_shared<ScriptedPrompter>();
  PrompterScope scope(quiet);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MergeNodes(doc.editor, first, last));
    quiet->shown.clear();
  }
}
BENCHMARK(BM_MergeRefused)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The two searches of the logic check over the whole plan.
void BM_LogicCheckSearches(benchmark::State& state) {
  Doc doc(int(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindStartEndNodes(doc.plan));
    benchmark::DoNotOptimize(RedundantDummies(doc.plan));
  }
}
BENCHMARK(BM_LogicCheckSearches)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
