#pragma once
// Auxiliary works around a change that moves works and nodes.
//
// An auxiliary work has no duration and only spans from its start node's day
// to its end node's day; its end node is reachable from its start node
// through other works, so it adds no logic of its own. While a change shifts
// works, such a span must neither push the nodes after it later nor hold
// them where they are: collapsing takes every auxiliary work out of the
// node links for the duration of the change, re-stretching puts it back
// between its two nodes with the days those nodes have now.
#include "model/plan.h"

namespace varuno {

// Links the plan (LinkPlan) and takes the auxiliary works out of their
// nodes' lists of works in and out. Until RestretchAuxiliaryWorks runs, a
// walk through the node links (ShiftWork) never meets them. Returns how many
// were taken out.
int CollapseAuxiliaryWorks(TPlan& plan);

// Every auxiliary work spans its two nodes again: StartNodeTime and CalStart
// from the start node's day, CalEnd = CalStart (no duration), EndNodeTime
// from the end node's day; then the plan is linked again with them.
void RestretchAuxiliaryWorks(TPlan& plan);

}  // namespace varuno
