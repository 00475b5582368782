// links: varuno_schedule
// The whole computation (CalcNodeTimes + CalcWorkTimes) on fresh generated
// plans of every shape (see schedule/generate.h) at 1,000, 10,000 and
// 50,000 works (a chain at 25,000); "rounds" counts the rounds the
// computation reports.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

void Shape(benchmark::State& state) {
  const auto shape = static_cast<PlanShape>(state.range(0));
  TPlan source;
  GeneratePlan(source, static_cast<int>(state.range(1)), 2024, shape);
  TPlan plan;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopyPlan(source, plan);
    state.ResumeTiming();
    ScheduleResult r = ComputeSchedule(plan);
    rounds = r.rounds;
    benchmark::DoNotOptimize(plan.Header.ProjDays);
  }
  state.counters["rounds"] = rounds;
  state.SetLabel(PlanShapeNames()[state.range(0)]);
}

void Shapes(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < static_cast<int>(PlanShapeNames().size()); ++shape)
    for (int works : {1000, 10000, 50000}) {
      // A chain of 50,000 works ends past day 32,767 and is refused: the
      // largest one that fits instead.
      if (shape == static_cast<int>(PlanShape::Chain) && works == 50000) works = 25000;
      b->Args({shape, works});
    }
}

BENCHMARK(Shape)->Apply(Shapes)->Unit(benchmark::kMillisecond)->MinTime(0.2);

// Loading a hub plan from its file (reading and linking): half the works
// lead into one node, half leave it.
void LoadHub(benchmark::State& state) {
  TPlan source;
  GeneratePlan(source, static_cast<int>(state.range(0)), 2024, PlanShape::Hub);
  const std::string path = "/tmp/varuno_bench_hub_" + std::to_string(state.range(0)) + ".spt";
  if (!source.SaveToFile(path, fmPlan)) {
    state.SkipWithError("cannot write the plan file");
    return;
  }
  for (auto _ : state) {
    TPlan plan;
    if (!plan.LoadFromFile(path, fmPlan)) state.SkipWithError("cannot read the plan file");
    benchmark::DoNotOptimize(plan.Works.size());
  }
  std::remove(path.c_str());
}
BENCHMARK(LoadHub)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varuno

BENCHMARK_MAIN();
