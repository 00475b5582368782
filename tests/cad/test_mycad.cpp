/*
 * Tests the TMyCAD canvas through its public calls: page size and style against zoom, setters that
 * reject values, layers, shape ids and lookup, groups chained through PrevId and NextId, and
 * painting checked pixel by pixel. Most tests build their own canvas. The group tests share
 * GroupFixture's three chained boxes and one lone box. AddShape gives ids in order from 0. Widget
 * paint tests show the canvas and read pixels back through Grab, while the DrawShapes and
 * DrawToCanvas tests paint into a QImage through a TDrawSurface.
 */
#include <cmath>

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "testshapes.h"

namespace varuno {
namespace {

using test::TestBox;

// Converts millimetres to control pixels as mm × zoom × pixels per inch / 25.4, rounded; at 96 PPI
// and zoom 1, 206 mm gives 19776 / 25.4 ≈ 778.6, so 779.
int Px(double mm, double zoom) { return int(Round(mm * zoom * ScreenPPI() / 25.4)); }

// The default page is A4 at 206 × 293 mm, and the control's size always follows the page through
// Px at the current zoom. The loop ends at zoom 1 so the size is checked on the way back as well.
TEST(CanvasPage, ZoomSizesTheControlFromThePage) {
  TMyCAD cad;
  EXPECT_EQ(cad.PageStyle(), TPageStyle::A4);
  EXPECT_EQ(cad.PageWidth(), 206u);
  EXPECT_EQ(cad.PageHeight(), 293u);
  EXPECT_EQ(cad.size(), QSize(Px(206, 1), Px(293, 1)));
  for (double z : {2.0, 0.5, 0.37, 1.0}) {
    cad.SetZoom(z);
    EXPECT_EQ(cad.size(), QSize(Px(206, z), Px(293, z))) << z;
  }
}

TEST(CanvasPage, PageStyleFollowsTheTable) {
  struct Case {
    unsigned w, h;
    TPrinterOrientation o;
    TPageStyle style;
  };
  // The style is derived from width, height and orientation together. 206 × 293 is A4 but 210 ×
  // 297 is CustomerPage. 257 × 182 under landscape is B5, while the swapped 182 × 257 under
  // landscape falls back to CustomerPage.
  const Case cases[] = {
      {206, 293, TPrinterOrientation::poPortrait, TPageStyle::A4},
      {210, 297, TPrinterOrientation::poPortrait, TPageStyle::CustomerPage},
      {841, 1189, TPrinterOrientation::poPortrait, TPageStyle::A0},
      {257, 182, TPrinterOrientation::poLandscape, TPageStyle::B5},
      {182, 257, TPrinterOrientation::poLandscape, TPageStyle::CustomerPage},
      {324, 176, TPrinterOrientation::poPortrait, TPageStyle::CustomerPage},
  };
  for (const Case& c : cases) {
    TMyCAD cad;
    // Orientation is set first because changing it swaps the current width and height; set last,
    // it would turn each case's sizes round.
    cad.SetPageOrientation(c.o);
    cad.SetPageWidth(c.w);
    cad.SetPageHeight(c.h);
    EXPECT_EQ(cad.PageStyle(), c.style) << c.w << "x" << c.h;
    EXPECT_EQ(cad.size(), QSize(Px(c.w, 1), Px(c.h, 1)));
  }
}

TEST(CanvasPage, StylesAndOrientationSetTheSize) {
  TMyCAD cad;
  cad.SetPageStyle(TPageStyle::A3);
  EXPECT_EQ(cad.PageWidth(), 297u);
  EXPECT_EQ(cad.PageHeight(), 420u);
  // Landscape swaps 297 × 420 to 420 × 297 and keeps the A3 style.
  cad.SetPageOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(cad.PageWidth(), 420u);
  EXPECT_EQ(cad.PageHeight(), 297u);
  EXPECT_EQ(cad.PageStyle(), TPageStyle::A3);
  // A style set later keeps the landscape orientation, so A5 comes out as 210 × 148.
  cad.SetPageStyle(TPageStyle::A5);
  EXPECT_EQ(cad.PageWidth(), 210u);
  EXPECT_EQ(cad.PageHeight(), 148u);
  EXPECT_EQ(cad.size(), QSize(Px(210, 1), Px(148, 1)));
  cad.SetPageStyle(TPageStyle::CustomerPage);  // keeps the size
  EXPECT_EQ(cad.PageWidth(), 210u);
}

TEST(CanvasPage, AResizeFromOutsideDerivesThePage) {
  TMyCAD cad;
  cad.SetZoom(2);
  cad.show();
  // A resize to Px(257, 2) × Px(364, 2) at zoom 2 converts back to 257 × 364 mm, which the style
  // table reads as B4.
  cad.resize(Px(257, 2), Px(364, 2));
  EXPECT_EQ(cad.PageWidth(), 257u);
  EXPECT_EQ(cad.PageHeight(), 364u);
  EXPECT_EQ(cad.PageStyle(), TPageStyle::B4);
  // Showing a canvas at a small zoom must not drift its page by rounding.
  TMyCAD small;
  // At 96 PPI and zoom 0.1, 293 mm is about 110.7 pixels, rounded to 111. Converting 111 back
  // would give about 293.7 mm, so the page must not be re-derived from that size.
  small.SetZoom(0.1);
  small.show();
  // Delivers the pending show and resize events before the page is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(small.PageHeight(), 293u);
  EXPECT_EQ(small.PageStyle(), TPageStyle::A4);
}

TEST(CanvasProperties, RejectedValuesKeepTheOldOne) {
  TMyCAD cad;
  // 30 is rejected against the default 20 × 20 grid, so the default of 4 stays.
  cad.SetSnapPixels(30);  // grid 20 x 20
  EXPECT_EQ(cad.SnapPixels(), 4);
  cad.SetSnapPixels(20);
  EXPECT_EQ(cad.SnapPixels(), 20);
  cad.SetGridWidth(10);
  cad.SetSnapPixels(15);  // not larger than both spacings
  EXPECT_EQ(cad.SnapPixels(), 15);
  // Both 360 and −1 are rejected, leaving the default 10, while 359 is accepted.
  cad.SetArrowAngle(360);
  cad.SetArrowAngle(-1);
  EXPECT_EQ(cad.ArrowAngle(), 10);
  cad.SetArrowAngle(359);
  EXPECT_EQ(cad.ArrowAngle(), 359);
  // 9 and 81 are rejected, leaving the default 30, while 80 is accepted.
  cad.SetArrowLength(9);
  cad.SetArrowLength(81);
  EXPECT_EQ(cad.ArrowLength(), 30);
  cad.SetArrowLength(80);
  EXPECT_EQ(cad.ArrowLength(), 80);
}

// A fresh canvas holds only Layer0 with id 0. A duplicate name returns −1 and raises no
// OnNewLayer. A new layer gets the next id, becomes current and takes the visibility it was given.
// An unknown id such as 42 reports as not visible.
TEST(CanvasLayers, AddLayerRefusesDuplicatesAndBecomesCurrent) {
  TMyCAD cad;
  std::vector<std::string> events;
  cad.OnNewLayer = [&](int id, const std::string& name, bool visible) {
    events.push_back(name + ":" + std::to_string(id) + (visible ? "+" : "-"));
  };
  ASSERT_EQ(cad.LayerList().size(), 1u);
  EXPECT_EQ(cad.LayerList()[0].Name, "Layer0");
  EXPECT_EQ(cad.AddLayer("Layer0", true), -1);
  const int a = cad.AddLayer("a", false);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(cad.CurrentLayerId(), a);
  EXPECT_FALSE(cad.IsLayerVisible(a));
  EXPECT_TRUE(cad.IsLayerVisible(0));
  EXPECT_FALSE(cad.IsLayerVisible(42));
  EXPECT_EQ(events, (std::vector<std::string>{"a:1-"}));
}

// Ids come from a counter that deleting does not wind back, so after id 1 is deleted the next
// shape still gets 2.
TEST(CanvasShapes, IdsAreNeverReused) {
  TMyCAD cad;
  auto* a = TestBox::Make(&cad, 0, 0, 10, 10);
  auto* b = TestBox::Make(&cad, 20, 0, 10, 10);
  cad.AddShape(a);
  cad.AddShape(b);
  EXPECT_EQ(a->ShapeId, 0);
  EXPECT_EQ(b->ShapeId, 1);
  // A second delete of the same id finds nothing and returns false.
  EXPECT_TRUE(cad.DeleteShapeById(1));
  EXPECT_FALSE(cad.DeleteShapeById(1));
  auto* c = TestBox::Make(&cad, 0, 0, 10, 10);
  cad.AddShape(c);
  EXPECT_EQ(c->ShapeId, 2);
  // Negative, deleted and never-given ids all look up as nullptr.
  EXPECT_EQ(cad.FindShapeById(-1), nullptr);
  EXPECT_EQ(cad.FindShapeById(1), nullptr);
  EXPECT_EQ(cad.FindShapeById(3), nullptr);
  EXPECT_EQ(cad.FindShapeById(2), c);
  EXPECT_FALSE(cad.SelectShapeById(99));
}

// Lookup goes by each shape's current ShapeId, not the id it had when added.
TEST(CanvasShapes, AnIdChangedAfterAddingIsStillFound) {
  TMyCAD cad;
  auto* a = TestBox::Make(&cad, 0, 0, 10, 10);
  auto* b = TestBox::Make(&cad, 0, 0, 10, 10);
  cad.AddShape(a);
  cad.AddShape(b);
  EXPECT_EQ(cad.FindShapeById(0), a);
  a->ShapeId = 1;  // e.g. a pasted copy taking over an id
  b->ShapeId = 0;
  EXPECT_EQ(cad.FindShapeById(0), b);
  EXPECT_EQ(cad.FindShapeById(1), a);
  // Destroying the shape directly, without DeleteShapeById, still takes it off the canvas's
  // lookup.
  delete a;
  EXPECT_EQ(cad.FindShapeById(1), nullptr);
  EXPECT_EQ(cad.FindShapeById(0), b);
}

// Three shapes chained as one group, plus one alone.
struct GroupFixture : testing::Test {
  // Boxes land at x = 10, 40 and 70, 20 wide, with ids 0 to 2. The lone box gets id 3 at (200,
  // 200).
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      members[i] = TestBox::Make(&cad, 10 + 30 * i, 10, 20, 20);
      cad.AddShape(members[i]);
    }
    // The links chain 0 → 1 → 2, so shape 0 is the head of the group.
    members[0]->NextId = 1;
    members[1]->PrevId = 0;
    members[1]->NextId = 2;
    members[2]->PrevId = 1;
    for (TMyShape* m : members) m->IsGroupMember = true;
    alone = TestBox::Make(&cad, 200, 200, 20, 20);
    cad.AddShape(alone);
  }
  TMyCAD cad;
  TestBox* members[3]{};
  TestBox* alone = nullptr;
};

