#pragma once
// Schedule computation over a plan: the node order and numbering, node and
// work time parameters, floats, critical works, the tidying moves (start
// works to day 0, start nodes to their constrained starts, the final node
// and the ends of works pulled left) and the node spread list.
//
// Callers run CalcNodeTimes, then CalcWorkTimes (or ComputeSchedule for
// both), then rebuild the chart once. The computation never touches shapes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/plan.h"

namespace varuno {

// What a computation found. The plan is always left in a consistent computed
// state (codes 1..n in list order, times and codes copied into the works,
// CalEnd = CalStart + RunTime, ProjDays the largest node time); the status
// tells the caller whether to warn the user.
enum class ScheduleStatus {
  Ok,           // computed and settled
  Empty,        // no works or no nodes: nothing was changed
  MissingNode,  // some works name a node that does not exist; they were skipped
  Loop,         // the works form a loop: parameters computed once, no node moved
  NotSettled,   // the tidying moves did not come to rest; stopped after a bounded number of rounds
  // Found by the checks before computing (schedule/validate.h). The first
  // five stop the computation: the plan is left exactly as it was.
  DuplicateWorkId,   // two works share a WorkID
  DuplicateNodeId,   // two nodes share a NodeID
  WorkWithoutNodes,  // works whose start and end node are both missing
  TimeOutOfRange,    // a duration or node day beyond the last computable day
  NoWorkingDay,      // works count working days, but the calendar has none left
  NodesMoved,        // node days too short for their works were moved later; computed
};

struct ScheduleResult {
  ScheduleStatus status = ScheduleStatus::Ok;
  int rounds = 0;                          // full recomputations done by CalcWorkTimes
  std::vector<uint16_t> missingNodeWorks;  // WorkIDs of works whose start or end node is missing
  std::vector<uint16_t> loopWorks;         // WorkIDs of works on a loop (when status is Loop)
  std::vector<uint16_t> faultIds;          // the IDs a check before computing names
  std::vector<std::pair<uint16_t, int>> movedNodes;  // NodeID and days, of nodes moved later
  int faultDay = 0;                                  // TimeOutOfRange: the day that was reached
  bool ok() const { return status == ScheduleStatus::Ok; }
  // True when the plan was not computed at all (a check before computing
  // refused it); the plan is unchanged.
  bool stopped() const;
  // One line for the user (empty when there is nothing to say).
  std::string Message() const;
};

// Links, orders, numbers and adjusts the nodes and computes Earliest/Latest.
ScheduleResult CalcNodeTimes(TPlan& plan);
// Work parameters, floats, critical works, the tidying moves (each followed
// by a full recomputation) and the spread list.
ScheduleResult CalcWorkTimes(TPlan& plan);
// CalcNodeTimes then CalcWorkTimes; the more serious of the two statuses.
ScheduleResult ComputeSchedule(TPlan& plan);

// The node search used by the node order checks and the spread offsets:
// true when `from` and `to` are the same node; otherwise the out-works of
// `from` are tried in list order, and the first one that ends after the day
// of `to` ends the search at this node with false (before the result of an
// earlier out-work is looked at). A work that ends at `to` gives true.
// Guarded against loops: a node already on the search path gives false.
bool Reachable(const TNodeRec* from, const TNodeRec* to);
// The same search by node IDs (looked up in the plan), with an explicit day
// bound instead of the day of the target.
bool PathExists(const TPlan& plan, uint16_t startNodeId, int timeBound, uint16_t targetNodeId);
// The smallest NodeTime - CalEnd over the in-works of `node` other than the
// work `workId`; 999999 when there is none.
int MinOtherSlack(uint16_t workId, const TNodeRec* node);

// The spread list of the current plan ("#day#n*id$kind" entries); empty in
// view 2. Uses and leaves the nodes' Visited marks.
std::string BuildSpreadList(TPlan& plan);
// Sets every node's SpreadOffset from `list` (all 0 when the list is empty
// or does not parse).
void ApplySpread(TPlan& plan, const std::string& list);

// Day-number helpers shared by the computation.
namespace sched {
constexpr int kNoOtherWork = 999999;
// Stores a 32-bit day difference into a 16-bit field the way the file does.
inline uint16_t Wrap16(int v) { return static_cast<uint16_t>(v); }
// A float value: wrapped to 16 bits, and 0 when the result is above 50000
// (a negative difference).
inline uint16_t Float16(int v) {
  uint16_t u = static_cast<uint16_t>(v);
  return u > kWrappedNegative ? 0 : u;
}
// Most full recomputations one CalcWorkTimes may run before it gives up.
inline int RoundLimit(std::size_t nodes) { return static_cast<int>(4 * nodes + 64); }
// Test aid: while set, every round that is recomputed in part is also
// recomputed in full on a copy; `rounds` counts those rounds and
// `differences` the differences found (fields, order of nodes, works and
// runtime lists). nullptr (the default) turns it off. For tests only.
struct PartRoundCheck {
  int rounds = 0;
  int differences = 0;
};
void SetPartRoundCheck(PartRoundCheck* check);
}  // namespace sched

}  // namespace varuno
