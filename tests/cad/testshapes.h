// Small shapes the canvas tests draw, hit and drag.
#pragma once

#include <cmath>

#include "cad/mycad.h"
#include "cad/myshape.h"

namespace varuno::test {

// A filled box given by its first and third point (model units).
class TestBox : public TMyShape {
 public:
  using TMyShape::TMyShape;
  std::string ClassName() const override { return "TestBox"; }

  // Corners go clockwise from (x, y), with brush and pen both set to the fill colour and one link
  // point at the middle of the top edge: Make(cad, 10, 20, 30, 40) gives (10,20), (40,20),
  // (40,60), (10,60) and links at (25,20).
  static TestBox* Make(TMyCAD* cad, double x, double y, double w, double h, TColor fill = clRed) {
    auto* b = new TestBox(cad);
    b->Points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    b->Brush.Color = fill;
    b->Pen.Color = fill;
    b->LinkPoints = {{x + w / 2, y}};
    return b;
  }

  void Draw(TDrawSurface& canvas) override {
    // Each call is counted so tests can tell how often the canvas repainted this shape.
    ++draws;
    ApplyPen(canvas);
    // Points 0 and 2 are opposite corners, so they span the whole box.
    const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
    canvas.Rectangle(std::round(a.X), std::round(a.Y), std::round(b.X), std::round(b.Y));
  }
  bool HitTest(TPointF p) override {
    if (!Visible) return false;
    const QRectF r = ScreenExtent();
    // The test is half-open: the left and top edges hit, while the right and bottom edges do not.
    return p.X >= r.left() && p.X < r.right() && p.Y >= r.top() && p.Y < r.bottom();
  }
  void DrawHot() override {
    // This counts every hot redraw, even when no handles are drawn.
    ++hotDraws;
    if (HotSpotDisplay)
      for (int i = 0; i < PointCount(); ++i) DrawHandle(ScreenPoint(i));
  }
  void Recalculate() override { ++recalcs; }
  void Dragging(TPointF from, TPointF to) override {
    // The feedback is counted and then left to the base class.
    ++dragFeedback;
    TMyShape::Dragging(from, to);
  }

  // Every counter starts at zero and only grows, so tests compare counts taken before and after an
  // action.
  int draws = 0, hotDraws = 0, recalcs = 0, dragFeedback = 0;
};

// A two-point line hit within 8 pixels.
class TestLine : public TMyShape {
 public:
  using TMyShape::TMyShape;
  std::string ClassName() const override { return "TestLine"; }
  void Draw(TDrawSurface& canvas) override {
    ApplyPen(canvas);
    DrawSegment(canvas, ScreenPoint(0), ScreenPoint(1));
  }
  bool HitTest(TPointF p) override {
    const TPointF a = ScreenPoint(0), b = ScreenPoint(1);
    // A zero-length line is never hit, which also keeps the divisions below off zero.
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    if (len == 0) return false;
    // t is where p projects onto the segment: 0 at a, 1 at b, so points past either end miss.
    const double t = ((p.X - a.X) * (b.X - a.X) + (p.Y - a.Y) * (b.Y - a.Y)) / (len * len);
    if (t < 0 || t > 1) return false;
    // The cross product divided by the length is p's distance from the line; for a=(0,0),
    // b=(10,0), p=(5,3) it is |0-30|/10 = 3, so it hits.
    return std::abs((p.X - a.X) * (b.Y - a.Y) - (p.Y - a.Y) * (b.X - a.X)) / len <= 8;
  }
};

}  // namespace varuno::test
