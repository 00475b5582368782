/*
 * Implements the drawing, hit testing, info text and rubber-band feedback of the generic shape
 * classes, together with the combined-symbol library and factory registration. Shapes keep Points
 * in model units and reach the screen through ScreenPoint or the zoom and draw offset. Draw
 * applies the pen and strokes segments through DrawSegment. Drawing, Dragging and Rotating draw
 * outlines on the shape's own Canvas through XorPath or XorBezier. Rectangle-based shapes hold
 * four corners and measure width and height along P0-P1 and P1-P2. RegisterGenericShapes fills the
 * symbol library and registers a maker for each class name, so it must run before shapes are
 * created by name.
 */
#include "cad/genericshapes.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/prompter.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"

namespace varuno {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds in the current rounding mode, which is halves to even by default, and stays a double.
double Rnd(double v) { return std::nearbyint(v); }
double Dist(TPointF a, TPointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }
// Snaps a screen point to whole pixels for QPainter figures.
QPointF Q(TPointF p) { return QPointF(Rnd(p.X), Rnd(p.Y)); }

// The screen positions of a shape's points.
std::vector<TPointF> ScreenOf(const TMyShape& shape) {
  std::vector<TPointF> s;
  s.reserve(shape.Points.size());
  for (int i = 0; i < shape.PointCount(); ++i) s.push_back(shape.ScreenPoint(i));
  return s;
}

// Without an owning canvas, measures use pixels and a ratio of 1.
TUnits UnitOf(const TMyShape& s) { return s.Owner() ? s.Owner()->TheUNIT() : TUnits::pixel; }
double RatioOf(const TMyShape& s) { return s.Owner() ? s.Owner()->Ratio : 1.0; }

// Output longer than 63 characters is cut short by snprintf.
std::string Format(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The screen points of a path moved by (dx, dy) or turned about c by a.
std::vector<TPointF> Moved(std::vector<TPointF> s, double dx, double dy) {
  // Takes the points by value and returns the moved copy, so the shape's own points are never
  // changed.
  for (TPointF& p : s) p = {p.X + dx, p.Y + dy};
  return s;
}
std::vector<TPointF> Turned(std::vector<TPointF> s, TPointF c, double a) {
  for (TPointF& p : s) p = TMyShape::RotatePoint(p, c, a);
  return s;
}

// Strokes through TMyShape::DrawSegment with whatever pen state the canvas has. Fewer than two
// points draw nothing; closed adds the edge from the last point back to the first.
void XorPath(TDrawSurface* canvas, const std::vector<TPointF>& s, bool closed) {
  if (!canvas || !canvas->IsActive() || s.size() < 2) return;
  for (std::size_t i = 1; i < s.size(); ++i) TMyShape::DrawSegment(*canvas, s[i - 1], s[i]);
  if (closed) TMyShape::DrawSegment(*canvas, s.back(), s.front());
}

}  // namespace

// Point at distance t from a, heading towards b. beta is the angle of a-b from the vertical,
// folded into 0..90° by abs, and sx and sy restore the quadrant. For example, a (0,0), b (3,4), t
// 5: beta = atan(0.75), sin 0.6, cos 0.8, result (3,4). Equal Y gives 90°, a horizontal step, and
// identical points step along +X.
TPointF PointTowards(TPointF a, TPointF b, double t) {
  const double beta = a.Y == b.Y ? kPi / 2 : std::abs(std::atan((a.X - b.X) / (a.Y - b.Y)));
  const double sx = a.X > b.X ? -1 : 1, sy = a.Y > b.Y ? -1 : 1;
  return {a.X + sx * t * std::sin(beta), a.Y + sy * t * std::cos(beta)};
}

// Two points at distance length from a, turned by minus and plus angle from the direction towards
// b. These are the wing ends of an arrow tipped at a. For example, a (0,0), b (0,10), length 10,
// angle 30°: beta is 0, first is (-5, 8.66) and second is (5, 8.66).
void Barbs(TPointF a, TPointF b, double length, double angle, TPointF* first, TPointF* second) {
  const double beta = a.Y == b.Y ? kPi / 2 : std::abs(std::atan((a.X - b.X) / (a.Y - b.Y)));
  const double sx = a.X > b.X ? -1 : 1, sy = a.Y > b.Y ? -1 : 1;
  *first = {a.X + sx * length * std::sin(beta - angle), a.Y + sy * length * std::cos(beta - angle)};
  *second = {a.X + sx * length * std::sin(beta + angle), a.Y + sy * length * std::cos(beta + angle)};
}

// --- TMyLine -------------------------------------------------------------------------

TMyLine::TMyLine(TMyCAD* owner) : TMyShape(owner) {
  // Arrow settings start from the owner's current defaults; without an owner, the member initial
  // values stay.
  if (owner) {
    ArrowOffset = owner->ArrowOffset;
    ArrowLength = owner->ArrowLength();
    ArrowAngle = owner->ArrowAngle();
    ArrowStyle = owner->ArrowStyle;
  }
}

// Arrow length, angle and style are copied only from a TMyLine or a class derived from it.
void TMyLine::Assign(const TMyShape& source) {
  TMyShape::Assign(source);
  if (const auto* line = dynamic_cast<const TMyLine*>(&source)) {
    ArrowLength = line->ArrowLength;
    ArrowAngle = line->ArrowAngle;
    ArrowStyle = line->ArrowStyle;
  }
}

std::vector<TPointF> TMyLine::ScreenPath() const { return ScreenOf(*this); }

void TMyLine::StrokePath(TDrawSurface& canvas, const std::vector<TPointF>& s) {
  for (std::size_t i = 1; i < s.size(); ++i) DrawSegment(canvas, s[i - 1], s[i]);
}

// The tip is pulled back ArrowOffset pixels from the end towards rest, and the barbs are
// ArrowLength times zoom long at ArrowAngle degrees. The head is a solid triangle in the pen
// colour, drawn in copy mode. It leaves the canvas's Font, Pen and Brush changed for later
// figures.
void TMyLine::DrawArrowHead(TDrawSurface& canvas, TPointF tip, TPointF rest) {
  const TPointF t = PointTowards(tip, rest, ArrowOffset);
  TPointF a, b;
  Barbs(t, rest, Rnd(Zoom() * ArrowLength), ArrowAngle * kPi / 180, &a, &b);
  canvas.Font = Font;
  canvas.Pen.Color = Pen.Color;
  canvas.Pen.Style = Pen.Style;
  canvas.Pen.Width = int(Rnd(Pen.Width * Zoom()));
  canvas.Pen.Mode = TPenMode::pmCopy;
  canvas.Brush.Color = Pen.Color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Polygon(QPolygonF{Q(t), Q(a), Q(b)});
}

// Only the last segment carries heads. ALeft puts one on the final point, ARight one on the
// second-to-last point, and ADouble puts one on both.
void TMyLine::DrawArrowHeads(TDrawSurface& canvas, const std::vector<TPointF>& s) {
  const std::size_t n = s.size();
  if (n < 2) return;
  if (ArrowStyle == TArrowStyle::ALeft || ArrowStyle == TArrowStyle::ADouble)
    DrawArrowHead(canvas, s[n - 1], s[n - 2]);
  if (ArrowStyle == TArrowStyle::ARight || ArrowStyle == TArrowStyle::ADouble)
    DrawArrowHead(canvas, s[n - 2], s[n - 1]);
}

// The screen path is taken once, so the stroke and the heads use the same points.
void TMyLine::Draw(TDrawSurface& canvas) {
  const std::vector<TPointF> s = ScreenPath();
  ApplyPen(canvas);
  StrokePath(canvas, s);
  DrawArrowHeads(canvas, s);
}

// Tests each segment of the rounded screen path with an 8-pixel tolerance. Vertical segments
// accept a band 8 pixels either side in X, with Y inside the segment's range. Other segments
// compare p.Y with the line's Y at p.X, inside the segment's box grown by 8. For example, segment
// (0,0)-(100,50) and p (40,25): the line's Y is 20, 5 away, so it is a hit.
bool TMyLine::HitTest(TPointF p) {
  const std::vector<TPointF> s = ScreenPath();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const double x1 = Rnd(s[i - 1].X), y1 = Rnd(s[i - 1].Y), x2 = Rnd(s[i].X), y2 = Rnd(s[i].Y);
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    if (x1 == x2) {
      if (p.X >= minX - 8 && p.X < maxX + 8 && p.Y >= minY && p.Y < maxY) return true;
      continue;
    }
    const double y = y1 + (p.X - x1) * (y2 - y1) / (x2 - x1);
    if (std::abs(p.Y - y) <= 8 && p.X >= minX - 8 && p.X <= maxX + 8 && p.Y >= minY - 8 && p.Y <= maxY + 8)
      return true;
  }
  return false;
}

