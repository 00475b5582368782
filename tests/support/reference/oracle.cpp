/*
 * Computes a plan's node times and work times with plain loops and full reruns. The node pass
 * links works to nodes, sorts nodes by day and drawing order, numbers them and pushes nodes later
 * for rest days, then runs a forward pass and a backward pass for earliest and latest times. The
 * work pass sorts works by node numbers and sets their parameters through the step functions.
 * After each move made by a step or by ShiftChainWalk, it reruns both passes in a nested call
 * until nothing moves or Context's round limit is passed. BuildSpreadList records which nodes
 * crowd which, and ApplySpread turns such a list into per-node vertical offsets.
 */
#include "reference/oracle.h"

#include <algorithm>

#include "schedule/restdays.h"
#include "schedule/spreadparse.h"
#include "schedule/steps.h"

namespace varuno::oracle {

using sched::Wrap16;

namespace {

// State shared by one CalcWorkTimes run. A set loop switches off every moving step, rounds counts
// calls to Again and limit caps them. Settled turns false once rounds exceeds limit, and that
// stops the moving loops in WorkTimes.
struct Context {
  bool loop = false;
  bool settled = true;
  int rounds = 0;
  int limit = 0;
};

// --- Node times -----------------------------------------------------------------

void LinkNodes(TPlan& plan) {
  // Lists and pointers are cleared first, so a repeated call does not append duplicates or keep
  // links to nodes whose ID no longer matches.
  for (auto& nd : plan.Nodes) {
    nd->InWorks.clear();
    nd->OutWorks.clear();
  }
  for (auto& w : plan.Works) w->StartNodeRef = w->EndNodeRef = nullptr;
  // Nodes run outermost, so each node's lists keep plan.Works order. Because of the else, a work
  // whose start and end IDs are equal lands only in OutWorks.
  for (auto& nd : plan.Nodes)
    for (auto& w : plan.Works) {
      if (w->StartNode == nd->NodeID) {
        nd->OutWorks.push_back(w.get());
        w->StartNodeRef = nd.get();
      } else if (w->EndNode == nd->NodeID) {
        nd->InWorks.push_back(w.get());
        w->EndNodeRef = nd.get();
      }
    }
}

// First a stable bubble sort by NodeTime. Then each run of equal times is reordered so that a node
// follows any waiting same-day node with a work into it. Among the free nodes the smallest VertPos
// is picked, with the earlier group position winning a tie. For example, if A has VertPos 3, B has
// VertPos 1 and a same-day work runs from A to B, then A is placed first.
void OrderNodes(TPlan& plan) {
  auto& nodes = plan.Nodes;
  const int n = static_cast<int>(nodes.size());
  for (int k = n - 1; k >= 0; --k)
    for (int i = 0; i < k; ++i)
      if (nodes[i + 1]->NodeTime < nodes[i]->NodeTime) std::swap(nodes[i], nodes[i + 1]);
  for (int b = 0; b < n;) {
    int e = b;
    while (e < n && nodes[e]->NodeTime == nodes[b]->NodeTime) ++e;
    std::vector<std::unique_ptr<TNodeRec>> remaining;
    for (int k = b; k < e; ++k) remaining.push_back(std::move(nodes[k]));
    std::vector<int> place(remaining.size());
    for (std::size_t k = 0; k < place.size(); ++k) place[k] = static_cast<int>(k);
    int out = b;
    while (!remaining.empty()) {
      // True when another node still waiting in this group has an out-work ending at u; nodes
      // already placed no longer count.
      auto hasPred = [&](const TNodeRec* u) {
        for (const auto& v : remaining)
          if (v.get() != u)
            for (const Twork* w : v->OutWorks)
              if (w->EndNodeRef == u) return true;
        return false;
      };
      int best = -1;
      // If every waiting node has a predecessor, as in a same-day cycle, anyFree stays false and
      // the pick falls back to VertPos over all of them, so each round places exactly one node.
      bool anyFree = false;
      for (std::size_t k = 0; k < remaining.size(); ++k)
        if (!hasPred(remaining[k].get())) anyFree = true;
      for (std::size_t k = 0; k < remaining.size(); ++k) {
        if (anyFree && hasPred(remaining[k].get())) continue;
        if (best < 0 || remaining[k]->VertPos < remaining[best]->VertPos ||
            (remaining[k]->VertPos == remaining[best]->VertPos && place[k] < place[best]))
          best = static_cast<int>(k);
      }
      nodes[out++] = std::move(remaining[best]);
      remaining.erase(remaining.begin() + best);
      place.erase(place.begin() + best);
    }
    b = e;
  }
}

// The node alone moves later, with the works leaving it; the nodes after it
// move when their own works then need it, as the pass reaches them.
bool PushLater(TPlan& plan, TNodeRec* node, int days) {
  for (auto& nd : plan.Nodes) nd->Visited = false;
  node->Visited = true;
  // A move past 65535, the largest 16-bit day, is refused: node and works stay unchanged and false
  // tells the caller nothing was pushed.
  if (node->NodeTime + days > 65535) return false;
  node->NodeTime = Wrap16(node->NodeTime + days);
  // Only works starting at the node shift, by days; their CalEnd, and the works ending at the
  // node, keep their values.
  for (auto& w : plan.Works)
    if (w->StartNode == node->NodeID) {
      w->CalStart = Wrap16(w->CalStart + days);
      w->StartNodeTime = Wrap16(w->StartNodeTime + days);
      w->EndNodeTime = Wrap16(w->EndNodeTime + days);
    }
  return true;
}

// Numbers nodes 1..n in their current order. When rest days are active, each node is pushed to the
// latest day its in-works reach. Returns true if any push succeeded, so that NodeTimes links and
// orders the nodes again.
bool NumberAndAdjust(TPlan& plan, const RestDayTable& rest) {
  bool pushed = false;
  for (std::size_t i = 0; i < plan.Nodes.size(); ++i) {
    TNodeRec* node = plan.Nodes[i].get();
    node->NodeCode = static_cast<int16_t>(i + 1);
    node->Holiday = 0;
    if (rest.active()) {
      // need stays -1 unless some in-work has rest days, which is how Holiday below is set only
      // for such nodes.
      int need = -1, maxCalEnd = 0, reach = 0;
      for (const Twork* w : node->InWorks) {
        maxCalEnd = std::max(maxCalEnd, ExpectedStart(*w) + w->RunTime);
        if (w->Holiday) {
          need = std::max(need, RestFinishByWalking(rest, ExpectedStart(*w), w->RunTime));
          reach = std::max(reach, need);
        } else {
          // From its start, or from its start node's day when a planned or
          // forced start sets the start.
          int from = ExpectedStart(*w);
          // A work with no linked start node counts from day 0.
          if (w->PlanStart != 0 || w->ForceStart != 0) from = w->StartNodeRef ? w->StartNodeRef->NodeTime : 0;
          reach = std::max(reach, from + int(w->RunTime));
        }
      }
      // NodeTime 12 with reach 15 pushes the node by 3 days; a refused push leaves pushed
      // unchanged.
      if (node->NodeTime < reach && PushLater(plan, node, reach - node->NodeTime)) pushed = true;
      // maxCalEnd is the latest expected finish over all in-works. With ExpectedStart 10 and
      // RunTime 5 it is 15, and a rest-day finish of 17 gives Holiday 2.
      if (need >= 0) node->Holiday = static_cast<int16_t>(std::clamp(need - maxCalEnd, 0, 32767));
    }
    // InComponent is recomputed on every pass, whether or not rest days are active.
    node->InComponent = 0;
    for (const Twork* w : node->InWorks)
      if (w->AsComponentB == 1) node->InComponent = 1;
    for (const Twork* w : node->OutWorks)
      if (w->AsComponentA == 1) node->InComponent = 1;
  }
  return pushed;
}

// A node's Earliest is the largest start-node Earliest plus RunTime over its in-works, counting
// only start nodes earlier in the order. In-works from Earliest 3 with RunTime 4 and from Earliest
// 5 with RunTime 1 give 7.
void ForwardPass(TPlan& plan) {
  auto& nodes = plan.Nodes;
  nodes[0]->Earliest = 0;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    int e = 0;
    for (auto& w : plan.Works) {
      if (w->EndNode != nodes[i]->NodeID) continue;
      for (std::size_t j = 0; j < i; ++j)
        if (nodes[j]->NodeID == w->StartNode) {
          e = std::max(e, int(nodes[j]->Earliest) + int(w->RunTime));
          break;
        }
      // A forced-start in-work fixes the node at its own NodeTime, drops what was gathered so far
      // and ends the scan.
      if (w->ForceStart != 0) {
        e = nodes[i]->NodeTime;
        break;
      }
    }
    nodes[i]->Earliest = Wrap16(e);
  }
}

// Latest starts from the last node's NodeTime, which after OrderNodes is the largest. Each earlier
// node takes the smallest end-node Latest minus RunTime over its out-works whose end node lies
// later in the order. Needs at least one node; the entry points stop empty plans first.
void BackwardPass(TPlan& plan) {
  auto& nodes = plan.Nodes;
  const int n = static_cast<int>(nodes.size());
  const int p = nodes[n - 1]->NodeTime;
  nodes[n - 1]->Latest = static_cast<int16_t>(p);
  for (int i = n - 2; i >= 0; --i) {
    int l = p;
    for (auto& w : plan.Works) {
      if (w->StartNode != nodes[i]->NodeID) continue;
      for (int j = n - 1; j > i; --j)
        if (nodes[j]->NodeID == w->EndNode) {
          l = std::min(l, int(nodes[j]->Latest) - int(w->RunTime));
          break;
        }
      // A forced start with no predecessor works pins both Latest and Earliest to the node's own
      // day and ends the scan.
      if (w->ForceStart != 0 && w->PreWorkIds.empty()) {
        l = nodes[i]->NodeTime;
        nodes[i]->Earliest = nodes[i]->NodeTime;
        break;
      }
    }
    nodes[i]->Latest = static_cast<int16_t>(l);
  }
}

// Repeats link, order and number at most 16 times, stopping at the first pass that pushes nothing.
// After 16 passes it goes on with the times reached. The forward and backward passes need the
// final order, so they run last.
void NodeTimes(TPlan& plan) {
  RestDayTable rest(plan.Header, plan.Calendar);
  for (int pass = 0; pass < 16; ++pass) {
    LinkNodes(plan);
    OrderNodes(plan);
    if (!NumberAndAdjust(plan, rest)) break;
  }
  ForwardPass(plan);
  BackwardPass(plan);
}

// --- Work times -----------------------------------------------------------------

int EndCode(const Twork& w) { return w.EndNodeRef ? w.EndNodeRef->NodeCode : w.EndNodeCode; }
// Both codes prefer the linked node's current number and fall back to the stored code field when
// LinkNodes found no node for the work.
int StartCode(const Twork& w) { return w.StartNodeRef ? w.StartNodeRef->NodeCode : w.StartNodeCode; }

// Sorts works by end-node code, then start-node code, and reports whether any swap happened.
// ProjDays becomes the largest NodeTime, never below 0, before the step functions run. Each work
// receives the last node in the current order.
bool WorkParams(TPlan& plan) {
  auto& works = plan.Works;
  const int n = static_cast<int>(works.size());
  bool reordered = false;
  for (int k = n - 1; k >= 0; --k)
    for (int i = 0; i < k; ++i) {
      const Twork& a = *works[i];
      const Twork& b = *works[i + 1];
      if (EndCode(a) > EndCode(b) || (EndCode(a) == EndCode(b) && StartCode(a) > StartCode(b))) {
        std::swap(works[i], works[i + 1]);
        reordered = true;
      }
    }
  plan.Header.ProjDays = 0;
  for (auto& nd : plan.Nodes)
    if (nd->NodeTime > plan.Header.ProjDays) plan.Header.ProjDays = nd->NodeTime;
  StepSetEndDates(plan.Header);
  for (auto& w : works) StepWorkParams(*w, plan.Header.ProjDays, plan.Nodes.back().get());
  // A plan with exactly one work takes one extra step.
  if (works.size() == 1) StepOneWorkPlan(plan);
  return reordered;
}

void WorkTimes(TPlan& plan, Context& ctx);

// Runs the whole computation again after a move.
void Again(TPlan& plan, Context& ctx) {
  // Each rerun counts one round. Past the limit, settled turns false and only node times and work
  // parameters are refreshed, without WorkTimes. That ends the nested recursion, and the loops in
  // the callers stop moving.
  ++ctx.rounds;
  if (ctx.rounds > ctx.limit) {
    ctx.settled = false;
    NodeTimes(plan);
    WorkParams(plan);
    return;
  }
  // Below the limit the whole computation runs again inside the caller, which then continues its
  // own loops on the updated plan.
  NodeTimes(plan);
  WorkTimes(plan, ctx);
}

// When a loop among works was found, only the parameters and the spread list are computed.
// Otherwise several kinds of move each trigger a full rerun: resetting and moving start nodes,
// pulling the final node, and closing end gaps.
void WorkTimes(TPlan& plan, Context& ctx) {
  const bool reordered = WorkParams(plan);
  if (!ctx.loop) {
    const int roundsBefore = ctx.rounds;
    bool changed = false;
    // The |= keeps every work processed after the first change.
    for (auto& w : plan.Works) changed |= StepResetStartWork(*w);
    for (auto& nd : plan.Nodes) nd->Visited = false;
    for (auto& w : plan.Works) changed |= StepMoveStartNode(*w);
    if (changed) Again(plan, ctx);

    while (ctx.settled && StepPullFinalNode(plan)) Again(plan, ctx);

    // Pass 0 handles works that have successors; pass 1 handles all works, those from pass 0
    // included. A positive end gap c moves the work's end back by c days through a fresh
    // ShiftChain.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < plan.Works.size() && ctx.settled; ++i) {
        Twork& w = *plan.Works[i];
        if (pass == 0 && w.NextWorks.empty()) continue;
        int c = StepEndGap(w);
        if (c > 0) {
          // ShiftChainWalk uses Visited to move each node once, so the flags are cleared before
          // every walk.
          for (auto& nd : plan.Nodes) nd->Visited = false;
          ShiftChain chain;
          oracle::ShiftChainWalk(plan, w, -c, chain);
          Again(plan, ctx);
        }
      }
    // Nothing moved but the works changed their order: once more, so that
    // the node lists follow the final order.
    if (ctx.rounds == roundsBefore && reordered && ctx.settled) Again(plan, ctx);
  }
  // The spread list is rebuilt even when loop is set.
  plan.SpreadList = oracle::BuildSpreadList(plan);
}

