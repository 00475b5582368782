#pragma once
// Deleting works: one work with its gap kept or closed, a batch of works as
// one step of the undo history, and the delete state's release and double
// click.
#include <cstdint>
#include <string>
#include <vector>

#include "editing/editor.h"

namespace varuno {

class TMyShape;

// Refused: the work's only sibling between its two nodes is an auxiliary work.
inline constexpr const char* kAuxiliarySiblingMessage =
    "请先删除该工作的兄弟工作，因为它是辅助工作，不能单独存在";

// Removes one work from the plan (inside a change of the door; no snapshot,
// no computation). Unless `keepGap`, its two nodes are joined where that is
// safe; the rows of the nodes are fitted, unused nodes dropped and the rows
// closed up. False when there is no such work or the deletion is refused
// (with its message).
bool DeleteWork(TEditor& editor, uint16_t workId, bool keepGap);

// Deletes works as one change (one undo step). A work of a component takes
// its whole component with it. False when nothing was deleted.
bool DeleteWorks(TEditor& editor, const std::vector<uint16_t>& workIds, bool keepGap);

// The works a deletion of `workIds` removes (components whole, each work
// once), sorted by name.
std::vector<uint16_t> WorksToDelete(TPlan& plan, const std::vector<uint16_t>& workIds);

// Release in the delete state: with two or more work lines selected the
// dialog "选中的工作" lists them; OK deletes them all, Cancel sends their
// lines to the back. True when works were deleted.
bool UpDel(TEditor& editor);

// Double click in the delete state on `hit` (a work line, a section text or
// nothing): a component is listed and deleted whole, a single work after
// "确定要删除工作[...]吗？"; Shift held keeps the gap.
bool DblClickDel(TEditor& editor, TMyShape* hit, bool shift);

}  // namespace varuno
