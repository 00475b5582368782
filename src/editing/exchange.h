#pragma once
// Exchanging two works: their contents change places, the places (IDs,
// nodes, rows, constraints) stay. One change through the editor's door.
#include <cstdint>

#include "editing/editor.h"

namespace varuno {

inline constexpr const char* kExchangeComponentMessage = "不允许交换组件中的工作！";
inline constexpr const char* kExchangeAuxiliaryMessage = "辅助工作不能交换！";

// The refusal message for a work that cannot take part in an exchange, or
// nullptr when it can.
const char* ExchangeRefusal(const Twork& work);

// Swaps the contents of two works (name, code, duration, kind, people,
// notes, appearance, quantities) and shifts each place by the change of its
// duration, so that the works after them move along. Refused (message, no
// change) for a component member or an auxiliary work.
bool ExchangeWorks(TEditor& editor, uint16_t workA, uint16_t workB);

}  // namespace varuno
