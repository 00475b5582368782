// The spread list: which nodes the chart must draw apart, and the offsets
// that follow from it.
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "schedule/buckets.h"
#include "schedule/daypaths.h"
#include "schedule/schedule.h"
#include "schedule/spreadparse.h"
#include "schedule/steps.h"

namespace varuno {

namespace {

bool RunContains(int a, int b, int row) {
  const double lo = std::min(a, b) - 0.00001, hi = std::max(a, b) + 0.00001;
  return row >= lo && row <= hi;
}

void AppendNumber(std::string& to, int v) {
  char text[12];
  to.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

bool MilestoneOnly(const TNodeRec* node) {
  if (node->InWorks.empty() && node->OutWorks.empty()) return false;
  for (const Twork* w : node->InWorks)
    if (w->WorkType != kMilestone) return false;
  for (const Twork* w : node->OutWorks)
    if (w->WorkType != kMilestone) return false;
  return true;
}

// The nodes of the list still to look at, with what they can react to:
// a node reacts to a node in its row span, and (on its own day) a node with
// a dummy ending at it reacts to every node.
class ReactTree {
 public:
  ReactTree(const std::vector<int>& lo, const std::vector<int>& hi, const std::vector<char>& dummy,
            const std::vector<char>& gone)
      : n_(static_cast<int>(lo.size())) {
    size_ = 1;
    while (size_ < n_) size_ *= 2;
    tree_.assign(2 * size_, Span{});
    for (int j = 0; j < n_; ++j)
      if (!gone[j]) tree_[size_ + j] = Span{lo[j], hi[j], dummy[j] != 0};
    for (int v = size_ - 1; v >= 1; --v) Pull(v);
  }
  void Remove(int j) {
    int v = size_ + j;
    tree_[v] = Span{};
    for (v /= 2; v >= 1; v /= 2) Pull(v);
  }
  // Appends, in order, the positions in [a, b) whose row span holds `row`
  // or (in [a, dayEnd)) that have a dummy ending at them.
  void Find(int a, int b, int dayEnd, int row, std::vector<int>& out) const {
    if (a >= b) return;
    if (b - a <= kScan) {
      // A short stretch is read straight from the leaves: the descent visits
      // about as many tree nodes, each a jump through the tree.
      const Span* leaf = tree_.data() + size_;
      for (int j = a; j < b; ++j)
        if (leaf[j].Reacts(row, j < dayEnd)) out.push_back(j);
      return;
    }
    // Depth first, left before right, on a stack of its own: a tree node
    // is entered only where its stretch meets [a, b) and something in it
    // can react.
    struct Visit {
      int v, l, r;
    };
    Visit stack[64];
    int top = 0;
    stack[top++] = {1, 0, size_};
    while (top > 0) {
      const Visit at = stack[--top];
      if (!tree_[at.v].Reacts(row, at.l < dayEnd)) continue;
      if (at.r - at.l == 1) {
        out.push_back(at.l);
        continue;
      }
      const int m = (at.l + at.r) / 2;
      if (m < b) stack[top++] = {2 * at.v + 1, m, at.r};
      if (a < m) stack[top++] = {2 * at.v, at.l, m};
    }
  }

 private:
  static constexpr int kNone = 1 << 30;
  static constexpr int kScan = 160;
  // The rows the nodes of a stretch react to, and whether a dummy ends at
  // one of them; an empty stretch reacts to nothing.
  struct Span {
    int lo = kNone, hi = -kNone;
    bool dummy = false;
    bool Reacts(int row, bool onTheDay) const { return (lo <= row && row <= hi) || (dummy && onTheDay); }
  };
  void Pull(int v) {
    const Span& x = tree_[2 * v];
    const Span& y = tree_[2 * v + 1];
    tree_[v] = Span{std::min(x.lo, y.lo), std::max(x.hi, y.hi), x.dummy || y.dummy};
  }

  int n_ = 0, size_ = 1;
  std::vector<Span> tree_;
};

}  // namespace

std::string BuildSpreadList(TPlan& plan) {
  std::string list;
  if (plan.Settings.ViewMode == kViewNetwork) return list;
  auto& nodes = plan.Nodes;
  const int count = static_cast<int>(nodes.size());
  const int dayWidth = plan.Settings.DayWidth;
  const char stepText = dayWidth < 5 ? '5' : '3';  // the entry's step

  std::vector<const TNodeRec*> byId(65536, nullptr);
  for (int i = count - 1; i >= 0; --i) byId[nodes[i]->NodeID] = nodes[i].get();
  std::vector<char> milestoneOnly(count);
  for (int i = 0; i < count; ++i) {
    nodes[i]->Visited = false;
    milestoneOnly[i] = MilestoneOnly(nodes[i].get());
  }
  // Nodes by day (then place), to find the nodes close enough to a node.
  std::vector<int> byTime(count);
  for (int i = 0; i < count; ++i) byTime[i] = i;
  std::stable_sort(byTime.begin(), byTime.end(),
                   [&](int a, int b) { return nodes[a]->NodeTime < nodes[b]->NodeTime; });
  // Days after a node's day that still count as close: DayWidth x days < 50.
  const int maxDelta = dayWidth > 0 ? 49 / dayWidth : 65535;

  // An entry stands for a node's day and ID (two nodes that share both
  // share it). The day of the first entry made for each ID is kept in a
  // table; only IDs that several nodes share can have entries on further
  // days, which go to a set.
  std::vector<int32_t> entryDay(65536, -1);
  std::unordered_set<uint64_t> moreDays;
  auto has = [&](const TNodeRec* q) {
    const int d = entryDay[q->NodeID];
    if (d == q->NodeTime) return true;
    return d >= 0 && moreDays.count((uint64_t(q->NodeTime) << 16) | q->NodeID) != 0;
  };
  auto add = [&](const TNodeRec* q, int kind) {
    int32_t& d = entryDay[q->NodeID];
    if (d < 0)
      d = q->NodeTime;
    else if (d == q->NodeTime || !moreDays.insert((uint64_t(q->NodeTime) << 16) | q->NodeID).second)
      return;
    list += '#';
    AppendNumber(list, q->NodeTime);
    list += '#';
    list += stepText;
    list += '*';
    AppendNumber(list, q->NodeID);
    list += '$';
    AppendNumber(list, kind);
  };

  // The same-day path test (PathExistsIndexed, answer for answer), set up
  // on the first same-day search (most lists need none: the computation
  // builds one after every change).
  std::unique_ptr<DayPaths> paths;

  // What a node can react to, so that most pairs are passed over at once:
  // the rows its works run over, a dummy among its in-works, and (by node
  // ID) the nodes its in-works start from.
  std::vector<int> rowLo(count, 1 << 30), rowHi(count, -(1 << 30));
  std::vector<char> dummyIn(count, 0);
  for (int j = 0; j < count; ++j) {
    const TNodeRec* q = nodes[j].get();
    for (const Twork* w : q->OutWorks) {
      rowLo[j] = std::min({rowLo[j], int(w->VertPos), int(w->VertPos1)});
      rowHi[j] = std::max({rowHi[j], int(w->VertPos), int(w->VertPos1)});
    }
    for (const Twork* w : q->InWorks) {
      rowLo[j] = std::min({rowLo[j], int(w->VertPos2), int(w->VertPos)});
      rowHi[j] = std::max({rowHi[j], int(w->VertPos2), int(w->VertPos)});
      if (w->WorkType == kDummyWork) dummyIn[j] = 1;
    }
  }
  // For each node ID, the places of the nodes its works end at, each once
  // and in place order.
  std::vector<int> lastEnd(65536);
  const Buckets<int> endsFrom(65536, [&](const auto& add) {
    std::fill(lastEnd.begin(), lastEnd.end(), -1);
    for (int j = 0; j < count; ++j)
      for (const Twork* w : nodes[j]->InWorks)
        if (lastEnd[w->StartNode] != j) {
          lastEnd[w->StartNode] = j;
          add(w->StartNode, j);
        }
  });
  std::vector<int> fromP(count, -1);

  // The nodes not yet marked, by position among the nodes by day, in a tree
  // that knows for every stretch of them the rows its nodes react to and
  // whether a dummy ends at one of them: a node once marked is passed over
  // by every later node, so it leaves the tree. Milestone-only nodes are
  // never in it. With the list in day order (as the computation leaves it)
  // a node's position is its place in the list.
  // Otherwise the nodes of a day are taken by the first row they react to,
  // so that a stretch of them covers rows close together and the tree can
  // pass over it (in a shuffled list the row spans of neighbours would
  // cover every row between them).
  bool dayOrder = true;
  for (int i = 1; i < count && dayOrder; ++i)
    if (nodes[i]->NodeTime < nodes[i - 1]->NodeTime) dayOrder = false;
  if (!dayOrder)
    std::sort(byTime.begin(), byTime.end(), [&](int a, int b) {
      if (nodes[a]->NodeTime != nodes[b]->NodeTime) return nodes[a]->NodeTime < nodes[b]->NodeTime;
      return rowLo[a] != rowLo[b] ? rowLo[a] < rowLo[b] : a < b;
    });
  std::vector<int> posOf(count), timeAt(count);
  for (int k = 0; k < count; ++k) {
    posOf[byTime[k]] = k;
    timeAt[k] = nodes[byTime[k]]->NodeTime;
  }
  auto byPosition = [&](const auto& values) {
    std::remove_cvref_t<decltype(values)> out(count);
    for (int k = 0; k < count; ++k) out[k] = values[byTime[k]];
    return out;
  };
  ReactTree tree(byPosition(rowLo), byPosition(rowHi), byPosition(dummyIn), byPosition(milestoneOnly));
  std::vector<int> candidates;

  for (int i = 0; i < count; ++i) {
    if (milestoneOnly[i]) continue;
    TNodeRec* p = nodes[i].get();
    const int tp = p->NodeTime;
    const int row = p->VertPos;
    const std::span<const int> endsOfP = endsFrom[p->NodeID];
    for (int j : endsOfP) fromP[j] = i;
    bool aimed = false;
    auto visit = [&](int j) {
      if (j == i || milestoneOnly[j]) return;
      TNodeRec* q = nodes[j].get();
      if (q->Visited) return;
      const bool sameDay = q->NodeTime == tp;
      // Nothing below can happen to q unless one of these holds.
      if (!(sameDay && dummyIn[j]) && (row < rowLo[j] || row > rowHi[j]) && fromP[j] != i) return;
      if (sameDay) {
        if (!paths) paths = std::make_unique<DayPaths>(nodes, byId);
        if (!aimed) {
          paths->Aim(p, tp);
          aimed = true;
        }
        if (paths->From(q->NodeID)) return;
      }

      if (sameDay) {
        for (const Twork* w : q->InWorks) {
          if (w->WorkType != kDummyWork) continue;
          if (!has(q)) {
            add(q, 1);
            q->Visited = true;
            break;
          }
        }
      }
      for (const Twork* w : q->OutWorks) {
        if (!RunContains(w->VertPos, w->VertPos1, p->VertPos)) continue;
        if (!(w->EndNode == p->NodeID && sameDay)) {
          add(q, 2);
          q->Visited = true;
        }
        break;
      }
      if (!q->Visited) {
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
    };
    // The window of close days is one stretch of the nodes by day; the
    // unmarked nodes in it that can react to p, found in the tree, merged
    // with those p's works lead to, are visited in list order.
    const int lo = static_cast<int>(std::lower_bound(timeAt.begin(), timeAt.end(), tp) - timeAt.begin());
    const int dayEnd =
        static_cast<int>(std::upper_bound(timeAt.begin() + lo, timeAt.end(), tp) - timeAt.begin());
    const int hi = static_cast<int>(std::upper_bound(timeAt.begin() + dayEnd, timeAt.end(), tp + maxDelta) -
                                    timeAt.begin());
    candidates.clear();
    tree.Find(lo, hi, dayEnd, row, candidates);
    if (!dayOrder) {
      for (int& c : candidates) c = byTime[c];
      std::sort(candidates.begin(), candidates.end());
    }
    auto from = endsOfP.begin(), fromEnd = endsOfP.end();
    std::size_t k = 0;
    for (;;) {
      while (from != fromEnd && (posOf[*from] < lo || posOf[*from] >= hi)) ++from;
      int j;
      if (k < candidates.size() && (from == fromEnd || candidates[k] <= *from)) {
        j = candidates[k++];
        if (from != fromEnd && *from == j) ++from;
      } else if (from != fromEnd) {
        j = *from++;
      } else {
        break;
      }
      visit(j);
      if (nodes[j]->Visited) tree.Remove(posOf[j]);
    }
  }
  return list;
}

void ApplySpread(TPlan& plan, const std::string& list) {
  auto& nodes = plan.Nodes;
  for (auto& nd : nodes) nd->SpreadOffset = 0;
  std::vector<SpreadEntry> entries;
  if (!ParseSpreadList(list, entries) || entries.empty()) return;
  std::vector<int> sorted(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) sorted[i] = static_cast<int>(i);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](int a, int b) { return entries[a].time < entries[b].time; });

