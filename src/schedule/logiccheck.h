#pragma once
// The searches of the network logic check: the start and end nodes of a
// network, and whether a dummy work carries logic that no other path does.
#include <cstdint>
#include <vector>

#include "model/plan.h"

namespace varuno {

struct TNodeIdCode {
  uint16_t NodeID = 0;
  int NodeCode = 0;
};

struct TStartEndNodes {
  std::vector<TNodeIdCode> Starts;  // no work ends at them, in Nodes order
  std::vector<TNodeIdCode> Ends;    // no work starts at them, in Nodes order
  // Exactly one start node and one end node.
  bool Good() const { return Starts.size() == 1 && Ends.size() == 1; }
};

// Counts over the whole work list. A node that no work touches is both a
// start and an end node.
TStartEndNodes FindStartEndNodes(const TPlan& plan);

// False when the end node of the dummy work can be reached from its start
// node along other works (so the dummy adds no logic). Works whose end node
// is missing from the plan are passed over. Each node is searched once, so
// wide plans with many joining paths stay fast.
bool IsDummyNeeded(const TPlan& plan, const Twork& dummy);

// The dummy works that IsDummyNeeded finds redundant, in Works order.
std::vector<uint16_t> RedundantDummies(const TPlan& plan);

}  // namespace varuno
