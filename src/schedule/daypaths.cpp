// The same-day path test of the spread list for many starts and targets.
#include "schedule/daypaths.h"

#include <algorithm>
#include <climits>

namespace varuno {

DayPaths::DayPaths(const std::vector<std::unique_ptr<TNodeRec>>& nodes,
                   const std::vector<const TNodeRec*>& byId)
    : count_(static_cast<int>(nodes.size())) {
  // The out-works of every node a search can step onto, in list order.
  idxOf_.assign(65536, -1);
  for (int i = 0; i < count_; ++i)
    if (byId[nodes[i]->NodeID] == nodes[i].get()) idxOf_[nodes[i]->NodeID] = i;
  firstEdge_.assign(count_ + 1, 0);
  for (int i = 0; i < count_; ++i) {
    firstEdge_[i] = static_cast<uint32_t>(edges_.size());
    if (idxOf_[nodes[i]->NodeID] != i) continue;
    for (const Twork* w : nodes[i]->OutWorks) {
      edges_.push_back({int(w->EndNodeTime), idxOf_[w->EndNode], w->EndNode});
      edgeFrom_.push_back(i);
    }
  }
  firstEdge_[count_] = static_cast<uint32_t>(edges_.size());
  // The same works by end node.
  firstIn_.assign(count_ + 1, 0);
  for (const Edge& e : edges_)
    if (e.endIdx >= 0) ++firstIn_[e.endIdx + 1];
  for (int i = 0; i < count_; ++i) firstIn_[i + 1] += firstIn_[i];
  inEdges_.resize(firstIn_[count_]);
  {
    std::vector<uint32_t> fill(firstIn_.begin(), firstIn_.end() - 1);
    for (uint32_t k = 0; k < edges_.size(); ++k)
      if (edges_[k].endIdx >= 0) inEdges_[fill[edges_[k].endIdx]++] = k;
  }
  // The nodes that can reach a loop are those left when nodes without a way
  // on are taken away one after another (a work to itself is a loop).
  reachesLoop_.assign(count_, 1);
  {
    std::vector<uint32_t> ways(count_, 0);
    for (int i = 0; i < count_; ++i)
      for (uint32_t k = firstEdge_[i]; k < firstEdge_[i + 1]; ++k)
        if (edges_[k].endIdx >= 0) ++ways[i];
    for (int i = 0; i < count_; ++i)
      if (ways[i] == 0) queue_.push_back(i);
    while (!queue_.empty()) {
      const int32_t y = queue_.back();
      queue_.pop_back();
      reachesLoop_[y] = 0;
      for (uint32_t k = firstIn_[y]; k < firstIn_[y + 1]; ++k)
        if (--ways[edgeFrom_[inEdges_[k]]] == 0) queue_.push_back(edgeFrom_[inEdges_[k]]);
    }
  }
  for (int i = 0; i < count_; ++i)
    dayStarts_.push_back({int32_t(nodes[i]->NodeTime), idxOf_[nodes[i]->NodeID]});
  std::sort(dayStarts_.begin(), dayStarts_.end());
  withinStamp_.assign(count_, 0);
  memoStamp_.assign(count_, 0);
  pathStamp_.assign(count_, 0);
  memoValue_.assign(count_, 0);
  reachStamp_.assign(count_, 0);
  usableBound_.assign(count_, INT_MIN);
  leadCount_.assign(count_, 0);
  usableCount_.assign(count_, 0);
}

void DayPaths::Aim(const TNodeRec* target, int bound) {
  targetId_ = target->NodeID;
  bound_ = bound;
  ++aim_;
}

bool DayPaths::From(uint16_t startId) {
  if (startId == targetId_) return true;
  const int32_t x = idxOf_[startId];
  if (x < 0) return false;
  if (!reachesLoop_[x]) return Walk(x);
  Within(x);
  if (gatheredAim_ != aim_) Gather();
  return reachStamp_[x] == gather_;
}

// A walk from a node that cannot reach a loop never meets a node on its own
// path again, so every node's answer holds for all walks towards the aim.
bool DayPaths::Walk(int32_t start) {
  const uint32_t aim = aim_;
  auto known = [&](int32_t x, uint16_t id, bool& value) {
    if (x < 0) {
      value = false;
      return true;
    }
    if (id == targetId_) {
      value = true;
      return true;
    }
    if (memoStamp_[x] == aim) {
      value = memoValue_[x] != 0;
      return true;
    }
    if (pathStamp_[x] == aim) {
      value = false;
      return true;
    }
    return false;
  };
  if (memoStamp_[start] == aim) return memoValue_[start] != 0;
  bool answer = false;
  frames_.clear();
  pathStamp_[start] = aim;
  frames_.push_back({start, firstEdge_[start], firstEdge_[start + 1], false});
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    bool r;
    if (top.next >= top.end) {
      r = top.result;
    } else {
      const Edge& e = edges_[top.next++];
      if (e.endTime > bound_) {
        r = false;
      } else if (e.endId == targetId_ || top.result) {
        r = true;
      } else {
        bool value;
        if (known(e.endIdx, e.endId, value)) {
          top.result = value;
        } else {
          pathStamp_[e.endIdx] = aim;
          frames_.push_back({e.endIdx, firstEdge_[e.endIdx], firstEdge_[e.endIdx + 1], false});
        }
        continue;
      }
    }
    // The top node is decided: its answer is kept and handed to the node
    // that stepped onto it.
    const int32_t x = top.idx;
    pathStamp_[x] = 0;
    memoStamp_[x] = aim;
    memoValue_[x] = r ? 1 : 0;
    frames_.pop_back();
    if (frames_.empty())
      answer = r;
    else
      frames_.back().result = r;
  }
  return answer;
}