// True when neither end of the work has a gap between its node time and its calendar time.
bool Tight(const Twork* w) { return w->EndNodeTime == w->CalEnd && w->StartNodeTime == w->CalStart; }

// Inclusive range test in either order of a and b; RunContains(5, 2, 3) is true.
bool RunContains(int a, int b, int row) {
  return row >= std::min(a, b) - 0.00001 && row <= std::max(a, b) + 0.00001;
}

// True only for a node with at least one linked work, all of them milestones; a node with no works
// gives false.
bool MilestoneOnly(const TNodeRec* node) {
  bool any = false;
  for (const Twork* w : node->InWorks) {
    any = true;
    if (w->WorkType != kMilestone) return false;
  }
  for (const Twork* w : node->OutWorks) {
    any = true;
    if (w->WorkType != kMilestone) return false;
  }
  return any;
}

}  // namespace

// --- Shift walk -------------------------------------------------------------------

void ShiftChainWalk(TPlan& plan, Twork& w, int n, ShiftChain& chain) {
  // The call that finds chainStart set treats w as the root. It moves w's calendar end by n and
  // records the root, its end node and its end time before the move. Clearing chainStart makes
  // every recursive call a non-root.
  const bool isFirst = chain.chainStart;
  // s0 is the root's end slack before the move; for EndNodeTime 12 and CalEnd 10 it is 2.
  const int s0 = int(w.EndNodeTime) - int(w.CalEnd);
  int c;
  if (isFirst) {
    c = w.ForceStart;
    const int before = w.EndNodeTime;
    w.CalEnd = Wrap16(w.CalEnd + n);
    // The end node time never stays below the moved calendar end.
    w.EndNodeTime = std::max(w.EndNodeTime, w.CalEnd);
    chain.root = &w;
    chain.rootEndTimeBefore = before;
    chain.rootEnd = w.EndNodeRef;
  } else {
    c = std::max<int>(w.PlanStart, w.ForceStart);
  }
  chain.chainStart = false;
  TNodeRec* e = w.EndNodeRef;
  // Each end node is handled once per walk, and a work without an end node ends its branch.
  if (!e || e->Visited) return;

  // Shifts every work starting at e by d and recomputes its CalEnd from the new CalStart.
  auto moveStarting = [&](int d) {
    for (auto& o : plan.Works)
      if (o->StartNode == e->NodeID) {
        o->CalStart = Wrap16(o->CalStart + d);
        o->StartNodeTime = Wrap16(o->StartNodeTime + d);
        o->EndNodeTime = Wrap16(o->EndNodeTime + d);
        o->CalEnd = Wrap16(o->CalStart + o->RunTime);
      }
  };

  int passOn = n;
  const Twork* firstOther = nullptr;
  for (Twork* in : e->InWorks)
    if (in != &w) {
      firstOther = in;
      break;
    }
  // A shrink halts for the rest of the walk when another in-work of e is already tight, because
  // pushOn lives in the shared chain.
  if (n <= 0 && firstOther && Tight(firstOther)) {
    chain.pushOn = false;
  } else if (chain.pushOn) {
    if (n < 0) {
      const int m = MinOtherSlack(w.WorkID, e);
      // With n -3 and MinOtherSlack 1, d is -1. With slack 5, c 0, RunTime 4 and EndNodeTime 10, d
      // is max(-9, -3) = -3.
      const int d = (m < -n) ? -m : std::max(c + int(w.RunTime) + n - int(w.EndNodeTime), n);
      moveStarting(d);
      e->NodeTime = Wrap16(e->NodeTime + d);
      passOn = d;
    } else if (n > 0) {
      // For the root, with s0 2 as above and n 5, the starting works and the node move by 3; with
      // n 2 nothing moves and pushOn turns off. A non-root derives its slack from EndNodeTimeCopy,
      // the root end node's Earliest, the root's earlier end time and e's Earliest.
      int s = isFirst ? s0
                      : w.EndNodeTimeCopy + (chain.rootEnd ? chain.rootEnd->Earliest : 0) -
                            chain.rootEndTimeBefore - e->Earliest;
      moveStarting(std::max(0, n - s));
      if (s < n)
        e->NodeTime = Wrap16(e->NodeTime + n - s);
      else
        chain.pushOn = false;
    }
  }
  // Marked only after the move, so a later branch reaching e returns at once.
  e->Visited = true;

  // The works leaving the node, by total float, then by finish.
  std::vector<Twork*> order;
  for (auto& o : plan.Works)
    if (o->StartNode == e->NodeID) order.push_back(o.get());
  const int m = static_cast<int>(order.size());
  // Stable bubble sort: smallest TF first, then earlier CalEnd when shrinking or later CalEnd when
  // growing.
  for (int k = m - 1; k >= 0; --k)
    for (int i = 0; i < k; ++i) {
      const Twork* a = order[i];
      const Twork* b = order[i + 1];
      bool swap =
          a->TF > b->TF || (a->TF == b->TF && (passOn <= 0 ? a->CalEnd > b->CalEnd : a->CalEnd < b->CalEnd));
      if (swap) std::swap(order[i], order[i + 1]);
    }
  // Out-works receive passOn: after a shrink it is d, and after a growth it stays n, even when the
  // node moved by less.
  for (Twork* o : order) oracle::ShiftChainWalk(plan, *o, passOn, chain);
}

