// TMyShape: the base of everything drawn on the canvas. A shape keeps its
// points in model units (screen pixels at zoom 1), its drawing attributes, its
// identity (shape id and layer), its group links and its rotation, and offers
// the virtual operations the canvas calls to paint, hit-test, drag and rotate.
#pragma once

#include <string>
#include <vector>

#include <QRect>

#include "cad/cadtypes.h"
#include "cad/drawsurface.h"

namespace varuno {

class TMyCAD;

// Where a connector made with the linking tool is bound. A free end has no
// shape and takes the mouse point.
struct TLinkEnds {
  class TMyShape* StartShape = nullptr;
  int StartIndex = -1;
  TPointF StartPoint;
  class TMyShape* EndShape = nullptr;
  int EndIndex = -1;
  TPointF EndPoint;
  std::vector<TPointF> Path;  // screen points of the axis-parallel path
};

class TMyShape {
 public:
  // A shape belongs to its canvas (owner) from creation on, but is painted
  // and hit only once the canvas has added it to its list.
  explicit TMyShape(TMyCAD* owner);
  virtual ~TMyShape();
  TMyShape(const TMyShape&) = delete;
  TMyShape& operator=(const TMyShape&) = delete;

  // Class name as the factory knows it, e.g. "TKyWorkLine".
  virtual std::string ClassName() const { return "TMyShape"; }

  TMyCAD* Owner() const { return owner_; }

  // --- fields -------------------------------------------------------
  std::vector<TPointF> Points;
  int left = 0;
  int top = 0;
  int ShapeId = -1;
  int LayerId = 0;
  bool IsGroupMember = false;
  int PrevId = -1;
  int NextId = -1;
  double RotateDelta = 0;
  TPointF RotateCentre;
  std::uint8_t StepLength = 15;
  int ActiveHandle = -1;
  TPen Pen;
  TBrush Brush;
  TCADFont Font;
  bool HotSpotDisplay = true;
  bool Locked = false;
  std::string Caption;
  std::vector<TPointF> LinkPoints;
  std::string Info;
  double Angle = 0;
  std::uint8_t VectorStyle = 0;
  TFont kyfont;
  bool Visible = true;
  TFont SavedFont;
  int DrawOffsetY = 0;
  int DrawOffsetX = 0;
  // Surface for feedback and hot drawing: the canvas's control surface.
  TDrawSurface* Canvas = nullptr;

  // Arrow-head offset; reading returns round(Zoom x value).
  int VectorOffset() const;
  int RawVectorOffset() const { return vectorOffset_; }
  void SetVectorOffset(int value) { vectorOffset_ = value; }

  const std::string& Name() const { return name_; }
  // Sets the name and, while the caption is empty, the caption.
  virtual void SetName(const std::string& name);

  // Copies identity, attributes and points of source; the copy lies
  // 4 screen pixels right of and below the source.
  virtual void Assign(const TMyShape& source);

  // Zoom of the owning canvas (1 without one).
  double Zoom() const;

  // --- virtual operations -------------------------------------------
  virtual void ApplyRotation();
  virtual void DrawHot();
  virtual int HitRotateHandle(TPointF screenPoint);
  virtual int HitSizeHandle(TPointF screenPoint);
  virtual bool HitTest(TPointF screenPoint);
  virtual void EndRotate(TPointF from, TPointF to);
  virtual void ResizeChangeValue(TPointF from, TPointF to);
  virtual void MoveBy(TPointF from, TPointF to);
  virtual void Offset(double vertical, double horizontal);
  virtual std::string Getinfo();
  virtual std::string GetMeasureText(TPointF from, TPointF to);
  virtual void Draw(TDrawSurface& canvas);
  // Feedback while the shape is created, dragged, resized or rotated. The
  // canvas calls these while painting its overlay, on the control surface
  // set to the feedback pen; each call draws the figure for (from, to).
  virtual void Drawing(TPointF from, TPointF to);
  virtual void Dragging(TPointF from, TPointF to);
  virtual void Sizing(TPointF from, TPointF to);
  virtual void Rotating(TPointF from, TPointF to);
  virtual TPointF GetCentre();
  virtual TPointF GetScreenCentre();
  virtual void Recalculate();

