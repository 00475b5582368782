#include "editing/adjustwork.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/numeric.h"
#include "base/prompter.h"
#include "chart/netchart.h"
#include "editing/addwork.h"
#include "editing/rows.h"
#include "editing/shiftwork.h"
#include "model/components.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// Whether the work's line lies over another line of its row: their day
// spans meet and they are not joined end to start. Worked out from the
// plan, so no rebuild is needed to ask.
bool OverlapsOnRow(const TPlan& plan, const Twork& w) {
  std::unordered_map<uint16_t, int> dayOf;
  dayOf.reserve(plan.Nodes.size());
  for (const auto& n : plan.Nodes) dayOf.emplace(n->NodeID, n->NodeTime);
  auto day = [&](uint16_t id) {
    const auto it = dayOf.find(id);
    return it == dayOf.end() ? 0 : it->second;
  };
  const int a1 = day(w.StartNode), a2 = day(w.EndNode);
  for (const auto& o : plan.Works) {
    if (o.get() == &w || o->VertPos != w.VertPos) continue;
    if (o->StartNode == w.EndNode || o->EndNode == w.StartNode) continue;
    if (o->StartNode == w.StartNode && o->EndNode == w.EndNode && o->RunTime == 0 && w.RunTime == 0) continue;
    const int b1 = day(o->StartNode), b2 = day(o->EndNode);
    // Spans that share more than a single end point.
    if (std::max(a1, b1) < std::min(a2, b2) || (a1 == b1 && a2 == b2)) return true;
  }
  return false;
}

}  // namespace

bool NodeReaches(const TPlan& plan, uint16_t from, uint16_t to) {
  if (from == to) return true;
  std::unordered_map<uint16_t, std::vector<uint16_t>> next;
  next.reserve(plan.Nodes.size());
  for (const auto& w : plan.Works) next[w->StartNode].push_back(w->EndNode);
  std::unordered_set<uint16_t> seen{from};
  std::vector<uint16_t> stack{from};
  while (!stack.empty()) {
    const uint16_t n = stack.back();
    stack.pop_back();
    const auto it = next.find(n);
    if (it == next.end()) continue;
    for (uint16_t m : it->second) {
      if (m == to) return true;
      if (seen.insert(m).second) stack.push_back(m);
    }
  }
  return false;
}

bool NodeInsideComponent(const TPlan& plan, uint16_t nodeId) {
  for (const auto& w : plan.Works)
    if ((w->EndNode == nodeId && w->AsComponentB) || (w->StartNode == nodeId && w->AsComponentA)) return true;
  return false;
}

bool DoMergeNodes(TPlan& plan, uint16_t nodeA, uint16_t nodeB) {
  TNodeRec* a = plan.FindNode(nodeA);
  TNodeRec* b = plan.FindNode(nodeB);
  if (!a || !b || a == b) return false;
  if (NodeReaches(plan, nodeA, nodeB) || NodeReaches(plan, nodeB, nodeA)) {
    ShowWarning(kAdjustLoopMessage);
    return false;
  }
  TNodeRec* p = a->NodeTime <= b->NodeTime ? a : b;
  TNodeRec* q = p == a ? b : a;
  const uint16_t pId = p->NodeID, qId = q->NodeID;
  bool endsAtQ = false;
  for (const auto& w : plan.Works) endsAtQ |= w->EndNode == qId;
  if (!endsAtQ) {
    // Q only starts works: they start at P instead.
    for (auto& w : plan.Works)
      if (w->StartNode == qId) {
        w->StartNode = pId;
        w->VertPos1 = p->VertPos;
      }
    plan.DeleteNode(q);
    LinkPlan(plan);
    return true;
  }
  // Everything at P goes to Q; the works leaving P start Q's days later.
  const int d = int(q->NodeTime) - int(p->NodeTime);
  std::vector<uint16_t> moved;
  for (auto& w : plan.Works) {
    if (w->EndNode == pId) {
      w->EndNode = qId;
      w->VertPos2 = q->VertPos;
    }
    if (w->StartNode == pId) {
      w->StartNode = qId;
      w->VertPos1 = q->VertPos;
      w->StartNodeTime = static_cast<uint16_t>(std::clamp(int(w->StartNodeTime) + d, 0, 65535));
      w->CalStart = static_cast<uint16_t>(std::clamp(int(w->CalStart) + d, 0, 65535));
      moved.push_back(w->WorkID);
    }
  }
  plan.DeleteNode(p);
  LinkPlan(plan);
  if (d != 0)
    for (uint16_t id : moved) {
      ShiftWork(plan, id, d);
      LinkPlan(plan);
    }
  return true;
}

