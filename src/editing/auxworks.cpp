/*
 * Takes auxiliary works out of the node links for the span of a change and later puts them back:
 * collapse links the plan and then prunes each node's lists, re-stretch resets the works' times
 * from their nodes' days and links again.
 */
#include "editing/auxworks.h"

#include <algorithm>

namespace varuno {

namespace {

void Drop(std::vector<Twork*>& list) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const Twork* w) { return w->WorkType == kAuxiliaryWork; }),
      list.end());
}

}  // namespace

int CollapseAuxiliaryWorks(TPlan& plan) {
  LinkPlan(plan);
  int count = 0;
  for (const auto& w : plan.Works) count += w->WorkType == kAuxiliaryWork;
  // With none to take out, the lists LinkPlan just built stay untouched.
  if (count == 0) return 0;
  for (auto& n : plan.Nodes) {
    Drop(n->InWorks);
    Drop(n->OutWorks);
  }
  return count;
}

void RestretchAuxiliaryWorks(TPlan& plan) {
  for (auto& w : plan.Works) {
    if (w->WorkType != kAuxiliaryWork) continue;
    const TNodeRec* s = plan.FindNode(w->StartNode);
    const TNodeRec* e = plan.FindNode(w->EndNode);
    if (!s || !e) continue;
    w->RunTime = 0;
    w->StartNodeTime = s->NodeTime;
    w->CalStart = s->NodeTime;
    w->CalEnd = s->NodeTime;
    w->EndNodeTime = e->NodeTime;
    w->EndNodeTimeCopy = e->NodeTime;
  }
  LinkPlan(plan);
}

}  // namespace varuno
