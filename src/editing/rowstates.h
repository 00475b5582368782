#pragma once
// Empty rows and section divisions: inserting or removing an empty row of
// the network chart at a double click ("加删空层状态"), and adding a section
// division ("分区说明") at a row. Both change the plan through the editor's
// door, so each is one step of the undo history.
#include <memory>
#include <string>

#include "editing/editor.h"

namespace varuno {

class TEditingState;

// The message of a section added where one already is (+ the row).
inline constexpr const char* kSectionTakenMessage = "在当前位置上已经有分区存在，不允许再添加！->";

// Inserts (without `shift`) or removes (with it) one empty row at canvas
// y: every work and node row below y moves one row down (up). Removing
// needs an empty row at y. Below the last work row the count of extra
// empty rows kept under the plan grows (shrinks, never below 0). False when
// nothing changed.
bool DblClickSpace(TEditor& editor, int x, int y, bool shift);

// Adds a section division at the row nearest canvas y (not on the first or
// last row). A row holding works is made free by moving it and everything
// below one row down. Refused with kSectionTakenMessage + row when a
// division is on that row already.
bool AddSectionDiv(TEditor& editor, int y);

// Whether a double click of the add state at (x, y) on `hit` adds a section
// division: on a section text, or inside the left title column over the
// plan rows while the rulers are shown.
bool IsSectionClick(TEditor& editor, int x, int y, class TMyShape* hit);

std::unique_ptr<TEditingState> MakeEmptyRowState(TEditor& editor);

}  // namespace varuno
