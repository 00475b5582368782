// Which dialog a right click opens at a point of a built chart, and which
// cursor the pointer shows over the chart's shapes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <set>

#include "cad/shapefactory.h"
#include "chart/chartframe.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/legend.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/rulers.h"
#include "chartshapes/workline.h"
#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/contextpick.h"
#include "editing/cursors.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

using test::Document;

// The residential example with its decoration (rulers, title, legend).
class ContextPickTest : public ::testing::Test {
 protected:
  // ComputeSchedule runs before the canvas takes its DayWidth and the frame is created;
  // Get4Boundary runs last, and the tests read ChartLeft, ChartTop, ChartRight and ChartBottom
  // after it.
  void SetUp() override {
    ASSERT_TRUE(doc.plan.LoadFromFile(std::string(VARUNO_SOURCE_DIR) + "/examples/residential.spt", fmPlan));
    doc.plan.Settings.WithRuler = true;
    doc.plan.Settings.ViewMode = kViewLogic;
    // Any NotePlace above 1 is set to 0 before the chart is built.
    if (doc.plan.Settings.Note.NotePlace > 1) doc.plan.Settings.Note.NotePlace = 0;
    ComputeSchedule(doc.plan);
    doc.canvas.DayWidth = doc.plan.Settings.DayWidth;
    frame.CreateChart();
    doc.chart.Get4Boundary();
  }
  // Turns the picked target into its name, so cases compare against text; barSelected says whether
  // a bar is selected at the click.
  std::string Pick(int x, int y, bool barSelected = false) {
    return ContextTargetName(PickContextDialog(doc.chart, frame, x, y, barSelected).Target);
  }
  // Takes width and height from the caller because the legend uses `Width` while other shapes use
  // `width`.
  static QPoint Middle(const TMyShape& s, int w, int h) { return {s.left + w / 2, s.top + h / 2}; }

  Document doc;
  // Declared after doc, so it is constructed after doc and can take doc's plan, canvas and chart
  // by reference.
  TChartFrame frame{doc.plan, doc.canvas, doc.chart};
};

TEST_F(ContextPickTest, EachRegionOfTheDecoratedChartOpensItsDialog) {
  TNetChart& c = doc.chart;
  ASSERT_TRUE(frame.Legend && frame.Legend->Visible);
  ASSERT_TRUE(frame.Title && frame.Title->Visible);
  // The visible day ruler if there is one, otherwise the top project ruler; either must be
  // visible.
  TKyRuler* ruler = frame.DayRuler && frame.DayRuler->Visible ? static_cast<TKyRuler*>(frame.DayRuler)
                                                              : static_cast<TKyRuler*>(frame.TopProjectRuler);
  ASSERT_TRUE(ruler && ruler->Visible);
  const TKyChartDesc& g = *frame.Legend;
  const QPoint legend = Middle(g, g.Width, g.height);
  const QPoint title = Middle(*frame.Title, frame.Title->width, frame.Title->height);
  // 40 pixels right of the chart's left edge, halfway down the ruler.
  const QPoint onRuler(c.ChartLeft + 40, ruler->top + ruler->height / 2);
  const QPoint plan((c.ChartLeft + c.ChartRight) / 2, (c.ChartTop + c.ChartBottom) / 2);
  // Halfway across the left title column, which starts at MarginX, at the plan's middle height.
  const QPoint leftColumn(c.MarginX + c.Decor.LeftTitleWidth / 2, (c.ChartTop + c.ChartBottom) / 2);
  struct Case {
    const char* what;
    QPoint at;
    const char* dialog;
  } cases[] = {
      {"legend block", legend, "legend"},
      {"ruler", onRuler, "time-attributes"},
      {"title", title, "title"},
      {"left title column", leftColumn, "section"},
      {"plan area", plan, "network-options"},
  };
  for (const Case& k : cases) EXPECT_EQ(Pick(k.at.x(), k.at.y()), k.dialog) << k.what;
  // Below the plan area, away from the rulers and the legend: the resource charts.
  int y = c.ChartBottom + 1;
  const int x = c.ChartLeft + 5;
  while (y < c.ChartBottom + 400) {
    const std::string p = Pick(x, y);
    if (p == "resource-charts") break;
    ++y;
  }
  // If no point matched, y stops at ChartBottom + 400 and this expectation fails there.
  EXPECT_EQ(Pick(x, y), "resource-charts");
  EXPECT_GT(y, c.ChartBottom);
}

