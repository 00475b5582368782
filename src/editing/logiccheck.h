#pragma once
// The network logic check "网图检查": one start node and one end node
// (offering to merge the extra ones), and redundant dummy works (offering to
// delete each). Every merge and every deletion is its own change through the
// editor's door, so each can be undone on its own.
#include <cstdint>
#include <string>

#include "editing/editor.h"

namespace varuno {

inline constexpr const char* kSingleStartEndMessage = "只有唯一起终点";
inline constexpr const char* kLogicCorrectMessage = "逻辑关系检查正确";

// The question asked when there are several start or end nodes.
std::string StartEndQuestion(const TPlan& plan);
// The report line of a redundant dummy work (ends with LF CR).
std::string RedundantLine(const Twork& dummy);

// The start/end check: reports a good network, or asks and then merges
// every other start node with the first node and every other end node with
// the last node of the node order. Returns the number of merges made.
int CheckStartEndNodes(TEditor& editor);
// The redundancy check: reports the redundant dummy works, then asks for
// each whether to delete it. Returns the number deleted.
int CheckRedundantDummies(TEditor& editor);

// Removes one dummy work found redundant (its two nodes keep other works, so
// they stay). One change through the door.
bool DeleteRedundantDummy(TEditor& editor, uint16_t workId);

// The menu command: the dialog, then the chosen checks (start/end first).
void Nedit_checkClick(TEditor& editor);

}  // namespace varuno
