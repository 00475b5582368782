// varuno-cli compute FILE [--table] [-o OUT.spt]: computes the time
// parameters of a plan and prints the computed plan as JSON (the form of
// "dump"), or a table of its works.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/planio.h"
#include "model/plan.h"
#include "model/planjson.h"
#include "schedule/schedule.h"

namespace varuno::cli {
namespace {

// Columns a text takes in a terminal: CJK and other wide characters take two.
int DisplayWidth(std::string_view s) {
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += len >= 3 ? 2 : 1;
    i += len;
  }
  return width;
}

// Appends `s` filled with spaces to `width` columns (on the left when `right`).
void AppendPadded(std::string& out, std::string_view s, int width, bool right = false) {
  const int fill = width - DisplayWidth(s);
  if (fill > 0 && right) out.append(fill, ' ');
  out.append(s);
  if (fill > 0 && !right) out.append(fill, ' ');
}

// A number right-aligned in six columns (its digits are one column each).
void AppendNumber(std::string& out, int v) {
  char text[24] = "      ";
  const auto [end, ec] = std::to_chars(text + 6, text + sizeof text, v);
  (void)ec;  // an int always fits
  const std::ptrdiff_t digits = end - (text + 6);
  const char* from = digits >= 6 ? text + 6 : end - 6;
  out.append(from, static_cast<std::size_t>(end - from));
}

void PrintTable(const TPlan& plan) {
  int nameWidth = 4;
  for (const auto& w : plan.Works) nameWidth = std::max(nameWidth, std::min(DisplayWidth(w->WorkName), 40));
  // The table is made in one buffer and written in large pieces: a plan of
  // 50,000 works is as many lines.
  std::string out;
  out.reserve(1 << 16);
  AppendPadded(out, "code", 6, true);
  out += "  ";
  AppendPadded(out, "name", nameWidth);
  for (const char* title : {"from", "to", "days", "ES", "EF", "LS", "LF", "TF", "FF"})
    AppendPadded(out, title, 6, true);
  out += "  critical\n";
  for (const auto& w : plan.Works) {
    AppendNumber(out, w->WorkCode);
    out += "  ";
    AppendPadded(out, w->WorkName, nameWidth);
    for (int v : {int(w->StartNodeCode), int(w->EndNodeCode), int(w->RunTime), int(w->ES), int(w->EF), int(w->LS),
                  int(w->LF), int(w->TF), int(w->FF)})
      AppendNumber(out, v);
    out += w->Critical ? "  yes\n" : "  no\n";
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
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