void TMyLine::DrawHot() {
  if (!HotSpotDisplay) return;
  for (const TPointF& p : ScreenPath()) DrawHandle(p);
}

// Only plain lines and rule lines report a length; other classes that reach here get an empty
// Info. The value is the screen distance of the first two points, passed to MeasureText with the
// owner's unit and ratio, the zoom and the screen PPI.
std::string TMyLine::Getinfo() {
  const std::string cls = ClassName();
  if ((cls == "TMyLine" || cls == "TMyRuleLine") && PointCount() >= 2)
    Info =
        MeasureText(Dist(ScreenPoint(0), ScreenPoint(1)), UnitOf(*this), RatioOf(*this), Zoom(), ScreenPPI());
  else
    Info.clear();
  return Info;
}

// While no point is placed yet, the rubber band starts at from.
void TMyLine::Drawing(TPointF from, TPointF to) {
  if (!Canvas || !Canvas->IsActive()) return;
  // Clicks made so far, then the rubber band to the cursor.
  std::vector<TPointF> s = ScreenPath();
  if (s.empty()) s.push_back(from);
  s.push_back(to);
  XorPath(Canvas, s, false);
}

void TMyLine::Dragging(TPointF from, TPointF to) {
  XorPath(Canvas, Moved(ScreenPath(), to.X - from.X, to.Y - from.Y), false);
}

// RotateCentre is in model units, so it is mapped to the screen by zoom and draw offset; the
// cursor points are not used.
void TMyLine::Rotating(TPointF, TPointF) {
  const double z = Zoom();
  XorPath(
      Canvas,
      Turned(ScreenPath(), {RotateCentre.X * z + DrawOffsetX, RotateCentre.Y * z + DrawOffsetY}, RotateDelta),
      false);
}

// Polylines start without arrow heads and report no info.
TMyPolyLine::TMyPolyLine(TMyCAD* owner) : TMyLine(owner) { ArrowStyle = TArrowStyle::ANone; }
std::string TMyPolyLine::Getinfo() { return Info = std::string(); }

TMySector::TMySector(TMyCAD* owner) : TMyLine(owner) { ArrowStyle = TArrowStyle::ANone; }

// Shows the angle at P1 between the arms to P0 and P2, using the law of cosines on rounded screen
// distances. For example, P0 (10,0), P1 (0,0), P2 (0,10): c=10, b=10, a=14, cosine 0.02, giving "@
// 88.85". The clamp keeps acos defined when rounding pushes the ratio past ±1.
std::string TMySector::Getinfo() {
  Info.clear();
  if (PointCount() < 3) return Info;
  const TPointF s0 = ScreenPoint(0), s1 = ScreenPoint(1), s2 = ScreenPoint(2);
  const double c = Rnd(Dist(s0, s1)), b = Rnd(Dist(s1, s2)), a = Rnd(Dist(s0, s2));
  // A zero-length arm would divide by zero, so Info stays empty.
  if (b == 0 || c == 0) return Info;
  const double cosine = std::clamp((c * c + b * b - a * a) / (2 * b * c), -1.0, 1.0);
  Info = "@ " + Format("%6.2f", std::acos(cosine) * 180 / kPi);
  return Info;
}

// --- TMyRuleLine, TMyPolygon -------------------------------------------------------------

TMyRuleLine::TMyRuleLine(TMyCAD* owner) : TMyLine(owner) {
  // Rule lines default to heads at both ends, 20 long at 10°, and a small label font.
  ArrowAngle = 10;
  ArrowLength = 20;
  ArrowStyle = TArrowStyle::ADouble;
  Font.LogWidth = 5;
  Font.LogHeight = 11;
}

