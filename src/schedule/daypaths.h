#pragma once
// The same-day path test of the spread list for many starts and targets.
//
// PathExistsIndexed walks a node's out-works in list order, stops with
// false at the first work that ends after the bound, answers true as soon
// as a work ends at the target or the work before it found a way, and
// answers false for a node met again on its own path, keeping every answer
// for the rest of the search. From a node that cannot reach a loop no node
// is met again on the way, so every answer holds for all searches towards
// the same target and is kept for them.
//
// From a node that can reach a loop an answer kept on the way can be wrong
// for a later part of the search (see SameDayPaths), so those searches are
// answered by `SameDayPaths` where it proves the answer the same as plain
// reachability along the works that count, and otherwise searched afresh.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/plan.h"
#include "schedule/samedaypaths.h"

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
  using Edge = PathEdge;  // endIdx -1: the end node is missing
  struct Frame {
    int32_t idx;
    uint32_t next, end;
    bool result;
  };
  // The plain search from `start`; answers of nodes that can reach a loop
  // are kept under `epoch`, the others under the aim.
  bool Walk(int32_t start, uint32_t epoch);
  uint32_t NextStamp();

  int count_ = 0;
  std::vector<int32_t> idxOf_;
  std::vector<uint32_t> firstEdge_;
  std::vector<Edge> edges_;
  std::vector<char> reachesLoop_;

  uint16_t targetId_ = 0;
  int bound_ = 0;
  uint32_t aim_ = 0;
  // Walks: answers kept for the aim, nodes on the current path.
  struct NodeMark {
    uint32_t memo = 0;  // (stamp << 1) | answer
    uint32_t path = 0;  // the walk's stamp while the node is on its path
  };
  std::vector<NodeMark> marks_;
  std::vector<Frame> frames_;
  std::vector<int32_t> nodeDay_;
  std::unique_ptr<SameDayPaths> sameDay_;
  uint32_t stamp_ = 0;  // aims and afresh searches draw from one count
};

}  // namespace varuno
