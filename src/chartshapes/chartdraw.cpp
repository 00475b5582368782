#include "chartshapes/chartdraw.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <optional>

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

std::vector<std::pair<double, double>> DashRuns(double from, double to, int step) {
  std::vector<std::pair<double, double>> runs;
  step = std::max(1, step);
  for (double pos = from; pos < to; pos += 3.0 * step) {
    if (pos + step > to) {
      runs.emplace_back(std::max(from, to - step), to);
      break;
    }
    runs.emplace_back(pos, pos + step);
  }
  return runs;
}

std::vector<std::pair<double, double>> DotRuns(double from, double to, int step) {
  std::vector<std::pair<double, double>> runs;
  step = std::max(1, step);
  for (double pos = from; pos < to; pos += 2.0 * step) runs.emplace_back(pos, std::min(pos + step, to));
  return runs;
}

namespace {

// The part of the painter's device that drawing can reach, in the painter's
// coordinates, widened by `margin`. None when the device has no fixed
// extent (pictures and printers record everything).
std::optional<QRectF> ReachableArea(const TDrawSurface& canvas, double margin) {
  QPainter* p = canvas.Painter();
  if (!p || !p->isActive() || !p->device()) return std::nullopt;
  const QPaintDevice* dev = p->device();
  const int type = dev->devType();
  if (type != QInternal::Image && type != QInternal::Pixmap && type != QInternal::Widget) return std::nullopt;
  bool invertible = false;
  const QTransform inverse = p->combinedTransform().inverted(&invertible);
  if (!invertible) return std::nullopt;
  QRectF r = inverse.mapRect(QRectF(0, 0, dev->width(), dev->height()));
  if (p->hasClipping()) r = r.intersected(p->clipBoundingRect());
  return r.adjusted(-margin, -margin, margin, margin);
}

// The reachable area cut further to the part of the surface the canvas
// says is shown (a window's area of a large chart), widened by `margin`.
std::optional<QRectF> ShownArea(const TDrawSurface& canvas, const std::optional<QRectF>& reachable,
                                double margin) {
  const QRectF& v = canvas.VisibleArea;
  if (v.isNull()) return reachable;
  const QRectF shown = v.adjusted(-margin, -margin, margin, margin);
  return reachable ? reachable->intersected(shown) : shown;
}

// Draws the runs of a broken line that fall inside [lo, hi] along its axis:
// runs start every `period` from `from`, are `length` long and end at `to`
// at most. Runs outside the device are skipped: a long grid line costs what
// its visible part costs.
template <typename Draw>
void DrawRuns(double from, double to, double length, double period, double lo, double hi, Draw draw) {
  double k0 = 0;
  if (lo > from + length) k0 = std::floor((lo - from - length) / period);
  for (double pos = from + k0 * period; pos < to && pos <= hi; pos += period) {
    const double end = std::min(pos + length, to);
    if (end >= lo) draw(pos, end);
  }
}

// Whether the painter writes a dashed pen into a file as it is, with the
// pattern in the painter's own units (scaled by the transform with the line)
// and starting at each line's start: the SVG and PDF writers (the printer
// here is a PDF writer too). A picture only records the pen: played onto an
// image under a scale, a thin pen would dash in device pixels there, so a
// picture, like any engine not named here, gets its runs one by one.
bool WritesDashPatterns(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  return engine && (engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Pdf);
}

// Collects the runs of one broken line along one axis and draws them with
// the canvas pen in few calls to the painter, each run exactly as a single
// Line would draw it. Runs that repeat at the line's period are drawn as one
// line with that dash pattern: on a raster device without scaling and with a
// thin solid pen (the same pixels, at a fraction of the cost), and into an
// SVG or PDF file with a solid pen at least 1 wide (one element per line
// instead of one per dash). Qt measures a dash pattern in pen widths (a
// width 0 pen counts as 1), so the pattern is divided by the width. A
// width 0 pen in a file is cosmetic: its pattern would stay in device units
// when the file is shown at another scale, so its runs stay single.
class TRunBatch {
 public:
  TRunBatch(TDrawSurface& canvas, bool vertical, double across, int step, int period, bool raster)
      : canvas_(canvas),
        vertical_(vertical),
        across_(across),
        step_(step),
        period_(period),
        unit_(std::max(1, canvas.Pen.Width)),
        raster_(raster) {
    QPainter* p = canvas.Painter();
    if (!p || canvas.Pen.Style != TPenStyle::psSolid) return;
    if (raster)
      pattern_ = canvas.Pen.Width <= 1 && p->combinedTransform().type() <= QTransform::TxTranslate;
    else
      pattern_ = canvas.Pen.Width >= 1 && WritesDashPatterns(*p);
  }
  void Add(double p1, double p2) {
    if (!canvas_.Painter()) {
      Line(p1, p2);
      return;
    }
    runs_.emplace_back(p1, p2);
  }
  ~TRunBatch() {
    QPainter* p = canvas_.Painter();
    if (runs_.empty() || !p) return;
    const TBrush brush = canvas_.Brush;
    canvas_.Brush.Style = TBrushStyle::bsClear;
    canvas_.ApplyState();
    canvas_.Brush = brush;
    QVector<QLineF> single, patterned;
    for (std::size_t i = 0; i < runs_.size();) {
      std::size_t j = i;
      // A group: full runs one period apart, the last of them possibly cut
      // short (never empty: an empty run still marks its pixel).
      while (pattern_ && j + 1 < runs_.size() && runs_[j].second - runs_[j].first == step_ &&
             runs_[j + 1].first == runs_[j].first + period_ && runs_[j + 1].second > runs_[j + 1].first)
        ++j;
      // In a file a lone run no longer than a dash goes with the dashed
      // pen too: the pattern's first dash covers it whole, and all runs of
      // the line are written under one pen.
      const double length = runs_[j].second - runs_[i].first;
      const bool dashed = j > i || (pattern_ && !raster_ && length > 0 && length <= step_);
      (dashed ? patterned : single).append(LineOf(runs_[i].first, runs_[j].second));
      i = j + 1;
    }
    if (!single.isEmpty()) p->drawLines(single);
    if (!patterned.isEmpty()) {
      const QPen solid = p->pen();
      QPen dashed = solid;
      dashed.setDashPattern({step_ / unit_, (period_ - step_) / unit_});
      p->setPen(dashed);
      p->drawLines(patterned);
      p->setPen(solid);
    }
    const QLineF last = LineOf(runs_.back().first, runs_.back().second);
    canvas_.PenPos = {last.x2(), last.y2()};
  }

