// links: varuno_chart varuno_chartshapes varuno_resources_core varuno_schedule Qt6::Widgets
// The resource chart of a computed 10,000-work plan with 20 resources whose
// demand is the sum of the works given to each: every line's daily amounts
// and cumulative totals computed from its stored runs, and its curve
// (distribution, cumulative line, histogram) drawn on a page image, as the
// chart does after a change of the demand. The second case gives the curves
// the plan's spread list, as the chart does: the days then stand where the
// spread nodes push them.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/rulers.h"
#include "chartshapes/curve.h"
#include "qt_bench_main.h"
#include "resources/resdemand.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

// Demand runs of every resource from the works: every twentieth work gives
// 1 to 5 units a day to its resource, one run per work (runs overlap).
void ComputeDemand(TPlan& plan) {
  std::vector<std::string> runs(20);
  for (std::size_t i = 0; i < plan.Works.size(); ++i) {
    const Twork& w = *plan.Works[i];
    if (w.EndNodeTime <= w.StartNodeTime) continue;
    std::string& r = runs[i % 20];
    r += "#" + std::to_string(w.StartNodeTime + 1) + "#" + std::to_string(w.EndNodeTime) + "#" +
         std::to_string(1 + i % 5);
  }
  for (int k = 0; k < 20; ++k) {
    // Stored compressed, as the demand dialog leaves them.
    std::vector<double> daily;
    ReadDailyDemand(runs[std::size_t(k)], ProjectDayCount(plan.Header), daily);
    plan.ResCharts[std::size_t(k)]->LinePara = CompressDemand(daily);
  }
}

TPlan& SamplePlan() {
  static TPlan* plan = [] {
    auto* p = new TPlan;
    GeneratePlan(*p, 10000, 7);
    ComputeSchedule(*p);
    for (int r = 0; r < 20; ++r) {
      auto c = std::make_unique<Treschart>();
      c->RecNo = uint8_t(r);
      c->ResCode = "R" + std::to_string(r);
      c->ResName = "资源" + std::to_string(r);
      p->ResCharts.push_back(std::move(c));
    }
    ComputeDemand(*p);
    return p;
  }();
  return *plan;
}

// The spread list of the sample plan as the chart hands it to the curves.
const std::string& SampleStrew() {
  static const std::string strew = [] {
    TPlan& plan = SamplePlan();
    plan.Settings.ViewMode = 1;  // the logic view spreads nodes
    ApplySpread(plan, plan.SpreadList);
    TMyCAD canvas;
    TNetChart chart(plan, canvas);
    chart.RefreshSpread();
    return StrewText(chart.SpreadPairs());
  }();
  return strew;
}

void DrawCurves(benchmark::State& state, const std::string& strew) {
  TPlan& plan = SamplePlan();
  TMyCAD canvas;
  canvas.DayWidth = 10;
  const int days = ProjectDayCount(plan.Header);
  std::vector<std::unique_ptr<TKyCurve>> curves;
  for (int k = 0; k < 20; ++k) {
    auto c = std::make_unique<TKyCurve>(&canvas);
    c->left = 100;
    c->top = 10 + k * 110;
    c->Width = days * canvas.DayWidth;
    c->Height = 100;
    c->Caption = plan.ResCharts[std::size_t(k)]->ResName;
    c->SetStrew(strew);
    curves.push_back(std::move(c));
  }
  QImage page(1920, 2240, QImage::Format_RGB32);
  for (auto _ : state) {
    // The daily amounts and cumulative totals of every line, as the chart
    // and the command line read them, then every curve drawn.
    auto demand = PlanResourceDemand(plan);
    benchmark::DoNotOptimize(demand);
    page.fill(Qt::white);
    QPainter painter(&page);
    TDrawSurface surface;
    surface.Attach(&painter);
    for (int k = 0; k < 20; ++k) {
      curves[std::size_t(k)]->SetLinePara(plan.ResCharts[std::size_t(k)]->LinePara);
      curves[std::size_t(k)]->Draw(surface);
    }
    surface.Detach();
    benchmark::DoNotOptimize(page.constBits());
  }
  state.counters["days"] = days;
  state.counters["works"] = double(plan.Works.size());
  state.counters["spreads"] = double(ParseStrew(strew).size());
}

void BM_ResourceCurvesComputedAndDrawn(benchmark::State& state) { DrawCurves(state, ""); }
BENCHMARK(BM_ResourceCurvesComputedAndDrawn)->Unit(benchmark::kMillisecond);

void BM_ResourceCurvesWithSpreads(benchmark::State& state) { DrawCurves(state, SampleStrew()); }
BENCHMARK(BM_ResourceCurvesWithSpreads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
