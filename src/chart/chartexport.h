#pragma once
// Pictures of the whole canvas in the formats the drawing engine does not
// write itself: PNG, SVG and PDF.
#include <cstddef>
#include <string>

namespace varuno {

class TMyCAD;

// Writes the canvas to path as "png", "svg" or "pdf" (by format, lower
// case), atomically: a failure leaves an old file byte for byte. False for
// another format or when the picture cannot be made or written (`error`
// then says why).
bool SaveChartPicture(TMyCAD& canvas, const std::string& path, const std::string& format,
                      std::string* error = nullptr);

// Removes the groups of an SVG document that hold nothing (`<g ...>` with
// only white space before its `</g>`): Qt's SVG writer opens a group at
// every change of pen, brush or font, and a large chart changes them
// hundreds of thousands of times without drawing in between. Works in
// place on the document's bytes; returns how many groups went.
std::size_t DropEmptySvgGroups(char* data, std::size_t& size);

}  // namespace varuno
