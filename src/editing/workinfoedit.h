#pragma once
// Opening a work's information dialog from a side panel (the outline tree,
// the grouping view) and keeping what the user accepted.
#include "editing/editor.h"

namespace varuno {

// Opens the dialog with the work's times shown. An accepted result changes
// the work's descriptive values (name, code, person in charge, completion,
// quantities, place, notes, appearance) as one undoable change. Its place in
// the network (start, duration, kind, nodes) stays: a changed duration or
// start is refused with a message that says where to change it. True when
// the plan changed.
bool EditWorkInfo(TEditor& editor, int workId);

}  // namespace varuno
