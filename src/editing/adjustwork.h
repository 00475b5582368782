#pragma once
// Adjusting the network: merging two nodes into one and moving one end of a
// work to another node. Each call is one change through the editor's door:
// one undo step, and a refusal shows its message and changes nothing.
#include <cstdint>

#include "editing/editor.h"

namespace varuno {

inline constexpr const char* kAdjustLoopMessage = "逻辑关系不对！您选择的两个工作有不能调整的时间关系！";
inline constexpr const char* kAdjustComponentWorkMessage = "不允许调整组件中的工作！";
inline constexpr const char* kAdjustComponentNodeMessage = "不允许调整组件中的节点！";

// True when `to` can be reached from `from` along works (also when they are
// one node).
bool NodeReaches(const TPlan& plan, uint16_t from, uint16_t to);
// True when the node lies inside a component (between two of its members).
bool NodeInsideComponent(const TPlan& plan, uint16_t nodeId);

// Makes one node of two. The earlier node (by day; the first given on equal
// days) is P, the later Q. When no work ends at Q, the works leaving Q leave
// P and Q goes; otherwise the works at P move to Q (those leaving it shifted
// by the days between them) and P goes. Refused with kAdjustLoopMessage when
// either node can be reached from the other: the merge would close a loop or
// put a work on a single node.
bool MergeNodes(TEditor& editor, uint16_t nodeA, uint16_t nodeB);
// The same without the door, for operations that merge inside their own
// change. False (after the message) when refused.
bool DoMergeNodes(TPlan& plan, uint16_t nodeA, uint16_t nodeB);

// A drag from one node onto another in the adjust state: refused for a node
// inside a component; the left node (earlier day) is merged with the right
// one unless the right one can be reached from it.
bool AdjustNodes(TEditor& editor, uint16_t pressNode, uint16_t releaseNode);

// A drag of the start (part 1) or end (part 2) of a work onto a node: the
// work's end moves there unless that closes a loop or the work belongs to a
// component. A work that then lies over another on its row gets a row of its
// own.
bool AdjustWorkEnd(TEditor& editor, uint16_t workId, int part, uint16_t nodeId);

}  // namespace varuno
