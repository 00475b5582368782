// Entry points of the plan chart shape library.
#pragma once

#include "model/records.h"
#include "cad/cadtypes.h"

namespace varuno {

// Registers every shape class of this library with the shape factory under
// the class names the chart builders use ("tkyworkline", "tnodearc", ...).
// Safe to call more than once.
void RegisterChartShapes();

// Maps the face names plans use onto fonts found on this system:
// 宋体/SimSun -> "Noto Serif CJK SC", 黑体/SimHei -> "Noto Sans CJK SC",
// Tahoma -> "DejaVu Sans". Call once after the application object exists.
// Safe to call more than once.
void InstallFontSubstitutions();

// A shape font from the font form of records and settings files.
TFont ShapeFontFromRec(const TFontRec& rec);

}  // namespace varuno
