#include "chartshapes/traverse.h"

#include <QPolygonF>
#include <cmath>

#include "base/numeric.h"
#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"

namespace varuno {

// --- bar ---------------------------------------------------------------------

TKyTraverseLine::TKyTraverseLine(TMyCAD* owner) : TMyShape(owner) {
  left = 200;
  top = 300;
  Recalculate();
}

void TKyTraverseLine::Recalculate() {
  const double l = left, t = top, r = double(left) + width, b = double(top) + Height;
  Points = {{l, t}, {r, t}, {r, b}, {l, b}};
}

void TKyTraverseLine::Draw(TDrawSurface& canvas) {
  if (!Visible) return;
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
    canvas.Pen.Width = std::max(1, int(Round(Zoom() * Height)));
    canvas.Line(Round(p0.X), Round(p0.Y), Round(p1.X), Round(p1.Y));
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

void TKyTraverseLine::DrawHot() {
  if (!HotSpotDisplay || !Canvas || PointCount() < 4) return;
  const TPen savedPen = Canvas->Pen;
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
  if (p.X >= a.X && p.X <= c.X && p.Y >= a.Y && p.Y <= c.Y) return true;
  return poly.containsPoint(QPointF(p.X, p.Y), Qt::OddEvenFill);
}

// --- link --------------------------------------------------------------------

TkyTraverselinkline::TkyTraverselinkline(TMyCAD* owner) : TMyShape(owner) {
  Points.assign(6, TPointF{double(x1), double(y1)});
  Recalculate();
}

void TkyTraverselinkline::Recalculate() {
  if (Points.size() != 6) Points.assign(6, TPointF{double(x1), double(y1)});
  const double a = x1, b = y1, c = x2, d = y2, h = dx, v = dy;
  const bool room = x1 + 2 * dx < x2;
  if (room && y1 < y2) {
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
    canvas.Line(Round(bx), Round(by), tri[0].x(), tri[0].y());
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

}  // namespace varuno
