/*
 * Fills in and draws the date hint box for a work, making its shape once through the canvas's
 * shape factory and keeping it in the caller's `hint`.
 */
#include "editing/datehint.h"

#include <algorithm>

#include "base/dates.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chartshapes/markers.h"
#include "model/plan.h"

namespace varuno {

void PaintDateHint(TMyCAD& canvas, const TPlan& plan, const Twork& work, QPoint at,
                   std::unique_ptr<TKyHintChart>& hint, TDrawSurface& surface) {
  if (!hint) {
    TMyShape* s = CreateShapeClass(&canvas, "TkyHintChart");
    canvas.DisownShape(s);
    hint.reset(dynamic_cast<TKyHintChart*>(s));
    // A shape of another class is deleted here, and the function then draws nothing.
    if (!hint) delete s;
  }
  if (!hint) return;
  hint->left = at.x();
  hint->top = at.y();
  hint->Width = 240;
  hint->Height = 50;
  hint->HoldTime = work.RunTime;
  // When the start date does not parse, the box keeps whatever dates it showed before.
  if (const auto start = ParseDate(plan.Header.StartDate)) {
    hint->SetStTime(FormatDate(AddDays(*start, work.CalStart)));
    // The last day is CalEnd - 1, but never before the first day: with CalStart 3 and CalEnd 3 it
    // shows day 3, not day 2.
    hint->SetEdTime(FormatDate(AddDays(*start, std::max<int>(work.CalStart, work.CalEnd - 1))));
  }
  hint->Visible = true;
  hint->Recalculate();
  hint->Draw(surface);
}

}  // namespace varuno
