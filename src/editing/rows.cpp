#include "editing/rows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "chart/netchart.h"
#include "editing/editor.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

uint16_t Row(int r) { return static_cast<uint16_t>(std::clamp(r, 1, 65535)); }

// Days by NodeID (0 for a missing node), or nullptr to look nodes up.
using TDays = std::vector<int>;

int NodeDay(const TPlan& plan, uint16_t id, const TDays* days) {
  if (days) return (*days)[id];
  const TNodeRec* n = plan.FindNode(id);
  return n ? n->NodeTime : 0;
}

bool Overlap(const TPlan& plan, const Twork& a, const Twork& b, const TDays* days) {
  if (&a == &b || a.VertPos != b.VertPos) return false;
  if (a.EndNode == b.StartNode || a.StartNode == b.EndNode) return false;  // a chain
  const int sa = NodeDay(plan, a.StartNode, days), ea = NodeDay(plan, a.EndNode, days);
  const int sb = NodeDay(plan, b.StartNode, days), eb = NodeDay(plan, b.EndNode, days);
  return std::max(sa, sb) < std::min(ea, eb);
}

}  // namespace

int ChooseNodeRow(TPlan& plan, uint16_t nodeId, int proposed, int side) {
  TNodeRec* node = plan.FindNode(nodeId);
  if (!node) return proposed;
  std::vector<Twork*> nearW, farW;
  for (auto& w : plan.Works) {
    const bool ends = w->EndNode == nodeId, starts = w->StartNode == nodeId;
    if (!ends && !starts) continue;
    const bool isNear = side == 1 ? ends : starts;
    (isNear ? nearW : farW).push_back(w.get());
  }
  int result = proposed;
  if (!nearW.empty()) {
    // The row with the smallest sum of distances to all attached works is
    // their lower median.
    std::vector<int> rows;
    for (const Twork* w : nearW) rows.push_back(w->VertPos);
    for (const Twork* w : farW) rows.push_back(w->VertPos);
    std::sort(rows.begin(), rows.end());
    result = rows[(rows.size() - 1) / 2];
    bool onNear = false;
    for (const Twork* w : nearW) onNear |= w->VertPos == proposed;
    if (onNear) {
      result = proposed;
    } else {
      bool found = false;
      for (const Twork* n : nearW) {
        for (const Twork* f : farW)
          if (n->VertPos == f->VertPos) {
            result = n->VertPos;
            found = true;
            break;
          }
        if (found) break;
      }
    }
  }
  const uint16_t r = Row(result);
  for (auto& w : plan.Works) {
    if (w->EndNode == nodeId) w->VertPos2 = r;
    if (w->StartNode == nodeId) w->VertPos1 = r;
  }
  node->VertPos = r;
  return r;
}

void FitNodeRow(TPlan& plan, uint16_t nodeId) {
  TNodeRec* node = plan.FindNode(nodeId);
  if (!node) return;
  const int row = node->VertPos;
  int above = INT_MIN, below = INT_MAX;
  for (const auto& w : plan.Works) {
    if (w->StartNode != nodeId && w->EndNode != nodeId) continue;
    if (w->VertPos == row) return;  // a work still lies on the node's row
    if (w->VertPos < row) above = std::max(above, int(w->VertPos));
    if (w->VertPos > row) below = std::min(below, int(w->VertPos));
  }
  int fit = row;
  if (above != INT_MIN)
    fit = above;
  else if (below != INT_MAX)
    fit = below;
  if (fit == row) return;
  node->VertPos = Row(fit);
  for (auto& w : plan.Works) {
    if (w->StartNode == nodeId) w->VertPos1 = node->VertPos;
    if (w->EndNode == nodeId) w->VertPos2 = node->VertPos;
  }
}

