/*
 * Draws and hit-tests the bar chart's two shapes: a work bar with a done band, and a six-point
 * arrowed connector between bars. Each shape keeps its points in Points, rebuilt from its model
 * fields by Recalculate; Draw maps them through ScreenPoint and Zoom. Draw saves the canvas pen
 * and brush and puts them back, so the next shape starts from the same canvas state. On a printer
 * every colour goes through GreyOf.
 */
#include "chartshapes/traverse.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"

namespace varuno {

// --- bar ---------------------------------------------------------------------

TKyTraverseLine::TKyTraverseLine(TMyCAD* owner) : TMyShape(owner) {
  left = 200;
  top = 300;
  // Draw and HitTest need four points, so the corners are built as soon as left and top are set.
  Recalculate();
}

void TKyTraverseLine::Recalculate() {
  const double l = left, t = top, r = double(left) + width, b = double(top) + Height;
  // Corner order is top-left, top-right, bottom-right, bottom-left. Draw uses points 0 and 2 as
  // the rectangle's corners, and points 0 and 1 as the thin bar's line.
  Points = {{l, t}, {r, t}, {r, b}, {l, b}};
}

int TKyTraverseLine::ProgressLength() const {
  // A rate from a damaged file (not a number, infinite) reports nothing.
  if (!std::isfinite(Rate) || Rate <= 0 || width <= 0) return 0;
  // Example: Rate 37.5 on width 200 gives 75; Rate 150 is capped at 100 and gives 200. The clamp
  // keeps the rounded length within 0..width.
  const double done = std::min(Rate, 100.0) / 100.0 * width;
  return std::clamp(int(Round(done)), 0, width);
}

QRect TKyTraverseLine::ProgressRect() const {
  const int length = ProgressLength();
  if (length <= 0) return {};
  if (Height <= 4) return QRect(left, top, length, std::max(1, Height));
  // Example: Height 15 gives band 7, placed (15 - 7) / 2 = 4 below the top.
  const int band = std::max(2, Height / 2);
  return QRect(left, top + (Height - band) / 2, length, band);
}

void TKyTraverseLine::Draw(TDrawSurface& canvas) {
  if (!Visible) return;
  // A bar whose points were lost is rebuilt before drawing.
  if (PointCount() < 4) Recalculate();
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  ApplyPen(canvas);
  const bool grey = canvas.IsPrinter;
  canvas.Pen.Color = grey ? GreyOf(borderColor) : borderColor;
  canvas.Pen.Width = std::max(0, borderWidth);
  canvas.Pen.Style = borderWidth > 0 ? TPenStyle::psSolid : TPenStyle::psClear;
  canvas.Brush = {grey ? GreyOf(FillColor) : FillColor, FillType};
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1), p2 = ScreenPoint(2);
  if (Height > 4) {
    canvas.Rectangle(Round(p0.X), Round(p0.Y), Round(p2.X), Round(p2.Y));
  } else {
    // A thin bar keeps its thickness under zoom: a line as wide as the bar
    // is high, in the border colour.
    canvas.Pen.Style = TPenStyle::psSolid;
    // The bar's model height times zoom gives the screen thickness, at least one pixel.
    canvas.Pen.Width = std::max(1, int(Round(Zoom() * Height)));
    canvas.Line(Round(p0.X), Round(p0.Y), Round(p1.X), Round(p1.Y));
  }
  // The done part: a solid band inside the bar (over a thin bar, the line
  // itself). A band that would vanish in a solid fill of its own colour
  // takes the opposite colour.
  if (const QRect done = ProgressRect(); !done.isEmpty()) {
    TColor c = ProgressColor;
    // Only the low 24 colour bits are compared. On a match the band takes their complement, e.g.
    // 0xFF0000 becomes 0x00FFFF.
    if (Height > 4 && FillType == TBrushStyle::bsSolid && (c & 0xFFFFFF) == (FillColor & 0xFFFFFF))
      c = (c ^ 0xFFFFFF) & 0xFFFFFF;
    if (grey) c = GreyOf(c);
    const double z = Zoom();
    const double x0 = p0.X, y0 = p0.Y;
    // The band's model offset from the bar's left is scaled by zoom from point 0's screen x, so
    // the band follows panning and zoom.
    const double l = x0 + (done.left() - left) * z, r = x0 + (done.left() + done.width() - left) * z;
    if (Height > 4) {
      canvas.Brush = {c, TBrushStyle::bsSolid};
      const double t = y0 + (done.top() - top) * z, b = y0 + (done.top() + done.height() - top) * z;
      canvas.FillRect(QRectF(QPointF(Round(l), Round(t)), QPointF(Round(r), Round(b))));
    } else {
      canvas.Pen.Color = c;
      canvas.Pen.Style = TPenStyle::psSolid;
      canvas.Pen.Width = std::max(1, int(Round(z * Height)));
      canvas.Line(Round(l), Round(y0), Round(r), Round(y0));
    }
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

void TKyTraverseLine::DrawHot() {
  if (!HotSpotDisplay || !Canvas || PointCount() < 4) return;
  const TPen savedPen = Canvas->Pen;
  // Handles take the background colour with its bits flipped against clWhite, so they stand out
  // from it.
  const TColor c = (Owner() ? Owner()->ColorOfBackGround() : clWhite) ^ clWhite;
  Canvas->Pen.Color = c;
  Canvas->Brush.Color = c;
  for (int i = 0; i < 4; ++i) DrawHandle(ScreenPoint(i));
  Canvas->Pen = savedPen;
}

bool TKyTraverseLine::HitTest(TPointF p) {
  if (!Visible || PointCount() < 4) return false;
  QPolygonF poly;
  for (int i = 0; i < 4; ++i) poly << QPointF(ScreenPoint(i).X, ScreenPoint(i).Y);
  // The bar's own edges count as inside (a thin bar is a line).
  const TPointF a = ScreenPoint(0), c = ScreenPoint(2);
  // The inclusive box test catches points on the edges, which the polygon test can miss for a bar
  // of almost no screen height.
  if (p.X >= a.X && p.X <= c.X && p.Y >= a.Y && p.Y <= c.Y) return true;
  return poly.containsPoint(QPointF(p.X, p.Y), Qt::OddEvenFill);
}

// --- link --------------------------------------------------------------------

TkyTraverselinkline::TkyTraverselinkline(TMyCAD* owner) : TMyShape(owner) {
  // Six points exist before the first Recalculate, so PointCount is 6 from the start.
  Points.assign(6, TPointF{double(x1), double(y1)});
  Recalculate();
}

void TkyTraverselinkline::Recalculate() {
  if (Points.size() != 6) Points.assign(6, TPointF{double(x1), double(y1)});
  const double a = x1, b = y1, c = x2, d = y2, h = dx, v = dy;
  // Room means the successor starts more than two run-outs right of the predecessor's end.
  // Example: x1 100, dx 20, x2 140 has no room, so the path turns back left to x 80 before
  // dropping to the successor's row.
  const bool room = x1 + 2 * dx < x2;
  if (room && y1 < y2) {
    // Repeated points keep the count at six while the path has only three bends.
    Points = {{a, b}, {a + h, b}, {a + h, b + v}, {a + h, d}, {a + h, d}, {c, d}};
  } else if (room && y2 < y1) {
    Points = {{a, b}, {a + h, b}, {a + h, b}, {a + h, d}, {a + h, d}, {c, d}};
  } else if (!room && x2 >= x1 && y1 < y2) {
    Points = {{a, b}, {a + h, b}, {a + h, b + v}, {a - h, b + v}, {a - h, d}, {c, d}};
  } else if (!room && x2 >= x1 && y2 < y1) {
    Points = {{a, b}, {a + h, b}, {a + h, b - v}, {a - h, b - v}, {a - h, d}, {c, d}};
  }
  // Otherwise (successor to the left, or on the same row) the path stays.
}

void TkyTraverselinkline::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 6) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const bool grey = canvas.IsPrinter;
  const TColor line = grey ? GreyOf(LineColor) : LineColor;
  canvas.Pen = {line, TPenStyle::psSolid, std::max(1, Linewidth), TPenMode::pmCopy};
  canvas.Brush = {grey ? GreyOf(VectorFillColor) : VectorFillColor, vectorFillType};
  QPolygonF path;
  for (int i = 0; i < 6; ++i) path << QPointF(Round(ScreenPoint(i).X), Round(ScreenPoint(i).Y));
  canvas.Polyline(path);
  // The head sits on the last leg, from point 4 to point 5, and may be absent.
  const auto head = ArrowHeadAt(ScreenPoint(4), ScreenPoint(5), Zoom(), VectorOffset());
  if (head) {
    QPolygonF tri;
    tri << QPointF(Round(head->Tip.X), Round(head->Tip.Y))
        << QPointF(Round(head->Corner1.X), Round(head->Corner1.Y))
        << QPointF(Round(head->Corner2.X), Round(head->Corner2.Y));
    switch (VectorStyle) {
      case 0:
        canvas.Polygon(tri);
        break;
      case 1:
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Polygon(tri);
        break;
      default:
        canvas.Line(tri[0].x(), tri[0].y(), tri[1].x(), tri[1].y());
        canvas.Line(tri[0].x(), tri[0].y(), tri[2].x(), tri[2].y());
        break;
    }
    // The line runs on from the head's base to the tip in the line's pen.
    const double bx = (head->Corner1.X + head->Corner2.X) / 2, by = (head->Corner1.Y + head->Corner2.Y) / 2;
    // Points are rounded like the head's, so the shaft meets the tip exactly.
    canvas.Line(Round(bx), Round(by), tri[0].x(), tri[0].y());
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

}  // namespace varuno
