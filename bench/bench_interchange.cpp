// links: varuno_interchange varuno_chart Qt6::Widgets
// Importing schedule tables: reading a CSV table and drawing its arrow
// network (construction, rows, computation), then building the chart shapes.
// The counters give the dummy works drawn against the one dummy per link of
// a plain construction, on tables of a few shapes.
#include <benchmark/benchmark.h>

#include <set>

#include "cad/mycad.h"
#include "chart/netchart.h"
#include "interchange/csvtable.h"
#include "interchange/network.h"
#include "qt_bench_main.h"

namespace {

using namespace varuno;

uint64_t Mix(uint64_t& s) {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A table of n works. `window`: how far back in the table a predecessor
// lies; `maxPreds`: predecessors a work has at most; lags and milestones in
// percent.
TScheduleTable Table(int n, int window, int maxPreds, int lagPercent, int milestonePercent, uint64_t seed) {
  TScheduleTable t;
  t.startDate = "2025-01-01";
  auto range = [&](int lo, int hi) { return lo + static_cast<int>(Mix(seed) % uint64_t(hi - lo + 1)); };
  for (int i = 0; i < n; ++i) {
    TTableWork w;
    w.code = std::to_string(i + 1);
    w.name = "工作" + w.code;
    w.milestone = i > 0 && range(0, 99) < milestonePercent;
    w.duration = w.milestone ? 0 : range(1, 15);
    std::set<int> preds;
    const int k = i == 0 ? 0 : range(1, maxPreds);
    for (int m = 0; m < k; ++m) preds.insert(range(std::max(0, i - window), i - 1));
    for (int p : preds) {
      TTableLink l;
      l.code = std::to_string(p + 1);
      if (range(0, 99) < lagPercent) l.lag = range(1, 4);
      w.preds.push_back(l);
    }
    t.works.push_back(std::move(w));
  }
  return t;
}

void BM_ImportCsv(benchmark::State& state) {
  const std::string csv = WriteCsvTable(Table(static_cast<int>(state.range(0)), 40, 3, 10, 5, 7));
  TNetworkStats stats;
  for (auto _ : state) {
    TScheduleTable table;
    std::string error;
    ReadCsvTable(csv, "", table, error);
    TPlan plan;
    BuildNetwork(table, plan, &stats, error);
    benchmark::DoNotOptimize(plan.Header.ProjDays);
  }
  state.counters["dummies"] = stats.dummies;
  state.counters["plain"] = stats.plainDummies;
  state.counters["rows"] = stats.rows;
}
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Import and the chart shapes of view 1 or 2 (the second argument): what the
// user waits for after choosing the table; with `place`, followed by what
// the first paint does before drawing: every shape's points worked out (the
// work lines read their segment texts).
void ImportAndDraw(benchmark::State& state, bool place) {
  const std::string csv = WriteCsvTable(Table(static_cast<int>(state.range(0)), 40, 3, 10, 5, 7));
  for (auto _ : state) {
    TScheduleTable table;
    std::string error;
    ReadCsvTable(csv, "", table, error);
    TPlan plan;
    plan.Settings.ViewMode = static_cast<uint8_t>(state.range(1));
    BuildNetwork(table, plan, nullptr, error);
    TMyCAD canvas;
    TNetChart chart(plan, canvas);
    chart.BuildNetChart(false);
    if (place) canvas.UpdateGeometry();
    benchmark::DoNotOptimize(canvas.ShapeCount());
  }
}
void BM_ImportAndDraw(benchmark::State& state) { ImportAndDraw(state, false); }
void BM_ImportDrawAndPlace(benchmark::State& state) { ImportAndDraw(state, true); }
BENCHMARK(BM_ImportAndDraw)
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDrawAndPlace)->Args({10000, 1})->Args({10000, 2})->Unit(benchmark::kMillisecond);

// Dummy counts by table shape (2,000 works each).
void BM_DummyCounts(benchmark::State& state) {
  struct Shape {
    int window, maxPreds, lag, milestone;
  };
  const Shape shapes[] = {{3, 1, 0, 0}, {40, 3, 10, 5}, {400, 3, 0, 0}, {10, 5, 30, 10}};
  const Shape s = shapes[state.range(0)];
  const TScheduleTable table = Table(2000, s.window, s.maxPreds, s.lag, s.milestone, 11);
  TNetworkStats stats;
  for (auto _ : state) {
    TPlan plan;
    std::string error;
    BuildNetwork(table, plan, &stats, error);
  }
  state.counters["links"] = stats.links;
  state.counters["dummies"] = stats.dummies;
  state.counters["plain"] = stats.plainDummies;
  state.counters["lagWorks"] = stats.lagWorks;
  state.counters["rows"] = stats.rows;
  state.counters["crossings"] = stats.crossings;
}
// 0: chains (one close predecessor), 1: typical (up to 3 within 40 rows, some
// lags and milestones), 2: wide links (up to 3 anywhere in 400 rows), 3: dense
// (up to 5 within 10 rows, many lags).
BENCHMARK(BM_DummyCounts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return varuno::bench::RunQtBenchmarks(argc, argv); }
