#include "chartshapes/curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QPaintEngine>
#include <QPainter>

#include "base/errorlog.h"
#include "base/paramstring.h"
#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"
#include "chartshapes/rulers.h"
#include "model/demandruns.h"

namespace varuno {

namespace {

// The part of the page a raster painter can still change, in the shapes'
// units and with a margin for pen widths and joins; figures wholly outside
// it leave no pixel. Null for every other device (pictures, metafiles and
// printers keep every figure they are given).
QRectF PaintableArea(QPainter* p, double margin) {
  if (!p || !p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster || !p->device()) return {};
  const QPaintDevice* dev = p->device();
  bool invertible = false;
  const QTransform back = p->worldTransform().inverted(&invertible);
  if (!invertible) return {};
  QRectF area = back.mapRect(QRectF(0, 0, dev->width(), dev->height()));
  if (p->hasClipping()) area &= p->clipBoundingRect();
  return area.adjusted(-margin, -margin, margin, margin);
}

bool Outside(const QRectF& area, double x1, double y1, double x2, double y2) {
  if (area.isNull()) return false;
  return std::max(x1, x2) < area.left() || std::min(x1, x2) > area.right() || std::max(y1, y2) < area.top() ||
         std::min(y1, y2) > area.bottom();
}

// The stretch of a polyline that can reach the area: the points before the
// first and after the last segment that touch it are left out.
QPolygonF Trimmed(const QPolygonF& line, const QRectF& area) {
  if (area.isNull() || line.size() < 2) return line;
  auto away = [&](int i) {
    return Outside(area, line[i].x(), line[i].y(), line[i + 1].x(), line[i + 1].y());
  };
  int first = 0, last = int(line.size()) - 2;
  while (first <= last && away(first)) ++first;
  while (last >= first && away(last)) --last;
  if (first > last) return {};
  return line.mid(first, last - first + 2);
}

}  // namespace

TKyCurve::TKyCurve(TMyCAD* owner) : TMyShape(owner) {
  left = 100;
  top = 100;
  strewPairs_ = ParseStrew(strew_);
  Caption = "资源图名称";
  if (onassignarray) onassignarray();
  Recalculate();
}

void TKyCurve::SetLinePara(const std::string& text) {
  // The chart sets the text at every rebuild; the same text keeps the
  // amounts already read from it.
  if (parsed_ && text == linePara_) return;
  linePara_ = text;
  parsed_ = false;
}

void TKyCurve::SetStrew(const std::string& text) {
  strew_ = text;
  strewPairs_ = ParseStrew(text);
}

void TKyCurve::Recalculate() {
  const double x = left, y = top, r = left + Width, b = top + Height;
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
}

bool TKyCurve::HitTest(TPointF p) {
  if (!Visible || PointCount() < 4) return false;
  const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
  return p.X >= a.X && p.X <= b.X && p.Y >= a.Y && p.Y <= b.Y;
}

void TKyCurve::MoveBy(TPointF from, TPointF to) {
  const double z = Zoom();
  left += int(Round((to.X - from.X) / z));
  top += int(Round((to.Y - from.Y) / z));
  Recalculate();
}

void TKyCurve::Parse() {
  daily_.clear();
  dailyByDay_.clear();
  parsed_ = true;
  // The same reading as the demand dialogs and the command-line listing:
  // runs that overlap add up on their shared days.
  const int last = DemandLastDay(linePara_);
  std::string error;
  if (!ReadDailyDemand(linePara_, last, dailyByDay_, &error)) {
    dailyByDay_.clear();
    LogError("TKyCurve.LinePara", error);
    return;
  }
  for (int d = 1; d <= last; ++d) daily_.emplace_hint(daily_.end(), d, dailyByDay_[std::size_t(d - 1)]);
}

double TKyCurve::DayX(double d) const {
  const double right = (left + Width) * Zoom() + DrawOffsetX;
  if (!dayPositions_.empty()) {
    const long i = Round(d);
    if (i < 0) return dayPositions_.front().first;
    if (std::size_t(i) >= dayPositions_.size()) return right;
    return std::min(dayPositions_[std::size_t(i)].first, right);
  }
  const double z = Zoom();
  const int dw = Owner() ? Owner()->DayWidth : 10;
  const double x = left * z + DrawOffsetX + z * AxisOffset(int(Round(d)), dw, strewPairs_);
  return std::min(x, right);
}

void TKyCurve::ResetBoundaries() {
  boundaryX_.clear();
  strewByDay_ = strewPairs_;
  std::stable_sort(strewByDay_.begin(), strewByDay_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  strewNext_ = 0;
  strewSum_ = 0;
}

double TKyCurve::BoundaryX(int k) {
  if (k < 0 || !dayPositions_.empty()) return DayX(k);
  const double z = Zoom();
  const int dw = Owner() ? Owner()->DayWidth : 10;
  const double right = (left + Width) * z + DrawOffsetX;
  while (int(boundaryX_.size()) <= k) {
    const int j = int(boundaryX_.size());
    // The room of every spread before boundary j, added in day order; the
    // amounts are whole, so the sum is the one DayX makes in list order.
    while (strewNext_ < strewByDay_.size() && strewByDay_[strewNext_].first < j) {
      strewSum_ += strewByDay_[strewNext_].second * 10.0;
      ++strewNext_;
    }
    const double offset = double(j) * dw + strewSum_;
    boundaryX_.push_back(std::min(left * z + DrawOffsetX + z * offset, right));
  }
  return boundaryX_[std::size_t(k)];
}

double TKyCurve::LevelY(double v, double max) const {
  const double h = Zoom() * Height / 60.0;
  const double bottom = ScreenPoint(3).Y;
  if (max <= 0) return bottom;
  const double k = std::floor(v / (max / 40.0) + 0.5);
  return bottom - k * h;
}

void TKyCurve::DrawScale(TDrawSurface& canvas, double x, bool rightSide, double max,
                         const std::string& caption) {
  const double z = Zoom();
  const double h = z * Height / 60.0;
  const double bottom = ScreenPoint(3).Y;
  canvas.Line(x, bottom, x, bottom - 50 * h);
  const int size = ScaledFontSize(canvas, kyfont.Size, z);
  SelectFont(canvas, kyfont, size);
  for (int level = 0; level <= 40; level += 10) {
    const double y = bottom - level * h;
    const double outer = rightSide ? x + 5 * z : x - 5 * z;
    canvas.Line(x, y, outer, y);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", 3, level * max / 40.0);
    const QSize ext = canvas.TextExtent(buf);
    const double lx = rightSide ? outer + z : outer - ext.width() - z;
    DrawFontText(canvas, kyfont, size, double(Round(lx)), double(Round(y - ext.height())), buf);
    if (level == 40 && !caption.empty()) {
      const int cw = canvas.TextWidth(caption);
      const double cx = rightSide ? x - cw - 2 * z : x + 2 * z;
      DrawFontText(canvas, kyfont, size, double(Round(cx)), double(Round(y - ext.height())), caption);
    }
  }
}

void TKyCurve::Draw(TDrawSurface& canvas) {
  progPoints_.clear();
  disPoints_.clear();
  bars_.clear();
  if (!Visible) return;
  if (onassignarray) onassignarray();
  Recalculate();
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1), p2 = ScreenPoint(2), p3 = ScreenPoint(3);
  auto grey = [&](TColor c) { return canvas.IsPrinter ? GreyOf(c) : c; };
  // Figures wholly off the page are left out; the pens are a few pixels wide
  // at most, the margin covers them and their joins.
  const int widest = std::max({1, DisLineWidth, ProgLineWidth, SquareLineWidth});
  const QRectF area = PaintableArea(canvas.Painter(), 8 + 4 * z * widest);
  ResetBoundaries();

  // Frame and guide lines.
  if (CurveCompartVisible) {
    canvas.Pen = {grey(CompartColor), TPenStyle::psSolid, std::max(1, int(Round(z))), TPenMode::pmCopy};
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Line(p1.X - 1, p1.Y, p2.X - 1, p2.Y);
    canvas.Line(p2.X, p2.Y, p3.X, p3.Y);
    canvas.Line(p0.X, p0.Y, p3.X, p3.Y);
    canvas.Pen.Color = grey(CurveCompartLineColor);
    canvas.Line(z * CurveCompartLineLeft + DrawOffsetX, p3.Y,
                z * (CurveCompartLineLeft + CurveCompartLinelength) + DrawOffsetX, p3.Y);
    canvas.Pen = {grey(CompartColor), TPenStyle::psSolid, 1, TPenMode::pmCopy};
    // The dots of the four guide lines in one call: a long strip has
    // thousands of them.
    const int dot = std::max(1, int(Round(z)));
    std::vector<QLineF> dots;
    for (int i = 1; i <= 4; ++i) {
      const double y = double(Round(p3.Y - i * z * Height / 6.0));
      // The dots DotRuns gives, made in place: only those on the page are kept.
      const double from = std::min(p3.X, p2.X), to = std::max(p3.X, p2.X);
      if (!area.isNull() && (y < area.top() || y > area.bottom())) continue;
      for (double pos = from; pos < to; pos += 2.0 * dot) {
        if (!area.isNull()) {
          if (pos + dot + 1 < area.left()) continue;
          if (pos - 1 > area.right()) break;
        }
        const double a = double(Round(pos)), b = double(Round(std::min(pos + dot, to)));
        if (!Outside(area, a, y, b, y)) dots.emplace_back(a, y, b, y);
      }
    }
    if (QPainter* painter = canvas.Painter(); painter && !dots.empty()) {
      canvas.ApplyState();
      painter->drawLines(dots.data(), int(dots.size()));
    }
  }
  // Caption in the lead-in area left of the strip.
  if (!Caption.empty()) {
    const int size = ScaledFontSize(canvas, CaptionFont.Size, z);
    SelectFont(canvas, CaptionFont, size);
    const QSize ext = canvas.TextExtent(Caption);
    const double cx = (p0.X + DrawOffsetX + z * CurveCompartLineLeft - z * cadoffsetx) / 2;
    DrawFontText(canvas, CaptionFont, size, double(Round(cx - ext.width() / 2.0)),
                 double(Round(p0.Y + z * Height / 2 - ext.height() / 2.0)), Caption);
  }

  if (!parsed_) Parse();
  if (linePara_.empty() || daily_.empty()) {
    canvas.Pen = savedPen;
    canvas.Brush = savedBrush;
    canvas.Font = savedFont;
    return;
  }
  // The days the strip shows, and any listed beyond them (drawn at the
  // right edge).
  int lastDay = 0;
  while (lastDay < 100000 && BoundaryX(lastDay + 1) < p1.X) ++lastDay;
  lastDay = std::max(lastDay + 1, daily_.rbegin()->first);
  auto amount = [&](int d) {
    return d >= 1 && std::size_t(d) <= dailyByDay_.size() ? dailyByDay_[std::size_t(d - 1)] : 0.0;
  };

  if (ProgCurveShow) {
    std::vector<std::pair<int, double>> cum;
    double sum = 0;
    for (int d = 1; d <= lastDay; ++d) {
      sum += amount(d);
      cum.emplace_back(d, sum);
    }
    ProgMaxvalue = sum;
    canvas.Pen = {grey(ProgLineColor), TPenStyle::psSolid, std::max(1, int(Round(z * ProgLineWidth))),
                  TPenMode::pmCopy};
    DrawScale(canvas, p2.X, true, ProgMaxvalue, ProgCaption);
    canvas.Pen = {grey(ProgLineColor), TPenStyle::psSolid, std::max(1, int(Round(z * ProgLineWidth))),
                  TPenMode::pmCopy};
    QPolygonF line;
    line << QPointF(BoundaryX(0), LevelY(0, ProgMaxvalue));
    for (const auto& [d, v] : cum) {
      const QPointF q(BoundaryX(d), LevelY(v, ProgMaxvalue));
      if (line.last() != q) line << q;
    }
    canvas.Polyline(Trimmed(line, area));
    progPoints_.assign(line.begin(), line.end());
  }
  double dayMax = 0;
  for (double v : dailyByDay_) dayMax = std::max(dayMax, v);
  if (DisCurveShow) {
    DisMaxvalue = dayMax;
    canvas.Pen = {grey(DisLineColor), TPenStyle::psSolid, std::max(1, int(Round(z * DisLineWidth))),
                  TPenMode::pmCopy};
    DrawScale(canvas, p3.X, false, DisMaxvalue, DisCaption);
    canvas.Pen = {grey(DisLineColor), TPenStyle::psSolid, std::max(1, int(Round(z * DisLineWidth))),
                  TPenMode::pmCopy};
    // A step line: day d's amount runs from the start to the end of day d.
    QPolygonF line;
    for (int d = 1; d <= lastDay; ++d) {
      const double y = LevelY(amount(d), DisMaxvalue);
      const QPointF a(BoundaryX(d - 1), y), b(BoundaryX(d), y);
      if (line.isEmpty() || line.last() != a) line << a;
      line << b;
    }
    canvas.Polyline(Trimmed(line, area));
    disPoints_.assign(line.begin(), line.end());
  }
  if (SquareShow) {
    const int group = std::max(1, step);
    std::vector<std::pair<int, double>> sums;  // last day of the group, sum
    for (int first = 1; first <= lastDay; first += group) {
      double s = 0;
      const int last = std::min(lastDay, first + group - 1);
      for (int d = first; d <= last; ++d) s += amount(d);
      sums.emplace_back(last, s);
      SquareMaxValue = std::max(SquareMaxValue, s);
    }
    SquareMaxValue = 0;
    for (const auto& [d, s] : sums) SquareMaxValue = std::max(SquareMaxValue, s);
    canvas.Pen = {grey(SquareLineColor), TPenStyle::psSolid, std::max(1, int(Round(z * SquareLineWidth))),
                  TPenMode::pmCopy};
    if (!DisCurveShow) DrawScale(canvas, p3.X, false, SquareMaxValue, SquareCaption);
    canvas.Pen = {grey(SquareLineColor), TPenStyle::psSolid, std::max(1, int(Round(z * SquareLineWidth))),
                  TPenMode::pmCopy};
    canvas.Brush = {grey(SquareFillColor), SquareFillType};
    const int dw = Owner() ? Owner()->DayWidth : 10;
    double prev = BoundaryX(0);
    // Pen and brush once for all bars; each bar drawn as Rectangle does.
    QPainter* painter = canvas.Painter();
    if (painter) canvas.ApplyState();
    for (const auto& [d, s] : sums) {
      const double x = BoundaryX(d);
      double from = prev + dw * z / 4;
      if (from >= x) from = prev;
      if (s > 0 && x > from) {
        const QRectF bar(QPointF(from, LevelY(s, SquareMaxValue)), QPointF(x, p3.Y));
        if (painter && !Outside(area, bar.left(), bar.top(), bar.right(), bar.bottom()))
          painter->drawRect(QRectF(bar.left(), bar.top(), bar.width() - 1, bar.height() - 1));
        bars_.push_back(bar);
      }
      prev = x;
    }
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

}  // namespace varuno