// --- Spread list --------------------------------------------------------------------

std::string BuildSpreadList(TPlan& plan) {
  std::string list;
  // ViewMode 2 gives an empty list.
  if (plan.Settings.ViewMode == 2) return list;
  const int dayWidth = plan.Settings.DayWidth;
  // Entries read #time#steps*id$kind. With DayWidth 4, NodeTime 12 and NodeID 7, a kind-1 entry is
  // #12#5*7$1.
  const std::string steps = dayWidth < 5 ? "5" : "3";
  for (auto& nd : plan.Nodes) nd->Visited = false;
  auto partOf = [&](const TNodeRec* q) {
    return "#" + std::to_string(q->NodeTime) + "#" + steps + "*" + std::to_string(q->NodeID) + "$";
  };
  // present ignores the kind, so each node is listed at most once.
  auto present = [&](const TNodeRec* q) { return list.find(partOf(q)) != std::string::npos; };
  auto add = [&](const TNodeRec* q, int kind) {
    if (!present(q)) list += partOf(q) + std::to_string(kind);
  };
  for (auto& pp : plan.Nodes) {
    TNodeRec* p = pp.get();
    if (MilestoneOnly(p)) continue;
    for (auto& qp : plan.Nodes) {
      TNodeRec* q = qp.get();
      if (q == p) continue;
      if (q->NodeTime < p->NodeTime) continue;
      // Only nodes on p's day or later qualify; a same-day node is skipped when PathExists reports
      // a path for it.
      if (q->NodeTime == p->NodeTime && PathExists(plan, q->NodeID, p->NodeTime, p->NodeID)) continue;
      // Also skipped are milestone-only nodes, nodes too far ahead (with DayWidth 10, only up to 4
      // days later qualify) and nodes already listed.
      if (MilestoneOnly(q) || dayWidth * (int(q->NodeTime) - int(p->NodeTime)) >= 50 || q->Visited) continue;
      const bool sameDay = q->NodeTime == p->NodeTime;
      // A same-day node entered by a dummy work is listed with kind 1.
      if (sameDay)
        for (const Twork* w : q->InWorks)
          if (w->WorkType == kDummyWork && !present(q)) {
            add(q, 1);
            q->Visited = true;
            break;
          }
      // The first out-work whose vertical run covers p's row decides: kind 2 unless it ends at p
      // on the same day, and the search stops either way.
      for (const Twork* w : q->OutWorks)
        if (RunContains(w->VertPos, w->VertPos1, p->VertPos)) {
          if (!(w->EndNode == p->NodeID && sameDay)) {
            add(q, 2);
            q->Visited = true;
          }
          break;
        }
      // Otherwise in-works are checked in order. One spanning p's row from elsewhere gives kind 2;
      // one coming from p gives kind 1 unless it is a dummy drawn across rows.
      if (!q->Visited)
        for (const Twork* w : q->InWorks) {
          if (RunContains(w->VertPos2, w->VertPos, p->VertPos) && w->StartNode != p->NodeID) {
            add(q, 2);
            q->Visited = true;
            break;
          }
          if (w->StartNode == p->NodeID && !(w->WorkType == kDummyWork && w->VertPos1 != w->VertPos2)) {
            add(q, 1);
            q->Visited = true;
            break;
          }
        }
    }
  }
  return list;
}