// The user label and its flag are copied only from another rule line.
void TMyRuleLine::Assign(const TMyShape& source) {
  TMyLine::Assign(source);
  if (const auto* rule = dynamic_cast<const TMyRuleLine*>(&source)) {
    UserInfo = rule->UserInfo;
    ShowUserInfo = rule->ShowUserInfo;
  }
}

// Draws the line, its heads, a 20-pixel tick across each end and a centred label. The end points
// are turned back by -alpha about the screen centre, so ticks and label can be laid out
// horizontally; each result is then turned by alpha again.
void TMyRuleLine::Draw(TDrawSurface& canvas) {
  // A rule line with no group links recentres its rotation on itself before drawing.
  if (PrevId < 0 && NextId < 0) RotateCentre = GetCentre();
  const std::vector<TPointF> s = ScreenPath();
  ApplyPen(canvas);
  StrokePath(canvas, s);
  DrawArrowHeads(canvas, s);
  if (s.size() < 2) return;
  const TPointF s0 = s[0], s1 = s[1];
  // The slope angle lies in (-90°, 90°], and vertical lines use 90°. It is stored in Angle, so
  // drawing updates the shape's angle.
  const double alpha = s1.X == s0.X ? kPi / 2 : std::atan((s1.Y - s0.Y) / (s1.X - s0.X));
  Angle = alpha;
  const TPointF c = GetScreenCentre();
  const TPointF a = RotatePoint(s0, c, -alpha), b = RotatePoint(s1, c, -alpha);
  ApplyPen(canvas);
  for (const TPointF& e : {a, b})
    DrawSegment(canvas, RotatePoint({e.X, e.Y - 10}, c, alpha), RotatePoint({e.X, e.Y + 10}, c, alpha));
  // The label is the user text when ShowUserInfo is set, otherwise the measured length.
  // Surrounding spaces are trimmed so that centring uses the visible width.
  std::string text =
      ShowUserInfo ? UserInfo : MeasureText(Dist(a, b), UnitOf(*this), RatioOf(*this), Zoom(), ScreenPPI());
  const auto first = text.find_first_not_of(' ');
  text =
      first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  const int w =
      MeasureRotatedText(canvas, text, Font.LogHeight, Font.LogWidth, Font.Charset, Font.Name).width();
  // The label's left edge sits (length - width) / 2 from the left end of the unturned line, with
  // its top on the line; the corner is then turned back by alpha.
  const TPointF corner = RotatePoint({std::min(a.X, b.X) + (Dist(a, b) - w) / 2, a.Y}, c, alpha);
  DrawRotatedText(canvas, text, corner.X, corner.Y, alpha, Font.Color, int(Rnd(Zoom() * Font.LogHeight)),
                  int(Rnd(Zoom() * Font.LogWidth)), Font.Charset, Font.Name);
}

// The fill is drawn without an outline, and the edges are then stroked on top through DrawSegment.
// Fewer than three points get only the stroke.
void TMyPolygon::Draw(TDrawSurface& canvas) {
  const std::vector<TPointF> s = ScreenPath();
  ApplyPen(canvas);
  canvas.Brush = Brush;  // its own fill, on the printer too
  QPolygonF poly;
  for (const TPointF& p : s) poly << Q(p);
  if (poly.size() >= 3) {
    const TPen pen = canvas.Pen;
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Polygon(poly, false);
    canvas.Pen = pen;
  }
  StrokePath(canvas, s);
}

void TMyPolygon::DrawHot() {
  if (!HotSpotDisplay) return;
  const std::vector<TPointF> s = ScreenPath();
  // Every point gets a handle except the last.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) DrawHandle(s[i]);
}

std::string TMyPolygon::Getinfo() { return Info = std::string(); }

// --- wave, free-hand, wall ------------------------------------------------------------------

void TMyWaveLine::Draw(TDrawSurface& canvas) {
  // Walks from P0 to P1 in steps of StepLength pixels (at least 1). With a length of 50 and a step
  // of 10, count is 5. Step 1 adds a straight lead-in. Steps 1 to 3 end on barbs 5 pixels off the
  // axis at 60°, with sides alternating by parity. Step 4 returns to the axis, and step 5 runs to
  // P1 and adds the heads. A line shorter than one step draws nothing.
  if (PointCount() < 2) return;
  const TPointF s0 = ScreenPoint(0), s1 = ScreenPoint(1);
  const int step = std::max<int>(1, StepLength);
  const int count = int(Rnd(Dist(s0, s1))) / step;
  if (count == 0) return;
  ApplyPen(canvas);
  for (int i = 1; i <= count; ++i) {
    const TPointF b = PointTowards(s0, s1, double(i) * step);
    if (i == 1) {
      canvas.MoveTo(Rnd(s0.X), Rnd(s0.Y));
      canvas.LineTo(Rnd(b.X), Rnd(b.Y));
    }
    if (i < count - 1) {
      TPointF first, second;
      Barbs(b, s1, 5, 60 * kPi / 180, &first, &second);
      const TPointF to = i % 2 == 1 ? second : first;
      canvas.LineTo(Rnd(to.X), Rnd(to.Y));
    } else if (i == count - 1) {
      canvas.LineTo(Rnd(b.X), Rnd(b.Y));
    }
    if (i == count) {
      canvas.LineTo(Rnd(s1.X), Rnd(s1.Y));
      if (ArrowStyle == TArrowStyle::ALeft || ArrowStyle == TArrowStyle::ADouble)
        DrawArrowHead(canvas, s1, s0);
      if (ArrowStyle == TArrowStyle::ARight || ArrowStyle == TArrowStyle::ADouble)
        DrawArrowHead(canvas, s0, s1);
    }
  }
}

void TMyFreeDraw::Draw(TDrawSurface& canvas) {
  ApplyPen(canvas);
  StrokePath(canvas, ScreenPath());
}

// Redraws the whole collected path; the cursor points are ignored.
void TMyFreeDraw::Drawing(TPointF, TPointF) { XorPath(Canvas, ScreenPath(), false); }

