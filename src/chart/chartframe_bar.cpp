// The decoration of the bar chart view: the table of columns at the left,
// the rulers over the bar area, the calendar grid, resource bands and the
// legend. The day axis of every ruler starts at the chart's DayToX(0), so
// that ruler ticks, calendar lines and bar ends meet.
#include <algorithm>
#include <cmath>
#include <set>

#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chart/bartable.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/curve.h"
#include "chartshapes/legend.h"
#include "chartshapes/markers.h"
#include "chartshapes/rulers.h"

namespace varuno {

// Gives a ruler the look shared by every bar-chart ruler: the time-scale font, the table line
// colour and width, the background colour and one ruler row of height. It also sets its horizontal
// extent and first day. Callers set the top and step afterwards and then recalculate again.
void TChartFrame::BarRuler(TKyRuler& r, bool underTable) {
  const TPlanSettings& set = plan_.Settings;
  const TChartDecor& d = chart_.Decor;
  TNetChart& c = chart_;
  // The right end is at least 800 pixels even for a short plan; for example, a last node at x 500
  // still gives a right end of 800.
  const int right = std::max(c.DayToX(c.GetMaxNodeTime()), 800);
  r.kyfont = SetMyFont(set.ShowFonts[kFontTimeScale]);
  r.TickColor = set.ShowStyles[kStyleTable].Color;
  r.BorderWidth = set.ShowStyles[kStyleTable].Width;
  r.height = d.RulerRowHeight;
  r.SetStrew("");
  r.Color = set.ShowStyles[kStyleBackground].Color;
  r.CaptionIndent1 = 8;
  r.CaptionIndent2 = 2;
  // Rulers that run under the table keep their caption in the table's
  // width; the others start at the table's right edge.
  r.left = underTable ? c.MarginX : c.MarginX + d.BarTableWidth;
  // The length before the start puts day 0 at ChartLeft whatever the left edge is. For example,
  // with MarginX 20, table width 300 and ChartLeft 330, a top ruler starts at 320 with 10 before
  // its start, while a ruler under the table starts at 20 with 310.
  r.beforeStartlength = c.ChartLeft - r.left;
  r.width = right - r.left;
  r.SetFirstDay(plan_.Header.StartDate);
  r.Recalculate();
}

// Each step uses values set by an earlier one, so the order matters: title and frame widths, the
// table grids, the table bottom q, the top rulers going downward, the resource bands, the bottom
// rulers going upward, then the calendar grid, legend and freeze line between the settled rows.
void TChartFrame::LayoutBarFrame() {
  TPlanSettings& set = plan_.Settings;
  const TChartDecor& d = chart_.Decor;
  TNetChart& c = chart_;
  const int mx = c.MarginX, my = c.MarginY;
  const int rrh = d.RulerRowHeight;
  // The day width is held at 1 or more so that the step loops below, which grow until a multiple
  // of it passes a bound, always end.
  const int dw = std::max<int>(1, set.DayWidth);
  const int r = std::max(c.DayToX(c.GetMaxNodeTime()), 800);
  const TLineStyle& frameLine = set.ShowStyles[kStyleFrame];
  const TLineStyle& tableLine = set.ShowStyles[kStyleTable];
  const int fh = FontPixelHeight(set.ShowFonts[kFontTimeScale]);
  const int perPage = std::max<int>(1, set.RowsPerPage);
  // The row pitch is the distance of LineSpacing from 10; for example, 30 gives 20 and 4 gives 6.
  const int pitch = std::abs(int(set.LineSpacing) - 10);
  const bool resOnly = set.ResMode == kResOnly;
  // Resource bands need the "with" or "only" mode and at least one resource chart. In "only" mode
  // without charts the table is still hidden.
  const bool res = (set.ResMode == kResWith || resOnly) && !plan_.ResCharts.empty();

  if (c.EndFlag) c.EndFlag->Visible = false;
  // Captions of the rulers are left out: the table heads the rows.
  for (TKyRuler* ruler : std::initializer_list<TKyRuler*>{TopProjectRuler, MonthRuler, YearRuler, DayRuler})
    if (ruler) ruler->Caption.clear();

  // 1. Title.
  int titleWidth = r - mx + 70;
  // A legend at the side widens the title; a legend below makes it at least as wide as the legend.
  // For example, with r 800 and MarginX 20 the width is 850, and a side legend of 200 makes it
  // 1050.
  if (d.LegendPlace == 0) titleWidth += d.LegendWidth;
  if (d.LegendPlace == 1) titleWidth = std::max(titleWidth, d.LegendWidth);
  if (Title) {
    TKyText& t = *Title;
    t.left = mx;
    t.top = my;
    t.Caption = plan_.Header.BarTitle;
    t.topspace = 10;
    t.kyfont = SetMyFont(set.ShowFonts[kFontChartTitle]);
    t.alignment = 1;
    t.BorderVisible = set.TitleFrame;
    t.borderwidth = frameLine.Width;
    t.bordercolor = frameLine.Color;
    t.width = titleWidth;
    t.height = d.TitleHeight;
    t.Recalculate();
  }
  // 2. Frame box.
  int y = my + d.TitleHeight + d.TitleGap;
  if (FrameBox) {
    TKyText& f = *FrameBox;
    f.Caption.clear();
    f.top = y;
    f.left = mx;
    f.alignment = 1;
    f.borderwidth = frameLine.Width;
    f.bordercolor = frameLine.Color;
    f.BorderVisible = true;
    f.width = titleWidth;
    // The frame runs down to 3 pixels above ChartBottom.
    f.height = c.ChartBottom - y - 3;
    f.Recalculate();
  }
  for (TKyText* s : SectionTexts)
    if (s) s->Visible = false;

  // 3. The table: one floor grid per column.
  const std::vector<TBarTableColumn> columns = BarTableColumns(set);
  // A surplus grid is deleted only when the canvas still holds that very shape under its id. Grids
  // created by name may come back null, and such entries are skipped below.
  while (BarGrids.size() > columns.size()) {
    TKyFloorGrid* g = BarGrids.back();
    if (g && canvas_.FindShapeById(g->ShapeId) == g) canvas_.DeleteShapeById(g->ShapeId);
    BarGrids.pop_back();
  }
  while (BarGrids.size() < columns.size())
    BarGrids.push_back(dynamic_cast<TKyFloorGrid*>(CreateShapeByName(&canvas_, "TKyFloorGrid")));
  std::vector<TMyShape*> back;
  int x = mx;
  // Columns sit side by side from the left margin. Only the last column draws the separator line,
  // and that line reaches from ChartLeft to the right end.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    TKyFloorGrid* g = BarGrids[i];
    if (!g) continue;
    g->left = x;
    g->top = y;
    g->Visible = !resOnly;
    g->kyfont = SetMyFont(set.ShowFonts[kFontWorkName]);
    g->UnitCount = perPage;
    g->UnitHeight = pitch;
    // The grid heading spans the top ruler rows less 3 pixels.
    g->titleHeight = rrh * d.TopRulerRows - 3;
    g->lineWidth = tableLine.Width;
    g->lineColor = tableLine.Color;
    g->width = columns[i].Width;
    g->Alignment = 2;
    const bool last = i + 1 == columns.size();
    g->TraverseCompartLineShow = last && set.ShowSeparator;
    g->TraverseCompartLinelength = last && set.ShowSeparator ? r - c.ChartLeft : 0;
    g->RaiseLastDigit = columns[i].Id == kBarColQuantity;
    g->Recalculate();
    back.push_back(g);
    x += columns[i].Width;
  }
  // The table stays at the back of the drawing order (behind the calendar
  // grid at most); when it already is there, the canvas is left in order.
  const std::vector<TMyShape*>& order = canvas_.ShapeList();
  // The table may follow the calendar grid when that grid is first in the list. If the list is
  // [CalendarLine, g0, g1, ...] and the grids are g0, g1, nothing is moved, so a repeated layout
  // does not reorder the canvas.
  const std::size_t skip = !order.empty() && CalendarLine && order.front() == CalendarLine ? 1 : 0;
  if (back.size() + skip > order.size() || !std::equal(back.begin(), back.end(), order.begin() + skip))
    canvas_.MoveShapesToBack(back);

