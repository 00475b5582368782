// varuno-cli dump and convert, run as a user runs them, and the data files
// the program ships.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <limits>

#include "base/prompter.h"
#include "fixtures.h"
#include "model/planjson.h"
#include "model/resfile.h"

namespace varuno {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// What one run of the tool left behind: its exit code and everything it wrote to standard output
// and standard error.
struct CliRun {
  int exitCode;
  std::string out;
  std::string err;
};

CliRun Cli(const std::string& args, const TempDir& dir) {
  const std::string out = dir / "stdout", err = dir / "stderr";
  // The tool's path comes from VARUNO_CLI; arguments are pasted into the shell command unquoted,
  // so paths and values must hold no spaces or shell characters unless the caller quotes them, as
  // one option case does.
  std::string command = std::string(VARUNO_CLI) + " " + args + " >" + out + " 2>" + err;
  int status = std::system(command.c_str());
  // Both streams are read back from files in dir, which each run overwrites; the exit code is -1
  // when the process did not exit normally, for example when a signal ended it.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

class CliTool : public ::testing::Test {
 protected:
  // Each test starts with plan.spt in its own folder: the sample plan saved as a plan file with
  // its password cleared.
  void SetUp() override {
    TPlan plan;
    testing::FillSamplePlan(plan);
    plan.Header.Password.clear();
    ASSERT_TRUE(plan.SaveToFile(dir / "plan.spt", fmPlan));
  }
  TempDir dir;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  // Declared after prompter, so the shared pointer exists when the scope is built from it; members
  // are destroyed in reverse, so the scope ends before the prompter is released and the folder
  // removed.
  PrompterScope scope{prompter};
};

TEST_F(CliTool, DumpPrintsTheWholePlanAsJson) {
  CliRun r = Cli("dump " + dir / "plan.spt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each fragment checks one top-level section, the version, a work name, a setting or a rest day
  // of the sample plan; the failure message names the fragment that is missing.
  for (const char* key :
       {"\"kind\": \"plan\"", "\"version\": 5", "\"header\"", "\"settings\"", "\"legend\"", "\"noteCells\"",
        "\"resCharts\"", "\"works\"", "\"nodes\"", "\"restDays\"", "\"sections\"", "\"outline\"",
        "\"WorkName\": \"土方开挖\"", "\"DayWidth\": 14", "\"2026-03-07\""})
    EXPECT_NE(r.out.find(key), std::string::npos) << key;
}

TEST_F(CliTool, ConvertRoundTripsThroughJson) {
  // Converting binary to JSON to binary to JSON must reach a fixed point: both JSON texts and both
  // binary files are compared byte for byte, so a field dropped or altered in either direction
  // fails here.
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
  // An empty works list in the dump shows that the settings file keeps no works.
  EXPECT_NE(r.out.find("\"works\": []"), std::string::npos);
}

TEST_F(CliTool, ErrorsPrintOneLineAndFail) {
  WriteBytes(dir / "junk.spt", "this is not a plan");
  TPlan newer;
  ASSERT_TRUE(newer.SaveToFile(dir / "newer.spt", fmPlan));
  std::string bytes = ReadBytes(dir / "newer.spt");
  // Overwrites the 15-character tag after the length byte so its version digit reads 9.
  bytes.replace(1, 15, "spt00.0000.0009");
  WriteBytes(dir / "newer.spt", bytes);
  // The first 500 bytes of the real plan make a file that ends inside its data.
  WriteBytes(dir / "cut.spt", ReadBytes(dir / "plan.spt").substr(0, 500));
  // Every case must fail with nothing on standard output and the phrase on standard error;
  // plan.txt does not exist, so its kind has to be judged from the name before any opening, and an
  // unwritable output must be named in the message.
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

// --- Hostile and odd inputs ----------------------------------------------------

// A JSON plan of works between nodes 1..n (node days given; none: no
// "NodeTime" at all, which reads as day 0).
std::string JsonPlan(const std::vector<int>& nodeDays, const std::string& works,
                     const std::string& extra = "") {
  std::string nodes;
  for (std::size_t i = 0; i < nodeDays.size(); ++i) {
    nodes += std::string(i ? ", " : "") + "{\"NodeID\": " + std::to_string(i + 1);
    // A negative day leaves NodeTime out of that node: {0, -1} gives {"NodeID": 1, "NodeTime": 0}
    // and {"NodeID": 2}.
    if (nodeDays[i] >= 0) nodes += ", \"NodeTime\": " + std::to_string(nodeDays[i]);
    nodes += "}";
  }
  // extra is pasted straight after the header object, so a non-empty extra has to start with a
  // comma.
  return "{\"kind\": \"plan\", \"header\": {\"StartDate\": \"2024-03-01\"}" + extra + ", \"nodes\": [" +
         nodes + "], \"works\": [" + works + "]}";
}
// One work with only its ID, start and end node and running time.
std::string JsonWork(int id, int from, int to, int days) {
  return "{\"WorkID\": " + std::to_string(id) + ", \"StartNode\": " + std::to_string(from) +
         ", \"EndNode\": " + std::to_string(to) + ", \"RunTime\": " + std::to_string(days) + "}";
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // Counts non-overlapping matches by resuming after each one, so "aaaa" holds "aa" twice.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Plans that do not add up get the same status from compute and render; a
// refused plan prints nothing and writes nothing.
TEST_F(CliTool, PlansThatDoNotAddUpGetOneStatusFromEveryCommand) {
  const std::string chain = JsonWork(1, 1, 2, 5) + ", " + JsonWork(2, 2, 3, 3);
  // Cases: all node days omitted, accepted with a warning; a 65535-day work; three chained
  // 40000-day works; works on a plan with no nodes; two works with ID 1; two nodes with ID 2; a
  // loop from node 1 to 2 and back; and a work ending at the absent node 7. The dupnode text
  // replaces the 11 characters of "NodeID": 3 with "NodeID": 2.
  const struct {
    const char* name;
    std::string json;
    int exitCode;
    const char* says;
  } cases[] = {
      {"zero", JsonPlan({-1, -1, -1}, chain), 0, "warning: "},
      {"long", JsonPlan({0, 65535}, JsonWork(1, 1, 2, 65535)), 2, "超出可计算的范围"},
      {"chained",
       JsonPlan({0, 0, 0, 0},
                JsonWork(1, 1, 2, 40000) + ", " + JsonWork(2, 2, 3, 40000) + ", " + JsonWork(3, 3, 4, 40000)),
       2, "需要到第40000天"},
      {"nonodes", JsonPlan({}, chain), 2, "开始节点和结束节点都不存在"},
      {"dupwork", JsonPlan({0, 5, 8}, JsonWork(1, 1, 2, 5) + ", " + JsonWork(1, 2, 3, 3)), 2,
       "重复的工作编号"},
      {"dupnode",
       JsonPlan({0, 5, 8}, chain)
           .replace(JsonPlan({0, 5, 8}, chain).find("\"NodeID\": 3"), 11, "\"NodeID\": 2"),
       2, "重复的节点编号"},
      {"loop", JsonPlan({0, 5}, JsonWork(1, 1, 2, 5) + ", " + JsonWork(2, 2, 1, 3)), 2, "网络图中存在循环"},
      {"missing", JsonPlan({0, 5}, JsonWork(1, 1, 2, 5) + ", " + JsonWork(2, 2, 7, 3)), 2, "节点不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.name) + ".json");
    WriteBytes(path, c.json);
    CliRun compute = Cli("compute " + path + " --table", dir);
    EXPECT_EQ(compute.exitCode, c.exitCode) << compute.err;
    // Both the message and the path must appear exactly once, so the problem is reported a single
    // time.
    EXPECT_EQ(Count(compute.err, c.says), 1) << compute.err;
    EXPECT_EQ(Count(compute.err, path), 1) << "the path once: " << compute.err;
    CliRun render = Cli("render " + path + " -o " + dir / (std::string(c.name) + ".svg"), dir);
    EXPECT_EQ(render.exitCode, c.exitCode) << render.err;
    EXPECT_NE(render.err.find(c.says), std::string::npos) << render.err;
    // dump and convert show or convert the file as it is, with the same status.
    for (const std::string& command : {"dump " + path, "convert " + path + " " + dir / "copy.spt"}) {
      CliRun r = Cli(command, dir);
      EXPECT_EQ(r.exitCode, c.exitCode) << command << r.err;
      EXPECT_EQ(Count(r.err, c.says), 1) << command << r.err;
    }
    // The loop and missing-node cases are left out of this check, so only the other refused plans
    // must print no numbers and leave no SVG behind.
    if (c.exitCode == 2 && std::string(c.says).find("循环") == std::string::npos &&
        std::string(c.says).find("节点不存在") == std::string::npos) {
      EXPECT_TRUE(compute.out.empty()) << "a plan that was not computed shows no numbers";
      EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.name) + ".svg")));
    }
  }
  // The plan whose node days were all 0 is computed, not wrapped.
  CliRun r = Cli("compute " + dir / "zero.json --table", dir);
  // The chain of 5 and 3 days from day 0 ends on day 8 counted from the header's start date; no
  // 655 anywhere in the output shows that no day count wrapped near 65535.
  EXPECT_NE(r.out.find("project duration: 8 days (2024-03-01 to 2024-03-08)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("655"), std::string::npos) << r.out;
}

// The foundation example with its excavation lengthened in the JSON: the
// nodes after it move, and the duration is what the works need.
TEST_F(CliTool, ALengthenedWorkMovesTheNodesAfterIt) {
  // The example plan is read from the source tree and loaded directly, so its excavation work can
  // be found by name and changed.
  const std::string example = std::string(VARUNO_SOURCE_DIR) + "/examples/foundation.spt";
  TPlan plan;
  ASSERT_TRUE(plan.LoadFromFile(example, fmPlan));
  Twork* dig = nullptr;
  for (auto& w : plan.Works)
    if (w->WorkName == "土方开挖") dig = w.get();
  ASSERT_NE(dig, nullptr);
  CliRun before = Cli("compute " + example + " --table", dir);
  ASSERT_EQ(before.exitCode, 0) << before.err;
  // added is how many days the work grows to reach 12; it must be positive, and the duration is
  // expected to grow by exactly that much, which holds when every added day delays the project
  // end.
  const int added = 12 - dig->RunTime;
  ASSERT_GT(added, 0);
  dig->RunTime = 12;
  // The lengthened plan is written as JSON with the nodes' stored days unchanged, so compute has
  // to move the later nodes itself and report that once.
  WriteBytes(dir / "longer.json", PlanToJson(plan));
  CliRun after = Cli("compute " + dir / "longer.json --table", dir);
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(Count(after.err, "已推后"), 1) << after.err;
  // Reads the number after "project duration: ", 18 characters long, with atoi; -1 when the line
  // is absent, which still fails the comparison since added is positive.
  auto days = [](const std::string& out) {
    auto at = out.find("project duration: ");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 18);
  };
  EXPECT_EQ(days(after.out), days(before.out) + added) << after.out;
}

TEST_F(CliTool, HostileJsonIsRefusedNamingWhatIsWrong) {
  // 110000 nested brackets go far past the 64-level limit the message names.
  std::string deep = std::string(110000, '[') + std::string(110000, ']');
  std::string manyObjects = "{\"works\": [";
  // 70000 empty work objects are more than the 65535 entries a list may hold.
  for (int i = 0; i < 70000; ++i) manyObjects += i ? ",{}" : "{}";
  manyObjects += "]}";
  // Cases cover nesting, the largest 64-bit unsigned value and a negative value for unsigned
  // fields, a fraction, a huge and a newer version, an unknown kind, too many works, an
  // overflowing and a textual rate, and truncated JSON.
  const struct {
    const char* name;
    std::string json;
    const char* says;
  } cases[] = {
      {"deep", "{\"works\": " + deep + "}", "nested more than 64 levels"},
      {"bigforceend", JsonPlan({0, 5}, "{\"WorkID\": 1, \"ForceEnd\": 18446744073709551615}"),
       "works[0].ForceEnd is out of range (18446744073709551615)"},
      {"negwrap", JsonPlan({0, 5}, "{\"WorkID\": -1}"), "works[0].WorkID is out of range (-1)"},
      {"decimal", JsonPlan({0, 5}, "{\"WorkID\": 1.5}"), "works[0].WorkID is not a whole number"},
      {"hugeversion", "{\"version\": 1e300}", "version is not a whole number"},
      {"newer", "{\"version\": 6}", "newer version"},
      {"kind", "{\"kind\": \"pictures\"}", "kind must be"},
      {"many", manyObjects, "works has more than 65535 entries"},
      {"hugerate", JsonPlan({0, 5}, "{\"WorkID\": 1, \"Rate\": 1e999}"), "number overflow parsing '1e999'"},
      {"badrate", JsonPlan({0, 5}, "{\"WorkID\": 1, \"Rate\": \"lots\"}"), "works[0].Rate must be a number"},
      {"broken", "{\"works\": [", "not a JSON document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string(c.name) + ".json");
    WriteBytes(path, c.json);
    // dump, compute and convert must refuse alike: exit 1 and a single stderr line that names the
    // path once and says what is wrong.
    for (const char* command : {"dump ", "compute ", "convert "}) {
      const std::string extra = std::string(command) == "convert " ? " " + dir / "out.spt" : "";
      CliRun r = Cli(command + path + extra, dir);
      EXPECT_EQ(r.exitCode, 1) << command << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << command << r.err;
      EXPECT_EQ(Count(r.err, path), 1) << r.err;
      EXPECT_EQ(Count(r.err, "\n"), 1) << r.err;
    }
  }
  // No refused input let convert write its output file.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.spt"));
}

// The kind is read as a value; NaN and infinities round-trip through JSON.
TEST_F(CliTool, JsonKindAndNonFiniteNumbersRoundTrip) {
  // The kind is written without the space after the colon that dump puts there.
  WriteBytes(dir / "d.json", "{\"kind\":\"defaults\"}");
  CliRun r = Cli("dump " + dir / "d.json", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"kind\": \"defaults\""), std::string::npos);

  TPlan plan;
  testing::FillSamplePlan(plan);
  plan.Header.Password.clear();
  // JSON has no literals for NaN or the infinities, so these values must come out as the strings
  // checked below.
  plan.Works[0]->Rate = std::numeric_limits<double>::quiet_NaN();
  plan.Works[1]->Rate = std::numeric_limits<double>::infinity();
  plan.Works[2]->Rate = -std::numeric_limits<double>::infinity();
  plan.Settings.PrintScale = std::numeric_limits<double>::quiet_NaN();
  ASSERT_TRUE(plan.SaveToFile(dir / "odd.spt", fmPlan));
  ASSERT_EQ(Cli("convert " + dir / "odd.spt " + dir / "odd.json", dir).exitCode, 0);
  const std::string json = ReadBytes(dir / "odd.json");
  for (const char* text :
       {"\"Rate\": \"NaN\"", "\"Rate\": \"Infinity\"", "\"Rate\": \"-Infinity\"", "\"PrintScale\": \"NaN\""})
    EXPECT_NE(json.find(text), std::string::npos) << text;
  r = Cli("convert " + dir / "odd.json " + dir / "back.spt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The binary written back from JSON must equal the first binary byte for byte.
  EXPECT_EQ(ReadBytes(dir / "back.spt"), ReadBytes(dir / "odd.spt"));
}

// Oversized files are refused from their size, before they are read.
TEST_F(CliTool, OversizedInputIsRefusedBeforeItIsRead) {
  auto sparse = [&](const std::string& name, long long bytes) {
    // The comma operator first writes a one-byte file and then passes its path; resize_file
    // extends it to the given size without the test writing that many bytes.
    std::filesystem::resize_file((WriteBytes(dir / name, "{"), dir / name),
                                 static_cast<std::uintmax_t>(bytes));
  };
  // 600 << 20 is 600 MiB and 1536 << 20 is 1.5 GiB, shown in the messages as 600.0 MB and 1.5 GB.
  sparse("huge.spt", 600ll << 20);
  sparse("huge.json", 1536ll << 20);
  // A link to /dev/zero gives an endless input with no useful size, which only a device check can
  // refuse.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.spt");
  const struct {
    const char* name;
    const char* says;
  } cases[] = {
      {"huge.spt", "is too large: 600.0 MB"},
      {"huge.json", "is too large: 1.5 GB"},
      {"zero.spt", "is a device"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"dump ", "compute "}) {
      SCOPED_TRACE(std::string(command) + c.name);
      CliRun r = Cli(command + dir / c.name, dir);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      // No bad_alloc in the message shows the refusal came before memory for the contents was
      // requested.
      EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
      EXPECT_EQ(Count(r.err, dir / c.name), 1) << r.err;
    }
  }
}

// The output's name picks its kind; every plan-reading command reads every
// plan kind.
TEST_F(CliTool, OutputKindsFollowTheNameAndEveryPlanKindIsRead) {
  ASSERT_EQ(Cli("convert " + dir / "plan.spt " + dir / "plan.json", dir).exitCode, 0);
  // plan.spex is made from the binary plan so each of the three input kinds exists.
  ASSERT_EQ(Cli("convert " + dir / "plan.spt " + dir / "plan.spex", dir).exitCode, 0);
  for (const char* input : {"plan.spt", "plan.spex", "plan.json"}) {
    SCOPED_TRACE(input);
    for (const char* output : {"out.json", "out.spt", "out.spex"}) {
      std::filesystem::remove(dir / output);
      CliRun r = Cli("compute " + dir / input + " -o " + dir / output, dir);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const std::string bytes = ReadBytes(dir / output);
      // JSON output starts with a brace; both binary kinds start with the length byte and then
      // spt, so bytes 1 to 3 are compared.
      if (std::string(output) == "out.json")
        EXPECT_EQ(bytes.substr(0, 1), "{");
      else
        EXPECT_EQ(bytes.substr(1, 3), "spt");
    }
    EXPECT_EQ(Cli("dump " + dir / input, dir).exitCode, 0);
  }
  // Unsupported output names must fail with exit 1, leave no file and be named exactly once.
  const struct {
    std::string args;
    std::string refused;
  } refusals[] = {
      {"compute " + dir / "plan.spt -o " + dir / "out.png", dir / "out.png"},
      {"compute " + dir / "plan.spt -o " + dir / "out.txt", dir / "out.txt"},
      {"generate --works 5 -o " + dir / "gen.png", dir / "gen.png"},
      {"convert " + dir / "plan.spt " + dir / "out.docx", dir / "out.docx"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.args);
    CliRun r = Cli(c.args, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(c.refused));
    EXPECT_EQ(Count(r.err, c.refused), 1) << r.err;
  }
  // A generated plan saved as JSON has to be accepted by compute.
  ASSERT_EQ(Cli("generate --works 5 -o " + dir / "gen.json", dir).exitCode, 0);
  EXPECT_EQ(Cli("compute " + dir / "gen.json", dir).exitCode, 0);
}

// Numbers on the command line are whole texts within their range.
TEST_F(CliTool, OptionNumbersAreParsedStrictly) {
  const std::string plan = dir / "plan.spt", png = " -o " + dir / "x.png";
  // Refused values include 4294967297, one past the 32-bit range, trailing text, out-of-range
  // widths and zooms, NaN, a fraction and a leading space for an integer, a missing value, a plus
  // sign and a negative seed; each message names its option.
  const struct {
    std::string args;
    const char* says;
  } cases[] = {
      {"render " + plan + png + " --day-width 4294967297", "--day-width"},
      {"render " + plan + png + " --day-width abc", "--day-width"},
      {"render " + plan + png + " --day-width 27", "--day-width"},
      {"render " + plan + png + " --zoom 2xyz", "--zoom"},
      {"render " + plan + png + " --zoom nan", "--zoom"},
      {"render " + plan + png + " --zoom 0.05", "--zoom"},
      {"render " + plan + png + " --view 2.9", "--view"},
      {"render " + plan + png + " --view ' 2'", "--view"},
      {"render " + plan + png + " --view", "--view needs a value"},
      {"generate --works 10x -o " + dir / "g.spt", "--works"},
      {"generate --works +5 -o " + dir / "g.spt", "--works"},
      {"generate --works 5 --seed -1 -o " + dir / "g.spt", "--seed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun r = Cli(c.args, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // None of the refused runs created its output.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "g.spt"));
}

// Pictures: one too large to hold in memory is refused with one line naming
// SVG and PDF; a failed picture leaves the old file byte for byte.
TEST_F(CliTool, PicturesTooLargeAreRefusedAndTheOldFileStays) {
  // 2000 works at zoom 8 and day width 26 make a picture too large for each of the three raster
  // formats.
  ASSERT_EQ(Cli("generate --works 2000 -o " + dir / "big.spt", dir).exitCode, 0);
  for (const char* kind : {"png", "jpg", "bmp"}) {
    SCOPED_TRACE(kind);
    const std::string out = dir / (std::string("old.") + kind);
    WriteBytes(out, "the old picture");
    CliRun r = Cli("render " + dir / "big.spt --zoom 8 --day-width 26 -o " + out, dir);
    EXPECT_EQ(r.exitCode, 1);
    // The tool's name appears once, so there is one message line; the failure output is trimmed to
    // 2000 characters.
    EXPECT_EQ(Count(r.err, "varuno-cli"), 1) << r.err.substr(0, 2000);
    EXPECT_EQ(Count(r.err, "QPainter"), 0) << "nothing is drawn";
    EXPECT_NE(r.err.find(".svg or .pdf"), std::string::npos) << r.err;
    // The old picture must still be there byte for byte after the failed render.
    EXPECT_EQ(ReadBytes(out), "the old picture");
  }
  // Written through the atomic writer: over a link the target gets the
  // picture and the link stays.
  WriteBytes(dir / "target.svg", "old");
  std::filesystem::create_symlink(dir / "target.svg", dir / "link.svg");
  ASSERT_EQ(Cli("render " + dir / "plan.spt -o " + dir / "link.svg", dir).exitCode, 0);
  // The link remains a link and the SVG lands in its target.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.svg"));
  EXPECT_NE(ReadBytes(dir / "target.svg").find("<svg"), std::string::npos);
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
  // The shipped defaults must be written in the current file version.
  EXPECT_EQ(plan.VersionRead(fmDefaults).Version, kFileVersion);
  EXPECT_EQ(plan.Settings, DefaultSettings());
  // Spot checks of single defaults, then 33 legend cells and no works.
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
  // The shipped resource file must load and hold at least ten records, some with names containing
  // the two searched words, each with a non-empty code.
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
