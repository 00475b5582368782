#pragma once
// Random schedule tables and the checks the imported networks must pass.
#include <cstdint>
#include <string>
#include <vector>

#include "interchange/table.h"
#include "model/plan.h"

namespace varuno::testing {

struct TableShape {
  int works = 200;
  int lagPercent = 10;        // links with a lag
  int milestonePercent = 5;   // works of no duration
  int constraintPercent = 0;  // works with a start no earlier than
  int window = 30;            // predecessors are mostly this close in table order
  bool shuffle = true;        // rows not in precedence order
};

// Codes are "1".."n"; a work's predecessors have smaller codes.
TScheduleTable RandomTable(const TableShape& shape, uint32_t seed);

// Earliest start and finish of every work of the table (by index), with
// lags and start constraints: a plain forward pass.
void ForwardPass(const TScheduleTable& table, std::vector<int>& es, std::vector<int>& ef);

// For every table work (by index), the indices of the works that must finish
// before it starts, through any chain of links (milestones included), as a
// sorted list restricted to works that are not milestones.
std::vector<std::vector<int>> TableClosure(const TScheduleTable& table);

// The same read off a drawn plan: work A comes before work B when A's end
// node leads to B's start node. Works are matched by code to the table.
std::vector<std::vector<int>> PlanClosure(const TPlan& plan, const TScheduleTable& table);

// The plan work drawn for each table work (by code), null when missing.
std::vector<const Twork*> PlanWorksOf(const TPlan& plan, const TScheduleTable& table);

// Dummy works whose end node can be reached from their start node through
// other works (the logic check's redundant dummies).
std::vector<uint16_t> RedundantDummies(const TPlan& plan);

// Places where two works' horizontal parts overlap on one row, or a work's
// horizontal part runs through a shown node, or two shown nodes stand at one
// place. Empty when the drawing is clean.
std::vector<std::string> RowConflicts(const TPlan& plan);

}  // namespace varuno::testing