bool RemoveUnusedNode(TPlan& plan, uint16_t nodeId, TNetChart* chart) {
  int index = -1;
  TNodeRec* node = plan.FindNode(nodeId, &index);
  if (!node) return false;
  for (const auto& w : plan.Works)
    if (w->StartNode == nodeId || w->EndNode == nodeId) return false;
  // The node shapes run parallel to the node list.
  if (chart && index >= 0 && static_cast<std::size_t>(index) < chart->NodeShapes.size())
    chart->ShapeArrDown1(index, chart->NodeShapes);
  plan.DeleteNode(node);
  return true;
}

void CompactRows(TPlan& plan) {
  if (plan.Works.empty()) return;
  int top = INT_MAX;
  for (const auto& w : plan.Works) {
    if (w->VertPos == 1) return;
    top = std::min(top, int(w->VertPos));
  }
  const int up = top - 1;
  if (up <= 0) return;
  std::unordered_map<uint16_t, bool> used;
  for (auto& w : plan.Works) {
    w->VertPos = Row(w->VertPos - up);
    w->VertPos1 = Row(w->VertPos1 - up);
    w->VertPos2 = Row(w->VertPos2 - up);
    used[w->StartNode] = used[w->EndNode] = true;
  }
  for (auto& n : plan.Nodes)
    if (used.count(n->NodeID)) n->VertPos = Row(n->VertPos - up);
  // Section bands keep their place among the works.
  for (auto& s : plan.Sections)
    if (s->VertPos > up) s->VertPos = Row(s->VertPos - up);
}

bool WorksOverlap(const TPlan& plan, const Twork& a, const Twork& b) { return Overlap(plan, a, b, nullptr); }

bool WorkOverlapsAnother(const TPlan& plan, const Twork& work) {
  for (const auto& o : plan.Works)
    if (Overlap(plan, work, *o, nullptr)) return true;
  return false;
}


namespace {

// Sweeps the rows from `fromRow` down by start day and calls `found(a, b)`
// for each pair that lies over each other (b the later work); stops when it
// returns true.
template <class Found>
void SweepOverlaps(const TPlan& plan, Found found, int fromRow = 0) {
  // The first node of a repeated ID gives the day, as a look-up does.
  TDays days(65536, 0);
  for (auto it = plan.Nodes.rbegin(); it != plan.Nodes.rend(); ++it) days[(*it)->NodeID] = (*it)->NodeTime;
  struct Item {
    int row, start, end;
    uint16_t id;
    const Twork* work;
  };
  std::vector<Item> items;
  items.reserve(plan.Works.size());
  for (const auto& w : plan.Works)
    if (w->VertPos >= fromRow)
      items.push_back({w->VertPos, days[w->StartNode], days[w->EndNode], w->WorkID, w.get()});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.row != b.row) return a.row < b.row;
    return a.start != b.start ? a.start < b.start : a.id < b.id;
  });
  // Each work is compared with the works of its row still open (ending
  // after its start).
  std::vector<const Item*> open;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const Item& it = items[k];
    if (k == 0 || items[k - 1].row != it.row) open.clear();
    std::erase_if(open, [&](const Item* o) { return o->end <= it.start; });
    for (const Item* o : open)
      if (Overlap(plan, *o->work, *it.work, &days) && found(*o->work, *it.work)) return;
    open.push_back(&it);
  }
}

std::pair<uint16_t, uint16_t> PairOf(const Twork& a, const Twork& b) {
  return std::minmax(a.WorkID, b.WorkID);
}

}  // namespace

TWorkPairs OverlappingPairs(const TPlan& plan) {
  TWorkPairs pairs;
  SweepOverlaps(plan, [&](const Twork& a, const Twork& b) {
    pairs.insert(PairOf(a, b));
    return false;
  });
  return pairs;
}

