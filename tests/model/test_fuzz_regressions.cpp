// Replays the fuzzer's seeds and every input it once crashed on: each must
// read (or be refused) cleanly in every mode, and an accepted plan must save
// and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/prompter.h"
#include "fixtures.h"
#include "model/planjson.h"

namespace varuno {
namespace {

TEST(FuzzRegressions, EveryStoredInputIsHandledCleanly) {
  PrompterScope quiet(std::make_shared<ScriptedPrompter>());
  int files = 0;
  for (const char* folder : {"/tests/fuzz/regressions", "/tests/fuzz/seeds"}) {
    std::filesystem::path dir = std::string(VARUNO_SOURCE_DIR) + folder;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      SCOPED_TRACE(entry.path().string());
      ++files;
      const std::string bytes = testing::ReadBytes(entry.path().string());
      for (FileMode mode : {fmPlan, fmDefaults, fmParams, fmImport}) {
        TPlan plan;
        if (!plan.LoadFromBytes(bytes, mode)) continue;
        std::string saved;
        if (mode == fmPlan && plan.SaveToBytes(saved, fmPlan)) {
          TPlan again;
          EXPECT_TRUE(again.LoadFromBytes(saved, fmPlan)) << again.LastError();
        }
      }
    }
  }
  EXPECT_GT(files, 0) << "the seed files are missing";
}

// The JSON reader's seeds and crashers: refused with a message, or read and
// written back to the same document.
TEST(FuzzRegressions, EveryStoredJsonInputIsHandledCleanly) {
  int files = 0;
  for (const char* folder : {"/tests/fuzz/json-regressions", "/tests/fuzz/json-seeds"}) {
    std::filesystem::path dir = std::string(VARUNO_SOURCE_DIR) + folder;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      SCOPED_TRACE(entry.path().string());
      ++files;
      TPlan plan;
      std::string error;
      JsonKind kind = JsonKind::Plan;
      if (!PlanFromJson(testing::ReadBytes(entry.path().string()), plan, error, &kind)) {
        EXPECT_FALSE(error.empty());
        continue;
      }
      plan.Header.Password.clear();  // never written to JSON
      const std::string json = PlanToJson(plan, kind);
      TPlan again;
      ASSERT_TRUE(PlanFromJson(json, again, error)) << error;
      EXPECT_EQ(PlanToJson(again, kind), json);
    }
  }
  EXPECT_GT(files, 0) << "the seed files are missing";
}

}  // namespace
}  // namespace varuno
