// Pages painted on two threads: every picture equals the page drawn alone,
// whichever thread painted it, and a sink that stops ends both halves.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <map>
#include <thread>

#include "barchart/barchart.h"
#include "barchart/barpages.h"
#include "barchart/barpagethreads.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

struct ThreadedPlan {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  TBarChart bars{plan, canvas, chart, frame};
  ThreadedPlan(int works, int sort) {
    RegisterChartShapes();
    GeneratePlan(plan, works, 11);
    plan.Settings.ViewMode = kViewBar;
    plan.Settings.RowsPerPage = 30;
    plan.Settings.ShowLinks = true;
    plan.Settings.CalendarLine = 1;
    plan.Settings.BarSort = static_cast<uint8_t>(sort);
    plan.BuildDefaultLegend(false, 18);
    ComputeSchedule(plan);
    canvas.DayWidth = plan.Settings.DayWidth;
    frame.CreateChart();
    bars.Enter();
  }
  QRect Whole() const { return QRect(0, 0, canvas.width(), canvas.height()); }
  // Each page turned to and drawn shape by shape.
  QImage Alone(int page, const QRect& area, QImage::Format format) {
    const int saved = bars.Page;
    bars.Page = page;
    bars.Refresh();
    QImage image(area.size(), format);
    TBarPagePainter::PaintDirect(canvas, image, area);
    bars.Page = saved;
    bars.Refresh();
    return image;
  }
};

int Differing(const QImage& a, const QImage& b, QPoint* first) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0) *first = QPoint(x, y);
  return n;
}

struct ThreadCase {
  const char* Name;
  int Works;
  int Sort;
  int StartPage;  // the page the chart is on when the run starts
  int SelectRow;  // the row (from 1) whose work is selected, 0 none
  QImage::Format Format;
};

