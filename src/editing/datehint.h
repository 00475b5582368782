#pragma once
#include <QPoint>
#include <memory>

namespace varuno {

class TDrawSurface;
class TKyHintChart;
class TMyCAD;
class TPlan;
struct Twork;

// Draws the date summary box shown while a work's duration is dragged (its
// duration, first and last day) with its top-left corner at `at`. The box
// is made on first use and kept in `hint` by the caller.
void PaintDateHint(TMyCAD& canvas, const TPlan& plan, const Twork& work, QPoint at,
                   std::unique_ptr<TKyHintChart>& hint, TDrawSurface& surface);

}  // namespace varuno