// Rebuilds every SpreadOffset from a list; an unparsable or empty list leaves all offsets at 0.
void ApplySpread(TPlan& plan, const std::string& list) {
  for (auto& nd : plan.Nodes) nd->SpreadOffset = 0;
  std::vector<SpreadEntry> entries;
  if (!ParseSpreadList(list, entries) || entries.empty()) return;
  const int m = static_cast<int>(entries.size());
  // sorted orders entries by time, stably, while entries keeps list order, which the kind-2
  // ranking below needs.
  std::vector<SpreadEntry> sorted = entries;
  for (int k = m - 1; k >= 0; --k)
    for (int i = 0; i < k; ++i)
      if (sorted[i + 1].time < sorted[i].time) std::swap(sorted[i], sorted[i + 1]);
  auto find = [&](long long id) -> TNodeRec* {
    // IDs outside the 16-bit range match no node.
    if (id < 0 || id > 65535) return nullptr;
    return plan.FindNode(static_cast<uint16_t>(id));
  };
  // Nodes are visited in plan order, so an offset read from another node is final only if that
  // node came earlier; later nodes still hold 0 here.
  for (auto& sp : plan.Nodes) {
    TNodeRec* s = sp.get();
    std::vector<long long> handled;
    for (int k = 0; k < m; ++k) {
      const SpreadEntry& e = sorted[k];
      // Each earlier day is folded in once: the node takes the largest offset among that day's
      // listed nodes.
      if (e.time < s->NodeTime && std::find(handled.begin(), handled.end(), e.time) == handled.end()) {
        for (const SpreadEntry& f : entries)
          if (f.time == e.time)
            if (TNodeRec* x = find(f.id)) s->SpreadOffset = std::max(s->SpreadOffset, x->SpreadOffset);
        handled.push_back(e.time);
      }
      if (e.id == s->NodeID && e.time == s->NodeTime) {
        // Kind 1 stacks on the highest same-day dummy predecessor: with best 20 and steps 3 the
        // offset becomes 50.
        if (e.kind == 1) {
          int32_t best = s->SpreadOffset;
          for (const Twork* w : s->InWorks)
            if (w->WorkType == kDummyWork && w->StartNodeRef && w->StartNodeRef->NodeTime == s->NodeTime)
              best = std::max(best, w->StartNodeRef->SpreadOffset);
          s->SpreadOffset = best + static_cast<int32_t>(e.steps * 10);
        } else if (e.kind == 2) {
          // The kind-2 entries of the day in list order, an entry moved
          // behind its neighbour whenever its node reaches the neighbour's.
          std::vector<int> order;
          for (int j = 0; j < m; ++j)
            if (entries[j].time == e.time && entries[j].kind == 2) order.push_back(j);
          const int c = static_cast<int>(order.size());
          for (int bound = c - 1; bound >= 0; --bound)
            for (int i = 0; i < bound; ++i) {
              TNodeRec* a = find(entries[order[i]].id);
              TNodeRec* b = find(entries[order[i + 1]].id);
              if (a && b && Reachable(a, b)) std::swap(order[i], order[i + 1]);
            }
          // r counts from the end of the ranked order, so the last entry gets 1 and the first gets
          // c. With c 3, steps 5 and the node first, the offset grows by 150.
          int r = 0;
          for (int i = c - 1; i >= 0; --i)
            if (entries[order[i]].id == e.id && entries[order[i]].time == e.time) {
              r = c - i;
              break;
            }
          s->SpreadOffset += static_cast<int32_t>(e.steps * 10 * r);
        }
      }
    }
  }
}