// Deleting any member removes the whole group. OnShapeDeleted fires once, with the head's id 0,
// and the shape it passes still carries that id. The group's selection is cleared with it.
TEST_F(GroupFixture, DeletingAMemberDeletesTheGroupWithOneEvent) {
  std::vector<int> deleted;
  cad.OnShapeDeleted = [&](int id, int, TMyShape* s) {
    deleted.push_back(id);
    EXPECT_EQ(s->ShapeId, id);
  };
  cad.SelectShapeById(2);
  EXPECT_TRUE(cad.DeleteShapeById(2));
  EXPECT_EQ(deleted, std::vector<int>{0});
  EXPECT_EQ(cad.ShapeCount(), 1);
  EXPECT_EQ(cad.ShapeList()[0], alone);
  EXPECT_EQ(cad.SelectedCount(), 0);
}

// Selecting member 1 selects the head, shape 0. The event carries the previous id (−1 when nothing
// was selected) and the new one.
TEST_F(GroupFixture, SelectionKeepsGroupHeads) {
  std::vector<std::pair<int, int>> selected;
  cad.OnShapeSelected = [&](int lastId, TMyShape*, int, int id, TMyShape*, int) {
    selected.push_back({lastId, id});
  };
  EXPECT_TRUE(cad.SelectShapeById(1));
  EXPECT_EQ(cad.SelectedShape(), members[0]);
  EXPECT_TRUE(cad.SelectShapeById(3));
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{-1, 0}, {0, 3}}));
  // SelectAll counts the group once, giving 2. With more than one shape selected, SelectedShape is
  // nullptr and SelectedShapeId is −1.
  cad.SelectAll();
  EXPECT_EQ(cad.SelectedCount(), 2);
  EXPECT_EQ(cad.SelectedShape(), nullptr);
  EXPECT_EQ(cad.SelectedShapeId(), -1);
}

