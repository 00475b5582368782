/*
 * Builds seeded random schedule tables and computes reference facts that imported networks are
 * checked against: earliest times, the set of earlier works behind each work, redundant dummy
 * works, and clashes in the drawing. The table-side functions share IndexOf and TopoOrder, which
 * put each work after all of its predecessors. Both closures fill Bits rows, one row per work or
 * node, in that order, so each row is complete before it is merged into a later one. PlanClosure
 * matches plan works to table rows through PlanWorksOf, which reads table codes as integers.
 */
#include "tabletools.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "interchange/network.h"

namespace varuno::testing {

namespace {
// Deterministic generator: the same seed always yields the same sequence, so a failing table can
// be rebuilt from its seed alone.
class Rng {
 public:
  explicit Rng(uint64_t s) : s_(s * 0x9E3779B97F4A7C15ull + 7) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Inclusive on both ends and needs hi >= lo; the modulo leaves a slight bias, which is harmless
  // for test data.
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % uint64_t(hi - lo + 1)); }
  // True for roughly p of every 100 calls: never when p <= 0, always when p >= 100.
  bool Percent(int p) { return Range(0, 99) < p; }

 private:
  uint64_t s_;
};
}  // namespace

TScheduleTable RandomTable(const TableShape& shape, uint32_t seed) {
  Rng rng(seed);
  TScheduleTable t;
  t.projectName = "随机工程";
  t.startDate = "2025-01-01";
  for (int i = 0; i < shape.works; ++i) {
    TTableWork w;
    w.code = std::to_string(i + 1);
    w.name = "工作" + w.code;
    // The first work is never a milestone and, below, never has predecessors.
    w.milestone = i > 0 && rng.Percent(shape.milestonePercent);
    w.duration = w.milestone ? 0 : rng.Range(1, 20);
    w.place = "第" + std::to_string(i + 2) + "行";
    const int roll = rng.Range(0, 99);
    // Picks 0 to 3 predecessor draws; draws that repeat collapse in the set, so a work can end up
    // with fewer links.
    const int k = i == 0 ? 0 : roll < 8 ? 0 : roll < 50 ? 1 : roll < 80 ? 2 : 3;
    std::set<int> chosen;
    for (int m = 0; m < k; ++m) {
      // One draw in twenty may reach back to any earlier work; the rest stay within the window.
      // For example, i=40 and window=30 give the range 10..39.
      const int lo = rng.Percent(5) ? 0 : std::max(0, i - shape.window);
      chosen.insert(rng.Range(lo, i - 1));
    }
    for (int p : chosen) {
      TTableLink l;
      l.code = std::to_string(p + 1);
      if (rng.Percent(shape.lagPercent)) l.lag = rng.Range(1, 5);
      w.preds.push_back(l);
    }
    if (rng.Percent(shape.constraintPercent)) w.startNoEarlier = rng.Range(1, 6 * i + 10);
    t.works.push_back(std::move(w));
  }
  // Fisher-Yates shuffle of rows only: codes keep their values, so predecessors still have smaller
  // codes but may sit on later rows.
  if (shape.shuffle) {
    for (int i = shape.works - 1; i > 0; --i) std::swap(t.works[i], t.works[rng.Range(0, i)]);
  }
  return t;
}

namespace {
// Iterative depth-first walk over predecessor links that emits a work only after all its
// predecessors. It throws through index.at when a link names a code that is not in the table.
std::vector<int> TopoOrder(const TScheduleTable& t, const std::unordered_map<std::string, int>& index) {
  const int n = static_cast<int>(t.works.size());
  std::vector<int> order, state(n, 0);
  std::vector<std::pair<int, std::size_t>> stack;
  for (int s = 0; s < n; ++s) {
    if (state[s]) continue;
    stack.push_back({s, 0});
    state[s] = 1;
    while (!stack.empty()) {
      auto& [v, k] = stack.back();
      // k is the next predecessor to visit; it is advanced before the push, which may reallocate
      // the stack.
      if (k < t.works[v].preds.size()) {
        const int p = index.at(t.works[v].preds[k++].code);
        if (!state[p]) {
          state[p] = 1;
          stack.push_back({p, 0});
        }
      } else {
        order.push_back(v);
        stack.pop_back();
      }
    }
  }
  return order;
}
std::unordered_map<std::string, int> IndexOf(const TScheduleTable& t) {
  std::unordered_map<std::string, int> index;
  for (int i = 0; i < static_cast<int>(t.works.size()); ++i) index[t.works[i].code] = i;
  return index;
}
}  // namespace

