#include "interchange/layout.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>

namespace varuno {

namespace {

// What is taken on one row: disjoint pixel ranges (start, end), inclusive,
// in order. A row holds few ranges, so a sorted array is searched faster
// than a tree.
class RowSpace {
 public:
  bool Free(int a, int b) const {
    auto it = After(b);
    if (it == taken_.begin()) return true;
    return std::prev(it)->second < a;
  }
  void Take(int a, int b) {
    // Ranges that touch or overlap are merged so that the ranges stay
    // disjoint.
    auto last = After(b);
    auto first = last;
    while (first != taken_.begin() && std::prev(first)->second >= a) {
      --first;
      a = std::min(a, first->first);
      b = std::max(b, first->second);
    }
    if (first != last) {
      *first = {a, b};
      taken_.erase(first + 1, last);
    } else {
      taken_.insert(first, {a, b});
    }
  }

 private:
  // The first range that starts after x.
  std::vector<std::pair<int, int>>::const_iterator After(int x) const {
    return std::upper_bound(taken_.begin(), taken_.end(), x,
                            [](int v, const std::pair<int, int>& r) { return v < r.first; });
  }
  std::vector<std::pair<int, int>>::iterator After(int x) {
    return std::upper_bound(taken_.begin(), taken_.end(), x,
                            [](int v, const std::pair<int, int>& r) { return v < r.first; });
  }

  std::vector<std::pair<int, int>> taken_;
};

class Layout {
 public:
  Layout(const std::vector<int>& day, std::vector<TLayoutArc>& arcs, int dayWidth, int radius)
      : day_(day), arcs_(arcs), w_(dayWidth), r_(radius), gap_(std::max(6, radius / 2)) {}

  TLayoutResult Run() {
    const int n = static_cast<int>(day_.size());
    row_.assign(n, 0);
    isFlag_.assign(n, 0);
    out_.assign(n, {});
    in_.assign(n, {});
    for (int i = 0; i < static_cast<int>(arcs_.size()); ++i) {
      const TLayoutArc& a = arcs_[i];
      if (a.kind == 2) isFlag_[a.to] = 1;
      out_[a.from].push_back(i);
      in_[a.to].push_back(i);
    }
    ChooseChains();
    PlaceChains();
    PlaceOtherArcs();
    TLayoutResult result;
    for (int i = 0; i < n; ++i)
      if (row_[i] == 0) row_[i] = 1;
    result.nodeRow = row_;
    result.rows = static_cast<int>(rows_.size()) - 1;
    result.crossings = CountCrossings();
    return result;
  }

 private:
  int X(int node) const { return day_[node] * w_; }

  // The pixel range an arc's name needs, centred over its span.
  std::pair<int, int> NameRange(const TLayoutArc& a) const {
    const int x1 = X(a.from), x2 = X(a.to);
    const int centre = (x1 + x2) / 2;
    return {centre - a.nameWidth / 2 - 2, centre + a.nameWidth / 2 + 2};
  }

  RowSpace& Space(int row) {
    if (row >= static_cast<int>(rows_.size())) rows_.resize(row + 1);
    return rows_[row];
  }
  bool Free(int row, int a, int b) {
    if (row >= static_cast<int>(rows_.size())) return true;
    return rows_[row].Free(a - gap_, b + gap_);
  }
  int MaxRow() const { return static_cast<int>(rows_.size()) - 1; }

