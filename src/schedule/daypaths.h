#pragma once
// The same-day path test of the spread list for many starts and targets.
//
// PathExistsIndexed walks a node's out-works in list order, stops with
// false at the first work that ends after the bound, answers true as soon
// as a work ends at the target or the work before it found a way, and
// answers false for a node met again on its own path. Its answer is
// therefore plain reachability in a fixed graph: a node's works before the
// first one past the bound lead on, except that when such a work follows,
// the last work before it only counts when it ends at the target itself
// (a way found through it is overridden by the work past the bound). True
// answers only arise along such ways, and a node answered false has had all
// its ways looked at while the nodes it can reach were either answered
// false or on the current path, so the start's answer is the same whatever
// order and loops the search met on the way.
//
// `DayPaths` gives that answer, search for search: from a node that cannot
// reach a loop by a walk along its out-works (answers kept per target), and
// otherwise from the set of nodes that reach the target, found once per
// target by walking the works backwards among the nodes that a search from
// the bound's day can step onto.
#include <cstdint>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "model/plan.h"

namespace varuno {

class DayPaths {
 public:
  // `byId`: the first node of each ID in `nodes` (nullptr where none), the
  // node a search steps onto. Both must outlive the object and stay as they
  // are.
  DayPaths(const std::vector<std::unique_ptr<TNodeRec>>& nodes, const std::vector<const TNodeRec*>& byId);

  // The searches that follow go towards `target` with `bound`.
  void Aim(const TNodeRec* target, int bound);
  // PathExistsIndexed(byId, byId[startId], bound, target) for the aim.
  bool From(uint16_t startId);

 private:
  struct Edge {
    int32_t endTime;
    int32_t endIdx;  // -1: the end node is missing
    uint16_t endId;
  };
  struct Frame {
    int32_t idx;
    uint32_t next, end;
    bool result;
  };
  bool Walk(int32_t start);
  void Gather();
  void Within(int32_t start);
  // Works of x before the first one past the bound, and those of them that
  // lead on to any node (one less when a work past the bound follows).
  void Usable(int32_t x, uint32_t& lead, uint32_t& usable);

  int count_ = 0;
  std::vector<int32_t> idxOf_;
  std::vector<uint32_t> firstEdge_;
  std::vector<Edge> edges_;
  std::vector<uint32_t> firstIn_;
  std::vector<uint32_t> inEdges_;  // edge numbers, by end node
  std::vector<int32_t> edgeFrom_;
  std::vector<char> reachesLoop_;

  uint16_t targetId_ = 0;
  int bound_ = 0;
  uint32_t aim_ = 0;
  // Walks: answers kept for the aim, nodes on the current path.
  std::vector<uint32_t> memoStamp_, pathStamp_;
  std::vector<char> memoValue_;
  std::vector<Frame> frames_;
  // Nodes a search within the bound can step onto from the nodes of the
  // bound's day (and from the starts asked so far): the rest cannot lie on
  // a way from a start, so gathering passes over them (a plan whose last
  // node leads back to its first would otherwise gather every earlier
  // day for every target).
  int withinBound_ = INT32_MIN;
  uint32_t within_ = 0;
  std::vector<uint32_t> withinStamp_;
  std::vector<std::pair<int32_t, int32_t>> dayStarts_;  // (day, place of the node's ID), by day
  // Nodes that reach the target, gathered once per aim.
  uint32_t gatheredAim_ = 0, gather_ = 0;
  std::vector<uint32_t> reachStamp_;
  std::vector<int32_t> queue_;
  // Usable works per node for one bound.
  std::vector<int32_t> usableBound_;
  std::vector<uint32_t> leadCount_, usableCount_;
};

}  // namespace varuno
