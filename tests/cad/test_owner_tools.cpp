// What the canvas offers the editing states of its owner: feedback drawn as
// an overlay of the cached picture, the shape under a point right after the
// shapes changed, and shapes that answer whether they may be turned.
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "testshapes.h"

namespace varuno {
namespace {

using test::TestBox;

// A green square at a point, as an editing state's marker.
class Marker : public TCanvasOverlay {
 public:
  QRect at;
  bool shown = false;
  int paints = 0;
  void PaintOverlay(TDrawSurface& surface) override {
    if (!shown) return;
    ++paints;
    surface.Pen = TPen{TColor(0x00FF00), TPenStyle::psSolid, 1, TPenMode::pmCopy};
    surface.Brush = TBrush{TColor(0x00FF00), TBrushStyle::bsSolid};
    surface.Rectangle(at.left(), at.top(), at.right() + 1, at.bottom() + 1);
  }
  QRect OverlayRect() const override { return shown ? at.adjusted(-1, -1, 1, 1) : QRect(); }
};

QImage Grab(TMyCAD& cad) {
  cad.repaint();
  return cad.grab().toImage();
}

TEST(OwnerTools, TheOverlayIsPaintedWithoutAShapePass) {
  TMyCAD cad;
  cad.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cad));
  cad.AddShape(TestBox::Make(&cad, 10, 10, 30, 30, clBlue));
  Marker marker;
  marker.at = QRect(100, 100, 10, 10);
  cad.SetOverlay(&marker);
  Grab(cad);
  const int passes = cad.ShapePassCount();
  marker.shown = true;
  cad.UpdateOverlay();
  QImage img = Grab(cad);
  EXPECT_EQ(img.pixelColor(105, 105), QColor(0, 255, 0));
  EXPECT_EQ(img.pixelColor(20, 20), QColor(Qt::blue));
  marker.shown = false;
  cad.UpdateOverlay();
  img = Grab(cad);
  EXPECT_NE(img.pixelColor(105, 105), QColor(0, 255, 0));  // gone again
  EXPECT_EQ(cad.ShapePassCount(), passes);                 // the picture came from the cache
  cad.SetOverlay(nullptr);
}

// A shape whose points are worked out when the canvas lays shapes out.
class LateBox : public TestBox {
 public:
  using TestBox::TestBox;
  double x = 0;
  void Recalculate() override { Points = {{x, 10}, {x + 20, 10}, {x + 20, 30}, {x, 30}}; }
  bool CanRotate() const override { return false; }
};

TEST(OwnerTools, TheShapeUnderAPointIsFoundRightAfterAChange) {
  TMyCAD cad;
  auto* box = new LateBox(&cad);
  box->x = 50;
  cad.AddShape(box);
  // Not painted yet: the points are worked out for the question.
  EXPECT_EQ(cad.ShapeAt({60, 20}), box);
  box->x = 200;
  cad.Invalidate();
  EXPECT_EQ(cad.ShapeAt({60, 20}), nullptr);
  EXPECT_EQ(cad.ShapeAt({210, 20}), box);
}

TEST(OwnerTools, AShapeThatCannotTurnStaysPutUnderTheRotatingTool) {
  TMyCAD cad;
  cad.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cad));
  auto* box = new LateBox(&cad);
  box->x = 100;
  cad.AddShape(box);
  cad.UpdateGeometry();
  EXPECT_FALSE(box->CanRotate());
  EXPECT_FALSE(box->IsWorkLine());
  cad.SelectShapeById(box->ShapeId);
  cad.SetShapeTool(TDrawTool::SpRotating);
  QTest::mousePress(&cad, Qt::LeftButton, {}, QPoint(140, 20));
  QTest::mouseMove(&cad, QPoint(110, 60));
  QTest::mouseRelease(&cad, Qt::LeftButton, {}, QPoint(110, 60));
  EXPECT_EQ(box->Angle, 0);
}

TEST(OwnerTools, SelectionCanBeSetToGivenShapes) {
  TMyCAD cad;
  TestBox* a = TestBox::Make(&cad, 0, 0, 10, 10);
  TestBox* b = TestBox::Make(&cad, 20, 0, 10, 10);
  TestBox* outside = TestBox::Make(&cad, 40, 0, 10, 10);  // never added
  cad.AddShape(a);
  cad.AddShape(b);
  cad.SetSelection({b, a, b, outside});
  EXPECT_EQ(cad.SelectedList(), (std::vector<TMyShape*>{b, a}));
  delete outside;
}

}  // namespace
}  // namespace varuno
