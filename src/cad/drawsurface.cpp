/*
 * Implements TDrawSurface by turning its GDI-style Pen, Brush, Font and PenPos into QPainter
 * settings just before each figure, plus free text helpers used by shapes. Most figure methods
 * return at once when no painter is attached, then call ApplyPenAndBrush so the current Pen, Brush
 * and pen mode reach the painter, then draw. MoveTo, LineTo, Polyline and TextOut keep PenPos up
 * to date. The free text helpers build a QFont either by point size (ToQFont) or by pixel height
 * and average width (LogicalQFont), and draw inside save and restore so the painter's pen, font
 * and mode are left as they were.
 */
#include "cad/drawsurface.h"

#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QScreen>

namespace varuno {

namespace {

// psInsideFrame has no Qt counterpart and is drawn as a plain solid line; the return after the
// switch covers values outside the enumeration.
Qt::PenStyle ToQtPenStyle(TPenStyle s) {
  switch (s) {
    case TPenStyle::psSolid:
      return Qt::SolidLine;
    case TPenStyle::psDash:
      return Qt::DashLine;
    case TPenStyle::psDot:
      return Qt::DotLine;
    case TPenStyle::psDashDot:
      return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
      return Qt::DashDotDotLine;
    case TPenStyle::psClear:
      return Qt::NoPen;
    case TPenStyle::psInsideFrame:
      return Qt::SolidLine;
  }
  return Qt::SolidLine;
}

// bsClear maps to NoBrush, so the figure gets no fill at all.
Qt::BrushStyle ToQtBrushStyle(TBrushStyle s) {
  switch (s) {
    case TBrushStyle::bsSolid:
      return Qt::SolidPattern;
    case TBrushStyle::bsClear:
      return Qt::NoBrush;
    case TBrushStyle::bsHorizontal:
      return Qt::HorPattern;
    case TBrushStyle::bsVertical:
      return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
      return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
      return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
      return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
      return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

// Both a non-null paint engine and its RasterOpModes feature are required. On any other engine the
// function returns without touching the composition mode, whatever mode was asked for.
void ApplyMode(QPainter* p, TPenMode mode) {
  const bool rop = p->paintEngine() && p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  if (!rop) return;  // devices without raster operations draw in copy mode
  switch (mode) {
    case TPenMode::pmCopy:
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      break;
    case TPenMode::pmXor:
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;
    case TPenMode::pmNot:
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      break;
    case TPenMode::pmNotXor:
      p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      break;
  }
}

}  // namespace

// Computed once, on the first call, through a function-local static and then cached for the whole
// process, so later screen changes are not seen. A rounded DPI of zero or below also falls back to
// 96.
int ScreenPPI() {
  static int ppi = [] {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      if (QScreen* s = app->primaryScreen()) {
        const int v = int(Round(s->logicalDotsPerInch()));
        if (v > 0) return v;
      }
    return 96;
  }();
  return ppi;
}

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(font.Name));
  // Sizes of zero or below become 1 point, so QFont never gets an invalid size.
  f.setPointSizeF(font.Size > 0 ? font.Size : 1);
  // Each style bit maps on its own; for example, Style 5 (fsBold plus fsUnderline) gives bold,
  // underlined text.
  f.setBold(font.Style & fsBold);
  f.setItalic(font.Style & fsItalic);
  f.setUnderline(font.Style & fsUnderline);
  f.setStrikeOut(font.Style & fsStrikeOut);
  return f;
}

// The charset argument is accepted but not used; only face, height and width shape the font.
QFont LogicalQFont(int logHeight, int logWidth, int /*charset*/, const std::string& faceName) {
  QFont f(QString::fromStdString(faceName));
  // A negative logical height is accepted and only its magnitude is used, with at least 1 pixel.
  f.setPixelSize(std::max(1, std::abs(logHeight)));
  f.setWeight(QFont::Thin);
  if (logWidth != 0) {
    // The logical width is an average character width; stretch the face
    // so that its average width matches.
    const double avg = QFontMetricsF(f).averageCharWidth();
    // Stretch is a percentage of the face's natural width. For example, logWidth 8 against an
    // average of 10 pixels gives 80. The result is clamped to 1..4000, and an average of 0 leaves
    // the face unstretched.
    if (avg > 0) f.setStretch(std::clamp(int(Round(100.0 * std::abs(logWidth) / avg)), 1, 4000));
  }
  return f;
}

// Only stores the pointer; no state is pushed until the next figure calls ApplyPenAndBrush.
void TDrawSurface::Attach(QPainter* painter, bool isPrinter) {
  painter_ = painter;
  IsPrinter = isPrinter;
}

// Afterwards figures draw nothing, but Pen, Brush, Font and PenPos keep their values.
void TDrawSurface::Detach() { painter_ = nullptr; }

// fill is false for line figures, so a brush left from an earlier figure cannot fill a path drawn
// through drawPath, as PolyBezier does.
void TDrawSurface::ApplyPenAndBrush(bool fill) {
  if (!painter_) return;
  if (Pen.Style == TPenStyle::psClear) {
    painter_->setPen(Qt::NoPen);
  } else {
    QPen p(ToQColor(Pen.Color));
    p.setStyle(ToQtPenStyle(Pen.Style));
    // Negative widths become 0, which Qt draws as a cosmetic one-pixel line.
    p.setWidth(std::max(0, Pen.Width));
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(p);
  }
  if (fill && Brush.Style != TBrushStyle::bsClear)
    painter_->setBrush(QBrush(ToQColor(Brush.Color), ToQtBrushStyle(Brush.Style)));
  else
    painter_->setBrush(Qt::NoBrush);
  ApplyMode(painter_, Pen.Mode);
}

// Sets the brush as for a filled figure and the font by Font's point size.
void TDrawSurface::ApplyState() {
  ApplyPenAndBrush(true);
  if (painter_) painter_->setFont(ToQFont(Font));
}

void TDrawSurface::MoveTo(double x, double y) { PenPos = {x, y}; }

// PenPos moves even without a painter, so MoveTo and LineTo sequences stay consistent while
// detached.
void TDrawSurface::LineTo(double x, double y) {
  if (painter_) {
    ApplyPenAndBrush(false);
    painter_->drawLine(QPointF(PenPos.X, PenPos.Y), QPointF(x, y));
  }
  PenPos = {x, y};
}

void TDrawSurface::Line(double x1, double y1, double x2, double y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

// An empty list leaves PenPos unchanged; otherwise PenPos ends on the last point.
void TDrawSurface::Polyline(const QPolygonF& points) {
  if (!painter_ || points.isEmpty()) return;
  ApplyPenAndBrush(false);
  painter_->drawPolyline(points);
  PenPos = {points.last().x(), points.last().y()};
}

void TDrawSurface::Polygon(const QPolygonF& points, bool winding) {
  if (!painter_ || points.isEmpty()) return;
  ApplyPenAndBrush(true);
  painter_->drawPolygon(points, winding ? Qt::WindingFill : Qt::OddEvenFill);
}

// Example: (10, 10, 20, 20) gives a 9 by 9 QRectF at (10, 10); with a 1-pixel pen the outline
// covers pixels 10 through 19, just as the GDI box would.
void TDrawSurface::Rectangle(double left, double top, double right, double bottom) {
  if (!painter_) return;
  ApplyPenAndBrush(true);
  // GDI rectangles exclude the right and bottom edges.
  painter_->drawRect(QRectF(left, top, right - left - 1, bottom - top - 1));
}

// Shrinks by one pixel in the same way as Rectangle, so the ellipse fits the same box.
void TDrawSurface::Ellipse(double left, double top, double right, double bottom) {
  if (!painter_) return;
  ApplyPenAndBrush(true);
  painter_->drawEllipse(QRectF(left, top, right - left - 1, bottom - top - 1));
}

void TDrawSurface::Arc(double left, double top, double right, double bottom, double x3, double y3, double x4,
                       double y4) {
  if (!painter_) return;
  ApplyPenAndBrush(false);
  const QRectF box(left, top, right - left, bottom - top);
  const QPointF c = box.center();
  // Angles measured counter-clockwise with y up, as QPainter expects.
  const double a1 = std::atan2(c.y() - y3, x3 - c.x()) * 180.0 / M_PI;
  double a2 = std::atan2(c.y() - y4, x4 - c.x()) * 180.0 / M_PI;
  // The span is forced into (0, 360]. For example, a start of 90° and an end of 0° give -90, then
  // 270, so the arc runs the long way round. Equal start and end rays give a full circle.
  double span = a2 - a1;
  while (span <= 0) span += 360;
  // QPainter takes angles in sixteenths of a degree.
  painter_->drawArc(box, int(Round(a1 * 16)), int(Round(span * 16)));
}

void TDrawSurface::PolyBezier(const QPolygonF& points) {
  // Needs a start point and at least one cubic segment of three points. Trailing points that do
  // not complete a segment are ignored; for example, 6 points draw only the curve through points
  // 0..3.
  if (!painter_ || points.size() < 4) return;
  QPainterPath path(points[0]);
  for (int i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
  ApplyPenAndBrush(false);
  painter_->drawPath(path);
}

void TDrawSurface::StrokeAndFillPath(const QPainterPath& path) {
  if (!painter_) return;
  ApplyPenAndBrush(true);
  painter_->drawPath(path);
}

// Only fills. The pen's mode still sets the composition mode, so a pmXor pen makes the fill XOR
// with what is below.
void TDrawSurface::FillRect(const QRectF& rect) {
  if (!painter_ || Brush.Style == TBrushStyle::bsClear) return;
  ApplyMode(painter_, Pen.Mode);
  painter_->fillRect(rect, QBrush(ToQColor(Brush.Color), ToQtBrushStyle(Brush.Style)));
}

// Uses a cosmetic pen in Pen.Color, whatever Pen.Width and Style are. Also takes one pixel off the
// right and bottom edges to match GDI's exclusive edges.
void TDrawSurface::FrameRect(const QRectF& rect) {
  if (!painter_) return;
  painter_->setPen(QPen(ToQColor(Pen.Color), 0));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(rect.adjusted(0, 0, -1, -1));
}

void TDrawSurface::SetPixel(int x, int y, TColor color) {
  if (!painter_) return;
  painter_->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TDrawSurface::DrawImage(double x, double y, const QImage& image) {
  if (painter_) painter_->drawImage(QPointF(x, y), image);
}

void TDrawSurface::StretchDraw(const QRectF& target, const QImage& image) {
  if (painter_) painter_->drawImage(target, image);
}

// Leaves the font and a pen in the text colour set on the painter; the next figure resets the pen
// through ApplyPenAndBrush. Since y is the top, the baseline is placed ascent pixels below it.
void TDrawSurface::TextOut(double x, double y, const std::string& text) {
  if (!painter_) return;
  const QString s = QString::fromStdString(text);
  const QFont f = ToQFont(Font);
  painter_->setFont(f);
  const QFontMetricsF fm = painter_->fontMetrics();
  // Opaque text first fills its advance width by the font height with Font.BkColor.
  if (!Transparent)
    painter_->fillRect(QRectF(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(Font.BkColor));
  painter_->setPen(ToQColor(Font.Color));
  painter_->drawText(QPointF(x, y + fm.ascent()), s);
  // PenPos moves to the end of the text, on the same top line.
  PenPos = {x + fm.horizontalAdvance(s), y};
}

// With a painter, the metrics come from the painter's device, so printer resolution counts; when
// detached, default metrics are used. Both round up, so an advance of 12.2 gives 13.
QSize TDrawSurface::TextExtent(const std::string& text) {
  const QFont f = ToQFont(Font);
  const QString s = QString::fromStdString(text);
  if (painter_) {
    painter_->setFont(f);
    const QFontMetricsF fm = painter_->fontMetrics();
    return QSize(int(std::ceil(fm.horizontalAdvance(s))), int(std::ceil(fm.height())));
  }
  const QFontMetricsF fm(f);
  return QSize(int(std::ceil(fm.horizontalAdvance(s))), int(std::ceil(fm.height())));
}

// Replaces any clip set before, including one the caller set on the painter.
void TDrawSurface::SetClipRect(const QRectF& rect) {
  if (painter_) painter_->setClipRect(rect);
}

// The polygon is closed explicitly, and the resulting path replaces any previous clip.
void TDrawSurface::SetClipPolygon(const QPolygonF& polygon, bool winding) {
  if (!painter_) return;
  QPainterPath path;
  path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
  path.addPolygon(polygon);
  path.closeSubpath();
  painter_->setClipPath(path);
}

// Turns clipping off altogether rather than restoring an earlier clip.
void TDrawSurface::ClearClip() {
  if (painter_) painter_->setClipping(false);
}

namespace {

// Draws text with y as the top of the cell. It forces SourceOver so that a pen mode left on the
// painter does not XOR the text, and restores the painter afterwards.
void DrawPlainText(QPainter* p, const QFont& f, TColor color, double x, double y, const QString& s) {
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setFont(f);
  p->setPen(ToQColor(color));
  p->drawText(QPointF(x, y + p->fontMetrics().ascent()), s);
  p->restore();
}

}  // namespace

// Builds a point-size font from the separate parameters; the colour is passed on directly instead
// of through TFont.Color.
void DrawTextAt(const std::string& text, TDrawSurface& canvas, TColor color, unsigned style, int size,
                int charset, const std::string& faceName, double x, double y) {
  if (!canvas.Painter()) return;
  TFont font;
  font.Name = faceName;
  font.Charset = charset;
  font.Size = size;
  font.Style = style;
  DrawPlainText(canvas.Painter(), ToQFont(font), color, x, y, QString::fromStdString(text));
}

// IntersectClip keeps the text inside both rect and any clip already set; the outer restore
// removes the added clip again.
void DrawTextInRect(const std::string& text, TDrawSurface& canvas, TColor color, unsigned style, int size,
                    int charset, const std::string& faceName, const QRectF& rect, double x, double y) {
  QPainter* p = canvas.Painter();
  if (!p) return;
  TFont font;
  font.Name = faceName;
  font.Charset = charset;
  font.Size = size;
  font.Style = style;
  p->save();
  p->setClipRect(rect, Qt::IntersectClip);
  DrawPlainText(p, ToQFont(font), color, x, y, QString::fromStdString(text));
  p->restore();
}

// The painter is moved to (x, y) and turned, so the text is drawn at the origin. rotate takes
// degrees, so for example 0.5236 radians becomes 30°.
void DrawRotatedText(TDrawSurface& canvas, const std::string& text, double x, double y, double angle,
                     TColor color, int logHeight, int logWidth, int charset, const std::string& faceName) {
  QPainter* p = canvas.Painter();
  if (!p) return;
  p->save();
  p->translate(x, y);
  p->rotate(angle * 180.0 / M_PI);
  DrawPlainText(p, LogicalQFont(logHeight, logWidth, charset, faceName), color, 0, 0,
                QString::fromStdString(text));
  p->restore();
}

// Uses the painter's device when there is one, so printer and screen measures can differ. Both
// sides round up.
QSize MeasureRotatedText(TDrawSurface& canvas, const std::string& text, int logHeight, int logWidth,
                         int charset, const std::string& faceName) {
  const QFont f = LogicalQFont(logHeight, logWidth, charset, faceName);
  const QString s = QString::fromStdString(text);
  const QFontMetricsF fm = canvas.Painter() && canvas.Painter()->device()
                               ? QFontMetricsF(f, canvas.Painter()->device())
                               : QFontMetricsF(f);
  return QSize(int(std::ceil(fm.horizontalAdvance(s))), int(std::ceil(fm.height())));
}

}  // namespace varuno