// es = max(start constraint or 0, each predecessor's ef + lag). Example: a predecessor with ef 5
// and lag 2, plus a constraint of 4, give es 7; a duration of 3 then gives ef 10, while a
// milestone gets ef = es.
void ForwardPass(const TScheduleTable& t, std::vector<int>& es, std::vector<int>& ef) {
  const auto index = IndexOf(t);
  const int n = static_cast<int>(t.works.size());
  es.assign(n, 0);
  ef.assign(n, 0);
  for (int v : TopoOrder(t, index)) {
    int s = t.works[v].startNoEarlier.value_or(0);
    for (const auto& l : t.works[v].preds) s = std::max(s, ef[index.at(l.code)] + l.lag);
    es[v] = s;
    ef[v] = s + (t.works[v].milestone ? 0 : t.works[v].duration);
  }
}

namespace {
// Sets of table works as rows of bits.
struct Bits {
  int words = 0;
  std::vector<uint64_t> data;
  void Init(int rows, int n) {
    // Rounds up, so n=130 uses 3 words per row, laid out back to back in data.
    words = (n + 63) / 64;
    data.assign(static_cast<std::size_t>(rows) * words, 0);
  }
  uint64_t* Row(int r) { return data.data() + static_cast<std::size_t>(r) * words; }
  void Or(int to, int from) {
    uint64_t* d = Row(to);
    const uint64_t* f = Row(from);
    for (int i = 0; i < words; ++i) d[i] |= f[i];
  }
  void Set(int r, int k) { Row(r)[k >> 6] |= uint64_t(1) << (k & 63); }
  // Walks set bits from lowest to highest (ctz finds each one, w &= w-1 clears it), so the list
  // comes out sorted; keep filters by index.
  std::vector<int> List(int r, const std::vector<char>& keep) {
    std::vector<int> out;
    const uint64_t* d = Row(r);
    for (int i = 0; i < words; ++i)
      for (uint64_t w = d[i]; w; w &= w - 1) {
        const int k = i * 64 + __builtin_ctzll(w);
        if (keep[k]) out.push_back(k);
      }
    return out;
  }
};
}  // namespace

std::vector<std::vector<int>> TableClosure(const TScheduleTable& t) {
  const auto index = IndexOf(t);
  const int n = static_cast<int>(t.works.size());
  Bits anc;
  anc.Init(n, n);
  // Milestones still pass their ancestors along through Or; they are only dropped from the output
  // by the real mask.
  for (int v : TopoOrder(t, index))
    for (const auto& l : t.works[v].preds) {
      const int p = index.at(l.code);
      anc.Or(v, p);
      anc.Set(v, p);
    }
  std::vector<char> real(n);
  for (int v = 0; v < n; ++v) real[v] = !t.works[v].milestone;
  std::vector<std::vector<int>> out(n);
  for (int v = 0; v < n; ++v) out[v] = anc.List(v, real);
  return out;
}

std::vector<const Twork*> PlanWorksOf(const TPlan& plan, const TScheduleTable& table) {
  std::unordered_map<int, const Twork*> byCode;
  for (const auto& w : plan.Works)
    if (w->WorkType != kDummyWork && w->WorkName != kLagWorkName) byCode[w->WorkCode] = w.get();
  std::vector<const Twork*> out;
  for (const auto& tw : table.works) {
    auto it = byCode.find(std::stoi(tw.code));
    out.push_back(it == byCode.end() ? nullptr : it->second);
  }
  return out;
}

