#pragma once
// Reading the demand runs of a resource chart line ("#from#to#amount…",
// 1-based project days, both ends inclusive) into one amount per day. Kept
// here, below the chart shapes and the resource dialogs, so that the curve
// drawn under the chart and the dialogs that change the runs read them the
// same way.
#include <string>
#include <vector>

namespace varuno {

// Amount of each day 1..days (index 0 is day 1) from demand runs. An empty
// text gives all zeros. Runs beyond the project are ignored, days no run
// covers are 0, and runs that overlap add up on their shared days (demand
// written by other programs may list one run per work).
// A trailing incomplete run is ignored. Returns false (and `error` says which
// field) when a day or amount field is not a number; `daily` is then zeros.
bool ReadDailyDemand(const std::string& runs, int days, std::vector<double>& daily,
                     std::string* error = nullptr);

// The last day any complete run reaches (at most 65535); 0 for an empty or
// unreadable text.
int DemandLastDay(const std::string& runs);

}  // namespace varuno
