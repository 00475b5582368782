/*
 * Paints and edits free-standing chart markers: a progress polyline whose points go to and from a
 * parameter string, a vertical line with arrow heads, an end flag, a text box with a tail, a date
 * summary box, and a leader line with an anchor box and an arrow. Each shape rebuilds Points from
 * its own fields in Recalculate, and Draw reads them back through ScreenPoint and restores the
 * canvas pen and brush it changed. Moving shifts left and top by the screen delta over zoom,
 * except for the progress line, which moves its points and rewrites its parameter string.
 * Inverting pen modes are used only where the paint engine supports them.
 */
#include "chartshapes/markers.h"

#include <algorithm>
#include <cmath>

#include <QPaintEngine>

#include "base/errorlog.h"
#include "base/paramstring.h"
#include "cad/mycad.h"
#include "chartshapes/chartdraw.h"

namespace varuno {

namespace {

// Moves the anchor of a shape whose points derive from left and top.
void MoveAnchor(TMyShape& s, TPointF from, TPointF to) {
  // Screen delta over zoom, rounded: a 31-pixel drag at zoom 2 moves the anchor by Round(15.5).
  const double z = s.Zoom();
  s.left += int(Round((to.X - from.X) / z));
  s.top += int(Round((to.Y - from.Y) / z));
  s.Recalculate();
}

// Whether the surface can combine the pen with what is already drawn; a
// picture or a printer cannot, and shapes drawn in an inverting mode then
// draw in the inverse of the background instead.
bool HasRasterOps(const TDrawSurface& canvas) {
  // No painter or no paint engine counts as no raster-op support.
  QPainter* p = canvas.Painter();
  return p && p->paintEngine() && p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

int MiddleOfCanvas(TMyCAD* owner, bool vertical) {
  // With no owner a fixed 100 is used.
  if (!owner) return 100;
  const double extent = vertical ? owner->height() : owner->width();
  // Half the widget's extent in model units: 800 pixels wide at zoom 2 gives 200.
  return int(Round(extent / 2.0 / owner->Zoom()));
}

TPointF Moved(TPointF p, TPointF from, TPointF to) { return {p.X + to.X - from.X, p.Y + to.Y - from.Y}; }

}  // namespace

// --- progress line ---------------------------------------------------------

TKyVanLine::TKyVanLine(TMyCAD* owner) : TMyShape(owner) { Recalculate(); }

void TKyVanLine::Recalculate() {
  std::vector<double> values;
  try {
    // A parameter that fails to parse is logged and treated as empty, which leaves the line with
    // no points.
    values = ParamDoubles(param);
  } catch (const std::exception& e) {
    LogError("TKyVanLine.Recalculate", e.what());
  }
  Points.clear();
  // Values pair up as X and Y. An odd count gives the last point Y 0, so 10, 20, 30 becomes
  // (10,20) and (30,0).
  for (std::size_t i = 0; i < values.size(); i += 2)
    Points.push_back({values[i], i + 1 < values.size() ? values[i + 1] : 0.0});
}

// Inverse of Recalculate: model points are rounded to whole numbers and written back, so param
// always matches Points after an edit.
void TKyVanLine::WriteParam() {
  std::vector<double> values;
  for (const TPointF& p : Points) {
    values.push_back(double(Round(p.X)));
    values.push_back(double(Round(p.Y)));
  }
  param = MakeParamString(values);
}

void TKyVanLine::Draw(TDrawSurface& canvas) {
  if (!Visible || Points.empty()) return;
  const TPen saved = canvas.Pen;
  ApplyPen(canvas);
  // ApplyPen sets up the pen, then colour and zoom-scaled width override what it set.
  canvas.Pen.Color = color;
  canvas.Pen.Width = int(Round(Zoom() * width));
  QPolygonF line;
  for (int i = 0; i < PointCount(); ++i) {
    const TPointF p = ScreenPoint(i);
    line << QPointF(Round(p.X), Round(p.Y));
  }
  canvas.Polyline(line);
  canvas.Pen = saved;
}

int TKyVanLine::HitSizeHandle(TPointF p) {
  // The loop does not stop on a match, so the last point whose handle box holds the click wins.
  // The choice is kept for Sizing and ResizeChangeValue.
  ActiveHandle = -1;
  for (int i = 0; i < PointCount(); ++i)
    if (InHandleBox(p, ScreenPoint(i))) ActiveHandle = i;
  return ActiveHandle;
}

bool TKyVanLine::HitTest(TPointF p) {
  if (!Visible) return false;
  // A hit on any segment counts; a line with a single point can never be hit.
  for (int i = 0; i + 1 < PointCount(); ++i)
    if (NearSegment(p, ScreenPoint(i), ScreenPoint(i + 1))) return true;
  return false;
}

void TKyVanLine::Sizing(TPointF from, TPointF to) {
  // Only a live canvas and a valid handle get a preview.
  if (!Canvas || !Canvas->IsActive() || ActiveHandle < 0 || ActiveHandle >= PointCount()) return;
  // Rubber-band preview: only the segments touching the dragged point are drawn at its moved
  // place; no point is changed here.
  const TPointF v = Moved(ScreenPoint(ActiveHandle), from, to);
  if (ActiveHandle > 0) DrawSegment(*Canvas, ScreenPoint(ActiveHandle - 1), v);
  if (ActiveHandle + 1 < PointCount()) DrawSegment(*Canvas, v, ScreenPoint(ActiveHandle + 1));
}

void TKyVanLine::MoveBy(TPointF from, TPointF to) {
  // The base moves the points; WriteParam then keeps the parameter string in step.
  TMyShape::MoveBy(from, to);
  WriteParam();
}

void TKyVanLine::ResizeChangeValue(TPointF from, TPointF to) {
  if (ActiveHandle < 0 || ActiveHandle >= PointCount()) return;
  // The handle point is moved by the drag delta in screen space and stored, then the parameter
  // string is rewritten.
  SetPoint(ActiveHandle, Moved(ScreenPoint(ActiveHandle), from, to));
  WriteParam();
}

// --- frozen-day line -------------------------------------------------------

TKyFreezeline::TKyFreezeline(TMyCAD* owner) : TMyShape(owner) {
  left = 100;
  top = 100;
  color = RGBColor(0, 0, 128);  // navy
  // The pen colour starts equal to the line colour.
  Pen.Color = color;
  Recalculate();
}

void TKyFreezeline::Recalculate() {
  // A vertical segment from the anchor down by Height.
  Points = {{double(left), double(top)}, {double(left), double(top + Height)}};
}

void TKyFreezeline::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 2) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const double z = Zoom();
  // The pen width follows zoom, so the line is one pixel at zoom 1.
  const int w = int(Round(z));
  canvas.Pen = {color, TPenStyle::psSolid, w, TPenMode::pmCopy};
  canvas.Brush = {color, TBrushStyle::bsSolid};
  const TPointF p0 = ScreenPoint(0), p1 = ScreenPoint(1);
  DrawSegment(canvas, p0, p1);
  // Called once with each end order, so both ends get a head in the same style.
  DrawArrowHead(canvas, p0, p1, z, VectorStyle, VectorOffset(), w, w, color);
  DrawArrowHead(canvas, p1, p0, z, VectorStyle, VectorOffset(), w, w, color);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

int TKyFreezeline::HitRotateHandle(TPointF p) {
  ActiveHandle = -1;
  for (int i = 0; i < PointCount(); ++i) {
    const TPointF c = ScreenPoint(i);
    const double d = std::max(std::abs(p.X - c.X), std::abs(p.Y - c.Y));
    // A rotate handle is a ring around a point, farther than one hit distance and at most two,
    // measured as the larger of the x and y gaps. The last matching point wins.
    if (d > kHandleHitDistance && d <= 2 * kHandleHitDistance) ActiveHandle = i;
  }
  return ActiveHandle;
}

int TKyFreezeline::HitSizeHandle(TPointF p) {
  ActiveHandle = -1;
  for (int i = 0; i < PointCount(); ++i)
    if (InHandleBox(p, ScreenPoint(i))) ActiveHandle = i;
  return ActiveHandle;
}

bool TKyFreezeline::HitTest(TPointF p) {
  return Visible && PointCount() >= 2 && NearSegment(p, ScreenPoint(0), ScreenPoint(1));
}

void TKyFreezeline::MoveBy(TPointF from, TPointF to) { MoveAnchor(*this, from, to); }

// --- end flag ----------------------------------------------------------------

TKyEndFlag::TKyEndFlag(TMyCAD* owner) : TMyShape(owner) {
  left = 100;
  top = 100;
  Recalculate();
}

void TKyEndFlag::Recalculate() {
  const double x = left, y = top;
  // The pole runs from the anchor up 20 units to the cloth's top-left. The cloth is a four-point
  // outline whose lower edge sits 10 units above the anchor.
  Points = {{x, y}, {x + 10, y - 20}, {x + 21, y - 20}, {x + 16, y - 10}, {x + 5, y - 10}};
}

void TKyEndFlag::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 5) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const double z = Zoom();
  TPointF p[5];
  for (int i = 0; i < 5; ++i) p[i] = ScreenPoint(i);
  auto q = [](TPointF a) { return QPointF(Round(a.X), Round(a.Y)); };

  // Outline and pole inverted against what lies below.
  const bool rop = HasRasterOps(canvas);
  // With raster ops, pmNot inverts whatever lies under the pen. Without them, the background
  // colour XOR white serves as a fixed contrasting colour.
  canvas.Pen = {rop ? canvas.BackgroundColor : canvas.BackgroundColor ^ clWhite, TPenStyle::psSolid, 1,
                rop ? TPenMode::pmNot : TPenMode::pmCopy};
  canvas.Brush.Style = TBrushStyle::bsClear;
  QPolygonF outline;
  outline << q(p[1]) << q(p[2]) << q(p[3]) << q(p[4]);
  canvas.Polygon(outline);
  DrawSegment(canvas, p[0], p[1]);

  // The cloth inside the outline.
  canvas.Pen = {Color, TPenStyle::psClear, 1, TPenMode::pmCopy};
  canvas.Brush = {Color, TBrushStyle::bsSolid};
  QPolygonF cloth;
  cloth << q({p[1].X + z, p[1].Y + z}) << q({p[2].X - z, p[2].Y + z}) << q(p[3]) << q({p[4].X + z, p[4].Y});
  canvas.Polygon(cloth);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

