#pragma once
#include <cstdint>

#include "model/plan.h"

namespace varuno {

// Gives a work a row of its own: the work (with the rest of its component)
// keeps its row and everything from that row down moves one lower: the
// other works, the nodes (but the work's own nodes when only it uses them,
// and the nodes that start its component's works) and the section bands.
// The plan's links must be current. Only the records change; the chart's
// AddLine makes the same change and redraws at once, the editor redraws
// once when its change is done. False when there is no such work.
bool InsertRowFor(TPlan& plan, uint16_t workId);

}  // namespace varuno
