#pragma once
// The editing states that rearrange the network: exchange (swap two works by
// double clicks), adjust (drag a node onto a node, or one end of a work onto
// a node) and components (group the works inside a dragged frame, ungroup by
// double click).
#include <memory>

#include "editing/editstates.h"

namespace varuno {

// True for the states made here.
bool CheckStateAvailable(int state);
// The state object, or nullptr for a state not made here.
std::unique_ptr<TEditingState> MakeCheckState(int state, TEditor& editor);

}  // namespace varuno
