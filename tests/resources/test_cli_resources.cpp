// varuno-cli resources: the daily demand table of a plan.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "fixtures.h"
#include "model/plan.h"

namespace varuno {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Exit status plus everything the command printed to stdout and stderr.
struct CliRun {
  int exitCode;
  std::string out, err;
};

// Runs the resources command through the shell, with both streams redirected to files in dir; the
// exit code is -1 when the process did not exit normally.
CliRun Cli(const std::string& args, const TempDir& dir) {
  const std::string out = dir / "stdout", err = dir / "stderr";
  const std::string command = std::string(VARUNO_CLI) + " resources " + args + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

class CliResources : public ::testing::Test {
 protected:
  TempDir dir;
  // Builds a five-day plan with two resource lines, saved as plan.spt for the command to read.
  void SetUp() override {
    TPlan plan;
    plan.Header.ProjName = "试验工程";
    plan.Header.StartDate = "2026-03-30";
    plan.Header.EndDate = "2026-04-03";
    auto add = [&](const char* code, const char* name, const char* runs) {
      auto r = std::make_unique<Treschart>();
      r->ResCode = code;
      r->ResName = name;
      r->ResUnit = "工日";
      r->LinePara = runs;
      plan.ResCharts.push_back(std::move(r));
    };
    // Each run is start#end#amount, and overlapping runs add up: GJ01 needs 0 on days 1–2 and 4 on
    // days 3–5 (total 12); HNT gets 1.5 on days 1–3 plus 1 on day 2, giving 2.5 that day and 5.5
    // in total.
    add("GJ01", "钢筋工, 二班", "#1#2#0#3#5#4");
    add("HNT", "混凝土", "#1#3#1.5#2#2#1");
    ASSERT_TRUE(plan.SaveToFile(dir / "plan.spt", fmPlan));
  }
};

TEST_F(CliResources, CsvHasOneRowPerProjectDay) {
  const CliRun r = Cli(dir / "plan.spt --csv", dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The GJ01 header contains a comma, so it is written in double quotes.
  EXPECT_EQ(r.out,
            "day,date,\"GJ01 钢筋工, 二班 (工日)\",HNT 混凝土 (工日)\n"
            "1,2026-03-30,0,1.5\n"
            "2,2026-03-31,0,2.5\n"
            "3,2026-04-01,4,1.5\n"
            "4,2026-04-02,4,0\n"
            "5,2026-04-03,4,0\n");
  const CliRun c = Cli(dir / "plan.spt --csv --cumulative", dir);
  EXPECT_NE(c.out.find("\n5,2026-04-03,12,5.5\n"), std::string::npos) << c.out;
}

TEST_F(CliResources, TableEndsWithTotalsAndBadInputFails) {
  const CliRun r = Cli(dir / "plan.spt", dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("5 days; 2 resource chart line(s)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("total 12, peak 4 per day"), std::string::npos) << r.out;
  const std::string last = r.out.substr(r.out.rfind("total"));
  EXPECT_NE(last.find("12"), std::string::npos);
  EXPECT_NE(last.find("5.5"), std::string::npos);
  // A missing file, no arguments and an unknown option each give exit code 1.
  EXPECT_EQ(Cli(dir / "missing.spt", dir).exitCode, 1);
  EXPECT_EQ(Cli("", dir).exitCode, 1);
  EXPECT_EQ(Cli(dir / "plan.spt --bogus", dir).exitCode, 1);
}

}  // namespace
}  // namespace varuno
