// The generic drawing shapes: arrow heads, waves and hatches, hit tests, the
// info texts, the picture turn and the built-in symbols laid out in a box.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "base/prompter.h"
#include "cad/genericshapes.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"

namespace varuno {
namespace {

// Pi to double precision, used for angles in radians.
constexpr double kPi = 3.14159265358979323846;

// Paints one shape on a white picture at zoom 1.
QImage Paint(TMyShape& shape, int w = 220, int h = 120) {
  // Each picture starts white, so any dark pixel comes from the shape.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TDrawSurface surface(&painter);
  shape.Draw(surface);
  // The painter is ended before the picture is returned, so that all drawing is done.
  painter.end();
  return image;
}
// A pixel counts as dark when its grey value is under 128.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }
int DarkIn(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.rect().contains(x, y) && Dark(image, x, y)) ++n;
  return n;
}

template <class T>
std::unique_ptr<T> Line(TMyCAD& cad, std::vector<TPointF> points) {
  auto s = std::make_unique<T>(&cad);
  s->Pen.Color = clBlack;
  for (const TPointF& p : points) s->AddPoint(p);
  return s;
}

TEST(GenericGeometry, BarbsAreSymmetricAndPointBackAlongTheLine) {
  TPointF a, b;
  // Tip at (100, 50), line coming from the left: barbs go back to the left.
  Barbs({100, 50}, {0, 50}, 60, 10 * kPi / 180, &a, &b);
  for (const TPointF& p : {a, b}) {
    EXPECT_NEAR(std::hypot(p.X - 100, p.Y - 50), 60, 1e-9);
    EXPECT_LT(p.X, 100);
    EXPECT_NEAR(std::abs(std::atan2(p.Y - 50, 100 - p.X)) * 180 / kPi, 10, 1e-9);
  }
  // The two barbs mirror each other about the line y = 50.
  EXPECT_NEAR(a.Y - 50, -(b.Y - 50), 1e-9);
  // (0, 0) to (30, 40) is 50 long, so 25 is halfway: (15, 20).
  const TPointF t = PointTowards({0, 0}, {30, 40}, 25);
  EXPECT_NEAR(t.X, 15, 1e-9);
  EXPECT_NEAR(t.Y, 20, 1e-9);
}

TEST(GenericLine, ArrowHeadsSitWhereTheStyleSays) {
  TMyCAD cad;
  const struct {
    TArrowStyle style;
    bool atStart, atEnd;
  } cases[] = {{TArrowStyle::ANone, false, false},
               {TArrowStyle::ALeft, false, true},
               {TArrowStyle::ARight, true, false},
               {TArrowStyle::ADouble, true, true}};
  for (const auto& c : cases) {
    auto line = Line<TMyLine>(cad, {{20, 60}, {200, 60}});
    line->ArrowStyle = c.style;
    line->ArrowLength = 20;
    line->ArrowAngle = 30;
    const QImage image = Paint(*line);
    // A head is a filled triangle: dark pixels above and below the line.
    EXPECT_EQ(DarkIn(image, QRect(185, 52, 10, 5)) > 0, c.atEnd) << int(c.style);
    EXPECT_EQ(DarkIn(image, QRect(25, 52, 10, 5)) > 0, c.atStart) << int(c.style);
  }
  // Three points with ARight: the head sits on P1, pointing back along P2 -> P1.
  auto bent = Line<TMyLine>(cad, {{20, 20}, {120, 60}, {200, 60}});
  bent->ArrowStyle = TArrowStyle::ARight;
  bent->ArrowLength = 20;
  bent->ArrowAngle = 30;
  const QImage image = Paint(*bent);
  // The window at x 125..134 lies just past P1 at (120, 60), where the barbs spread back toward
  // P2.
  EXPECT_GT(DarkIn(image, QRect(125, 52, 10, 5)), 0);
  EXPECT_EQ(DarkIn(image, QRect(185, 52, 10, 5)), 0);
}

TEST(GenericLine, WaveAndWallFollowTheirStepLength) {
  TMyCAD cad;
  const QRect offLine(0, 0, 220, 56);  // everything clearly above the line y = 60
  auto wave14 = Line<TMyWaveLine>(cad, {{20, 60}, {34, 60}});
  // A 14-pixel line draws nothing, while a 30-pixel one draws two straight pieces.
  EXPECT_EQ(DarkIn(Paint(*wave14), QRect(0, 0, 220, 120)), 0) << "shorter than one step draws nothing";
  auto wave30 = Line<TMyWaveLine>(cad, {{20, 60}, {50, 60}});
  const QImage straight = Paint(*wave30);
  EXPECT_GT(DarkIn(straight, QRect(20, 59, 31, 3)), 20);
  EXPECT_EQ(DarkIn(straight, QRect(0, 0, 220, 58)), 0) << "two straight pieces";
  auto wave90 = Line<TMyWaveLine>(cad, {{20, 60}, {110, 60}});
  // A zigzag may leave the line on either side, so both sides are counted together.
  EXPECT_GT(DarkIn(Paint(*wave90), QRect(0, 0, 220, 58)) + DarkIn(Paint(*wave90), QRect(0, 62, 220, 58)), 0)
      << "a zigzag off the line";

  auto wall29 = Line<TMyWallLine>(cad, {{20, 60}, {49, 60}});
  // A 29-pixel wall puts no stroke off the line.
  EXPECT_EQ(DarkIn(Paint(*wall29), offLine), 0);
  auto wall45 = Line<TMyWallLine>(cad, {{20, 60}, {65, 60}});
  const QImage hatched = Paint(*wall45);
  // Strokes start 15 and 30 pixels from P0 and run 30 pixels forward,
  // rising 30 * sin(10°) ≈ 5 pixels: their far ends lie near x = 64 and 79.
  EXPECT_GT(DarkIn(hatched, QRect(58, 54, 6, 3)), 0);
  EXPECT_GT(DarkIn(hatched, QRect(73, 54, 6, 3)), 0);
  // No stroke reaches past x = 82.
  EXPECT_EQ(DarkIn(hatched, QRect(82, 0, 138, 120)), 0);
}

TEST(GenericHitTest, EachFamilyHitsWhereItIsDrawn) {
  TMyCAD cad;
  auto line = Line<TMyLine>(cad, {{20, 20}, {120, 70}});
  // At x = 70 the line passes y = 45, so (70, 52) is 7 pixels below it and is hit, while (70, 60)
  // at 15 below is missed.
  EXPECT_TRUE(line->HitTest({70, 45}));
  EXPECT_TRUE(line->HitTest({70, 52}));
  EXPECT_FALSE(line->HitTest({70, 60}));
  EXPECT_FALSE(line->HitTest({200, 120}));
  auto vertical = Line<TMyLine>(cad, {{50, 10}, {50, 90}});
  // Seven pixels from the vertical line is a hit and nine is a miss.
  EXPECT_TRUE(vertical->HitTest({57, 40}));
  EXPECT_FALSE(vertical->HitTest({59, 40}));
  EXPECT_FALSE(vertical->HitTest({50, 90})) << "bottom end excluded";
  auto dot = Line<TMyLine>(cad, {{30, 30}, {30, 30}});
  EXPECT_FALSE(dot->HitTest({30, 30})) << "a zero-length segment is never hit";

  TMyRectangle box(&cad);
  for (TPointF p : {TPointF{10, 10}, TPointF{110, 10}, TPointF{110, 60}, TPointF{10, 60}}) box.AddPoint(p);
  EXPECT_TRUE(box.HitTest({50, 30}));
  EXPECT_FALSE(box.HitTest({120, 30}));

  TMyArc arc(&cad);
  for (TPointF p : {TPointF{10, 10}, TPointF{90, 60}, TPointF{100, 0}, TPointF{0, 0}}) arc.AddPoint(p);
  EXPECT_TRUE(arc.HitTest({50, 30}));
  EXPECT_FALSE(arc.HitTest({95, 30}));

  TMyPolyBezier curve(&cad);
  for (TPointF p : {TPointF{10, 50}, TPointF{40, 10}, TPointF{80, 10}, TPointF{110, 50}}) curve.AddPoint(p);
  EXPECT_TRUE(curve.HitTest({10, 55}));
  // The curve's midpoint at t = 0.5 is ((10 + 120 + 240 + 110) / 8, (50 + 30 + 30 + 50) / 8) =
  // (60, 20), so (60, 22) is hit, while (60, 50) on the chord is missed: the test follows the
  // curve, not the area under it.
  EXPECT_TRUE(curve.HitTest({60, 22}));
  EXPECT_FALSE(curve.HitTest({60, 50}));
}

TEST(GenericInfo, AreaSectorAngleAndMeasureTexts) {
  TMyCAD cad;
  cad.SetTheUNIT(TUnits::mm);
  cad.Ratio = 1;
  TMyRectangle box(&cad);
  for (TPointF p : {TPointF{0, 0}, TPointF{100, 0}, TPointF{100, 50}, TPointF{0, 50}}) box.AddPoint(p);
  char expected[64];
  const double ppi = ScreenPPI();
  // A 100 by 50 pixel box is 5000 square pixels times (25.4 / ppi) squared; at 96 ppi that gives
  // 350.02 mm2, printed 9 characters wide.
  std::snprintf(expected, sizeof expected, "Area=%9.2fmm2", 100.0 * 50 * 25.4 * 25.4 / (ppi * ppi));
  EXPECT_EQ(box.Getinfo(), expected);
  if (ppi == 96) {
    EXPECT_EQ(box.Getinfo(), "Area=   350.02mm2");
  }
  TMyEllipse ellipse(&cad);
  for (TPointF p : {TPointF{0, 0}, TPointF{100, 0}, TPointF{100, 50}, TPointF{0, 50}}) ellipse.AddPoint(p);
  // The ellipse area uses semi-axes of 50 and 25.
  std::snprintf(expected, sizeof expected, "Area=%9.2fmm2", kPi * 50 * 25 * 25.4 * 25.4 / (ppi * ppi));
  EXPECT_EQ(ellipse.Getinfo(), expected);
  cad.SetTheUNIT(TUnits::pixel);
  // In pixel units the area is not converted.
  EXPECT_EQ(box.Getinfo(), "Area=  5000.00pixel(s)2");
  // m is the x distance (30) and n the y distance (20), separated by a carriage return.
  EXPECT_EQ(box.GetMeasureText({0, 0}, {30, 20}), "m=    30.00 pixel(s)\rn=    20.00pixel(s)");

  TMySector sector(&cad);
  for (TPointF p : {TPointF{30, 0}, TPointF{0, 0}, TPointF{0, 40}}) sector.AddPoint(p);
  // The rays from the middle point (0, 0) to (30, 0) and to (0, 40) meet at 90 degrees.
  EXPECT_EQ(sector.Getinfo(), "@  90.00");
  TMySector open(&cad);
  open.AddPoint({0, 0});
  open.AddPoint({10, 0});
  // With only two points a sector has no angle, and its info is empty.
  EXPECT_EQ(open.Getinfo(), "");
  TMyPolyLine poly(&cad);
  poly.AddPoint({0, 0});
  poly.AddPoint({10, 0});
  EXPECT_EQ(poly.Getinfo(), "");
  EXPECT_EQ(poly.ArrowStyle, TArrowStyle::ANone);
}

TEST(GenericBox, CentreIsWhereTheDiagonalsCrossAndTextSizesItsBox) {
  TMyCAD cad;
  TMyRectangle box(&cad);
  for (TPointF p : {TPointF{0, 0}, TPointF{80, 0}, TPointF{80, 40}, TPointF{0, 40}}) box.AddPoint(p);
  // The diagonals of the 80 by 40 box cross at (40, 20).
  EXPECT_EQ(box.GetCentre(), (TPointF{40, 20}));
  auto prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope(prompter);
  TMyRectangle flat(&cad);
  for (TPointF p : {TPointF{0, 0}, TPointF{80, 0}, TPointF{80, 0}, TPointF{0, 0}}) flat.AddPoint(p);
  // All four points lie on y = 0, so the diagonals never cross at a single point; the call reports
  // "error" once through the scripted prompter instead of giving a centre.
  flat.GetCentre();
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "error");

