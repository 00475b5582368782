/*
 * Checks how a work line's segment text becomes sorted, split and shifted segments, then the
 * TKyWorkLine geometry, hit tests, texts and pictures through the WorkLineTest fixture. The
 * fixture builds a line at x 50 on row 100 and recalculates it, so a test that changes a field
 * calls Recalculate or Render before reading points back. Drawing checks render at a zoom and
 * probe the image for ink at screen pixels, which are model coordinates times the zoom. Free
 * helpers such as the wave, dash, arrow and font size functions are tested directly against
 * hand-worked numbers.
 */
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/paramstring.h"
#include "chartshapes/chartdraw.h"
#include "chartshapes/workline.h"
#include "fixtures.h"

namespace varuno::test {
namespace {

// --- segment text --------------------------------------------------------

struct SegmentCase {
  // Segment text as #kind#start#length triples, the same form the expected segments are written
  // in.
  const char* param;
  std::vector<TWorkSegment> expected;
};

class WorkSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(WorkSegments, ParsedSplitSortedAndShifted) {
  EXPECT_EQ(ParseWorkSegments(GetParam().param), GetParam().expected) << GetParam().param;
}

// Worked example for the cutting case: the wave {1,0,100} holds the inserted start 40, so it is
// cut to {1,0,40}, and its rest {1,40,60} is sorted after {2,40,20} and moved right by 20 to
// {1,60,60}.
INSTANTIATE_TEST_SUITE_P(
    Param, WorkSegments,
    ::testing::Values(SegmentCase{"", {}}, SegmentCase{"#1#0#40", {{1, 0, 40}}},
                      // An inserted part starting inside a wave cuts it; the rest of the
                      // wave follows the inserted part.
                      SegmentCase{"#1#0#100#2#40#20", {{1, 0, 40}, {2, 40, 20}, {1, 60, 60}}},
                      // Sorted by start; what lies after an inserted part moves right.
                      SegmentCase{"#2#50#10#1#0#30#3#70#5", {{1, 0, 30}, {2, 50, 10}, {3, 80, 5}}},
                      // Two inserted parts push what follows by both lengths.
                      SegmentCase{"#2#10#5#2#20#5#1#30#10", {{2, 10, 5}, {2, 25, 5}, {1, 40, 10}}},
                      // An incomplete last triple is ignored.
                      SegmentCase{"#1#0#40#2#5", {{1, 0, 40}}}));

// An empty field is refused like a letter, so a missing start is not read as zero.
TEST(WorkSegmentsErrors, NonNumericFieldThrows) {
  EXPECT_THROW(ParseWorkSegments("#1#x#40"), ParamConvertError);
  EXPECT_THROW(ParseWorkSegments("#1##40"), ParamConvertError);
}

// --- geometry ------------------------------------------------------------

class WorkLineTest : public ChartCanvas {
 protected:
  // Builds a visible line at x 50 with all three rows at y 100, so both connectors have zero
  // height until a test moves vertpos1 or vertpos2. Recalculate runs after every field is set so
  // that points and length match them. Dummy lines (type 1) get an empty caption.
  TKyWorkLine* Line(int type = 0, int runtime = 10, const char* param = "") {
    auto* w = Make<TKyWorkLine>("tkyworkline");
    w->left = 50;
    w->vertpos = w->vertpos1 = w->vertpos2 = 100;
    w->WorkType = type;
    w->runtime = runtime;
    w->Param = param;
    w->Caption = type == 1 ? "" : "土方开挖";
    w->Visible = true;
    w->Recalculate();
    return w;
  }
};

struct LengthCase {
  int type;
  int runtime;
  const char* param;
  int expected;
};

class WorkLineLength : public WorkLineTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(WorkLineLength, DurationPlusSegmentsLessEightUnlessDummy) {
  const LengthCase& c = GetParam();
  TKyWorkLine* w = Line(c.type, c.runtime, c.param);
  EXPECT_EQ(w->linelength, c.expected);
  // P2 is the end of the horizontal line, so its x is left plus the length.
  EXPECT_EQ(w->ModelPoint(2).X, 50 + c.expected);
}

// At 10 per day: 10 days give 100 - 8 = 92; a wave of 40 adds 40 for 132; 5 days with an inserted
// 15 and a wave of 20 give 50 + 15 + 20 - 8 = 77; a 0-day dummy stays 0, and with an inserted 80
// it is exactly 80, with no 8 taken off.
INSTANTIATE_TEST_SUITE_P(DayWidth10, WorkLineLength,
                         ::testing::Values(LengthCase{0, 10, "", 92}, LengthCase{0, 10, "#1#0#40", 132},
                                           LengthCase{3, 5, "#2#10#15#1#60#20", 77},
                                           LengthCase{4, 3, "#3#0#10", 32}, LengthCase{1, 0, "", 0},
                                           LengthCase{1, 0, "#2#0#80", 80}));

TEST_F(WorkLineTest, PointsFollowTheRowsAndShowAsImgKeepsTheLength) {
  TKyWorkLine* w = Line();
  w->vertpos1 = 60;
  w->vertpos2 = 140;
  w->Recalculate();
  // The points run start row at left, line row at left, line row at the end, end row at the end;
  // 142 is 50 plus the length 92.
  ASSERT_EQ(w->PointCount(), 4);
  EXPECT_EQ(w->ModelPoint(0), (TPointF{50, 60}));
  EXPECT_EQ(w->ModelPoint(1), (TPointF{50, 100}));
  EXPECT_EQ(w->ModelPoint(2), (TPointF{142, 100}));
  EXPECT_EQ(w->ModelPoint(3), (TPointF{142, 140}));

  // A picture line keeps a length set by hand: neither Recalculate nor two renders may change 55,
  // and it shows no duration text.
  w->ShowAsImg = true;
  w->linelength = 55;
  w->Recalculate();
  Render(1);
  Render(1);
  EXPECT_EQ(w->linelength, 55) << "drawing must not grow a fixed length";
  EXPECT_EQ(w->DurationText(), "");
}

TEST_F(WorkLineTest, NewWorkLineIsHiddenWithItsDefaults) {
  // Made without the fixture's Line setup, so only the defaults it starts with are seen.
  auto* w = Make<TKyWorkLine>("TKYWORKLINE");
  EXPECT_FALSE(w->Visible);
  EXPECT_EQ(w->RawVectorOffset(), 6);
  EXPECT_EQ(w->Param, "#1#160#300");
  EXPECT_EQ(w->color_vert, TColor(16711680));
  EXPECT_EQ(w->color_holiday, TColor(8388736));
}

TEST_F(WorkLineTest, MilestoneLabelSitsRightOfLeftOrEndsThere) {
  // A zero-day milestone (type 2) draws its caption as a label; the test renders once before
  // reading the label size.
  TKyWorkLine* w = Line(2, 0);
  w->Caption = "里程碑";
  w->Recalculate();
  Render(1);
  const int lw = w->LandMarkWidth(), lh = w->LandMarkHeight();
  EXPECT_GT(lw, 30);
  EXPECT_GT(lh, 20);
  EXPECT_EQ(w->ModelPoint(0).X, 50);
  EXPECT_EQ(w->ModelPoint(1).X, 50 + lw);
  // The label is centred on row 100: its top is the row less half its height, rounded.
  EXPECT_EQ(w->ModelPoint(0).Y, 100 - Round(lh / 2.0));
  // x 60 lies inside the label; x 45, 5 pixels left of it, misses.
  EXPECT_TRUE(w->HitTest({60, 100}));
  EXPECT_FALSE(w->HitTest({45, 100}));

  // With the end node on another row the label ends at left, and a
  // connector with an arrow head runs down to that row.
  w->vertpos2 = 160;
  w->Recalculate();
  EXPECT_EQ(w->ModelPoint(0).X, 50 - lw);
  EXPECT_EQ(w->ModelPoint(1).X, 50);
  const QImage img = Render(1);
  // The probe is 3 wide around x 50 and starts 4 below the label's bottom, where only the
  // connector down to row 160 can put ink.
  EXPECT_TRUE(AnyInk(img, QRect(47, 100 + lh / 2 + 4, 3, 10)));
}

// --- hit tests -----------------------------------------------------------

struct HitCase {
  double zoom;
  TPointF point;  // screen
  bool hit;
};

class WorkLineHit : public WorkLineTest, public ::testing::WithParamInterface<HitCase> {};

// At zoom 2 the connector is at screen x 100 from y 100 to 200 and the line at y 200, so the same
// 8 and 9 pixel offsets are checked in screen units.
TEST_P(WorkLineHit, EightPixelsAwayHitsNineDoNot) {
  TKyWorkLine* w = Line();
  w->vertpos1 = 50;  // start connector from y 50 to 100 at x 50
  cad.SetZoom(GetParam().zoom);
  w->Recalculate();
  EXPECT_EQ(w->HitTest(GetParam().point), GetParam().hit)
      << "zoom " << GetParam().zoom << " at " << GetParam().point.X << "," << GetParam().point.Y;
}

// At zoom 1 the connector runs at x 50 from y 50 to 100 and the line from x 50 to 142 at y 100; x
// 150 is 8 past the line's end.
INSTANTIATE_TEST_SUITE_P(Distances, WorkLineHit,
                         ::testing::Values(HitCase{1, {58, 75}, true}, HitCase{1, {59, 75}, false},
                                           HitCase{1, {42, 75}, true}, HitCase{1, {41, 75}, false},
                                           // Beside a connector only along its height.
                                           HitCase{1, {50, 45}, false},
                                           // Above and below the horizontal line, and past its end.
                                           HitCase{1, {100, 108}, true}, HitCase{1, {100, 109}, false},
                                           HitCase{1, {100, 92}, true}, HitCase{1, {100, 91}, false},
                                           HitCase{1, {150, 100}, true}, HitCase{1, {151, 100}, false},
                                           // Distances are screen pixels whatever the zoom.
                                           HitCase{2, {108, 150}, true}, HitCase{2, {109, 150}, false},
                                           HitCase{2, {200, 208}, true}, HitCase{2, {200, 209}, false}));

TEST_F(WorkLineTest, HiddenLineIsNeverHit) {
  TKyWorkLine* w = Line();
  w->Visible = false;
  // The point lies right on the line, so only the Visible flag makes it miss.
  EXPECT_FALSE(w->HitTest({100, 100}));
}

TEST_F(WorkLineTest, SizeHandleIsTheLastPointWhoseBoxHolds) {
  TKyWorkLine* w = Line();
  w->vertpos1 = 50;
  w->Recalculate();
  // Each point's box reaches 3 pixels: (53,53) is within 3 of P0 at (50,50) on both axes, while
  // (54,50) is 4 away and matches no point, giving -1.
  EXPECT_EQ(w->HitSizeHandle({53, 53}), 0);
  EXPECT_EQ(w->HitSizeHandle({54, 50}), -1);
  // P2 and P3 coincide when the end node shares the row.
  EXPECT_EQ(w->HitSizeHandle({143, 101}), 3);
  // The index found is also kept in ActiveHandle.
  EXPECT_EQ(w->ActiveHandle, 3);
}

TEST_F(WorkLineTest, HotHandlesAtTheEndsAndAtCornersOfConnectorsOnly) {
  TKyWorkLine* w = Line();
  w->vertpos1 = 60;  // a start connector: handle at P1 too; none at P2
  w->Recalculate();
  // DrawHot paints on the control canvas, so a painter is attached for the call and detached
  // before it leaves scope.
  QImage img(300, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    cad.ControlCanvas().Attach(&p);
    w->DrawHot();
    cad.ControlCanvas().Detach();
  }
  EXPECT_TRUE(Ink(img, 50, 60)) << "P0";
  EXPECT_TRUE(Ink(img, 50, 100)) << "P1";
  EXPECT_TRUE(Ink(img, 142, 100)) << "P3 (P2 shares it)";
  // x 60 to 130 lies between P1 and P3, so no handle may appear along the line itself.
  EXPECT_FALSE(AnyInk(img, QRect(60, 0, 70, 200)));

  // Only the work type changes; the points from before stay as they were.
  w->WorkType = 2;
  img.fill(Qt::white);
  {
    QPainter p(&img);
    cad.ControlCanvas().Attach(&p);
    w->DrawHot();
    cad.ControlCanvas().Detach();
  }
  EXPECT_FALSE(AnyInk(img, img.rect())) << "milestones get no handles";
}

// --- texts ---------------------------------------------------------------

TEST_F(WorkLineTest, DurationTextByComponentCodeAndPicture) {
  TKyWorkLine* w = Line();
  w->ComponentRuntime = 25;
  w->workcode = "A3";
  EXPECT_EQ(w->DurationText(), "10");
  // B alone shows ComponentRuntime 25; once A is set as well, the plain runtime 10 shows again.
  w->asComponentB = true;
  EXPECT_EQ(w->DurationText(), "25");
  w->asComponentA = true;
  EXPECT_EQ(w->DurationText(), "10");
  w->asComponentA = w->asComponentB = false;
  // is_showcode appends a space, a slash and the work code to the runtime.
  w->is_showcode = true;
  EXPECT_EQ(w->DurationText(), "10 /A3");
  w->ShowAsImg = true;
  EXPECT_EQ(w->DurationText(), "");
}

TEST_F(WorkLineTest, RightPlacedDurationEndsFivePixelsPerZoomBeforeTheEnd) {
  TKyWorkLine* w = Line();
  w->namepos = 2;
  w->Caption = "";
  const QImage img = Render(2);
  const double p2 = w->ScreenPoint(2).X;  // 284
  // TextX gives the left of a 40-wide text; its right edge lands at 274, 10 screen pixels (5 times
  // zoom 2) before P2.
  EXPECT_EQ(w->TextX(40, w->ScreenPoint(1), w->ScreenPoint(2)) + 40, p2 - 10);
  // The probe covers the band below the line at y 200, where the duration is drawn.
  const QRect ink = InkBox(img, QRect(100, 210, 200, 40));
  ASSERT_FALSE(ink.isNull());
  EXPECT_LE(ink.right(), p2 - 10);
  EXPECT_GE(ink.right(), p2 - 15);
}

TEST_F(WorkLineTest, BadNamePositionIsReportedAndTheArrowStillDrawn) {
  TKyWorkLine* w = Line();
  w->namepos = 7;
  // TextX throws for a position outside 0 to 2; Render must not let this stop it, but log the
  // message and still draw the arrow head at (262,197).
  EXPECT_THROW(w->TextX(10, {0, 0}, {100, 0}), std::invalid_argument);
  const QImage img = Render(2);
  EXPECT_NE(ErrorLog().find("请输入有效值(0~2)!"), std::string::npos);
  EXPECT_TRUE(Ink(img, 262, 197)) << "arrow head";
}

TEST_F(WorkLineTest, BadParamIsReportedAndTheLineDrawnPlain) {
  // A non-number start makes the parse fail, so ParamFields stays empty and the length is the
  // plain 92 with no segments.
  TKyWorkLine* w = Line(0, 10, "#1#x#40");
  EXPECT_TRUE(w->ParamFields.empty());
  EXPECT_EQ(w->linelength, 92);
  EXPECT_NO_THROW(Render(1));
  EXPECT_NE(ErrorLog().find("在TKyWorkLine.Param中出现以下错误"), std::string::npos);
}

TEST_F(WorkLineTest, LongNameIsOverWidthAndWrapsUpwards) {
  TKyWorkLine* w = Line();
  w->Caption = "挖";
  Render(1);
  EXPECT_FALSE(w->IsOverWidth());

  // Over-width is known only once the caption is measured, so IsOverWidth is read after Render.
  w->Caption = "基础混凝土浇筑及养护工程施工与回填土方";
  const QImage flat = Render(1);
  EXPECT_TRUE(w->IsOverWidth());
  // Rows 0 to 95 lie above the line at y 100, where the name is drawn.
  const QRect above(0, 0, 400, 96);
  const QRect one = InkBox(flat, above);

  // IsNameTrap turns on wrapping; the same caption is drawn again so the two ink boxes can be
  // compared.
  w->IsNameTrap = true;
  const QImage wrapped = Render(1);
  const QRect many = InkBox(wrapped, above);
  ASSERT_FALSE(one.isNull());
  ASSERT_FALSE(many.isNull());
  EXPECT_LT(many.width(), one.width() * 0.6) << "wrapped lines are narrow";
  EXPECT_GT(many.height(), 2 * one.height()) << "lines stack upwards";
  EXPECT_NEAR(many.bottom(), one.bottom(), 1) << "the first line stays next to the line";
}

TEST(WrapByCharacters, CharacterGoesOnWhileTheLineIsNarrower) {
  auto tenEach = [](const std::string& s) { return 10 * int(QString::fromStdString(s).size()); };
  // With 10 per character and width 25, "ab" measures 20 < 25 so "c" is added, giving 30, and the
  // next character starts a new line. Width 15 makes pairs the same way, and width 0 still puts
  // one character on each line.
  EXPECT_EQ(WrapByCharacters("abcdefg", 25, tenEach), (std::vector<std::string>{"abc", "def", "g"}));
  EXPECT_EQ(WrapByCharacters("工程名称", 15, tenEach), (std::vector<std::string>{"工程", "名称"}));
  EXPECT_EQ(WrapByCharacters("ab", 0, tenEach), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(WrapByCharacters("", 25, tenEach).empty());
}

TEST_F(WorkLineTest, DummyAndComponentPartADrawNoTexts) {
  // A dummy with an inserted 80 has length 80, so the name area above and the duration area below
  // lie over the drawn line.
  TKyWorkLine* w = Line(1, 0, "#2#0#80");
  w->Caption = "土方开挖";  // even when given one
  const QRect nameArea(50, 70, 100, 25), durationArea(50, 106, 100, 25);
  QImage img = Render(1);
  EXPECT_FALSE(AnyInk(img, nameArea));
  EXPECT_FALSE(AnyInk(img, durationArea));

  // Made back into a 10-day work with no segments, the same areas get ink, which shows the probes
  // sit where texts are drawn.
  w->WorkType = 0;
  w->runtime = 10;
  w->Param = "";
  img = Render(1);
  EXPECT_TRUE(AnyInk(img, nameArea));
  EXPECT_TRUE(AnyInk(img, durationArea));

  w->asComponentA = true;
  img = Render(1);
  EXPECT_FALSE(AnyInk(img, nameArea));
  EXPECT_FALSE(AnyInk(img, durationArea));
}

TEST_F(WorkLineTest, ComponentPartBDrawsNoArrowHead) {
  TKyWorkLine* w = Line();
  // (262,197) lies inside the arrow head at zoom 2, whose tip is at 272.
  EXPECT_TRUE(Ink(Render(2), 262, 197));
  w->asComponentB = true;
  EXPECT_FALSE(Ink(Render(2), 262, 197));
}

TEST_F(WorkLineTest, ZeroLengthDummyDrawsOnlyDashedConnectorsAndArrow) {
  TKyWorkLine* w = Line(1, 0, "");
  w->vertpos2 = 160;
  w->Recalculate();
  EXPECT_EQ(w->linelength, 0);
  const QImage img = Render(1);
  // Dashes: along the connector some pixels are ink and some are not.
  int ink = 0, blank = 0;
  // Counts rows 102 to 139 of the connector at x 50; a solid line would leave none blank.
  for (int y = 102; y < 140; ++y) (Ink(img, 50, y) ? ink : blank)++;
  EXPECT_GT(ink, 5);
  EXPECT_GT(blank, 10);
  // The head points down to the end node's row, pulled back by 6.
  EXPECT_TRUE(AnyInk(img, QRect(47, 148, 7, 4)));
}

// --- pictures ------------------------------------------------------------

TEST_F(WorkLineTest, WaveZigzagsOverItsLengthOnlyThenRunsStraight) {
  TKyWorkLine* w = Line(0, 10, "#1#0#40");
  w->Caption = "";
  const QImage img = Render(2);
  // Line from x 100 to 364 at y 200; the wave covers (40 - 4) x 2 pixels.
  const QRect waveAbove(104, 195, 60, 3), waveBelow(104, 202, 60, 3);
  // The solid probes start at 190, past the wave's end at 172, and stop short of the arrow head.
  const QRect solidAbove(190, 195, 140, 3), solidBelow(190, 202, 140, 3);
  EXPECT_TRUE(AnyInk(img, waveAbove));
  EXPECT_TRUE(AnyInk(img, waveBelow));
  EXPECT_FALSE(AnyInk(img, solidAbove));
  EXPECT_FALSE(AnyInk(img, solidBelow));
  EXPECT_FALSE(AnyInk(img, QRect(176, 195, 10, 3))) << "the wave stops after 72 pixels";
}

TEST_F(WorkLineTest, WaveReachingTheArrowTipSetsWaveAtEnd) {
  // The wave from 80, 60 long, ends at 140, past the line's length of 80 - 8 + 60 = 132, so it
  // meets the arrow tip.
  TKyWorkLine* w = Line(0, 8, "#1#80#60");
  Render(1);
  EXPECT_TRUE(w->WaveAtEnd);
  w->vertpos2 = 150;  // an end connector: the wave ends at the corner
  Render(1);
  EXPECT_FALSE(w->WaveAtEnd);
  w->vertpos2 = 100;
  w->Param = "#1#20#30";  // ends before the line does
  Render(1);
  EXPECT_FALSE(w->WaveAtEnd);
}

TEST(WavePolyline, ZigzagAtEighteenDegreesEndingAtB) {
  const TPointF a{100, 50}, b{180, 50};
  const QPolygonF wave = WavePolyline(a, b, 1, false);
  // The amplitude is 4 times sin 18 degrees, about 1.24; the loop checks every point but the first
  // and the last two.
  const double amplitude = 4 * std::sin(M_PI / 10);
  ASSERT_GE(wave.size(), 10);
  EXPECT_EQ(wave.first(), QPointF(100, 50));
  EXPECT_EQ(wave.last(), QPointF(180, 50));
  for (int i = 1; i + 2 < wave.size(); ++i) {
    EXPECT_NEAR(std::abs(wave[i].y() - 50), amplitude, 1e-9) << i;
    if (i > 1) {
      EXPECT_LT((wave[i].y() - 50) * (wave[i - 1].y() - 50), 0) << "alternates at " << i;
    }
  }
}

TEST(WavePolyline, AtTheArrowTipTheLastFourStepsAreStraight) {
  for (double zoom : {1.0, 2.0}) {
    // WaveStep gives the step length at a zoom; the end lies 30 steps plus 2 from the start, and
    // every point within 4 steps of it must stay on the axis.
    const int a = WaveStep(zoom);
    const TPointF from{0, 20}, to{30.0 * a + 2, 20};
    const QPolygonF wave = WavePolyline(from, to, zoom, true);
    for (const QPointF& q : wave) {
      if (q.x() >= to.X - 4 * a - 1e-9) {
        EXPECT_DOUBLE_EQ(q.y(), 20) << "zoom " << zoom << " x " << q.x();
      }
    }
    EXPECT_DOUBLE_EQ(wave[1].y(), 20) << "the first step is straight too";
    EXPECT_NE(wave[2].y(), 20);
    EXPECT_EQ(wave.last(), QPointF(to.X, to.Y));
  }
}

TEST(DashesAndDots, RunsStayBetweenTheEnds) {
  using Runs = std::vector<std::pair<double, double>>;
  // Dashes 2 long repeat every 6: 2 of ink, then a gap of 4.
  EXPECT_EQ(DashRuns(0, 14, 2), (Runs{{0, 2}, {6, 8}, {12, 14}}));
  // The last dash would pass the end: it becomes the piece ending there.
  EXPECT_EQ(DashRuns(0, 13, 2), (Runs{{0, 2}, {6, 8}, {11, 13}}));
  // Dots 1 long repeat every 2; unlike a dash, a dot starting at the end (4 in the next case) is
  // not drawn at all.
  EXPECT_EQ(DotRuns(0, 5, 1), (Runs{{0, 1}, {2, 3}, {4, 5}}));
  EXPECT_EQ(DotRuns(0, 4, 1), (Runs{{0, 1}, {2, 3}}));
}

struct ArrowCase {
  int style;
  bool inkInside;  // at the middle of the head, on the line's axis
};

class WorkLineArrow : public WorkLineTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(WorkLineArrow, ThickLineIsClearedUnderOutlinedHeads) {
  TKyWorkLine* w = Line();
  w->width = 3;  // 6 pixels at zoom 2
  // Style 1 must leave the middle of the head blank, so the thick line under its outline has to be
  // cleared; styles 0 and 2 keep ink there.
  w->VectorStyle = std::uint8_t(GetParam().style);
  w->Caption = "";
  const QImage img = Render(2);
  // Tip at 284 - 12 = 272, base at 272 - 18 = 254, half width 8.
  EXPECT_EQ(Ink(img, 264, 200), GetParam().inkInside) << "style " << GetParam().style;
  EXPECT_TRUE(AnyInk(img, QRect(255, 192, 3, 3))) << "upper corner of the head";
  EXPECT_TRUE(AnyInk(img, QRect(255, 206, 3, 3))) << "lower corner of the head";
  EXPECT_TRUE(Ink(img, 240, 200)) << "the line before the head";
}

INSTANTIATE_TEST_SUITE_P(Styles, WorkLineArrow,
                         ::testing::Values(ArrowCase{0, true}, ArrowCase{1, false}, ArrowCase{2, true}));

TEST(ArrowHead, VerticalHeadsPointAlongTheConnector) {
  // From (10,0) down to (10,100) with a pull-back of 6: the tip stops at 94, and the corners sit 9
  // back at 85, 4 to each side.
  const auto down = ArrowHeadAt({10, 0}, {10, 100}, 1, 6);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->Tip, (TPointF{10, 94}));
  EXPECT_EQ(down->Corner1, (TPointF{6, 85}));
  EXPECT_EQ(down->Corner2, (TPointF{14, 85}));
  // Pointing up with no pull-back, the tip is at 0 and the corners 9 below it.
  const auto up = ArrowHeadAt({10, 100}, {10, 0}, 1, 0);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->Corner1.Y, 9);
  EXPECT_FALSE(ArrowHeadAt({0, 0}, {10, 10}, 1, 0)) << "slanted lines get no head";
}

TEST_F(WorkLineTest, BridgeLeavesAGapAndBulgesRight) {
  TKyWorkLine* w = Line();
  w->vertpos1 = 40;  // connector x 50, y 40..100; screen x 100 at zoom 2
  // "#70" puts a bridge at model y 70, screen y 140 at zoom 2, inside the probed rows 137 to 143.
  w->paramleft = "#70";
  w->Recalculate();
  QImage img = Render(2);
  EXPECT_FALSE(AnyInk(img, QRect(98, 137, 4, 7))) << "gap at the crossing";
  EXPECT_TRUE(AnyInk(img, QRect(105, 137, 4, 7))) << "half circle on the right";
  EXPECT_FALSE(AnyInk(img, QRect(90, 137, 6, 7))) << "nothing on the left";
  EXPECT_TRUE(Ink(img, 100, 120)) << "the connector above the bridge";

  // Without paramleft the connector is solid through the same rows.
  w->paramleft = "";
  img = Render(2);
  EXPECT_TRUE(AnyInk(img, QRect(98, 137, 4, 7)));
}

// --- fonts on the printer ------------------------------------------------

TEST(ScaledFontSize, PrinterSizesDivideByThePrinterRatio) {
  TDrawSurface screen, printer, other;
  printer.IsPrinter = other.IsPrinter = true;
  printer.PrinterRatio = 6.25;
  other.PrinterRatio = 2;
  screen.PrinterRatio = 6.25;  // not printing: no effect
  // On screen: 9 times zoom 2 = 18. A printer divides by its ratio: 9 x 12.5 / 6.25 = 18; a tiny
  // zoom still gives 1, the smallest size; the other surface gives 9 x 4 / 2 = 18.
  EXPECT_EQ(ScaledFontSize(screen, 9, 2), 18);
  EXPECT_EQ(ScaledFontSize(printer, 9, 2 * 6.25), 18);
  EXPECT_EQ(ScaledFontSize(printer, 9, 0.01), 1);
  // Each printing surface uses its own ratio.
  EXPECT_EQ(ScaledFontSize(other, 9, 2 * 2), 18);
}

}  // namespace
}  // namespace varuno::test
