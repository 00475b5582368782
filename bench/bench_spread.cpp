// links: varuno_schedule
// The spread list alone (BuildSpreadList), and the offsets it gives
// (ApplySpread), on computed plans of every generated shape at 1,000,
// 10,000 and 50,000 works (a chain at 25,000).
// The loop shape holds 2,000 nodes on one day joined into a loop, the
// dummies shape such days without the loop.
#include <benchmark/benchmark.h>

#include <string>

#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// Times BuildSpreadList on a computed plan; the list's length is reported.
void TimeList(benchmark::State& state, TPlan& plan) {
  std::size_t length = 0;
  for (auto _ : state) {
    const std::string list = BuildSpreadList(plan);
    length = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["length"] = static_cast<double>(length);
}

void SpreadList(benchmark::State& state) {
  const auto shape = static_cast<PlanShape>(state.range(0));
  TPlan plan;
  GeneratePlan(plan, static_cast<int>(state.range(1)), 2024, shape);
  ComputeSchedule(plan);
  TimeList(state, plan);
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

// Offsets from the list the computation wrote (a day's kind-2 entries are
// ordered by which node reaches which).
void ApplyList(benchmark::State& state) {
  TPlan plan;
  GeneratePlan(plan, static_cast<int>(state.range(1)), 2024, static_cast<PlanShape>(state.range(0)));
  ComputeSchedule(plan);
  for (auto _ : state) {
    ApplySpread(plan, plan.SpreadList);
    benchmark::DoNotOptimize(plan.Nodes.back()->SpreadOffset);
  }
  state.SetLabel(PlanShapeNames()[state.range(0)]);
}
BENCHMARK(ApplyList)->Apply(Shapes)->Unit(benchmark::kMillisecond)->MinTime(0.1);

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
  TimeList(state, plan);
}
BENCHMARK(SpreadListLoopBehind)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.1);

// A ring of dummies on one day, entered by a work from an earlier node and
// left by one to a later node: every node of the day reaches every other.
void SpreadListRing(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  TPlan plan;
  plan.Header.StartDate = "2024-01-01";
  auto node = [&](int id, int day) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = static_cast<uint16_t>(id);
    n->NodeCode = static_cast<int16_t>(id);
    n->NodeTime = static_cast<uint16_t>(day);
    n->VertPos = static_cast<uint16_t>(id);
  };
  auto work = [&](int from, int to, int days) {
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = static_cast<uint16_t>(plan.Works.size());
    w->StartNode = static_cast<uint16_t>(from);
    w->EndNode = static_cast<uint16_t>(to);
    w->RunTime = static_cast<uint16_t>(days);
    w->WorkType = days == 0 ? kDummyWork : kRealWork;
    w->Rate = -1;
  };
  node(1, 0);
  for (int i = 0; i < size; ++i) node(2 + i, 5);
  node(size + 2, 9);
  work(1, 2, 5);
  for (int i = 0; i < size; ++i) work(2 + i, i + 1 < size ? 3 + i : 2, 0);
  work(size + 1, size + 2, 4);
  LinkPlan(plan);
  for (const auto& w : plan.Works) {
    w->CalStart = w->StartNodeTime = plan.FindNode(w->StartNode)->NodeTime;
    w->CalEnd = static_cast<uint16_t>(w->CalStart + w->RunTime);
    w->EndNodeTime = plan.FindNode(w->EndNode)->NodeTime;
  }
  TimeList(state, plan);
}
BENCHMARK(SpreadListRing)->Arg(800)->Arg(2500)->Unit(benchmark::kMillisecond)->MinTime(0.1);

}  // namespace
}  // namespace varuno

BENCHMARK_MAIN();
