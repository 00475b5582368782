#include "chartshapes/chartdraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/mycad.h"

namespace varuno {

bool NearSegment(TPointF p, TPointF a, TPointF b, double tol) {
  const double minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X);
  const double minY = std::min(a.Y, b.Y), maxY = std::max(a.Y, b.Y);
  if (std::abs(a.X - b.X) < 0.5) return std::abs(p.X - a.X) <= tol && p.Y >= minY && p.Y <= maxY;
  if (p.X < minX - tol || p.X > maxX + tol || p.Y < minY - tol || p.Y > maxY + tol) return false;
  const double lineY = a.Y + (b.Y - a.Y) * (p.X - a.X) / (b.X - a.X);
  return std::abs(p.Y - lineY) <= tol;
}

bool InHandleBox(TPointF p, TPointF c) {
  return std::abs(p.X - c.X) <= kHandleHitDistance && std::abs(p.Y - c.Y) <= kHandleHitDistance;
}

int ScaledFontSize(const TDrawSurface& canvas, int size, double zoom) {
  const double ratio = canvas.IsPrinter && canvas.PrinterRatio > 0 ? canvas.PrinterRatio : 1.0;
  return std::max(1, int(Round(zoom * size / ratio)));
}

void SelectFont(TDrawSurface& canvas, const TFont& font, int size) {
  static_cast<TFont&>(canvas.Font) = font;
  canvas.Font.Size = size;
}

void DrawFontText(TDrawSurface& canvas, const TFont& font, int size, double x, double y,
                  const std::string& text) {
  if (text.empty()) return;
  DrawTextAt(text, canvas, font.Color, font.Style, size, font.Charset, font.Name, x, y);
}

// --- wave ----------------------------------------------------------------

int WaveStep(double zoom) { return std::max(1, int(Round(zoom * 4))); }

QPolygonF WavePolyline(TPointF a, TPointF b, double zoom, bool atEnd) {
  QPolygonF poly;
  poly << QPointF(a.X, a.Y);
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double dist = std::hypot(dx, dy);
  if (dist <= 0) {
    poly << QPointF(b.X, b.Y);
    return poly;
  }
  const int step = WaveStep(zoom);
  const long n = Round(dist) / step;
  const double ux = dx / dist, uy = dy / dist;
  // Direction measured from the vertical, as the zigzag angles are.
  const double theta = std::atan2(dx, dy);
  const double tilt = M_PI / 10;
  auto base = [&](long i) { return QPointF(a.X + ux * step * i, a.Y + uy * step * i); };
  auto down = [&](long i) {
    return base(i) + QPointF(step * std::sin(theta - tilt), step * std::cos(theta - tilt));
  };
  auto up = [&](long i) {
    return base(i) + QPointF(step * std::sin(theta + tilt), step * std::cos(theta + tilt));
  };
  auto zig = [&](long i) { return (i % 2) ? up(i) : down(i); };
  const QPointF end(b.X, b.Y);
  for (long i = 1; i <= n; ++i) {
    if (!atEnd) {
      if (i == n)
        poly << end;
      else if (i == n - 1)
        poly << base(i);
      else
        poly << zig(i);
    } else {
      // The first step and the last four run straight.
      if (i == 1)
        poly << base(i);
      else if (i < n - 4)
        poly << zig(i);
      else if (i == n - 4)
        poly << base(i);
      else if (i == n)
        poly << end;
    }
  }
  if (poly.last() != end) poly << end;
  return poly;
}

// --- dashes and dots -------------------------------------------------------

