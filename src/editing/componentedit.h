#pragma once
// Grouping a chain of works on one row into a component, and ungrouping it.
// The dialog "组件" confirms either; each is one change through the door.
#include <cstdint>
#include <vector>

#include "editing/editor.h"

namespace varuno {

inline constexpr const char* kGroupRowsMessage = "选中的工作和节点不在同一层，不能成组！";
inline constexpr const char* kGroupAlreadyMessage = "已经包含在组件中的工作不能再次参与成组！";
inline constexpr const char* kGroupEmptyMessage = "没有选中工作！";
inline constexpr const char* kGroupNotRealMessage = "选中的工作中含有非实工作，不能成组！";
inline constexpr const char* kGroupNotChainMessage = "选中的工作不是紧前或者紧后工作，不能成组！";
inline constexpr const char* kGroupNotStraightMessage = "选中的工作和节点不在一条直线上，不能成组！";

// Checks the works (at least two) and, after the dialog's "组件", makes them
// one component: the first member (earliest start) gets A 0 B 1, the last A 1
// B 0, the others A 1 B 1. Fewer than two works: nothing. A refusal shows its
// message and changes nothing. True when grouped.
bool GroupComponent(TEditor& editor, const std::vector<uint16_t>& workIds);

// After the dialog's "解组", clears the flags of every member of the
// component of the work. True when ungrouped.
bool UngroupComponent(TEditor& editor, uint16_t workId);

}  // namespace varuno