// After stroking, the first segment gets a 30-pixel hatch at each whole StepLength, leaning 10°
// from the direction towards P1. The ends get none. For example, a length of 45 with a step of 10
// gives hatches at 10, 20 and 30.
void TMyWallLine::Draw(TDrawSurface& canvas) {
  const std::vector<TPointF> s = ScreenPath();
  ApplyPen(canvas);
  StrokePath(canvas, s);
  if (s.size() < 2) return;
  const int step = std::max<int>(1, StepLength);
  const int count = int(Rnd(Dist(s[0], s[1]))) / step;
  for (int k = 1; k <= count - 1; ++k) {
    const TPointF b = PointTowards(s[0], s[1], double(k) * step);
    TPointF first, second;
    Barbs(b, s[1], 30, 10 * kPi / 180, &first, &second);
    DrawSegment(canvas, b, second);
  }
}

// --- connector ----------------------------------------------------------------------------

void TMyLinkLineShape::BindLink(const TLinkEnds& ends) {
  // Replaces ends and bindings; Path fills Points, which Draw places between StartPoint and
  // EndPoint.
  StartShape = ends.StartShape;
  EndShape = ends.EndShape;
  StartIndex = ends.StartIndex;
  EndIndex = ends.EndIndex;
  StartPoint = ends.StartPoint;
  EndPoint = ends.EndPoint;
  Points.clear();
  for (const TPointF& p : ends.Path) AddPoint(p);
}

void TMyLinkLineShape::Draw(TDrawSurface& canvas) {
  // A bound end follows its shape's link point.
  auto bound = [](TMyShape* shape, int index, TPointF fallback) {
    // LinkPoints are in model units, as TMyRectangle::Draw sets them. With no shape, or an index
    // out of range, the stored point is kept.
    if (shape && index >= 0 && index < int(shape->LinkPoints.size()))
      return shape->LinkPoints[std::size_t(index)];
    return fallback;
  };
  // The followed points are stored back, so a later Draw without a bound shape starts from the
  // last followed position.
  StartPoint = bound(StartShape, StartIndex, StartPoint);
  EndPoint = bound(EndShape, EndIndex, EndPoint);
  const double z = Zoom();
  auto screen = [&](TPointF m) { return TPointF{m.X * z + DrawOffsetX, m.Y * z + DrawOffsetY}; };
  std::vector<TPointF> s{screen(StartPoint)};
  for (const TPointF& p : ScreenPath()) s.push_back(p);
  s.push_back(screen(EndPoint));
  ApplyPen(canvas);
  // Both ends bound: black; otherwise the shape's own pen (a defined one).
  if (StartShape && EndShape) canvas.Pen.Color = clBlack;
  StrokePath(canvas, s);
}

// --- TMyRectangle -------------------------------------------------------------------------

double TMyRectangle::BoxWidth() const { return PointCount() >= 2 ? Rnd(Dist(Points[0], Points[1])) : 0; }
// Width and height are the rounded model lengths of edges P0-P1 and P1-P2, so they hold for a
// turned box. With too few points they are 0.
double TMyRectangle::BoxHeight() const { return PointCount() >= 3 ? Rnd(Dist(Points[1], Points[2])) : 0; }

QPolygonF TMyRectangle::ScreenCorners() const {
  QPolygonF poly;
  for (int i = 0; i < std::min(4, PointCount()); ++i) poly << Q(ScreenPoint(i));
  return poly;
}