// The front of ShapeList is the back of the drawing order. Both calls act on the current selection
// and move a group's members together, keeping their order.
TEST_F(GroupFixture, SendToBackAndBringToFrontMoveWholeGroups) {
  cad.SelectShapeById(3);
  cad.SendToBack();
  EXPECT_EQ(cad.ShapeList().front(), alone);
  cad.SelectShapeById(1);
  cad.SendToBack();
  EXPECT_EQ(cad.ShapeList(), (std::vector<TMyShape*>{members[0], members[1], members[2], alone}));
  cad.BringToFront();
  EXPECT_EQ(cad.ShapeList(), (std::vector<TMyShape*>{alone, members[0], members[1], members[2]}));
}

// --- painting -----------------------------------------------------------

QImage Grab(TMyCAD& cad) {
  // repaint paints at once, so grab reads the current picture rather than one still waiting for an
  // update.
  cad.repaint();
  return cad.grab().toImage();
}

// At zoom 1 the box covers 100..120 × 50..60, so its middle (110, 55) is blue.
TEST(CanvasPaint, ShapesArePaintedAtZoomedPositions) {
  TMyCAD cad;
  cad.show();
  auto* box = TestBox::Make(&cad, 100, 50, 20, 10, clBlue);
  cad.AddShape(box);
  QImage img = Grab(cad);
  EXPECT_EQ(img.pixelColor(110, 55), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(210, 105), QColor(Qt::white));
  // At zoom 2 the same model box covers 200..240 × 100..120.
  cad.SetZoom(2);
  img = Grab(cad);
  EXPECT_EQ(img.pixelColor(210, 105), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(238, 118), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(195, 95), QColor(Qt::white));
}

