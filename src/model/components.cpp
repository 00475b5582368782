/*
 * Finds a work's chain by stepping back through predecessors while the current work's A flag is
 * set and forward through successors while its B flag is set, then joins both halves around the
 * work; the other two functions only read a member list built this way.
 */
#include "model/components.h"

#include <algorithm>

namespace varuno {

std::vector<Twork*> GetComponentWorks(Twork& w, std::size_t limit) {
  std::vector<Twork*> before, after;
  if (!InComponent(w)) return {};
  // Back to the first member: the predecessor that has its B flag set.
  Twork* cur = &w;
  for (std::size_t i = 0; i < limit && cur->AsComponentA; ++i) {
    Twork* prev = nullptr;
    for (Twork* p : cur->PreWorks)
      if (p && p->AsComponentB) {
        prev = p;
        break;
      }
    // The walk stops at a missing link, a return to w or a work already collected, so a cycle in
    // the flags ends it instead of repeating members.
    if (!prev || prev == &w || std::find(before.begin(), before.end(), prev) != before.end()) break;
    before.push_back(prev);
    cur = prev;
  }
  // On to the last member: the successor that has its A flag set.
  cur = &w;
  for (std::size_t i = 0; i < limit && cur->AsComponentB; ++i) {
    Twork* next = nullptr;
    for (Twork* n : cur->NextWorks)
      if (n && n->AsComponentA) {
        next = n;
        break;
      }
    if (!next || next == &w || std::find(after.begin(), after.end(), next) != after.end() ||
        std::find(before.begin(), before.end(), next) != before.end())
      break;
    after.push_back(next);
    cur = next;
  }
  // before holds the nearest predecessor first, so it is reversed to put the first member at the
  // front.
  std::vector<Twork*> members(before.rbegin(), before.rend());
  members.push_back(&w);
  members.insert(members.end(), after.begin(), after.end());
  return members;
}

int ComponentDuration(const std::vector<Twork*>& members) {
  int sum = 0;
  for (const Twork* m : members) sum += m->RunTime;
  return sum;
}

Twork* ComponentEdgeMember(const std::vector<Twork*>& members, int direction) {
  Twork* best = nullptr;
  for (Twork* m : members) {
    if (!best || (direction < 0 ? m->CalStart <= best->CalStart : m->CalStart >= best->CalStart)) best = m;
  }
  return best;
}

}  // namespace varuno
