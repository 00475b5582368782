// The canvas driven with real mouse events on the offscreen platform.
#include <cmath>

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "testshapes.h"

namespace varuno {
namespace {

using test::TestBox;

class Mouse : public testing::Test {
 protected:
  void SetUp() override {
    cad.show();
    // Waiting until the window is exposed lets the synthetic mouse events reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cad));
    lower = Add(100, 100, 100, 60);
    upper = Add(150, 130, 100, 60);
  }
  TestBox* Add(double x, double y, double w, double h) {
    TestBox* b = TestBox::Make(&cad, x, y, w, h);
    cad.AddShape(b);
    return b;
  }
  // Each event waits 20 ms, so the events arrive one after another.
  void Press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(&cad, Qt::LeftButton, m, p, 20); }
  void Move(QPoint p) { QTest::mouseMove(&cad, p, 20); }
  void Release(QPoint p, Qt::KeyboardModifiers m = {}) {
    QTest::mouseRelease(&cad, Qt::LeftButton, m, p, 20);
  }
  void Drag(QPoint from, QPoint to) {
    Press(from);
    // Passing the midpoint gives the canvas two move events per drag.
    Move((from + to) / 2);
    Move(to);
    Release(to);
  }

  TMyCAD cad;
  TestBox* lower = nullptr;
  TestBox* upper = nullptr;
};

TEST_F(Mouse, AClickSelectsTheTopmostShape) {
  std::vector<std::pair<int, int>> selected;
  cad.OnShapeSelected = [&](int lastId, TMyShape*, int, int id, TMyShape*, int) {
    // The callback gets the previous id, -1 when nothing was selected, and the new one.
    selected.push_back({lastId, id});
  };
  Press({160, 140});  // both boxes lie here; upper is on top
  Release({160, 140});
  EXPECT_EQ(cad.SelectedShape(), upper);
  Press({110, 110});
  Release({110, 110});
  EXPECT_EQ(cad.SelectedShape(), lower);
  EXPECT_EQ(selected,
            (std::vector<std::pair<int, int>>{{-1, upper->ShapeId}, {upper->ShapeId, lower->ShapeId}}));
  Press({400, 400});
  Release({400, 400});
  // A click on empty canvas clears the selection.
  EXPECT_EQ(cad.SelectedCount(), 0);
}

TEST_F(Mouse, PressingOnTheSelectionDragsItEvenOverALowerShape) {
  cad.SelectShapeById(upper->ShapeId);
  std::vector<TPointF> to;
  cad.OnShapeMouseDragging = [&](int id, int, TMyShape*, TPointF, TPointF t) {
    EXPECT_EQ(id, upper->ShapeId);
    to.push_back(t);
  };
  // Pressing inside the selected upper starts a drag even though lower also lies under the point.
  Press({160, 140});
  EXPECT_EQ(cad.OpState(), osDragging);
  Move({170, 150});
  Release({170, 150});
  EXPECT_EQ(cad.OpState(), osSelecting);
  EXPECT_EQ(cad.SelectedShape(), upper);
  // A move of (10, 10) takes upper's corner from (150, 130) to (160, 140), while lower stays put.
  EXPECT_EQ(upper->ModelPoint(0), (TPointF{160, 140}));
  EXPECT_EQ(lower->ModelPoint(0), (TPointF{100, 100}));
  ASSERT_EQ(to.size(), 1u);
  // One event per move, carrying the new mouse point.
  EXPECT_EQ(to[0], (TPointF{170, 150}));
}

TEST_F(Mouse, DragModesKeepOneCoordinate) {
  struct Case {
    TDragShapeMode mode;
    TPointF moved;
  };
  // The drag is (+30, +20) from the corner (150, 130): dgHorz keeps y at 130 and dgVert keeps x at
  // 150.
  const Case cases[] = {{TDragShapeMode::dgBoth, {180, 150}},
                        {TDragShapeMode::dgHorz, {180, 130}},
                        {TDragShapeMode::dgVert, {150, 150}}};
  for (const Case& c : cases) {
    // Points are reset and snapping is off each round, so the results are exact.
    upper->Points = {{150, 130}, {250, 130}, {250, 190}, {150, 190}};
    cad.SelectShapeById(upper->ShapeId);
    cad.DragMode = c.mode;
    cad.SnapShape = false;
    Drag({200, 160}, {230, 180});
    EXPECT_EQ(upper->ModelPoint(0), c.moved) << int(c.mode);
  }
}

TEST_F(Mouse, DraggingAtZoomMovesByScreenDistanceOverZoom) {
  cad.SetZoom(2);
  cad.SnapShape = false;
  cad.SelectShapeById(lower->ShapeId);
  Drag({220, 220}, {260, 200});
  // At zoom 2 the screen move (40, -20) becomes (20, -10) in the model: (100, 100) goes to (120,
  // 90).
  EXPECT_EQ(lower->ModelPoint(0), (TPointF{120, 90}));
}

TEST_F(Mouse, DragFeedbackIsAnOverlayAndTheDropRepaints) {
  cad.SelectShapeById(lower->ShapeId);
  cad.repaint();
  const int passes = cad.ShapePassCount();
  Press({110, 110});
  for (int i = 1; i <= 5; ++i) {
    Move({110 + 5 * i, 110 + 3 * i});
    cad.repaint();
  }
  EXPECT_GT(lower->dragFeedback, 0);
  // While dragging, only the overlay is drawn, counted by dragFeedback, and no shape pass runs.
  EXPECT_EQ(cad.ShapePassCount(), passes);
  Release({135, 125});
  cad.repaint();
  // The drop repaints the shapes once.
  EXPECT_EQ(cad.ShapePassCount(), passes + 1);
}

TEST_F(Mouse, ADraggedShapeSnapsToAPointOfAnotherShape) {
  cad.SnapShape = true;
  cad.SnapShapePixels = 4;
  // lower's corner (100, 100) moved by (47, 27) lands 3 pixels from
  // upper's corner (150, 130).
  cad.SelectShapeById(lower->ShapeId);
  // Each coordinate of (147, 127) is 3 off (150, 130), within SnapShapePixels of 4, though the
  // diagonal distance is about 4.24.
  Drag({120, 120}, {167, 147});
  EXPECT_EQ(lower->ModelPoint(0), (TPointF{150, 130}));

  // Too far away: no pull.
  TestBox* far = Add(400, 400, 10, 10);
  cad.SelectShapeById(far->ShapeId);
  Drag({405, 405}, {425, 425});
  // No other shape's point lies within 4 pixels, so the box moves by exactly (20, 20).
  EXPECT_EQ(far->ModelPoint(0), (TPointF{420, 420}));
}

TEST_F(Mouse, LockedShapesStaySelectedButDoNotMove) {
  lower->Locked = true;
  cad.SelectShapeById(lower->ShapeId);
  int events = 0;
  cad.OnShapeMouseDragging = [&](int, int, TMyShape*, TPointF, TPointF) { ++events; };
  Drag({110, 110}, {130, 130});
  EXPECT_EQ(lower->ModelPoint(0), (TPointF{100, 100}));
  // A locked shape raises no drag events.
  EXPECT_EQ(events, 0);
}

TEST_F(Mouse, AGroupMovesAsAWhole) {
  // Linking the two ids makes lower the head and upper its member.
  lower->NextId = upper->ShapeId;
  upper->PrevId = lower->ShapeId;
  cad.SnapShape = false;
  cad.SelectShapeById(upper->ShapeId);
  EXPECT_EQ(cad.SelectedShape(), lower);  // the head
  Drag({240, 180}, {250, 185});
  // Both boxes move by the drag's (10, 5).
  EXPECT_EQ(lower->ModelPoint(0), (TPointF{110, 105}));
  EXPECT_EQ(upper->ModelPoint(0), (TPointF{160, 135}));
}

TEST_F(Mouse, RegionSelectionTakesShapesWhollyInside) {
  cad.SelectRegionShow = true;
  TestBox* small = Add(300, 300, 20, 20);
  TestBox* hidden = Add(330, 300, 20, 20);
  hidden->Visible = false;
  // Lower (100..200, 100..160) fits in the region; upper reaches y = 190, below its bottom at 175.
  Drag({90, 90}, {260, 175});  // holds lower, not all of upper
  EXPECT_EQ(cad.SelectedList(), std::vector<TMyShape*>{lower});
  Press({5, 5});
  Move({150, 150});
  // Repainting in the middle of the drag draws the rubber band.
  cad.repaint();  // the rubber band is drawn over the cached page
  Move({360, 360});
  Release({360, 360});
  // The hidden box inside the region is left out; the rest come in list order.
  EXPECT_EQ(cad.SelectedList(), (std::vector<TMyShape*>{lower, upper, small}));

  cad.SelectRegionShow = false;
  Drag({5, 5}, {360, 360});
  // With SelectRegionShow off, a drag from empty space selects nothing.
  EXPECT_EQ(cad.SelectedCount(), 0);
}

TEST_F(Mouse, RotatingTurnsTheSelectionAboutItsCentre) {
  cad.SelectShapeById(lower->ShapeId);  // centre (150, 130)
  cad.SetShapeTool(TDrawTool::SpRotating);
  int events = 0;
  cad.OnShapeMouseRotating = [&](int, int, TMyShape*, TPointF, TPointF) { ++events; };
  Press({190, 130});  // right of the centre
  Move({170, 150});
  // Screen y grows downward, so going from right of the centre (150, 130) to below it is +π/2.
  Move({150, 170});  // below it: a quarter turn clockwise on screen
  Release({150, 170});
  // One rotating event for each move.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(cad.OpState(), osSelecting);
  EXPECT_NEAR(lower->Angle, M_PI / 2, 1e-9);
  // (100, 100) turns to (180, 80) about (150, 130).
  EXPECT_NEAR(lower->Points[0].X, 180, 1e-9);
  EXPECT_NEAR(lower->Points[0].Y, 80, 1e-9);
}

TEST_F(Mouse, HotShapeEventsLeaveBeforeEnter) {
  std::vector<std::string> log;
  cad.OnMouseEnterShape = [&](int id, int, TMyShape*) { log.push_back("enter" + std::to_string(id)); };
  cad.OnMouseLeaveShape = [&](int id, int, TMyShape*) { log.push_back("leave" + std::to_string(id)); };
  Move({110, 110});  // lower only
  // Moving within the same shape raises no event.
  Move({120, 112});  // still lower: nothing
  // Lower is left before upper is entered.
  Move({160, 140});  // upper on top of lower
  Move({400, 400});  // nothing
  EXPECT_EQ(log, (std::vector<std::string>{"enter0", "leave0", "enter1", "leave1"}));
  EXPECT_EQ(cad.HotShape(), nullptr);
}

TEST_F(Mouse, TheHintShowsTheHotShapesCaption) {
  cad.HintShow = true;
  lower->Caption = "挖土方";
  Move({110, 110});
  ASSERT_NE(cad.HintWindow(), nullptr);
  auto* label = qobject_cast<QLabel*>(cad.HintWindow());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("挖土方"));
  // The hint label is at most 200 pixels wide.
  EXPECT_LE(label->width(), 200);
  Move({400, 400});
  // Leaving every shape removes the hint.
  EXPECT_EQ(cad.HintWindow(), nullptr);
  upper->Caption.clear();
  Move({240, 180});
  // A shape with an empty caption shows no hint.
  EXPECT_EQ(cad.HintWindow(), nullptr);
}

