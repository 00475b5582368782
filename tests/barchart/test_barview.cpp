// The bar chart view built from computed plans: bars on the chart's day
// scale, bar heights, link lines, paging with its status text, the table's
// texts, and the bar chart's operations as undoable steps.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <QPainter>

#include "barfixture.h"
#include "chart/bartable.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/markers.h"
#include "chartshapes/rulers.h"
#include "chartshapes/workline.h"
#include "chartshapes/traverse.h"

namespace varuno::test {
namespace {

TEST(BarView, BarsSpanTheirDaysOnTheChartScale) {
  BarDocument d;
  d.Series(5, 3);
  d.Work(9, 1, 3, 2);  // a shorter work beside the first two
  d.Build();
  ASSERT_EQ(d.bars.RowCount(), 6);
  for (const auto& w : d.plan.Works) {
    SCOPED_TRACE(w->WorkName);
    const TKyTraverseLine* bar = d.bars.BarOf(w->WorkID);
    ASSERT_NE(bar, nullptr);
    // A bar's left edge is the day its work starts and its right edge DayToX(CalStart + RunTime),
    // the day after its last, so the end is exclusive.
    EXPECT_EQ(bar->left, d.chart.DayToX(w->CalStart));
    EXPECT_EQ(bar->left + bar->width, d.chart.DayToX(w->CalStart + w->RunTime));
    EXPECT_TRUE(bar->Visible);
  }
  // Rows follow the table: row k sits k row pitches below the first.
  const int pitch = std::abs(int(d.plan.Settings.LineSpacing) - 10);
  const int top0 = d.bars.BarOf(d.bars.Rows()[0]->WorkID)->top;
  for (int k = 1; k < d.bars.RowCount(); ++k)
    EXPECT_EQ(d.bars.BarOf(d.bars.Rows()[std::size_t(k)]->WorkID)->top, top0 + k * pitch);
  // The network's own shapes stay hidden.
  for (auto* s : d.chart.WorkShapes) {
    if (s) {
      EXPECT_FALSE(s->Visible);
    }
  }
}

TEST(BarView, BarHeightIsTheRowRoomOrTheSettingWhicheverIsLess) {
  struct Case {
    int lineSpacing, normal, key, expectNormal, expectKey;
  } cases[] = {{30, 20, 20, 12, 12}, {60, 20, 30, 20, 30}, {40, 0, 5, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineSpacing);
    BarDocument d;
    d.Node(1, 0), d.Node(2, 4), d.Node(3, 4, 2);
    d.Work(1, 1, 2, 4);  // critical
    d.Work(2, 1, 3, 2);  // with float
    d.plan.Settings.LineSpacing = uint8_t(c.lineSpacing);
    d.plan.Settings.BarHeight = int16_t(c.normal);
    d.plan.Settings.KeyBarHeight = int16_t(c.key);
    d.Build();
    ASSERT_TRUE(d.plan.FindWork(1)->Critical);
    ASSERT_FALSE(d.plan.FindWork(2)->Critical);
    EXPECT_EQ(d.bars.BarOf(1)->Height, c.expectKey);
    EXPECT_EQ(d.bars.BarOf(2)->Height, c.expectNormal);
    // Critical bars are drawn solid with the critical style's colour as their border; bars with
    // float are hatched with back diagonals.
    EXPECT_EQ(d.bars.BarOf(1)->borderColor, d.plan.Settings.ShowStyles[kStyleCritical].Color);
    EXPECT_EQ(d.bars.BarOf(1)->FillType, TBrushStyle::bsSolid);
    EXPECT_EQ(d.bars.BarOf(2)->FillType, TBrushStyle::bsBDiagonal);
  }
}

TEST(BarView, LinksJoinThePredecessorsEndToTheSuccessorsStart) {
  BarDocument d;
  d.Series(3, 4);
  d.Build();
  // Three works in series give two links, each from a work to the one with the next id.
  ASSERT_EQ(d.bars.Links().size(), 2u);
  for (const TkyTraverselinkline* l : d.bars.Links()) {
    ASSERT_TRUE(l->Visible);
    const TKyTraverseLine* a = d.bars.BarOf(int(l->BeforeWorkId));
    const TKyTraverseLine* b = d.bars.BarOf(int(l->AfterWorkId));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(l->AfterWorkId, l->BeforeWorkId + 1);
    // Each link leaves the middle of the predecessor's right end and ends at the middle of the
    // successor's left end, in the predecessor's border colour.
    EXPECT_EQ(l->Points.front().X, a->left + a->width);
    EXPECT_EQ(l->Points.front().Y, a->top + a->Height / 2);
    EXPECT_EQ(l->Points.back().X, b->left);
    EXPECT_EQ(l->Points.back().Y, b->top + b->Height / 2);
    EXPECT_EQ(l->LineColor, a->borderColor);
  }
  // Switched off in the settings, the links are hidden.
  d.plan.Settings.ShowLinks = false;
  // Refresh rereads ShowLinks: the links stay in the list but are hidden.
  d.bars.Refresh();
  for (const TkyTraverselinkline* l : d.bars.Links()) EXPECT_FALSE(l->Visible);
}

TEST(BarView, PagesOfThirtyRowsAndTheStatusText) {
  BarDocument d;
  d.plan.Settings.RowsPerPage = 30;
  d.Series(31, 1);
  d.Build();
  // 31 rows at 30 a page make two pages; page 1 shows works 1 to 30 only, so work 31 has no bar,
  // and PageUp from page 1 fails.
  EXPECT_EQ(d.bars.PageCount(), 2);
  EXPECT_EQ(d.bars.StatusText(), "当前状态 ：横道图 第1/2页");
  EXPECT_FALSE(d.bars.PageUp());
  EXPECT_NE(d.bars.BarOf(30), nullptr);
  EXPECT_EQ(d.bars.BarOf(31), nullptr);
  ASSERT_TRUE(d.bars.PageDown());
  EXPECT_EQ(d.bars.StatusText(), "当前状态 ：横道图 第2/2页");
  EXPECT_FALSE(d.bars.PageDown());
  // The 31st work alone, on the first row of the page, numbered 31.
  const TKyTraverseLine* bar = d.bars.BarOf(31);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(d.bars.BarOf(30), nullptr);
  // ColumnTexts holds one list per column with the header first; the number column counts rows
  // across pages, so page 2's single row reads 31, and the frame's first grid carries the same
  // labels.
  const auto& number = d.bars.ColumnTexts().front();
  ASSERT_EQ(number.size(), 2u);
  EXPECT_EQ(number[0], "序号");
  EXPECT_EQ(number[1], "31");
  ASSERT_FALSE(d.frame.BarGrids.empty());
  EXPECT_EQ(d.frame.BarGrids.front()->Labels, number);
  EXPECT_LT(bar->top, d.chart.ChartTop + std::abs(int(d.plan.Settings.LineSpacing) - 10));
  // Exactly thirty rows make one page.
  BarDocument e;
  e.plan.Settings.RowsPerPage = 30;
  e.Series(30, 1);
  e.Build();
  EXPECT_EQ(e.bars.PageCount(), 1);
  EXPECT_FALSE(e.bars.PageDown());
}

TEST(BarView, SortingReordersTheRowsAndStartsAtTheFirstPage) {
  BarDocument d;
  d.Node(1, 0), d.Node(2, 6), d.Node(3, 9), d.Node(4, 12);
  d.Work(1, 1, 2, 6).WorkCode = 3;
  d.Work(2, 2, 4, 6).WorkCode = 1;
  d.Work(3, 1, 3, 9).WorkCode = 2;
  d.Work(4, 3, 4, 3).WorkCode = 4;
  d.plan.Settings.BarSort = kBarSortList;
  d.Build();
  auto order = [&] {
    std::vector<int> ids;
    for (const Twork* w : d.bars.Rows()) ids.push_back(w->WorkID);
    return ids;
  };
  // List order is the order the computation left the works in.
  std::vector<int> list;
  for (const auto& w : d.plan.Works) list.push_back(w->WorkID);
  EXPECT_EQ(order(), list);
  // Codes 1 to 4 belong to works 2, 3, 1 and 4; SortBy also writes the key into the settings and
  // rebuilds the table, so row 1 of the name column reads W2.
  d.bars.SortBy(kBarSortCode);
  EXPECT_EQ(order(), (std::vector<int>{2, 3, 1, 4}));
  EXPECT_EQ(d.plan.Settings.BarSort, kBarSortCode);
  EXPECT_EQ(d.bars.ColumnTexts()[1][1], "W2");
  // By the node days, work 1 ends at 6, work 3 at 9, and works 2 and 4 both at 12; each sort
  // returns to page 1.
  d.bars.SortBy(kBarSortEnd);
  // Equal ends (works 2 and 4) keep the list order.
  std::vector<int> byEnd{1, 3};
  for (int id : list)
    if (id == 2 || id == 4) byEnd.push_back(id);
  EXPECT_EQ(order(), byEnd);
  EXPECT_EQ(d.bars.Page, 1);
}

TEST(BarView, ColourPatternAndMoveAreUndoableSteps) {
  BarDocument d;
  d.Node(1, 0), d.Node(2, 10), d.Node(3, 2, 2), d.Node(4, 5, 2);
  d.Work(1, 1, 2, 10);
  d.Work(2, 3, 4, 3);  // stands alone, with float
  d.Build();
  // Colour, pattern and move each add one undo step, and the refused pattern 8 and the refused
  // move add none, so the three Undo calls below take back the move, the pattern and the colour in
  // that order.
  ASSERT_TRUE(d.bars.SetBarColor(2, 0x00FF00));
  EXPECT_EQ(d.bars.BarOf(2)->FillColor, 0x00FF00u);
  ASSERT_TRUE(d.bars.SetBarPattern(2, 6));
  EXPECT_EQ(d.bars.BarOf(2)->FillType, TBrushStyle::bsCross);
  EXPECT_FALSE(d.bars.SetBarPattern(2, 8));
  const int before = d.plan.FindWork(2)->CalStart;
  ASSERT_TRUE(d.bars.MoveBar(2, 3));
  EXPECT_EQ(d.plan.FindWork(2)->CalStart, before + 3);
  EXPECT_EQ(d.bars.BarOf(2)->left, d.chart.DayToX(before + 3));
  // The critical work does not move.
  EXPECT_FALSE(d.bars.MoveBar(1, 2));
  ASSERT_TRUE(d.editor.Undo());
  EXPECT_EQ(d.plan.FindWork(2)->CalStart, before);
  EXPECT_EQ(d.bars.BarOf(2)->left, d.chart.DayToX(before));
  ASSERT_TRUE(d.editor.Undo());
  EXPECT_EQ(d.bars.BarOf(2)->FillType, TBrushStyle::bsBDiagonal);
  ASSERT_TRUE(d.editor.Undo());
  EXPECT_FALSE(d.plan.FindWork(2)->UseBarColor);
}

TEST(BarView, MovingBeforeDayOneStartsAtDayOneAndShortens) {
  BarDocument d;
  d.Node(1, 0), d.Node(2, 10), d.Node(3, 3, 2), d.Node(4, 8, 2);
  d.Work(1, 1, 2, 10);
  d.Work(2, 3, 4, 5).PlanStart = 3;
  d.Build();
  ASSERT_EQ(d.plan.FindWork(2)->CalStart, 3);
  // The start is held at day 1 and the run time shrinks to 3, so the bar does not keep its length.
  ASSERT_TRUE(d.bars.MoveBar(2, -5));
  const Twork& w = *d.plan.FindWork(2);
  EXPECT_EQ(w.CalStart, 1);
  EXPECT_EQ(w.RunTime, 3);  // 3 + 5 - 5
}

TEST(BarView, ModifyAndDeleteGoThroughTheDoor) {
  BarDocument d;
  d.Series(3, 2);
  d.Build();
  d.bars.SelectWork(2);
  // The fake dialog answers with this edit; TravMod applies it to the selected work and the plan
  // is recomputed, so work 3 starts three days later because the run time went from 2 to 5.
  d.dialogs.answers.push_back([](Twork& w) {
    w.WorkName = "砌墙";
    w.RunTime = 5;
    return true;
  });
  ASSERT_TRUE(d.bars.TravMod());
  EXPECT_EQ(d.plan.FindWork(2)->WorkName, "砌墙");
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 5);
  EXPECT_EQ(d.plan.FindWork(3)->CalStart, 7);  // pushed on by three days
  // Column 1 is the name column; index 0 is its header, so index 2 is the second row.
  EXPECT_EQ(d.bars.ColumnTexts()[1][2], "砌墙");
  // Cancelled: nothing is asked of the plan.
  d.prompter->answers.push_back(Answer::Cancel);
  EXPECT_FALSE(d.bars.TravDel());
  EXPECT_EQ(d.prompter->shown.back(), "您确定要删除工作：[砌墙]吗？");
  d.prompter->answers.push_back(Answer::Ok);
  ASSERT_TRUE(d.bars.TravDel());
  EXPECT_EQ(d.plan.FindWork(2), nullptr);
  EXPECT_EQ(d.bars.RowCount(), 2);
  // The row below takes the deleted one's place in the selection.
  EXPECT_EQ(d.bars.SelectedWorkId(), 3);
  // Undoing the delete brings back the work, its row and its bar.
  ASSERT_TRUE(d.editor.Undo());
  ASSERT_NE(d.plan.FindWork(2), nullptr);
  EXPECT_EQ(d.bars.RowCount(), 3);
  EXPECT_NE(d.bars.BarOf(2), nullptr);
}

TEST(BarView, TableSitsLeftOfTheBarsUnderTheRulers) {
  BarDocument d;
  d.Series(4, 3);
  d.Build();
  ASSERT_FALSE(d.frame.BarGrids.empty());
  // Grid columns start at MarginX and follow each other by their widths; the table must end at or
  // before ChartLeft, and every bar starts to the right of it.
  int x = d.chart.MarginX;
  const auto columns = BarTableColumns(d.plan.Settings);
  ASSERT_EQ(d.frame.BarGrids.size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(d.frame.BarGrids[i]->left, x);
    x += columns[i].Width;
  }
  EXPECT_LE(x, d.chart.ChartLeft);
  for (const auto& w : d.plan.Works) EXPECT_GE(d.bars.BarOf(w->WorkID)->left, x);
  // The rulers' day axis is the bars' day axis.
  ASSERT_NE(d.frame.TopProjectRuler, nullptr);
  const TKyRuler& r = *d.frame.TopProjectRuler;
  // The ruler begins beforeStartlength ahead of day 0, so its day 0 lines up with the bars'
  // DayToX(0).
  EXPECT_EQ(r.left + r.beforeStartlength, d.chart.DayToX(0));
  EXPECT_EQ(d.frame.Title->Caption, d.plan.Header.BarTitle);
}

// --- the shapes ---------------------------------------------------------------

TEST(TraverseShapes, LinkPathsByWhereTheSuccessorStarts) {
  TMyCAD canvas;
  TkyTraverselinkline l(&canvas);
  auto path = [&](int x1, int y1, int x2, int y2) {
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    l.Recalculate();
    std::vector<std::pair<int, int>> out;
    for (const auto& p : l.Points) out.emplace_back(int(p.X), int(p.Y));
    return out;
  };
  using P = std::vector<std::pair<int, int>>;
  // A successor further right: the path goes 20 pixels out, down through the mid height 120, then
  // along the successor's row to x 300.
  EXPECT_EQ(path(100, 100, 300, 140),
            (P{{100, 100}, {120, 100}, {120, 120}, {120, 140}, {120, 140}, {300, 140}}));
  EXPECT_EQ(path(100, 140, 300, 100),
            (P{{100, 140}, {120, 140}, {120, 140}, {120, 100}, {120, 100}, {300, 100}}));
  // A successor starting at 130 is too close for that, so the path turns back to x 80 at the mid
  // height before running along the successor's row.
  EXPECT_EQ(path(100, 100, 130, 140),
            (P{{100, 100}, {120, 100}, {120, 120}, {80, 120}, {80, 140}, {130, 140}}));
  EXPECT_EQ(path(100, 140, 130, 100),
            (P{{100, 140}, {120, 140}, {120, 120}, {80, 120}, {80, 100}, {130, 100}}));
  // kept repeats the last call so that Points hold its path; a successor to the left of the start
  // must leave them untouched.
  const P kept = l.Points.empty() ? P{} : path(100, 140, 130, 100);
  EXPECT_EQ(path(100, 100, 60, 140), kept);  // to the left: unchanged
  EXPECT_FALSE(l.HitTest({110, 100}));
}

// A bar of height 4 or less is a line as thick as the bar at the zoom; a
// higher one is a framed box.
TEST(TraverseShapes, ThinBarsKeepTheirThicknessUnderZoom) {
  // Heights 4 and 5 lie on either side of the limit between a line and a framed box.
  for (int height : {4, 5}) {
    SCOPED_TRACE(height);
    TMyCAD canvas;
    canvas.SetZoom(2);
    TKyTraverseLine bar(&canvas);
    bar.left = 10, bar.top = 20, bar.width = 50, bar.Height = height;
    bar.borderColor = clRed, bar.borderWidth = 1, bar.FillColor = clWhite,
    bar.FillType = TBrushStyle::bsSolid;
    bar.Recalculate();
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      TDrawSurface surface(&p);
      bar.Draw(surface);
    }
    // Counts the red pixels down column 60, which crosses the bar, to tell a thick line from two
    // thin borders.
    int red = 0;
    for (int y = 0; y < 100; ++y)
      if (QColor(image.pixel(60, y)) == QColor(Qt::red)) ++red;
    // Line: 2 x 4 = 8 pixels thick across the middle; box: two one-pixel edges.
    if (height == 4)
      EXPECT_GE(red, 7);
    else
      EXPECT_LE(red, 3);
    EXPECT_TRUE(bar.HitTest({60 * 2.0 / 2, 21 * 2.0}));
  }
}

}  // namespace
}  // namespace varuno::test
