#include "schedule/shiftchain.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "schedule/schedule.h"

namespace varuno {

namespace {

bool Tight(const Twork* w) { return w->EndNodeTime == w->CalEnd && w->StartNodeTime == w->CalStart; }

// Moves a work that leaves a moved node by d days.
void MoveWork(Twork* w, int d) {
  w->CalStart = sched::Wrap16(w->CalStart + d);
  w->StartNodeTime = sched::Wrap16(w->StartNodeTime + d);
  w->EndNodeTime = sched::Wrap16(w->EndNodeTime + d);
  w->CalEnd = sched::Wrap16(w->CalStart + w->RunTime);
}

}  // namespace

void ShiftChainWalk(TPlan& plan, Twork& first, int firstDays, ShiftChain& chain) {
  // Place of each work in Works: the last tie-break of the order in which the
  // works leaving a node are walked. Built on the first tie only, since most
  // walks never need it and the computation runs many short walks.
  std::unordered_map<const Twork*, int> place;
  auto placeOf = [&](const Twork* w) {
    if (chain.placeOf) return chain.placeOf(w);
    if (place.empty()) {
      place.reserve(plan.Works.size() * 2);
      for (std::size_t i = 0; i < plan.Works.size(); ++i)
        place.emplace(plan.Works[i].get(), static_cast<int>(i));
    }
    auto it = place.find(w);
    return it == place.end() ? 0 : it->second;
  };

  // Depth-first walk with an explicit stack: each call is handled completely
  // before the calls it makes, which are taken in order.
  struct Call {
    Twork* work;
    int days;
  };
  std::vector<Call> stack{{&first, firstDays}};
  std::vector<Twork*> next;
  while (!stack.empty()) {
    Call call = stack.back();
    stack.pop_back();
    Twork& w = *call.work;
    const int n = call.days;

    const bool isFirst = chain.chainStart;
    const int s0 = int(w.EndNodeTime) - int(w.CalEnd);
    int c;
    if (isFirst) {
      c = w.ForceStart;
      const int before = w.EndNodeTime;
      w.CalEnd = sched::Wrap16(w.CalEnd + n);
      w.EndNodeTime = std::max(w.EndNodeTime, w.CalEnd);
      chain.root = &w;
      chain.rootEndTimeBefore = before;
      chain.rootEnd = w.EndNodeRef;
    } else {
      c = std::max<int>(w.PlanStart, w.ForceStart);
    }
    chain.chainStart = false;

    TNodeRec* e = w.EndNodeRef;
    if (!e || e->Visited) continue;

    int passOn = n;
    const Twork* firstOther = nullptr;
    for (Twork* in : e->InWorks)
      if (in != &w) {
        firstOther = in;
        break;
      }
    if (n <= 0 && firstOther && Tight(firstOther)) {
      chain.pushOn = false;
    } else if (chain.pushOn) {
      if (n < 0) {
        const int m = MinOtherSlack(w.WorkID, e);
        const int d = (m < -n) ? -m : std::max(c + int(w.RunTime) + n - int(w.EndNodeTime), n);
        for (Twork* out : e->OutWorks) MoveWork(out, d);
        e->NodeTime = sched::Wrap16(e->NodeTime + d);
        passOn = d;
      } else if (n > 0) {
        int s;
        if (isFirst) {
          s = s0;
        } else {
          const int rootEarliest = chain.rootEnd ? chain.rootEnd->Earliest : 0;
          s = w.EndNodeTimeCopy + rootEarliest - chain.rootEndTimeBefore - e->Earliest;
        }
        const int later = std::max(0, n - s);
        for (Twork* out : e->OutWorks) MoveWork(out, later);
        if (s < n) {
          e->NodeTime = sched::Wrap16(e->NodeTime + n - s);
        } else {
          chain.pushOn = false;
        }
      }
    }

    e->Visited = true;
    if (chain.visited) chain.visited->push_back(e);
    if (chain.stopWhenSettled && !chain.pushOn) break;
    if (chain.beforeOrder && e->OutWorks.size() > 1) chain.beforeOrder(*e);
    next.assign(e->OutWorks.begin(), e->OutWorks.end());
    // The works and then their end nodes are read soon: asked for together,
    // they arrive from memory side by side, not one after the other.
    for (const Twork* x : next) __builtin_prefetch(x);
    const bool ascending = passOn <= 0;
    auto walkedBefore = [&](const Twork* a, const Twork* b) {
      if (a->TF != b->TF) return a->TF < b->TF;
      if (a->CalEnd != b->CalEnd) return ascending ? a->CalEnd < b->CalEnd : a->CalEnd > b->CalEnd;
      // The list is in the order of Works when the caller says so, and the
      // sort is stable.
      return !chain.listsInWorksOrder && placeOf(a) < placeOf(b);
    };
    // A work whose end node the walk has reached already ends its call at
    // once. When all works leave for one node (parallel works), only the
    // first of them in walking order reaches it: that one is found by one
    // look along the list (the first of equals, as the stable sort puts it).
    bool oneEnd = next.size() > 16;
    for (std::size_t i = 1; oneEnd && i < next.size(); ++i)
      oneEnd = next[i]->EndNodeRef == next[0]->EndNodeRef;
    if (oneEnd) {
      Twork* best = next[0];
      for (std::size_t i = 1; i < next.size(); ++i)
        if (walkedBefore(next[i], best)) best = next[i];
      if (best->EndNodeRef) __builtin_prefetch(best->EndNodeRef);
      stack.push_back({best, passOn});
      continue;
    }
    if (next.size() <= 16) {
      // Most nodes have a few out-works: an insertion sort, stable as well,
      // without the buffer stable_sort takes from the heap on every call.
      for (std::size_t i = 1; i < next.size(); ++i) {
        Twork* x = next[i];
        std::size_t j = i;
        for (; j > 0 && walkedBefore(x, next[j - 1]); --j) next[j] = next[j - 1];
        next[j] = x;
      }
    } else {
      std::stable_sort(next.begin(), next.end(), walkedBefore);
    }
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
      if ((*it)->EndNodeRef) __builtin_prefetch((*it)->EndNodeRef);
      stack.push_back({*it, passOn});
    }
  }
}

}  // namespace varuno
