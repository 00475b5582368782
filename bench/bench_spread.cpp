// links: varuno_schedule
// The spread list alone (BuildSpreadList) on computed plans of every
// generated shape at 1,000, 10,000 and 50,000 works (a chain at 25,000).
// The loop shape holds 2,000 nodes on one day joined into a loop, the
// dummies shape such days without the loop.
#include <benchmark/benchmark.h>

#include <string>

#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

void SpreadList(benchmark::State& state) {
  const auto shape = static_cast<PlanShape>(state.range(0));
  TPlan plan;
  GeneratePlan(plan, static_cast<int>(state.range(1)), 2024, shape);
  ComputeSchedule(plan);
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string list = BuildSpreadList(plan);
    length = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["length"] = static_cast<double>(length);
  state.SetLabel(PlanShapeNames()[state.range(0)]);
}

void Shapes(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < static_cast<int>(PlanShapeNames().size()); ++shape)
    for (int works : {1000, 10000, 50000}) {
      if (shape == static_cast<int>(PlanShape::Chain) && works == 50000) works = 25000;
      b->Args({shape, works});
    }
}

BENCHMARK(SpreadList)->Apply(Shapes)->Unit(benchmark::kMillisecond)->MinTime(0.1);

// A generated plan with one more work from its last node back to its first:
// every node can then reach a loop, while the days before a node stay out
// of every same-day search.
void SpreadListLoopBehind(benchmark::State& state) {
  TPlan plan;
  GeneratePlan(plan, static_cast<int>(state.range(0)), 2024, PlanShape::Default);
  Twork* back = plan.AddWork();
  back->CopyFrom(*plan.Works.front());
  back->WorkID = back->WorkCode = 65000;
  back->StartNode = plan.Nodes.back()->NodeID;
  back->EndNode = plan.Nodes.front()->NodeID;
  back->WorkType = kDummyWork;
  ComputeSchedule(plan);
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string list = BuildSpreadList(plan);
    length = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["length"] = static_cast<double>(length);
}
BENCHMARK(SpreadListLoopBehind)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.1);

}  // namespace
}  // namespace varuno

BENCHMARK_MAIN();
