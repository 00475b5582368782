#pragma once
// The walk that shifts a work and pushes or pulls the works after it. It is
// the engine of the editing operation ShiftWork (src/editing) and of the gap
// closing of the computation, which is why it lives in this layer: the
// computation cannot depend on the editing layer above it.
#include <cstdint>
#include <functional>
#include <vector>

#include "model/plan.h"

namespace varuno {

// The two chain flags of one shift and what the first call remembers.
struct ShiftChain {
  bool chainStart = true;  // the next call is the first of the chain
  bool pushOn = true;      // cleared once the walk meets a tight merge or enough slack
  Twork* root = nullptr;
  int rootEndTimeBefore = 0;  // EndNodeTime of the root work before the shift
  TNodeRec* rootEnd = nullptr;
  // When set, every node the walk marks Visited is appended here (the
  // computation uses it to find what the walk may have changed).
  std::vector<TNodeRec*>* visited = nullptr;
  // Set by a caller that knows every node's OutWorks follow the order of
  // Works: ties then keep the list order and the places are not looked up.
  bool listsInWorksOrder = false;
  // Once pushOn is cleared nothing later in the walk moves: with this set
  // the walk ends there instead of marking the rest of the nodes after the
  // work Visited. The computation sets it; the editor keeps the full walk.
  bool stopWhenSettled = false;
  // Called with a node before the works leaving it are ordered by TF (the
  // computation keeps some TFs up to date only when they are read).
  std::function<void(const TNodeRec&)> beforeOrder;
  // When set, gives a work's place in Works (the last tie-break); else the
  // walk looks the places up itself, once per walk that needs one.
  std::function<int(const Twork*)> placeOf;
};

// Shifts `work` by `days` and walks on through its end node. The caller has
// cleared the nodes' Visited marks, set up a fresh ShiftChain and already set
// the work's own CalStart and RunTime. Needs the node links of the plan
// (CalcNodeTimes or LinkPlan). The works leaving a node are taken in order of
// total float, then of CalEnd (ascending when moving earlier, descending when
// moving later), then of their place in Works; Works itself is not reordered.
void ShiftChainWalk(TPlan& plan, Twork& work, int days, ShiftChain& chain);

}  // namespace varuno
