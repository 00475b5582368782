/*
 * Finds a network's start and end nodes by counting, per node ID, the works that end and start
 * there, and tests dummy works for redundancy. The redundancy test is a depth-first search over an
 * index of out-works keyed by start node ID. IsDummyNeeded builds that index and the node ID set
 * on every call, while RedundantDummies builds them once and reuses them for each dummy.
 */
#include "schedule/logiccheck.h"

#include <unordered_map>
#include <unordered_set>

namespace varuno {
namespace {

// Node -> the works leaving it, in Works order.
using TOutIndex = std::unordered_map<uint16_t, std::vector<const Twork*>>;

TOutIndex OutIndex(const TPlan& plan) {
  TOutIndex out;
  out.reserve(plan.Nodes.size());
  for (const auto& w : plan.Works) out[w->StartNode].push_back(w.get());
  return out;
}

// Iterative depth-first search from the dummy's start node. The seen set puts each node on the
// stack at most once. The search returns false as soon as any other work ends at the dummy's end
// node, and true when the stack empties.
bool DummyNeeded(const TPlan& plan, const TOutIndex& out, const std::unordered_set<uint16_t>& nodes,
                 const Twork& dummy) {
  const uint16_t s = dummy.StartNode, e = dummy.EndNode;
  const auto first = out.find(s);
  if (first == out.end()) return true;
  std::unordered_set<uint16_t> seen;
  std::vector<uint16_t> stack;
  for (const Twork* w : first->second) {
    // The dummy is skipped by address, so its own link never counts as another path.
    if (w == &dummy || !nodes.count(w->EndNode)) continue;
    if (w->EndNode == e) return false;
    if (seen.insert(w->EndNode).second) stack.push_back(w->EndNode);
  }
  while (!stack.empty()) {
    const uint16_t n = stack.back();
    stack.pop_back();
    const auto it = out.find(n);
    if (it == out.end()) continue;
    for (const Twork* w : it->second) {
      if (w == &dummy || !nodes.count(w->EndNode)) continue;
      if (w->EndNode == e) return false;
      if (seen.insert(w->EndNode).second) stack.push_back(w->EndNode);
    }
  }
  (void)plan;
  return true;
}

std::unordered_set<uint16_t> NodeIds(const TPlan& plan) {
  std::unordered_set<uint16_t> ids;
  ids.reserve(plan.Nodes.size());
  for (const auto& n : plan.Nodes) ids.insert(n->NodeID);
  return ids;
}

}  // namespace

TStartEndNodes FindStartEndNodes(const TPlan& plan) {
  std::unordered_map<uint16_t, int> ending, starting;
  for (const auto& w : plan.Works) {
    ++ending[w->EndNode];
    ++starting[w->StartNode];
  }
  TStartEndNodes r;
  for (const auto& n : plan.Nodes) {
    if (!ending.count(n->NodeID)) r.Starts.push_back({n->NodeID, n->NodeCode});
    if (!starting.count(n->NodeID)) r.Ends.push_back({n->NodeID, n->NodeCode});
  }
  return r;
}

bool IsDummyNeeded(const TPlan& plan, const Twork& dummy) {
  return DummyNeeded(plan, OutIndex(plan), NodeIds(plan), dummy);
}

// The index and ID set are built once, so repeated dummy tests share them.
std::vector<uint16_t> RedundantDummies(const TPlan& plan) {
  const TOutIndex out = OutIndex(plan);
  const auto nodes = NodeIds(plan);
  std::vector<uint16_t> found;
  for (const auto& w : plan.Works)
    if (w->WorkType == kDummyWork && !DummyNeeded(plan, out, nodes, *w)) found.push_back(w->WorkID);
  return found;
}

}  // namespace varuno