std::vector<std::vector<int>> PlanClosure(const TPlan& plan, const TScheduleTable& table) {
  const auto works = PlanWorksOf(plan, table);
  const int n = static_cast<int>(works.size());
  std::unordered_map<const Twork*, int> tableIndex;
  for (int i = 0; i < n; ++i)
    if (works[i] && !table.works[i].milestone) tableIndex[works[i]] = i;
  // Nodes in an order with every work's start before its end.
  std::unordered_map<uint16_t, int> slot;
  // Gives each NodeID a dense index in plan order; size() is read before the insert, so the first
  // node gets 0, and a repeated NodeID keeps its first index.
  for (const auto& node : plan.Nodes) slot.emplace(node->NodeID, static_cast<int>(slot.size()));
  const int m = static_cast<int>(slot.size());
  std::vector<std::vector<const Twork*>> in(m), out(m);
  std::vector<int> indeg(m, 0);
  for (const auto& w : plan.Works) {
    in[slot.at(w->EndNode)].push_back(w.get());
    out[slot.at(w->StartNode)].push_back(w.get());
    ++indeg[slot.at(w->EndNode)];
  }
  std::vector<int> ready, order;
  for (int v = 0; v < m; ++v)
    if (indeg[v] == 0) ready.push_back(v);
  // Kahn's algorithm over works as edges; nodes on a cycle never reach order, so their rows stay
  // empty.
  while (!ready.empty()) {
    const int v = ready.back();
    ready.pop_back();
    order.push_back(v);
    for (const Twork* w : out[v])
      if (--indeg[slot.at(w->EndNode)] == 0) ready.push_back(slot.at(w->EndNode));
  }
  Bits anc;  // table works finished at each node
  anc.Init(m, n);
  // A node's set is the union, over works ending there, of the set at the work's start node plus
  // that work itself.
  for (int v : order)
    for (const Twork* w : in[v]) {
      anc.Or(v, slot.at(w->StartNode));
      if (auto it = tableIndex.find(w); it != tableIndex.end()) anc.Set(v, it->second);
    }
  std::vector<char> all(n, 1);
  std::vector<std::vector<int>> result(n);
  for (int i = 0; i < n; ++i)
    if (works[i]) result[i] = anc.List(slot.at(works[i]->StartNode), all);
  return result;
}

std::vector<uint16_t> RedundantDummies(const TPlan& plan) {
  std::unordered_map<uint16_t, std::vector<const Twork*>> out;
  for (const auto& w : plan.Works) out[w->StartNode].push_back(w.get());
  std::vector<uint16_t> result;
  for (const auto& d : plan.Works) {
    if (d->WorkType != kDummyWork) continue;
    std::unordered_set<uint16_t> seen{d->StartNode};
    std::vector<uint16_t> stack{d->StartNode};
    bool reached = false;
    // Depth-first search from the dummy's start through every other work. Reaching the dummy's end
    // node, including through a parallel work, marks the dummy redundant.
    while (!stack.empty() && !reached) {
      const uint16_t v = stack.back();
      stack.pop_back();
      for (const Twork* w : out[v]) {
        if (w == d.get()) continue;
        if (w->EndNode == d->EndNode) {
          reached = true;
          break;
        }
        if (seen.insert(w->EndNode).second) stack.push_back(w->EndNode);
      }
    }
    if (reached) result.push_back(d->WorkID);
  }
  return result;
}

std::vector<std::string> RowConflicts(const TPlan& plan) {
  std::vector<std::string> problems;
  // Nodes touched only by milestones are not drawn.
  std::map<uint16_t, std::pair<int, int>> touch;  // node -> (milestone works, other works)
  for (const auto& w : plan.Works)
    for (uint16_t n : {w->StartNode, w->EndNode})
      (w->WorkType == kMilestone ? touch[n].first : touch[n].second)++;
  std::map<int, std::vector<std::pair<int, std::string>>> nodesOnRow;  // row -> (day, label)
  std::set<std::pair<int, int>> places;
  for (const auto& n : plan.Nodes) {
    // Also skips nodes that no work touches at all, since operator[] creates a zero pair.
    if (touch[n->NodeID].second == 0) continue;
    if (!places.insert({n->NodeTime, n->VertPos}).second)
      problems.push_back("two nodes at day " + std::to_string(n->NodeTime) + " row " +
                         std::to_string(n->VertPos));
    nodesOnRow[n->VertPos].push_back({n->NodeTime, "node " + std::to_string(n->NodeID)});
  }
  std::map<int, std::vector<const Twork*>> onRow;
  for (const auto& w : plan.Works)
    if (w->WorkType != kMilestone && w->EndNodeTime > w->StartNodeTime) onRow[w->VertPos].push_back(w.get());
  for (auto& [row, list] : onRow) {
    std::sort(list.begin(), list.end(),
              [](const Twork* a, const Twork* b) { return a->StartNodeTime < b->StartNodeTime; });
    for (std::size_t i = 1; i < list.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (list[j]->EndNodeTime > list[i]->StartNodeTime)
          problems.push_back("works " + std::to_string(list[j]->WorkID) + " and " +
                             std::to_string(list[i]->WorkID) + " overlap on row " + std::to_string(row));
    for (const Twork* w : list)
      for (const auto& [day, label] : nodesOnRow[row])
        if (day > w->StartNodeTime && day < w->EndNodeTime)
          problems.push_back("work " + std::to_string(w->WorkID) + " runs through " + label + " on row " +
                             std::to_string(row));
  }
  return problems;
}

}  // namespace varuno::testing
