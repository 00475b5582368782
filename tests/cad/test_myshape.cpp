/*
 * Tests TMyShape alone and with a canvas: rotation kept reversible through a stored angle, copying
 * with Assign, model points against zoomed screen points, extents, pen setup for screen and
 * printer, and the free functions that format measurements and read symbol member strings. Shapes
 * built with nullptr have no canvas; the tests use them where zoom plays no part. Most shapes are
 * never added to a canvas, and the last test deletes an added one to check that it unregisters.
 */
#include <cmath>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "cad/myshape.h"
#include "testshapes.h"

namespace varuno {
namespace {

using test::TestBox;

TEST(ShapeBase, SetAngleZeroRestoresThePointsBeforeARotation) {
  TMyCAD cad;
  TMyShape s(&cad);
  s.Points = {{10, 20}, {50, 20}, {50, 40}};
  const auto before = s.Points;
  // The extent spans x 10..50 and y 20..40, so its centre is (30, 30).
  s.RotateCentre = s.GetCentre();
  s.SetAngle(M_PI / 2);
  // A quarter turn about (30, 30): (10, 20) goes to (40, 10).
  EXPECT_NEAR(s.Points[0].X, 40, 1e-9);
  EXPECT_NEAR(s.Points[0].Y, 10, 1e-9);
  // SetAngle sets an absolute angle, so 0 brings back the points exactly as they were before any
  // turn.
  s.SetAngle(0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(s.Points[i].X, before[i].X, 1e-9);
    EXPECT_NEAR(s.Points[i].Y, before[i].Y, 1e-9);
  }
}

// Whole turns are removed and the sign is kept: 5π becomes π and −5π becomes −π.
TEST(ShapeBase, ApplyRotationNormalisesTheAngle) {
  TMyShape s(nullptr);
  s.Angle = 5 * M_PI;
  s.ApplyRotation();  // no points: only the angle
  EXPECT_NEAR(s.Angle, M_PI, 1e-9);
  s.Angle = -5 * M_PI;
  s.ApplyRotation();
  EXPECT_NEAR(s.Angle, -M_PI, 1e-9);
}

TEST(ShapeBase, AssignCopiesAndOffsetsByFourScreenPixels) {
  TMyCAD cad;
  cad.SetZoom(2);
  TMyShape src(&cad), copy(&cad);
  src.Points = {{100, 100}};
  src.ShapeId = 7;
  src.LayerId = 3;
  src.Info = "info";
  src.Pen.Color = clBlue;
  src.PrevId = 2;
  src.NextId = 9;
  src.StepLength = 20;
  // The copy is shifted by 4 screen pixels, which at zoom 2 is 2 model units, so 100 becomes 102.
  copy.Assign(src);
  ASSERT_EQ(copy.PointCount(), 1);
  EXPECT_DOUBLE_EQ(copy.Points[0].X, 102);
  EXPECT_DOUBLE_EQ(copy.Points[0].Y, 102);
  EXPECT_EQ(copy.ShapeId, 7);
  EXPECT_EQ(copy.LayerId, 3);
  EXPECT_EQ(copy.Info, "info");
  EXPECT_EQ(copy.Pen.Color, clBlue);
  EXPECT_EQ(copy.PrevId, 2);
  EXPECT_EQ(copy.NextId, 9);
  EXPECT_EQ(copy.StepLength, 20);
}

TEST(ShapeBase, PointsAreModelUnitsAndScreenPointsFollowTheZoom) {
  TMyCAD cad;
  cad.SetZoom(2);
  TMyShape s(&cad);
  // AddPoint takes screen coordinates: (200, 100) at zoom 2 is stored as (100, 50). ScreenPoint
  // multiplies back by the zoom and adds DrawOffset, giving 200 − 10 = 190 and 100 + 5 = 105.
  s.AddPoint({200, 100});
  EXPECT_EQ(s.ModelPoint(0), (TPointF{100, 50}));
  EXPECT_EQ(s.ScreenPoint(0), (TPointF{200, 100}));
  s.DrawOffsetX = -10;
  s.DrawOffsetY = 5;
  EXPECT_EQ(s.ScreenPoint(0), (TPointF{190, 105}));
  EXPECT_EQ(s.ScreenPoint(1), (TPointF{0, 0}));  // past the end
  EXPECT_EQ(s.ModelPoint(-1), (TPointF{0, 0}));
  s.DrawOffsetX = s.DrawOffsetY = 0;

  // Moves are screen deltas divided by the zoom: (20, −10) moves the point by (10, −5).
  s.MoveBy({0, 0}, {20, -10});
  EXPECT_EQ(s.ModelPoint(0), (TPointF{110, 45}));
  // 8 / 2 is added to X and 4 / 2 to Y, giving (114, 47).
  s.Offset(4, 8);  // vertical, horizontal
  EXPECT_EQ(s.ModelPoint(0), (TPointF{114, 47}));

  // The raw value is stored and the scaled value is returned: 3 × zoom 2 = 6.
  s.SetVectorOffset(3);
  EXPECT_EQ(s.VectorOffset(), 6);
  EXPECT_EQ(s.RawVectorOffset(), 3);
}

TEST(ShapeBase, ExtentAndCentre) {
  TMyShape s(nullptr);
  s.Points = {{10, 40}, {-20, 5}, {30, 15}};
  EXPECT_EQ(s.MinCorner(), (TPointF{-20, 5}));
  EXPECT_EQ(s.MaxCorner(), (TPointF{30, 40}));
  EXPECT_DOUBLE_EQ(s.ExtentWidth(), 50);
  EXPECT_DOUBLE_EQ(s.ExtentHeight(), 35);
  // The centre is the middle of the extent, not the mean of the points, which would be about (6.7,
  // 20).
  EXPECT_EQ(s.GetCentre(), (TPointF{5, 22.5}));
}

TEST(ShapeBase, EndRotateNeedsARealMouseMove) {
  struct Case {
    TPointF to;
    bool turns;
  };
  // A start of (0, 0) and a drag of one pixel on each axis, in either direction, leaves the angle
  // at 0. A drag of two pixels along either axis turns the shape.
  const Case cases[] = {{{1, 1}, false}, {{2, 0}, true}, {{0, 2}, true}, {{-1, -1}, false}, {{0, -2}, true}};
  for (const Case& c : cases) {
    TMyShape s(nullptr);
    s.Points = {{10, 0}};
    s.RotateDelta = M_PI / 2;
    s.EndRotate({0, 0}, c.to);
    EXPECT_EQ(s.Angle != 0, c.turns) << c.to.X << "," << c.to.Y;
  }
}

TEST(ShapeBase, SetNameFillsAnEmptyCaptionOnly) {
  TMyShape s(nullptr);
  s.SetName("Shape4");
  EXPECT_EQ(s.Name(), "Shape4");
  EXPECT_EQ(s.Caption, "Shape4");
  // The caption is filled only while it is empty, so a rename leaves it as it was.
  s.SetName("Shape5");
  EXPECT_EQ(s.Caption, "Shape4");
}

TEST(ShapeBase, ApplyPenScalesWidthAndTurnsGreyOnThePrinter) {
  TMyCAD cad;
  cad.SetZoom(1.5);
  TMyShape s(&cad);
  s.Pen = {RGBColor(30, 60, 91), TPenStyle::psDash, 3, TPenMode::pmXor};
  s.Brush = {RGBColor(255, 0, 0), TBrushStyle::bsSolid};
  TDrawSurface screen;
  // On screen the width is scaled by the zoom, 3 × 1.5 = 4.5, and the pmXor mode becomes pmCopy.
  s.ApplyPen(screen);
  EXPECT_EQ(screen.Pen.Color, RGBColor(30, 60, 91));
  EXPECT_EQ(screen.Pen.Width, 4);  // 4.5 rounds to the even neighbour
  EXPECT_EQ(screen.Pen.Style, TPenStyle::psDash);
  EXPECT_EQ(screen.Pen.Mode, TPenMode::pmCopy);
  // A printer surface turns colours grey by averaging the channels: 255 / 3 = 85 for the red
  // brush.
  TDrawSurface printer;
  printer.IsPrinter = true;
  s.ApplyPen(printer);
  EXPECT_EQ(printer.Pen.Color, RGBColor(60, 60, 60));  // (30 + 60 + 91) / 3
  EXPECT_EQ(printer.Brush.Color, RGBColor(85, 85, 85));
}

TEST(ShapeBase, NewShapesTakeTheCanvasDefaults) {
  TMyCAD cad;
  cad.Pen.Color = clRed;
  cad.Brush.Color = clBlue;
  cad.Font.Size = 14;
  cad.Font.LogHeight = 30;
  // A new shape takes the canvas's pen, brush and font at construction and draws on its
  // ControlCanvas.
  TMyShape s(&cad);
  EXPECT_EQ(s.Pen.Color, clRed);
  EXPECT_EQ(s.Brush.Color, clBlue);
  EXPECT_EQ(s.Font.Size, 14);
  EXPECT_EQ(s.Font.LogHeight, 30);
  EXPECT_EQ(s.kyfont.Name, "宋体");
  EXPECT_EQ(s.kyfont.Charset, 134);
  EXPECT_EQ(s.kyfont.Size, 10);
  EXPECT_EQ(s.Canvas, &cad.ControlCanvas());
}

// The distance is in pixels at the given PPI. At 96 PPI, 96 pixels is one inch, or 25.4 mm. The
// ratio scales the real length: 25.4 mm × 100 is 25.4 dm. The zoom divides it first: 96 / 2 pixels
// gives 12.7 mm, and × 1000 that is 12.7 m. The number fills nine characters with two decimals.
TEST(ShapeTexts, MeasurementTextPerUnit) {
  struct Case {
    double d;
    TUnits unit;
    double ratio, zoom;
    const char* text;
  };
  const Case cases[] = {
      {96, TUnits::mm, 1, 1, "    25.40 mm"},
      {96, TUnits::inch, 1, 1, "     1.00inch"},
      {96, TUnits::pixel, 1, 1, "    96.00 pixel(s)"},
      {96, TUnits::dm, 100, 1, "    25.40 dm"},
      {96, TUnits::m, 1000, 2, "    12.70 m"},
      {95.6, TUnits::mm, 1, 1, "    25.40 mm"},  // the distance is rounded first
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureText(c.d, c.unit, c.ratio, c.zoom, 96), c.text) << c.text;

  // GetMeasureText takes the canvas's unit and the screen PPI, so one inch of vertical pixels
  // reads 25.40 mm.
  TMyCAD cad;
  cad.SetTheUNIT(TUnits::mm);
  TMyShape s(&cad);
  const int ppi = ScreenPPI();
  EXPECT_EQ(s.GetMeasureText({0, 0}, {0, double(ppi)}), "    25.40 mm");
}

// A member string is "[class|x,y;x,y…]": the class name sits between '[' and '|', and the points
// follow, separated by ';'.
TEST(ShapeTexts, SymbolMemberStrings) {
  const std::string line = "[TMyLine|50,0;50,20]";
  EXPECT_EQ(MemberPointCount(line), 2);
  EXPECT_EQ(MemberClassName(line), "TMyLine");
  EXPECT_EQ(MemberPoint(line, 0), (TPointF{50, 0}));
  EXPECT_EQ(MemberPoint(line, 1), (TPointF{50, 20}));

  const std::string ellipse = "[TMyEllipse|0,20;100,20;100,55;0,55]";
  EXPECT_EQ(MemberPointCount(ellipse), 4);
  EXPECT_EQ(MemberPoint(ellipse, 2), (TPointF{100, 55}));
  EXPECT_EQ(MemberPoint(ellipse, 3), (TPointF{0, 55}));

  // Coordinates are read at single precision.
  const TPointF frac = MemberPoint("[TMyLine|12.3,4.5]", 0);
  EXPECT_EQ(frac.X, double(12.3f));  // single precision
  EXPECT_EQ(frac.Y, double(4.5f));

  // An empty name, or no opening '[', gives an empty class name. An index past the last point
  // gives (0, 0).
  EXPECT_EQ(MemberClassName("[|1,2]"), "");
  EXPECT_EQ(MemberClassName("|x"), "");
  EXPECT_EQ(MemberPoint(line, 5), (TPointF{0, 0}));
}

TEST(ShapeBase, DestroyingAShapeTakesItOffTheCanvas) {
  TMyCAD cad;
  auto* b = TestBox::Make(&cad, 0, 0, 10, 10);
  cad.AddShape(b);
  cad.SelectShapeById(b->ShapeId);
  const int id = b->ShapeId;
  // Destroying an added and selected shape removes it from the shape list, the selection and the
  // id lookup.
  delete b;
  EXPECT_EQ(cad.ShapeCount(), 0);
  EXPECT_EQ(cad.SelectedCount(), 0);
  EXPECT_EQ(cad.FindShapeById(id), nullptr);
}

}  // namespace
}  // namespace varuno
