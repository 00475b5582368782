// links: varuno_schedule varuno_model
// Reading JSON plans (parse, records, links) against reading the same plan
// from its .spt bytes: the 10,000-work hub plan (half the works into one
// node, half out of it) and the 50,000-work default plan. Run one at a time
// under /usr/bin/time -f "%U %M" (--benchmark_filter) for its peak memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "model/plan.h"
#include "model/planjson.h"
#include "schedule/generate.h"

namespace varuno {
namespace {

struct Quiet {
  Quiet() {
    InstallPrompter(std::make_shared<ScriptedPrompter>());
    SetProgramFolder(std::filesystem::temp_directory_path().string());
  }
} quiet;

std::string JsonOf(PlanShape shape, int works) {
  TPlan plan;
  GeneratePlan(plan, works, 1, shape);
  // Written record by record, so the document is held once.
  std::string text;
  WritePlanJson(plan, [&](std::string_view part) { text.append(part); });
  return text;
}

void LoadJson(benchmark::State& state, PlanShape shape) {
  const std::string text = JsonOf(shape, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TPlan plan;
    std::string error;
    if (!PlanFromJson(text, plan, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(plan.Works.data());
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void LoadSpt(benchmark::State& state, PlanShape shape) {
  TPlan source;
  GeneratePlan(source, static_cast<int>(state.range(0)), 1, shape);
  std::string bytes;
  source.SaveToBytes(bytes, fmPlan);
  for (auto _ : state) {
    TPlan plan;
    if (!plan.LoadFromBytes(bytes, fmPlan)) state.SkipWithError("cannot read the plan bytes");
    benchmark::DoNotOptimize(plan.Works.data());
  }
}

void BM_LoadHubJson(benchmark::State& state) { LoadJson(state, PlanShape::Hub); }
void BM_LoadDefaultJson(benchmark::State& state) { LoadJson(state, PlanShape::Default); }
void BM_LoadHubSpt(benchmark::State& state) { LoadSpt(state, PlanShape::Hub); }
void BM_LoadDefaultSpt(benchmark::State& state) { LoadSpt(state, PlanShape::Default); }

BENCHMARK(BM_LoadHubJson)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDefaultJson)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHubSpt)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDefaultSpt)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varuno

BENCHMARK_MAIN();