void TKyEndFlag::MoveBy(TPointF from, TPointF to) { MoveAnchor(*this, from, to); }

// --- text box ----------------------------------------------------------------

TKyText::TKyText(TMyCAD* owner) : TMyShape(owner) {
  left = 100;
  top = 50;
  Caption = "文字框";
  Recalculate();
}

void TKyText::Recalculate() {
  const double x = left, y = top, r = left + width, b = top + height;
  // The fifth point lies tailLength past the bottom-right corner. The tail is drawn from the
  // bottom-left corner to it, so it runs along the bottom edge.
  Points = {{x, y}, {r, y}, {r, b}, {x, b}, {r + tailLength, b}};
}

void TKyText::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 5) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  TPointF p[5];
  for (int i = 0; i < 5; ++i) p[i] = ScreenPoint(i);

  // The pen is set even when the border is hidden, because the tail uses it too.
  canvas.Pen = {canvas.IsPrinter ? GreyOf(bordercolor) : bordercolor, TPenStyle::psSolid,
                int(Round(z * borderwidth)), TPenMode::pmCopy};
  if (BorderVisible && borderwidth > 0) {
    for (int i = 0; i < 4; ++i) DrawSegment(canvas, p[i], p[(i + 1) % 4]);
  }
  if (tailLength != 0) DrawSegment(canvas, p[3], p[4]);

  const int size = ScaledFontSize(canvas, kyfont.Size, z);
  SelectFont(canvas, kyfont, size);
  const double usable = double(Round(z * (width - leftspace - rightspace)));
  const QSize ext = canvas.TextExtent(Caption);
  const double leftX = double(Round(p[0].X + z * leftspace));
  // Text that fits goes on one line: alignment 1 centres it, and any other value keeps it at the
  // left space. Vertical centring applies only with alignment 0 or 1.
  if (ext.width() < usable) {
    double x = leftX;
    if (alignment == 1) x = double(Round(p[0].X + (z * width - ext.width()) / 2));
    double y = double(Round(p[0].Y + z * topspace));
    if (VAlignCenter && (alignment == 0 || alignment == 1))
      y = double(Round(p[0].Y + (z * height - ext.height()) / 2));
    DrawFontText(canvas, kyfont, size, x, y, Caption);
  } else {
    // Otherwise the text is wrapped per character, and each line steps by the height of the whole
    // caption's extent.
    const std::vector<std::string> lines =
        WrapByCharacters(Caption, usable, [&](const std::string& s) { return canvas.TextWidth(s); });
    const int h = ext.height();
    const QRectF box(QPointF(p[0].X, p[0].Y), QPointF(p[2].X, p[2].Y));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Stops before a line that would pass the box bottom. Height 50, topspace 5, line height 16
      // and zoom 1 allow two lines, since the third would end at 53.
      if (z * topspace + double(i + 1) * h > z * height) break;
      DrawTextInRect(lines[i], canvas, kyfont.Color, kyfont.Style, size, kyfont.Charset, kyfont.Name, box,
                     leftX, double(Round(p[0].Y + z * topspace + double(i) * h)));
    }
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