  // 4. The table's bottom.
  int q = d.TopRulerRows * rrh + y;
  // With the table shown, q is the bottom of the first grid. For example, 20 rows at pitch 20, top
  // 100 and heading 57 give 557.
  if (!resOnly && !BarGrids.empty() && BarGrids.front()) {
    const TKyFloorGrid& g = *BarGrids.front();
    q = g.UnitHeight * g.UnitCount + g.top + g.titleHeight;
  }

  // 5. Top rulers.
  if (TopProjectRuler) {
    BarRuler(*TopProjectRuler, false);
    TopProjectRuler->top = y;
    int s = 1;
    while (dw * s <= 9) ++s;
    TopProjectRuler->Step = s;
    TopProjectRuler->SetStartValue(0);
    TopProjectRuler->Recalculate();
  }
  // The row is advanced whether or not the ruler exists, so the rows below keep fixed places.
  y += rrh;
  if (set.NaturalRuler == 2) {
    if (YearRuler) {
      BarRuler(*YearRuler, false);
      YearRuler->top = y;
      YearRuler->Recalculate();
    }
    y += rrh;
    if (MonthRuler) {
      BarRuler(*MonthRuler, false);
      MonthRuler->top = y;
      MonthRuler->Tag = 1;
      MonthRuler->OnlyMonth = true;
      MonthRuler->Step = std::max<int>(1, set.RulerStep);
      MonthRuler->Recalculate();
    }
  } else {
    if (MonthRuler) {
      BarRuler(*MonthRuler, false);
      MonthRuler->top = y;
      MonthRuler->Tag = 0;
      MonthRuler->OnlyMonth = false;
      int s = 1;
      while (!(5 * fh + 8 < dw * 30 * s)) ++s;
      MonthRuler->Step = s;
      MonthRuler->Recalculate();
    }
    y += rrh;
    if (DayRuler) {
      BarRuler(*DayRuler, false);
      DayRuler->top = y;
      int s = std::max<int>(1, set.RulerStep);
      while (rrh >= dw * s) ++s;
      DayRuler->Step = s;
      DayRuler->Recalculate();
    }
  }

