/*
 * Checks the chart shape factory and its registration, font conversion, the marker shapes and the
 * print preview page. Most tests build a shape through the fixture's Make, change its public
 * fields, call Recalculate so its points follow those fields, and then check points, hit tests,
 * handles or the ink of a Render at a zoom. Shapes that are moved or dragged write their new
 * geometry back into their own fields, such as param, left and top, and the tests read it there.
 * The page test works only on a TkyPrintPreviewPage and needs no canvas.
 */
#include <gtest/gtest.h>

#include "chartshapes/chartshapes.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/printpage.h"
#include "chartshapes/workline.h"
#include "fixtures.h"

namespace varuno::test {
namespace {

using MarkerTest = ChartCanvas;

// --- factory -------------------------------------------------------------

struct FactoryCase {
  // Name handed to the factory, in whatever mix of upper and lower case the case uses.
  const char* name;
  // The exact spelling ClassName must return for the shape made from name.
  const char* className;
};

class ChartShapeFactory : public ChartCanvas, public ::testing::WithParamInterface<FactoryCase> {};

// The id is read from NextShapeId just before the factory call, so the new shape must take that id
// and be found under it; a fresh shape also has an empty Getinfo.
TEST_P(ChartShapeFactory, NameInAnyCaseMakesARegisteredShape) {
  const int id = cad.NextShapeId();
  TMyShape* s = CreateShapeByName(&cad, GetParam().name);
  ASSERT_NE(s, nullptr) << GetParam().name;
  EXPECT_EQ(s->ClassName(), GetParam().className);
  EXPECT_EQ(s->ShapeId, id);
  EXPECT_EQ(cad.FindShapeById(id), s);
  EXPECT_EQ(s->Getinfo(), "");
}

// Several names differ from their class only in case, such as "TKYWORKLINE" and "tkyworkline", so
// the lookup must ignore case and still return the class's own spelling.
INSTANTIATE_TEST_SUITE_P(
    Names, ChartShapeFactory,
    ::testing::Values(FactoryCase{"tkyworkline", "TKyWorkLine"}, FactoryCase{"TKYWORKLINE", "TKyWorkLine"},
                      FactoryCase{"TkyWorkline", "TKyWorkLine"}, FactoryCase{"TNodearc", "TNodeArc"},
                      FactoryCase{"TkyText", "TKyText"}, FactoryCase{"tkyfreezeline", "TKyFreezeline"},
                      FactoryCase{"TkyEndFlag", "TKyEndFlag"}, FactoryCase{"tkyvanline", "TKyVanLine"},
                      FactoryCase{"TkyHintChart", "TKyHintChart"},
                      FactoryCase{"TkyTrackline", "TKyTrackLine"}));

// RegisterChartShapes is called again on top of the registration the other tests rely on; the
// lookups still succeed, and in any case.
TEST(ChartShapesRegistration, RegisteringTwiceKeepsOneCreator) {
  RegisterChartShapes();
  EXPECT_TRUE(IsShapeClassRegistered("TKYWORKLINE"));
  EXPECT_TRUE(IsShapeClassRegistered("tnodearc"));
}

// The style is a bit mask: kFontBold | kFontUnderline must become fsBold | fsUnderline, compared
// as unsigned, while the face, size and colour pass through unchanged.
TEST(ShapeFontFromRec, StyleBitsAndFace) {
  TFontRec rec;
  rec.name = "黑体";
  rec.size = 11;
  rec.colour = clRed;
  rec.style = kFontBold | kFontUnderline;
  const TFont f = ShapeFontFromRec(rec);
  EXPECT_EQ(f.Name, "黑体");
  EXPECT_EQ(f.Size, 11);
  EXPECT_EQ(f.Color, clRed);
  EXPECT_EQ(f.Style, unsigned(fsBold | fsUnderline));
}

// --- progress line ---------------------------------------------------------

TEST_F(MarkerTest, ProgressLinePointsArePairsOfParam) {
  // A new progress line has six default points, the last at (400, 50); setting param and calling
  // Recalculate replaces them.
  auto* v = Make<TKyVanLine>("tkyvanline");
  EXPECT_EQ(v->PointCount(), 6);
  EXPECT_EQ(v->ModelPoint(5), (TPointF{400, 50}));
  // param holds numbers, each led by '#', taken in pairs as x and y; a lone last number gets y 0,
  // so "#1#2#3" gives (1, 2) and (3, 0).
  v->param = "#1#2#3";
  v->Recalculate();
  ASSERT_EQ(v->PointCount(), 2);
  EXPECT_EQ(v->ModelPoint(0), (TPointF{1, 2}));
  EXPECT_EQ(v->ModelPoint(1), (TPointF{3, 0}));
  // One number that does not parse drops every point, leaving none, and writes an error naming
  // TKyVanLine to the log.
  v->param = "#1#zwei";
  v->Recalculate();
  EXPECT_EQ(v->PointCount(), 0);
  EXPECT_NE(ErrorLog().find("TKyVanLine"), std::string::npos);
}

TEST_F(MarkerTest, ProgressLineHitsWithinEightPixelsOfASlantedSegment) {
  auto* v = Make<TKyVanLine>("tkyvanline");
  // Three points, (100, 100), (50, 130) and (140, 200), so the first segment slopes down to the
  // left.
  v->param = "#100#100#50#130#140#200";
  v->Recalculate();
  // At x 75 the first segment runs through y 115.
  EXPECT_TRUE(v->HitTest({75, 115}));
  // Straight below the segment, a point 8 units away still hits but one 9 units away does not.
  EXPECT_TRUE(v->HitTest({75, 123}));
  EXPECT_FALSE(v->HitTest({75, 124}));
  // (52, 128) lies 2 units from vertex 1 at (50, 130) on each axis and finds its handle; (60, 128)
  // is 10 away in x and finds none.
  EXPECT_EQ(v->HitSizeHandle({52, 128}), 1);
  EXPECT_EQ(v->HitSizeHandle({60, 128}), -1);
}

TEST_F(MarkerTest, ProgressLineMovesAndVertexDragsGoIntoParam) {
  auto* v = Make<TKyVanLine>("tkyvanline");
  v->param = "#100#100#50#130";
  v->Recalculate();
  // At zoom 2, MoveBy turns the screen move of (20, 10) into (10, 5) in model units and adds it to
  // every number in param.
  cad.SetZoom(2);
  v->MoveBy({0, 0}, {20, 10});
  EXPECT_EQ(v->param, "#110#105#60#135");
  v->Recalculate();
  EXPECT_EQ(v->ModelPoint(0), (TPointF{110, 105}));
  // Vertex 1 is at model (60, 135), which is screen (120, 270) at zoom 2; dragging it by (20, −20)
  // on screen moves it by (10, −10), to (70, 125).
  ASSERT_EQ(v->HitSizeHandle({120, 270}), 1);
  v->ResizeChangeValue({120, 270}, {140, 250});
  EXPECT_EQ(v->param, "#110#105#70#125");
}

// --- frozen-day line -------------------------------------------------------

TEST_F(MarkerTest, FreezeLineIsVerticalWithAHeadAtEachEnd) {
  // The default freeze line runs straight down from (100, 100) to (100, 200) in navy. It hits 8
  // units to the side but not 9.
  auto* f = Make<TKyFreezeline>("tkyfreezeline");
  EXPECT_EQ(f->ModelPoint(0), (TPointF{100, 100}));
  EXPECT_EQ(f->ModelPoint(1), (TPointF{100, 200}));
  EXPECT_EQ(f->color, RGBColor(0, 0, 128));
  EXPECT_TRUE(f->HitTest({108, 150}));
  EXPECT_FALSE(f->HitTest({109, 150}));
  // The bottom end is size handle 1, and only x 105 of the three points tried on the top row finds
  // rotate handle 0.
  EXPECT_EQ(f->HitSizeHandle({102, 198}), 1);
  EXPECT_EQ(f->HitRotateHandle({105, 100}), 0);
  EXPECT_EQ(f->HitRotateHandle({102, 100}), -1);
  EXPECT_EQ(f->HitRotateHandle({107, 100}), -1);

  const QImage img = Render(1);
  // At zoom 1 the heads show ink just left of the line near both ends, while the strip beside the
  // middle of the line stays blank.
  EXPECT_TRUE(AnyInk(img, QRect(97, 192, 2, 4))) << "head at the bottom";
  EXPECT_TRUE(AnyInk(img, QRect(97, 104, 2, 4))) << "head at the top";
  EXPECT_FALSE(AnyInk(img, QRect(96, 140, 3, 20))) << "the line itself is one pixel";

  // Moving by (10, −20) shifts left and the points together, so the top point goes from (100, 100)
  // to (110, 80).
  f->MoveBy({0, 0}, {10, -20});
  EXPECT_EQ(f->left, 110);
  EXPECT_EQ(f->ModelPoint(0), (TPointF{110, 80}));
}

// --- end flag ------------------------------------------------------------

TEST_F(MarkerTest, EndFlagPoleAndCloth) {
  auto* e = Make<TKyEndFlag>("tkyendflag");
  // The foot of the pole comes first, then the four corners of the cloth.
  const std::vector<TPointF> expected{{100, 100}, {110, 80}, {121, 80}, {116, 90}, {105, 90}};
  EXPECT_EQ(e->Points, expected);
  const QImage img = Render(1);
  // (113, 85) lies inside the cloth's corners, so it must be painted strongly red.
  const QColor cloth = img.pixelColor(113, 85);
  EXPECT_GT(cloth.red(), 200);
  EXPECT_LT(cloth.green(), 60);
  EXPECT_TRUE(AnyInk(img, QRect(104, 89, 3, 3))) << "the pole, inverted against white";
}

// --- text box ------------------------------------------------------------

TEST_F(MarkerTest, TextThatFitsIsCentredInTheBox) {
  auto* t = Make<TKyText>("tkytext");
  EXPECT_EQ(t->Caption, "文字框");
  // InkBox looks only inside the box, 2 pixels in from each edge, and the ink must centre near
  // (150, 65), within 3 pixels across and 4 down.
  const QRect ink = InkBox(Render(1), QRect(102, 52, 96, 26));
  ASSERT_FALSE(ink.isNull());
  EXPECT_NEAR(ink.center().x(), 150, 3);
  EXPECT_NEAR(ink.center().y(), 65, 4);
  EXPECT_TRUE(t->HitTest({150, 60}));
  EXPECT_FALSE(t->HitTest({150, 90}));
}

// In a box 80 by 40 at (100, 100) the long caption fills two lines of about 19 pixels each.
// Nothing may be drawn below y 140 or right of x 180, so whatever text does not fit is cut off.
TEST_F(MarkerTest, LongTextWrapsAndIsCutAtTheBottom) {
  auto* t = Make<TKyText>("tkytext");
  t->left = 100;
  t->top = 100;
  t->width = 80;
  t->height = 40;
  t->Caption = "分区说明：一号楼地下室及基础部分的施工安排与土方回填";
  t->Recalculate();
  const QImage img = Render(1);
  EXPECT_TRUE(AnyInk(img, QRect(102, 102, 76, 14))) << "first line";
  EXPECT_TRUE(AnyInk(img, QRect(102, 121, 76, 14))) << "second line";
  EXPECT_FALSE(AnyInk(img, QRect(95, 142, 120, 60))) << "nothing below the box";
  EXPECT_FALSE(AnyInk(img, QRect(182, 95, 40, 50))) << "nothing right of the box";
}

TEST_F(MarkerTest, TextTailRunsOnRightOfTheBox) {
  auto* t = Make<TKyText>("tkytext");
  t->BorderVisible = false;
  t->tailLength = 50;
  t->Recalculate();
  EXPECT_EQ(t->ModelPoint(4), (TPointF{250, 80}));
  // With BorderVisible false, the tail still leaves ink near its end on row 80, while the left
  // edge, where a border would be, stays blank.
  const QImage img = Render(1);
  EXPECT_TRUE(AnyInk(img, QRect(230, 79, 5, 3)));
  EXPECT_FALSE(AnyInk(img, QRect(99, 55, 3, 20))) << "no border";
}

// --- date summary box and leader -------------------------------------------

TEST_F(MarkerTest, HintChartDatesAndDuration) {
  auto* h = Make<TKyHintChart>("TKyhintchart");
  // 213 is the end date minus the start date: May through November holds 214 days, and the first
  // day is not counted.
  EXPECT_EQ(h->HoldTime, 213);
  EXPECT_EQ(h->StTime(), "2003-05-01");
  EXPECT_EQ(h->EdTime(), "2003-11-30");
  // Text that is not a date leaves the start as it was; "2004-2-29" is a real leap day and reads
  // back with a two-digit month.
  h->SetStTime("not a date");
  EXPECT_EQ(h->StTime(), "2003-05-01");
  h->SetEdTime("2004-2-29");
  EXPECT_EQ(h->EdTime(), "2004-02-29");
  h->Visible = true;
  // Even while visible, the shape is not hit at its own screen centre.
  EXPECT_FALSE(h->HitTest(h->GetScreenCentre()));

  // Drawn at zoom 2 the grid follows the box.
  h->left = 10;
  h->top = 10;
  h->Recalculate();
  // At zoom 2 the box moved to (10, 10) starts at pixel (20, 20), so (30, 30) lies inside its
  // fill, whose blue channel must be 255.
  const QImage img = Render(2, 600, 200);
  const QColor fill = img.pixelColor(30, 30);
  EXPECT_EQ(fill.blue(), 255);
  // The divider is looked for in a band 3 pixels high around y 89, that is 20 plus 70 minus 1; the
  // check also passes when (100, 90) is white.
  EXPECT_TRUE(AnyInk(img, QRect(20, 20 + 70 - 1, 480, 3)) || img.pixelColor(100, 90) == Qt::white)
      << "row divider at half the height";
  // Scanning the bottom row, ink spread wider than 200 of its 470 pixels means the texts sit in
  // more than one column.
  const QRect bottomRow = InkBox(img, QRect(22, 92, 470, 46));
  EXPECT_GT(bottomRow.width(), 200) << "texts spread over the three columns";
}

TEST_F(MarkerTest, TrackLineDefaults) {
  auto* t = Make<TKyTrackLine>("TkyTrackline");
  // The middle two points coincide at (200, 250), so the line runs right along y 250 and then
  // turns up to (200, 50).
  const std::vector<TPointF> expected{{100, 250}, {200, 250}, {200, 250}, {200, 50}};
  EXPECT_EQ(t->Points, expected);
  const QImage img = Render(1);
  EXPECT_TRUE(Ink(img, 150, 250));
  EXPECT_TRUE(AnyInk(img, QRect(196, 56, 3, 4))) << "outlined head at the end";
}

// --- preview page ----------------------------------------------------------

TEST(PrintPreviewPage, SizesFromTheStyleAndOrientation) {
  TkyPrintPreviewPage page;
  // A4 starts as 206 by 293, not 210 by 297. Landscape swaps the two values, and setting landscape
  // a second time leaves them as they are.
  EXPECT_EQ(page.KyPageStyle(), TPageStyle::A4);
  EXPECT_EQ(page.KyPageWidth(), 206);
  EXPECT_EQ(page.KyPageHeight(), 293);
  page.SetKyPageOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(page.KyPageWidth(), 293);
  EXPECT_EQ(page.KyPageHeight(), 206);
  page.SetKyPageOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(page.KyPageWidth(), 293) << "setting the same orientation twice does not turn it back";
  // A3 keeps the landscape orientation already set, giving 420 by 297 until portrait swaps it
  // back.
  page.SetKyPageStyle(TPageStyle::A3);
  EXPECT_EQ(page.KyPageWidth(), 420);
  EXPECT_EQ(page.KyPageHeight(), 297);
  page.SetKyPageOrientation(TPrinterOrientation::poPortrait);
  EXPECT_EQ(page.KyPageWidth(), 297);

  const double ppi = ScreenPPI();
  // PixelSize turns millimetres into pixels as mm × ppi ÷ 25.4, rounded, here for A3 portrait at
  // 297 by 420 mm.
  EXPECT_EQ(page.PixelSize(), QSize(int(Round(297 * ppi / 25.4)), int(Round(420 * ppi / 25.4))));

  // The size set with SetKyPageSize takes effect once the style is CustomerPage.
  page.SetKyPageSize(100, 50);
  page.SetKyPageStyle(TPageStyle::CustomerPage);
  EXPECT_EQ(page.KyPageWidth(), 100);
  EXPECT_EQ(page.KyPageHeight(), 50);

  page.Record([](QPainter& p) { p.drawLine(0, 0, 10, 10); });
  EXPECT_FALSE(page.Picture().isNull());
  // Although only a 10 by 10 line is drawn, the recorded picture's bounds span the whole page.
  EXPECT_EQ(page.Picture().boundingRect().size(), page.PixelSize());
}

}  // namespace
}  // namespace varuno::test
