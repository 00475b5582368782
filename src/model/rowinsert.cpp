#include "model/rowinsert.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace varuno {

bool InsertRowFor(TPlan& plan, uint16_t workId) {
  for (auto& n : plan.Nodes) n->Visited = false;
  Twork* w = plan.FindWork(workId);
  if (!w) return false;
  const int r = w->VertPos;
  for (auto& s : plan.Sections)
    if (s->VertPos >= r) ++s->VertPos;
  // A component moves as one piece with the work: the chain of works joined
  // through nodes that lie inside the component.
  std::unordered_set<const Twork*> component;
  if (w->AsComponentA || w->AsComponentB) {
    std::vector<const Twork*> todo{w};
    while (!todo.empty()) {
      const Twork* c = todo.back();
      todo.pop_back();
      if (!component.insert(c).second) continue;
      // Only the members: other works may meet the chain at its nodes.
      if (c->AsComponentA)
        for (const Twork* p : c->PreWorks)
          if (p->AsComponentB) todo.push_back(p);
      if (c->AsComponentB)
        for (const Twork* n : c->NextWorks)
          if (n->AsComponentA) todo.push_back(n);
    }
  }
  // Which of the work's own nodes another work uses too, found in the same
  // pass that moves the other works down.
  bool startShared = false, endShared = false;
  for (auto& o : plan.Works) {
    if (o.get() == w) continue;
    startShared |= o->StartNode == w->StartNode || o->EndNode == w->StartNode;
    endShared |= o->StartNode == w->EndNode || o->EndNode == w->EndNode;
    if (o->VertPos >= r && !component.count(o.get())) ++o->VertPos;
  }
  std::unordered_set<uint16_t> componentStarts;
  for (const Twork* c : component) componentStarts.insert(c->StartNode);
  // The nodes moved down, by ID (a later node of a repeated ID wins).
  std::unordered_map<uint16_t, const TNodeRec*> moved;
  for (auto& n : plan.Nodes) {
    if (n->Visited || n->VertPos < r) continue;
    if (n->NodeID == w->StartNode && !startShared) continue;
    if (n->NodeID == w->EndNode && !endShared) continue;
    if (componentStarts.count(n->NodeID)) continue;
    ++n->VertPos;
    n->Visited = true;
    moved[n->NodeID] = n.get();
  }
  // The works at the moved nodes take their new rows.
  for (auto& o : plan.Works) {
    if (auto it = moved.find(o->StartNode); it != moved.end()) o->VertPos1 = it->second->VertPos;
    if (auto it = moved.find(o->EndNode); it != moved.end()) o->VertPos2 = it->second->VertPos;
  }
  return true;
}

}  // namespace varuno
