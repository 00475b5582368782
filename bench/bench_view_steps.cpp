// links: varuno_interchange varuno_chart Qt6::Widgets
// What a user waits for when changing the view of a large chart: one zoom
// step, one stretch or compress step of the day width, one fit-to-window
// step and one scroll step, on decorated charts (rulers, calendar lines) of
// 2,000 and 10,000 generated works in views 1 and 2; and a 10,000-row table
// imported and drawn in view 1. Each step ends with the paint of the window
// area the user sees (1600 x 1000) or, for a scroll, of the strip it
// uncovers.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <set>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "cad/myshape.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "interchange/csvtable.h"
#include "interchange/network.h"
#include "qt_bench_main.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

const QSize kView(1600, 1000);

struct Chart {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  QImage screen{kView, QImage::Format_RGB32};
  QPoint scroll{0, 0};

  Chart(int works, int view) {
    GeneratePlan(plan, works, 2026);
    plan.Settings.ViewMode = static_cast<uint8_t>(view);
    plan.Settings.WithRuler = true;
    plan.Settings.CalendarLine = 1;
    ComputeSchedule(plan);
    canvas.DayWidth = plan.Settings.DayWidth;
    chart.ViewportSize = kView;
    frame.CreateChart();
    // The window shows the middle of the chart.
    scroll = QPoint(std::max(0, canvas.width() / 2 - kView.width() / 2),
                    std::max(0, canvas.height() / 2 - kView.height() / 2));
    Paint(QRect(scroll, kView));
  }

  // As the canvas paints an area of its picture: the area's top-left at the
  // origin (a scroll strip at the bottom of the window), clipped to the
  // area, on the background.
  void Paint(const QRect& area) {
    QPainter p(&screen);
    p.translate(0, kView.height() - area.height());
    p.setClipRect(QRect(QPoint(0, 0), area.size()));
    p.fillRect(QRect(QPoint(0, 0), area.size()), Qt::white);
    TDrawSurface surface(&p);
    canvas.DrawShapes(surface, area);
  }
  void PaintWindow() { Paint(QRect(scroll, kView)); }

  // As the document window zooms: the canvas at the new zoom, sized for the
  // chart, then the window's paint.
  void SetZoom(double z) {
    canvas.SetZoom(z);
    chart.SetCanvasSize();
    canvas.Invalidate();
    PaintWindow();
  }
};

void BM_ZoomStep(benchmark::State& state) {
  Chart c(int(state.range(0)), int(state.range(1)));
  bool in = true;
  const long long drawn = c.canvas.DrawCount(), worked = c.canvas.RecalculateCount();
  for (auto _ : state) {
    c.SetZoom(in ? 1.25 : 1.0);
    in = !in;
  }
  state.counters["shapes"] = c.canvas.ShapeCount();
  // Shapes drawn and shapes whose points were worked out, per step.
  state.counters["drawn"] = double(c.canvas.DrawCount() - drawn) / double(state.iterations());
  state.counters["worked"] = double(c.canvas.RecalculateCount() - worked) / double(state.iterations());
}

// The day width one pixel wider or narrower, as the window does it: the
// shapes moved to the new width, then the paint. From 10 to 11 pixels the
// node spreading stays; from 4 to 5 (the "across" step) it is built again.
void StretchSteps(benchmark::State& state, int base) {
  Chart c(int(state.range(0)), int(state.range(1)));
  c.plan.Settings.DayWidth = static_cast<uint8_t>(base);
  c.canvas.DayWidth = base;
  ComputeSchedule(c.plan);
  c.chart.BuildNetChart(false);
  c.PaintWindow();
  bool longer = true;
  const long long drawn = c.canvas.DrawCount(), worked = c.canvas.RecalculateCount();
  for (auto _ : state) {
    const int previous = c.plan.Settings.DayWidth;
    c.plan.Settings.DayWidth = static_cast<uint8_t>(longer ? base + 1 : base);
    c.canvas.DayWidth = c.plan.Settings.DayWidth;
    c.chart.ChangeDayWidth(previous);
    c.PaintWindow();
    longer = !longer;
  }
  state.counters["drawn"] = double(c.canvas.DrawCount() - drawn) / double(state.iterations());
  state.counters["worked"] = double(c.canvas.RecalculateCount() - worked) / double(state.iterations());
}
void BM_StretchStep(benchmark::State& state) { StretchSteps(state, 10); }
void BM_StretchAcrossStep(benchmark::State& state) { StretchSteps(state, 4); }