  std::unordered_map<uint16_t, TNodeRec*> byId;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) byId[(*it)->NodeID] = it->get();
  auto find = [&](long long id) -> TNodeRec* {
    if (id < 0 || id > 65535) return nullptr;
    auto f = byId.find(static_cast<uint16_t>(id));
    return f == byId.end() ? nullptr : f->second;
  };

  // Distinct entry days, and for each the largest offset of the nodes its
  // entries name, kept in a prefix-maximum tree over the days.
  std::vector<long long> days;
  for (const auto& e : entries) days.push_back(e.time);
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  const int d = static_cast<int>(days.size());
  std::vector<int32_t> tree(d + 1, 0);
  auto update = [&](int k, int32_t v) {
    for (++k; k <= d; k += k & -k) tree[k] = std::max(tree[k], v);
  };
  auto prefixMax = [&](int k) {  // over days[0..k)
    int32_t m = 0;
    for (; k > 0; k -= k & -k) m = std::max(m, tree[k]);
    return m;
  };
  auto dayIndex = [&](long long t) {
    return static_cast<int>(std::lower_bound(days.begin(), days.end(), t) - days.begin());
  };
  std::unordered_map<const TNodeRec*, std::vector<int>> namedDays;
  std::map<std::pair<long long, long long>, std::vector<int>> own;  // (day, id) -> entries in sorted order
  for (int k : sorted) {
    const auto& e = entries[k];
    if (TNodeRec* x = find(e.id)) namedDays[x].push_back(dayIndex(e.time));
    own[{e.time, e.id}].push_back(k);
  }
  // Kind-2 entries of each day, in list order.
  std::map<long long, std::vector<int>> kind2ByDay;
  for (std::size_t k = 0; k < entries.size(); ++k)
    if (entries[k].kind == 2) kind2ByDay[entries[k].time].push_back(static_cast<int>(k));
  // The same-day path test, set up for the first day with two such entries.
  std::vector<const TNodeRec*> pathIds;
  std::unique_ptr<DayPaths> paths;
  // Whether node a reaches node b: Reachable(a, b), which is the path test
  // towards b within b's day.
  auto reaches = [&](const TNodeRec* a, const TNodeRec* b, bool aimed) {
    if (!paths) {
      pathIds.assign(65536, nullptr);
      for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) pathIds[(*it)->NodeID] = it->get();
      paths = std::make_unique<DayPaths>(nodes, pathIds);
    }
    if (!aimed) paths->Aim(b, b->NodeTime);
    return paths->From(a->NodeID);
  };
  // A day's kind-2 entries sorted so that an entry moves behind its
  // neighbour whenever its node reaches the neighbour's node (a bubble sort,
  // pass after pass). Which node reaches which is asked once per pair, all
  // searches towards one node together; `rankOf` is an entry's place
  // counted from the end of its day's order.
  std::vector<int> rankOf(entries.size(), 0);
  std::unordered_set<long long> ordered;
  auto orderDay = [&](long long t) {
    if (!ordered.insert(t).second) return;
    const std::vector<int>& v = kind2ByDay[t];
    const int m = static_cast<int>(v.size());
    // The entries by their place in the day's list (their slot), and the
    // node each names.
    std::vector<const TNodeRec*> named(m);
    for (int i = 0; i < m; ++i) named[i] = find(entries[v[i]].id);
    // Bit a of row b: the node of slot a reaches the node of slot b,
    // filled a row (one b) at a time when first asked; days with more
    // entries than fit ask pair by pair.
    const bool table = m <= 16384;
    const std::size_t words = (static_cast<std::size_t>(m) + 63) / 64;
    std::vector<uint64_t> reach(table ? words * m : 0);
    std::vector<char> rowDone(table ? m : 0, 0);
    auto pairReaches = [&](int sa, int sb) {
      const TNodeRec* a = named[sa];
      const TNodeRec* b = named[sb];
      if (!a || !b) return false;
      if (!table) return reaches(a, b, false);
      if (!rowDone[sb]) {
        rowDone[sb] = 1;
        bool aimed = false;
        for (int x = 0; x < m; ++x)
          if (named[x]) {
            if (reaches(named[x], b, aimed)) reach[sb * words + x / 64] |= uint64_t(1) << (x % 64);
            aimed = true;
          }
      }
      return (reach[sb * words + sa / 64] >> (sa % 64) & 1) != 0;
    };
    std::vector<int> order(m);
    for (int i = 0; i < m; ++i) order[i] = i;
    for (int bound = m - 1; bound >= 0; --bound)
      for (int i = 0; i < bound; ++i)
        if (pairReaches(order[i], order[i + 1])) std::swap(order[i], order[i + 1]);
    // A node named by several entries of the day takes the place of the
    // last of them for each.
    std::unordered_map<long long, int> lastPlace;
    for (int i = 0; i < m; ++i) lastPlace[entries[v[order[i]]].id] = i;
    for (int i = 0; i < m; ++i) rankOf[v[order[i]]] = m - lastPlace[entries[v[order[i]]].id];
  };

  for (auto& np : nodes) {
    TNodeRec* s = np.get();
    const long long ts = s->NodeTime;
    int32_t offset = std::max(s->SpreadOffset, prefixMax(dayIndex(ts)));
    auto mine = own.find({ts, (long long)s->NodeID});
    if (mine != own.end()) {
      for (int k : mine->second) {
        const auto& e = entries[k];
        if (e.kind == 1) {
          int32_t m = offset;
          for (const Twork* w : s->InWorks)
            if (w->WorkType == kDummyWork && w->StartNodeRef && w->StartNodeRef->NodeTime == s->NodeTime)
              m = std::max(m, w->StartNodeRef->SpreadOffset);
          offset = m + static_cast<int32_t>(e.steps * 10);
        } else if (e.kind == 2) {
          orderDay(e.time);
          offset += static_cast<int32_t>(e.steps * 10 * rankOf[k]);
        }
      }
    }
    s->SpreadOffset = offset;
    auto named = namedDays.find(s);
    if (named != namedDays.end())
      for (int k : named->second) update(k, offset);
  }
}

}  // namespace varuno
