/*
 * Per-work and per-node steps of the schedule computation. StepWorkParamsWith derives a work's
 * start, finish, node times, floats and critical mark from its two nodes and their neighbouring
 * works, while StepOneWorkPlan sets the values of a one-work plan directly. StepResetStartWork,
 * StepMoveStartNode and StepPullFinalNode move nodes and report whether anything changed.
 * StepEndGap and StepEndGapWith measure how far an end node may move earlier. Int results go
 * through Wrap16 or Float16 before being stored in the 16-bit fields.
 */
#include "schedule/steps.h"

#include <algorithm>

#include "base/dates.h"
#include "schedule/schedule.h"

namespace varuno {

using sched::Float16;
using sched::Wrap16;

// For example, a 10-day project starting on the 1st ends on the 10th. An unparsable StartDate
// leaves both dates as they were.
void StepSetEndDates(TProjectHeader& h) {
  auto start = ParseDate(h.StartDate);
  if (!start) return;
  h.CalcEndDate = FormatDate(AddDays(*start, long(h.ProjDays) - 1));
  h.EndDate = h.CalcEndDate;
}

void StepWorkParams(Twork& w, uint16_t projDays, const TNodeRec* lastNode) {
  StepWorkParamsWith(w, projDays, lastNode, nullptr);
}

// Gives 0 for a null node or one without in-works, so ForceStart alone then decides the max.
int PreMaxCalEnd(const TNodeRec* s) {
  int v = 0;
  if (s)
    for (const Twork* p : s->InWorks) v = std::max<int>(v, p->CalEnd);
  return v;
}

int NextMinCalStart(const TNodeRec* e) {
  // 1 << 30 stays when e is null or has no out-works; StepWorkParamsWith reads nextMinCalStart
  // only when the end node has out-works.
  int m = 1 << 30;
  if (e)
    for (const Twork* n : e->OutWorks) m = std::min<int>(m, n->CalStart);
  return m;
}

void StepWorkParamsWith(Twork& w, uint16_t projDays, const TNodeRec* lastNode, const NeighbourTimes* known,
                        bool listsLinked) {
  const TNodeRec* s = w.StartNodeRef;
  const TNodeRec* e = w.EndNodeRef;
  // With listsLinked the lists and id texts are not touched, and s and e are dereferenced without
  // a check, so both nodes must exist.
  if (!listsLinked) {
    w.PreWorks.clear();
    w.NextWorks.clear();
    if (s) w.PreWorks.View(s->InWorks);
    if (e) w.NextWorks.View(e->OutWorks);
    StepFillIdTexts(w);
    if (!s || !e) return;
  }
  // The lists are views of the nodes' lists: their emptiness is read there,
  // where the node's other fields are read as well (the list records sit
  // further on in the work's record).
  const bool hasPre = !s->InWorks.empty();
  const bool hasNext = !e->OutWorks.empty();

  w.StartNodeCode = s->NodeCode;
  w.EndNodeCode = e->NodeCode;
  w.StartNodeTime = s->NodeTime;
  w.EndNodeTime = e->NodeTime;
  w.EndNodeTimeCopy = e->NodeTime;

  // A start constraint that no longer fits into the project falls back to the
  // current start. A constraint that is not set stays unset.
  if (w.ForceStart != 0 && int(projDays) < int(w.ForceStart) + int(w.RunTime)) w.ForceStart = w.CalStart;
  if (w.PlanStart != 0 && int(projDays) < int(w.PlanStart) + int(w.RunTime)) w.PlanStart = w.CalStart;
  if (w.ForceStart != 0 || w.PlanStart != 0)
    w.CalStart = std::max({w.ForceStart, w.PlanStart, w.StartNodeTime});
  w.CalEnd = Wrap16(w.CalStart + w.RunTime);

  const int latestE = e->Latest;
  w.ES = s->Earliest;
  w.EF = Wrap16(w.ES + w.RunTime);
  w.LF = Wrap16(latestE);
  w.LS = Float16(latestE - w.RunTime);

  // UsedFloat is how far CalStart lies after the later of ForceStart and the in-works' latest
  // CalEnd. For example, in-works ending on 8 and 12 with CalStart 15 give 3.
  int v = w.ForceStart;
  if (known) {
    if (hasPre) v = std::max(v, known->preMaxCalEnd);
  } else {
    for (const Twork* p : s->InWorks) v = std::max<int>(v, p->CalEnd);
  }
  int usedFloat = w.CalStart < v ? 0 : w.CalStart - v;
  // RestFloat runs to the earliest out-work start, or to projDays when the end node has none. For
  // example, CalEnd 20 with projDays 25 gives 5.
  int m = projDays;
  if (hasNext) {
    if (known) {
      m = known->nextMinCalStart;
    } else {
      m = e->OutWorks.front()->CalStart;
      for (const Twork* n : e->OutWorks) m = std::min<int>(m, n->CalStart);
    }
  }
  int restFloat = m < w.CalEnd ? 0 : m - w.CalEnd;
  w.UsedFloat = Wrap16(usedFloat);
  w.RestFloat = Wrap16(restFloat);
  w.FF = Wrap16(w.UsedFloat + w.RestFloat);

  // A work with in-works counts TF from the later of its start node day and ForceStart. One
  // without counts from the later of the node's Earliest and ForceStart, and its UsedTotalFloat is
  // CalStart's distance past that.
  if (hasPre) {
    w.UsedTotalFloat = Float16(w.UsedFloat);
    w.TF = Float16(latestE - int(w.RunTime) - std::max<int>(w.StartNodeTime, w.ForceStart));
  } else {
    const int from = std::max<int>(s->Earliest, w.ForceStart);
    w.UsedTotalFloat = Float16(int(w.CalStart) - from);
    w.TF = Float16(latestE - from - int(w.RunTime));
  }
  w.RestTotalFloat = static_cast<int16_t>(Wrap16(int(w.TF) - int(w.UsedTotalFloat)));

  // Negative differences are stored as 0.
  if (w.FF > kWrappedNegative) w.FF = 0;
  // A UsedFloat above FF is dropped to 0. RestFloat and RestTotalFloat are then recomputed from
  // the cleaned UsedFloat, replacing the values set above.
  if (w.FF < w.UsedFloat) w.UsedFloat = 0;
  if (w.UsedFloat > kWrappedNegative) w.UsedFloat = 0;
  w.RestFloat = Float16(int(w.FF) - int(w.UsedFloat));
  w.RestTotalFloat = static_cast<int16_t>(Float16(int(w.TF) - int(w.UsedFloat)));

  // A work is critical when TF is 0, or when FF equals TF with no RestFloat left, or when it runs
  // from its start node day straight into an end node at or past the last node.
  w.Critical = w.TF == 0 || (w.TF == w.FF && w.RestFloat == 0) ||
               (lastNode && w.EndNodeTime >= lastNode->NodeTime && w.EndNodeTime == w.CalEnd &&
                w.StartNodeTime == w.CalStart);
}

void StepFillIdTexts(Twork& w) {
  w.PreWorkIds.Follow(w.PreWorks);
  w.NextWorkIds.Follow(w.NextWorks);
}

void StepOneWorkPlan(TPlan& plan) {
  // plan.Works must not be empty.
  Twork& w = *plan.Works.front();
  const uint16_t rt = w.RunTime;
  w.CalStart = 0;
  w.CalEnd = rt;
  w.PlanStart = 0;
  w.PlanEnd = rt;
  w.ForceStart = 0;
  w.StartNodeTime = 0;
  w.EndNodeTime = rt;
  w.EndNodeTimeCopy = rt;
  w.VertPos = w.VertPos1 = w.VertPos2 = 1;
  w.Critical = true;
  w.FF = w.TF = w.UsedFloat = w.UsedTotalFloat = w.RestFloat = 0;
  w.RestTotalFloat = 0;
  // The earliest and latest times follow the fixed node days (they were
  // worked out from the days before, which may have been later).
  w.ES = w.LS = 0;
  w.EF = w.LF = rt;
  if (TNodeRec* s = w.StartNodeRef) {
    s->NodeTime = s->Earliest = 0;
    s->Latest = 0;
    s->Xpos = 0;
    s->VertPos = 1;
  }
  if (TNodeRec* e = w.EndNodeRef) {
    e->NodeTime = e->Earliest = rt;
    e->Latest = static_cast<int16_t>(rt);
    e->VertPos = 1;
  }
  // ProjDays becomes the work's duration before the end dates are derived from it.
  plan.Header.ProjDays = rt;
  StepSetEndDates(plan.Header);
}

bool StepResetStartWork(Twork& w) {
  if (!w.PreWorks.empty() || w.CalStart == 0 || w.PlanStart != 0 || w.ForceStart != 0) return false;
  TNodeRec* s = w.StartNodeRef;
  if (!s || !w.EndNodeRef) return false;
  // A constrained sibling leaving the same start node keeps the node where it is.
  for (const Twork* o : s->OutWorks)
    if (o != &w && (o->PlanStart != 0 || o->ForceStart != 0)) return false;
  w.StartNodeTime = 0;
  w.CalStart = 0;
  s->NodeTime = 0;
  return true;
}

bool StepMoveStartNode(Twork& w) {
  if (!w.PreWorks.empty() || w.StartNodeTime >= w.CalStart) return false;
  TNodeRec* s = w.StartNodeRef;
  if (!s || !w.EndNodeRef || s->Visited) return false;
  // The node moves by the smallest gap between an out-work's CalStart and StartNodeTime; for
  // example, gaps 3 and 5 move it 3 days, clamped to 0..65535. Visited is set here but cleared
  // nowhere in this file.
  int a = 99999;
  for (const Twork* o : s->OutWorks) a = std::min(a, int(o->CalStart) - int(o->StartNodeTime));
  const int t = std::clamp(int(s->NodeTime) + a, 0, 65535);
  bool changed = t != s->NodeTime;
  s->NodeTime = static_cast<uint16_t>(t);
  for (Twork* o : s->OutWorks) {
    if (o->StartNodeTime != t) changed = true;
    o->StartNodeTime = static_cast<uint16_t>(t);
  }
  s->Visited = true;
  return changed;
}

int SmallestRestTotalFloat(const TNodeRec& node) {
  if (node.InWorks.empty()) return 0;
  int a = node.InWorks.front()->RestTotalFloat;
  for (const Twork* w : node.InWorks) a = std::min<int>(a, w->RestTotalFloat);
  return a;
}

bool StepPullFinalNode(TPlan& plan) {
  TNodeRec& last = *plan.Nodes.back();
  return StepPullFinalNode(plan.Header, last, SmallestRestTotalFloat(last));
}

bool StepPullFinalNode(TProjectHeader& header, TNodeRec& last, int smallestRest) {
  if (last.InWorks.empty()) return false;
  // Rest days held at the node are not slack.
  int a = smallestRest - last.Holiday;
  // The move never takes the node before day 0. For example, smallest rest 5, Holiday 2 and
  // NodeTime 40 pull it 3 days; ProjDays and each in-work's EndNodeTime follow.
  a = std::min<int>(a, last.NodeTime);
  if (a <= 0) return false;
  header.ProjDays = Wrap16(header.ProjDays - a);
  last.NodeTime = Wrap16(last.NodeTime - a);
  for (Twork* w : last.InWorks) w->EndNodeTime = header.ProjDays;
  return true;
}

int ExpectedStart(const Twork& w) {
  return ExpectedStartAfterPush(w, 0, w.StartNodeRef ? w.StartNodeRef->NodeTime : 0);
}

int ExpectedStartAfterPush(const Twork& w, int pushedBy, int startDay) {
  // Without a constraint or start node, the work keeps CalStart, shifted by pushedBy.
  if ((w.ForceStart == 0 && w.PlanStart == 0) || !w.StartNodeRef) return Wrap16(w.CalStart + pushedBy);
  return std::max({int(w.ForceStart), int(w.PlanStart), startDay});
}

// A new minimum from another WorkID pushes the old best into second. For example, slacks 4 (id 1),
// 2 (id 2) and 6 (id 3) give best 2 with bestId 2, and second 4.
OtherSlack SlackAt(const TNodeRec* node) {
  OtherSlack o;
  if (!node) return o;
  for (const Twork* w : node->InWorks) {
    const int v = int(node->NodeTime) - int(w->CalEnd);
    if (o.bestId < 0 || v < o.best) {
      if (o.bestId >= 0 && o.bestId != w->WorkID) o.second = std::min(o.second, o.best);
      if (o.bestId != w->WorkID) o.bestId = w->WorkID;
      o.best = v;
    } else if (w->WorkID != o.bestId) {
      o.second = std::min(o.second, v);
    }
  }
  return o;
}

int StepEndGapWith(const Twork& w, const OtherSlack& at) {
  const TNodeRec* e = w.EndNodeRef;
  if (!e || !w.StartNodeRef || w.EndNodeTime == w.CalEnd) return 0;
  // For the work that holds best, the other works' smallest is second; for any other work it is
  // best.
  const int other = at.bestId < 0 ? sched::kNoOtherWork : (w.WorkID == at.bestId ? at.second : at.best);
  int c = std::min(int(w.EndNodeTime) - int(w.CalEnd), other);
  return c - e->Holiday;
}

int StepEndGap(const Twork& w) {
  const TNodeRec* e = w.EndNodeRef;
  if (!e || !w.StartNodeRef || w.EndNodeTime == w.CalEnd) return 0;
  // The gap is the smaller of the work's own slack and the other in-works' slack, less the node's
  // Holiday. This version calls MinOtherSlack on each call.
  int c = std::min(int(w.EndNodeTime) - int(w.CalEnd), MinOtherSlack(w.WorkID, e));
  return c - e->Holiday;
}

}  // namespace varuno
