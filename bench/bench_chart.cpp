// links: varuno_chart Qt6::Widgets
// The network layout of a 2,000-work plan: BuildNetChart with recompute, and
// painting it (the visible window area and the whole chart).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "qt_bench_main.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

struct Fixture {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  explicit Fixture(int view) {
    GeneratePlan(plan, 2000, 2026);
    ComputeSchedule(plan);
    plan.Settings.ViewMode = static_cast<uint8_t>(view);
    chart.BuildNetChart(true);
  }
};

void BM_BuildNetChartRecompute(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.chart.BuildNetChart(true);
  state.counters["shapes"] = f.canvas.ShapeCount();
}

void BM_BuildNetChartRefresh(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.chart.BuildNetChart(false);
}

// One paint of a full-screen window's worth of the chart (1920 x 1080).
void PaintWindow(TMyCAD& canvas, QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawSurface surface(&p);
  canvas.DrawShapes(surface, image.rect());
}

void BM_PaintWindow(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) PaintWindow(f.canvas, image);
}

// Build with recompute followed by the window's paint: what opening the plan
// or an edit costs before the user sees the chart.
void BM_BuildAndPaintWindow(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    f.chart.BuildNetChart(true);
    PaintWindow(f.canvas, image);
  }
}

void BM_PaintWholeChart(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.canvas.RenderToImage().bits());
  state.counters["pixels"] = double(f.canvas.width()) * f.canvas.height();
}

// The decorated chart (rulers, calendar grid, legend, progress line, two
// resource bands): the assembly with the build, then one paint of the
// window the user sees, and the whole decorated chart as a picture.
struct Decorated {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  explicit Decorated(int view) {
    RegisterChartShapes();
    GeneratePlan(plan, 2000, 2026);
    plan.Settings.ViewMode = static_cast<uint8_t>(view);
    plan.Settings.WithRuler = true;
    plan.Settings.CalendarLine = 1;
    plan.Settings.DrawVanguard = true;
    plan.Settings.FreezeDay = 40;
    plan.Settings.ResMode = kResWith;
    plan.BuildDefaultLegend(false, 18);
    for (int i = 0; i < 2; ++i) {
      auto r = std::make_unique<Treschart>();
      r->ResName = i == 0 ? "劳动力" : "混凝土";
      r->DisKind = uint8_t(i + 1);
      r->ProgKind = 1;
      r->LinePara = "#1#30#12#31#90#25#91#400#8";
      plan.ResCharts.push_back(std::move(r));
    }
    for (std::size_t i = 0; i < plan.Works.size(); i += 7) plan.Works[i]->Rate = 50;
    ComputeSchedule(plan);
    canvas.DayWidth = plan.Settings.DayWidth;
    frame.CreateChart();
  }
};

void BM_DecoratedAssemblyAndPaintWindow(benchmark::State& state) {
  Decorated f(static_cast<int>(state.range(0)));
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    f.frame.CreateChart();
    PaintWindow(f.canvas, image);
  }
  state.counters["shapes"] = f.canvas.ShapeCount();
}

void BM_DecoratedSetChartAndBuild(benchmark::State& state) {
  Decorated f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.chart.BuildNetChart(false);
}

void BM_DecoratedPaintWholeChart(benchmark::State& state) {
  Decorated f(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.canvas.RenderToImage().bits());
  state.counters["pixels"] = double(f.canvas.width()) * f.canvas.height();
}

BENCHMARK(BM_DecoratedAssemblyAndPaintWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoratedSetChartAndBuild)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoratedPaintWholeChart)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildNetChartRecompute)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildNetChartRefresh)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndPaintWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWholeChart)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