  // 6. Resource bands under the table (or in its place).
  const int count = int(plan_.ResCharts.size());
  const int band = d.CurveBandHeight;
  // In "only" mode the bands start at the chart top in the table's place; otherwise they start
  // under the table.
  const int capTop = resOnly ? c.ChartTop : q;
  if (res && ResCaption) {
    TKyText& t = *ResCaption;
    t.top = capTop;
    t.left = mx;
    t.width = titleWidth;
    t.height = count * band;
    t.Caption.clear();
    t.kyfont = SetMyFont(set.ShowFonts[kFontResNames]);
    t.alignment = 3;
    t.BorderVisible = true;
    t.borderwidth = frameLine.Width;
    t.bordercolor = frameLine.Color;
    t.topspace = 10;
    t.leftspace = 5;
    t.Recalculate();
  }
  // Both the chart count and the curve count bound the loop. Curve i lies i band heights below the
  // caption top and spans from ChartLeft to the right end.
  for (int i = 0; res && i < count && i < int(Curves.size()); ++i) {
    TKyCurve* cv = Curves[std::size_t(i)];
    if (!cv) continue;
    const Treschart& rc = *plan_.ResCharts[std::size_t(i)];
    cv->Tag = i;
    cv->Visible = true;
    cv->left = c.ChartLeft;
    cv->top = capTop + i * band;
    cv->Height = band;
    cv->Width = r - c.ChartLeft;
    cv->kyfont = SetMyFont(set.ShowFonts[kFontResNames]);
    cv->CaptionFont = cv->kyfont;
    // Empty line parameters are replaced by a fixed default string.
    cv->SetLinePara(rc.LinePara.empty() ? std::string("#0#0#0") : rc.LinePara);
    cv->CompartColor = set.ShowStyles[kStyleTimeScale].Color;
    cv->DisCurveShow = rc.DisKind == 1;
    cv->SquareShow = rc.DisKind == 2;
    cv->ProgCurveShow = rc.ProgKind == 1;
    cv->CurveCompartLineColor = set.ShowStyles[kStyleFloat].Color;
    cv->CurveCompartVisible = true;
    cv->CurveCompartLineLeft = mx;
    cv->CurveCompartLinelength = c.ChartRight - mx;
    cv->cadoffsetx = 0;
    cv->Caption = rc.ResName;
    cv->SquareCaption = "分布直方图" + std::to_string(i);
    cv->DisCaption = "分布曲线图" + std::to_string(i);
    cv->ProgCaption = "累加图" + std::to_string(i);
    cv->SetStrew("");
    cv->step = std::max<int>(1, set.RulerStep);
    // A chart with its own parameters uses its own colours and widths; otherwise it uses the
    // resource styles of the settings. The fill colour is set only when FillType is nonzero.
    const bool own = rc.CustomPara;
    cv->ProgLineColor = own ? rc.ProgColor : set.ShowStyles[kStyleResCumulative].Color;
    cv->ProgLineWidth = own ? rc.ProgWidth : set.ShowStyles[kStyleResCumulative].Width;
    cv->DisLineColor = cv->SquareLineColor = own ? rc.DisColor : set.ShowStyles[kStyleResDistribution].Color;
    cv->DisLineWidth = cv->SquareLineWidth = own ? rc.DisWidth : set.ShowStyles[kStyleResDistribution].Width;
    if (rc.FillType != 0) cv->SquareFillColor = rc.FillColor;
    cv->Recalculate();
  }

