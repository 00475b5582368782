// links: varuno_resources_core varuno_schedule
// Daily resource demand of a computed 10,000-work plan with 20 resource chart
// lines: every line read into amounts per day with its cumulative curve (what
// the chart and "varuno-cli resources" need), and one range set by the
// demand dialog.
#include <benchmark/benchmark.h>

#include "resources/resdemand.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace {

using namespace varuno;

// The plan, computed, with 20 chart lines whose demand is the sum of the
// works given to each resource (every twentieth work, 1 to 5 units a day).
TPlan& SamplePlan() {
  static TPlan* plan = [] {
    auto* p = new TPlan;
    GeneratePlan(*p, 10000, 7);
    CalcNodeTimes(*p);
    CalcWorkTimes(*p);
    const int days = ProjectDayCount(p->Header);
    std::vector<std::vector<double>> daily(20, std::vector<double>(std::size_t(days), 0.0));
    for (std::size_t i = 0; i < p->Works.size(); ++i) {
      const Twork& w = *p->Works[i];
      for (int d = w.StartNodeTime + 1; d <= w.EndNodeTime && d <= days; ++d)
        daily[i % 20][std::size_t(d - 1)] += double(1 + i % 5);
    }
    for (int r = 0; r < 20; ++r) {
      auto c = std::make_unique<Treschart>();
      c->RecNo = uint8_t(r);
      c->ResCode = "R" + std::to_string(r);
      c->LinePara = CompressDemand(daily[std::size_t(r)]);
      p->ResCharts.push_back(std::move(c));
    }
    return p;
  }();
  return *plan;
}

void BM_PlanResourceDemand(benchmark::State& state) {
  const TPlan& plan = SamplePlan();
  std::size_t runsBytes = 0;
  for (const auto& c : plan.ResCharts) runsBytes += c->LinePara.size();
  for (auto _ : state) {
    auto demand = PlanResourceDemand(plan);
    benchmark::DoNotOptimize(demand);
  }
  state.counters["days"] = ProjectDayCount(plan.Header);
  state.counters["runs_bytes"] = double(runsBytes);
}
BENCHMARK(BM_PlanResourceDemand)->Unit(benchmark::kMillisecond);

void BM_SetDemandRange(benchmark::State& state) {
  const TPlan& plan = SamplePlan();
  const int days = ProjectDayCount(plan.Header);
  const std::string& runs = plan.ResCharts[0]->LinePara;
  std::string out;
  for (auto _ : state) {
    SetDemandRange(runs, days, days / 3, days / 2, 7.5, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SetDemandRange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