// Solves a + t(b - a) on line c-d. For corners (0,0), (10,0), (10,4), (0,4): den is 80 and t is
// 0.5, so the centre is (5,2). Parallel diagonals (den 0) show a warning and fall back to the base
// centre.
TPointF TMyRectangle::GetCentre() {
  if (PointCount() < 4) return TMyShape::GetCentre();
  // Where the diagonals P0-P2 and P1-P3 cross.
  const TPointF a = Points[0], b = Points[2], c = Points[1], d = Points[3];
  const double den = (b.X - a.X) * (d.Y - c.Y) - (b.Y - a.Y) * (d.X - c.X);
  if (den == 0) {
    ShowWarning("error");
    return TMyShape::GetCentre();
  }
  const double t = ((c.X - a.X) * (d.Y - c.Y) - (c.Y - a.Y) * (d.X - c.X)) / den;
  return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

// Fills the screen quad with the shape's brush and no outline, then strokes the four edges, with
// P3 closing back to P0.
void TMyRectangle::FillBox(TDrawSurface& canvas) {
  const QPolygonF poly = ScreenCorners();
  if (poly.size() < 4) return;
  canvas.Brush = Brush;
  const TPen pen = canvas.Pen;
  canvas.Pen.Style = TPenStyle::psClear;
  canvas.Polygon(poly, false);
  canvas.Pen = pen;
  for (int i = 0; i < 4; ++i) DrawSegment(canvas, ScreenPoint(i), ScreenPoint((i + 1) % 4));
}

void TMyRectangle::Draw(TDrawSurface& canvas) {
  if (PointCount() < 4) return;
  ApplyPen(canvas);
  FillBox(canvas);
  const TPointF p0 = Points[0], p1 = Points[1], p2 = Points[2], p3 = Points[3];
  // Connector anchors in model units, for edges P0-P1, P1-P2, P2-P3 and P3-P0; a connector bound
  // by index follows them.
  LinkPoints = {{(p0.X + p1.X) / 2, p0.Y},
                {p1.X, (p1.Y + p2.Y) / 2},
                {(p2.X + p3.X) / 2, p2.Y},
                {p3.X, (p3.Y + p0.Y) / 2}};
}

// Point inside the screen quad using even-odd, with no tolerance; fewer than four corners never
// hit.
bool TMyRectangle::HitTest(TPointF p) {
  const QPolygonF poly = ScreenCorners();
  return poly.size() == 4 && poly.containsPoint(QPointF(p.X, p.Y), Qt::OddEvenFill);
}

void TMyRectangle::DrawHot() {
  if (!HotSpotDisplay) return;
  for (int i = 0; i < std::min(4, PointCount()); ++i) DrawHandle(ScreenPoint(i));
}

// Converts an area in model units squared. Multiplying by ratio squared and dividing by PPI
// squared gives square inches, and 25.4 squared more gives mm². For example, 9216 at ratio 1 and
// 96 PPI is 1 square inch, or 645.16 mm².
std::string TMyRectangle::AreaText(double a) const {
  const double ratio = RatioOf(*this), ppi = ScreenPPI();
  const double q = a * ratio * ratio / (ppi * ppi);
  const double mm2 = q * 25.4 * 25.4;
  double value = a * ratio * ratio;
  const char* unit = "pixel(s)2";
  switch (UnitOf(*this)) {
    case TUnits::pixel:
      break;
    case TUnits::mm:
      value = mm2, unit = "mm2";
      break;
    case TUnits::dm:
      value = mm2 / 10000, unit = "dm2";
      break;
    case TUnits::m:
      value = mm2 / 1000000, unit = "m2";
      break;
    case TUnits::inch:
      value = q, unit = "inch2";
      break;
  }
  return "Area=" + Format("%9.2f", value) + unit;
}

std::string TMyRectangle::Getinfo() { return Info = AreaText(BoxWidth() * BoxHeight()); }

// Width and height of the dragged box in the owner's unit, joined by a carriage return. The unit
// selects the suffix by enumerator order: pixel, mm, dm, m, inch.
std::string TMyRectangle::GetMeasureText(TPointF from, TPointF to) {
  static const char* const kWidth[] = {" pixel(s)", " mm", " dm", " m", " in"};
  static const char* const kHeight[] = {"pixel(s)", "mm", "dm", "m", "in"};
  const TUnits u = UnitOf(*this);
  const double w = MeasureValue(std::abs(to.X - from.X), u, RatioOf(*this), Zoom(), ScreenPPI());
  const double h = MeasureValue(std::abs(to.Y - from.Y), u, RatioOf(*this), Zoom(), ScreenPPI());
  return "m=" + Format("%9.2f", w) + kWidth[int(u)] + "\r" + "n=" + Format("%9.2f", h) + kHeight[int(u)];
}

// Outline of the box from the drag start to the cursor.
void TMyRectangle::Drawing(TPointF from, TPointF to) {
  XorPath(Canvas, {from, {to.X, from.Y}, to, {from.X, to.Y}}, true);
}

void TMyRectangle::Dragging(TPointF from, TPointF to) {
  std::vector<TPointF> s;
  for (int i = 0; i < std::min(4, PointCount()); ++i) s.push_back(ScreenPoint(i));
  XorPath(Canvas, Moved(s, to.X - from.X, to.Y - from.Y), true);
}

void TMyRectangle::Rotating(TPointF, TPointF) {
  std::vector<TPointF> s;
  for (int i = 0; i < std::min(4, PointCount()); ++i) s.push_back(ScreenPoint(i));
  const double z = Zoom();
  XorPath(Canvas,
          Turned(s, {RotateCentre.X * z + DrawOffsetX, RotateCentre.Y * z + DrawOffsetY}, RotateDelta), true);
}

// --- ellipse, text, picture -------------------------------------------------------------------

void TMyEllipse::Draw(TDrawSurface& canvas) {
  if (PointCount() < 4) return;
  ApplyPen(canvas);
  const TPointF c = GetScreenCentre();
  // The radii are half the model edges times zoom, so they follow the box even when it is turned.
  const double rx = Zoom() * BoxWidth() / 2, ry = Zoom() * BoxHeight() / 2, a = Angle;
  std::vector<QPointF> pts;
  // 75 points at 5° steps from 0 to 370°, so the last points overlap the start and the outline
  // closes. Sine gives x and cosine gives y, and each point is then turned by Angle about the
  // screen centre.
  for (int i = 0; i <= 74; ++i) {
    const double t = i * kPi / 36;
    const double u = rx * std::sin(t), v = ry * std::cos(t);
    pts.emplace_back(Rnd(u * std::cos(a) - v * std::sin(a) + c.X),
                     Rnd(u * std::sin(a) + v * std::cos(a) + c.Y));
  }
  QPainterPath path(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
  canvas.StrokeAndFillPath(path);
  for (std::size_t i = 1; i < pts.size(); ++i)
    canvas.Line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y());
}

// Feedback is the bounding-box ellipse, drawn with whatever pen and brush the canvas holds.
void TMyEllipse::Drawing(TPointF from, TPointF to) {
  if (!Canvas || !Canvas->IsActive()) return;
  Canvas->Ellipse(std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X),
                  std::max(from.Y, to.Y));
}

// Area of the ellipse as π times the two half edges.
std::string TMyEllipse::Getinfo() { return Info = AreaText(kPi * (BoxWidth() / 2) * (BoxHeight() / 2)); }

void TMyText::Draw(TDrawSurface& canvas) {
  if (PointCount() < 1) return;
  ApplyPen(canvas);
  const double z = Zoom();
  const int logW = int(Rnd(z * Font.LogWidth)), logH = int(Rnd(z * Font.LogHeight));
  const double a = Angle;
  // With Angle at 0, P1 to P3 can be laid out upright from P0; SetAngle(a) puts the original angle
  // back afterwards.
  SetAngle(0);
  // The box follows the text at its drawn size.
  const QSize extent = MeasureRotatedText(canvas, Info, logH, logW, Font.Charset, Font.Name);
  const TPointF p0 = Points[0];
  Points.resize(4);
  // The measured extent is divided by zoom, so at zoom 2 an 80 by 20 pixel text gives a 40 by 10
  // model box.
  Points[1] = {p0.X + extent.width() / z, p0.Y};
  Points[2] = {Points[1].X, p0.Y + extent.height() / z};
  Points[3] = {p0.X, Points[2].Y};
  SetAngle(a);
  const TPointF s0 = ScreenPoint(0);
  DrawRotatedText(canvas, Info, s0.X, s0.Y, Angle, Font.Color, logH, logW, Font.Charset, Font.Name);
}

// Resizes the box to the picture's pixel size in model units, keeping P0 (the origin when there
// were no points). Any turn of the old corners is dropped.
void TMyImage::SetBitmap(const QImage& image) {
  bitmap_ = image;
  if (Points.empty()) Points.push_back({0, 0});
  const TPointF p0 = Points[0];
  const double w = image.width(), h = image.height();
  Points = {p0, {p0.X + w, p0.Y}, {p0.X + w, p0.Y + h}, {p0.X, p0.Y + h}};
}

void TMyImage::Assign(const TMyShape& source) {
  TMyRectangle::Assign(source);
  // The picture and its flag are copied only when the source reports the class name TMyImage; the
  // static_cast depends on that check.
  if (source.ClassName() == "TMyImage") {
    const auto& image = static_cast<const TMyImage&>(source);
    bitmap_ = image.bitmap_;
    transparent_ = image.transparent_;
  }
}

