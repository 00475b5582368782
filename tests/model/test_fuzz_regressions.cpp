// Replays the fuzzer's seeds and every input it once crashed on: each must
// read (or be refused) cleanly in every mode, and an accepted plan must save
// and read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/prompter.h"
#include "fixtures.h"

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

}  // namespace
}  // namespace varuno
