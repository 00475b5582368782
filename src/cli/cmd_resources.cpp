// varuno-cli resources PLAN [--csv] [--cumulative]: the daily demand of each
// resource chart line of a plan, one row per project day.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/dates.h"
#include "base/paramstring.h"
#include "cli/command.h"
#include "cli/planio.h"
#include "resources/resdemand.h"

namespace varuno::cli {
namespace {

const char* const kUsage = "usage: varuno-cli resources PLAN [--csv] [--cumulative]";

// Columns a text takes in a terminal: CJK and other wide characters take two.
int DisplayWidth(const std::string& s) {
  // Walks UTF-8 by lead byte: the top bits give the sequence length (1 to 4 bytes). Sequences of 3
  // or 4 bytes count as two columns, others as one. For example, two CJK characters (6 bytes) give
  // 4, and "é" (2 bytes) gives 1.
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    width += len >= 3 ? 2 : 1;
    i += len;
  }
  return width;
}

// Right-aligns by display width; a text already as wide as `width` or wider comes back unchanged.
std::string PadLeft(const std::string& s, int width) {
  const int fill = width - DisplayWidth(s);
  return fill > 0 ? std::string(std::size_t(fill), ' ') + s : s;
}

// Quotes a field only when it holds a comma, quote, CR or LF, doubling inner quotes: a"b becomes
// "a""b".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// More than six digits after the point (`s.size() - point > 7`) triggers rounding to six; for
// example, 0.1234567 prints as 0.123457.
std::string Number(double v) {
  // Amounts as the plan stores them, with at most 6 decimals on screen.
  std::string s = FormatParamNumber(v);
  const std::size_t point = s.find('.');
  if (point != std::string::npos && s.size() - point > 7) s = FormatParamNumber(std::round(v * 1e6) / 1e6);
  return s;
}

// The first argument not starting with '-' is the plan. A second such argument, or any unknown
// option, fails with the usage line.
int RunResources(const std::vector<std::string>& args) {
  std::string input;
  bool csv = false, cumulative = false;
  for (const std::string& a : args) {
    if (a == "--csv") {
      csv = true;
    } else if (a == "--cumulative") {
      cumulative = true;
    } else if (input.empty() && !a.empty() && a[0] != '-') {
      input = a;
    } else {
      return Fail(kUsage);
    }
  }
  if (input.empty()) return Fail(kUsage);
  TPlan plan;
  JsonKind kind{};
  int version = 0;
  std::string error;
  if (!LoadAny(input, plan, kind, version, error)) return Fail(error);

  const std::vector<ResourceDemand> demand = PlanResourceDemand(plan);
  const int days = ProjectDayCount(plan.Header);
  const std::optional<Date> start = ParseDate(plan.Header.StartDate);
  bool warned = false;
  // Each unreadable demand gets one warning and is shown as 0, and it makes the command end with
  // status 2.
  for (const ResourceDemand& d : demand) {
    if (d.readable) continue;
    std::fprintf(stderr, "varuno-cli: warning: demand of %s %s cannot be read (%s); shown as 0\n",
                 d.chart->ResCode.c_str(), d.chart->ResName.c_str(), d.error.c_str());
    warned = true;
  }
  // Day 1 is the start date itself. Dates stay empty when the start date cannot be parsed.
  auto dateOf = [&](int day) { return start ? FormatDate(AddDays(*start, day - 1)) : std::string(); };
  // Days count from 1 and the arrays from 0; `--cumulative` switches to the running totals.
  auto value = [&](const ResourceDemand& d, int day) {
    return (cumulative ? d.cumulative : d.daily)[std::size_t(day - 1)];
  };

  // The CSV header is "day,date" followed by one "CODE NAME (UNIT)" column per chart line, quoted
  // when needed; then comes one row per project day.
  if (csv) {
    std::string head = "day,date";
    for (const ResourceDemand& d : demand) {
      std::string title = d.chart->ResCode + " " + d.chart->ResName;
      if (!d.chart->ResUnit.empty()) title += " (" + d.chart->ResUnit + ")";
      head += "," + CsvField(title);
    }
    std::printf("%s\n", head.c_str());
    for (int day = 1; day <= days; ++day) {
      std::string line = std::to_string(day) + "," + dateOf(day);
      for (const ResourceDemand& d : demand) line += "," + Number(value(d, day));
      std::printf("%s\n", line.c_str());
    }
    return warned ? 2 : 0;
  }

  std::printf("project: %s, %s to %s, %d days; %zu resource chart line(s)\n", plan.Header.ProjName.c_str(),
              dateOf(1).c_str(), dateOf(days).c_str(), days, demand.size());
  for (std::size_t i = 0; i < demand.size(); ++i) {
    const ResourceDemand& d = demand[i];
    std::printf("  [%zu] %s %s (%s): total %s, peak %s per day\n", i + 1, d.chart->ResCode.c_str(),
                d.chart->ResName.c_str(), d.chart->ResUnit.c_str(), Number(d.total).c_str(),
                Number(d.peak).c_str());
  }
  // With no resource chart lines, only the summary prints.
  if (demand.empty()) return 0;
  std::string head = PadLeft("day", 6) + "  " + PadLeft("date", 10);
  std::vector<int> widths;
  for (std::size_t i = 0; i < demand.size(); ++i) {
    // Each column is at least 8 wide, or one wider than its code, with two spaces before it.
    int w = std::max(8, DisplayWidth(demand[i].chart->ResCode) + 1);
    widths.push_back(w);
    head += PadLeft(demand[i].chart->ResCode, w + 2);
  }
  std::printf("%s%s\n", head.c_str(), cumulative ? "   (running totals)" : "");
  for (int day = 1; day <= days; ++day) {
    std::string line = PadLeft(std::to_string(day), 6) + "  " + PadLeft(dateOf(day), 10);
    for (std::size_t i = 0; i < demand.size(); ++i)
      line += PadLeft(Number(value(demand[i], day)), widths[i] + 2);
    std::printf("%s\n", line.c_str());
  }
  // The total row always shows each line's total, even in running-totals mode.
  std::string total = PadLeft("total", 6) + "  " + PadLeft("", 10);
  for (std::size_t i = 0; i < demand.size(); ++i) total += PadLeft(Number(demand[i].total), widths[i] + 2);
  std::printf("%s\n", total.c_str());
  return warned ? 2 : 0;
}

CliCommandRegistrar registrar({"resources",
                               "resources PLAN [--csv] [--cumulative]  daily resource demand of a plan",
                               RunResources});

}  // namespace
}  // namespace varuno::cli
