#pragma once
// The modify and delete states, and the rule that a press on the middle
// third of a work line (without Shift) moves the work whatever the state.
#include <memory>

#include "editing/editstates.h"

namespace varuno {

std::unique_ptr<TEditingState> MakeModifyState(TEditor& editor);
std::unique_ptr<TEditingState> MakeDeleteState(TEditor& editor);

// Wraps a state so that a press on the middle third of a work line without
// Shift (views 1 and 2) drags the work as in the modify state; everything
// else reaches the wrapped state. The modify and drag states are returned
// as they are.
std::unique_ptr<TEditingState> WithMiddleThirdRule(std::unique_ptr<TEditingState> state, TEditor& editor);

}  // namespace varuno
