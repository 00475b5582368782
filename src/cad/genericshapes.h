#pragma once
// The generic drawing shapes of the canvas: lines (plain, poly, sector,
// dimension, wave, free-hand, wall, connector, polygon), the box family
// (rectangle, ellipse, text, picture, combined symbol, group), arcs and
// Bézier curves, and the built-in symbol library that combined shapes draw
// from. Planners use them to annotate a chart.
#include <QImage>
#include <string>
#include <vector>

#include "cad/myshape.h"

namespace varuno {

// --- line family --------------------------------------------------------------

class TMyLine : public TMyShape {
 public:
  explicit TMyLine(TMyCAD* owner);
  std::string ClassName() const override { return "TMyLine"; }

  std::uint8_t ArrowOffset = 0;   // screen pixels
  std::uint8_t ArrowLength = 20;  // pixels at zoom 1
  int ArrowAngle = 30;            // degrees
  TArrowStyle ArrowStyle = TArrowStyle::ANone;

  void Assign(const TMyShape& source) override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void DrawHot() override;
  std::string Getinfo() override;
  void Drawing(TPointF from, TPointF to) override;
  void Dragging(TPointF from, TPointF to) override;
  void Rotating(TPointF from, TPointF to) override;

  // Screen points of the path.
  std::vector<TPointF> ScreenPath() const;
  // The filled arrow head with its tip at `tip`, pointing away from `rest`.
  void DrawArrowHead(TDrawSurface& canvas, TPointF tip, TPointF rest);

 protected:
  // The heads on the last segment by ArrowStyle.
  void DrawArrowHeads(TDrawSurface& canvas, const std::vector<TPointF>& s);
  void StrokePath(TDrawSurface& canvas, const std::vector<TPointF>& s);
};

class TMyPolyLine : public TMyLine {
 public:
  explicit TMyPolyLine(TMyCAD* owner);
  std::string ClassName() const override { return "TMyPolyLine"; }
  std::string Getinfo() override;
};

class TMySector : public TMyLine {
 public:
  explicit TMySector(TMyCAD* owner);
  std::string ClassName() const override { return "TMySector"; }
  std::string Getinfo() override;  // "@ " and the angle at P1
};

class TMyRuleLine : public TMyLine {
 public:
  explicit TMyRuleLine(TMyCAD* owner);
  std::string ClassName() const override { return "TMyRuleLine"; }
  std::string UserInfo;
  bool ShowUserInfo = false;
  void Assign(const TMyShape& source) override;
  void Draw(TDrawSurface& canvas) override;
};

class TMyPolygon : public TMyRuleLine {
 public:
  explicit TMyPolygon(TMyCAD* owner) : TMyRuleLine(owner) {}
  std::string ClassName() const override { return "TMyPolygon"; }
  void Draw(TDrawSurface& canvas) override;
  void DrawHot() override;
  std::string Getinfo() override;
};

class TMyWaveLine : public TMyLine {
 public:
  explicit TMyWaveLine(TMyCAD* owner) : TMyLine(owner) {}
  std::string ClassName() const override { return "TMyWaveLine"; }
  void Draw(TDrawSurface& canvas) override;
  std::string Getinfo() override { return Info = std::string(); }
};

class TMyFreeDraw : public TMyWaveLine {
 public:
  explicit TMyFreeDraw(TMyCAD* owner) : TMyWaveLine(owner) {}
  std::string ClassName() const override { return "TMyFreeDraw"; }
  void Draw(TDrawSurface& canvas) override;
  void Drawing(TPointF from, TPointF to) override;
};

class TMyWallLine : public TMyLine {
 public:
  explicit TMyWallLine(TMyCAD* owner) : TMyLine(owner) {}
  std::string ClassName() const override { return "TMyWallLine"; }
  void Draw(TDrawSurface& canvas) override;
  std::string Getinfo() override { return Info = std::string(); }
};

class TMyLinkLineShape : public TMyLine {
 public:
  explicit TMyLinkLineShape(TMyCAD* owner) : TMyLine(owner) {}
  std::string ClassName() const override { return "TMyLinkLineShape"; }
  TMyShape* StartShape = nullptr;
  TMyShape* EndShape = nullptr;
  int StartIndex = -1;
  int EndIndex = -1;
  TPointF StartPoint;
  TPointF EndPoint;
  void BindLink(const TLinkEnds& ends) override;
  void Draw(TDrawSurface& canvas) override;
  std::string Getinfo() override { return Info = std::string(); }
};

// --- box family ------------------------------------------------------------------

class TMyRectangle : public TMyShape {
 public:
  explicit TMyRectangle(TMyCAD* owner) : TMyShape(owner) {}
  std::string ClassName() const override { return "TMyRectangle"; }
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void DrawHot() override;
  std::string Getinfo() override;
  std::string GetMeasureText(TPointF from, TPointF to) override;
  void Drawing(TPointF from, TPointF to) override;
  void Dragging(TPointF from, TPointF to) override;
  void Rotating(TPointF from, TPointF to) override;
  TPointF GetCentre() override;

