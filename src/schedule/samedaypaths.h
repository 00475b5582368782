// Same-day path answers for the spread list, without a search where the
// answer is known.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace varuno {

// A node's out-work as the path searches read it: the day the work ends (as
// the work holds it) and the list place of its end node (-1: missing).
struct PathEdge {
  uint16_t endTime;
  uint16_t endId;
  int32_t endIdx;
};

// The plain node search (PathExistsIndexed) looks at a node's out-works in
// list order: a work ending after the bound makes the node's answer false
// and ends its look; a work ending at the target, or the next work after one
// whose search said true, makes it true; a node already on the search path
// answers false, and every answer is kept for the rest of the search. On a
// loop a kept answer depends on the way the search came, so searches from
// different nodes cannot share them in general.
//
// Call a node's works before the first one that ends after the bound its
// looked-at works. A search can lose a true answer only at a node that has
// works ending after the bound and looked-at works before them: the true
// found along its last looked-at work is followed by the work past the
// bound, which answers false. The answers kept wrong on the way (a node
// that met the path) can change the outcome only when some node goes on
// searching other works after such a loss, which needs a node with two or
// more looked-at works that can reach a losing node. Where a search can
// reach no such node, its answer is exactly whether the target can be
// reached along works that count: a looked-at work ending at the target, or
// a looked-at work whose search is not followed by a work past the bound,
// leading to a node from which the target can be reached so. That is one
// walk back from the target, shared by every search towards it.
class SameDayPaths {
 public:
  // `firstEdge` (count + 1 entries) and `edges`: every node's out-works in
  // list order; `nodeDay`: every node's day.
  SameDayPaths(const std::vector<uint32_t>& firstEdge, const std::vector<PathEdge>& edges,
               const std::vector<int32_t>& nodeDay);

  // The plain search's answer from the node at `from` (on day `day`) towards
  // the node at `target` with the bound `day`: 1 or 0, or -1 when it is not
  // known here (run the search).
  int Answer(int32_t from, int32_t target, int day);

 private:
  // What one day's searches need, prepared the first time the day is the
  // bound and kept: a list that goes back and forth between days must not
  // prepare a day again for every target.
  struct Day {
    std::vector<int32_t> nodes;  // node places of the day, ascending
    std::vector<char> eligible;  // by number within the day
    // Reverse links of the day, in compressed rows by number within the
    // day: the nodes whose looked-at works end at a node, and those whose
    // works there count.
    std::vector<uint32_t> lookedStart, countStart;
    std::vector<int32_t> looked, counts;
    // The strongly connected part of every node of the day along works that
    // count: two nodes of one part reach each other.
    std::vector<int32_t> part;
  };
  const Day& Prepared(int day);
  void Prepare(Day& d, int day);
  void Reach(const Day& d, int32_t target);

  const std::vector<uint32_t>& firstEdge_;
  const std::vector<PathEdge>& edges_;
  const std::vector<int32_t>& nodeDay_;
  std::vector<int32_t> byDay_;  // node places sorted by day, then place
  std::vector<int32_t> local_;  // by node place: its number among its day's nodes
  std::unordered_map<int, Day> days_;
  const Day* last_ = nullptr;
  int lastDay_ = 0;

  // The nodes from which the last target can be reached.
  int32_t target_ = -1;
  uint32_t stamp_ = 0;
  std::vector<uint32_t> reach_;
  std::vector<int32_t> queue_;
};

}  // namespace varuno
