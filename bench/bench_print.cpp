// links: varuno_printing Qt6::Widgets
// Printing the decorated chart of the 2,000-work example (examples/large.spt):
// laying out the print copy, composing one page, and composing and writing
// the whole PDF at the scale that fits one A3 sheet and at a scale that cuts
// the chart into many A3 pages.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "printing/pagecomposer.h"
#include "printing/printchart.h"
#include "qt_bench_main.h"

namespace {

using namespace varuno;

struct Fixture {
  TPlan source;
  TPrintChart chart;
  TPageLayout layout;
  Fixture() {
    if (!source.LoadFromFile(VARUNO_SOURCE_DIR "/examples/large.spt", fmPlan)) std::abort();
    source.Settings.WithRuler = true;
    source.Settings.PageSize = 3;  // A3
    source.Settings.Landscape = true;
    std::string error;
    if (!chart.Load(source, error)) std::abort();
    layout = MakePageLayout(chart.Plan().Settings);
  }
  TPageGrid Grid(double scale) const {
    return MakePageGrid(layout, chart.ChartSize(), kPrintChartOffset, kPrintChartOffset, scale);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_LayoutPrintCopy(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    TPrintChart chart;
    std::string error;
    chart.Load(f.source, error);
  }
}

void BM_ComposeOnePage(benchmark::State& state) {
  Fixture& f = Shared();
  const TPageGrid g = f.Grid(1.0);
  QImage image(f.layout.Page, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    f.chart.Composer().ComposePage(p, f.layout, g, 0, 0, 1, g.Count());
  }
}

// range(0): scale in hundredths; 0 means the fitting scale.
void BM_WritePdf(benchmark::State& state) {
  Fixture& f = Shared();
  const double scale =
      state.range(0) ? state.range(0) / 100.0
                     : FittingScale(f.layout, f.chart.ChartSize(), kPrintChartOffset, kPrintChartOffset);
  const TPageGrid g = f.Grid(scale);
  QTemporaryDir dir;
  const std::string path = dir.filePath("large.pdf").toStdString();
  std::string error;
  for (auto _ : state)
    if (!WritePagesPdf(path, f.chart.Composer(), f.chart.Plan().Settings, f.layout, g, error))
      state.SkipWithError(error.c_str());
  state.counters["pages"] = g.Count();
  state.counters["chart_w"] = f.chart.ChartSize().width();
  state.counters["chart_h"] = f.chart.ChartSize().height();
}

BENCHMARK(BM_LayoutPrintCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePdf)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
