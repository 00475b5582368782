#pragma once
// Pictures of the whole canvas in the formats the drawing engine does not
// write itself: PNG, SVG and PDF.
#include <string>

namespace varuno {

class TMyCAD;

// Writes the canvas to path as "png", "svg" or "pdf" (by format, lower
// case). False for another format or when the file cannot be written.
bool SaveChartPicture(TMyCAD& canvas, const std::string& path, const std::string& format);

}  // namespace varuno
