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
  eligible_.assign(count, 0);
  reach_.assign(count, 0);
  local_.assign(count, -1);
}

void SameDayPaths::PrepareDay(int day) {
  for (int32_t u : dayNodes_) eligible_[u] = 0;
  prepared_ = true;
  day_ = day;
  target_ = -1;
  auto lo =
      std::lower_bound(byDay_.begin(), byDay_.end(), day, [&](int32_t k, int d) { return nodeDay_[k] < d; });
  auto hi = std::upper_bound(lo, byDay_.end(), day, [&](int d, int32_t k) { return d < nodeDay_[k]; });
  dayNodes_.assign(lo, hi);
  const int n = static_cast<int>(dayNodes_.size());
  // The day's nodes are numbered by their order in `dayNodes_` (by place).
  for (int a = 0; a < n; ++a) local_[dayNodes_[a]] = a;
  auto localOf = [&](int32_t u) { return local_[u]; };
  std::vector<uint32_t> looked(n), total(n);  // looked-at works, all works
  std::vector<char> leaves(n, 0), risky(n, 0);
  lookedStart_.assign(n + 1, 0);
  countStart_.assign(n + 1, 0);
  for (int a = 0; a < n; ++a) {
    const int32_t u = dayNodes_[a];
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
      const int32_t lv = localOf(v);
      ++lookedStart_[lv + 1];
      if (k == e - b || j + 2 <= k) ++countStart_[lv + 1];
    }
  }
  for (int a = 0; a < n; ++a) {
    lookedStart_[a + 1] += lookedStart_[a];
    countStart_[a + 1] += countStart_[a];
  }
  looked_.assign(lookedStart_[n], 0);
  counts_.assign(countStart_[n], 0);
  {
    std::vector<uint32_t> lp(lookedStart_.begin(), lookedStart_.end() - 1);
    std::vector<uint32_t> cp(countStart_.begin(), countStart_.end() - 1);
    for (int a = 0; a < n; ++a) {
      const int32_t u = dayNodes_[a];
      const uint32_t b = firstEdge_[u], k = looked[a];
      for (uint32_t j = 0; j < k; ++j) {
        const int32_t v = edges_[b + j].endIdx;
        if (v < 0 || nodeDay_[v] != day) continue;
        const int32_t lv = localOf(v);
        looked_[lp[lv]++] = a;
        if (k == total[a] || j + 2 <= k) counts_[cp[lv]++] = a;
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
      for (uint32_t s = lookedStart_[a]; s < lookedStart_[a + 1]; ++s)
        if (!mark[looked_[s]]) {
          mark[looked_[s]] = 1;
          stack.push_back(looked_[s]);
        }
    }
  };
  walkBack(risky);  // now: reaches a losing node
  std::vector<char> unsafe(n, 0);
  for (int a = 0; a < n; ++a) unsafe[a] = leaves[a] || (risky[a] && looked[a] >= 2);
  walkBack(unsafe);
  for (int a = 0; a < n; ++a) eligible_[dayNodes_[a]] = !unsafe[a];

  // Nodes that reach each other along works that count (a loop of them):
  // from one the other is reached, and the last work into it is looked at.
  // Strongly connected parts of those links (Tarjan's, without recursion;
  // the reverse links have the same parts).
  part_.assign(n, -1);
  std::vector<int32_t> index(n, -1), low(n, 0), stack, calls;
  std::vector<uint32_t> next(n, 0);
  std::vector<char> onStack(n, 0);
  int32_t counter = 0, parts = 0;
  for (int root = 0; root < n; ++root) {
    if (index[root] >= 0) continue;
    calls.push_back(root);
    index[root] = low[root] = counter++;
    next[root] = countStart_[root];
    stack.push_back(root);
    onStack[root] = 1;
    while (!calls.empty()) {
      const int32_t v = calls.back();
      if (next[v] < countStart_[v + 1]) {
        const int32_t w = counts_[next[v]++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          next[w] = countStart_[w];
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
          part_[w] = parts;
        } while (w != v);
        ++parts;
      }
    }
  }
}

void SameDayPaths::Reach(int32_t target) {
  target_ = target;
  if (++stamp_ == 0) {
    std::fill(reach_.begin(), reach_.end(), 0);
    stamp_ = 1;
  }
  queue_.clear();
  auto it = std::lower_bound(dayNodes_.begin(), dayNodes_.end(), target);
  if (it == dayNodes_.end() || *it != target) return;
  const int32_t lt = static_cast<int32_t>(it - dayNodes_.begin());
  // A looked-at work ending at the target decides at once.
  for (uint32_t s = lookedStart_[lt]; s < lookedStart_[lt + 1]; ++s) {
    const int32_t a = looked_[s];
    if (a == lt || reach_[dayNodes_[a]] == stamp_) continue;
    reach_[dayNodes_[a]] = stamp_;
    queue_.push_back(a);
  }
  for (std::size_t h = 0; h < queue_.size(); ++h) {
    const int32_t x = queue_[h];
    for (uint32_t s = countStart_[x]; s < countStart_[x + 1]; ++s) {
      const int32_t a = counts_[s];
      if (a == lt || reach_[dayNodes_[a]] == stamp_) continue;
      reach_[dayNodes_[a]] = stamp_;
      queue_.push_back(a);
    }
  }
}

int SameDayPaths::Answer(int32_t from, int32_t target, int day) {
  if (from < 0 || target < 0 || nodeDay_[from] != day || nodeDay_[target] != day) return -1;
  if (from == target) return 1;
  if (!prepared_ || day != day_) PrepareDay(day);
  if (!eligible_[from]) return -1;
  if (part_[local_[from]] == part_[local_[target]]) return 1;
  if (target != target_) Reach(target);
  return reach_[from] == stamp_ ? 1 : 0;
}

}  // namespace varuno
