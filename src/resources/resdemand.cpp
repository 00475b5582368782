/*
 * Implements the widget-free demand helpers: project length from the header dates, checked parsing
 * of typed amounts, compression of per-day amounts into runs, replacing a day range through
 * ReadDailyDemand and then CompressDemand, and per-chart totals for a whole plan.
 */
#include "resources/resdemand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "base/dates.h"
#include "base/paramstring.h"

namespace varuno {

int ProjectDayCount(const TProjectHeader& header) {
  const auto start = ParseDate(header.StartDate);
  const auto end = ParseDate(header.EndDate);
  long days = 0;
  if (start && end) days = DaysBetween(*start, *end) + 1;
  // An end date before the start gives days of 0 or less, which falls back to ProjDays; the clamp
  // then lifts a ProjDays of 0 to 1.
  if (days < 1 || days > 65535) days = header.ProjDays;
  return int(std::clamp<long>(days, 1, 65535));
}

std::optional<double> ParseDailyAmount(const std::string& text) {
  std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return 0.0;
  std::size_t e = text.find_last_not_of(" \t");
  const std::string t = text.substr(b, e - b + 1);
  // Only digits, one point and an optional leading sign: no exponents, hex
  // forms, "inf" or "nan".
  bool digit = false, point = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if ((c == '+' || c == '-') && i == 0) {
    } else {
      return std::nullopt;
    }
  }
  // A text that is only a sign or a point, such as "-" or ".", has no digit and is refused.
  if (!digit) return std::nullopt;
  double v = 0;
  try {
    v = ParamToDouble(t);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // A leading "-" passes the character scan, so "-3" is refused only here, while "-0" parses to
  // zero and is let through.
  if (!std::isfinite(v) || v < 0 || v > kMaxDailyAmount) return std::nullopt;
  return v == 0 ? 0.0 : v;  // no "-0"
}

std::string CompressDemand(const std::vector<double>& daily) {
  std::string out;
  const std::size_t n = daily.size();
  if (n == 0) return out;
  out.reserve(16 * 8);
  out += "#1";
  for (std::size_t k = 1; k <= n; ++k) {
    const double a = daily[k - 1];
    // A run ends at day k when k is the last day or the next day's amount differs. The k == n test
    // comes first, so daily[n] is never read. For {2, 2, 5}, the fields after the opening "#1" are
    // 2, 2, then 3, 3, 5.
    if (k == n || a != daily[k]) {
      AppendParamField(out, std::to_string(k));
      AppendParamField(out, a);
      if (k < n) AppendParamField(out, std::to_string(k + 1));
    }
  }
  return out;
}

bool SetDemandRange(const std::string& oldRuns, int days, int fromDay, int toDay, double amount,
                    std::string& result, std::string* error) {
  days = std::max(days, 1);
  // Empty runs stand for a single run of zero over all days, so a new chart line can take its
  // first range.
  const std::string runs = oldRuns.empty() ? "#1#" + std::to_string(days) + "#0" : oldRuns;
  std::vector<double> daily;
  if (!ReadDailyDemand(runs, days, daily, error)) return false;
  const int lo = std::max(fromDay, 1), hi = std::min(toDay, days);
  for (int d = lo; d <= hi; ++d) daily[std::size_t(d - 1)] = amount;
  result = CompressDemand(daily);
  return true;
}

std::vector<double> CumulativeDemand(const std::vector<double>& daily) {
  std::vector<double> sum(daily.size());
  double s = 0;
  // For {2, 2, 5} the running sums are {2, 4, 9}.
  for (std::size_t i = 0; i < daily.size(); ++i) sum[i] = s += daily[i];
  return sum;
}

std::vector<ResourceDemand> PlanResourceDemand(const TPlan& plan) {
  const int days = ProjectDayCount(plan.Header);
  std::vector<ResourceDemand> out;
  out.reserve(plan.ResCharts.size());
  for (const auto& chart : plan.ResCharts) {
    ResourceDemand d;
    d.chart = chart.get();
    d.readable = ReadDailyDemand(chart->LinePara, days, d.daily, &d.error);
    d.cumulative = CumulativeDemand(d.daily);
    d.total = d.cumulative.empty() ? 0 : d.cumulative.back();
    for (double v : d.daily) d.peak = std::max(d.peak, v);
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace varuno