  // 7. Bottom rulers, from the lowest row up. With resource bands under the
  // table the rulers go below the bands.
  int bottomRows = d.BottomRulerRows;
  // y starts at the lowest bottom row and rises one row per ruler placed. For example, q 557, no
  // bands, 3 rows of 20 give 597.
  y = (resOnly ? c.ChartTop + count * band : q + (res ? count * band : 0)) + (bottomRows - 1) * rrh;
  if (set.ProjectRuler == 1 && ProjectWeekRuler) {
    BarRuler(*ProjectWeekRuler, true);
    ProjectWeekRuler->top = y;
    const int step = std::max<int>(1, set.RulerStep);
    // A step that is not a multiple of 7 is raised by one: 5 gives 6, while 7 stays 7.
    ProjectWeekRuler->Step = step + (step % 7 != 0 ? 1 : 0);
    ProjectWeekRuler->Recalculate();
    y -= rrh;
  } else if (set.ProjectRuler == 2 && ProjectMonthRuler) {
    BarRuler(*ProjectMonthRuler, true);
    ProjectMonthRuler->top = y;
    // The month step is RulerStep divided by 30, rounded up: 45 gives 2.
    ProjectMonthRuler->Step = std::max(1, (std::max<int>(1, set.RulerStep) + 29) / 30);
    ProjectMonthRuler->Recalculate();
    y -= rrh;
  }
  if (WeekRuler) {
    BarRuler(*WeekRuler, true);
    WeekRuler->top = y;
    int s = std::max<int>(1, set.RulerStep);
    while (rrh >= dw * s) ++s;
    WeekRuler->Step = s;
    WeekRuler->Recalculate();
  }
  // Only with NaturalRuler 1 does the week ruler keep a row of its own; otherwise the bottom
  // project ruler takes the same top.
  if (set.NaturalRuler == 1) y -= rrh;
  if (BottomProjectRuler) {
    BarRuler(*BottomProjectRuler, true);
    BottomProjectRuler->top = y;
    // The start value is 1 less the freeze day: freeze day 5 gives −4, and 0 gives 1.
    BottomProjectRuler->SetStartValue(1 - int(set.FreezeDay));
    int s = 1;
    while (dw * s < rrh) ++s;
    BottomProjectRuler->Step = s;
    BottomProjectRuler->Recalculate();
  }
  const int bottomRulerTop = BottomProjectRuler ? BottomProjectRuler->top : y;
  // The legend placed below starts at rulersBottom, which adds every bottom row to the topmost
  // one.
  const int rulersBottom = bottomRulerTop + bottomRows * rrh;
  // The rest days up to the last node time are shared, as one set, by the day ruler, the week
  // ruler and the calendar grid.
  const std::vector<int> rest = RestDayNumbers(c.GetMaxNodeTime());
  const std::set<int> restSet(rest.begin(), rest.end());
  if (DayRuler) DayRuler->RestDays = restSet;
  if (WeekRuler) WeekRuler->RestDays = restSet;

