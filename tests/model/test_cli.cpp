// varuno-cli dump and convert, run as a user runs them, and the data files
// the program ships.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "base/prompter.h"
#include "fixtures.h"
#include "model/planjson.h"
#include "model/resfile.h"

namespace varuno {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct CliRun {
  int exitCode;
  std::string out;
  std::string err;
};

CliRun Cli(const std::string& args, const TempDir& dir) {
  const std::string out = dir / "stdout", err = dir / "stderr";
  std::string command = std::string(VARUNO_CLI) + " " + args + " >" + out + " 2>" + err;
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

class CliTool : public ::testing::Test {
 protected:
  void SetUp() override {
    TPlan plan;
    testing::FillSamplePlan(plan);
    plan.Header.Password.clear();
    ASSERT_TRUE(plan.SaveToFile(dir / "plan.spt", fmPlan));
  }
  TempDir dir;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
};

TEST_F(CliTool, DumpPrintsTheWholePlanAsJson) {
  CliRun r = Cli("dump " + dir / "plan.spt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* key :
       {"\"kind\": \"plan\"", "\"version\": 5", "\"header\"", "\"settings\"", "\"legend\"", "\"noteCells\"",
        "\"resCharts\"", "\"works\"", "\"nodes\"", "\"restDays\"", "\"sections\"", "\"outline\"",
        "\"WorkName\": \"土方开挖\"", "\"DayWidth\": 14", "\"2026-03-07\""})
    EXPECT_NE(r.out.find(key), std::string::npos) << key;
}

TEST_F(CliTool, ConvertRoundTripsThroughJson) {
  ASSERT_EQ(Cli("convert " + dir / "plan.spt " + dir / "plan.json", dir).exitCode, 0);
  ASSERT_EQ(Cli("convert " + dir / "plan.json " + dir / "again.spt", dir).exitCode, 0);
  ASSERT_EQ(Cli("convert " + dir / "again.spt " + dir / "again.json", dir).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "plan.json"), ReadBytes(dir / "again.json"));
  EXPECT_EQ(ReadBytes(dir / "plan.spt"), ReadBytes(dir / "again.spt"));
  // And to settings files, which keep the settings only.
  ASSERT_EQ(Cli("convert " + dir / "plan.json " + dir / "p.ss", dir).exitCode, 0);
  CliRun r = Cli("dump " + dir / "p.ss", dir);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\"kind\": \"params\""), std::string::npos);
  EXPECT_NE(r.out.find("\"works\": []"), std::string::npos);
}

TEST_F(CliTool, ErrorsPrintOneLineAndFail) {
  WriteBytes(dir / "junk.spt", "this is not a plan");
  TPlan newer;
  ASSERT_TRUE(newer.SaveToFile(dir / "newer.spt", fmPlan));
  std::string bytes = ReadBytes(dir / "newer.spt");
  bytes.replace(1, 15, "spt00.0000.0009");
  WriteBytes(dir / "newer.spt", bytes);
  WriteBytes(dir / "cut.spt", ReadBytes(dir / "plan.spt").substr(0, 500));
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"dump " + dir / "missing.spt", "cannot open"},
      {"dump " + dir / "junk.spt", "not a plan file"},
      {"dump " + dir / "newer.spt", "newer version"},
      {"dump " + dir / "cut.spt", "damaged or cut short"},
      {"dump " + dir / "plan.txt", "unknown kind of file"},
      {"convert " + dir / "plan.spt " + dir / "no/such/dir/x.spt", "x.spt"},
      {"dump", "usage"},
      {"frobnicate", "unknown command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun r = Cli(c.args, dir);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// The shipped data files are the program's own output and hold sensible
// defaults.
TEST(ShippedData, PertDatHoldsTheDefaultSettings) {
  TempDir dir;
  SetProgramFolder(dir.path().string());
  TPlan plan;
  plan.Settings = TPlanSettings{};
  ASSERT_TRUE(plan.LoadFromFile(std::string(VARUNO_SOURCE_DIR) + "/data/pert.dat", fmDefaults))
      << plan.LastError();
  EXPECT_EQ(plan.VersionRead(fmDefaults).Version, kFileVersion);
  EXPECT_EQ(plan.Settings, DefaultSettings());
  EXPECT_EQ(plan.Settings.RowsPerPage, 30);
  EXPECT_EQ(plan.Settings.BarHeight, 20);
  EXPECT_EQ(plan.Settings.KeyBarHeight, 20);
  EXPECT_EQ(plan.Settings.NumberWidth, 20);
  EXPECT_EQ(plan.Settings.NodeRx1, 9);
  EXPECT_EQ(plan.Settings.TitleDistance, 10);
  EXPECT_EQ(plan.Settings.TitleHeight, 60);
  EXPECT_EQ(plan.Settings.SectionNameWidth, 70);
  EXPECT_EQ(plan.NoteCells.size(), 33u);
  EXPECT_TRUE(plan.Works.empty());
}

TEST(ShippedData, ResourceDatabaseHasCommonResources) {
  std::vector<TResRecord> records;
  ASSERT_TRUE(ReadResFile(std::string(VARUNO_SOURCE_DIR) + "/data/res.kys", records));
  ASSERT_GE(records.size(), 10u);
  bool crane = false, concrete = false;
  for (const auto& r : records) {
    crane |= r.ResName.find("起重机") != std::string::npos;
    concrete |= r.ResName.find("混凝土") != std::string::npos;
    EXPECT_FALSE(r.ResCode.empty());
  }
  EXPECT_TRUE(crane);
  EXPECT_TRUE(concrete);
}

}  // namespace
}  // namespace varuno
