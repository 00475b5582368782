// varuno-cli import and export, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/plan.h"

namespace {

namespace fs = std::filesystem;

// CliRun gives each test a fresh directory under the system temp directory and deletes it in
// TearDown. Run launches the VARUNO_CLI binary through the shell with stdout sent to out.txt and
// stderr to err.txt in that directory.
class CliRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time from sharing one
    // directory.
    dir_ = fs::temp_directory_path() / ("varuno-cli-interchange-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Run(const std::string& args) {
    const std::string command =
        std::string(VARUNO_CLI) + " " + args + " >" + Path("out.txt") + " 2>" + Path("err.txt");
    const int status = std::system(command.c_str());
    // Gives the program's exit code, or -1 when the shell did not exit normally, for example when
    // it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

// The example CSV reports 60 table works, yet the saved plan holds more works, since the drawn
// network adds works of its own. Exporting to XML and to CSV and importing each result again must
// report 60 works both times.
TEST_F(CliRun, ImportExportAndImportAgain) {
  const std::string csv = std::string(VARUNO_SOURCE_DIR) + "/examples/residential-schedule.csv";
  ASSERT_EQ(Run("import " + csv + " -o " + Path("plan.spt") + " --stats"), 0) << Read("err.txt");
  EXPECT_NE(Read("out.txt").find("works 60"), std::string::npos) << Read("out.txt");
  varuno::TPlan plan;
  ASSERT_TRUE(plan.LoadFromFile(Path("plan.spt"), varuno::fmPlan)) << plan.LastError();
  EXPECT_GT(plan.Works.size(), 60u);
  for (const char* out : {"back.xml", "back.csv"}) {
    ASSERT_EQ(Run("export " + Path("plan.spt") + " -o " + Path(out)), 0) << Read("err.txt");
    ASSERT_EQ(Run("import " + Path(out) + " -o " + Path("again.spt") + " --stats"), 0) << Read("err.txt");
    EXPECT_NE(Read("out.txt").find("works 60"), std::string::npos) << out << ": " << Read("out.txt");
  }
}

TEST_F(CliRun, BadTableWritesNothingAndNamesTheRow) {
  // The header counts as row 1, so the refused 1SF link is on row 3, which is the 第3行 the error
  // must name.
  std::ofstream(Path("bad.csv")) << "代号,名称,工期,紧前工作\n1,甲,3,\n2,乙,2,1SF\n";
  EXPECT_EQ(Run("import " + Path("bad.csv") + " -o " + Path("plan.spt")), 1);
  EXPECT_FALSE(fs::exists(Path("plan.spt")));
  EXPECT_NE(Read("err.txt").find("第3行"), std::string::npos) << Read("err.txt");
  EXPECT_EQ(Run("export " + Path("missing.spt") + " -o " + Path("out.xml")), 1);
  EXPECT_FALSE(fs::exists(Path("out.xml")));
  EXPECT_EQ(Run("export " + Path("missing.spt") + " -o " + Path("out.doc")), 1);
}

}  // namespace
