#pragma once
// Daily resource demand, without widgets. A resource chart line keeps its
// demand as runs "#from#to#amount…" (1-based project days, both ends
// inclusive); this file reads them into one amount per project day, writes
// them back in compressed form, replaces the amounts of a day range, and
// gives the cumulative curve the chart draws.
#include <optional>
#include <string>
#include <vector>

#include "model/demandruns.h"
#include "model/plan.h"

namespace varuno {

// Number of days of the project: whole days from the start date to the end
// date + 1. When the dates cannot be read, the stored duration; never below 1.
int ProjectDayCount(const TProjectHeader& header);

// Largest amount per day the demand dialog accepts; larger numbers are
// refused as not a sensible amount.
constexpr double kMaxDailyAmount = 1e9;

// Reads an amount as typed: a plain decimal number (blanks around it
// allowed, "." as decimal point), finite, not negative and at most
// kMaxDailyAmount. An empty text is 0.
std::optional<double> ParseDailyAmount(const std::string& text);

// ReadDailyDemand (amount of each day from demand runs, overlapping runs
// adding up) lives with the model: see model/demandruns.h.

// The compressed runs of daily amounts: "#1#…" covering days 1..N in
// ascending order, without gap or overlap, consecutive runs never carrying
// equal amounts. An empty vector gives "".
std::string CompressDemand(const std::vector<double>& daily);

// The demand dialog's change: the runs `oldRuns` read over `days` days, the
// days max(fromDay,1)..min(toDay,days) set to `amount`, compressed again. A
// range with fromDay > toDay changes no day. False (and `error`) when the old
// runs cannot be read; `result` is then untouched.
bool SetDemandRange(const std::string& oldRuns, int days, int fromDay, int toDay, double amount,
                    std::string& result, std::string* error = nullptr);

// Running total of daily amounts: element k is the sum of days 1..k+1. The
// last element is the total demand.
std::vector<double> CumulativeDemand(const std::vector<double>& daily);

// The demand of one resource chart line over a plan.
struct ResourceDemand {
  const Treschart* chart = nullptr;
  std::vector<double> daily;       // day 1..N
  std::vector<double> cumulative;  // running total, last = total
  double peak = 0;                 // largest daily amount
  double total = 0;
  bool readable = true;  // false when LinePara could not be read (all zeros)
  std::string error;
};

// The daily demand and cumulative curve of every resource chart line of the
// plan, in list order, over ProjectDayCount(plan.Header) days.
std::vector<ResourceDemand> PlanResourceDemand(const TPlan& plan);

}  // namespace varuno