TEST_F(ContextPickTest, WithoutRulersEveryPointOpensTheNetworkOptions) {
  // With rulers off, the frame is rebuilt; the three points are near the corner, inside the plan
  // and far outside the chart.
  doc.plan.Settings.WithRuler = false;
  frame.CreateChart();
  for (QPoint p :
       {QPoint(5, 5), QPoint(doc.chart.ChartLeft + 10, doc.chart.ChartTop + 10), QPoint(3000, 2000)})
    EXPECT_EQ(Pick(p.x(), p.y()), "network-options");
}

TEST_F(ContextPickTest, ASectionTextOpensItsOwnSection) {
  // One section on row 1, 100 high, is added before CreateChart, which must then give exactly one
  // visible section text.
  TSectionDiv s;
  s.SectionID = 1;
  s.SectionName = "一区";
  s.VertPos = 1;
  s.SectionHeight = 100;
  doc.plan.Sections.push_back(std::make_unique<TSectionDiv>(s));
  frame.CreateChart();
  ASSERT_EQ(frame.SectionTexts.size(), 1u);
  TKyText& t = *frame.SectionTexts[0];
  ASSERT_TRUE(t.Visible);
  const TContextPick pick =
      PickContextDialog(doc.chart, frame, t.left + t.width / 2, t.top + t.height / 2, false);
  EXPECT_EQ(pick.Target, TContextTarget::Section);
  EXPECT_EQ(pick.SectionIndex, 0);
  // In the left column but off the section text: no section named.
  const int y = doc.chart.ChartTop - 2;
  if (y > doc.chart.MarginY + doc.chart.Decor.TitleHeight && !(y >= t.top && y <= t.top + t.height)) {
    const TContextPick other = PickContextDialog(doc.chart, frame, doc.chart.MarginX + 2, y, false);
    // Only a pick that still names a section is checked, and then it must carry no section index.
    if (other.Target == TContextTarget::Section) {
      EXPECT_EQ(other.SectionIndex, -1);
    }
  }
}

TEST_F(ContextPickTest, TheBarChartPicksBarOptionsAndTheBarMenu) {
  doc.plan.Settings.ViewMode = kViewBar;
  // A floor grid over the plan rows, as the bar chart lays it.
  auto* grid = dynamic_cast<TKyFloorGrid*>(CreateShapeByName(&doc.canvas, "TKyFloorGrid"));
  ASSERT_NE(grid, nullptr);
  grid->left = doc.chart.ChartLeft;
  grid->top = doc.chart.ChartTop;
  grid->width = 400;
  grid->Visible = true;
  // The grid is recalculated at width 400 and again at width 200, so it ends 200 wide.
  grid->Recalculate();
  grid->width = 200;
  grid->Recalculate();
  // The canvas geometry is updated before any hit test is made.
  doc.canvas.UpdateGeometry();
  // 50 pixels in from the grid's left, halfway down its title band.
  const QPoint inGrid(grid->left + 50, grid->top + grid->titleHeight / 2);
  ASSERT_TRUE(grid->HitTest({double(inGrid.x()), double(inGrid.y())}));
  EXPECT_EQ(Pick(inGrid.x(), inGrid.y()), "bar-options");
  // Inside the plan rows, off the grid: a selected bar opens its menu,
  // otherwise (above the legend's bottom) the bar options.
  const QPoint plan((doc.chart.ChartLeft + doc.chart.ChartRight) / 2,
                    (doc.chart.ChartTop + doc.chart.ChartBottom) / 2);
  // The plan's centre must lie off the grid, so the result comes from the plan-row rules.
  ASSERT_FALSE(grid->HitTest({double(plan.x()), double(plan.y())}));
  EXPECT_EQ(Pick(plan.x(), plan.y(), true), "bar-popup");
  EXPECT_EQ(Pick(plan.x(), plan.y(), false), "bar-options");
  const TKyChartDesc& g = *frame.Legend;
  EXPECT_EQ(Pick(g.left + 5, g.top + 5), "legend");
  // The plan area of a network view never opens the bar menu.
  doc.plan.Settings.ViewMode = kViewLogic;
  EXPECT_EQ(Pick(plan.x(), plan.y(), true), "network-options");
}

// --- cursors -------------------------------------------------------------------------

class HoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One work from day 0 to day 30 on row 2; being the first work, it gets id 1 and one work
    // shape.
    TAddRequest r;
    r.StartDay = 0;
    r.EndDay = 30;
    r.RowY = doc.RowY(2);
    ASSERT_EQ(AddWork(doc.editor, r), 1);
    ASSERT_EQ(doc.chart.WorkShapes.size(), 1u);
    line = doc.chart.WorkShapes[0];
    doc.canvas.UpdateGeometry();
  }
  int CursorAt(int x, int y, bool shift = false, int state = kStateAdd) {
    return HoverAt(doc.chart, frame, x, y, shift, state).Cursor;
  }
  Document doc;
  TChartFrame frame{doc.plan, doc.canvas, doc.chart};
  TKyWorkLine* line = nullptr;
};