namespace {

// Visits the runs of a dashed (period 3 steps, the last run ending on the
// line's end) or dotted (period 2 steps, the last run cut at the end) line
// from `from` to `to`, giving f only the runs that meet [lo, hi]. The runs
// are the same as a walk from `from` gives; the walk starts near lo when
// the positions are whole numbers (then a jump lands exactly where the
// walk would) and stops after hi, so that a long line costs only the part
// that is shown.
template <class F>
void VisitRuns(double from, double to, int step, bool dashed, double lo, double hi, F&& f) {
  step = std::max(1, step);
  if (!(from < to) || to < lo || from > hi) return;
  const double period = (dashed ? 3.0 : 2.0) * step;
  double pos = from;
  if (lo > from && std::floor(from) == from && std::abs(from) < 1e15) {
    const double k = std::floor((lo - from) / period) - 1;
    if (k > 0) pos = from + k * period;
  }
  for (; pos < to; pos += period) {
    if (dashed && pos + step > to) {
      const double a = std::max(from, to - step);
      if (to >= lo && a <= hi) f(a, to);
      return;
    }
    const double b = dashed ? pos + step : std::min(pos + step, to);
    if (pos > hi) return;
    if (b >= lo) f(pos, b);
  }
}

constexpr double kAll = std::numeric_limits<double>::infinity();

// The part of the surface shown, grown by the pen, along one axis; the
// whole axis when the surface does not say.
std::pair<double, double> ShownRange(const TDrawSurface& canvas, bool vertical) {
  const QRectF& v = canvas.VisibleArea;
  if (v.isNull()) return {-kAll, kAll};
  const double m = std::max(1, canvas.Pen.Width) + 2;
  return vertical ? std::pair{v.top() - m, v.bottom() + m} : std::pair{v.left() - m, v.right() + m};
}

}  // namespace

std::vector<std::pair<double, double>> DashRuns(double from, double to, int step) {
  std::vector<std::pair<double, double>> runs;
  VisitRuns(from, to, step, true, -kAll, kAll, [&](double a, double b) { runs.emplace_back(a, b); });
  return runs;
}

std::vector<std::pair<double, double>> DotRuns(double from, double to, int step) {
  std::vector<std::pair<double, double>> runs;
  VisitRuns(from, to, step, false, -kAll, kAll, [&](double a, double b) { runs.emplace_back(a, b); });
  return runs;
}

void DrawDashedLine(TDrawSurface& canvas, TPointF a, TPointF b, double zoom) {
  const int step = std::max(1, int(Round(zoom * 2)));
  // Only the dashes on the shown part of the surface are drawn.
  if (std::abs(a.X - b.X) < 0.5) {
    // Vertical: from the upper point downwards.
    const double x = a.X;
    const auto [xlo, xhi] = ShownRange(canvas, false);
    if (x < xlo || x > xhi) return;
    const auto [lo, hi] = ShownRange(canvas, true);
    VisitRuns(std::min(a.Y, b.Y), std::max(a.Y, b.Y), step, true, lo, hi,
              [&](double y1, double y2) { canvas.Line(Round(x), Round(y1), Round(x), Round(y2)); });
  } else {
    const double y = a.Y;
    const auto [ylo, yhi] = ShownRange(canvas, true);
    if (y < ylo || y > yhi) return;
    const auto [lo, hi] = ShownRange(canvas, false);
    VisitRuns(std::min(a.X, b.X), std::max(a.X, b.X), step, true, lo, hi,
              [&](double x1, double x2) { canvas.Line(Round(x1), Round(y), Round(x2), Round(y)); });
  }
}

void DrawDottedLine(TDrawSurface& canvas, TPointF a, TPointF b, double zoom) {
  const int step = std::max(1, int(Round(zoom)));
  const double y = a.Y;
  const auto [ylo, yhi] = ShownRange(canvas, true);
  if (y < ylo || y > yhi) return;
  const auto [lo, hi] = ShownRange(canvas, false);
  VisitRuns(std::min(a.X, b.X), std::max(a.X, b.X), step, false, lo, hi,
            [&](double x1, double x2) { canvas.Line(Round(x1), Round(y), Round(x2), Round(y)); });
}

// --- arrow heads -------------------------------------------------------------