// Makes a new RGB888 image large enough for the turned bounds, white where no source pixel lands.
// For example, 100 by 50 turned by 90° gives 50 by 100.
QImage TMyImage::Rotated(const QImage& image, double angle) {
  const int W = image.width(), H = image.height();
  const double s = std::abs(std::sin(angle)), c = std::abs(std::cos(angle));
  const int outW = int(Rnd(s * H + c * W)), outH = int(Rnd(s * W + c * H));
  QImage out(std::max(1, outW), std::max(1, outH), QImage::Format_RGB888);
  out.fill(Qt::white);
  const double cx = (W - 1) / 2.0, cy = (H - 1) / 2.0, ox = (out.width() - 1) / 2.0,
               oy = (out.height() - 1) / 2.0;
  const double cs = std::cos(angle), sn = std::sin(angle);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      // Inverse turn about both centres, nearest pixel.
      const double dx = x - ox, dy = y - oy;
      const int sx = int(Rnd(dx * cs + dy * sn + cx)), sy = int(Rnd(-dx * sn + dy * cs + cy));
      if (sx >= 0 && sy >= 0 && sx < W && sy < H) out.setPixel(x, y, image.pixel(sx, sy));
    }
  return out;
}

void TMyImage::Draw(TDrawSurface& canvas) {
  if (PointCount() < 4 || bitmap_.isNull()) return;
  const double z = Zoom();
  // The picture is rescaled to the zoomed box size, at least 1 by 1.
  const int w = std::max(1, int(Rnd(z * BoxWidth()))), h = std::max(1, int(Rnd(z * BoxHeight())));
  // The working picture stays a sensible size at any zoom.
  if (double(w) * h > 64e6) return;
  QImage work(w, h, QImage::Format_RGB888);
  work.fill(Qt::white);
  {
    QPainter p(&work);
    p.drawImage(QRect(0, 0, w, h), bitmap_);
  }
  // Turned by -Angle, the reverse of the screen turn direction used for points.
  QImage copy = Angle != 0 ? Rotated(work, -Angle) : work;
  if (transparent_) {
    // The colour of the bottom-left pixel becomes see-through, as an
    // automatic transparent colour does.
    copy = copy.convertToFormat(QImage::Format_ARGB32);
    // The key is read after turning, so it may be the white background added by Rotated rather
    // than a picture pixel.
    const QRgb key = copy.pixel(0, copy.height() - 1);
    for (int y = 0; y < copy.height(); ++y)
      for (int x = 0; x < copy.width(); ++x)
        if (copy.pixel(x, y) == key) copy.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  ApplyPen(canvas);
  // Clipped to the screen quad so the bounding-box image shows only inside the turned box;
  // ClearClip afterwards turns all clipping off.
  canvas.SetClipPolygon(ScreenCorners(), true);
  // The turned image's top-left corner goes on the smallest X and Y of the four screen corners.
  double minX = ScreenPoint(0).X, minY = ScreenPoint(0).Y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, ScreenPoint(i).X);
    minY = std::min(minY, ScreenPoint(i).Y);
  }
  canvas.DrawImage(Rnd(minX), Rnd(minY), copy);
  canvas.ClearClip();
}

// --- combined symbols -------------------------------------------------------------------------

TMyCombineShape::TMyCombineShape(TMyCAD* owner) : TMyRectangle(owner) {
  // A new combined shape takes the owner's currently chosen symbol name.
  if (owner) MycmbShapeName = owner->CurrentCmbShapeName;
}

void TMyCombineShape::Assign(const TMyShape& source) {
  TMyRectangle::Assign(source);
  if (const auto* c = dynamic_cast<const TMyCombineShape*>(&source)) MycmbShapeName = c->MycmbShapeName;
}

// Creates one shape per member of the named symbol and chains them by id. This shape's NextId
// points to the first member, and each member's PrevId is its id minus 1 and its NextId its id
// plus 1, with -1 for the last. These links match neighbours only if NextShapeId hands out
// consecutive ids. Members whose class cannot be made are skipped.
void TMyCombineShape::CreateGroupMembers() {
  TMyCAD* cad = Owner();
  const std::vector<std::string>* members = FindCmbShape(MycmbShapeName);
  if (!cad || !members) return;
  IsGroupMember = true;
  for (std::size_t k = 0; k < members->size(); ++k) {
    TMyShape* m = CreateShapeClass(cad, MemberClassName((*members)[k]));
    if (!m) continue;
    m->ShapeId = cad->NextShapeId();
    if (k == 0) NextId = m->ShapeId;
    m->IsGroupMember = true;
    m->PrevId = m->ShapeId - 1;
    m->NextId = k + 1 < members->size() ? m->ShapeId + 1 : -1;
    m->LayerId = cad->CurrentLayerId();
    m->Locked = false;
    cad->AddShape(m);
  }
}

// Walks the id chain from NextId and gives each member this shape's pen, brush, font and rotation
// settings. Its points come from the symbol text. The walk stops at a missing id or at -1.
void TMyCombineShape::LayoutGroupMembers() {
  TMyCAD* cad = Owner();
  const std::vector<std::string>* members = FindCmbShape(MycmbShapeName);
  if (!cad || !members || PointCount() < 4) return;
  const double a = Angle, z = Zoom();
  SetAngle(0);
  // The box is measured with Angle 0 in zoomed units; the draw offset is added per point.
  const TPointF t{MinCorner().X * z, MinCorner().Y * z};
  const double W = Rnd(z * BoxWidth()), H = Rnd(z * BoxHeight());
  SetAngle(a);
  const TPointF centre{RotateCentre.X * z + DrawOffsetX, RotateCentre.Y * z + DrawOffsetY};
  int id = NextId;
  for (std::size_t k = 0; k < members->size() && id >= 0; ++k) {
    TMyShape* m = cad->FindShapeById(id);
    if (!m) break;
    m->RotateCentre = RotateCentre;
    m->RotateDelta = RotateDelta;
    m->Pen = Pen;
    m->Brush = Brush;
    m->Font = Font;
    m->ClearPoints();
    m->Angle = a;
    const std::string& text = (*members)[k];
    for (int i = 0; i < MemberPointCount(text); ++i) {
      const TPointF mp = MemberPoint(text, i);
      // A member point (x, y) is a percentage of the box. For example, 50,20 in a 200 by 100 box
      // lies 100, 20 from the corner before the turn.
      const TPointF p{W * mp.X / 100 + t.X + DrawOffsetX, H * mp.Y / 100 + t.Y + DrawOffsetY};
      m->AddPoint(RotatePoint(p, centre, a));
    }
    id = m->NextId;
  }
}

