#include "schedule/samedaypaths.h"

#include <algorithm>

namespace varuno {

SameDayPaths::SameDayPaths(const std::vector<uint32_t>& firstEdge, const std::vector<PathEdge>& edges,
                           const std::vector<int32_t>& nodeDay)
    : firstEdge_(firstEdge), edges_(edges), nodeDay_(nodeDay) {
  const int count = static_cast<int>(nodeDay.size());
  byDay_.resize(count);
  for (int i = 0; i < count; ++i) byDay_[i] = i;
  std::stable_sort(byDay_.begin(), byDay_.end(), [&](int a, int b) { return nodeDay[a] < nodeDay[b]; });
  local_.assign(count, -1);
  for (int k = 0, number = 0; k < count; ++k) {
    if (k > 0 && nodeDay[byDay_[k]] != nodeDay[byDay_[k - 1]]) number = 0;
    local_[byDay_[k]] = number++;
  }
  reach_.assign(count, 0);
}

const SameDayPaths::Day& SameDayPaths::Prepared(int day) {
  if (last_ && lastDay_ == day) return *last_;
  auto [it, added] = days_.try_emplace(day);
  if (added) Prepare(it->second, day);
  last_ = &it->second;
  lastDay_ = day;
  return *last_;
}

void SameDayPaths::Prepare(Day& d, int day) {
  auto lo =
      std::lower_bound(byDay_.begin(), byDay_.end(), day, [&](int32_t k, int x) { return nodeDay_[k] < x; });
  auto hi = std::upper_bound(lo, byDay_.end(), day, [&](int x, int32_t k) { return x < nodeDay_[k]; });
  d.nodes.assign(lo, hi);
  const std::vector<int32_t>& dayNodes = d.nodes;
  const int n = static_cast<int>(dayNodes.size());
  std::vector<uint32_t> looked(n), total(n);  // looked-at works, all works
  std::vector<char> leaves(n, 0), risky(n, 0);
  d.lookedStart.assign(n + 1, 0);
  d.countStart.assign(n + 1, 0);
  for (int a = 0; a < n; ++a) {
    const int32_t u = dayNodes[a];
    const uint32_t b = firstEdge_[u], e = firstEdge_[u + 1];
    uint32_t k = 0;
    while (b + k < e && edges_[b + k].endTime <= day) ++k;
    looked[a] = k;
    total[a] = e - b;
    risky[a] = k >= 1 && k < e - b;
    for (uint32_t j = 0; j < k; ++j) {
      const int32_t v = edges_[b + j].endIdx;
      if (v < 0) continue;  // a missing end node answers false and keeps nothing
      if (nodeDay_[v] != day) {
        leaves[a] = 1;  // the search would go on off this day: not followed here
        continue;
      }
      const int32_t lv = local_[v];
      ++d.lookedStart[lv + 1];
      if (k == e - b || j + 2 <= k) ++d.countStart[lv + 1];
    }
  }
  for (int a = 0; a < n; ++a) {
    d.lookedStart[a + 1] += d.lookedStart[a];
    d.countStart[a + 1] += d.countStart[a];
  }
  d.looked.assign(d.lookedStart[n], 0);
  d.counts.assign(d.countStart[n], 0);
  {
    std::vector<uint32_t> lp(d.lookedStart.begin(), d.lookedStart.end() - 1);
    std::vector<uint32_t> cp(d.countStart.begin(), d.countStart.end() - 1);
    for (int a = 0; a < n; ++a) {
      const int32_t u = dayNodes[a];
      const uint32_t b = firstEdge_[u], k = looked[a];
      for (uint32_t j = 0; j < k; ++j) {
        const int32_t v = edges_[b + j].endIdx;
        if (v < 0 || nodeDay_[v] != day) continue;
        const int32_t lv = local_[v];
        d.looked[lp[lv]++] = a;
        if (k == total[a] || j + 2 <= k) d.counts[cp[lv]++] = a;
      }
    }
  }
  // Walk back along looked-at works: first from the losing nodes, then from
  // the nodes that could go on searching after a loss (or leave the day).
  auto walkBack = [&](std::vector<char>& mark) {
    std::vector<int32_t> stack;
    for (int a = 0; a < n; ++a)
      if (mark[a]) stack.push_back(a);
    while (!stack.empty()) {
      const int32_t a = stack.back();
      stack.pop_back();
      for (uint32_t s = d.lookedStart[a]; s < d.lookedStart[a + 1]; ++s)
        if (!mark[d.looked[s]]) {
          mark[d.looked[s]] = 1;
          stack.push_back(d.looked[s]);
        }
    }
  };
  walkBack(risky);  // now: reaches a losing node
  std::vector<char> unsafe(n, 0);
  for (int a = 0; a < n; ++a) unsafe[a] = leaves[a] || (risky[a] && looked[a] >= 2);
  walkBack(unsafe);
  d.eligible.resize(n);
  for (int a = 0; a < n; ++a) d.eligible[a] = !unsafe[a];

  // Nodes that reach each other along works that count (a loop of them):
  // from one the other is reached, and the last work into it is looked at.
  // Strongly connected parts of those links (Tarjan's, without recursion;
  // the reverse links have the same parts).
  d.part.assign(n, -1);
  std::vector<int32_t> index(n, -1), low(n, 0), stack, calls;
  std::vector<uint32_t> next(n, 0);
  std::vector<char> onStack(n, 0);
  int32_t counter = 0, parts = 0;
  for (int root = 0; root < n; ++root) {
    if (index[root] >= 0) continue;
    calls.push_back(root);
    index[root] = low[root] = counter++;
    next[root] = d.countStart[root];
    stack.push_back(root);
    onStack[root] = 1;
    while (!calls.empty()) {
      const int32_t v = calls.back();
      if (next[v] < d.countStart[v + 1]) {
        const int32_t w = d.counts[next[v]++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          next[w] = d.countStart[w];
          stack.push_back(w);
          onStack[w] = 1;
          calls.push_back(w);
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back()] = std::min(low[calls.back()], low[v]);
      if (low[v] == index[v]) {
        int32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[w] = 0;
          d.part[w] = parts;
        } while (w != v);
        ++parts;
      }
    }
  }
}

void SameDayPaths::Reach(const Day& d, int32_t target) {
  target_ = target;
  if (++stamp_ == 0) {
    std::fill(reach_.begin(), reach_.end(), 0);
    stamp_ = 1;
  }
  queue_.clear();
  const int32_t lt = local_[target];
  auto enter = [&](int32_t a) {
    if (a == lt || reach_[d.nodes[a]] == stamp_) return;
    reach_[d.nodes[a]] = stamp_;
    queue_.push_back(a);
  };
  // A looked-at work ending at the target decides at once; further back
  // only the works that count lead on.
  for (uint32_t s = d.lookedStart[lt]; s < d.lookedStart[lt + 1]; ++s) enter(d.looked[s]);
  for (std::size_t h = 0; h < queue_.size(); ++h)
    for (uint32_t s = d.countStart[queue_[h]]; s < d.countStart[queue_[h] + 1]; ++s) enter(d.counts[s]);
}

int SameDayPaths::Answer(int32_t from, int32_t target, int day) {
  if (from < 0 || target < 0 || nodeDay_[from] != day || nodeDay_[target] != day) return -1;
  if (from == target) return 1;
  const Day& d = Prepared(day);
  if (!d.eligible[local_[from]]) return -1;
  if (d.part[local_[from]] == d.part[local_[target]]) return 1;
  if (target != target_) Reach(d, target);
  return reach_[from] == stamp_ ? 1 : 0;
}

}  // namespace varuno
