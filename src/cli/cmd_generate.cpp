// varuno-cli generate --works N [--seed S] [--shape NAME] [--compute] -o FILE.spt:
// writes a generated plan of N works; the same shape, N and seed give the
// same plan.
#include <cstdio>
#include <string>

#include "cli/command.h"
#include "cli/planio.h"
#include "model/plan.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno::cli {
namespace {

// Joins the names from PlanShapeNames with "|", skipping the separator before the first name, so
// the names a, b and c give "a|b|c" and an empty list gives an empty string.
std::string ShapeList() {
  std::string list;
  for (const std::string& name : PlanShapeNames()) list += (list.empty() ? "" : "|") + name;
  return list;
}

int RunGenerate(const std::vector<std::string>& args) {
  const std::string usage = "usage: varuno-cli generate --works N [--seed S] [--shape " + ShapeList() +
                            "] [--compute] -o FILE.spt|FILE.spex|FILE.json";
  // works starts at -1 so the check below can tell that --works never came, because ParseWhole
  // only stores values from 1 to 60000; seed is 1 unless given.
  long long works = -1, seed = 1;
  PlanShape shape = PlanShape::Default;
  bool compute = false;
  std::string output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // An option whose value is missing at the end of args drops to the usage failure; a repeated
    // --works, --seed or --shape keeps the last value.
    if (args[i] == "--works" && i + 1 < args.size()) {
      if (!ParseWhole(args[++i], 1, 60000, works)) return Fail("--works takes a number from 1 to 60000");
    } else if (args[i] == "--seed" && i + 1 < args.size()) {
      // The accepted range is exactly that of uint32_t, so the cast passed to GeneratePlan keeps
      // the value; likewise works fits in int.
      if (!ParseWhole(args[++i], 0, 4294967295LL, seed))
        return Fail("--seed takes a number from 0 to 4294967295");
    } else if (args[i] == "--shape" && i + 1 < args.size()) {
      if (!ParsePlanShape(args[++i], shape)) return Fail("--shape takes one of " + ShapeList());
    } else if (args[i] == "--compute") {
      compute = true;
    } else if (args[i] == "-o" && i + 1 < args.size() && output.empty()) {
      output = args[++i];
    } else {
      return Fail(usage);
    }
  }
  if (works < 0 || output.empty()) return Fail(usage);
  // The extension is checked before any plan is generated, so a bad name costs no work.
  if (!IsPlanOutput(output)) return Fail(output + ": a generated plan is written as .spt, .spex or .json");
  TPlan plan;
  GeneratePlan(plan, static_cast<int>(works), static_cast<uint32_t>(seed), shape);
  // Without --compute the plan is saved as generated, uncomputed.
  if (compute) ComputeSchedule(plan);
  std::string error;
  // Any save error comes back in error and becomes the failure message; 0 is returned only after a
  // successful save.
  if (!SaveAny(output, plan, JsonKind::Plan, kFileVersion, error)) return Fail(error);
  return 0;
}

CliCommandRegistrar registrar(
    {"generate",
     "generate --works N [--seed S] [--shape NAME] [--compute] -o FILE.spt  write a sample plan of N "
     "works (same shape, N and seed, same plan); shapes: default, gaps, chain, wide, restdays, dummies, "
     "loop, hub, layered; --compute stores it computed",
     RunGenerate});

}  // namespace
}  // namespace varuno::cli
