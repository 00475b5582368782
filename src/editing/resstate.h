#pragma once
// The resource state ("资源编辑状态"): dragging across a resource curve
// opens the demand dialog for the dragged day range and that curve's
// resource; the amounts it sets go through the editor's door (one undo step).
#include <memory>
#include <string>

#include "editing/editor.h"

namespace varuno {

class TEditingState;

// The day range of a drag from canvas x1 to x2 (either order) over a plan:
// {first day, last day}, each 1 .. the project's duration. False when the
// drag is shorter than one day.
bool ResDragDays(TEditor& editor, int x1, int x2, int* firstDay, int* lastDay);

// The release of a resource drag over the curve of `resourceName`: opens
// the demand dialog for the dragged days. True when the demand changed.
bool UpRes(TEditor& editor, const std::string& resourceName, int x1, int x2);

std::unique_ptr<TEditingState> MakeResourceState(TEditor& editor);

}  // namespace varuno
