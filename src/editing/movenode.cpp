#include "editing/movenode.h"

#include "schedule/validate.h"

namespace varuno {

// The walk itself lives with the computation, whose checks before computing
// move short node days the same way.
bool MoveNodeLater(TPlan& plan, uint16_t nodeId, int days) { return MoveNodesLater(plan, nodeId, days); }

}  // namespace varuno
