// Time rulers, calendar lines and the floor grid: ticks, labels and grid
// lines fall on the boundaries of their days, spreads included.
#include <QImage>
#include <gtest/gtest.h>

#include "chartshapes/calendarline.h"
#include "chartshapes/rulers.h"
#include "fixtures.h"

namespace varuno::test {
namespace {

class Rulers : public ChartCanvas {
 protected:
  // Places a ruler strip 20 high at (0, 40), with a lead of 50 before its first day, no spreads
  // and black ticks, then recalculates it.
  template <class T>
  T* Ruler(const char* cls, int width = 300) {
    T* r = Make<T>(cls);
    r->left = 0;
    r->top = 40;
    r->width = width;
    r->height = 20;
    r->beforeStartlength = 50;
    r->SetStrew("");
    r->TickColor = clBlack;
    r->Recalculate();
    return r;
  }
  // Label texts in the order the ruler laid them out.
  static std::vector<std::string> Texts(const TKyRuler& r) {
    std::vector<std::string> out;
    for (const auto& l : r.Labels()) out.push_back(l.Text);
    return out;
  }
};

TEST_F(Rulers, BoundariesFollowDayWidthLeadAndSpreads) {
  auto* r = Ruler<TKyProjectRuler>("tkyprojectruler");
  // 80 is the lead of 50 plus 3 days of 10 each.
  EXPECT_DOUBLE_EQ(r->BoundaryX(3), 80);
  // "#2#1" opens one extra day width after day 2, so boundary 2 stays at 70 and boundary 3 moves
  // from 80 to 90; zoom 2 doubles that to 180.
  r->SetStrew("#2#1");
  EXPECT_DOUBLE_EQ(r->BoundaryX(2), 70);  // the room opened on day 2 follows it
  EXPECT_DOUBLE_EQ(r->BoundaryX(3), 90);
  cad.SetZoom(2);
  EXPECT_DOUBLE_EQ(r->BoundaryX(3), 180);
}

TEST_F(Rulers, ProjectRulerTicksAndNumbersSitOnTheirBoundaries) {
  // The same checks run at both zooms, with and without spreads, on a fresh canvas each time.
  for (double zoom : {1.0, 2.0}) {
    for (const char* strew : {"", "#4#2#12#1"}) {
      cad.ClearShapes();
      auto* r = Ruler<TKyProjectRuler>("tkyprojectruler", 400);
      r->SetStrew(strew);
      Render(zoom, 900, 200);
      ASSERT_FALSE(r->DayPositions().empty());
      // Each numbered day position must match the boundary of its own day exactly.
      for (const auto& [x, n] : r->DayPositions()) EXPECT_DOUBLE_EQ(x, r->BoundaryX(int(n))) << strew;
      // Every tick drawn from the top lies on a day boundary.
      ASSERT_FALSE(r->Ticks().empty());
      for (double t : r->Ticks()) {
        bool onBoundary = false;
        // Only the boundaries of the first 40 days are tried, and a tick counts as on one when it
        // lies within half a pixel of that boundary, rounded.
        for (int k = 0; k < 40; ++k) onBoundary |= std::abs(t - Round(r->BoundaryX(k))) < 0.5;
        EXPECT_TRUE(onBoundary) << t << " zoom " << zoom << " strew " << strew;
      }
      // "10" is centred on the boundary of day 10.
      bool found = false;
      for (const auto& l : r->Labels())
        if (l.Text == "10") {
          found = true;
          EXPECT_NEAR(l.X + l.Width / 2.0, r->BoundaryX(10), 1.0);
        }
      EXPECT_TRUE(found);
    }
  }
}

TEST_F(Rulers, ProjectRulerNumbersCountFromTheReferenceDay) {
  auto* r = Ruler<TKyProjectRuler>("tkyprojectruler", 400);
  // A start value of 1 − 5 makes day 5 the reference, so the first label reads "0" and centres on
  // boundary 5, while the first day position is numbered −5.
  r->SetStartValue(1 - 5);  // reference day 5
  Render(1, 600, 200);
  ASSERT_FALSE(r->Labels().empty());
  EXPECT_EQ(r->Labels()[0].Text, "0");
  EXPECT_NEAR(r->Labels()[0].X + r->Labels()[0].Width / 2.0, r->BoundaryX(5), 1.0);  // centred on its tick
  EXPECT_EQ(r->DayPositions()[0].second, -5);
}

TEST_F(Rulers, NarrowScalesNumberOnlyEveryFourthDecade) {
  // With days only 3 wide, labels fall every 40 days: 0, 40, 80 and so on up to 200 within 800.
  cad.DayWidth = 3;
  auto* r = Ruler<TKyProjectRuler>("tkyprojectruler", 800);
  Render(1, 900, 200);
  EXPECT_EQ(Texts(*r), (std::vector<std::string>{"0", "40", "80", "120", "160", "200"}));
}

TEST_F(Rulers, DayRulerLabelsTheLastDayOfEachGroup) {
  auto* r = Ruler<TKyDayRuler>("TKyDayRuler");
  r->SetFirstDay("2003-5-1");
  // With a step of 3, days 1 to 3 form the first group; its label "3" centres between boundaries 0
  // and 3.
  r->Step = 3;
  Render(1, 400, 200);
  const auto texts = Texts(*r);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "3");
  EXPECT_EQ(texts[1], "6");
  const auto& l = r->Labels()[0];
  EXPECT_NEAR(l.X + l.Width / 2.0, (r->BoundaryX(0) + r->BoundaryX(3)) / 2, 1.0);
}

TEST_F(Rulers, WeekRulerStepIsAtLeastThree) {
  auto* r = Ruler<TKyWeekRuler>("TKyweekRuler");
  r->SetFirstDay("2024-03-04");  // a Monday
  // A step of 1 is raised to 3, so the labels name the weekdays that close each group of three.
  r->Step = 1;
  Render(1, 400, 200);
  const auto texts = Texts(*r);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "三");  // the group of days 1-3 ends on Wednesday
  EXPECT_EQ(texts[1], "六");
}

