// varuno-cli compute FILE [--table] [-o OUT.spt]: computes the time
// parameters of a plan and prints the computed plan as JSON (the form of
// "dump"), or a table of its works.
#include <cstdio>
#include <string>

#include "cli/command.h"
#include "cli/planio.h"
#include "model/plan.h"
#include "model/planjson.h"
#include "schedule/schedule.h"

namespace varuno::cli {
namespace {

// Columns a text takes in a terminal: CJK and other wide characters take two.
int DisplayWidth(const std::string& s) {
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += len >= 3 ? 2 : 1;
    i += len;
  }
  return width;
}

std::string Pad(const std::string& s, int width, bool right = false) {
  int fill = width - DisplayWidth(s);
  if (fill <= 0) return s;
  return right ? std::string(fill, ' ') + s : s + std::string(fill, ' ');
}

void PrintTable(const TPlan& plan) {
  int nameWidth = 4;
  for (const auto& w : plan.Works) nameWidth = std::max(nameWidth, std::min(DisplayWidth(w->WorkName), 40));
  std::string head = Pad("code", 6, true) + "  " + Pad("name", nameWidth) + Pad("from", 6, true) +
                     Pad("to", 6, true) + Pad("days", 6, true) + Pad("ES", 6, true) + Pad("EF", 6, true) +
                     Pad("LS", 6, true) + Pad("LF", 6, true) + Pad("TF", 6, true) + Pad("FF", 6, true) +
                     "  critical\n";
  std::fputs(head.c_str(), stdout);
  for (const auto& w : plan.Works) {
    auto num = [](int v) { return Pad(std::to_string(v), 6, true); };
    std::string line = num(w->WorkCode) + "  " + Pad(w->WorkName, nameWidth) + num(w->StartNodeCode) +
                       num(w->EndNodeCode) + num(w->RunTime) + num(w->ES) + num(w->EF) + num(w->LS) +
                       num(w->LF) + num(w->TF) + num(w->FF) + (w->Critical ? "  yes" : "  no") + "\n";
    std::fputs(line.c_str(), stdout);
  }
  std::printf("project duration: %d days (%s to %s)\n", plan.Header.ProjDays, plan.Header.StartDate.c_str(),
              plan.Header.EndDate.c_str());
}

int RunCompute(const std::vector<std::string>& args) {
  const char* usage = "usage: varuno-cli compute FILE [--table] [-o OUT.spt|OUT.spex|OUT.json]";
  std::string input, output;
  bool table = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--table") {
      table = true;
    } else if (args[i] == "-o" && i + 1 < args.size() && output.empty()) {
      output = args[++i];
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      return Fail(usage);
    }
  }
  if (input.empty()) return Fail(usage);
  if (!output.empty() && !IsPlanOutput(output))
    return Fail(output + ": a computed plan is written as .spt, .spex or .json");
  TPlan plan;
  JsonKind kind = JsonKind::Plan;
  int version = kFileVersion;
  std::string error;
  if (!LoadAny(input, plan, kind, version, error)) return Fail(error);
  const ScheduleResult result = ComputeSchedule(plan);
  ReportSchedule(input, result);
  // A plan the checks refused was not computed: nothing to show or write.
  if (result.stopped()) return ExitCodeOf(result);
  if (table) {
    PrintTable(plan);
  } else {
    WritePlanJson(plan, [](std::string_view part) { std::fwrite(part.data(), 1, part.size(), stdout); });
  }
  if (!output.empty() && !SaveAny(output, plan, JsonKind::Plan, kFileVersion, error)) return Fail(error);
  return ExitCodeOf(result);
}

CliCommandRegistrar registrar(
    {"compute",
     "compute FILE [--table] [-o OUT.spt|.spex|.json]  compute the time parameters; print the plan as "
     "JSON or a table of works (exit 2 when the plan has a fault: a loop, missing nodes, duplicate IDs, "
     "days out of range)",
     RunCompute});

}  // namespace
}  // namespace varuno::cli
