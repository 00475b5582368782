#pragma once
// From a schedule table to a drawn arrow network: the works become arrows
// between nodes (one node where works start or end together), dummy works
// only where the precedence needs them and none redundant, lags as lag works,
// milestones as flags at the node where their predecessors end; then every
// node and work gets its row so that no two works overlap on a row, chains of
// works stay on one row where they can and the chart reads from the top left.
#include <string>

#include "interchange/table.h"
#include "model/plan.h"

namespace varuno {

// The name of the work that stands for a lag between two works.
inline constexpr const char* kLagWorkName = "间隔";

struct TNetworkStats {
  int tableWorks = 0;  // works of the table (milestones included)
  int links = 0;       // finish-to-start links of the table (after merging repeats)
  int lagWorks = 0;    // works made for lags
  int milestones = 0;
  int dummies = 0;       // dummy works drawn
  int plainDummies = 0;  // dummies of the plain construction: one per link
  int nodes = 0;
  int rows = 0;
  int crossings = 0;  // vertical parts of works that pass over a node or cross a horizontal line
};

// Replaces the works, nodes, outline and calendar of `plan` by the network of
// `table`, sets the header's project name and start date (when the table has
// them), a day width at which the names fit their works and a row pitch of at
// least 50, and computes the plan. On bad input (a missing or
// repeated code, a link that is not finish-to-start, a negative lag, a loop,
// a plan too large for the file format) returns false with `error` naming
// the row or task, and leaves `plan` unchanged.
bool BuildNetwork(const TScheduleTable& table, TPlan& plan, TNetworkStats* stats, std::string& error);

// Width in pixels of a text in the default work-name font, estimated (CJK
// characters are wider than Latin ones).
int EstimateTextWidth(const std::string& text);

}  // namespace varuno
