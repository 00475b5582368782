/*
 * Base behaviour for canvas shapes: points are kept in model units, and every screen point passes
 * through the owner's zoom and the shape's draw offset (screen = model × zoom + offset). The
 * canvas's tools call the feedback methods (Dragging, Rotating) while painting, and call MoveBy,
 * SetAngle and EndRotate when an action ends. The free functions format lengths and read symbol
 * member strings of the form "[Class|x,y;x,y]". The class-name questions at the end compare
 * ClassName() without regard to case.
 */
#include "cad/myshape.h"

#include <cctype>
#include <string_view>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cad/mycad.h"

namespace varuno {

TMyShape::TMyShape(TMyCAD* owner) : owner_(owner) {
  kyfont.Name = "宋体";
  kyfont.Charset = GB2312_CHARSET;
  kyfont.Size = 10;
  // Without an owner the shape keeps default attributes, has no feedback surface and is never
  // registered with a canvas.
  if (owner_) {
    Pen = owner_->Pen;
    Brush = owner_->Brush;
    Font = owner_->Font;
    Canvas = &owner_->ControlCanvas();
    // Registration comes last, after the attributes are copied, so the canvas adopts a shape that
    // is already set up.
    owner_->AdoptShape(this);
  }
}

TMyShape::~TMyShape() {
  Points.clear();
  // Tells the canvas so it can drop its references before the object is gone.
  if (owner_) owner_->ShapeDestroyed(this);
}

double TMyShape::Zoom() const { return owner_ ? owner_->Zoom() : 1.0; }

// The raw offset is in model units and is scaled here. For example, zoom 2 and raw 5 give 10
// pixels.
int TMyShape::VectorOffset() const { return int(Round(Zoom() * vectorOffset_)); }

void TMyShape::SetName(const std::string& name) {
  name_ = name;
  // A caption that has already been set, even by an earlier SetName, is kept.
  if (Caption.empty()) Caption = name;
}

void TMyShape::Assign(const TMyShape& source) {
  ShapeId = source.ShapeId;
  LayerId = source.LayerId;
  StepLength = source.StepLength;
  IsGroupMember = source.IsGroupMember;
  ActiveHandle = source.ActiveHandle;
  Info = source.Info;
  Pen = source.Pen;
  Brush = source.Brush;
  Font = source.Font;
  PrevId = source.PrevId;
  NextId = source.NextId;
  Points = source.Points;
  // The copied points already carry the source's rotation; take over its
  // angle and centre without turning them again.
  RotateCentre = source.RotateCentre;
  Angle = source.Angle;
  // The shift is 4 screen pixels converted to model units. At zoom 2 that is 2 model units, which
  // the zoom brings back to 4 pixels.
  const double d = 4.0 / Zoom();
  for (TPointF& p : Points) {
    p.X += d;
    p.Y += d;
  }
  // The centre moves with the points so that a later SetAngle turns the copy about its own
  // matching centre.
  RotateCentre.X += d;
  RotateCentre.Y += d;
}

void TMyShape::ApplyRotation() {
  constexpr double kTwoPi = 2 * M_PI;
  while (Angle > kTwoPi) Angle -= kTwoPi;
  while (Angle < -kTwoPi) Angle += kTwoPi;
  // Each call turns the points by the whole Angle, not by a change in it. SetAngle relies on this
  // to undo the old angle first.
  if (Points.empty()) return;
  for (TPointF& p : Points) p = RotatePoint(p, RotateCentre, Angle);
}

void TMyShape::DrawHot() {}
int TMyShape::HitRotateHandle(TPointF) { return -1; }
int TMyShape::HitSizeHandle(TPointF) { return -1; }
bool TMyShape::HitTest(TPointF) { return false; }

void TMyShape::EndRotate(TPointF from, TPointF to) {
  // Rotation is committed only when the mouse moved: more than 1 pixel horizontally or at least 2
  // vertically.
  if (std::abs(from.X - to.X) > 1 || std::abs(from.Y - to.Y) >= 2) SetAngle(Angle + RotateDelta);
}

void TMyShape::ResizeChangeValue(TPointF, TPointF) {}

void TMyShape::MoveBy(TPointF from, TPointF to) {
  const double z = Zoom();
  // The mouse delta is in screen pixels and the points are in model units. At zoom 2 a 10-pixel
  // drag moves them by 5.
  const double dx = (to.X - from.X) / z, dy = (to.Y - from.Y) / z;
  for (TPointF& p : Points) {
    p.X += dx;
    p.Y += dy;
  }
}

// The argument order is vertical first: the first value moves Y and the second moves X, both
// divided by the zoom.
void TMyShape::Offset(double vertical, double horizontal) {
  const double z = Zoom();
  for (TPointF& p : Points) {
    p.X += horizontal / z;
    p.Y += vertical / z;
  }
}

std::string TMyShape::Getinfo() { return {}; }

std::string TMyShape::GetMeasureText(TPointF from, TPointF to) {
  const double d = std::hypot(to.X - from.X, to.Y - from.Y);
  // With no canvas the length is shown in millimetres, at ratio 1 and zoom 1.
  if (!owner_) return MeasureText(d, TUnits::mm, 1, 1, ScreenPPI());
  return MeasureText(d, owner_->TheUNIT(), owner_->Ratio, owner_->Zoom(), ScreenPPI());
}

void TMyShape::Draw(TDrawSurface&) {}
void TMyShape::Drawing(TPointF, TPointF) {}

void TMyShape::Dragging(TPointF from, TPointF to) {
  // Without an outline of its own, a dragged shape shows its extent.
  if (!Canvas || !Canvas->IsActive() || Points.empty()) return;
  // The extent moves by the mouse delta. The extra pixel on the right and bottom makes the outline
  // include its far edge.
  const QRectF r = ScreenExtent().translated(to.X - from.X, to.Y - from.Y);
  Canvas->Brush.Style = TBrushStyle::bsClear;
  Canvas->Rectangle(Round(r.left()), Round(r.top()), Round(r.right()) + 1, Round(r.bottom()) + 1);
}

void TMyShape::Sizing(TPointF, TPointF) {}

void TMyShape::Rotating(TPointF, TPointF) {
  // Without an outline of its own, a rotated shape shows its turned extent.
  if (!Canvas || !Canvas->IsActive() || Points.empty()) return;
  const double z = Zoom();
  // The centre is turned into screen coordinates so that it matches the screen corners of the
  // extent.
  const TPointF c{RotateCentre.X * z + DrawOffsetX, RotateCentre.Y * z + DrawOffsetY};
  const QRectF r = ScreenExtent();
  const TPointF corners[4] = {
      {r.left(), r.top()}, {r.right(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}};
  QPolygonF poly;
  for (const TPointF& k : corners) {
    const TPointF q = RotatePoint(k, c, RotateDelta);
    poly << QPointF(Round(q.X), Round(q.Y));
  }
  // Repeating the first corner closes the outline.
  poly << poly.first();
  Canvas->Polyline(poly);
}

TPointF TMyShape::GetCentre() {
  // This is the middle of the bounding box, not the mean of the points. An empty shape gives the
  // origin.
  if (Points.empty()) return {};
  const TPointF a = MinCorner(), b = MaxCorner();
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

TPointF TMyShape::GetScreenCentre() {
  const TPointF c = GetCentre();
  const double z = Zoom();
  return {c.X * z + DrawOffsetX, c.Y * z + DrawOffsetY};
}

void TMyShape::Recalculate() {}

bool TMyShape::LiesInRegion(const QRectF& r) {
  if (Points.empty()) return false;
  const QRectF e = ScreenExtent();
  // The whole extent must lie inside the rectangle; touching its border still counts as inside. A
  // shape with no points is never selected.
  return e.left() >= r.left() && e.right() <= r.right() && e.top() >= r.top() && e.bottom() <= r.bottom();
}

void TMyShape::BindLink(const TLinkEnds& ends) {
  Points.clear();
  // The path is in screen points, so AddPoint converts each one to model units at the current
  // zoom.
  for (const TPointF& p : ends.Path) AddPoint(p);
}

void TMyShape::AddPoint(TPointF p) {
  const double z = Zoom();
  Points.push_back({p.X / z, p.Y / z});
}

void TMyShape::SetPoint(int index, TPointF p) {
  // An index out of range is ignored; ModelPoint and ScreenPoint return the origin for one.
  if (index < 0 || index >= PointCount()) return;
  const double z = Zoom();
  Points[std::size_t(index)] = {p.X / z, p.Y / z};
}

TPointF TMyShape::ModelPoint(int index) const {
  if (index < 0 || index >= PointCount()) return {};
  return Points[std::size_t(index)];
}

TPointF TMyShape::ScreenPoint(int index) const {
  if (index < 0 || index >= PointCount()) return {};
  const double z = Zoom();
  const TPointF& p = Points[std::size_t(index)];
  return {p.X * z + DrawOffsetX, p.Y * z + DrawOffsetY};
}

TPointF TMyShape::MinCorner() const {
  if (Points.empty()) return {};
  TPointF m = Points.front();
  for (const TPointF& p : Points) {
    m.X = std::min(m.X, p.X);
    m.Y = std::min(m.Y, p.Y);
  }
  return m;
}

TPointF TMyShape::MaxCorner() const {
  if (Points.empty()) return {};
  TPointF m = Points.front();
  for (const TPointF& p : Points) {
    m.X = std::max(m.X, p.X);
    m.Y = std::max(m.Y, p.Y);
  }
  return m;
}

TPointF TMyShape::ScreenMinCorner() const {
  const TPointF m = MinCorner();
  const double z = Zoom();
  return {m.X * z + DrawOffsetX, m.Y * z + DrawOffsetY};
}

TPointF TMyShape::ScreenMaxCorner() const {
  const TPointF m = MaxCorner();
  const double z = Zoom();
  return {m.X * z + DrawOffsetX, m.Y * z + DrawOffsetY};
}

// abs keeps the size non-negative, though the max corner is never below the min corner.
double TMyShape::ExtentWidth() const { return std::abs(MaxCorner().X - MinCorner().X); }
double TMyShape::ExtentHeight() const { return std::abs(MaxCorner().Y - MinCorner().Y); }

QRectF TMyShape::ScreenExtent() const {
  const TPointF a = ScreenMinCorner(), b = ScreenMaxCorner();
  return QRectF(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
}

void TMyShape::SetAngle(double value) {
  // The points are first turned back by the current angle, then turned by the new value. For
  // example, Angle 0.5 and value 0.8 give a net turn of 0.3.
  Angle = -Angle;
  ApplyRotation();
  Angle = value;
  ApplyRotation();
}

TPointF TMyShape::RotatePoint(TPointF p, TPointF c, double a) {
  const double cs = std::cos(a), sn = std::sin(a);
  const double dx = p.X - c.X, dy = p.Y - c.Y;
  return {c.X + dx * cs - dy * sn, c.Y + dx * sn + dy * cs};
}

void TMyShape::ApplyPen(TDrawSurface& canvas) {
  // On a printer, pen and brush colours go through GreyOf.
  canvas.Pen.Color = canvas.IsPrinter ? GreyOf(Pen.Color) : Pen.Color;
  canvas.Pen.Style = Pen.Style;
  // The pen width scales with the zoom, so lines keep their model thickness.
  canvas.Pen.Width = int(Round(Pen.Width * Zoom()));
  canvas.Pen.Mode = TPenMode::pmCopy;
  canvas.Brush.Color = canvas.IsPrinter ? GreyOf(Brush.Color) : Brush.Color;
  canvas.Brush.Style = Brush.Style;
}

void TMyShape::ApplyXorPen() {
  if (!Canvas) return;
  Canvas->Brush.Style = TBrushStyle::bsClear;
  Canvas->Pen.Style = TPenStyle::psSolid;
  // The colour value is averaged numerically with clWhite, and the result is drawn in XOR mode for
  // rubber-band feedback.
  Canvas->Pen.Color = TColor((std::uint64_t(Pen.Color) + clWhite) / 2);
  Canvas->Pen.Width = 1;
  Canvas->Pen.Mode = TPenMode::pmXor;
}

void TMyShape::DrawHandle(TPointF p) {
  // A locked shape shows no handles.
  if (Locked || !Canvas) return;
  Canvas->Pen.Style = TPenStyle::psSolid;
  Canvas->Pen.Width = 1;
  Canvas->Pen.Mode = TPenMode::pmCopy;
  Canvas->Brush.Style = TBrushStyle::bsSolid;
  // The handle is a square 6 × zoom pixels wide, centred on the screen point.
  const double d = 3 * Zoom();
  Canvas->Rectangle(Round(p.X - d), Round(p.Y - d), Round(p.X + d), Round(p.Y + d));
}

void TMyShape::DrawSegment(TDrawSurface& canvas, TPointF p, TPointF q) {
  canvas.MoveTo(Round(p.X), Round(p.Y));
  canvas.LineTo(Round(q.X), Round(q.Y));
}

// --- texts ---------------------------------------------------------------

double MeasureValue(double screenDistance, TUnits unit, double ratio, double zoom, int ppi) {
  // The distance is rounded to whole pixels before conversion. For example, 96 pixels at 96 ppi,
  // ratio 1 and zoom 2 give 0.5 inch, which is 12.7 mm.
  const double d = std::nearbyint(screenDistance);
  const double inches = (ratio / zoom) * (d / ppi);
  switch (unit) {
    case TUnits::pixel:
      return inches * ppi;
    case TUnits::mm:
      return inches * 25.4;
    case TUnits::dm:
      return inches * 25.4 / 100;
    case TUnits::m:
      return inches * 25.4 / 1000;
    case TUnits::inch:
      return inches;
  }
  return inches;
}

std::string MeasureText(double screenDistance, TUnits unit, double ratio, double zoom, int ppi) {
  // The table is read by the unit's integer value, so its entries follow the order of TUnits'
  // values.
  static const char* const kUnits[] = {" pixel(s)", " mm", " dm", " m", "inch"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%9.2f", MeasureValue(screenDistance, unit, ratio, zoom, ppi));
  return std::string(buf) + kUnits[int(unit)];
}

// Points are separated by ';', so the count is the number of separators plus one. An empty string
// counts as one point.
int MemberPointCount(const std::string& text) { return int(std::count(text.begin(), text.end(), ';')) + 1; }

std::string MemberClassName(const std::string& text) {
  const std::size_t bar = text.find('|');
  // The class name is the text between the first character and the first '|'. For
  // "[TMyLine|0,0;10,5]" that is "TMyLine". Without a '|', or with nothing before it, the result
  // is empty.
  if (bar == std::string::npos || bar < 2) return {};
  return text.substr(1, bar - 1);
}

namespace {

// Position of the n-th (1-based) occurrence of c, or npos.
std::size_t NthOf(const std::string& s, char c, int n) {
  // If n is 0 or less the loop does not run and the result is npos.
  std::size_t pos = std::string::npos;
  for (int k = 0; k < n; ++k) {
    pos = s.find(c, pos == std::string::npos ? 0 : pos + 1);
    if (pos == std::string::npos) return pos;
  }
  return pos;
}

float ToFloat(const std::string& s) {
  try {
    std::size_t used = 0;
    // stod stops at the first character it cannot use, so trailing text is ignored. A string with
    // no number gives 0.
    const double v = std::stod(s, &used);
    return float(v);
  } catch (...) {
    return 0.0f;
  }
}

}  // namespace

TPointF MemberPoint(const std::string& text, int index) {
  if (index < 0 || index >= MemberPointCount(text)) return {};
  // Point 0 starts after the '|' and point k after the k-th ';'. The comma is counted across the
  // whole string, which assumes one comma per point. For "[L|1,2;3,4]" at index 1 this reads "3"
  // and "4".
  const std::size_t xStart = index == 0 ? NthOf(text, '|', 1) : NthOf(text, ';', index);
  const std::size_t comma = NthOf(text, ',', index + 1);
  if (xStart == std::string::npos || comma == std::string::npos || comma <= xStart) return {};
  std::size_t yEnd = text.find(';', comma + 1);
  // The y value ends at the next ';', otherwise at ']', otherwise at the end of the text.
  if (yEnd == std::string::npos) yEnd = text.find(']', comma + 1);
  if (yEnd == std::string::npos) yEnd = text.size();
  const float x = ToFloat(text.substr(xStart + 1, comma - xStart - 1));
  const float y = ToFloat(text.substr(comma + 1, yEnd - comma - 1));
  return {double(x), double(y)};
}

namespace {
bool IsClass(const TMyShape& s, std::string_view name) {
  const std::string own = s.ClassName();
  // Names are compared letter by letter without regard to case, so "tkyworkline" matches.
  if (own.size() != name.size()) return false;
  for (std::size_t i = 0; i < own.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(own[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}
}  // namespace

bool TMyShape::IsWorkLine() const { return IsClass(*this, "TKyWorkLine"); }

bool TMyShape::CanRotate() const { return !IsWorkLine(); }

bool TMyShape::CreatesAxisParallel(bool ctrlHeld) const {
  // Work lines and freeze lines are always created on the axis. Lines and rule lines stay on the
  // axis only while Ctrl is held.
  if (IsWorkLine() || IsClass(*this, "TKyFreezeline")) return true;
  return ctrlHeld && (IsClass(*this, "TMyLine") || IsClass(*this, "TMyRuleLine"));
}

}  // namespace varuno