TEST_F(Mouse, PositionLabelFollowsTheXYMode) {
  QLabel label;
  cad.SetLabelXY(&label);
  cad.XYMode = TXYMode::Mode1;
  Move({30, 40});
  // Mode1 counts y up from the bottom edge: (30, height - 40).
  EXPECT_EQ(label.text(), QStringLiteral("(30,%1)").arg(cad.height() - 40));
  cad.XYMode = TXYMode::Mode2;
  Move({31, 41});
  // Mode2 counts both coordinates from the far edges.
  EXPECT_EQ(label.text(), QStringLiteral("(%1,%2)").arg(cad.width() - 31).arg(cad.height() - 41));
  {
    QLabel gone;
    cad.SetLabelXY(&gone);
  }
  // The canvas drops its pointer when the label is destroyed, so later moves never write to it.
  EXPECT_EQ(cad.LabelXY(), nullptr);
  Move({32, 42});  // no crash on the destroyed label
}

TEST_F(Mouse, ADoubleClickNeitherSelectsNorDrags) {
  int dbl = 0;
  cad.OnDblClick = [&] { ++dbl; };
  QTest::mouseDClick(&cad, Qt::LeftButton, {}, QPoint(110, 110));
  EXPECT_EQ(dbl, 1);
  // A double click leaves the canvas selecting, with no drag started.
  EXPECT_EQ(cad.OpState(), osSelecting);
}

