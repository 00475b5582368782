// The resource curve (series built from the daily demand) and the legend
// box (grid layout, text wrapping, samples and their removal).
#include <QImage>
#include <gtest/gtest.h>

#include "chartshapes/curve.h"
#include "chartshapes/legend.h"
#include "chartshapes/workline.h"
#include "fixtures.h"

namespace varuno::test {
namespace {

class Curves : public ChartCanvas {
 protected:
  // Puts a 300 by 120 strip at (50, 20) and clears the strew and caption, so the series come only
  // from the demand text. Each "#from#to#amount" triple gives a daily amount for those days;
  // "#1#4#2#5#9#5#10#12#3" is 2 on days 1 to 4, 5 on days 5 to 9 and 3 on days 10 to 12.
  TKyCurve* Curve(const std::string& para) {
    auto* c = Make<TKyCurve>("TKycurve");
    c->left = 50;
    c->top = 20;
    c->Width = 300;
    c->Height = 120;
    c->SetStrew("");
    c->Caption.clear();
    c->SetLinePara(para);
    return c;
  }
};

TEST_F(Curves, CumulativeCurveReachesTheSumAndStaysFlat) {
  // Fourteen days of 0.1 add up to 1.4. Only the cumulative series is drawn.
  auto* c = Curve("#1#14#0.1");
  c->SquareShow = false;
  c->DisCurveShow = false;
  Render(1, 500, 200);
  EXPECT_NEAR(c->ProgMaxvalue, 1.4, 1e-9);
  // The strip's bottom is 140, its top 20 plus Height 120, so the full level lies 80 above it.
  const double top = c->LevelY(1.4, 1.4);
  EXPECT_DOUBLE_EQ(top, 140 - 40 * 2.0);  // 40 levels of Height / 60
  bool reached = false;
  // Every point at day 14 must reach the top, and every point after it must stay there.
  for (const QPointF& p : c->ProgPoints()) {
    if (std::abs(p.x() - c->DayX(14)) < 0.01) {
      reached = true;
      EXPECT_DOUBLE_EQ(p.y(), top);
    }
    if (p.x() > c->DayX(14)) {
      EXPECT_DOUBLE_EQ(p.y(), top);
    }
  }
  EXPECT_TRUE(reached);
}

TEST_F(Curves, DistributionHeightsAreTheDailyAmounts) {
  for (double zoom : {1.0, 2.0}) {
    // Clearing the canvas leaves one curve per zoom, so the points checked are only this pass's.
    cad.ClearShapes();
    auto* c = Curve("#1#4#2#5#9#5#10#12#3");
    c->SquareShow = false;
    c->ProgCurveShow = false;
    Render(zoom, 1000, 400);
    // The largest daily amount is 5, on days 5 to 9.
    EXPECT_DOUBLE_EQ(c->DisMaxvalue, 5);
    const auto& pts = c->DisPoints();
    ASSERT_FALSE(pts.empty());
    for (int d = 1; d <= 12; ++d) {
      const double amount = d <= 4 ? 2 : d <= 9 ? 5 : 3;
      const QPointF end(c->DayX(d), c->LevelY(amount, 5));
      EXPECT_NE(std::find(pts.begin(), pts.end(), end), pts.end()) << "day " << d << " zoom " << zoom;
    }
  }
}

TEST_F(Curves, HistogramSumsGroupsOfDays) {
  auto* c = Curve("#1#14#0.1");
  c->DisCurveShow = false;
  c->ProgCurveShow = false;
  // With a step of 3, the 14 days make five bars: four three-day groups of 0.3 and a last two-day
  // group of 0.2.
  c->step = 3;
  Render(1, 500, 200);
  EXPECT_NEAR(c->SquareMaxValue, 0.3, 1e-9);
  ASSERT_EQ(c->Bars().size(), 5u);  // days 1-3, 4-6, 7-9, 10-12, 13-14
  EXPECT_DOUBLE_EQ(c->Bars()[0].top(), c->LevelY(0.3, 0.3));
  EXPECT_DOUBLE_EQ(c->Bars()[0].right(), c->DayX(3));
  EXPECT_DOUBLE_EQ(c->Bars()[4].top(), c->LevelY(0.2, 0.3));
}

TEST_F(Curves, EmptyDemandDrawsOnlyTheFrame) {
  auto* c = Curve("");
  const QImage img = Render(1, 500, 200);
  EXPECT_TRUE(c->ProgPoints().empty());
  EXPECT_TRUE(c->Bars().empty());
  // The probe covers x 49 to 51 around left 50 and y 60 to 79, inside the strip.
  EXPECT_TRUE(AnyInk(img, QRect(49, 60, 3, 20)));  // the left frame line
}

TEST_F(Curves, DaysBeyondTheStripAreDrawnAtItsRightEdge) {
  auto* c = Curve("#1#60#1");
  // With DayWidth 10, day 10 lies at 50 + 100 = 150. Day 45 would be at 500, past the right edge
  // 50 + 300 = 350, so it is drawn there.
  EXPECT_DOUBLE_EQ(c->DayX(45), 350);
  EXPECT_DOUBLE_EQ(c->DayX(10), 150);
}

// --- legend ------------------------------------------------------------------

class Legend : public ChartCanvas {
 protected:
  // Creates the cell on the canvas and also registers it in the container's cell list, where
  // Recalculate lays it out.
  TCellEntry* Cell(TKyChartDesc* d, int col, int row, int w, int h, TCellStyle style) {
    auto* c = Make<TCellEntry>("TCellEntry");
    c->StCol = col;
    c->StRow = row;
    c->Width = w;
    c->Height = h;
    c->CellStyle = style;
    d->Cells.push_back(c);
    return c;
  }
};

// The hidden-row cells give column widths 40 and 60, a total of 100. The hidden-column cells give
// row heights 20, 20 and 30, a total of 70. The memo takes the rest of the width, 300 - 100 = 200,
// and the cells start to its right. The cell in column 2, row 3 sits past column 1 (40) and below
// rows 1 and 2 (20 + 20).
TEST_F(Legend, GridCellsArePlacedBySumsOfHiddenWidthsAndHeights) {
  auto* d = Make<TKyChartDesc>("TKyChartDesc");
  d->left = 10;
  d->top = 20;
  d->Width = 300;
  Cell(d, 1, 4, 40, 0, TCellStyle::CsHideRow);
  Cell(d, 2, 4, 60, 0, TCellStyle::CsHideRow);
  Cell(d, 3, 1, 0, 20, TCellStyle::CsHideCol);
  Cell(d, 3, 2, 0, 20, TCellStyle::CsHideCol);
  Cell(d, 3, 3, 0, 30, TCellStyle::CsHideCol);
  auto* first = Cell(d, 1, 1, 40, 20, TCellStyle::csNone);
  auto* cell = Cell(d, 2, 3, 60, 30, TCellStyle::csNone);
  d->Recalculate();
  EXPECT_EQ(d->ColumnsWidth, 100);
  EXPECT_EQ(d->RowsHeight, 70);
  EXPECT_EQ(d->height, 70);
  ASSERT_NE(d->DescMemo, nullptr);
  EXPECT_EQ(d->DescMemo->Width, 200);
  EXPECT_EQ(first->left, 10 + 200);
  EXPECT_EQ(first->top, 20);
  EXPECT_EQ(cell->left, 10 + 200 + 40);
  EXPECT_EQ(cell->top, 20 + 40);
  // With the memo on top, the width shrinks to the columns' 100 and the memo gets 170 - 70 = 100
  // of the height. Every cell moves down by that 100.
  d->descMemoAlign = TdescMemoAlignment::DATop;
  d->height = 170;
  d->Recalculate();
  EXPECT_EQ(d->Width, 100);
  EXPECT_EQ(d->DescMemo->Height, 100);
  EXPECT_EQ(cell->top, 20 + 100 + 40);
}

TEST_F(Legend, TextCellShowsOnlyTheLinesThatFitCentredAsABlock) {
  auto* c = Make<TCellEntry>("TCellEntry");
  c->left = 10;
  c->top = 10;
  c->Width = 80;
  c->Height = 40;
  c->kyfont.Size = 9;
  // Thirty characters at size 9 cannot all fit in 80 by 40, so only some lines are drawn.
  c->ContentStr = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
  c->Recalculate();
  Render(1);
  const auto& lines = c->DrawnLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.size(), 5u);
  const double blockTop = lines.front().Y;
  // A single line has no neighbour to measure the line height from, so 12 is assumed.
  const double h = lines.size() > 1 ? lines[1].Y - lines[0].Y : 12;
  const double blockBottom = lines.back().Y + h;
  // The middle of the block must lie within 2 pixels of the cell's middle: top 10 plus half of 40.
  EXPECT_NEAR((blockTop + blockBottom) / 2, 10 + 20, 2.0);
}

TEST_F(Legend, SamplesAreWorkLinesOfTheUsableWidth) {
  auto* c = Make<TCellEntry>("TCellEntry");
  c->left = 10;
  c->top = 10;
  c->Width = 100;
  c->Height = 30;
  c->ContentType = TContentType::CtTimeDiff;
  c->Recalculate();
  ASSERT_NE(c->SampleLine, nullptr);
  // Width 100 gives a sample of length 80. The sample's text starts at 0 and runs 80, led by the
  // sample kind: 1 here, 2 for the dummy-work content.
  EXPECT_EQ(c->SampleLine->linelength, 80);
  EXPECT_EQ(c->SampleLine->Param, "#1#0#80");
  c->ContentType = TContentType::CtVWork;
  c->Recalculate();
  EXPECT_EQ(c->SampleLine->WorkType, 1);
  EXPECT_EQ(c->SampleLine->Param, "#2#0#80");
}

TEST_F(Legend, DeletingTheContainerLeavesNoCellsOrSamples) {
  const int before = cad.ShapeCount();
  auto* d = Make<TKyChartDesc>("TKyChartDesc");
  auto* c = Cell(d, 1, 1, 100, 30, TCellStyle::csNone);
  c->ContentType = TContentType::CtKeyWork;
  auto* img = Make<TImgCellEntry>("TImgCellEntry");
  img->ContentType = TContentType::CtGeneralWork;
  img->ContentStr = "一般工作";
  d->Cells.push_back(img);
  d->Recalculate();
  // A container, a text cell and an image cell are three shapes. Recalculate adds more on the
  // canvas, such as samples and the memo.
  EXPECT_GT(cad.ShapeCount(), before + 4);
  // Deleting only the container by its id must remove every shape it brought, back to the first
  // count.
  cad.DeleteShapeById(d->ShapeId);
  EXPECT_EQ(cad.ShapeCount(), before);
}

TEST_F(Legend, NoteBoxDrawsItsDefaultsAndAnswersHits) {
  auto* n = Make<TkyChartNoteBox>("tkychartnotebox");
  n->left = 10;
  n->top = 10;
  n->width = 380;
  n->height = 280;
  n->Recalculate();
  const QImage img = Render(1);
  EXPECT_TRUE(AnyInk(img, QRect(20, 20, 100, 100)));
  EXPECT_TRUE(n->HitTest({50, 50}));
  // The point (390, 290) is the box's bottom-right corner, left plus width and top plus height,
  // and it hits size handle 2.
  EXPECT_EQ(n->HitSizeHandle({390, 290}), 2);
  EXPECT_EQ(n->celltext[7], "总工期：");
}

}  // namespace
}  // namespace varuno::test
