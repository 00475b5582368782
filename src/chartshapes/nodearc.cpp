/*
 * Builds and draws a network node from five points in model units: the centre, then the four
 * corners of the box spanned by the radii, which ScreenPoint reads back in screen space. Draw
 * takes only the centre point and scales the radii by the zoom itself. HitTest takes the ellipse
 * from corners 1 and 3, so the point list must be rebuilt through Recalculate after Xpos, Ypos or
 * the radii change.
 */
#include "chartshapes/nodearc.h"

#include <cmath>

#include "chartshapes/chartdraw.h"

namespace varuno {

TNodeArc::TNodeArc(TMyCAD* owner) : TMyShape(owner) { BuildPoints(); }

void TNodeArc::BuildPoints() {
  const double x = Xpos, y = Ypos, rx = xrad, ry = yrad;
  // Corners run top-left, top-right, bottom-right, bottom-left, so points 1 and 3 are opposite
  // corners of the bounding box.
  Points = {{x, y}, {x - rx, y - ry}, {x + rx, y - ry}, {x + rx, y + ry}, {x - rx, y + ry}};
}

void TNodeArc::Recalculate() { BuildPoints(); }

double TNodeArc::CrossReach() const {
  const double a2 = double(xrad) * xrad, b2 = double(yrad) * yrad;
  if (a2 + b2 <= 0) return 0;
  // Example: xrad 10, yrad 10 gives sqrt(100 x 100 / 200), about 7.07, which is where the
  // 45-degree diagonal meets the circle.
  return std::sqrt(a2 * b2 / (a2 + b2));
}

void TNodeArc::Draw(TDrawSurface& canvas) {
  if (!Visible) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  const TPointF c = ScreenPoint(0);
  const double cx = double(Round(c.X)), cy = double(Round(c.Y));
  const double rx = double(Round(z * xrad)), ry = double(Round(z * yrad));

  ApplyPen(canvas);
  canvas.Pen.Color = Color;
  canvas.Brush.Color = BkColor;
  if (IsComponent == 1) {
    // The component box keeps the full width but only half the height: xrad 10, yrad 10 at zoom 1
    // gives a box 20 wide and 10 high.
    const double h = double(Round(z * yrad / 2.0));
    canvas.Rectangle(cx - rx, cy - h, cx + rx, cy + h);
  } else {
    canvas.Ellipse(cx - rx, cy - ry, cx + rx, cy + ry);

    const int size = ScaledFontSize(canvas, kyfont.Size, z);
    SelectFont(canvas, kyfont, size);
    const QSize ext = canvas.TextExtent(code);
    // The extent is measured with the scaled font, and the canvas font is put back before the text
    // is drawn.
    canvas.Font = savedFont;
    const double x0 = std::floor(cx - ext.width() / 2.0), y0 = std::floor(cy - ext.height() / 2.0);
    if (IsShowCode) DrawFontText(canvas, kyfont, size, x0, y0, code);

    if (is_freeze) {
      const double d = double(Round(z * CrossReach()));
      canvas.Line(Round(c.X - d), Round(c.Y + d), Round(c.X + d), Round(c.Y - d));
      canvas.Line(Round(c.X + d), Round(c.Y + d), Round(c.X - d), Round(c.Y - d));
    }
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

bool TNodeArc::HitTest(TPointF p) {
  if (!Visible || PointCount() < 5) return false;
  const TPointF a = ScreenPoint(1), b = ScreenPoint(3);
  const double rx = (b.X - a.X) / 2, ry = (b.Y - a.Y) / 2;
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (p.X - (a.X + rx)) / rx, dy = (p.Y - (a.Y + ry)) / ry;
  return dx * dx + dy * dy <= 1.0;
}

int TNodeArc::HitSizeHandle(TPointF p) {
  ActiveHandle = -1;
  // Handles 1 to 4 are tested against points 0 to 3; the result is -1 when none is hit, and the
  // highest number wins where boxes overlap.
  for (int k = 1; k <= 4; ++k)
    if (InHandleBox(p, ScreenPoint(k - 1))) ActiveHandle = k;
  return ActiveHandle;
}

}  // namespace varuno