bool MergeNodes(TEditor& editor, uint16_t nodeA, uint16_t nodeB) {
  // Refused before the door: nothing to restore or redraw.
  TPlan& plan = editor.Plan();
  if (!plan.FindNode(nodeA) || !plan.FindNode(nodeB) || nodeA == nodeB) return false;
  if (NodeReaches(plan, nodeA, nodeB) || NodeReaches(plan, nodeB, nodeA)) {
    ShowWarning(kAdjustLoopMessage);
    return false;
  }
  // The works moved onto the kept node may now reach over another line of
  // their row (an extra end node merged into the last one lengthens the
  // work into it): such a line gets a row of its own.
  return editor.Apply("MergeNodes", [&] { return DoMergeNodes(plan, nodeA, nodeB) && KeepRowsApart(editor); });
}

bool AdjustNodes(TEditor& editor, uint16_t pressNode, uint16_t releaseNode) {
  TPlan& plan = editor.Plan();
  const TNodeRec* n1 = plan.FindNode(pressNode);
  const TNodeRec* n2 = plan.FindNode(releaseNode);
  if (!n1 || !n2 || n1 == n2) return false;
  // Either node inside a component: merging would cut into its chain.
  if (NodeInsideComponent(plan, pressNode) || NodeInsideComponent(plan, releaseNode)) {
    ShowWarning(kAdjustComponentNodeMessage);
    return false;
  }
  const bool pressIsLeft = n1->NodeTime <= n2->NodeTime;
  const uint16_t left = pressIsLeft ? pressNode : releaseNode;
  const uint16_t right = pressIsLeft ? releaseNode : pressNode;
  if (NodeReaches(plan, left, right)) {
    ShowWarning(kAdjustLoopMessage);
    return false;
  }
  return editor.Apply("UpAdjust", [&] {
    if (!DoMergeNodes(plan, left, right)) return false;
    // A work moved onto the kept node that now lies over another line of its
    // row gets a row of its own; the merge also shifts the works after the
    // kept node, and any of them that now reaches over another line of its
    // row is parted too. One computation serves both.
    const uint16_t kept = plan.FindNode(left) ? left : right;
    std::vector<uint16_t> attached;
    for (const auto& w : plan.Works)
      if (w->StartNode == kept || w->EndNode == kept) attached.push_back(w->WorkID);
    return KeepRowsApart(editor, attached, &OverlapsOnRow);
  });
}

bool AdjustWorkEnd(TEditor& editor, uint16_t workId, int part, uint16_t nodeId) {
  TPlan& plan = editor.Plan();
  Twork* w = plan.FindWork(workId);
  if (!w || !plan.FindNode(nodeId) || (part != 1 && part != 2)) return false;
  if (InComponent(*w)) {
    ShowWarning(kAdjustComponentWorkMessage);
    return false;
  }
  if ((part == 1 && w->StartNode == nodeId) || (part == 2 && w->EndNode == nodeId)) return false;
  // The work from its new start to its end (or from its start to its new
  // end) must not close a loop nor begin and end at one node.
  const bool loop =
      part == 1 ? NodeReaches(plan, w->EndNode, nodeId) : NodeReaches(plan, nodeId, w->StartNode);
  if (loop) {
    ShowWarning(kAdjustLoopMessage);
    return false;
  }
  // The moved work, when it now lies over another line of its row, gets a
  // row of its own first; then any other pair the change laid over one
  // another is parted. One computation for the whole change.
  return editor.Apply("UpAdjust", [&] {
    return ReattachRecords(plan, workId, part, nodeId) && KeepRowsApart(editor, {workId}, &OverlapsOnRow);
  });
}

}  // namespace varuno