  // Calendar grid over the bar area.
  if (CalendarLine && TopProjectRuler && FrameBox) {
    TKyCalenderLine& l = *CalendarLine;
    // The grid runs from just above the end of the top ruler rows down to the bottom rulers, and
    // from ChartLeft to the top ruler's right end.
    l.top = FrameBox->top + d.TopRulerRows * rrh - 2;
    l.left = c.ChartLeft;
    l.Height = bottomRulerTop - l.top;
    l.Width = TopProjectRuler->width - TopProjectRuler->beforeStartlength;
    l.SetFirstDay(plan_.Header.StartDate);
    l.lineColor = set.ShowStyles[kStyleTimeScale].Color;
    l.SetStrew("");
    l.IsStlineVisible = true;
    l.StLinecolor = l.EdLineColor = tableLine.Color;
    int step = std::max<int>(1, set.RulerStep);
    int m = 0, period = 0;
    // The setting picks the display mode and period. Choice 1 is daily or monthly after the
    // natural ruler, and any other natural ruler leaves the period 0, keeping RulerStep. Choice 2
    // resets the step to 1 for yearly or monthly lines. Choice 3 follows the project ruler,
    // monthly or weekly.
    switch (set.CalendarLine) {
      case 1:
        if (set.NaturalRuler == 1)
          m = 0, period = 1;
        else if (set.NaturalRuler == 2)
          m = 1, period = 30;
        break;
      case 2:
        step = 1;
        m = set.NaturalRuler == 2 ? 2 : 1;
        period = set.NaturalRuler == 2 ? 365 : 30;
        break;
      case 3:
        m = set.ProjectRuler == 2 ? 4 : 3;
        period = set.ProjectRuler == 2 ? 30 : 7;
        break;
      default:
        break;
    }
    // The step grows until one period spans more than a row. For example, period 7, day width 2
    // and row 20 give 2.
    if (period != 0)
      while (rrh >= period * dw * step) ++step;
    l.DisPlayMode = m;
    l.Step = step;
    l.CalenderLineVisible = set.CalendarLine != 0;
    l.RestDays = restSet;
    // The grid shows when it is not in "only" mode and either grid lines are chosen or rest days
    // exist.
    l.Visible = !resOnly && (set.CalendarLine != 0 || !rest.empty());
    l.Recalculate();
  }

  // 8. Legend.
  if (Legend) {
    TKyChartDesc& g = *Legend;
    // Place 0 fills the right side of the frame at full height. Place 1 lies below the rulers and
    // is at least as wide as the frame. Other places hide the legend, yet its border and font are
    // still set and it is filled.
    if (d.LegendPlace == 0 && FrameBox) {
      g.left = FrameBox->left + FrameBox->width - d.LegendWidth;
      g.top = FrameBox->top;
      g.height = FrameBox->height;
      g.Width = d.LegendWidth;
      g.descMemoAlign = TdescMemoAlignment::DATop;
      g.Visible = true;
    } else if (d.LegendPlace == 1 && FrameBox) {
      g.left = mx;
      g.Width = std::max(FrameBox->width, d.LegendWidth);
      g.top = rulersBottom;
      g.height = d.LegendHeight;
      g.descMemoAlign = TdescMemoAlignment::DAleft;
      g.Visible = true;
    } else {
      g.Visible = false;
    }
    g.BorderVisible = true;
    g.borderWidth = frameLine.Width;
    g.BorderColor = frameLine.Color;
    g.kyfont = SetMyFont(set.ShowFonts[kFontLegend]);
    FillLegend();
  }

  // Freeze line over the bars; the progress line belongs to the network views.
  if (FreezeLine) {
    TKyFreezeline& f = *FreezeLine;
    // The freeze line stands at the freeze day's x, from 2 pixels above the chart top down to the
    // bottom rulers. It is hidden at freeze day 0 or in "only" mode.
    f.left = c.DayToX(set.FreezeDay);
    f.top = c.ChartTop - 2;
    f.Height = bottomRulerTop - f.top;
    f.color = set.ShowStyles[kStyleCritical].Color;
    f.Visible = set.FreezeDay != 0 && !resOnly;
    f.Recalculate();
  }
  if (VanLine) VanLine->Visible = false;
}

}  // namespace varuno