bool TKyText::HitTest(TPointF p) {
  // Only the rectangle counts as a hit; the tail does not.
  if (!Visible || PointCount() < 4) return false;
  const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
  return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
         p.Y <= std::max(a.Y, b.Y);
}

void TKyText::MoveBy(TPointF from, TPointF to) { MoveAnchor(*this, from, to); }

// --- date summary box --------------------------------------------------------

TKyHintChart::TKyHintChart(TMyCAD* owner) : TMyShape(owner) {
  // A new box starts at the middle of the owner's visible area.
  left = MiddleOfCanvas(owner, false);
  top = MiddleOfCanvas(owner, true);
  kyfont.Color = clWhite;
  stTime_ = {2003, 5, 1};
  edTime_ = {2003, 11, 30};
  // Days are computed once from the default dates; the setters below do not change HoldTime.
  HoldTime = int(DaysBetween(stTime_, edTime_));
  Recalculate();
}

std::string TKyHintChart::StTime() const { return FormatDate(stTime_); }
std::string TKyHintChart::EdTime() const { return FormatDate(edTime_); }

void TKyHintChart::SetStTime(const std::string& text) {
  // Text that does not parse as a date is ignored, and the old date stays.
  if (const auto d = ParseDate(text)) stTime_ = *d;
}

