#pragma once
// MoveNodeLater: moves a node later by a number of days, and with it every
// node that can be reached from it, as when a work before it is lengthened.
#include <cstdint>

#include "model/plan.h"

namespace varuno {

// Nothing for 0 days. Otherwise the node and every node reachable from it
// (each once) move later by `days`; the works leaving a moved node keep their
// place at it (StartNodeTime, CalStart and CalEnd move along, EndNodeTime at
// most the total duration or the work's own end). False, and nothing moved,
// when there is no such node or a node would pass day 65535. The caller
// recomputes afterwards.
bool MoveNodeLater(TPlan& plan, uint16_t nodeId, int days);

}  // namespace varuno