// The whole chart fitted to the window and back to zoom 1.
void BM_FitStep(benchmark::State& state) {
  Chart c(int(state.range(0)), int(state.range(1)));
  bool fit = true;
  for (auto _ : state) {
    double z = 1;
    if (fit) {
      const double now = c.canvas.Zoom();
      c.chart.ViewportSize = QSize(0, 0);
      c.chart.SetCanvasSize();
      double w = c.canvas.width(), h = c.canvas.height();
      c.chart.ViewportSize = kView;
      for (const TMyShape* s : c.canvas.ShapeList()) {
        if (!s->Visible) continue;
        const QRectF r = s->ScreenExtent();
        if (!r.isValid()) continue;
        w = std::max(w, r.right() + 1);
        h = std::max(h, r.bottom() + 1);
      }
      z = std::clamp(std::min((kView.width() - 1) / (w / now), (kView.height() - 1) / (h / now)), 0.263, 4.0);
    }
    c.SetZoom(z);
    fit = !fit;
  }
}

// A scroll of a fifth of the window downwards (wrapping round at the end):
// the paint of the strip it uncovers.
void BM_ScrollStep(benchmark::State& state) {
  Chart c(int(state.range(0)), int(state.range(1)));
  const int step = kView.height() / 5;
  for (auto _ : state) {
    c.scroll.ry() += step;
    if (c.scroll.y() + kView.height() > c.canvas.height()) c.scroll.setY(0);
    c.Paint(QRect(c.scroll.x(), c.scroll.y() + kView.height() - step, kView.width(), step));
  }
}

#define VIEW_ARGS Args({2000, 1})->Args({2000, 2})->Args({10000, 1})->Args({10000, 2})
BENCHMARK(BM_ZoomStep)->VIEW_ARGS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchStep)->VIEW_ARGS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchAcrossStep)->VIEW_ARGS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitStep)->VIEW_ARGS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStep)->VIEW_ARGS->Unit(benchmark::kMillisecond);

uint64_t Mix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A table of n works, each with up to 3 predecessors among the 40 rows
// before it, a tenth of the links with a lag, one work in twenty a milestone.
std::string TableCsv(int n) {
  TScheduleTable t;
  t.startDate = "2025-01-01";
  uint64_t seed = 7;
  auto range = [&](int lo, int hi) { return lo + static_cast<int>(Mix(seed) % uint64_t(hi - lo + 1)); };
  for (int i = 0; i < n; ++i) {
    TTableWork w;
    w.code = std::to_string(i + 1);
    w.name = "工作" + w.code;
    w.milestone = i > 0 && range(0, 99) < 5;
    w.duration = w.milestone ? 0 : range(1, 15);
    std::set<int> preds;
    const int k = i == 0 ? 0 : range(1, 3);
    for (int m = 0; m < k; ++m) preds.insert(range(std::max(0, i - 40), i - 1));
    for (int p : preds) {
      TTableLink l;
      l.code = std::to_string(p + 1);
      if (range(0, 99) < 10) l.lag = range(1, 4);
      w.preds.push_back(l);
    }
    t.works.push_back(std::move(w));
  }
  return WriteCsvTable(t);
}

// The table read, its network drawn and placed, the chart built in the view
// and the first screen painted: what the user waits for after the import.
void BM_ImportDrawnInView(benchmark::State& state) {
  const std::string csv = TableCsv(int(state.range(0)));
  QImage screen(kView, QImage::Format_RGB32);
  for (auto _ : state) {
    TScheduleTable table;
    std::string error;
    ReadCsvTable(csv, "", table, error);
    TPlan plan;
    plan.Settings.ViewMode = static_cast<uint8_t>(state.range(1));
    BuildNetwork(table, plan, nullptr, error);
    TMyCAD canvas;
    TNetChart chart(plan, canvas);
    chart.ViewportSize = kView;
    chart.BuildNetChart(false);
    QPainter p(&screen);
    TDrawSurface surface(&p);
    canvas.DrawShapes(surface, QRect(QPoint(0, 0), kView));
  }
}
BENCHMARK(BM_ImportDrawnInView)->Args({10000, 1})->Args({10000, 2})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