int SeparateOverlaps(TPlan& plan, const TWorkPairs* keep) {
  int added = 0;
  TWorkPairs skip = keep ? *keep : TWorkPairs{};
  // Each pass parts the first new overlapping pair by giving the later work
  // a row of its own; a row insertion never makes a new overlap, and a pair
  // that stays together is skipped from then on, so this ends. The rows
  // above the culprit's keep their works and days, and held no new pair, so
  // the next pass starts at the culprit's row.
  int fromRow = 0;
  for (std::size_t pass = 0; pass <= plan.Works.size(); ++pass) {
    std::pair<uint16_t, uint16_t> pair{0, 0};
    uint16_t culprit = 0;
    int row = 0;
    SweepOverlaps(
        plan,
        [&](const Twork& a, const Twork& b) {
          if (skip.count(PairOf(a, b))) return false;
          pair = PairOf(a, b);
          culprit = b.WorkID;
          row = b.VertPos;
          return true;
        },
        fromRow);
    if (!culprit) break;
    skip.insert(pair);
    // Moving rows leaves the links as they are: one linking serves every pass.
    if (added == 0) LinkPlan(plan);
    if (InsertRowFor(plan, culprit)) ++added;
    fromRow = row;
  }
  return added;
}

int SeparateOverlaps(TPlan& plan, TNetChart&, const TWorkPairs* keep) { return SeparateOverlaps(plan, keep); }

bool RowMoveKeepsNodeOrder(const TPlan& plan, const std::vector<uint16_t>& rowsBefore) {
  const std::size_t n = plan.Nodes.size();
  if (rowsBefore.size() != n) return false;
  // Sorted by day and old row, the new rows of one day must rise where the
  // old ones rose and stay equal where they were equal.
  std::vector<uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  const auto& nodes = plan.Nodes;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const uint16_t da = nodes[a]->NodeTime, db = nodes[b]->NodeTime;
    return da != db ? da < db : rowsBefore[a] < rowsBefore[b];
  });
  for (std::size_t k = 1; k < n; ++k) {
    const uint32_t a = order[k - 1], b = order[k];
    if (nodes[a]->NodeTime != nodes[b]->NodeTime) continue;
    const bool wasEqual = rowsBefore[a] == rowsBefore[b];
    const bool isEqual = nodes[a]->VertPos == nodes[b]->VertPos;
    if (wasEqual != isEqual) return false;
    if (!isEqual && nodes[a]->VertPos > nodes[b]->VertPos) return false;
  }
  return true;
}

bool KeepRowsApart(TEditor& editor, uint16_t ownRow) {
  std::vector<uint16_t> own;
  if (ownRow) own.push_back(ownRow);
  return KeepRowsApart(editor, own);
}

std::vector<uint16_t> NodeRows(const TPlan& plan) {
  std::vector<uint16_t> rows;
  rows.reserve(plan.Nodes.size());
  for (const auto& n : plan.Nodes) rows.push_back(n->VertPos);
  return rows;
}

void KeepComputedAfterRowMoves(TEditor& editor, const std::vector<uint16_t>& rowsBefore, bool moved) {
  // Rows only moved: the computation just made still stands when the nodes
  // of each day keep the order of their rows; only the spread list, which
  // follows the rows of the lines, is made again.
  if (moved && RowMoveKeepsNodeOrder(editor.Plan(), rowsBefore)) {
    editor.Plan().SpreadList = BuildSpreadList(editor.Plan());
    moved = false;
  }
  if (!moved) editor.KeepComputed();
}

bool KeepRowsApart(TEditor& editor, const std::vector<uint16_t>& ownRows, TLiesOverTest liesOver) {
  if (!editor.Recompute()) return false;
  TPlan& plan = editor.Plan();
  LinkPlan(plan);
  if (!liesOver) liesOver = &WorkOverlapsAnother;
  const std::vector<uint16_t> rowsBefore = NodeRows(plan);
  bool moved = false;
  for (uint16_t id : ownRows)
    if (const Twork* w = plan.FindWork(id); w && liesOver(plan, *w)) moved |= InsertRowFor(plan, id);
  if (SeparateOverlaps(plan, &editor.OverlapsBefore()) > 0) moved = true;
  KeepComputedAfterRowMoves(editor, rowsBefore, moved);
  return true;
}

}  // namespace varuno