class BarPageThreadsTest : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(BarPageThreadsTest, EveryPageEqualsThePageDrawnAlone) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: painted on one thread";
  const ThreadCase& c = GetParam();
  ThreadedPlan d(c.Works, c.Sort);
  if (c.SelectRow > 0) d.bars.SelectWork(d.bars.Rows()[std::size_t(c.SelectRow - 1)]->WorkID);
  d.bars.Page = c.StartPage;
  d.bars.Refresh();
  const int pages = d.bars.PageCount();
  ASSERT_GE(pages, 4);
  if (c.Works == 165) {
    EXPECT_EQ(pages % 2, 1) << pages << " pages, " << d.bars.RowCount() << " rows";
  }
  const QRect area = d.Whole();
  std::map<int, QImage> painted;
  TBarPageThreadsRun run;
  EXPECT_EQ(PaintBarPagesOnTwoThreads(
                d.bars, d.canvas, d.frame, area,
                [&](int page, const QImage& image) {
                  EXPECT_EQ(painted.count(page), 0u) << "page " << page << " twice";
                  painted[page] = image.copy();
                  return true;
                },
                1, 0, c.Format, &run),
            pages);
  EXPECT_EQ(run.Threads, 2) << c.Name;
  EXPECT_EQ(run.WorkerPages, pages - pages / 2);
  ASSERT_EQ(int(painted.size()), pages);
  EXPECT_EQ(d.bars.Page, c.StartPage);
  // Run again: the chart now holds the bars of every page it painted; the
  // copy must take them over with the chart's marked bar.
  std::map<int, QImage> again;
  PaintBarPagesOnTwoThreads(
      d.bars, d.canvas, d.frame, area,
      [&](int page, const QImage& image) {
        again[page] = image.copy();
        return true;
      },
      1, 0, c.Format, &run);
  EXPECT_EQ(run.Threads, 2) << c.Name << ", second run";
  EXPECT_TRUE(again == painted) << c.Name << ", second run";
  for (int page = 1; page <= pages; ++page) {
    QPoint at;
    EXPECT_EQ(Differing(painted[page], d.Alone(page, area, c.Format), &at), 0)
        << c.Name << " page " << page << ", first at " << at.x() << "," << at.y();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarPageThreadsTest,
    ::testing::Values(
        // An odd number of pages; the marked row lies in the worker's half.
        ThreadCase{"odd pages, marked on page 4", 165, 0, 1, 100, QImage::Format_ARGB32_Premultiplied},
        ThreadCase{"by start, from page 3, marked on page 2", 190, 1, 3, 40, QImage::Format_RGB32},
        ThreadCase{"by code, nothing marked, 24 bits", 130, 3, 2, 0, QImage::Format_RGB888}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Pages seen before, in another order, and the frame made again after the
// bars existed: the copy must still draw each page as the chart does.
TEST(BarPageThreads, AChartWithAHistoryPaintsAlike) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
  ThreadedPlan d(160, 2);
  while (d.bars.PageDown()) {
  }
  d.bars.SortBy(1);
  d.bars.Page = 4;
  d.bars.Refresh();
  d.frame.CreateChart();  // the frame's shapes now lie over the earlier bars
  d.bars.SelectWork(d.bars.Rows()[130]->WorkID);
  const QRect area(100, 50, 1400, 900);
  std::map<int, QImage> painted;
  TBarPageThreadsRun run;
  PaintBarPagesOnTwoThreads(
      d.bars, d.canvas, d.frame, area,
      [&](int page, const QImage& image) {
        painted[page] = image.copy();
        return true;
      },
      1, 0, QImage::Format_ARGB32_Premultiplied, &run);
  EXPECT_EQ(run.Threads, 2);
  ASSERT_EQ(int(painted.size()), d.bars.PageCount());
  for (auto& [page, image] : painted) {
    QPoint at;
    EXPECT_EQ(Differing(image, d.Alone(page, area, QImage::Format_ARGB32_Premultiplied), &at), 0)
        << "page " << page << ", first at " << at.x() << "," << at.y();
  }
}

// A sink that stops: no page is handed over after it answered false, on
// either thread, and the chart is back on its page.
TEST(BarPageThreads, ASinkAnsweringFalseStopsBothHalves) {
  ThreadedPlan d(200, 0);  // 7 pages: the worker starts on page 4
  d.bars.Page = 2;
  d.bars.Refresh();
  for (int stopAt : {1, 2, 5}) {
    int seen = 0;
    bool after = false;
    const int n =
        PaintBarPagesOnTwoThreads(d.bars, d.canvas, d.frame, QRect(0, 0, 500, 400), [&](int, const QImage&) {
          if (seen >= stopAt) after = true;
          return ++seen < stopAt;
        });
    EXPECT_EQ(n, stopAt);
    EXPECT_EQ(seen, stopAt);
    EXPECT_FALSE(after);
    EXPECT_EQ(d.bars.Page, 2);
  }
  // A sink both threads may call at once: a page already in the other
  // thread's sink may still come, none after that.
  std::atomic<int> calls{0};
  const int n = PaintBarPagesOnTwoThreads(
      d.bars, d.canvas, d.frame, QRect(0, 0, 500, 400), [&](int, const QImage&) { return ++calls < 2; }, 1, 0,
      QImage::Format_RGB32, nullptr, true);
  EXPECT_GE(n, 2);
  EXPECT_LE(n, 3);
  EXPECT_EQ(calls.load(), n);
  EXPECT_EQ(d.bars.Page, 2);
}

// Few pages, or a chart with shapes of its own the copy would not have,
// are painted on one thread, still every page.
TEST(BarPageThreads, FallsBackToOneThread) {
  ThreadedPlan small(80, 0);  // 3 pages
  TBarPageThreadsRun run;
  int pages = 0;
  PaintBarPagesOnTwoThreads(
      small.bars, small.canvas, small.frame, QRect(0, 0, 300, 200),
      [&](int, const QImage&) { return ++pages > 0; }, 1, 0, QImage::Format_RGB32, &run);
  EXPECT_EQ(run.Threads, 1);
  EXPECT_EQ(pages, small.bars.PageCount());

  ThreadedPlan noted(160, 0);
  // A shape drawn by hand over the chart.
  ASSERT_NE(CreateShapeByName(&noted.canvas, "TCellEntry"), nullptr);
  std::map<int, QImage> painted;
  PaintBarPagesOnTwoThreads(
      noted.bars, noted.canvas, noted.frame, QRect(0, 0, 600, 400),
      [&](int page, const QImage& image) {
        painted[page] = image.copy();
        return true;
      },
      1, 0, QImage::Format_RGB32, &run);
  EXPECT_EQ(run.Threads, 1);
  EXPECT_TRUE(run.CopyDiffered);
  ASSERT_EQ(int(painted.size()), noted.bars.PageCount());
  QPoint at;
  EXPECT_EQ(Differing(painted[4], noted.Alone(4, QRect(0, 0, 600, 400), QImage::Format_RGB32), &at), 0);
}

}  // namespace
}  // namespace varuno