 private:
  QLineF LineOf(double p1, double p2) const {
    return vertical_ ? QLineF(across_, p1, across_, p2) : QLineF(p1, across_, p2, across_);
  }
  void Line(double p1, double p2) {
    const QLineF l = LineOf(p1, p2);
    canvas_.Line(l.x1(), l.y1(), l.x2(), l.y2());
  }

  TDrawSurface& canvas_;
  bool vertical_;
  double across_;
  double step_, period_;
  // Length of one unit of the pen's dash pattern.
  double unit_;
  bool raster_;
  bool pattern_ = false;
  std::vector<std::pair<double, double>> runs_;
};

}  // namespace

void DrawDashedLine(TDrawSurface& canvas, TPointF a, TPointF b, double zoom) {
  const int step = std::max(1, int(Round(zoom * 2)));
  const auto reachable = ReachableArea(canvas, canvas.Pen.Width + 2.0);
  const auto area = ShownArea(canvas, reachable, canvas.Pen.Width + 2.0);
  const bool vertical = std::abs(a.X - b.X) < 0.5;
  const double from = vertical ? std::min(a.Y, b.Y) : std::min(a.X, b.X);
  const double to = vertical ? std::max(a.Y, b.Y) : std::max(a.X, b.X);
  double lo = from, hi = to;
  if (area) {
    const double across = vertical ? a.X : a.Y;
    if (across < (vertical ? area->left() : area->top()) ||
        across > (vertical ? area->right() : area->bottom()))
      return;
    lo = vertical ? area->top() : area->left();
    hi = vertical ? area->bottom() : area->right();
  }
  // Dashes of `step` every 3 x step; the last one is the piece of length
  // step that ends at `to`.
  TRunBatch batch(canvas, vertical, double(Round(vertical ? a.X : a.Y)), step, 3 * step,
                  reachable.has_value());
  DrawRuns(from, to, step, 3.0 * step, lo, hi, [&](double p1, double p2) {
    if (p1 + step > to) p1 = std::max(from, to - step), p2 = to;
    batch.Add(Round(p1), Round(p2));
  });
}

void DrawDottedLine(TDrawSurface& canvas, TPointF a, TPointF b, double zoom) {
  const int step = std::max(1, int(Round(zoom)));
  const double y = a.Y;
  const double from = std::min(a.X, b.X), to = std::max(a.X, b.X);
  double lo = from, hi = to;
  const auto reachable = ReachableArea(canvas, canvas.Pen.Width + 2.0);
  const auto area = ShownArea(canvas, reachable, canvas.Pen.Width + 2.0);
  if (area) {
    if (y < area->top() || y > area->bottom()) return;
    lo = area->left();
    hi = area->right();
  }
  TRunBatch batch(canvas, false, double(Round(y)), step, 2 * step, reachable.has_value());
  DrawRuns(from, to, step, 2.0 * step, lo, hi,
           [&](double x1, double x2) { batch.Add(Round(x1), Round(x2)); });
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
