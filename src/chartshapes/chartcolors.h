// The named colours of the chart shapes' defaults that the drawing engine
// does not name (red in the low byte).
#pragma once

#include "cad/cadtypes.h"

namespace varuno {

constexpr TColor clGreen = 0x008000;
constexpr TColor clTeal = 0x808000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clMaroon = 0x000080;

}  // namespace varuno
