// The decorated chart: rulers, calendar grid, legend, freeze and progress
// lines and resource bands laid round the plan area, checked against the
// layout's own DayToX and against the plan's calendar and records.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <map>

#include "base/dates.h"
#include "base/numeric.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/curve.h"
#include "chartshapes/legend.h"
#include "chartshapes/markers.h"
#include "chartshapes/rulers.h"
#include "chartshapes/workline.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// The members are declared plan, canvas, chart, frame because each later one takes references to
// the earlier ones.
class ChartFrame : public ::testing::Test {
 protected:
  // Chart shape classes are registered before any test builds a chart.
  void SetUp() override { RegisterChartShapes(); }

  // The residential example: spreading in view 1, rest days, completion
  // reports, a check day, two resource charts and a legend.
  void Open(int view, double zoom = 1) {
    ASSERT_TRUE(plan.LoadFromFile(std::string(VARUNO_SOURCE_DIR) + "/examples/residential.spt", fmPlan));
    // The schedule is computed after the view and ruler settings, and the zoom and day width go on
    // the canvas before CreateChart lays the decoration out.
    plan.Settings.ViewMode = uint8_t(view);
    plan.Settings.WithRuler = true;
    ComputeSchedule(plan);
    canvas.SetZoom(zoom);
    canvas.DayWidth = plan.Settings.DayWidth;
    frame.CreateChart();
  }
  void Paint() {
    // Painting happens off screen at canvas size; tests that read ruler ticks, day positions or
    // curve points paint first.
    QImage image(canvas.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TDrawSurface surface(&p);
    canvas.DrawShapes(surface, QRect(QPoint(0, 0), image.size()));
  }
  // Layout x is unzoomed, so at zoom 2 a day at layout x 100 is expected at 200.
  double ScreenX(int day) { return chart.DayToX(day) * canvas.Zoom(); }

  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
};

TEST_F(ChartFrame, RulerDaysFallOnDayToXWithAndWithoutSpreadingAtBothZooms) {
  // There are four runs (views 1 and 2, zooms 1 and 2), and each reloads and recomputes the
  // example.
  for (int view : {1, 2}) {
    for (double zoom : {1.0, 2.0}) {
      SCOPED_TRACE(testing::Message() << "view " << view << " zoom " << zoom);
      Open(view, zoom);
      if (view == 1) {
        // Without spread pairs, view 1 would not test spreading at all.
        ASSERT_FALSE(chart.SpreadPairs().empty()) << "the example spreads nodes in view 1";
      }
      Paint();
      const int last = chart.GetMaxNodeTime();
      for (TKyProjectRuler* r : {frame.TopProjectRuler, frame.BottomProjectRuler}) {
        ASSERT_NE(r, nullptr);
        // Both project rulers must know at least days 0 to last; days 0 to last-1 are compared.
        ASSERT_GT(r->DayPositions().size(), std::size_t(last));
        for (int d = 0; d < last; ++d)
          EXPECT_NEAR(r->DayPositions()[std::size_t(d)].first, ScreenX(d), 1e-6) << d;
      }
      // Every tick of the day ruler is the x of a day.
      ASSERT_NE(frame.DayRuler, nullptr);
      ASSERT_FALSE(frame.DayRuler->Ticks().empty());
      for (double t : frame.DayRuler->Ticks()) {
        bool onDay = false;
        // A tick counts as on a day when it lies within half a pixel of that day's rounded screen
        // x, for days 0 to last inclusive.
        for (int d = 0; d <= last && !onDay; ++d) onDay = std::abs(t - Round(ScreenX(d))) < 0.5;
        EXPECT_TRUE(onDay) << t;
      }
      // Calendar grid and the resource curves use the same days.
      ASSERT_NE(frame.CalendarLine, nullptr);
      // Days 1, 17 and last-1 sample the start, the middle and the end of the plan.
      for (int d : {1, 17, last - 1}) EXPECT_NEAR(frame.CalendarLine->BoundaryX(d), ScreenX(d), 1e-6);
      ASSERT_FALSE(frame.Curves.empty());
      for (int d : {1, 17, last - 1}) EXPECT_NEAR(frame.Curves[0]->DayX(d), ScreenX(d), 1e-6);
    }
  }
}

TEST_F(ChartFrame, MonthEndsAndRestDaysAreWhereTheCalendarSays) {
  Open(2);
  Paint();
  const Date start = *ParseDate(plan.Header.StartDate);
  // Month ends: the ticks of the month ruler after the first one.
  std::vector<double> expected;
  // Day k is the date start + (k-1), and its month end puts a tick at the day's right boundary;
  // with a 1 September start, k=30 is 30 September, ticking at ScreenX(30).
  for (int k = 1; k <= chart.GetMaxNodeTime(); ++k) {
    const Date f = AddDays(start, k - 1);
    if (f.day == DaysInMonth(f.year, f.month)) expected.push_back(double(Round(ScreenX(k))));
  }
  ASSERT_FALSE(expected.empty());
  // The first month-ruler tick is skipped, so the rest line up with the month ends in order.
  std::vector<double> ticks(frame.MonthRuler->Ticks().begin() + 1, frame.MonthRuler->Ticks().end());
  ASSERT_GE(ticks.size(), expected.size());
  // Both sides are rounded pixels, so they are compared exactly.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ticks[i], expected[i]);
  // Rest days: the example stops work from 1 to 7 October.
  const int oct1 = int(DaysBetween(start, Date{2026, 10, 1}));
  for (int k = oct1; k < oct1 + 7; ++k) {
    EXPECT_TRUE(frame.CalendarLine->RestDays.count(k)) << k;
    EXPECT_TRUE(frame.DayRuler->RestDays.count(k)) << k;
  }
  EXPECT_FALSE(frame.CalendarLine->RestDays.count(oct1 - 1));
  EXPECT_FALSE(frame.CalendarLine->RestDays.count(oct1 + 7));
}

TEST_F(ChartFrame, RulerRowsFollowTheCalendarChoice) {
  Open(2);
  EXPECT_TRUE(frame.MonthRuler->Visible);
  EXPECT_TRUE(frame.DayRuler->Visible);
  EXPECT_TRUE(frame.WeekRuler->Visible);
  EXPECT_FALSE(frame.YearRuler->Visible);
  EXPECT_EQ(chart.Decor.TopRulerRows, 3);
  EXPECT_EQ(chart.Decor.BottomRulerRows, 3);
  // Top rows from the frame top down, bottom rows up from the plan bottom.
  const int rrh = chart.Decor.RulerRowHeight;
  // Each top row sits one row height below the one above, and the last top row ends exactly at the
  // plan top.
  EXPECT_EQ(frame.MonthRuler->top, frame.TopProjectRuler->top + rrh);
  EXPECT_EQ(frame.DayRuler->top, frame.MonthRuler->top + rrh);
  EXPECT_EQ(frame.DayRuler->top + rrh, chart.ChartTop);
  EXPECT_EQ(frame.WeekRuler->top, frame.BottomProjectRuler->top + rrh);

  // NaturalRuler 2 changes the rows to year and month-only, dropping days and weeks, which leaves
  // two bottom rows.
  plan.Settings.NaturalRuler = 2;
  frame.CreateChart();
  EXPECT_TRUE(frame.YearRuler->Visible);
  EXPECT_TRUE(frame.MonthRuler->Visible);
  EXPECT_TRUE(frame.MonthRuler->OnlyMonth);
  EXPECT_FALSE(frame.DayRuler->Visible);
  EXPECT_FALSE(frame.WeekRuler->Visible);
  EXPECT_EQ(chart.Decor.BottomRulerRows, 2);
}

TEST_F(ChartFrame, WithoutRulersNoDecorationIsMade) {
  Open(1);
  EXPECT_FALSE(frame.Shapes().empty());
  plan.Settings.WithRuler = false;
  frame.CreateChart();
  EXPECT_TRUE(frame.Shapes().empty());
  // With no rulers, the plan area starts right at the margins.
  EXPECT_EQ(chart.ChartLeft, chart.MarginX);
  EXPECT_EQ(chart.ChartTop, chart.MarginY);
}

TEST_F(ChartFrame, LegendPlaceholdersAreFilledFromTheProjectHeader) {
  Open(1);
  ASSERT_NE(frame.Legend, nullptr);
  std::string all;
  int samples = 0;
  // The text of every legend cell is gathered, and each image cell must carry a graphic part with
  // a sample line.
  for (TCellEntry* c : frame.Legend->Cells) {
    all += c->ContentStr + "|";
    if (auto* img = dynamic_cast<TImgCellEntry*>(c)) {
      ++samples;
      ASSERT_NE(img->GraphicPart, nullptr);
      EXPECT_NE(img->GraphicPart->SampleLine, nullptr);
    }
  }
  EXPECT_NE(all.find(plan.Header.ProjName), std::string::npos);
  EXPECT_NE(all.find(plan.Header.StartDate), std::string::npos);
  EXPECT_NE(all.find(plan.Header.ProjLeader), std::string::npos);
  // Project days are expected with "天" appended.
  EXPECT_NE(all.find(std::to_string(plan.Header.ProjDays) + "天"), std::string::npos);
  // No '{' may be left, so every placeholder in the example was expanded.
  EXPECT_EQ(all.find('{'), std::string::npos) << all;
  EXPECT_EQ(samples, 3);
  // Below the plan, under the bottom rulers, as wide as the frame.
  EXPECT_EQ(frame.Legend->top,
            frame.BottomProjectRuler->top + chart.Decor.BottomRulerRows * chart.Decor.RulerRowHeight);
  EXPECT_EQ(frame.Legend->left, chart.MarginX + chart.Decor.LeftTitleWidth);
}

TEST_F(ChartFrame, PlaceholderExpansion) {
  plan.Header.ProjName = "住宅楼";
  plan.Header.StartDate = "2026-09-01";
  plan.Header.ProjDays = 184;
  PinToday(Date{2026, 8, 20});
  struct Case {
    std::string text;
    int view, type;
    std::string out;
  } cases[] = {
      {"{KeyWork}关键工作", 1, 1, "关键工作"},
      {"{KeyWork}", 3, 5, ""},
      {"{virtwork}虚工作", 2, 3, "虚工作"},
      {"{VirtWork}", 3, 0, ""},
      {"{TimeDiff}", 1, 4, ""},
      {"{TravWork}", 3, 6, ""},
      {"Project {projectName} ABC", 1, 0, "project 住宅楼 abc"},
      {"{StartTime}起，共{Runtime}天", 1, 0, "2026-09-01起，共184天"},
      {"编制日期 {Today}", 1, 0, "编制日期 2026-08-20"},
      {"Varuno", 1, 0, "Varuno"},
  };
  // Sample placeholders such as {KeyWork} set SampleType, which depends on the view, and leave
  // only the remaining text. Names match in any case, and plain text comes out lowercased, as in
  // "project 住宅楼 abc".
  for (const Case& c : cases) {
    const TLegendText t = ExpandLegendText(c.text, c.view, plan);
    EXPECT_EQ(t.SampleType, c.type) << c.text;
    EXPECT_EQ(t.Text, c.out) << c.text;
  }
  PinToday(std::nullopt);
}

TEST_F(ChartFrame, ProgressLinePassesThroughEachReportingRowsPoint) {
  Open(1);
  ASSERT_NE(frame.VanLine, nullptr);
  EXPECT_TRUE(frame.VanLine->Visible);
  const std::string points = frame.CalVanguardLine();
  ASSERT_FALSE(points.empty());
  // The line runs from the top of the freeze line through the points back
  // to its foot.
  const int fx = chart.DayToX(plan.Settings.FreezeDay);
  EXPECT_EQ(frame.FreezeLine->left, fx);
  // rfind at position 0 is a starts-with test: the line must open at the top of the freeze line.
  EXPECT_EQ(
      frame.VanLine->param.rfind("#" + std::to_string(fx) + "#" + std::to_string(frame.FreezeLine->top), 0),
      0u);
  EXPECT_NE(frame.VanLine->param.find(points), std::string::npos);
  // Each point is the reached day of the latest-starting reporting work of
  // its row.
  std::map<int, const Twork*> latest;
  // Works with a negative Rate do not report. In each row the reporting work with the greatest
  // CalStart is kept, and on a tie the first one stays.
  for (const auto& w : plan.Works) {
    if (w->Rate < 0) continue;
    auto [it, fresh] = latest.emplace(w->VertPos, w.get());
    if (!fresh && w->CalStart > it->second->CalStart) it->second = w.get();
  }
  std::string expected;
  for (const auto& [row, w] : latest) {
    // Reached day = start + rounded done share; with start 4, 10 days and 50%, that is 4 + 5 = 9.
    const int day = w->CalStart + RoundEven(w->RunTime * RoundEven(w->Rate) / 100.0);
    expected += "#" + std::to_string(chart.DayToX(day)) + "#" +
                std::to_string(row * plan.Settings.LineSpacing + chart.ChartTop);
  }
  EXPECT_EQ(points, expected);
}

class Vanguard : public ::testing::Test {
 protected:
  // With no rulers, view 2 and line spacing 40, row 1 sits at 40 + ChartTop and day d at
  // DayToX(d).
  void SetUp() override {
    RegisterChartShapes();
    plan.Settings.WithRuler = false;
    plan.Settings.ViewMode = 2;
    plan.Settings.DayWidth = 10;
    plan.Settings.LineSpacing = 40;
  }
  Twork* Work(int row, int start, int days, double rate) {
    Twork* w = plan.AddWork();
    // Each new work's ID is the work count after adding it, so IDs run 1, 2, 3…
    w->WorkID = uint16_t(plan.Works.size());
    w->VertPos = uint16_t(row);
    w->CalStart = uint16_t(start);
    w->RunTime = uint16_t(days);
    w->Rate = rate;
    return w;
  }
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
};

TEST_F(Vanguard, ReachedDayIsStartPlusTheDoneShare) {
  Work(1, 4, 10, 50);
  // Only the layout boundaries are computed here, without CreateChart, before the line is read.
  chart.Get4Boundary();
  EXPECT_EQ(frame.CalVanguardLine(),
            "#" + std::to_string(chart.DayToX(9)) + "#" + std::to_string(40 + chart.ChartTop));
}

TEST_F(Vanguard, OneWorkPerRow) {
  Work(1, 0, 10, -1);
  // Row 1: 10 + round(10 * 30 / 100) = 13. Row 2: 0 + 6 = 6.
  Work(1, 10, 10, 30);  // the later one reports: only it counts
  Work(2, 0, 10, 60);
  Work(2, 10, 10, -1);  // only the earlier one reports: it counts
  chart.Get4Boundary();
  const std::string y1 = std::to_string(40 + chart.ChartTop), y2 = std::to_string(80 + chart.ChartTop);
  EXPECT_EQ(frame.CalVanguardLine(), "#" + std::to_string(chart.DayToX(13)) + "#" + y1 + "#" +
                                         std::to_string(chart.DayToX(6)) + "#" + y2);
}

TEST_F(Vanguard, NoReportsNoPoints) {
  Work(1, 0, 10, -1);
  // A plan where no work reports yields an empty string, not a line.
  EXPECT_EQ(frame.CalVanguardLine(), "");
}

TEST_F(ChartFrame, ResourceBandsCarryTheStoredDemand) {
  Open(2);
  // There is one curve per stored resource chart, in the same order.
  ASSERT_EQ(frame.Curves.size(), plan.ResCharts.size());
  Paint();
  for (std::size_t i = 0; i < frame.Curves.size(); ++i) {
    TKyCurve* c = frame.Curves[i];
    EXPECT_TRUE(c->Visible);
    EXPECT_EQ(c->LinePara(), plan.ResCharts[i]->LinePara);
    EXPECT_EQ(c->Caption, plan.ResCharts[i]->ResName);
    // Bands stack down from the resource caption, one ResFrameHeight apart.
    EXPECT_EQ(c->top, frame.ResCaption->top + int(i) * plan.Settings.ResFrameHeight);
  }
  // The labour curve: each day's step at the height of that day's demand.
  TKyCurve* labour = frame.Curves[0];
  ASSERT_TRUE(labour->DisCurveShow);
  const auto& pts = labour->DisPoints();
  // Every day's demand must appear as a step end at that day's x and at the height scaled to the
  // curve's maximum; days past the last node are ignored.
  for (const auto& [day, amount] : labour->DailyAmounts()) {
    if (day > chart.GetMaxNodeTime()) continue;
    const QPointF end(labour->DayX(day), labour->LevelY(amount, labour->DisMaxvalue));
    EXPECT_NE(std::find(pts.begin(), pts.end(), end), pts.end()) << day;
  }
  // The resource-only mode hides the plan and keeps the bands.
  plan.Settings.ResMode = kResOnly;
  // showRes applies ResMode to shapes that already exist, with no rebuild.
  frame.showRes();
  for (auto* w : chart.WorkShapes)
    if (w) {
      EXPECT_FALSE(w->Visible);
    }
  EXPECT_TRUE(frame.Curves[0]->Visible);
  EXPECT_FALSE(frame.VanLine->Visible);
  // The hidden works ask for no room below the bands.
  EXPECT_LT(canvas.height(), chart.ChartBottom + 400);
}

TEST_F(ChartFrame, RebuildsKeepTheUsersSelection) {
  Open(1);
  TKyWorkLine* line = chart.WorkShapes[3];
  ASSERT_NE(line, nullptr);
  canvas.ClearSelection();
  // Exactly one work line is selected by its ID before the full rebuild.
  canvas.SelectShapeById(line->ShapeId);
  chart.BuildNetChart(true);
  ASSERT_EQ(canvas.SelectedCount(), 1);
  // After BuildNetChart(true) the selection is still that one shape and the same object.
  EXPECT_EQ(canvas.SelectedShape(), line);
}

TEST_F(ChartFrame, DecorationFollowsEveryBuild) {
  Open(2);
  const int before = frame.TopProjectRuler->width;
  // The width is set on both the plan settings and the canvas, as Open does, before rebuilding.
  plan.Settings.DayWidth = 10;
  canvas.DayWidth = 10;
  chart.BuildNetChart(true);
  EXPECT_LT(frame.TopProjectRuler->width, before);
  // The ruler spans from the plan left to the last node day plus the ruler lead, so it shrinks
  // with the day width.
  EXPECT_EQ(frame.TopProjectRuler->width,
            chart.DayToX(chart.GetMaxNodeTime()) + chart.Decor.RulerLead - chart.ChartLeft);
}

}  // namespace
}  // namespace varuno