  // Arcs that continue a chain: every node has at most one chain arc in and
  // one out. Arcs on the longest path come first, works before lags before
  // dummies; arcs of no length never join a chain (their nodes would meet).
  void ChooseChains() {
    const int n = static_cast<int>(day_.size());
    next_.assign(n, -1);
    prev_.assign(n, -1);
    chainArc_.assign(arcs_.size(), 0);
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(arcs_.size()); ++i) {
      const TLayoutArc& a = arcs_[i];
      if (a.kind == 2 || day_[a.to] <= day_[a.from]) continue;
      order.push_back(i);
    }
    auto rank = [](int kind) { return kind == 0 ? 0 : kind == 3 ? 1 : 2; };
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) {
      const TLayoutArc &a = arcs_[p], &b = arcs_[q];
      if (a.slack != b.slack) return a.slack < b.slack;
      if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind);
      return day_[a.from] < day_[b.from];
    });
    for (int i : order) {
      const TLayoutArc& a = arcs_[i];
      if (next_[a.from] >= 0 || prev_[a.to] >= 0) continue;
      next_[a.from] = a.to;
      prev_[a.to] = a.from;
      chainArc_[i] = 1;
    }
  }

  void PlaceChains() {
    const int n = static_cast<int>(day_.size());
    struct Chain {
      std::vector<int> nodes;
      int minSlack = INT_MAX;
    };
    std::vector<Chain> chains;
    for (int v = 0; v < n; ++v) {
      if (prev_[v] >= 0 || isFlag_[v]) continue;
      Chain c;
      for (int u = v; u >= 0; u = next_[u]) c.nodes.push_back(u);
      chains.push_back(std::move(c));
    }
    std::vector<int> arcOfPair;  // chain arc leaving each node
    chainOut_.assign(n, -1);
    for (int i = 0; i < static_cast<int>(arcs_.size()); ++i)
      if (chainArc_[i]) chainOut_[arcs_[i].from] = i;
    for (Chain& c : chains)
      for (int u : c.nodes)
        if (chainOut_[u] >= 0) c.minSlack = std::min(c.minSlack, arcs_[chainOut_[u]].slack);
    std::vector<int> order(chains.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) {
      const Chain &a = chains[p], &b = chains[q];
      const int da = day_[a.nodes.front()], db = day_[b.nodes.front()];
      if (a.minSlack == 0 && b.minSlack != 0 && da == 0) return true;
      if (b.minSlack == 0 && a.minSlack != 0 && db == 0) return false;
      if (da != db) return da < db;
      if (a.minSlack != b.minSlack) return a.minSlack < b.minSlack;
      return a.nodes.front() < b.nodes.front();
    });
    for (int k : order) {
      const Chain& c = chains[k];
      // The pixel range of the chain: its nodes and the names over its arcs.
      int lo = X(c.nodes.front()) - r_, hi = X(c.nodes.back()) + r_;
      for (int u : c.nodes) {
        if (chainOut_[u] < 0) continue;
        auto [a, b] = NameRange(arcs_[chainOut_[u]]);
        lo = std::min(lo, a);
        hi = std::max(hi, b);
      }
      // Near the row of the node it branches from (the most critical arc in).
      const int first = c.nodes.front();
      int prefer = 0, best = INT_MAX;
      for (int i : in_[first]) {
        const int src = arcs_[i].from;
        if (row_[src] > 0 && arcs_[i].slack < best) {
          best = arcs_[i].slack;
          prefer = row_[src];
        }
      }
      if (prefer == 0) {
        for (int i : out_[c.nodes.back()])
          if (row_[arcs_[i].to] > 0) {
            prefer = row_[arcs_[i].to];
            break;
          }
      }
      if (prefer == 0) prefer = 1;
      const int r = FindRow(prefer, prefer, lo, hi, true);
      Space(r).Take(lo - gap_, hi + gap_);
      for (int u : c.nodes) row_[u] = r;
      for (int u : c.nodes)
        if (chainOut_[u] >= 0) arcs_[chainOut_[u]].row = r;
    }
  }

  // The first free row for [lo, hi], trying the rows between `a` and `b`
  // first (from `a` towards `b`), then further away, below before above.
  int FindRow(int a, int b, int lo, int hi, bool belowFirst) {
    const int top = std::min(a, b), bottom = std::max(a, b);
    const int step = a <= b ? 1 : -1;
    for (int r = a;; r += step) {
      if (Free(r, lo, hi)) return r;
      if (r == b) break;
    }
    for (int d = 1;; ++d) {
      const int below = bottom + d, above = top - d;
      if (belowFirst) {
        if (Free(below, lo, hi)) return below;
        if (above >= 1 && Free(above, lo, hi)) return above;
      } else {
        if (above >= 1 && Free(above, lo, hi)) return above;
        if (Free(below, lo, hi)) return below;
      }
      if (below > MaxRow() + 1 && above < 1) return MaxRow() + 1;
    }
  }

  void PlaceOtherArcs() {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(arcs_.size()); ++i)
      if (!chainArc_[i]) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](int p, int q) {
      const TLayoutArc &a = arcs_[p], &b = arcs_[q];
      if (day_[a.from] != day_[b.from]) return day_[a.from] < day_[b.from];
      return a.slack < b.slack;
    });
    for (int i : order) {
      TLayoutArc& a = arcs_[i];
      if (a.kind == 2) {
        PlaceMilestone(a);
        continue;
      }
      const int ru = row_[a.from], rw = row_[a.to];
      const int x1 = X(a.from), x2 = X(a.to);
      if (x1 == x2) {
        a.row = ru;
        continue;
      }
      auto [nlo, nhi] = NameRange(a);
      // Candidates: along the start node's row and down or up into the end
      // node; from the start node to the end node's row and along it; a row
      // of its own. The cheapest wins: nodes under a vertical part cost most,
      // then lines crossed, then the length of the vertical parts.
      struct Choice {
        int row;
        int lo, hi;
        long cost;
      };
      std::vector<Choice> choices;
      // Just past the room a node keeps on its row, and just before it.
      const int after = x1 + r_ + 2 * gap_ + 1, before = x2 - r_ - 2 * gap_ - 1;
      if (ru == rw) {
        if (after > before || (Free(ru, std::max(after, nlo), std::min(before, nhi)) && Free(ru, after, before)))
          choices.push_back({ru, x1 + r_ + 1, x2 - r_ - 1, 0});
      } else {
        const int hi1 = std::max(x2 + r_, nhi);
        if (Free(ru, after, hi1) && Free(ru, std::max(nlo, after), hi1))
          choices.push_back({ru, x1 + r_ + 1, hi1, VerticalCost(a.to, ru, rw)});
        const int lo2 = std::min(x1 - r_, nlo);
        if (Free(rw, lo2, before) && Free(rw, lo2, std::min(nhi, before)))
          choices.push_back({rw, lo2, x2 - r_ - 1, VerticalCost(a.from, ru, rw)});
      }
      if (choices.empty() || choices.front().cost > 0) {
        const int lo = std::min(x1 - r_, nlo), hi = std::max(x2 + r_, nhi);
        std::vector<int> tried;
        RowCursor cursor;
        for (int k = 0; k < 6; ++k) {
          const int r = FindRowExcluding(ru, rw, lo, hi, tried, cursor);
          tried.push_back(r);
          const long cost = VerticalCost(a.from, ru, r) + VerticalCost(a.to, r, rw) + 1;
          choices.push_back({r, lo - gap_, hi + gap_, cost});
          if (cost <= 1 || r > MaxRow()) break;
        }
      }
      const Choice* best = &choices.front();
      for (const Choice& c : choices)
        if (c.cost < best->cost) best = &c;
      a.row = best->row;
      if (best->lo <= best->hi) Space(best->row).Take(best->lo, best->hi);
    }
  }

  // What a vertical part at the day of `node` between rows r1 and r2 costs:
  // nodes it passes over, lines it crosses, and its length.
  long VerticalCost(int node, int r1, int r2) {
    if (r1 == r2) return 0;
    const int lo = std::min(r1, r2), hi = std::max(r1, r2);
    const int x = X(node);
    long cost = NodesBetween(node, r1, r2) * 1000L;
    for (int r = lo + 1; r < hi; ++r)
      if (r < static_cast<int>(rows_.size()) && !rows_[r].Free(x, x)) cost += 20;
    return cost + (hi - lo);
  }

  // Where FindRowExcluding stopped: the search goes on from there. Between
  // the calls nothing is taken, so every row before the stop stays refused
  // (the rows it returned are among those tried) and resuming gives the
  // rows a search from the start would give.
  struct RowCursor {
    bool started = false;
    bool outward = false;  // past the rows between `a` and `b`
    int r = 0;             // the row of the first stretch
    int d = 1;             // the distance of the second
    int step = 0;          // at d: 0 below, 1 above, 2 the way out
  };

  // FindRow with rows already tried counted as taken, from `at` on.
  int FindRowExcluding(int a, int b, int lo, int hi, const std::vector<int>& tried, RowCursor& at) {
    const int top = std::min(a, b), bottom = std::max(a, b);
    auto ok = [&](int r) {
      return r >= 1 && std::find(tried.begin(), tried.end(), r) == tried.end() && Free(r, lo, hi);
    };
    const int step = a <= b ? 1 : -1;
    if (!at.outward) {
      if (!at.started) at.r = a;
      at.started = true;
      for (;; at.r += step) {
        if (ok(at.r)) return at.r;
        if (at.r == b) break;
      }
      at.outward = true;
    }
    for (;; ++at.d, at.step = 0) {
      if (at.step == 0) {
        if (ok(bottom + at.d)) return bottom + at.d;
        at.step = 1;
      }
      if (at.step == 1) {
        if (ok(top - at.d)) return top - at.d;
        at.step = 2;
      }
      if (bottom + at.d > MaxRow() + 1 + static_cast<int>(tried.size())) return bottom + at.d;
    }
  }

  // Nodes of the same day as `node` that stand strictly between rows r1 and r2.
  int NodesBetween(int node, int r1, int r2) {
    if (r1 == r2) return 0;
    if (byDay_.empty()) {
      for (int v = 0; v < static_cast<int>(day_.size()); ++v)
        if (row_[v] > 0) byDay_[day_[v]].push_back(v);
    }
    auto it = byDay_.find(day_[node]);
    if (it == byDay_.end()) return 0;
    const int lo = std::min(r1, r2), hi = std::max(r1, r2);
    int hits = 0;
    for (int v : it->second)
      if (row_[v] > lo && row_[v] < hi) ++hits;
    return hits;
  }

  void PlaceMilestone(TLayoutArc& a) {
    const int ru = row_[a.from];
    const int x = X(a.from);
    const int lo = x - r_, hi = x + 4 + a.nameWidth;
    if (Free(ru, x + r_ + 2 * gap_ + 1, hi)) {
      a.row = ru;
      row_[a.to] = ru;
      Space(ru).Take(x + r_ + 1, hi + gap_);
      return;
    }
    const int r = FindRow(ru - 1 >= 1 ? ru - 1 : ru + 1, ru - 1 >= 1 ? ru - 1 : ru + 1, lo, hi, false);
    a.row = r;
    row_[a.to] = r;
    Space(r).Take(lo - gap_, hi + gap_);
  }

  // Vertical parts that pass over a node or cross another arrow's
  // horizontal part.
  int CountCrossings() {
    byDay_.clear();
    std::vector<std::vector<std::pair<int, int>>> spans(rows_.size() + 2);
    for (const TLayoutArc& a : arcs_) {
      if (a.kind == 2) continue;
      if (a.row >= 0 && a.row < static_cast<int>(spans.size()))
        spans[a.row].push_back({day_[a.from], day_[a.to]});
    }
    // Per row, the spans by their start and the latest end among the
    // spans up to each one.
    std::vector<std::vector<int>> reach(spans.size());
    for (std::size_t r = 0; r < spans.size(); ++r) {
      auto& s = spans[r];
      std::sort(s.begin(), s.end());
      int latest = INT_MIN;
      for (const auto& span : s) reach[r].push_back(latest = std::max(latest, span.second));
    }
    auto crossesRow = [&](int row, int d) {
      if (row < 0 || row >= static_cast<int>(spans.size())) return false;
      const auto& s = spans[row];
      // A span that starts before d and ends after it.
      const auto before = std::lower_bound(s.begin(), s.end(), std::make_pair(d, INT_MIN)) - s.begin();
      return before > 0 && reach[row][before - 1] > d;
    };
    int count = 0;
    auto vertical = [&](int node, int r1, int r2) {
      if (r1 == r2) return;
      count += NodesBetween(node, r1, r2);
      const int lo = std::min(r1, r2), hi = std::max(r1, r2);
      for (int r = lo + 1; r < hi; ++r)
        if (crossesRow(r, day_[node])) ++count;
    };
    for (const TLayoutArc& a : arcs_) {
      if (a.kind == 2) {
        vertical(a.from, row_[a.from], a.row);
        continue;
      }
      vertical(a.from, row_[a.from], a.row);
      vertical(a.to, a.row, row_[a.to]);
    }
    return count;
  }

  const std::vector<int>& day_;
  std::vector<TLayoutArc>& arcs_;
  int w_, r_, gap_;
  std::vector<int> row_;
  std::vector<char> isFlag_;
  std::vector<std::vector<int>> out_, in_;
  std::vector<int> next_, prev_, chainOut_;
  std::vector<char> chainArc_;
  std::vector<RowSpace> rows_{1};
  std::map<int, std::vector<int>> byDay_;
};

}  // namespace

TLayoutResult LayoutRows(const std::vector<int>& nodeDay, std::vector<TLayoutArc>& arcs, int dayWidth,
                         int nodeRadius) {
  Layout layout(nodeDay, arcs, dayWidth, nodeRadius);
  return layout.Run();
}

}  // namespace varuno
