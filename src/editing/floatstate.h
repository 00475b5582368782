#pragma once
// The float state ("工作时差状态"): a double click on a work opens the float
// dialog and moves the work inside its float; and the view state ("查看工作
// 状态"): a double click shows the work with its predecessors and successors
// and changes nothing.
#include <cstdint>
#include <memory>

#include "editing/editor.h"

namespace varuno {

class TEditingState;

// Moves the work to a new start day chosen in the float dialog. A work
// that starts the plan (no predecessor) takes its start node along when it
// moves earlier, or later while no other work starts there. Nothing
// changes (and no undo step is taken) when the dialog is cancelled, the
// day stays the same, or the work is not a real work. True when moved.
bool DblClickTimeDiff(TEditor& editor, uint16_t workId);

// The same without the dialog: the work moved to start on `newStart`.
bool MoveWorkInFloat(TEditor& editor, uint16_t workId, int newStart);

// Shows the work information dialog in view mode with the work's
// neighbours. Never changes the plan.
void DblClickExamine(TEditor& editor, uint16_t workId);

std::unique_ptr<TEditingState> MakeFloatState(TEditor& editor);
std::unique_ptr<TEditingState> MakeViewState(TEditor& editor);

}  // namespace varuno
