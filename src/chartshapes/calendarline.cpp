/*
 * Draws two background shapes whose corner points are kept in model units and rebuilt by
 * Recalculate at the start of each Draw. The calendar line parses its strew text into pairs that
 * feed axis_, from which BoundaryX places each day boundary on screen. Its Draw shades rest days,
 * draws the start and end lines, then the dashed grid, recording each grid line's x in lines_. The
 * floor grid draws a framed table with a title band, labelled rows, an arrow on the selected row
 * and dotted traverse lines. Both Draw methods restore the canvas pen and brush, and the grid also
 * restores the font.
 */
#include "chartshapes/calendarline.h"

#include <algorithm>
#include <cmath>

#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"
#include "chartshapes/rulers.h"

namespace varuno {

namespace {

// Returns the model coordinate of the middle of the owner's width or height, half the extent
// divided by zoom. A width of 800 at zoom 2 gives 200; without an owner the result is 100.
int MiddleOf(TMyCAD* owner, bool vertical) {
  if (!owner) return 100;
  const double extent = vertical ? owner->height() : owner->width();
  return int(Round(extent / 2.0 / owner->Zoom()));
}

}  // namespace

// --- calendar line ---------------------------------------------------------

TKyCalenderLine::TKyCalenderLine(TMyCAD* owner) : TMyShape(owner) {
  left = 50;
  top = 50;
  // The default strew text is parsed here so that axis_ holds the spreads before the first paint.
  strewPairs_ = ParseStrew(strew_);
  axis_.Assign(strewPairs_);
  Recalculate();
}

void TKyCalenderLine::SetFirstDay(const std::string& text) {
  // Text that does not parse leaves FirstDay unchanged.
  if (const auto d = ParseDate(text)) FirstDay = *d;
}

void TKyCalenderLine::SetStrew(const std::string& text) {
  strew_ = text;
  strewPairs_ = ParseStrew(text);
  axis_.Assign(strewPairs_);
}

void TKyCalenderLine::Recalculate() {
  const double x = left, y = top, r = left + Width, b = top + Height;
  // The corners run clockwise from the top-left. Draw reads them by index: point 1 gives the right
  // edge, and points 0 and 3 give the top and bottom.
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
}

double TKyCalenderLine::BoundaryX(int k) const {
  const double z = Zoom();
  // The owner's DayWidth feeds the axis, or 10 without an owner, and the axis offset is scaled by
  // zoom just like left.
  const int dw = Owner() ? Owner()->DayWidth : 10;
  return left * z + DrawOffsetX + z * axis_.Offset(k, dw);
}

void TKyCalenderLine::Draw(TDrawSurface& canvas) {
  // The list is cleared before the visibility test, so a hidden line reports no grid lines.
  lines_.clear();
  if (!Visible) return;
  Recalculate();
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1), p2 = ScreenPoint(2), p3 = ScreenPoint(3);
  auto grey = [&](TColor c) { return canvas.IsPrinter ? GreyOf(c) : c; };

  // Rest days first, so that every line stays on top of the shading.
  if (!RestDays.empty()) {
    canvas.Brush = {grey(RestColor), TBrushStyle::bsSolid};
    for (int day : RestDays) {
      const double a = BoundaryX(day);
      // RestDays is ordered, so the first column starting at or past the right edge ends the loop;
      // the last column drawn is clipped at that edge.
      if (a >= p1.X) break;
      const double b = std::min(BoundaryX(day + 1), p1.X);
      canvas.FillRect(QRectF(QPointF(a, p0.Y), QPointF(b, p3.Y)));
    }
  }

  ApplyPen(canvas);
  canvas.Pen.Width = std::max(1, int(Round(Pen.Width * z)));
  if (IsStlineVisible) {
    canvas.Pen.Color = grey(StLinecolor);
    canvas.Line(p3.X, p3.Y, p0.X, p0.Y);
  }
  canvas.Pen.Color = grey(EdLineColor);
  // The end line sits 1 pixel left of the right edge and starts 5 pixels above the top.
  canvas.Line(Round(p1.X) - 1, Round(p1.Y) - 5, Round(p2.X) - 1, Round(p2.Y));

