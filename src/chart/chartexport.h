#pragma once
// Pictures of the whole canvas in the formats the drawing engine does not
// write itself: PNG, SVG and PDF.
#include <string>

namespace varuno {

class TMyCAD;

// Writes the canvas to path as "png", "svg" or "pdf" (by format, lower
// case), atomically: a failure leaves an old file byte for byte. False for
// another format or when the picture cannot be made or written (`error`
// then says why).
bool SaveChartPicture(TMyCAD& canvas, const std::string& path, const std::string& format,
                      std::string* error = nullptr);

}  // namespace varuno