TEST_F(Rulers, MonthAndYearEndsFallWhereTheCalendarSays) {
  // Days 4 wide, at both zooms. From January 15, January ends after its 17 days from the 15th to
  // the 31st.
  cad.DayWidth = 4;
  for (double zoom : {1.0, 2.0}) {
    cad.ClearShapes();
    auto* m = Ruler<TKyMonthRuler>("TKyMonthRuler", 600);
    m->SetFirstDay("2024-01-15");
    m->Step = 1;
    auto* y = Ruler<TKyYearRuler>("TKyYearRuler", 600);
    y->top = 80;
    // From December 1 the year ends after 31 days, where the year ruler's second tick must fall.
    y->SetFirstDay("2024-12-01");
    y->Recalculate();
    Render(zoom, 1400, 300);
    // January ends after 17 days, February (leap year) after 17 + 29.
    ASSERT_GE(m->Ticks().size(), 3u);
    EXPECT_EQ(m->Ticks()[1], Round(m->BoundaryX(17)));
    EXPECT_EQ(m->Ticks()[2], Round(m->BoundaryX(17 + 29)));
    const auto texts = Texts(*m);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "2024年1月");
    EXPECT_EQ(texts[1], "2024年2月");
    ASSERT_GE(y->Ticks().size(), 2u);
    EXPECT_EQ(y->Ticks()[1], Round(y->BoundaryX(31)));
    EXPECT_EQ(Texts(*y).front(), "2024年");
  }
}

TEST_F(Rulers, MonthRulerStartingOnTheFirstMarksItsStart) {
  auto* m = Ruler<TKyMonthRuler>("TKyMonthRuler", 600);
  // Starting on March 1, the first month end falls after 31 days, and with OnlyMonth the label
  // leaves out the year.
  m->SetFirstDay("2024-03-01");
  m->OnlyMonth = true;
  m->Step = 1;
  Render(1, 700, 200);
  ASSERT_GE(m->Ticks().size(), 2u);
  EXPECT_EQ(m->Ticks()[1], Round(m->BoundaryX(31)));
  EXPECT_EQ(Texts(*m).front(), "3月");
}

TEST_F(Rulers, ProjectWeeksAndMonthsCountCompletedPeriods) {
  cad.DayWidth = 4;
  // Project weeks and months count from the ruler's start: the first week closes at boundary 7 and
  // is labelled "1", and the first month closes at boundary 30.
  auto* w = Ruler<TKyProjectWeekRuler>("TKyprojectweekRuler", 600);
  w->Step = 1;
  auto* m = Ruler<TKyProjectMonthRuler>("TKyprojectMonthRuler", 600);
  m->top = 80;
  m->Step = 1;
  m->Recalculate();
  Render(1, 700, 200);
  EXPECT_EQ(w->Ticks()[1], Round(w->BoundaryX(7)));
  EXPECT_EQ(Texts(*w)[0], "1");
  EXPECT_EQ(m->Ticks()[1], Round(m->BoundaryX(30)));
  EXPECT_EQ(Texts(*m)[0], "1月");
}

TEST_F(Rulers, WideLabelsAreLeftOutNotClipped) {
  // At 2 pixels a day no label fits its day, so none is kept, rather than any being drawn clipped.
  cad.DayWidth = 2;
  auto* r = Ruler<TKyDayRuler>("TKyDayRuler");
  r->Step = 1;
  Render(1, 400, 200);
  EXPECT_TRUE(r->Labels().empty());
}

