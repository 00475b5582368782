// The same-day path test of the spread list for many starts and targets.
#include "schedule/daypaths.h"

#include <algorithm>

namespace varuno {

DayPaths::DayPaths(const std::vector<std::unique_ptr<TNodeRec>>& nodes,
                   const std::vector<const TNodeRec*>& byId)
    : count_(static_cast<int>(nodes.size())) {
  // The out-works of every node a search can step onto, in list order.
  idxOf_.assign(65536, -1);
  for (int i = 0; i < count_; ++i)
    if (byId[nodes[i]->NodeID] == nodes[i].get()) idxOf_[nodes[i]->NodeID] = i;
  firstEdge_.assign(count_ + 1, 0);
  std::vector<int32_t> edgeFrom;
  for (int i = 0; i < count_; ++i) {
    firstEdge_[i] = static_cast<uint32_t>(edges_.size());
    if (idxOf_[nodes[i]->NodeID] != i) continue;
    for (const Twork* w : nodes[i]->OutWorks) {
      edges_.push_back({w->EndNodeTime, w->EndNode, idxOf_[w->EndNode]});
      edgeFrom.push_back(i);
    }
  }
  firstEdge_[count_] = static_cast<uint32_t>(edges_.size());
  // The same works by end node.
  std::vector<uint32_t> firstIn(count_ + 1, 0);
  for (const Edge& e : edges_)
    if (e.endIdx >= 0) ++firstIn[e.endIdx + 1];
  for (int i = 0; i < count_; ++i) firstIn[i + 1] += firstIn[i];
  std::vector<uint32_t> inEdges(firstIn[count_]);  // edge numbers, by end node
  {
    std::vector<uint32_t> fill(firstIn.begin(), firstIn.end() - 1);
    for (uint32_t k = 0; k < edges_.size(); ++k)
      if (edges_[k].endIdx >= 0) inEdges[fill[edges_[k].endIdx]++] = k;
  }
  // The nodes that can reach a loop are those left when nodes without a way
  // on are taken away one after another (a work to itself is a loop).
  reachesLoop_.assign(count_, 1);
  {
    std::vector<uint32_t> ways(count_, 0);
    std::vector<int32_t> queue;
    for (int i = 0; i < count_; ++i)
      for (uint32_t k = firstEdge_[i]; k < firstEdge_[i + 1]; ++k)
        if (edges_[k].endIdx >= 0) ++ways[i];
    for (int i = 0; i < count_; ++i)
      if (ways[i] == 0) queue.push_back(i);
    while (!queue.empty()) {
      const int32_t y = queue.back();
      queue.pop_back();
      reachesLoop_[y] = 0;
      for (uint32_t k = firstIn[y]; k < firstIn[y + 1]; ++k)
        if (--ways[edgeFrom[inEdges[k]]] == 0) queue.push_back(edgeFrom[inEdges[k]]);
    }
  }
  marks_.assign(count_, NodeMark{});
  nodeDay_.resize(count_);
  for (int i = 0; i < count_; ++i) nodeDay_[i] = nodes[i]->NodeTime;
}

void DayPaths::Aim(const TNodeRec* target, int bound) {
  targetId_ = target->NodeID;
  bound_ = bound;
  aim_ = NextStamp();
}

bool DayPaths::From(uint16_t startId) {
  if (startId == targetId_) return true;
  const int32_t x = idxOf_[startId];
  if (x < 0) return false;
  if (!reachesLoop_[x]) return Walk(x, aim_);
  const int32_t t = idxOf_[targetId_];
  // Set up on the first search from a node that can reach a loop (most
  // plans have none).
  if (!sameDay_) sameDay_ = std::make_unique<SameDayPaths>(firstEdge_, edges_, nodeDay_);
  const int known = t >= 0 ? sameDay_->Answer(x, t, bound_) : -1;
  if (known >= 0) return known == 1;
  return Walk(x, NextStamp());
}

uint32_t DayPaths::NextStamp() {
  // A stamp takes 31 bits of a kept answer. Before they run out every mark
  // is cleared (the aim's answers are only worked out again) and the aim
  // takes a new stamp.
  if (stamp_ >= (1u << 31) - 2) {
    marks_.assign(marks_.size(), NodeMark{});
    stamp_ = 0;
    if (aim_ != 0) aim_ = ++stamp_;
  }
  return ++stamp_;
}

// A walk from a node that cannot reach a loop never meets a node on its own
// path again, so every node's answer holds for all walks towards the aim;
// so do the answers of such nodes met by a walk from a node that can.
bool DayPaths::Walk(int32_t start, uint32_t epoch) {
  // Everything the loop reads is held in locals: the walk is the spread
  // list's inner loop, and through the member vectors every step would load
  // them again after each store.
  const uint32_t aim = aim_;
  const int bound = bound_;
  const uint16_t target = targetId_;
  const Edge* const edges = edges_.data();
  const uint32_t* const firstEdge = firstEdge_.data();
  const char* const reachesLoop = reachesLoop_.data();
  NodeMark* const marks = marks_.data();
  // A node's answer is kept as (stamp << 1) | answer, its mark of being on
  // the current path as the walk's stamp, side by side.
  auto kept = [&](uint32_t memo) { return (memo >> 1) == aim || (memo >> 1) == epoch; };
  if (kept(marks[start].memo)) return (marks[start].memo & 1) != 0;
  // A node is on the path at most once, so the path never holds more
  // frames than there are nodes.
  if (frames_.size() < static_cast<std::size_t>(count_) + 1) frames_.resize(count_ + 1);
  Frame* const base = frames_.data();
  Frame* top = base;
  marks[start].path = epoch;
  *top = {start, firstEdge[start], firstEdge[start + 1], false};
  for (;;) {
    bool r;
    if (top->next >= top->end) {
      r = top->result;
    } else {
      const Edge& e = edges[top->next++];
      if (e.endTime > bound) {
        r = false;
      } else if (e.endId == target || top->result) {
        r = true;
      } else {
        // The end node is not the target here.
        if (e.endIdx < 0) {
          top->result = false;
        } else {
          NodeMark& m = marks[e.endIdx];
          if (kept(m.memo)) {
            top->result = (m.memo & 1) != 0;
          } else if (m.path == epoch) {
            top->result = false;
          } else {
            m.path = epoch;
            ++top;
            *top = {e.endIdx, firstEdge[e.endIdx], firstEdge[e.endIdx + 1], false};
          }
        }
        continue;
      }
    }
    // The top node is decided: its answer is kept and handed to the node
    // that stepped onto it.
    const int32_t x = top->idx;
    NodeMark& m = marks[x];
    m.path = 0;
    m.memo = ((reachesLoop[x] ? epoch : aim) << 1) | (r ? 1u : 0u);
    if (top == base) return r;
    --top;
    top->result = r;
  }
}

}  // namespace varuno
