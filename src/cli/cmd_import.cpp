// varuno-cli import TABLE.csv|PROJECT.xml -o PLAN.spt [--start yyyy-mm-dd]
// [--stats]: draws the arrow network of a schedule table and saves it as a
// computed plan.
#include <cstdio>
#include <string>

#include "cli/command.h"
#include "interchange/interchange.h"
#include "model/plan.h"

namespace varuno::cli {
namespace {

int RunImport(const std::vector<std::string>& args) {
  const char* usage =
      "usage: varuno-cli import TABLE.csv|PROJECT.xml -o PLAN.spt [--start yyyy-mm-dd] [--stats]";
  // start stays empty unless --start is given and is handed to ReadTableFile unchecked.
  std::string input, output, start;
  bool stats = false;
  // Options may come in any order; the first argument not starting with '-' is the input, and a
  // second such argument or any unknown option fails with the usage text.
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A repeated -o or --start keeps the last value.
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (args[i] == "--start" && i + 1 < args.size()) {
      start = args[++i];
    } else if (args[i] == "--stats") {
      stats = true;
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      return Fail(usage);
    }
  }
  if (input.empty() || output.empty()) return Fail(usage);
  TPlan plan;
  std::string error;
  TNetworkStats s;
  TScheduleTable table;
  if (!ReadTableFile(input, start, table, error)) return Fail(error);
  // Table warnings are printed to stderr but do not stop the import.
  for (const std::string& w : table.warnings) std::fprintf(stderr, "varuno-cli: warning: %s\n", w.c_str());
  // BuildNetwork fills both the plan and the counts in s that --stats prints.
  if (!BuildNetwork(table, plan, &s, error)) return Fail(input + "：" + error);
  // The plan is written in the fmPlan format whatever the extension of output.
  if (!plan.SaveToFile(output, fmPlan)) return Fail(output + ": " + plan.LastError());
  // Statistics go to stdout only after the save succeeds; the project length is read from the plan
  // header that BuildNetwork filled.
  if (stats)
    std::printf(
        "works %d, links %d, lag works %d, milestones %d, dummies %d (one per link: %d), nodes %d, rows %d, "
        "crossings %d, project %d days\n",
        s.tableWorks, s.links, s.lagWorks, s.milestones, s.dummies, s.plainDummies, s.nodes, s.rows,
        s.crossings, static_cast<int>(plan.Header.ProjDays));
  return 0;
}

CliCommandRegistrar registrar(
    {"import",
     "import TABLE.csv|PROJECT.xml -o PLAN.spt [--start yyyy-mm-dd] [--stats]  draw the "
     "arrow network of a schedule table (CSV or MS Project XML) and save it as a plan",
     RunImport});

}  // namespace
}  // namespace varuno::cli
