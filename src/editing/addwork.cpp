/*
 * Adds works to the plan's node and work records and moves a work's start or end to another node.
 * AddWork, ReattachWork and DblClickAdd each run their change as one editor.Apply lambda that
 * reports success, then call KeepRowsApart. DoAdd does the main work: it resolves the start and
 * end nodes and days, refuses loops, fills in a new Twork's defaults, may run the work dialog,
 * makes any missing nodes, stores the work, and pushes later nodes so each duration fits.
 * DblClickAdd turns a click on a node, on a work line or on empty canvas into DoAdd calls followed
 * by DoReattach. Reaches builds its successor map from plan.Works on each call, so it sees edits
 * made earlier in the same change.
 */
#include "editing/addwork.h"
#include "model/components.h"
#include "editing/rows.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "base/numeric.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"

namespace varuno {
namespace {

// Shown when a milestone's two ends are both new nodes or both existing nodes; DoAdd needs exactly
// one of them to be new.
constexpr const char* kMilestoneMessage = "条件不满足，不能设置为里程碑";
// Shown unless an auxiliary work joins two distinct existing nodes and a path of works already
// runs from its start node to its end node.
constexpr const char* kAuxiliaryMessage = "条件不满足，辅助工作的起始节点间必须有工作";
// Used by the double click on a node inside a component, or on the start of a work whose
// ComponentCode is 2 or more.
constexpr const char* kInnerComponentMessage = "不允许在组件中内部添加工作！";
// Used by the double click on the end of a work whose ComponentCode is 1 or 3.
constexpr const char* kInnerComponentEndMessage = "不允许在组件中内部添加工作！！";

// Node -> the end nodes of the works leaving it.
std::unordered_map<uint16_t, std::vector<uint16_t>> Successors(const TPlan& plan) {
  // When several works run between the same two nodes, the end node is listed more than once; the
  // seen sets of the walkers make that harmless.
  std::unordered_map<uint16_t, std::vector<uint16_t>> next;
  for (const auto& w : plan.Works) next[w->StartNode].push_back(w->EndNode);
  return next;
}

// A depth-first walk along works. from == to counts as reached, so a work from a node to itself is
// treated as a loop. Example: with works 1→2 and 2→3, Reaches(1,3) is true and Reaches(3,1) is
// false.
bool Reaches(const TPlan& plan, uint16_t from, uint16_t to) {
  if (from == to) return true;
  const auto next = Successors(plan);
  std::unordered_set<uint16_t> seen{from};
  std::vector<uint16_t> stack{from};
  while (!stack.empty()) {
    const uint16_t n = stack.back();
    stack.pop_back();
    const auto it = next.find(n);
    if (it == next.end()) continue;
    for (uint16_t m : it->second) {
      if (m == to) return true;
      // Each node is pushed at most once, so the walk ends even if the plan already holds a cycle.
      if (seen.insert(m).second) stack.push_back(m);
    }
  }
  return false;
}

bool NodeUsed(const TPlan& plan, uint16_t nodeId) {
  for (const auto& w : plan.Works)
    if (w->StartNode == nodeId || w->EndNode == nodeId) return true;
  return false;
}

// Called after a work's end leaves a node; the node is deleted only when no work uses it any more.
void RemoveNodeIfUnused(TPlan& plan, uint16_t nodeId) {
  if (NodeUsed(plan, nodeId)) return;
  if (TNodeRec* n = plan.FindNode(nodeId)) plan.DeleteNode(n);
}

// The ID is read before AddNode, and NodeCode copies it. The day is clamped to fit uint16_t (a day
// of -3 becomes 0, 70000 becomes 65535), and the row is at least 1.
TNodeRec* AppendNode(TPlan& plan, int day, int row) {
  const uint16_t id = plan.NextNodeID();
  TNodeRec* n = plan.AddNode();
  n->NodeID = id;
  n->NodeCode = static_cast<int16_t>(id);
  n->NodeTime = static_cast<uint16_t>(std::clamp(day, 0, 65535));
  n->VertPos = static_cast<uint16_t>(std::max(1, row));
  return n;
}

// Every work reachable from the node gets room for its duration: an end
// node that stands earlier than its work's start + duration moves later,
// with everything after it.
void MakeRoomAfter(TPlan& plan, uint16_t nodeId) {
  // Each pass walks breadth-first from nodeId and stops at the first end node that is too early.
  // That node is pushed later with PushNodesLater, and the walk starts again because node times
  // have changed. The guard caps the number of passes at the node count plus two.
  for (std::size_t guard = 0; guard <= plan.Nodes.size() + 1; ++guard) {
    bool moved = false;
    std::unordered_map<uint16_t, TNodeRec*> byId;
    for (auto& n : plan.Nodes) byId.emplace(n->NodeID, n.get());
    std::unordered_set<uint16_t> seen{nodeId};
    std::deque<uint16_t> todo{nodeId};
    while (!todo.empty() && !moved) {
      const uint16_t id = todo.front();
      todo.pop_front();
      const TNodeRec* from = byId.count(id) ? byId[id] : nullptr;
      if (!from) continue;
      for (const auto& w : plan.Works) {
        if (w->StartNode != id) continue;
        // A work never starts before its start node.
        if (w->CalStart < from->NodeTime) w->CalStart = from->NodeTime;
        TNodeRec* to = byId.count(w->EndNode) ? byId[w->EndNode] : nullptr;
        if (!to) continue;
        // Example: the start node is on day 5, so CalStart is 5; with RunTime 10, need is 15. An
        // end node on day 12 is pushed 3 days later, together with every node reachable from it.
        const int need = int(w->CalStart) + w->RunTime;
        if (to->NodeTime < need) {
          PushNodesLater(plan, to->NodeID, need - to->NodeTime);
          moved = true;
          break;
        }
        // The walk goes on only through end nodes that already leave room for their work.
        if (seen.insert(to->NodeID).second) todo.push_back(to->NodeID);
      }
    }
    if (!moved) return;
  }
}

// The row of a work drawn with its horizontal leg at y.
int RowFromY(TNetChart& chart, const TPlan& plan, int y) {
  // The spacing is at least 1, so there is no division by zero. Example without the dialog:
  // ChartTop 0, spacing 20, y 45 gives q = 2.2 and k = 2. Since 45 < 40 is false, the row is 3.
  const int ls = std::max(1, int(plan.Settings.LineSpacing));
  const double q = std::abs(y - chart.ChartTop - 1) / double(ls);
  int row = 0;
  if (plan.Settings.AddWorkDialog) {
    row = RoundEven(q);
  } else {
    const int k = int(q);
    row = y < k * ls ? k : k + 1;
  }
  return std::max(1, row);
}

// Whether the line of a work would lie over the line of another work on its
// row: their spans (between the x of their nodes, with the few pixels of
// arrow head and node the lines take) meet, and they are not joined end to
// start. A section band on the row counts as taken too. Worked out from the
// plan, so that no rebuild of the chart is needed to ask.
bool LiesOverAnother(const TPlan& plan, TNetChart& chart, uint16_t workId) {
  const Twork* w = plan.FindWork(workId);
  if (!w) return false;
  // Any section band on the work's row makes the row count as taken, whatever the spans are.
  for (const auto& s : plan.Sections)
    if (s->VertPos == w->VertPos) return true;
  std::unordered_map<uint16_t, int> dayOf;
  for (const auto& n : plan.Nodes) dayOf.emplace(n->NodeID, n->NodeTime);
  // A node ID that is not in the plan reads as day 0.
  auto day = [&](uint16_t id) {
    const auto it = dayOf.find(id);
    return it == dayOf.end() ? 0 : it->second;
  };
  const int x1 = chart.DayToX(day(w->StartNode)), x2 = chart.DayToX(day(w->EndNode));
  for (const auto& o : plan.Works) {
    if (o.get() == w || o->VertPos != w->VertPos) continue;
    // Works joined end to start may touch without counting as lying over each other.
    if (o->StartNode == w->EndNode || o->EndNode == w->StartNode) continue;  // neighbours
    const int a = chart.DayToX(day(o->StartNode)), b = chart.DayToX(day(o->EndNode)) + 8;
    if (IsBetween(x1, a, b) || IsBetween(x2, a, b) || IsBetween(a, x1, x2) || IsBetween(b, x1, x2))
      return true;
  }
  return false;
}

// side 1 is the start and side 2 is the end; any other value is refused. A work already attached
// to that node returns true and changes nothing. The new end must not reach the start, and the new
// start must not be reachable from the end. The old node is dropped only if no work uses it any
// more.
bool DoReattach(TPlan& plan, uint16_t workId, int side, uint16_t nodeId) {
  Twork* w = plan.FindWork(workId);
  TNodeRec* n = plan.FindNode(nodeId);
  if (!w || !n || (side != 1 && side != 2)) return false;
  if (side == 2) {
    if (w->EndNode == nodeId) return true;
    if (Reaches(plan, nodeId, w->StartNode)) {
      ShowWarning(kLoopMessage);
      return false;
    }
    const uint16_t old = w->EndNode;
    w->EndNode = nodeId;
    w->VertPos2 = n->VertPos;
    RemoveNodeIfUnused(plan, old);
    // Pushes the nodes after the work's start later, so the work's duration fits before its new
    // end node.
    MakeRoomAfter(plan, w->StartNode);
  } else {
    if (w->StartNode == nodeId) return true;
    if (Reaches(plan, w->EndNode, nodeId)) {
      ShowWarning(kLoopMessage);
      return false;
    }
    const uint16_t old = w->StartNode;
    w->StartNode = nodeId;
    w->VertPos1 = n->VertPos;
    // A start moved to a later node pulls CalStart up to that node's day.
    if (w->CalStart < n->NodeTime) w->CalStart = n->NodeTime;
    RemoveNodeIfUnused(plan, old);
    MakeRoomAfter(plan, nodeId);
  }
  LinkPlan(plan);
  return true;
}

// The core of AddWork, run inside the door.
uint16_t DoAdd(TEditor& ed, TAddRequest r) {
  TPlan& plan = ed.Plan();
  TNetChart& chart = ed.Chart();
  const TPlanSettings& set = plan.Settings;
  const bool dialog = set.AddWorkDialog;
  chart.Get4Boundary();
  // An end day of 0 becomes 1, reversed days are swapped, and a negative start becomes 0. Example:
  // StartDay 12 and EndDay 4 become 4..12.
  if (r.EndDay == 0) r.EndDay = 1;
  if (r.EndDay < r.StartDay) std::swap(r.EndDay, r.StartDay);
  r.StartDay = std::max(0, r.StartDay);

  const bool hadWorks = !plan.Works.empty();
  // The first work of an empty plan always goes on row 1, whatever y was clicked.
  const int row = hadWorks ? RowFromY(chart, plan, r.RowY) : 1;
  TNodeRec* sn = nullptr;
  TNodeRec* en = nullptr;
  int sDay = 0, eDay = 0;
  if (!plan.Nodes.empty()) {
    // A given node ID that is not in the plan refuses the add before anything has changed.
    if (r.StartNode && !(sn = plan.FindNode(r.StartNode))) return 0;
    if (r.EndNode && !(en = plan.FindNode(r.EndNode))) return 0;
    sDay = sn ? sn->NodeTime : r.StartDay;
    eDay = en ? en->NodeTime : r.EndDay;
    // Example: a new start on day 15 with an existing end node on day 8 takes day 8, so RunTime
    // below is 0.
    if (!sn && en) sDay = std::min(sDay, eDay);
    if (sn && !en) eDay = std::max(eDay, sDay);
  } else {
    sDay = 0;
    // In an empty plan the work starts on day 0 and keeps its length: days 3..13 become 0..10.
    eDay = r.EndDay - r.StartDay;
  }
  const bool newStart = !sn, newEnd = !en;

  // Both ends given: a work that would close a loop is refused. Drawn from
  // right to left, the work runs from the later node onwards and what
  // followed the earlier node follows it.
  if (sn && en) {
    // For a normal work, an end node that reaches the start node closes a loop; this includes sn
    // == en, because Reaches counts one node as reached.
    const bool loop = r.Reversed ? Reaches(plan, sn->NodeID, en->NodeID) || sn == en
                                 : Reaches(plan, en->NodeID, sn->NodeID);
    if (loop) {
      ShowWarning(kLoopMessage);
      return 0;
    }
  }

  Twork w;
  w.WorkID = plan.NextWorkID();
  w.WorkCode = w.WorkID;
  w.WorkName = "工作" + std::to_string(w.WorkCode);
  // Defaults for a new work: the critical style's colour and width, the plan's name and code
  // fonts, and a load unit only when the dialog is off.
  w.Rate = -1;
  w.BarColor = kBlue;
  w.NamePosStyle = 1;
  w.CustomColor = set.ShowStyles[kStyleCritical].Color;
  w.CustomWidth = static_cast<uint8_t>(set.ShowStyles[kStyleCritical].Width);
  w.NameFont = set.ShowFonts[kFontWorkName];
  w.CodeFont = set.ShowFonts[kFontWorkCode];
  w.WorkLoad = "0";
  w.WorkLoadUnit = dialog ? "" : "土方";
  w.CalStart = w.StartNodeTime = static_cast<uint16_t>(sDay);
  w.CalEnd = w.EndNodeTime = static_cast<uint16_t>(eDay);
  w.RunTime = static_cast<uint16_t>(std::max(0, eDay - sDay));
  w.PlanStart = newStart ? w.CalStart : 0;
  // ForceStart is set only when the start node is new and the work ends no earlier than the node
  // that is last in plan.Nodes.
  if (newStart && !plan.Nodes.empty() && eDay >= plan.Nodes.back()->NodeTime) w.ForceStart = w.CalStart;
  w.VertPos = static_cast<uint16_t>(row);
  w.VertPos1 = sn ? sn->VertPos : w.VertPos;
  w.VertPos2 = en ? en->VertPos : w.VertPos;
  if (r.Reversed && sn && en) {
    // The work leaves the later node and ends on the earlier node's row.
    w.CalStart = w.StartNodeTime = en->NodeTime;
    // A reversed work always gets 10 days, whatever span was drawn.
    w.RunTime = 10;
    w.VertPos1 = en->VertPos;
    w.VertPos2 = sn->VertPos;
    w.VertPos = static_cast<uint16_t>((w.VertPos1 + w.VertPos2) / 2);
  }
  // Without the dialog, a work drawn between two existing nodes is capped at 10 days; the end node
  // keeps its day.
  if (!dialog && sn && en && !r.Reversed && w.RunTime > 10) {
    w.RunTime = 10;
    w.CalEnd = static_cast<uint16_t>(w.CalStart + 10);
  }

  if (dialog) {
    TWorkDialogRequest req;
    req.work = w;
    req.StartDate = plan.Header.StartDate;
    req.InfoMode = 1;
    Twork out;
    // No node or work has been made yet, so a cancel leaves the plan untouched.
    if (!ed.Dialogs().WorkInfo(req, &out)) return 0;  // cancelled: nothing added
    // CopyFrom overwrites everything, so the ID, the rows and the start prepared above are
    // restored afterwards from this copy.
    const Twork keep = w;
    w.CopyFrom(out);
    // What the dialog does not own stays as prepared.
    w.WorkID = keep.WorkID;
    w.VertPos = keep.VertPos;
    w.VertPos1 = keep.VertPos1;
    w.VertPos2 = keep.VertPos2;
    w.CalStart = keep.CalStart;
    w.StartNodeTime = keep.StartNodeTime;
    if (w.WorkType == kMilestone) {
      if (newStart == newEnd) {
        ShowWarning(kMilestoneMessage);
        return 0;
      }
      w.RunTime = 0;
      // A milestone on a new start moves its start onto the end day; one on a new end collapses
      // onto the start day.
      if (newStart) {
        sDay = eDay;
        w.CalStart = w.StartNodeTime = static_cast<uint16_t>(sDay);
        w.LS = w.CalStart;
        w.VertPos1 = w.VertPos;
      } else {
        eDay = sDay;
        w.VertPos2 = w.VertPos;
      }
    } else if (w.WorkType == kAuxiliaryWork) {
      if (!sn || !en || !Reaches(plan, sn->NodeID, en->NodeID) || sn == en) {
        ShowWarning(kAuxiliaryMessage);
        return 0;
      }
      w.RunTime = 0;
    } else if (w.WorkType == kDummyWork) {
      w.RunTime = 0;
    }
  }
  // A zero-length work other than a milestone sits midway between its ends' rows: rows 3 and 6
  // give row 4.
  if (w.RunTime == 0 && w.WorkType != kMilestone)
    w.VertPos = static_cast<uint16_t>((w.VertPos1 + w.VertPos2) / 2);

  // National-standard mode: a second real work between the same two nodes
  // may get a dummy work after one of the others.
  std::vector<std::pair<int, std::string>> twins;
  // Collected before the new work is stored, so the list holds only the earlier works between the
  // same two nodes, each labelled "ID-name".
  if (w.WorkType == kRealWork && set.StateStandard && sn && en && !r.Reversed)
    for (const auto& o : plan.Works)
      if (o->StartNode == sn->NodeID && o->EndNode == en->NodeID)
        twins.emplace_back(o->WorkID, std::to_string(o->WorkID) + "-" + o->WorkName);

  // The nodes.
  if (!sn) sn = AppendNode(plan, sDay, w.VertPos1);
  if (r.Reversed) {
    // From the later node (en) to a new node on the earlier node's row.
    TNodeRec* later = en;
    TNodeRec* earlier = sn;
    // The new node stands run-time days after the later node (0 days for a dummy work), on the
    // earlier node's row.
    TNodeRec* fresh =
        AppendNode(plan, later->NodeTime + (w.WorkType == kDummyWork ? 0 : w.RunTime), earlier->VertPos);
    w.StartNode = later->NodeID;
    w.EndNode = fresh->NodeID;
    w.CalEnd = static_cast<uint16_t>(w.CalStart + w.RunTime);
    w.EndNodeTime = fresh->NodeTime;
    Twork* added = plan.AddWork();
    added->CopyFrom(w);
    // What joined the earlier node now joins the new one.
    const uint16_t old = earlier->NodeID;
    // The new work runs from later to fresh, so only the other works at the earlier node are
    // redirected. The earlier node is then deleted, and the nodes after fresh make room.
    for (auto& o : plan.Works) {
      if (o->StartNode == old) o->StartNode = fresh->NodeID;
      if (o->EndNode == old) o->EndNode = fresh->NodeID;
    }
    plan.DeleteNode(earlier);
    MakeRoomAfter(plan, fresh->NodeID);
  } else {
    // A new end node is placed exactly start day plus run time, so only an existing end node needs
    // MakeRoomAfter.
    if (!en) en = AppendNode(plan, sDay + w.RunTime, w.VertPos2);
    w.StartNode = sn->NodeID;
    w.EndNode = en->NodeID;
    w.CalEnd = static_cast<uint16_t>(w.CalStart + w.RunTime);
    w.EndNodeTime = en->NodeTime;
    Twork* added = plan.AddWork();
    added->CopyFrom(w);
    if (!newEnd) MakeRoomAfter(plan, sn->NodeID);
  }
  LinkPlan(plan);

  uint16_t dummyId = 0;
  uint16_t dummyNode = 0;
  if (!twins.empty()) {
    // The chosen earlier work's WorkID; a value of 0 or less adds no dummy.
    const int pick = ed.Dialogs().StateStandard(twins);
    Twork* target = pick > 0 ? plan.FindWork(static_cast<uint16_t>(pick)) : nullptr;
    TNodeRec* endNode = target ? plan.FindNode(target->EndNode) : nullptr;
    if (target && endNode) {
      // The chosen work now ends at a new mid node on its row at its old end's day, and a
      // zero-length dummy joins mid to the old end. The two real works then no longer share both
      // nodes.
      TNodeRec* mid = AppendNode(plan, endNode->NodeTime, target->VertPos);
      Twork* d = plan.NewWork();
      d->WorkType = kDummyWork;
      d->RunTime = 0;
      d->StartNode = mid->NodeID;
      d->EndNode = endNode->NodeID;
      d->CalStart = d->CalEnd = endNode->NodeTime;
      d->VertPos = d->VertPos1 = target->VertPos;
      d->VertPos2 = endNode->VertPos;
      dummyId = d->WorkID;
      dummyNode = mid->NodeID;
      target->EndNode = mid->NodeID;
      target->VertPos2 = mid->VertPos;
      LinkPlan(plan);
    }
  }

  // A line that lies over another line of its row gets a row of its own
  // (the rows below move down one).
  // (the rows below move down one). The dummy's test reads the day
  // positions of a chart drawn after that, so only then is it redrawn here.
  if (!r.SuppressRowInsertion && LiesOverAnother(plan, chart, w.WorkID)) {
    // When a dummy was made, the new work gets chart.AddLine instead of a row insert; only the
    // dummy may then get a row of its own below.
    if (dummyId)
      chart.AddLine(w.WorkID);
    else
      InsertRowFor(plan, w.WorkID);
  }
  // When the dummy moves to its own row, its start row, the mid node's row and the end row of
  // every work ending at mid all follow it.
  if (dummyId && LiesOverAnother(plan, chart, dummyId)) {
    InsertRowFor(plan, dummyId);
    if (Twork* d = plan.FindWork(dummyId)) {
      d->VertPos1 = d->VertPos;
      if (TNodeRec* mid = plan.FindNode(dummyNode)) mid->VertPos = d->VertPos;
      for (auto& o : plan.Works)
        if (o->EndNode == dummyNode) o->VertPos2 = d->VertPos;
    }
  }
  return w.WorkID;
}

}  // namespace

// Note the swapped order: the loop exists when `to` reaches `from`.
bool WouldCloseLoop(const TPlan& plan, uint16_t from, uint16_t to) { return Reaches(plan, to, from); }

// Collects the cone, meaning the node and every node reachable from it. If any node in the cone
// would pass 65535, nothing is shifted at all. Otherwise every node in the cone moves, together
// with the CalStart and CalEnd of the works starting there. Example: days 3 moves a node on day 10
// to day 13.
void PushNodesLater(TPlan& plan, uint16_t nodeId, int days) {
  if (days <= 0) return;
  const auto next = Successors(plan);
  std::unordered_set<uint16_t> cone{nodeId};
  std::vector<uint16_t> stack{nodeId};
  while (!stack.empty()) {
    const uint16_t n = stack.back();
    stack.pop_back();
    const auto it = next.find(n);
    if (it == next.end()) continue;
    for (uint16_t m : it->second)
      if (cone.insert(m).second) stack.push_back(m);
  }
  for (auto& n : plan.Nodes)
    if (cone.count(n->NodeID) && n->NodeTime + days > 65535) return;
  for (auto& n : plan.Nodes)
    if (cone.count(n->NodeID)) n->NodeTime = static_cast<uint16_t>(n->NodeTime + days);
  for (auto& w : plan.Works)
    if (cone.count(w->StartNode)) {
      w->CalStart = static_cast<uint16_t>(w->CalStart + days);
      w->CalEnd = static_cast<uint16_t>(w->CalEnd + days);
    }
}

uint16_t AddWork(TEditor& editor, const TAddRequest& request) {
  uint16_t id = 0;
  // Apply gets false when DoAdd refused or KeepRowsApart failed.
  editor.Apply("AddWork", [&] {
    id = DoAdd(editor, request);
    return id != 0 && KeepRowsApart(editor);
  });
  // Returns the ID only while the plan still holds that work after Apply.
  return editor.Plan().FindWork(id) ? id : 0;
}

// Skips both Apply and KeepRowsApart.
bool ReattachRecords(TPlan& plan, uint16_t workId, int side, uint16_t nodeId) {
  return DoReattach(plan, workId, side, nodeId);
}

bool ReattachChange(TEditor& editor, uint16_t workId, int side, uint16_t nodeId) {
  return DoReattach(editor.Plan(), workId, side, nodeId) && KeepRowsApart(editor);
}

bool ReattachWork(TEditor& editor, uint16_t workId, int side, uint16_t nodeId) {
  return editor.Apply("ReattachWork", [&] { return ReattachChange(editor, workId, side, nodeId); });
}

// The double click's change, run inside the door.
static bool DblClickAddChange(TEditor& editor, int x, int y, TMyShape* hit);

// One Apply covers the add and all of its reattachments, so the double click is a single step.
bool DblClickAdd(TEditor& editor, int x, int y, TMyShape* hit) {
  return editor.Apply("DblClickAdd", [&] { return DblClickAddChange(editor, x, y, hit) && KeepRowsApart(editor); });
}

static bool DblClickAddChange(TEditor& editor, int x, int y, TMyShape* hit) {
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  // Handles three cases in turn: a node was hit, a work line was hit, or empty canvas was clicked.
  return [&]() -> bool {
    chart.Get4Boundary();
    auto* line = dynamic_cast<TKyWorkLine*>(hit);
    auto* arc = dynamic_cast<TNodeArc*>(hit);
    Twork* work = line ? plan.FindWork(static_cast<uint16_t>(line->workid)) : nullptr;
    TNodeRec* node = arc ? plan.FindNode(static_cast<uint16_t>(arc->NodeId)) : nullptr;
    TAddRequest r;
    r.RowY = y;
    if (node) {
      const uint16_t n = node->NodeID;
      const int b = node->NodeTime;
      // A node inside a component (also the one node between the two works
      // of a two-work component, where no inner work meets it) takes no
      // work: the new work's start or the works moved after it would break
      // the chain.
      for (const auto& w : plan.Works)
        if ((w->StartNode == n && w->AsComponentA) || (w->EndNode == n && w->AsComponentB)) {
          ShowWarning(kInnerComponentMessage);
          return false;
        }
      r.SuppressRowInsertion = true;
      // The new work goes on the node's own row, and SuppressRowInsertion keeps it there.
      r.RowY = chart.ChartTop + node->VertPos * plan.Settings.LineSpacing;
      bool endsHere = false;
      std::vector<uint16_t> leaving;
      for (const auto& w : plan.Works) {
        if (w->EndNode == n) endsHere = true;
        if (w->StartNode == n) leaving.push_back(w->WorkID);
      }
      // When works end at the node, or the node is on day 0, the new work starts at the node and
      // runs 10 days, and the works that left the node then leave the new work's end. Otherwise
      // the new work ends at the node and starts up to 10 days earlier: a node on day 4 gives days
      // 0..4.
      if (endsHere || b < 1) {
        r.StartNode = n;
        r.StartDay = b;
        r.EndDay = b + 10;
        const uint16_t id = DoAdd(editor, r);
        if (!id) return false;
        // `leaving` was gathered before DoAdd, so the new work is not moved onto its own end.
        const uint16_t fresh = plan.FindWork(id)->EndNode;
        for (uint16_t other : leaving)
          if (!DoReattach(plan, other, 1, fresh)) return false;
        return true;
      }
      r.EndNode = n;
      r.StartDay = std::max(0, b - 10);
      r.EndDay = b;
      return DoAdd(editor, r) != 0;
    }
    if (work && line) {
      const int place = chart.WorkPlace(line, x, y);
      const uint16_t wid = work->WorkID;
      // Place 0 adds a work between the clicked work's own two nodes, lasting 10 days from its
      // CalStart.
      if (place == 0) {
        r.StartNode = work->StartNode;
        r.EndNode = work->EndNode;
        r.StartDay = work->CalStart;
        r.EndDay = work->CalStart + 10;
        return DoAdd(editor, r) != 0;
      }
      if (place == 1) {
        if (ComponentCode(*work) >= 2) {
          ShowWarning(kInnerComponentMessage);
          return false;
        }
        r.SuppressRowInsertion = true;
        const uint16_t s = work->StartNode;
        const int cs = work->CalStart;
        bool endsAtStart = false;
        for (const auto& w : plan.Works) endsAtStart |= w->EndNode == s;
        // When works end at the clicked work's start, or it starts before day 10, a new 10-day
        // work goes in front of it and the clicked work's start moves onto the new end. Otherwise
        // a new work ends at the start node.
        if (endsAtStart || cs < 10) {
          r.StartNode = s;
          r.StartDay = cs;
          r.EndDay = cs + 10;
          const uint16_t id = DoAdd(editor, r);
          if (!id) return false;
          return DoReattach(plan, wid, 1, plan.FindWork(id)->EndNode);
        }
        r.EndNode = s;
        r.StartDay = std::max(0, cs - 10);
        r.EndDay = cs;
        return DoAdd(editor, r) != 0;
      }
      if (place == 2) {
        const int code = ComponentCode(*work);
        if (code == 1 || code == 3) {
          ShowWarning(kInnerComponentEndMessage);
          return false;
        }
        r.SuppressRowInsertion = true;
        const uint16_t e = work->EndNode;
        // The clicked work is left out of both lists, so it still ends at e and the new work
        // follows it. The other works that ended or started at e are moved onto the new work's
        // end.
        std::vector<uint16_t> ending, leaving;
        for (const auto& w : plan.Works) {
          if (w->WorkID == wid) continue;
          if (w->EndNode == e) ending.push_back(w->WorkID);
          if (w->StartNode == e) leaving.push_back(w->WorkID);
        }
        r.StartNode = e;
        r.StartDay = work->EndNodeTime;
        r.EndDay = work->EndNodeTime + 10;
        const uint16_t id = DoAdd(editor, r);
        if (!id) return false;
        const uint16_t fresh = plan.FindWork(id)->EndNode;
        for (uint16_t o : ending)
          if (!DoReattach(plan, o, 2, fresh)) return false;
        for (uint16_t o : leaving)
          if (!DoReattach(plan, o, 1, fresh)) return false;
        return true;
      }
      return false;  // beside the line: nothing to insert
    }
    // On empty canvas a 10-day work is added at the clicked day and row; a click at or left of the
    // chart's left edge means day 0.
    const int d = x <= chart.ChartLeft ? 0 : chart.XToDay(x);
    r.StartDay = d;
    r.EndDay = d + 10;
    return DoAdd(editor, r) != 0;
  }();
}

}  // namespace varuno
