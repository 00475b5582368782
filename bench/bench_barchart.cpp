// links: varuno_barchart Qt6::Widgets
// The bar chart of a 2,000-work plan (30 rows a page, links on): building a
// page (frame layout, bars, links, table texts) and painting it, and the
// same for every page one after the other, shape by shape and by the page
// painter.
#include <benchmark/benchmark.h>

#include <functional>

#include <QImage>
#include <QPainter>

#include "barchart/barchart.h"
#include "barchart/barpages.h"
#include "barchart/barpagethreads.h"
#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "qt_bench_main.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

struct BarFixture {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  TBarChart bars{plan, canvas, chart, frame};
  BarFixture() {
    GeneratePlan(plan, 2000, 2026);
    plan.Settings.ViewMode = kViewBar;
    plan.Settings.RowsPerPage = 30;
    plan.Settings.ShowLinks = true;
    plan.Settings.CalendarLine = 1;
    plan.BuildDefaultLegend(false, 18);
    ComputeSchedule(plan);
    canvas.DayWidth = plan.Settings.DayWidth;
    frame.CreateChart();
    bars.Enter();
  }
};

// One paint of the chart's top-left 1920 x 1080 pixels (the window).
void PaintWindow(TMyCAD& canvas, QImage& image) {
  image.fill(Qt::white);
  QPainter p(&image);
  TDrawSurface surface(&p);
  canvas.DrawShapes(surface, image.rect());
}

void BM_BarPageBuildAndPaint(benchmark::State& state) {
  BarFixture f;
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    f.bars.Refresh();
    PaintWindow(f.canvas, image);
  }
  state.counters["rows"] = f.bars.RowCount();
  state.counters["shapes"] = f.canvas.ShapeCount();
}

// What opening the plan in the bar chart costs: the whole assembly.
void BM_BarCreateChartAndPaint(benchmark::State& state) {
  BarFixture f;
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    f.frame.CreateChart();
    PaintWindow(f.canvas, image);
  }
}

// Paging through the view: each page laid out (frame and rows) and the
// window painted shape by shape.
void BM_BarAllPagesBuildAndPaint(benchmark::State& state) {
  BarFixture f;
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    f.bars.Page = 1;
    f.bars.Refresh();
    PaintWindow(f.canvas, image);
    while (f.bars.PageDown()) PaintWindow(f.canvas, image);
  }
  state.counters["pages"] = f.bars.PageCount();
}

// A page sink that reads one pixel of every picture, so that the painting
// cannot be left out.
std::function<bool(int, const QImage&)> ReadOnePixel(long long& sum) {
  return [&sum](int, const QImage& image) {
    sum += image.pixel(500, 500);
    return true;
  };
}

// Every page painted as a picture of the window, one after the other, by the
// page painter: the unchanging frame drawn once, each page's rows over it.
// The argument is the picture's format (RGB32, ARGB32 premultiplied).
void BM_BarAllPagesPainted(benchmark::State& state) {
  BarFixture f;
  TBarPagePainter painter(f.bars, f.canvas, f.frame);
  long long sum = 0;
  for (auto _ : state) {
    painter.PaintPages(QRect(0, 0, 1920, 1080), ReadOnePixel(sum), 1, 0, QImage::Format(state.range(0)));
  }
  benchmark::DoNotOptimize(sum);
  state.counters["pages"] = f.bars.PageCount();
}

// The same pictures painted on two threads: the second half of the pages
// by a worker from a copy of the chart (the copy's build is part of each
// run). The argument is the picture's format; the CPU time is both
// threads'.
void BM_BarAllPagesPaintedTwoThreads(benchmark::State& state) {
  BarFixture f;
  long long sum = 0;
  TBarPageThreadsRun run;
  for (auto _ : state) {
    PaintBarPagesOnTwoThreads(f.bars, f.canvas, f.frame, QRect(0, 0, 1920, 1080), ReadOnePixel(sum), 1, 0,
                              QImage::Format(state.range(0)), &run);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["pages"] = run.Painted;
  state.counters["threads"] = run.Threads;
}

// One page in the middle painted by the page painter: the unchanging layers
// drawn, then the page over them; what exporting a single page this way
// would cost.
void BM_BarOnePagePainted(benchmark::State& state) {
  BarFixture f;
  TBarPagePainter painter(f.bars, f.canvas, f.frame);
  const int page = f.bars.PageCount() / 2;
  long long sum = 0;
  for (auto _ : state) {
    painter.PaintPages(QRect(0, 0, 1920, 1080), ReadOnePixel(sum), page, page, QImage::Format_RGB32);
  }
  benchmark::DoNotOptimize(sum);
}

// Turning through every page without painting: what paging itself costs.
void BM_BarAllPagesBuild(benchmark::State& state) {
  BarFixture f;
  for (auto _ : state) {
    f.bars.Page = 1;
    f.bars.Refresh();
    while (f.bars.PageDown()) {
    }
  }
  state.counters["pages"] = f.bars.PageCount();
}

// Painting one page of the window, the chart already built.
void BM_BarPagePaint(benchmark::State& state) {
  BarFixture f;
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) PaintWindow(f.canvas, image);
}

BENCHMARK(BM_BarPageBuildAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarCreateChartAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarAllPagesBuildAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BarAllPagesPainted)
    ->Unit(benchmark::kMillisecond)
    ->Arg(QImage::Format_RGB32)
    ->Arg(QImage::Format_ARGB32_Premultiplied);
BENCHMARK(BM_BarAllPagesPaintedTwoThreads)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Arg(QImage::Format_RGB32)
    ->Arg(QImage::Format_ARGB32_Premultiplied);
BENCHMARK(BM_BarOnePagePainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarAllPagesBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarPagePaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
