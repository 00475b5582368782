// varuno-cli export PLAN.spt -o OUT.xml|OUT.csv: writes the works of a plan
// as an MS Project XML file or a CSV table (dummies become links, lag works
// lags, outline folders summary tasks or folder names).
#include <string>

#include "cli/command.h"
#include "interchange/interchange.h"
#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno::cli {
namespace {

int RunExport(const std::vector<std::string>& args) {
  const char* usage = "usage: varuno-cli export PLAN.spt -o OUT.xml|OUT.csv";
  std::string input, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      return Fail(usage);
    }
  }
  if (input.empty() || output.empty()) return Fail(usage);
  if (TableFormatOf(output) == TableFormat::Unknown)
    return Fail(output + ": the output must end in .xml or .csv");
  TPlan plan;
  if (!plan.LoadFromFile(input, fmPlan)) return Fail(input + ": " + plan.LastError());
  ComputeSchedule(plan);
  std::string error;
  if (!ExportTable(plan, output, &error)) return Fail(error);
  return 0;
}

CliCommandRegistrar registrar(
    {"export",
     "export PLAN.spt -o OUT.xml|OUT.csv  write the works of a plan as an MS Project XML "
     "file or a CSV table",
     RunExport});

}  // namespace
}  // namespace varuno::cli