// The layer starts visible, so the first paint counts draws and hot draws for the selected box.
TEST(CanvasPaint, HiddenLayersAreNeitherPaintedNorHotDrawnButStillHit) {
  TMyCAD cad;
  cad.show();
  const int layer = cad.AddLayer("hidden", true);
  auto* box = TestBox::Make(&cad, 40, 40, 40, 40, clBlue);
  box->LayerId = layer;
  cad.AddShape(box);
  cad.SelectShapeById(box->ShapeId);
  Grab(cad);
  EXPECT_GT(box->draws, 0);
  EXPECT_GT(box->hotDraws, 0);
  const int draws = box->draws, hot = box->hotDraws;

  // Once the layer is hidden, neither counter moves and the area stays white.
  cad.SetLayerVisible(layer, false);
  const QImage img = Grab(cad);
  EXPECT_EQ(img.pixelColor(60, 60), QColor(Qt::white));
  EXPECT_EQ(box->draws, draws);
  EXPECT_EQ(box->hotDraws, hot);

  // Hit testing still finds the hidden box: moving the mouse over it fires OnMouseEnterShape and
  // sets HotShape.
  int entered = -1;
  cad.OnMouseEnterShape = [&](int id, int, TMyShape*) { entered = id; };
  cad.ClearSelection();
  QTest::mouseMove(&cad, QPoint(60, 60));
  EXPECT_EQ(entered, box->ShapeId);
  EXPECT_EQ(cad.HotShape(), box);
}

