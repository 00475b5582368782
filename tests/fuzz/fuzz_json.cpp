// libFuzzer target: the JSON plan reader. Any input is refused cleanly or
// read; a document it reads must write back to JSON that reads again to the
// same plan, save as a plan file, and survive the checks and the computation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "model/plan.h"
#include "model/planjson.h"
#include "schedule/schedule.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varuno::InstallPrompter(std::make_shared<varuno::ScriptedPrompter>());
  varuno::SetProgramFolder("/nonexistent-varuno-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  varuno::TPlan plan;
  std::string error;
  varuno::JsonKind kind = varuno::JsonKind::Plan;
  if (!varuno::PlanFromJson(text, plan, error, &kind)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  // JSON never carries a password: such a plan does not read back alone.
  plan.Header.Password.clear();
  const std::string json = varuno::PlanToJson(plan, kind);
  varuno::TPlan again;
  if (!varuno::PlanFromJson(json, again, error)) std::abort();
  if (varuno::PlanToJson(again, kind) != json) std::abort();
  std::string bytes;
  if (plan.SaveToBytes(bytes, varuno::fmPlan)) {
    varuno::TPlan reread;
    if (!reread.LoadFromBytes(bytes, varuno::fmPlan)) std::abort();
  }
  // Small plans only: the computation's cost grows with the plan, and the
  // fuzzer is after faults, not time.
  if (plan.Works.size() <= 200 && plan.Nodes.size() <= 200) {
    const varuno::ScheduleResult r = varuno::ComputeSchedule(plan);
    if (r.stopped() && r.Message().empty()) std::abort();
  }
  return 0;
}