std::optional<TArrowHead> ArrowHeadAt(TPointF from, TPointF tip, double zoom, int pullBack) {
  const double c = double(Round(zoom * 10));
  const double along = double(Round(c * std::cos(M_PI / 8)));
  const double across = double(Round(c * std::sin(M_PI / 8)));
  TArrowHead h;
  TPointF t = tip;
  if (std::abs(tip.Y - from.Y) < 0.5) {
    if (from.X < tip.X)
      t.X -= pullBack;
    else if (from.X > tip.X)
      t.X += pullBack;
    h.Horizontal = true;
    h.Tip = t;
    h.Corner1 = {t.X - along, t.Y - across};
    h.Corner2 = {t.X - along, t.Y + across};
    return h;
  }
  if (std::abs(tip.X - from.X) < 0.5) {
    if (from.Y < tip.Y)
      t.Y -= pullBack;
    else
      t.Y += pullBack;
    h.Tip = t;
    const double baseY = t.Y <= from.Y + 0.5 ? t.Y + along : t.Y - along;
    h.Corner1 = {t.X - across, baseY};
    h.Corner2 = {t.X + across, baseY};
    return h;
  }
  return std::nullopt;
}

std::optional<TArrowHead> DrawArrowHead(TDrawSurface& canvas, TPointF from, TPointF tip, double zoom,
                                        int style, int pullBack, int underWidth, int strokeWidth,
                                        TColor color) {
  const std::optional<TArrowHead> head = ArrowHeadAt(from, tip, zoom, pullBack);
  if (!head) return head;
  const TArrowHead& h = *head;
  canvas.Pen.Mode = TPenMode::pmCopy;
  canvas.Pen.Style = TPenStyle::psSolid;
  if (style != 2) {
    canvas.Pen.Color = canvas.BackgroundColor;
    canvas.Pen.Width = underWidth;
    if (h.Horizontal)
      canvas.Line(Round(h.Corner1.X + zoom), Round(h.Tip.Y), Round(h.Tip.X), Round(h.Tip.Y));
    else
      canvas.Line(Round(h.Tip.X), Round(h.Corner1.Y), Round(h.Tip.X), Round(h.Tip.Y));
  }
  canvas.Pen.Color = color;
  canvas.Pen.Width = int(Round(zoom));
  canvas.Brush.Color = color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  QPolygonF tri;
  tri << QPointF(Round(h.Tip.X), Round(h.Tip.Y)) << QPointF(Round(h.Corner1.X), Round(h.Corner1.Y))
      << QPointF(Round(h.Corner2.X), Round(h.Corner2.Y));
  switch (style) {
    case 0:
      canvas.Polygon(tri);
      break;
    case 1:
      canvas.Brush.Style = TBrushStyle::bsClear;
      canvas.Polygon(tri);
      canvas.Brush.Style = TBrushStyle::bsSolid;
      break;
    default:
      canvas.Pen.Width = strokeWidth;
      canvas.Line(tri[0].x(), tri[0].y(), tri[1].x(), tri[1].y());
      canvas.Line(tri[0].x(), tri[0].y(), tri[2].x(), tri[2].y());
      break;
  }
  return head;
}

// --- bridges -------------------------------------------------------------

void DrawBridge(TDrawSurface& canvas, double x, double modelY, double zoom, int drawOffsetY, int radius,
                int widthVert, TColor color) {
  const double yc = zoom * modelY + drawOffsetY;
  const double r = zoom * radius;
  const int w = int(Round(zoom * widthVert));
  canvas.Pen.Mode = TPenMode::pmCopy;
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Color = canvas.BackgroundColor;
  canvas.Pen.Width = w;
  canvas.Line(Round(x), Round(yc - (r - zoom)), Round(x), Round(yc + (r - zoom)));
  canvas.Pen.Color = color;
  canvas.Arc(x - r, yc - r, x + r, yc + r, x, yc + r, x, yc - r);
}

}  // namespace varuno