TEST_F(HoverTest, AWorkLineShowsItsThirdAndShift) {
  // third is the integer third of linelength; each case takes the middle of a third to stay off
  // the borders between them.
  const int third = line->linelength / 3, y = line->vertpos;
  struct Case {
    int dx;
    bool shift;
    int cursor;
  } cases[] = {
      {third / 2, false, 18},              // start third
      {third + third / 2, false, 28},      // middle third: moves the work
      {2 * third + third / 2, false, 17},  // end third
      {third / 2, true, 22},               // Shift anywhere on the line
      {third + third / 2, true, 22},
  };
  for (const Case& k : cases) {
    const THover h = HoverAt(doc.chart, frame, line->left + k.dx, y, k.shift, kStateAdd);
    EXPECT_EQ(h.Kind, THoverKind::WorkLine) << k.dx;
    EXPECT_EQ(h.Cursor, k.cursor) << k.dx << " shift " << k.shift;
    EXPECT_EQ(h.Id, 1);
  }
}

TEST_F(HoverTest, NodesAndEmptySpace) {
  TNodeArc* node = doc.chart.NodeShapes.at(0);
  ASSERT_NE(node, nullptr);
  // The pointer is set exactly on the node's centre.
  const THover h = HoverAt(doc.chart, frame, node->Xpos, node->Ypos, false, kStateAdd);
  EXPECT_EQ(h.Kind, THoverKind::Node);
  EXPECT_EQ(h.Cursor, 16);
  EXPECT_EQ(h.Id, node->NodeId);
  // Nothing under the pointer: the arrow, or the hand of the drag state.
  const int y = line->vertpos + 3 * doc.plan.Settings.LineSpacing;
  EXPECT_EQ(CursorAt(line->left + 20, y, false, kStateAdd), 0);
  EXPECT_EQ(CursorAt(line->left + 20, y, false, kStateDrag), 1);
  EXPECT_EQ(RestingCursor(kStateDrag), 1);
  EXPECT_EQ(RestingCursor(kStateAdd), 0);
}

TEST_F(HoverTest, TheDecorationHasItsOwnCursors) {
  doc.plan.Settings.WithRuler = true;
  frame.CreateChart();
  ASSERT_TRUE(frame.Legend && frame.Legend->Visible);
  const TKyChartDesc& g = *frame.Legend;
  EXPECT_EQ(CursorAt(g.left + g.Width / 2, g.top + g.height / 2), 24);
  ASSERT_TRUE(frame.Title && frame.Title->Visible);
  EXPECT_EQ(CursorAt(frame.Title->left + frame.Title->width / 2, frame.Title->top + frame.Title->height / 2),
            23);
  // Unlike the pick test, this takes the top project ruler directly.
  TKyRuler* ruler = frame.TopProjectRuler;
  ASSERT_TRUE(ruler && ruler->Visible);
  EXPECT_EQ(CursorAt(doc.chart.ChartLeft + 40, ruler->top + ruler->height / 2), 25);
}

TEST(Cursors, ThirtyDistinctCursors) {
  std::set<int> shapes;
  std::vector<QImage> drawn;
  int distinct = 0;
  // Covers every index from 0 to kCursorCount inclusive; a drawn cursor must differ in image from
  // each earlier drawn one, and a standard shape must not repeat.
  for (int n = 0; n <= kCursorCount; ++n) {
    const QCursor c = MyCursor(n);
    if (c.shape() == Qt::BitmapCursor) {
      const QImage img = c.pixmap().toImage();
      ASSERT_FALSE(img.isNull()) << n;
      for (const QImage& o : drawn) EXPECT_NE(o, img) << "cursor " << n << " repeats a drawn cursor";
      drawn.push_back(img);
      ++distinct;
    } else {
      EXPECT_TRUE(shapes.insert(int(c.shape())).second) << "cursor " << n << " repeats a standard shape";
      ++distinct;
    }
  }
  EXPECT_EQ(distinct, kCursorCount + 1);
  // Indices outside the range, such as -1 and 31, fall back to the arrow.
  EXPECT_EQ(MyCursor(-1).shape(), Qt::ArrowCursor);
  EXPECT_EQ(MyCursor(31).shape(), Qt::ArrowCursor);
  EXPECT_EQ(MyCursor(1).shape(), Qt::OpenHandCursor);
}

}  // namespace
}  // namespace varuno