// --- Entry points -------------------------------------------------------------------

ScheduleResult CalcNodeTimes(TPlan& plan) {
  ScheduleResult r;
  // An empty work or node list returns Empty before any pass, since the passes index the first and
  // last nodes.
  if (plan.Works.empty() || plan.Nodes.empty()) {
    r.status = ScheduleStatus::Empty;
    return r;
  }
  NodeTimes(plan);
  // Works pointing to unknown nodes give MissingNode; otherwise the status keeps the value
  // ScheduleResult starts with.
  r.missingNodeWorks = FindMissingNodeWorks(plan);
  if (!r.missingNodeWorks.empty()) r.status = ScheduleStatus::MissingNode;
  return r;
}

// Uses the node times already in the plan. Loop works are found before WorkTimes, and any loop
// switches off every move.
ScheduleResult CalcWorkTimes(TPlan& plan) {
  ScheduleResult r;
  if (plan.Works.empty() || plan.Nodes.empty()) {
    r.status = ScheduleStatus::Empty;
    return r;
  }
  Context ctx;
  r.loopWorks = FindLoopWorks(plan);
  r.missingNodeWorks = FindMissingNodeWorks(plan);
  ctx.loop = !r.loopWorks.empty();
  ctx.limit = sched::RoundLimit(plan.Nodes.size());
  WorkTimes(plan, ctx);
  r.rounds = ctx.rounds;
  // Status priority: Loop, then NotSettled, then MissingNode.
  if (ctx.loop)
    r.status = ScheduleStatus::Loop;
  else if (!ctx.settled)
    r.status = ScheduleStatus::NotSettled;
  else if (!r.missingNodeWorks.empty())
    r.status = ScheduleStatus::MissingNode;
  return r;
}

ScheduleResult ComputeSchedule(TPlan& plan) {
  ScheduleResult a = oracle::CalcNodeTimes(plan);
  // Only an Empty result from the node pass is returned. A MissingNode status from it is replaced
  // by the work pass's result, which checks missing nodes again.
  if (a.status == ScheduleStatus::Empty) return a;
  return oracle::CalcWorkTimes(plan);
}

}  // namespace varuno::oracle
