/*
 * Clears every node's Visited mark, then passes the work and its days to ShiftChainWalk with a new
 * chain; the WorkID overload looks the work up first.
 */
#include "editing/shiftwork.h"

#include "schedule/shiftchain.h"

namespace varuno {

void ShiftWork(TPlan& plan, Twork& work, int days) {
  for (auto& node : plan.Nodes) node->Visited = false;
  ShiftChain chain;  // chain start and push on
  ShiftChainWalk(plan, work, days, chain);
}

bool ShiftWork(TPlan& plan, uint16_t workId, int days) {
  Twork* work = plan.FindWork(workId);
  if (!work) return false;
  ShiftWork(plan, *work, days);
  return true;
}

}  // namespace varuno
