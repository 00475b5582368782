// The page painter draws every page of the bar chart from cached layers; each
// of its pictures must equal the page drawn shape by shape, as the canvas
// draws it after turning to the page.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "barchart/barchart.h"
#include "barchart/barpages.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

struct PagesCase {
  const char* Name;
  int Works;
  bool Links;
  int Sort;
  double Zoom;
  QRect Area;  // empty: the whole canvas
  int Select;  // a work to select (its row is marked), 0 none; -n: the work on row n
  QImage::Format Format = QImage::Format_ARGB32_Premultiplied;
};

struct PagedPlan {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  TBarChart bars{plan, canvas, chart, frame};
  explicit PagedPlan(const PagesCase& c) {
    RegisterChartShapes();
    GeneratePlan(plan, c.Works, 7);
    plan.Settings.ViewMode = kViewBar;
    plan.Settings.RowsPerPage = 30;
    plan.Settings.ShowLinks = c.Links;
    plan.Settings.CalendarLine = 1;
    plan.Settings.BarSort = static_cast<uint8_t>(c.Sort);
    plan.BuildDefaultLegend(false, 18);
    ComputeSchedule(plan);
    canvas.SetZoom(c.Zoom);
    canvas.DayWidth = plan.Settings.DayWidth;
    frame.CreateChart();
    bars.Enter();
    if (c.Select > 0) bars.SelectWork(c.Select);
    if (c.Select < 0) bars.SelectWork(bars.Rows()[std::size_t(-c.Select - 1)]->WorkID);
  }
};

class BarPagePainterTest : public ::testing::TestWithParam<PagesCase> {};

TEST_P(BarPagePainterTest, EveryPageEqualsThePageDrawnShapeByShape) {
  const PagesCase& c = GetParam();
  PagedPlan d(c);
  const QRect area = c.Area.isEmpty() ? QRect(0, 0, d.canvas.width(), d.canvas.height()) : c.Area;
  const int pages = d.bars.PageCount();
  ASSERT_GE(pages, 3);
  d.bars.Page = 2;
  d.bars.Refresh();
  std::vector<QImage> painted;
  TBarPagePainter painter(d.bars, d.canvas, d.frame);
  EXPECT_EQ(painter.PaintPages(
                area,
                [&](int page, const QImage& image) {
                  EXPECT_EQ(page, int(painted.size()) + 1);
                  painted.push_back(image.copy());
                  return true;
                },
                1, 0, c.Format),
            pages);
  ASSERT_EQ(int(painted.size()), pages);
  // The chart is back on the page it was on.
  EXPECT_EQ(d.bars.Page, 2);

  QImage direct(area.size(), c.Format);
  for (int page = 1; page <= pages; ++page) {
    d.bars.Page = page;
    d.bars.Refresh();
    TBarPagePainter::PaintDirect(d.canvas, direct, area);
    const QImage& mine = painted[std::size_t(page - 1)];
    ASSERT_EQ(mine.size(), direct.size());
    int differ = 0;
    QPoint at;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x)
        if (mine.pixel(x, y) != direct.pixel(x, y) && differ++ == 0) at = QPoint(x, y);
    EXPECT_EQ(differ, 0) << c.Name << " page " << page << ", first at " << at.x() << "," << at.y();
  }
  // Pages show other rows.
  EXPECT_NE(painted[0], painted[1]);
}

TEST_P(BarPagePainterTest, ASinkAnsweringFalseStopsTheRun) {
  PagedPlan d(GetParam());
  TBarPagePainter painter(d.bars, d.canvas, d.frame);
  int seen = 0;
  EXPECT_EQ(painter.PaintPages(QRect(0, 0, 400, 300), [&](int, const QImage&) { return ++seen < 2; }), 2);
  EXPECT_EQ(d.bars.Page, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarPagePainterTest,
    ::testing::Values(PagesCase{"links", 200, true, 0, 1.0, {}, 0},
                      PagesCase{"no links, by start, selected", 150, false, 1, 1.0, {}, 40},
                      PagesCase{"window part, zoomed", 200, true, 2, 1.5, QRect(150, 120, 1300, 900), 0},
                      PagesCase{"zoomed out, by code", 120, true, 3, 0.5, {}, 5},
                      // The row mark on a later page, under the next column's line.
                      PagesCase{"marked on page 2, RGB32", 150, true, 0, 1.0, {}, -45, QImage::Format_RGB32},
                      PagesCase{"marked on page 3, zoomed", 150, true, 2, 1.25, {}, -75},
                      // Pictures of 24 bits a pixel are painted the plain way.
                      PagesCase{"RGB888", 100, true, 0, 1.0, QRect(0, 0, 900, 700), 0,
                                QImage::Format_RGB888}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace varuno