// --- arc and Bézier ---------------------------------------------------------------------------

void TMyArc::Draw(TDrawSurface& canvas) {
  // P0 and P1 are the box corners; P2 and P3 are the points the arc starts and ends towards.
  if (PointCount() < 4) return;
  ApplyPen(canvas);
  const TPointF s0 = ScreenPoint(0), s1 = ScreenPoint(1), s2 = ScreenPoint(2), s3 = ScreenPoint(3);
  canvas.Arc(Rnd(s0.X), Rnd(s0.Y), Rnd(s1.X), Rnd(s1.Y), Rnd(s2.X), Rnd(s2.Y), Rnd(s3.X), Rnd(s3.Y));
}

// Hits anywhere in the box between P0 and P1, whichever part of the ellipse is drawn.
bool TMyArc::HitTest(TPointF p) {
  if (PointCount() < 2) return false;
  const TPointF a = ScreenPoint(0), b = ScreenPoint(1);
  return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
         p.Y <= std::max(a.Y, b.Y);
}

void TMyArc::DrawHot() {
  if (!HotSpotDisplay || PointCount() < 2) return;
  const TPointF a = ScreenPoint(0), b = ScreenPoint(1);
  // Handles at the four box corners formed from P0 and P1.
  for (const TPointF& p : {a, TPointF{b.X, a.Y}, b, TPointF{a.X, b.Y}}) DrawHandle(p);
}

void TMyArc::Drawing(TPointF from, TPointF to) {
  if (!Canvas || !Canvas->IsActive()) return;
  // Before the box is set, feedback is the ellipse being dragged. Afterwards, a line from the box
  // centre to the cursor shows the ray being chosen.
  if (PointCount() <= 1) {
    Canvas->Ellipse(std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X),
                    std::max(from.Y, to.Y));
    return;
  }
  const TPointF a = ScreenPoint(0), b = ScreenPoint(1);
  DrawSegment(*Canvas, {a.X + (b.X - a.X) / 2, a.Y + (b.Y - a.Y) / 2}, to);
}

namespace {
QPolygonF BezierPoints(const std::vector<TPointF>& s) {
  QPolygonF poly;
  for (const TPointF& p : s) poly << Q(p);
  return poly;
}
void XorBezier(TDrawSurface* canvas, const std::vector<TPointF>& s) {
  if (!canvas || !canvas->IsActive() || s.size() < 4) return;
  std::vector<TPointF> t = s;
  // Cut to 1 + 3k points, so 8 points become 7.
  t.resize(1 + (t.size() - 1) / 3 * 3);
  canvas->PolyBezier(BezierPoints(t));
}
}  // namespace

void TMyPolyBezier::Draw(TDrawSurface& canvas) {
  if (PointCount() < 4) return;
  ApplyPen(canvas);
  std::vector<TPointF> s = ScreenOf(*this);
  s.resize(1 + (s.size() - 1) / 3 * 3);
  canvas.PolyBezier(BezierPoints(s));
}

// Flattens the curve into polygons and hits when any flattened vertex lies within 10 pixels after
// rounding; the unrounded screen points are used here.
bool TMyPolyBezier::HitTest(TPointF p) {
  const std::vector<TPointF> s = ScreenOf(*this);
  if (s.size() < 4) return false;
  QPainterPath path(QPointF(s[0].X, s[0].Y));
  for (std::size_t i = 1; i + 2 < s.size(); i += 3)
    path.cubicTo(QPointF(s[i].X, s[i].Y), QPointF(s[i + 1].X, s[i + 1].Y), QPointF(s[i + 2].X, s[i + 2].Y));
  for (const QPolygonF& poly : path.toSubpathPolygons())
    for (const QPointF& v : poly)
      if (Rnd(std::hypot(v.x() - p.X, v.y() - p.Y)) < 10) return true;
  return false;
}

void TMyPolyBezier::DrawHot() {
  if (!HotSpotDisplay) return;
  const std::vector<TPointF> s = ScreenOf(*this);
  for (const TPointF& p : s) DrawHandle(p);
  // With at least 5 points, lines join the control points either side of each inner joint: s2 to
  // s4, s5 to s7 and so on.
  if (s.size() >= 5 && Canvas)
    for (std::size_t i = 2; i + 2 < s.size(); i += 3) DrawSegment(*Canvas, s[i], s[i + 2]);
}

void TMyPolyBezier::Drawing(TPointF, TPointF to) {
  std::vector<TPointF> s = ScreenOf(*this);
  if (s.empty()) return;
  while (s.size() < 4 || (s.size() - 1) % 3 != 0) s.push_back(to);
  XorBezier(Canvas, s);
}

void TMyPolyBezier::Dragging(TPointF from, TPointF to) {
  XorBezier(Canvas, Moved(ScreenOf(*this), to.X - from.X, to.Y - from.Y));
}

void TMyPolyBezier::Rotating(TPointF, TPointF) {
  const double z = Zoom();
  XorBezier(Canvas,
            Turned(ScreenOf(*this), {RotateCentre.X * z + DrawOffsetX, RotateCentre.Y * z + DrawOffsetY},
                   RotateDelta));
}

// --- the symbol library and the factory ------------------------------------------------------------

namespace {
// The function-local static keeps the library alive for the process and builds it on first use.
std::vector<CmbShape>& Library() {
  static std::vector<CmbShape> library;
  return library;
}
}  // namespace

const std::vector<CmbShape>& CmbShapes() { return Library(); }