void TKyHintChart::SetEdTime(const std::string& text) {
  if (const auto d = ParseDate(text)) edTime_ = *d;
}

void TKyHintChart::Recalculate() {
  const double x = left, y = top, r = left + Width, b = top + Height;
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
}

void TKyHintChart::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 4) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
  // On a printer the outline is grey derived from Pen.Color; on screen BorderColor is used.
  canvas.Pen = {canvas.IsPrinter ? GreyOf(Pen.Color) : BorderColor, TPenStyle::psSolid, 1, TPenMode::pmCopy};
  canvas.Brush = {Color, TBrushStyle::bsSolid};
  canvas.Rectangle(Round(a.X), Round(a.Y), Round(b.X), Round(b.Y));

  // Three columns and two rows, scaled with the box.
  const double cw = double(Round(Width / 3.0)) * z, rh = double(Round(Height / 2.0)) * z;
  for (int c = 1; c < 3; ++c) canvas.Line(Round(a.X + c * cw), Round(a.Y), Round(a.X + c * cw), Round(b.Y));
  canvas.Line(Round(a.X), Round(a.Y + rh), Round(b.X), Round(a.Y + rh));

  const int size = ScaledFontSize(canvas, kyfont.Size, z);
  SelectFont(canvas, kyfont, size);
  const std::string texts[2][3] = {{StTimeCaption, EdTimeCaption, HoldTimeCaption},
                                   {StTime(), EdTime(), std::to_string(HoldTime)}};
  // The top row holds the captions and the bottom row the values, each centred in its cell.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      const QSize ext = canvas.TextExtent(texts[row][col]);
      const double x = a.X + col * cw + (cw - ext.width()) / 2;
      const double y = a.Y + row * rh + (rh - ext.height()) / 2;
      DrawFontText(canvas, kyfont, size, double(Round(x)), double(Round(y)), texts[row][col]);
    }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

void TKyHintChart::MoveBy(TPointF from, TPointF to) { MoveAnchor(*this, from, to); }

// --- leader line -------------------------------------------------------------

TKyTrackLine::TKyTrackLine(TMyCAD* owner) : TMyShape(owner) { Recalculate(); }

void TKyTrackLine::Recalculate() {
  Points.clear();
  // Draw needs at least four points and uses only the first four.
  for (const TIntPoint& p : TrackPoints) Points.push_back({double(p.X), double(p.Y)});
}

void TKyTrackLine::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 4) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const double z = Zoom();
  ApplyPen(canvas);
  const bool rop = HasRasterOps(canvas);
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Width = 1;
  // With raster ops the leader is drawn in pmNotXor, so it shows against any background; otherwise
  // it is a plain copy.
  canvas.Pen.Mode = rop ? TPenMode::pmNotXor : TPenMode::pmCopy;
  canvas.Brush = {canvas.BackgroundColor, TBrushStyle::bsSolid};
  TPointF p[4];
  for (int i = 0; i < 4; ++i) p[i] = ScreenPoint(i);
  // The anchor square has a half-size of 3 * z around the first point and is filled with the
  // background colour.
  const double d = 3 * z;
  canvas.Rectangle(Round(p[0].X - d), Round(p[0].Y - d), Round(p[0].X + d), Round(p[0].Y + d));
  QPolygonF line;
  for (const TPointF& q : p) line << QPointF(Round(q.X), Round(q.Y));
  canvas.Polyline(line);
  // No head is drawn when ArrowHeadAt gives none.
  if (const auto head = ArrowHeadAt(p[2], p[3], z, VectorOffset())) {
    // Drawn once more in the inverting mode, the line under the head
    // disappears and the outlined head stays clear.
    if (rop) {
      if (head->Horizontal)
        canvas.Line(Round(head->Corner1.X), Round(head->Tip.Y), Round(head->Tip.X), Round(head->Tip.Y));
      else
        canvas.Line(Round(head->Tip.X), Round(head->Corner1.Y), Round(head->Tip.X), Round(head->Tip.Y));
    }
    QPolygonF tri;
    tri << QPointF(Round(head->Tip.X), Round(head->Tip.Y))
        << QPointF(Round(head->Corner1.X), Round(head->Corner1.Y))
        << QPointF(Round(head->Corner2.X), Round(head->Corner2.Y));
    // The head is outlined only, so what lies inside it stays visible.
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Polygon(tri);
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

}  // namespace varuno