TEST_F(Mouse, StandardEventsComeAroundTheCanvasHandling) {
  std::vector<std::string> log;
  cad.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
    // Button 0 is the left one; "c" marks Ctrl; the coordinates follow.
    log.push_back("down" + std::to_string(int(b)) + ((s & ssCtrl) ? "c" : "") + std::to_string(x) + "," +
                  std::to_string(y));
    // Lower is already selected when OnMouseDown runs, so the owner's handler comes after the
    // canvas's own.
    log.push_back(cad.SelectedShape() == lower ? "selected" : "none");  // after the canvas's handling
  };
  cad.OnMouseUp = [&](TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  cad.OnClick = [&] { log.push_back("click"); };
  Press({110, 110}, Qt::ControlModifier);
  Release({110, 110});
  // Other buttons go straight to the owner: the selection stays.
  QTest::mouseClick(&cad, Qt::RightButton, {}, QPoint(5, 6));
  // The adjacent literals join to "down15,6": button 1 at (5, 6). The right click logs no "click",
  // and the selection stays.
  EXPECT_EQ(log, (std::vector<std::string>{"down0c110,110", "selected", "click", "up",
                                           "down1"
                                           "5,6",
                                           "selected", "up"}));
}

// --- creating and linking with tools ----------------------------------------