// Fills the library once; later calls find it non-empty and return. Each member is a class name
// and x,y pairs read by MemberClassName, MemberPointCount and MemberPoint, which
// LayoutGroupMembers treats as percentages of the box.
void RegisterCmbShapes() {
  if (!Library().empty()) return;
  Library() = {
      {"DL_BYQ1",
       {"[TMyLine|50,0;50,20]", "[TMyEllipse|0,20;100,20;100,55;0,55]",
        "[TMyEllipse|0,45;100,45;100,80;0,80]", "[TMyLine|50,80;50,100]"}},
      {"DL_KG", {"[TMyLine|50,0;50,30]", "[TMyLine|10,20;50,70]", "[TMyLine|50,70;50,100]"}},
      {"DL_JD",
       {"[TMyLine|50,0;50,50]", "[TMyLine|0,50;100,50]", "[TMyLine|20,70;80,70]", "[TMyLine|40,90;60,90]"}},
      {"DL_CT3",
       {"[TMyLine|20,0;20,100]", "[TMyLine|50,0;50,100]", "[TMyLine|80,0;80,100]",
        "[TMyEllipse|10,35;30,35;30,65;10,65]", "[TMyEllipse|40,35;60,35;60,65;40,65]",
        "[TMyEllipse|70,35;90,35;90,65;70,65]"}},
      {"DL_LINE1",
       {"[TMyLine|50,0;50,50]", "[TMyLine|0,50;0,100]", "[TMyLine|0,50;100,50]", "[TMyLine|100,50;100,100]"}},
      {"DL_BLQ",
       {"[TMyRectangle|0,0;100,0;100,100;0,100]", "[TMyLine|0,20;100,20]", "[TMyLine|0,40;100,40]",
        "[TMyLine|0,60;100,60]", "[TMyLine|0,80;100,80]"}},
      {"DL_BYQ2",
       {"[TMyLine|50,0;50,20]", "[TMyEllipse|20,20;80,20;80,60;20,60]", "[TMyEllipse|0,40;60,40;60,80;0,80]",
        "[TMyEllipse|40,40;100,40;100,80;40,80]", "[TMyLine|30,80;30,100]", "[TMyLine|70,80;70,100]"}},
      {"DL_BYQ3",
       {"[TMyLine|50,0;50,20]", "[TMyEllipse|0,20;100,20;100,55;0,55]", "[TMyLine|50,25;15,40]",
        "[TMyLine|50,25;85,40]", "[TMyLine|15,40;85,40]", "[TMyEllipse|0,45;100,45;100,80;0,80]",
        "[TMyLine|50,50;50,60]", "[TMyLine|15,70;50,60]", "[TMyLine|85,70;50,60]", "[TMyLine|50,80;50,100]"}},
      {"DL_DRQ3",
       {"[TMyLine|50,0;22,47]", "[TMyLine|22,55;0,100]", "[TMyLine|50,0;100,100]",
        "[TMyLine|0,100;100,100]"}},
      {"DL_DD", {"[TMyEllipse|0,0;100,0;100,100;0,100]", "[TMyLine|20,20;80,80]", "[TMyLine|80,20;20,80]"}},
      {"DL_DL",
       {"[TMyLine|50,0;50,20]", "[TMyLine|0,20;50,60]", "[TMyLine|100,20;50,60]", "[TMyLine|0,20;100,20]",
        "[TMyLine|50,60;50,100]"}},
      {"DL_RS", {"[TMyRectangle|0,20;100,20;100,80;0,80]", "[TMyLine|50,0;50,100]", "[TMyLine|50,0;50,100]"}},
      {"DL_DRQ1",
       {"[TMyLine|50,0;50,40]", "[TMyLine|0,40;100,40]", "[TMyLine|0,60;100,60]", "[TMyLine|50,60;50,100]"}},
      {"Gst_Line",
       {"[TMyLine|50,0;50,60]", "[TMyLine|50,60;20,45]", "[TMyLine|50,60;80,45]", "[TMyLine|50,70;50,80]",
        "[TMyLine|50,90;50,100]"}},
  };
}

// Exact-name linear search. The pointer stays valid because the library is assigned only while it
// is empty; an unknown name gives nullptr.
const std::vector<std::string>* FindCmbShape(const std::string& name) {
  for (const CmbShape& s : Library())
    if (s.Name == name) return &s.Members;
  return nullptr;
}

// True for shapes derived from any of these four classes; nullptr gives false.
bool IsGenericShape(const TMyShape* s) {
  return dynamic_cast<const TMyLine*>(s) || dynamic_cast<const TMyRectangle*>(s) ||
         dynamic_cast<const TMyArc*>(s) || dynamic_cast<const TMyPolyBezier*>(s);
}

// The library is filled first so that combined shapes can find their members. Each maker creates
// the named class for the given canvas.
void RegisterGenericShapes() {
  RegisterCmbShapes();
  auto reg = [](const char* name, auto make) { RegisterShapeClass(name, make); };
  reg("TMyLine", [](TMyCAD* c) -> TMyShape* { return new TMyLine(c); });
  reg("TMyPolyLine", [](TMyCAD* c) -> TMyShape* { return new TMyPolyLine(c); });
  reg("TMySector", [](TMyCAD* c) -> TMyShape* { return new TMySector(c); });
  reg("TMyRuleLine", [](TMyCAD* c) -> TMyShape* { return new TMyRuleLine(c); });
  reg("TMyPolygon", [](TMyCAD* c) -> TMyShape* { return new TMyPolygon(c); });
  reg("TMyWaveLine", [](TMyCAD* c) -> TMyShape* { return new TMyWaveLine(c); });
  reg("TMyFreeDraw", [](TMyCAD* c) -> TMyShape* { return new TMyFreeDraw(c); });
  reg("TMyWallLine", [](TMyCAD* c) -> TMyShape* { return new TMyWallLine(c); });
  reg("TMyLinkLineShape", [](TMyCAD* c) -> TMyShape* { return new TMyLinkLineShape(c); });
  reg("TMyRectangle", [](TMyCAD* c) -> TMyShape* { return new TMyRectangle(c); });
  reg("TMyEllipse", [](TMyCAD* c) -> TMyShape* { return new TMyEllipse(c); });
  reg("TMyText", [](TMyCAD* c) -> TMyShape* { return new TMyText(c); });
  reg("TMyImage", [](TMyCAD* c) -> TMyShape* { return new TMyImage(c); });
  reg("TMyCombineShape", [](TMyCAD* c) -> TMyShape* { return new TMyCombineShape(c); });
  reg("TMyGroupShape", [](TMyCAD* c) -> TMyShape* { return new TMyGroupShape(c); });
  reg("TMyArc", [](TMyCAD* c) -> TMyShape* { return new TMyArc(c); });
  reg("TMyPolyBezier", [](TMyCAD* c) -> TMyShape* { return new TMyPolyBezier(c); });
}

}  // namespace varuno