  // Region selection: whether the shape counts as lying in the screen
  // rectangle. By default its extent must lie inside it.
  virtual bool LiesInRegion(const QRectF& screenRect);
  // How far (model units) the drawing may reach beyond the extent of the
  // points: pens, arrow heads, texts. Painting of a partial area draws a
  // shape when its extent grown by this margin meets the area.
  virtual double DrawMargin() const { return 40; }
  // Whether the points and the drawing margin, in model units, come out the
  // same at every zoom. The canvas then keeps such a shape in its area index
  // across zoom changes instead of working it out again; shapes that measure
  // their texts at the zoom answer false, as the base does.
  virtual bool ZoomFreeGeometry() const { return false; }
  // A connector made by the linking tool receives its ends here; by
  // default the path becomes the points.
  virtual void BindLink(const TLinkEnds& ends);
  // Combined shapes: make the member shapes when the tool finishes the
  // shape, and lay them out before every shape pass. Called for group
  // heads only; nothing by default.
  virtual void CreateGroupMembers() {}
  virtual void LayoutGroupMembers() {}

  // --- questions the canvas and the editing states ask ----------------
  // A shape class answers for itself by overriding these. The base answers
  // for the plan and generic classes it knows by name, so that a class
  // whose header is not at hand still answers right.
  // Whether the shape is a work line of the network views.
  virtual bool IsWorkLine() const;
  // Whether the rotating tool may turn the shape (work lines never turn).
  virtual bool CanRotate() const;
  // Whether a shape being created keeps its second point on the axis of the
  // first (always, or only while Ctrl is held).
  virtual bool CreatesAxisParallel(bool ctrlHeld) const;

  // --- points -------------------------------------------------------
  void AddPoint(TPointF screenPoint);
  void SetPoint(int index, TPointF screenPoint);
  void ClearPoints() { Points.clear(); }
  int PointCount() const { return int(Points.size()); }
  TPointF ScreenPoint(int index) const;
  TPointF ModelPoint(int index) const;
  TPointF MinCorner() const;
  TPointF MaxCorner() const;
  TPointF ScreenMinCorner() const;
  TPointF ScreenMaxCorner() const;
  double ExtentWidth() const;
  double ExtentHeight() const;
  // Screen rectangle of the extent of the points (draw offset included).
  QRectF ScreenExtent() const;

  void SetAngle(double value);
  static TPointF RotatePoint(TPointF point, TPointF centre, double angle);

  void ApplyPen(TDrawSurface& canvas);
  void ApplyXorPen();
  void DrawHandle(TPointF screenPoint);
  static void DrawSegment(TDrawSurface& canvas, TPointF p, TPointF q);

 private:
  friend class TMyCAD;
  TMyCAD* owner_ = nullptr;
  std::string name_;
  int vectorOffset_ = 0;
  bool inCanvas_ = false;  // in the canvas's shape list
  int indexedId_ = -1;     // the id the canvas's index holds it under
  int geometryStamp_ = -1;  // the canvas's geometry round its points are from
};

// --- shape texts -------------------------------------------------------

// Measurement text of a segment of screenDistance pixels: "%9.2f" and the
// unit (" pixel(s)", " mm", " dm", " m", "inch").
std::string MeasureText(double screenDistance, TUnits unit, double ratio, double zoom, int ppi);
// The number and the unit text of a length, as MeasureText builds them.
double MeasureValue(double screenDistance, TUnits unit, double ratio, double zoom, int ppi);

// Symbol member strings "[Class|x,y;x,y;...]".
int MemberPointCount(const std::string& text);
std::string MemberClassName(const std::string& text);
TPointF MemberPoint(const std::string& text, int index);

}  // namespace varuno