class FakeRectangle : public TestBox {
 public:
  using TestBox::TestBox;
  std::string ClassName() const override { return "TMyRectangle"; }
  // Counts the feedback drawn while the tool drags out a box.
  void Drawing(TPointF, TPointF) override { ++drawingFeedback; }
  // Static and shared by every instance, so the test resets it before the drag.
  static inline int drawingFeedback = 0;
};

class FakeLink : public TestBox {
 public:
  using TestBox::TestBox;
  std::string ClassName() const override { return "TMyLinkLineShape"; }
  void BindLink(const TLinkEnds& e) override {
    // The ends are kept for the test to check, then passed on to the base binding.
    ends = e;
    TMyShape::BindLink(e);
  }
  TLinkEnds ends;
};

TEST_F(Mouse, TheRectangleToolMakesABoxAndReturnsToSelecting) {
  RegisterShapeClass("TMyRectangle", [](TMyCAD* o) { return new FakeRectangle(o); });
  std::vector<int> added;
  int back = 0;
  cad.OnShapeAdded = [&](int, int id, const std::string& name, TMyShape*, int) {
    added.push_back(id);
    EXPECT_EQ(name, "Shape" + std::to_string(id));
  };
  cad.OnActionToolToSelecting = [&] { ++back; };
  cad.Snap = false;
  cad.SetShapeTool(TDrawTool::SpRectangle);
  EXPECT_EQ(cad.OpState(), osCreating);
  FakeRectangle::drawingFeedback = 0;
  Press({300, 300});
  Move({330, 320});
  cad.repaint();
  Release({340, 330});
  EXPECT_GT(FakeRectangle::drawingFeedback, 0);
  ASSERT_EQ(added.size(), 1u);
  TMyShape* s = cad.FindShapeById(added[0]);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ClassName(), "TMyRectangle");
  // Snapping is off, so the corners run from the press (300, 300) to the release (340, 330),
  // starting at the press point.
  EXPECT_EQ(s->Points, (std::vector<TPointF>{{300, 300}, {340, 300}, {340, 330}, {300, 330}}));
  EXPECT_EQ(cad.SelectedShape(), s);
  // Finishing the tool returns the canvas to selecting and calls the callback once.
  EXPECT_EQ(back, 1);
  EXPECT_EQ(cad.OpState(), osSelecting);

  // Ctrl makes a square of the larger side; the grid snap pulls the corners.
  cad.Snap = true;
  cad.SetShapeTool(TDrawTool::SpRectangle);
  Press({398, 402}, Qt::ControlModifier);
  Move({430, 420});
  Release({438, 421}, Qt::ControlModifier);
  ASSERT_EQ(added.size(), 2u);
  s = cad.FindShapeById(added[1]);
  EXPECT_EQ(s->ModelPoint(0), (TPointF{400, 400}));
  // The press at (398, 402) is pulled to (400, 400) and the box is made square: 40 by 40, ending
  // at (440, 440).
  EXPECT_EQ(s->ModelPoint(2), (TPointF{440, 440}));
  UnregisterShapeClass("TMyRectangle");
}