  // |P0P1| and |P1P2|, model units, rounded.
  double BoxWidth() const;
  double BoxHeight() const;
  QPolygonF ScreenCorners() const;

 protected:
  // "Area=" and the area in the canvas's unit.
  std::string AreaText(double modelArea) const;
  void FillBox(TDrawSurface& canvas);
};

class TMyEllipse : public TMyRectangle {
 public:
  explicit TMyEllipse(TMyCAD* owner) : TMyRectangle(owner) {}
  std::string ClassName() const override { return "TMyEllipse"; }
  void Draw(TDrawSurface& canvas) override;
  void Drawing(TPointF from, TPointF to) override;
  std::string Getinfo() override;
};

class TMyText : public TMyRectangle {
 public:
  explicit TMyText(TMyCAD* owner) : TMyRectangle(owner) {}
  std::string ClassName() const override { return "TMyText"; }
  void Draw(TDrawSurface& canvas) override;
  std::string Getinfo() override { return Info; }
};

class TMyImage : public TMyRectangle {
 public:
  explicit TMyImage(TMyCAD* owner) : TMyRectangle(owner) {}
  std::string ClassName() const override { return "TMyImage"; }
  const QImage& Bitmap() const { return bitmap_; }
  // Takes the picture and sizes the box to it (pixels as model units).
  void SetBitmap(const QImage& image);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }
  void Assign(const TMyShape& source) override;
  void Draw(TDrawSurface& canvas) override;
  // The working picture turned by `angle` (radians) with nearest-pixel
  // sampling; what falls outside the picture is white.
  static QImage Rotated(const QImage& image, double angle);

 private:
  QImage bitmap_;
  bool transparent_ = false;
};

class TMyCombineShape : public TMyRectangle {
 public:
  explicit TMyCombineShape(TMyCAD* owner);
  std::string ClassName() const override { return "TMyCombineShape"; }
  std::string MycmbShapeName;
  void Assign(const TMyShape& source) override;
  void Draw(TDrawSurface&) override {}
  void CreateGroupMembers() override;
  void LayoutGroupMembers() override;
};

class TMyGroupShape : public TMyRectangle {
 public:
  explicit TMyGroupShape(TMyCAD* owner) : TMyRectangle(owner) {}
  std::string ClassName() const override { return "TMyGroupShape"; }
  void Draw(TDrawSurface&) override {}
};

// --- arc and Bézier --------------------------------------------------------------------

class TMyArc : public TMyShape {
 public:
  explicit TMyArc(TMyCAD* owner) : TMyShape(owner) {}
  std::string ClassName() const override { return "TMyArc"; }
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void DrawHot() override;
  void Drawing(TPointF from, TPointF to) override;
  std::string Getinfo() override { return Info = std::string(); }
};

class TMyPolyBezier : public TMyShape {
 public:
  explicit TMyPolyBezier(TMyCAD* owner) : TMyShape(owner) {}
  std::string ClassName() const override { return "TMyPolyBezier"; }
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void DrawHot() override;
  void Drawing(TPointF from, TPointF to) override;
  void Dragging(TPointF from, TPointF to) override;
  void Rotating(TPointF from, TPointF to) override;
  std::string Getinfo() override { return Info = std::string(); }
};

// --- symbol library ------------------------------------------------------------------

struct CmbShape {
  std::string Name;
  std::vector<std::string> Members;  // "[Class|x,y;x,y;...]", points in percent of the box
};
// The process-wide library, in registration order.
const std::vector<CmbShape>& CmbShapes();
// Adds the built-in symbols once; later calls change nothing.
void RegisterCmbShapes();
// The members of the first symbol with exactly this name; null when none.
const std::vector<std::string>* FindCmbShape(const std::string& name);

// True for the generic shapes (annotations), false for the plan's own.
bool IsGenericShape(const TMyShape* shape);

// Registers every generic class with the shape factory (idempotent).
void RegisterGenericShapes();

// Geometry shared by arrow heads, waves and hatches: the point `t` from `a`
// towards `b`, and the two barbs at `a` of length `length` and half-angle
// `angle` (radians) pointing back towards `b`.
TPointF PointTowards(TPointF a, TPointF b, double t);
void Barbs(TPointF a, TPointF b, double length, double angle, TPointF* first, TPointF* second);

}  // namespace varuno
