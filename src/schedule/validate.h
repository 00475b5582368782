#pragma once
// Checks a plan before it is computed. Plans that cannot be computed into
// sensible numbers (duplicate IDs, works without nodes, days beyond the last
// computable day, no working day left for works that skip rest days) are
// refused and left unchanged; node days too short for the works that end
// there are moved later, as lengthening a work would move them, and the
// moves are reported.
#include <cstdint>

#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno {

// The last day a computed plan may reach. Node latest times and several
// floats are signed 16-bit values in the plan file, so later days would come
// back negative.
constexpr int kLastComputableDay = 32767;

// The checks, in this order: duplicate node IDs, duplicate work IDs, works
// whose start and end nodes are both missing, durations and node days beyond
// kLastComputableDay, no working day left, then the repairs: works that
// start before their start node's day start at it (not reported), and short
// node days move later. A refusal (ScheduleResult::stopped) leaves the plan
// untouched; the moves of short node days (with the starts of their works)
// are listed in movedNodes with status NodesMoved.
ScheduleResult CheckBeforeSchedule(TPlan& plan);

// What ComputeSchedule does after computing: carries the moves of the check
// into the result (status NodesMoved when the computation itself was fine;
// the moved nodes named by their new NodeCode) and gives a plan without
// duration its start date as end date.
ScheduleResult FinishSchedule(TPlan& plan, const ScheduleResult& check, const ScheduleResult& computed);

// IDs for a message: the first 20, then "等共N个" when there are more (a
// message box cannot show thousands of them).
std::string MessageIdList(const std::vector<uint16_t>& ids);

// The user's message for the statuses of the checks (and the moves added to
// any other status's message).
std::string CheckMessage(const ScheduleResult& result);

// Moves node `start` and every node reachable from it later by `days`
// (each node once), the starts of the works leaving a moved node with it.
// Works are followed by node IDs; no links are needed. Days beyond 65535 are
// not stored: returns false and moves nothing when a node would pass it.
bool MoveNodesLater(TPlan& plan, uint16_t startNodeId, int days);

}  // namespace varuno