  TMyText text(&cad);
  text.AddPoint({10, 10});
  text.Info = "钢筋绑扎";
  const QImage image = Paint(text);
  // Drawing sets the text's box from its one point: four corners, wider than 10 and of some
  // height.
  ASSERT_EQ(text.PointCount(), 4);
  EXPECT_GT(text.Points[1].X, text.Points[0].X + 10);
  EXPECT_GT(text.Points[2].Y, text.Points[1].Y);
  EXPECT_GT(DarkIn(image, QRect(10, 10, 60, 20)), 0);
}

TEST(GenericImage, TurnedPictureHasTheStatedSizeAndWhiteCorners) {
  QImage red(40, 20, QImage::Format_RGB888);
  red.fill(Qt::red);
  const QImage quarter = TMyImage::Rotated(red, kPi / 2);
  // A quarter turn swaps 40 by 20 to 20 by 40.
  EXPECT_EQ(quarter.size(), QSize(20, 40));
  const QImage diagonal = TMyImage::Rotated(red, kPi / 4);
  // At 45° the width is (40 + 20) * sqrt(0.5) ≈ 42.43, rounded to 42.
  EXPECT_EQ(diagonal.width(), int(std::nearbyint(std::sqrt(0.5) * 60)));
  // Corners the turned picture leaves uncovered are white, while the centre stays red.
  EXPECT_EQ(diagonal.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(diagonal.pixel(diagonal.width() / 2, diagonal.height() / 2), qRgb(255, 0, 0));

  TMyCAD cad;
  TMyImage image(&cad);
  image.AddPoint({10, 10});
  image.SetBitmap(red);
  // The 40 by 20 picture placed at (10, 10) ends at (50, 30).
  EXPECT_EQ(image.MaxCorner(), (TPointF{50, 30}));
  const QImage painted = Paint(image);
  EXPECT_EQ(painted.pixel(30, 20), qRgb(255, 0, 0));
  EXPECT_EQ(painted.pixel(60, 20), qRgb(255, 255, 255));
}

TEST(GenericSymbols, LibraryMembersAndLayoutInTheirBox) {
  RegisterGenericShapes();
  // Registering again leaves the symbol lookups unchanged.
  RegisterGenericShapes();  // a second canvas registers again: lookups unchanged
  EXPECT_EQ(CmbShapes().size(), 14u);
  ASSERT_NE(FindCmbShape("DL_RS"), nullptr);
  EXPECT_EQ(FindCmbShape("DL_RS")->size(), 3u);
  // Symbol names compare with case, unlike the class names the factory matches.
  EXPECT_EQ(FindCmbShape("dl_rs"), nullptr) << "names compare with case";
  EXPECT_EQ(FindCmbShape("nothing"), nullptr);

  TMyCAD cad;
  cad.CurrentCmbShapeName = "DL_KG";
  // The new shape takes its symbol name from the canvas's CurrentCmbShapeName.
  auto* combined = static_cast<TMyCombineShape*>(CreateShapeClass(&cad, "TMyCombineShape"));
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->MycmbShapeName, "DL_KG");
  for (TPointF p : {TPointF{0, 0}, TPointF{200, 0}, TPointF{200, 100}, TPointF{0, 100}})
    combined->AddPoint(p);
  // CreateShapeClass does not add the shape, so the id is set and the shape added by hand before
  // its members are made.
  combined->ShapeId = cad.NextShapeId();
  cad.AddShape(combined);
  combined->CreateGroupMembers();
  EXPECT_TRUE(combined->IsGroupMember);
  const std::vector<TMyShape*> members = cad.GroupMembers(combined);
  // The list holds the head itself as well as its three lines.
  ASSERT_EQ(members.size(), 4u);  // the head and its three lines
  combined->LayoutGroupMembers();
  TMyShape* first = cad.FindShapeById(combined->NextId);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ClassName(), "TMyLine");
  ASSERT_EQ(first->PointCount(), 2);
  // After layout in the 200 by 100 box, the first line runs from (100, 0) to (100, 30).
  EXPECT_NEAR(first->Points[0].X, 100, 1e-9);
  EXPECT_NEAR(first->Points[0].Y, 0, 1e-9);
  EXPECT_NEAR(first->Points[1].X, 100, 1e-9);
  EXPECT_NEAR(first->Points[1].Y, 30, 1e-9);

  // An unknown symbol gets no members.
  cad.CurrentCmbShapeName = "no such symbol";
  auto* empty = static_cast<TMyCombineShape*>(CreateShapeClass(&cad, "TMyCombineShape"));
  empty->ShapeId = cad.NextShapeId();
  cad.AddShape(empty);
  const int before = cad.ShapeCount();
  empty->CreateGroupMembers();
  // An unknown symbol adds no shapes to the canvas.
  EXPECT_EQ(cad.ShapeCount(), before);
}

TEST(GenericFactory, EveryGenericClassIsCreatableByName) {
  RegisterGenericShapes();
  TMyCAD cad;
  for (const char* name :
       {"TMyLine", "TMyPolyLine", "TMySector", "TMyRuleLine", "TMyPolygon", "TMyWaveLine", "TMyFreeDraw",
        "TMyWallLine", "TMyLinkLineShape", "TMyRectangle", "TMyEllipse", "TMyText", "TMyImage",
        "TMyCombineShape", "TMyGroupShape", "TMyArc", "TMyPolyBezier"}) {
    // None of these shapes is added to the canvas, so unique_ptr frees each one.
    std::unique_ptr<TMyShape> shape(CreateShapeClass(&cad, name));
    ASSERT_NE(shape, nullptr) << name;
    EXPECT_EQ(shape->ClassName(), name);
  }
  TMyRuleLine rule(&cad);
  EXPECT_EQ(rule.ArrowStyle, TArrowStyle::ADouble);
  EXPECT_EQ(rule.ArrowAngle, 10);
  EXPECT_EQ(rule.ArrowLength, 20);
}

}  // namespace
}  // namespace varuno
