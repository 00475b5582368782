/*
 * Both functions split the runs with ParamFields and read them three fields at a time; a field
 * that fails to parse throws, and each function turns that into its own failure value.
 */
#include "model/demandruns.h"

#include <algorithm>
#include <exception>

#include "base/paramstring.h"

namespace varuno {

bool ReadDailyDemand(const std::string& runs, int days, std::vector<double>& daily, std::string* error) {
  days = std::max(days, 0);
  daily.assign(std::size_t(days), 0.0);
  try {
    const std::vector<std::string> fields = ParamFields(runs);
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
      const int from = ParamToInt(fields[i]);
      const int to = ParamToInt(fields[i + 1]);
      const double amount = ParamToDouble(fields[i + 2]);
      // Only the days inside the project are kept.
      const int lo = std::max(from, 1), hi = std::min(to, days);
      // A run is clamped to 1..days, so #0#5#2 with 3 days adds 2 to indexes 0 to 2, and a run
      // whose from exceeds its to adds nothing.
      for (int d = lo; d <= hi; ++d) daily[std::size_t(d - 1)] += amount;
    }
  } catch (const std::exception& e) {
    daily.assign(std::size_t(days), 0.0);
    if (error) *error = e.what();
    return false;
  }
  return true;
}

int DemandLastDay(const std::string& runs) {
  int last = 0;
  try {
    const std::vector<std::string> fields = ParamFields(runs);
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
      const int from = ParamToInt(fields[i]);
      const int to = ParamToInt(fields[i + 1]);
      // The amount is parsed only so that a bad one gives 0 here, just as it fails
      // ReadDailyDemand.
      ParamToDouble(fields[i + 2]);
      if (to >= std::max(from, 1)) last = std::max(last, std::min(to, 65535));
    }
  } catch (const std::exception&) {
    return 0;
  }
  return last;
}

}  // namespace varuno