TEST(CanvasPaint, BackgroundAndGrid) {
  TMyCAD cad;
  cad.show();
  cad.SetColorOfBackGround(RGBColor(0, 255, 0));
  QImage img = Grab(cad);
  EXPECT_EQ(img.pixelColor(5, 5), QColor(0, 255, 0));
  // With the default 20-pixel grid, lines fall on multiples of 20, so x = 40 is grey and x = 41
  // shows the background.
  cad.SetGridShow(true);
  cad.SetGridType(TGridType::gLine);
  img = Grab(cad);
  EXPECT_EQ(img.pixelColor(40, 7), QColor(192, 192, 192));
  EXPECT_EQ(img.pixelColor(41, 7), QColor(0, 255, 0));
  // Pixel grid: single dots at the grid crossings, such as (40, 40).
  cad.SetGridType(TGridType::gPixel);
  img = Grab(cad);
  EXPECT_EQ(img.pixelColor(40, 40), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(40, 41), QColor(0, 255, 0));
  // A partial repaint keeps the dots on the control's grid.
  cad.Invalidate(QRect(33, 33, 30, 30));
  // The repainted region starts at 33, yet the dots stay at 40 and 60 in control coordinates and
  // are not moved to the region's origin.
  img = Grab(cad);
  EXPECT_EQ(img.pixelColor(40, 40), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(60, 60), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(43, 40), QColor(0, 255, 0));

  // The 10 × 10 red picture covers only 0..9 in LeftTop mode. Tiled repeats it, so (155, 305) is
  // red too.
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(Qt::red);
  cad.SetGridShow(false);
  cad.SetBkBitmap(pic);
  cad.SetBkBitmapMode(TBkBitmapMode::LeftTop);
  img = Grab(cad);
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(15, 5), QColor(0, 255, 0));
  cad.SetBkBitmapMode(TBkBitmapMode::Tiled);
  img = Grab(cad);
  EXPECT_EQ(img.pixelColor(155, 305), QColor(Qt::red));
}

// update(), full or partial, is served from the cached picture with no new shape pass.
// Invalidate() drops the cache, so the next paint makes exactly one more pass.
TEST(CanvasPaint, PaintingFromTheCacheDoesNotRedrawShapes) {
  TMyCAD cad;
  cad.show();
  auto* box = TestBox::Make(&cad, 10, 10, 30, 30);
  cad.AddShape(box);
  Grab(cad);
  const int passes = cad.ShapePassCount();
  cad.update();
  Grab(cad);
  cad.update(QRect(0, 0, 50, 50));
  QCoreApplication::processEvents();
  EXPECT_EQ(cad.ShapePassCount(), passes);
  cad.Invalidate();
  Grab(cad);
  EXPECT_EQ(cad.ShapePassCount(), passes + 1);
}

TEST(CanvasPaint, PartialPaintSkipsShapesOutsideTheArea) {
  TMyCAD cad;
  TestBox* near = TestBox::Make(&cad, 10, 10, 20, 20);
  TestBox* far = TestBox::Make(&cad, 500, 500, 20, 20);
  cad.AddShape(near);
  cad.AddShape(far);
  QImage buffer(100, 100, QImage::Format_RGB32);
  QPainter p(&buffer);
  TDrawSurface surface(&p);
  // The canvas is never shown; DrawShapes alone decides which shapes reach the 100 × 100 area.
  cad.DrawShapes(surface, QRect(0, 0, 100, 100));
  EXPECT_EQ(near->draws, 1);
  EXPECT_EQ(far->draws, 0);
  EXPECT_EQ(far->recalcs, 1);  // every shape recalculates
}

TEST(CanvasPaint, DrawToCanvasMapsTheSourceIntoTheTarget) {
  TMyCAD cad;
  cad.AddShape(TestBox::Make(&cad, 100, 100, 10, 10, clBlue));
  QImage page(300, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    TDrawSurface surface(&p);
    // Zoom 2 puts the box at 200..220; the source starts at 150, the
    // target at 10: the box lands at 60..80.
    cad.DrawToCanvas(surface, QRect(10, 10, 200, 200), 2, QRect(150, 150, 200, 200));
  }
  EXPECT_EQ(page.pixelColor(70, 70), QColor(Qt::blue));
  EXPECT_EQ(page.pixelColor(85, 85), QColor(Qt::white));
  // The zoom given to DrawToCanvas applies only to that call.
  EXPECT_DOUBLE_EQ(cad.Zoom(), 1);
}

}  // namespace
}  // namespace varuno