  if (CalenderLineVisible) {
    canvas.Pen = {grey(lineColor), TPenStyle::psSolid, 1, TPenMode::pmCopy};
    canvas.Brush.Style = TBrushStyle::bsClear;
    // Grid lines stop 3 zoom units above the bottom edge, and only boundaries left of a point one
    // zoom unit inside the right edge get one.
    const double yTop = std::floor(p0.Y), yBottom = std::floor(p3.Y - 3 * z);
    const double right = p1.X - z;
    // A Step below 1 counts as 1, which keeps the modulo below from dividing by zero.
    const int step = std::max(1, Step);
    auto line = [&](double x) {
      DrawDashedLine(canvas, {double(Round(x)), yTop}, {double(Round(x)), yBottom}, z);
      lines_.push_back(double(Round(x)));
    };
    int ends = 0;
    for (int k = 0;; ++k) {
      const double x = BoundaryX(k);
      // In mode 0 a boundary exactly at the right limit ends the loop, while the other modes still
      // test it.
      if (DisPlayMode == 0 ? !(right > x) : x > right) break;
      // The loop ends past boundary 200000 even if x never reaches the right limit.
      if (k > 200000) break;
      // Boundary k closes the day dated FirstDay + k - 1, so boundary 1 follows FirstDay itself.
      const Date f = AddDays(FirstDay, k - 1);
      bool mark = false;
      switch (DisPlayMode) {
        case 0:
          mark = k % step == 0;
          break;
        case 1:
          // ends counts the month ends met so far, so with Step 3 the 1st, 4th and 7th month ends
          // get lines.
          if (f.day == DaysInMonth(f.year, f.month)) mark = ends++ % step == 0;
          break;
        case 2:
          mark = f.month == 12 && f.day == 31;
          break;
        case 3:
          // Mode 3 draws a line every 7 * Step days, so Step 3 gives one every 21 days; mode 4
          // works the same way with 30-day blocks.
          mark = k % (7 * step) == 0;
          break;
        case 4:
          mark = k % (30 * step) == 0;
          break;
        default:
          break;
      }
      // Boundary 0 is the start line and never gets a grid line.
      if (mark && k > 0) line(x);
    }
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

// --- floor grid ------------------------------------------------------------

TKyFloorGrid::TKyFloorGrid(TMyCAD* owner) : TMyShape(owner) {
  // The grid is placed at the middle of the owner's view, in model units.
  left = MiddleOf(owner, false);
  top = MiddleOf(owner, true);
  Recalculate();
}

void TKyFloorGrid::Recalculate() {
  const double x = left, y = top, r = left + width;
  // The height is the title band plus the rows, so a title of 50 and 10 rows of 30 give 350.
  // Points 4 and 5 mark the end of the title band, and points 6 and 7 the far end of the traverse
  // lines.
  const double b = top + titleHeight + double(UnitCount) * UnitHeight;
  const double t = top + titleHeight;
  Points = {{x, y},
            {r, y},
            {r, b},
            {x, b},
            {x, t},
            {r, t},
            {r + TraverseCompartLinelength, y},
            {r + TraverseCompartLinelength, b}};
}

bool TKyFloorGrid::HitTest(TPointF p) {
  // Only the frame rectangle from point 0 to point 2 counts, so the traverse lines are never hit.
  if (!Visible || PointCount() < 4) return false;
  const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
  return p.X >= a.X && p.X <= b.X && p.Y >= a.Y && p.Y <= b.Y;
}

void TKyFloorGrid::MoveBy(TPointF from, TPointF to) {
  const double z = Zoom();
  // The screen drag is divided by zoom and rounded to whole model units, so 15 pixels at zoom 1.5
  // move the grid by 10.
  left += int(Round((to.X - from.X) / z));
  top += int(Round((to.Y - from.Y) / z));
  Recalculate();
}

void TKyFloorGrid::Draw(TDrawSurface& canvas) {
  if (!Visible) return;
  Recalculate();
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  // This inset keeps the text cells inside the frame lines.
  const double m = double(Round(3 * z));
  TPointF p[8];
  for (int i = 0; i < 8; ++i) p[i] = ScreenPoint(i);
  canvas.Pen = {canvas.IsPrinter ? GreyOf(lineColor) : lineColor, TPenStyle::psSolid,
                std::max(1, int(Round(z * lineWidth))), TPenMode::pmCopy};
  canvas.Brush.Style = TBrushStyle::bsClear;
  const int size = ScaledFontSize(canvas, kyfont.Size, z);
  SelectFont(canvas, kyfont, size);
  for (int i = 0; i < 4; ++i) canvas.Line(p[i].X, p[i].Y, p[(i + 1) % 4].X, p[(i + 1) % 4].Y);
  canvas.Line(p[4].X, p[4].Y, p[5].X, p[5].Y);

  auto text = [&](const std::string& s, double x, double y, const QRectF& cell) {
    DrawTextInRect(s, canvas, kyfont.Color, kyfont.Style, size, kyfont.Charset, kyfont.Name, cell, x, y);
  };
  // Labels[0] is the title, and Labels[k] is the label of row k.
  const std::string title = Labels.empty() ? std::string() : Labels[0];
  {
    const QSize ext = canvas.TextExtent(title);
    const QRectF cell(QPointF(p[0].X + m, p[0].Y + m), QPointF(p[5].X - m, p[5].Y - m));
    text(title, double(Round(p[0].X + (z * width - ext.width()) / 2)),
         double(Round(p[0].Y + (z * titleHeight - ext.height()) / 2)), cell);
  }
  const double uh = z * UnitHeight;
  for (int k = 1; k <= UnitCount; ++k) {
    // This is the top line of row k; the top line of row 1 lies on the lower edge of the title
    // band.
    const double yk = p[4].Y + (k - 1) * uh;
    canvas.Line(p[0].X, yk, p[1].X, yk);
    if (RowSelected == k) {
      // The arrow points right, with its tip at model x left + 25 in the middle of the row;
      // RowSelected 0 selects no row.
      const double tipX = (left + 25) * z + DrawOffsetX, tipY = yk + uh / 2;
      QPolygonF head;
      const double hl = 8 * z, hw = 4 * z;
      head << QPointF(tipX, tipY) << QPointF(tipX - hl, tipY - hw) << QPointF(tipX - hl, tipY + hw);
      canvas.Brush = {VectorColor, TBrushStyle::bsSolid};
      canvas.Polygon(head);
      canvas.Brush.Style = TBrushStyle::bsClear;
    }
    const std::string label = std::size_t(k) < Labels.size() ? Labels[std::size_t(k)] : std::string();
    if (label.empty()) continue;
    const QSize ext = canvas.TextExtent(label);
    double x = double(Round(p[0].X + (z * width - ext.width()) / 2));
    // Alignment 0 puts the label 5 zoom units from the left, 1 puts it the same distance from the
    // right, and any other value centres it.
    if (Alignment == 0) x = double(Round(p[0].X + 5 * z));
    if (Alignment == 1) x = double(Round(p[1].X - ext.width() - 5 * z));
    const double y = double(Round(yk + (uh - ext.height()) / 2));
    const QRectF cell(QPointF(p[0].X + m, yk + m), QPointF(p[1].X - m, yk + uh - m));
    const QString q = QString::fromStdString(label);
    // When a label's last character is a lone digit after a non-digit, such as "m2", that digit is
    // drawn on its own, ending where the whole label would end and raised by one zoom unit.
    if (RaiseLastDigit && q.size() >= 2 && q.back().isDigit() && !q[q.size() - 2].isDigit()) {
      const std::string head = q.left(q.size() - 1).toStdString();
      const std::string digit = q.right(1).toStdString();
      text(head, x, y, cell);
      text(digit, x + ext.width() - canvas.TextWidth(digit), y - z, cell);
    } else {
      text(label, x, y, cell);
    }
  }
  if (TraverseCompartLineShow) {
    canvas.Pen.Width = 1;
    const double firstMiddle = p[4].Y + uh / 2;
    // Dotted lines run right from the frame at the top of each row, from the bottom row up to row
    // 2, so 10 rows give 9 lines.
    for (double y = p[2].Y - uh; y > firstMiddle; y -= uh)
      DrawDottedLine(canvas, {p[1].X, y}, {p[6].X, y}, z);
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

}  // namespace varuno
