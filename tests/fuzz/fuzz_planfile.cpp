// libFuzzer target: the plan file reader in every mode. A file it accepts
// must save and read back to the same plan, directly and through JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "model/plan.h"
#include "model/planjson.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varuno::InstallPrompter(std::make_shared<varuno::ScriptedPrompter>());
  varuno::SetProgramFolder("/nonexistent-varuno-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (varuno::FileMode mode : {varuno::fmPlan, varuno::fmDefaults, varuno::fmParams, varuno::fmImport}) {
    varuno::TPlan plan;
    if (!plan.LoadFromBytes(bytes, mode) || mode != varuno::fmPlan) continue;
    std::string saved;
    if (!plan.SaveToBytes(saved, varuno::fmPlan)) continue;
    varuno::TPlan again;
    if (!again.LoadFromBytes(saved, varuno::fmPlan)) std::abort();
    // The writer keeps the file version's own defaults out of it: compare
    // what a second save writes.
    std::string savedAgain;
    if (!again.SaveToBytes(savedAgain, varuno::fmPlan) || savedAgain != saved) std::abort();
    // Through JSON and back: every plan the reader takes, with whatever
    // doubles it holds, is a JSON document that reads to the same file.
    // JSON never carries the password.
    again.Header.Password.clear();
    varuno::TPlan viaJson;
    std::string error;
    if (!varuno::PlanFromJson(varuno::PlanToJson(again), viaJson, error)) std::abort();
    // (Compared as JSON: a NaN keeps no payload bits.)
    std::string savedViaJson;
    if (!viaJson.SaveToBytes(savedViaJson, varuno::fmPlan)) std::abort();
    varuno::TPlan reread;
    if (!reread.LoadFromBytes(savedViaJson, varuno::fmPlan)) std::abort();
    if (varuno::PlanToJson(reread) != varuno::PlanToJson(again)) std::abort();
  }
  return 0;
}
