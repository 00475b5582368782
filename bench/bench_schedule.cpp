// links: varuno_schedule varuno_reference
// CalcNodeTimes + CalcWorkTimes on generated plans. "Fresh" starts from the
// plan as generated (gaps to close, late start works); "Recompute" runs on a
// plan that was already computed, the case of every edit. "Plain" is the
// step-by-step version the indexed computation is checked against.
#include <benchmark/benchmark.h>

#include "schedule/generate.h"
#include "reference/oracle.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

template <bool Plain, bool Computed>
void Run(benchmark::State& state) {
  TPlan source;
  GeneratePlan(source, static_cast<int>(state.range(0)), 2024);
  if (Computed) ComputeSchedule(source);
  TPlan plan;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopyPlan(source, plan);
    state.ResumeTiming();
    ScheduleResult r = Plain ? oracle::ComputeSchedule(plan) : ComputeSchedule(plan);
    rounds = r.rounds;
    benchmark::DoNotOptimize(plan.Header.ProjDays);
  }
  state.counters["rounds"] = rounds;
  state.counters["nodes"] = static_cast<double>(source.Nodes.size());
}

BENCHMARK(Run<false, false>)
    ->Name("Fresh")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Run<false, true>)
    ->Name("Recompute")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Run<true, false>)
    ->Name("PlainFresh")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Run<true, true>)
    ->Name("PlainRecompute")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace varuno

BENCHMARK_MAIN();
