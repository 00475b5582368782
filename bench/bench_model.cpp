// links: varuno_model
// Load and save of plans with 1,000 and 10,000 works, in memory and through
// files (the file save includes the flush to disk).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "model/plan.h"

namespace {

using namespace varuno;

// A plan shaped like a real one: parallel chains of works with Chinese names
// and filled text fields, joined by dummies.
void FillPlan(TPlan& plan, int works) {
  // Works take their names in turn from these six, by i % 6.
  const char* names[] = {"土方开挖", "基础垫层", "钢筋绑扎", "模板安装", "混凝土浇筑", "砌体工程"};
  // The plan has 20 parallel chains. Each chain starts at its own node, placed on the row that
  // matches its index.
  const int rows = 20;
  uint16_t nextNode = 1;
  // rowNode holds the current last node of each chain. Each new work starts there and ends at a
  // new node.
  std::vector<uint16_t> rowNode(rows);
  for (int r = 0; r < rows; ++r) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = nextNode++;
    n->VertPos = static_cast<uint16_t>(r + 1);
    rowNode[r] = n->NodeID;
  }
  // Work i joins chain i % 20 at the time (i / 20 + 1) * 3. For example, i = 45 goes to row 6 and
  // ends at time 9. With 10,000 works the node IDs reach 10,020, which still fits in uint16_t.
  for (int i = 0; i < works; ++i) {
    int r = i % rows;
    TNodeRec* end = plan.AddNode();
    end->NodeID = nextNode++;
    end->NodeTime = static_cast<uint16_t>((i / rows + 1) * 3);
    end->VertPos = static_cast<uint16_t>(r + 1);
    Twork* w = plan.NewWork();
    w->WorkName = names[i % 6];
    w->Leader = "王工";
    w->Address = "一号楼";
    // Only every tenth work gets a memo.
    w->Memo = i % 10 == 0 ? "检查记录" : "";
    // Every seventh work (i = 0, 7, 14, ...) is a dummy with zero run time. The others take 3
    // days.
    w->RunTime = static_cast<uint16_t>(i % 7 == 0 ? 0 : 3);
    w->WorkType = static_cast<uint8_t>(i % 7 == 0 ? kDummyWork : kRealWork);
    w->StartNode = rowNode[r];
    w->EndNode = end->NodeID;
    w->VertPos = w->VertPos1 = w->VertPos2 = static_cast<uint16_t>(r + 1);
    // The new end node becomes the chain's tail, so the next work of the chain starts from it.
    rowNode[r] = end->NodeID;
  }
  // LinkPlan runs once, after every node and work has been added.
  LinkPlan(plan);
}

// This global object is built before main runs, so the prompter and program folder are set before
// any benchmark.
struct Quiet {
  Quiet() {
    InstallPrompter(std::make_shared<ScriptedPrompter>());
    SetProgramFolder(std::filesystem::temp_directory_path().string());
  }
} quiet;

void BM_SaveToBytes(benchmark::State& state) {
  TPlan plan;
  FillPlan(plan, static_cast<int>(state.range(0)));
  // The string is reused, and the counter reports the size of the last save.
  std::string bytes;
  for (auto _ : state) {
    plan.SaveToBytes(bytes, fmPlan);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadFromBytes(benchmark::State& state) {
  TPlan source;
  FillPlan(source, static_cast<int>(state.range(0)));
  std::string bytes;
  // The source is saved once, untimed. Each iteration then builds and loads a fresh plan.
  source.SaveToBytes(bytes, fmPlan);
  for (auto _ : state) {
    TPlan plan;
    plan.LoadFromBytes(bytes, fmPlan);
    benchmark::DoNotOptimize(plan.Works.data());
  }
}

void BM_SaveToFile(benchmark::State& state) {
  TPlan plan;
  FillPlan(plan, static_cast<int>(state.range(0)));
  // Every iteration overwrites the same file, which is removed after the loop.
  const std::string path = (std::filesystem::temp_directory_path() / "varuno-bench.spt").string();
  for (auto _ : state) plan.SaveToFile(path, fmPlan);
  std::filesystem::remove(path);
}

void BM_LoadFromFile(benchmark::State& state) {
  TPlan source;
  FillPlan(source, static_cast<int>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() / "varuno-bench-load.spt").string();
  source.SaveToFile(path, fmPlan);
  for (auto _ : state) {
    TPlan plan;
    plan.LoadFromFile(path, fmPlan);
    benchmark::DoNotOptimize(plan.Works.data());
  }
  std::filesystem::remove(path);
}

// Each case runs with 1,000 and 10,000 works, passed as range(0).
BENCHMARK(BM_SaveToBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