TEST_F(Rulers, RestDayLabelsAreRed) {
  auto* r = Ruler<TKyDayRuler>("TKyDayRuler");
  r->SetFirstDay("2024-03-01");
  r->Step = 1;
  // A small font keeps the label of a single day inside its 10 pixels.
  r->kyfont.Size = 6;
  r->RestDays = {1};  // March 2
  const QImage img = Render(1, 400, 200);
  bool red = false;
  // The search covers the whole strip height between boundaries 1 and 2, which is the second day.
  for (int y = 40; y < 60; ++y)
    for (int x = int(r->BoundaryX(1)); x < int(r->BoundaryX(2)); ++x) {
      const QColor c = img.pixelColor(x, y);
      red |= c.red() > 150 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_TRUE(red);
}

TEST_F(Rulers, HitTestInsideTheStripOnly) {
  auto* r = Ruler<TKyDayRuler>("TKyDayRuler");
  // Only points inside the strip, y 40 to 60, hit; a hidden ruler is never hit.
  EXPECT_TRUE(r->HitTest({10, 45}));
  EXPECT_FALSE(r->HitTest({10, 70}));
  r->Visible = false;
  EXPECT_FALSE(r->HitTest({10, 45}));
}

TEST_F(Rulers, PrinterDrawsTicksInGrey) {
  auto* r = Ruler<TKyProjectRuler>("tkyprojectruler");
  r->TickColor = clRed;
  // In the printer render the red tick at boundary 1, sampled on row 41, must come out grey, with
  // all three channels equal.
  const QImage img = Render(1, 400, 200, true);
  const QColor c = img.pixelColor(int(r->BoundaryX(1)), 41);
  EXPECT_EQ(c.red(), c.green());
  EXPECT_EQ(c.green(), c.blue());
}

// --- calendar lines --------------------------------------------------------

class CalendarLines : public ChartCanvas {
 protected:
  // Places a calendar line area at (50, 20), 300 wide and 100 high, with no spreads.
  TKyCalenderLine* Line() {
    auto* l = Make<TKyCalenderLine>("TKyCalenderLine");
    l->left = 50;
    l->top = 20;
    l->Width = 300;
    l->Height = 100;
    l->SetStrew("");
    return l;
  }
};

TEST_F(CalendarLines, DayModeDrawsEveryStepDaysButNotAtTheStart) {
  auto* l = Line();
  l->Step = 3;
  Render(1);
  ASSERT_GE(l->Lines().size(), 3u);
  // With a step of 3, lines fall at 50 + 30 and 50 + 60; the left edge at 50 gets no line.
  EXPECT_EQ(l->Lines()[0], 80);
  EXPECT_EQ(l->Lines()[1], 110);
  // "#4#2" adds two day widths after day 4, so the line for day 6 moves from 110 to 130.
  l->SetStrew("#4#2");
  Render(1);
  EXPECT_EQ(l->Lines()[1], 130);  // the boundary of day 6 lies past the spread of day 4
}

TEST_F(CalendarLines, MonthModeStartsAtTheFirstMonthEnd) {
  cad.DayWidth = 4;
  auto* l = Line();
  l->SetFirstDay("2024-05-15");
  // DisPlayMode 1 draws at month ends; starting on May 15, May ends after 17 days.
  l->DisPlayMode = 1;
  l->Step = 1;
  Render(1);
  ASSERT_FALSE(l->Lines().empty());
  EXPECT_EQ(l->Lines()[0], Round(l->BoundaryX(17)));
}

TEST_F(CalendarLines, RestDaysAreShaded) {
  auto* l = Line();
  l->CalenderLineVisible = false;
  // Day 2 covers x 70 to 80, since 50 plus two days of 10, so pixel 75 must be shaded while 65 in
  // day 1 stays white.
  l->RestDays = {2};
  const QImage img = Render(1);
  const QColor shaded = img.pixelColor(75, 60), plain = img.pixelColor(65, 60);
  EXPECT_LT(shaded.red(), 250);
  EXPECT_EQ(plain, QColor(Qt::white));
}

TEST_F(CalendarLines, FloorGridLeavesRowsWithoutLabelsEmpty) {
  auto* g = Make<TKyFloorGrid>("TKyFloorGrid");
  g->left = 10;
  g->top = 10;
  g->UnitCount = 10;
  g->UnitHeight = 20;
  g->TraverseCompartLineShow = false;
  g->Labels = {"T", "1", "2", "3", "4"};
  const QImage img = Render(1, 200, 300);
  // Row 3 carries "3"; row 7 nothing inside its cell.
  EXPECT_TRUE(AnyInk(img, QRect(15, 10 + 50 + 2 * 20 + 4, 90, 12)));
  EXPECT_FALSE(AnyInk(img, QRect(15, 10 + 50 + 6 * 20 + 4, 90, 12)));
  EXPECT_TRUE(g->HitTest({20, 20}));
}

}  // namespace
}  // namespace varuno::test