class FakePolygon : public test::TestLine {
 public:
  using TestLine::TestLine;
  std::string ClassName() const override { return "TMyPolygon"; }
};

TEST_F(Mouse, APolygonTakesAPointPerClickAndClosesOnARightClick) {
  RegisterShapeClass("TMyPolygon", [](TMyCAD* o) { return new FakePolygon(o); });
  cad.Snap = false;
  cad.SetShapeTool(TDrawTool::SpPolygon);
  for (QPoint p : {QPoint(300, 300), QPoint(360, 300), QPoint(330, 350)}) {
    Press(p);
    Release(p);
    // Only the two fixture boxes exist until the polygon is closed.
    EXPECT_EQ(cad.ShapeCount(), 2);  // nothing added before the right click
    Move(p + QPoint(5, 5));
    cad.repaint();
  }
  QTest::mouseClick(&cad, Qt::RightButton, {}, QPoint(330, 350));
  ASSERT_EQ(cad.ShapeCount(), 3);
  TMyShape* s = cad.ShapeList().back();
  EXPECT_EQ(s->ClassName(), "TMyPolygon");
  // Closing the polygon repeats its first point at the end.
  EXPECT_EQ(s->Points, (std::vector<TPointF>{{300, 300}, {360, 300}, {330, 350}, {300, 300}}));
  EXPECT_EQ(cad.OpState(), osSelecting);
  // No shape is left in progress after closing.
  EXPECT_EQ(cad.NewShape(), nullptr);
  UnregisterShapeClass("TMyPolygon");
}

TEST_F(Mouse, LinkingBindsTheEndsToHotLinkPoints) {
  RegisterShapeClass("TMyLinkLineShape", [](TMyCAD* o) { return new FakeLink(o); });
  cad.SetShapeTool(TDrawTool::SpLinking);
  // lower's link point is (150, 100); upper's (200, 130).
  Move({153, 97});
  Press({153, 97});
  Move({180, 120});
  cad.repaint();
  Move({198, 133});
  Release({198, 133});
  ASSERT_EQ(cad.ShapeCount(), 3);
  auto* link = dynamic_cast<FakeLink*>(cad.ShapeList().back());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->ends.StartShape, lower);
  EXPECT_EQ(link->ends.StartIndex, 0);
  EXPECT_EQ(link->ends.EndShape, upper);
  EXPECT_EQ(link->ends.StartPoint, (TPointF{150, 100}));
  EXPECT_EQ(link->ends.EndPoint, (TPointF{200, 130}));
  // The link bends once: across to x = 200, then down to upper's point.
  EXPECT_EQ(link->Points, (std::vector<TPointF>{{150, 100}, {200, 100}, {200, 130}}));
  UnregisterShapeClass("TMyLinkLineShape");
}

}  // namespace
}  // namespace varuno
