#pragma once
// ShiftWork: moves a work's end by a number of days and pushes (later) or
// pulls (earlier) the works after it, as far as their slack allows.
#include <cstdint>

#include "model/plan.h"

namespace varuno {

// Shifts `work` by `days`. The work's own CalStart and RunTime must already
// hold their new values (a duration change sets RunTime first). Clears the
// nodes' Visited marks and starts a new chain. Needs the node links of the
// plan (after a computation or LinkPlan); the caller recomputes afterwards.
void ShiftWork(TPlan& plan, Twork& work, int days);
// The same by WorkID; false when there is no such work.
bool ShiftWork(TPlan& plan, uint16_t workId, int days);

}  // namespace varuno