void DayPaths::Usable(int32_t x, uint32_t& lead, uint32_t& usable) {
  if (usableBound_[x] != bound_) {
    const uint32_t first = firstEdge_[x], end = firstEdge_[x + 1];
    uint32_t k = first;
    while (k < end && edges_[k].endTime <= bound_) ++k;
    usableCount_[x] = k - first;
    leadCount_[x] = k - first - (k < end && k > first ? 1 : 0);
    usableBound_[x] = bound_;
  }
  lead = leadCount_[x];
  usable = usableCount_[x];
}

// Grows the nodes a search can step onto to those the start can step onto.
void DayPaths::Within(int32_t start) {
  std::size_t head = 0;
  queue_.clear();
  auto enter = [&](int32_t x) {
    if (x < 0 || withinStamp_[x] == within_) return;
    withinStamp_[x] = within_;
    queue_.push_back(x);
  };
  if (within_ == 0 || withinBound_ != bound_) {
    withinBound_ = bound_;
    ++within_;
    gatheredAim_ = 0;
    auto day =
        std::equal_range(dayStarts_.begin(), dayStarts_.end(), std::pair<int32_t, int32_t>{bound_, INT32_MIN},
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = day.first; it != day.second; ++it) enter(it->second);
  }
  if (withinStamp_[start] != within_) {
    gatheredAim_ = 0;
    enter(start);
  }
  for (; head < queue_.size(); ++head) {
    const int32_t y = queue_[head];
    uint32_t lead, usable;
    Usable(y, lead, usable);
    for (uint32_t k = firstEdge_[y]; k < firstEdge_[y] + usable; ++k) enter(edges_[k].endIdx);
  }
}

// The nodes that reach the target: those with a usable work ending at it,
// and backwards from them and the target along works that lead on.
void DayPaths::Gather() {
  gatheredAim_ = aim_;
  ++gather_;
  const int32_t t = idxOf_[targetId_];
  if (t < 0) return;
  queue_.clear();
  reachStamp_[t] = gather_;
  queue_.push_back(t);
  for (std::size_t head = 0; head < queue_.size(); ++head) {
    const int32_t y = queue_[head];
    for (uint32_t k = firstIn_[y]; k < firstIn_[y + 1]; ++k) {
      const uint32_t e = inEdges_[k];
      const int32_t x = edgeFrom_[e];
      if (reachStamp_[x] == gather_ || withinStamp_[x] != within_) continue;
      uint32_t lead, usable;
      Usable(x, lead, usable);
      if (e - firstEdge_[x] < (y == t ? usable : lead)) {
        reachStamp_[x] = gather_;
        queue_.push_back(x);
      }
    }
  }
}

}  // namespace varuno
