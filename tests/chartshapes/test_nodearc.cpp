/*
 * Checks the node circle shape: its points, its size at a zoom and on the printer, the freeze
 * cross, the component form, the code text, hit testing and the size handles. Each test starts
 * from the Node helper and renders through the fixture, which turns model units into pixels by the
 * zoom.
 */
#include <gtest/gtest.h>

#include "chartshapes/nodearc.h"
#include "fixtures.h"

namespace varuno::test {
namespace {

class NodeArcTest : public ChartCanvas {
 protected:
  // Makes a node centred at (x, y) with both radii r, white inside and outlined in black, and
  // recalculates it so its points follow these fields.
  TNodeArc* Node(int x = 100, int y = 100, int r = 10) {
    auto* n = Make<TNodeArc>("tnodearc");
    n->Xpos = x;
    n->Ypos = y;
    n->xrad = n->yrad = r;
    n->BkColor = clWhite;
    n->Color = clBlack;
    n->Recalculate();
    return n;
  }
};

// The centre comes first, then the box corners clockwise from top-left, each xrad across and yrad
// up or down: with yrad 6 the corners sit at y 74 and 86.
TEST_F(NodeArcTest, PointsAreTheCentreAndTheBoxCorners) {
  TNodeArc* n = Node();
  n->Ypos = 80;
  n->yrad = 6;
  n->Recalculate();
  ASSERT_EQ(n->PointCount(), 5);
  EXPECT_EQ(n->ModelPoint(0), (TPointF{100, 80}));
  EXPECT_EQ(n->ModelPoint(1), (TPointF{90, 74}));
  EXPECT_EQ(n->ModelPoint(2), (TPointF{110, 74}));
  EXPECT_EQ(n->ModelPoint(3), (TPointF{110, 86}));
  EXPECT_EQ(n->ModelPoint(4), (TPointF{90, 86}));
}

// At zoom 2, radius 10 becomes 20 pixels about pixel (200, 200); strips 3 pixels thick through
// that centre must measure 40 across and 40 down, give or take one pixel.
TEST_F(NodeArcTest, RadiusTenAtZoomTwoIsFortyPixelsAcross) {
  Node();
  const QImage img = Render(2);
  const QRect across = InkBox(img, QRect(150, 199, 100, 3));
  const QRect down = InkBox(img, QRect(199, 150, 3, 100));
  EXPECT_GE(across.width(), 39);
  EXPECT_LE(across.width(), 41);
  EXPECT_GE(down.height(), 39);
  EXPECT_LE(down.height(), 41);
}

TEST_F(NodeArcTest, OnThePrinterTheNodeKeepsTheLinesScaleAndOnlyItsFontShrinks) {
  // The printer's zoom already holds the printer ratio; the node is drawn
  // at that zoom like every line, and point sizes are divided by it.
  TNodeArc* n = Node(100, 100, 20);
  n->code = "12";
  n->IsShowCode = true;
  const QRect screenText = InkBox(Render(2), QRect(175, 175, 50, 50));
  // A radius of 20 printed at zoom 2 must still be 80 pixels across, while the code's ink shrinks
  // below 0.7 of its height on screen and stays centred at x 200.
  const QImage printed = Render(2, 400, 300, true, 2);
  const QRect across = InkBox(printed, QRect(150, 199, 100, 3));
  EXPECT_GE(across.width(), 79);
  EXPECT_LE(across.width(), 81);
  const QRect printedText = InkBox(printed, QRect(175, 175, 50, 50));
  ASSERT_FALSE(printedText.isNull());
  EXPECT_LT(printedText.height(), screenText.height() * 0.7);
  EXPECT_NEAR(printedText.center().x(), 200, 2);
}

TEST_F(NodeArcTest, FreezeCrossMeetsTheOutlineAtFortyFiveDegrees) {
  TNodeArc* n = Node();
  // For a circle the diagonal meets the outline at r ÷ √2: 10 ÷ 1.414 is 7.07, which rounds to 7.
  EXPECT_EQ(Round(n->CrossReach()), 7);
  // The sampled square sits about 5 pixels up and right of the centre at zoom 2, on the diagonal,
  // so it holds ink only while is_freeze draws the cross.
  EXPECT_FALSE(AnyInk(Render(2), QRect(204, 194, 3, 3)));
  n->is_freeze = true;
  const QImage img = Render(2);
  EXPECT_TRUE(AnyInk(img, QRect(204, 194, 3, 3)));
  EXPECT_TRUE(AnyInk(img, QRect(194, 194, 3, 3)));
  // With xrad 20 and yrad 10, the point at distance t along both axes meets the outline where
  // t²(1/400 + 1/100) = 1, so t = √80 = 8.944.
  n->xrad = 20;  // an ellipse: the diagonal meets the outline at 8.94
  EXPECT_NEAR(n->CrossReach(), 8.944, 0.001);
  n->xrad = n->yrad = 0;
  EXPECT_EQ(n->CrossReach(), 0);
}

TEST_F(NodeArcTest, ComponentIsAHalfHeightBoxWithoutTextOrCross) {
  TNodeArc* n = Node();
  // As a component the node draws a box only half as high, at most 21 pixels against 40 across,
  // and leaves out both the code and the cross even though both are switched on.
  n->IsComponent = 1;
  n->is_freeze = true;
  n->IsShowCode = true;
  n->code = "12";
  const QImage img = Render(2);
  const QRect box = InkBox(img, QRect(150, 150, 100, 100));
  EXPECT_LE(box.height(), 21);
  EXPECT_GE(box.width(), 39);
  EXPECT_FALSE(AnyInk(img, QRect(185, 194, 30, 12)));
}

TEST_F(NodeArcTest, CodeIsCentredAndNotClippedToTheCircle) {
  TNodeArc* n = Node(100, 100, 20);
  n->code = "12";
  // Radius 20 at zoom 2 puts the centre at pixel (200, 200), and without IsShowCode no ink may
  // appear around it.
  EXPECT_FALSE(AnyInk(Render(2), QRect(175, 175, 50, 50))) << "no code unless IsShowCode";
  n->IsShowCode = true;
  const QRect text = InkBox(Render(2), QRect(175, 175, 50, 50));
  ASSERT_FALSE(text.isNull());
  EXPECT_NEAR(text.center().x(), 200, 2);
  EXPECT_NEAR(text.center().y(), 200, 4);

  // A small node: the code runs out of the circle.
  n->xrad = n->yrad = 4;
  const QImage small = Render(1);
  EXPECT_TRUE(AnyInk(small, QRect(90, 90, 5, 20)) || AnyInk(small, QRect(106, 90, 5, 20)));
}

TEST_F(NodeArcTest, HitInsideTheEllipseOnly) {
  TNodeArc* n = Node();
  // (110, 100) lies on the outline and hits, but 111 does not; (92, 92) lies inside the box but
  // about 11.3 from the centre.
  EXPECT_TRUE(n->HitTest({100, 100}));
  EXPECT_TRUE(n->HitTest({110, 100}));
  EXPECT_FALSE(n->HitTest({111, 100}));
  EXPECT_FALSE(n->HitTest({92, 92})) << "corner of the box, outside the circle";
  n->Visible = false;
  EXPECT_FALSE(n->HitTest({100, 100}));
}

TEST_F(NodeArcTest, SizeHandlesCountFromOneOverCentreAndThreeCorners) {
  TNodeArc* n = Node();
  // Handle 1 is the centre and handles 2 to 4 are the top-left, top-right and bottom-right
  // corners; the bottom-left corner gives −1.
  EXPECT_EQ(n->HitSizeHandle({101, 101}), 1);
  EXPECT_EQ(n->HitSizeHandle({91, 91}), 2);
  EXPECT_EQ(n->HitSizeHandle({109, 91}), 3);
  EXPECT_EQ(n->HitSizeHandle({109, 111}), 4);
  EXPECT_EQ(n->HitSizeHandle({90, 110}), -1) << "the fourth corner has no handle";
  // Hit testing the handles does not set ActiveHandle; it stays −1.
  EXPECT_EQ(n->ActiveHandle, -1);
}

}  // namespace
}  // namespace varuno::test
