/*
 * Answers, for a canvas point on a built chart, which context dialog a right click opens and what
 * the pointer hovers over with its cursor. Canvas points are scaled by the zoom into screen points
 * for the shapes' hit tests, while the text, legend and band checks compare canvas coordinates
 * directly. In both answers the order of the checks decides which shape wins where several
 * overlap.
 */
#include "editing/contextpick.h"

#include <QRect>
#include <algorithm>
#include <cctype>

#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/curve.h"
#include "chartshapes/legend.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/rulers.h"
#include "chartshapes/workline.h"
#include "model/modes.h"

namespace varuno {
namespace {

// The screen point the shapes' hit tests expect for a canvas point.
TPointF ScreenOf(TNetChart& chart, int x, int y) {
  // Hit tests need the shapes' points of the current layout.
  chart.Canvas().UpdateGeometry();
  const double z = chart.Canvas().Zoom();
  // E.g. canvas (100,50) at zoom 2 is screen (200,100).
  return {x * z, y * z};
}

bool Hits(TMyShape* s, TPointF p) { return s && s->Visible && s->HitTest(p); }

bool InsideText(const TKyText* t, int x, int y) {
  // Edges count as inside; these bounds are in canvas units, not the screen point Hits takes.
  return t && t->Visible && x >= t->left && x <= t->left + t->width && y >= t->top && y <= t->top + t->height;
}

bool InsideLegend(const TChartFrame& frame, int x, int y) {
  const TKyChartDesc* g = frame.Legend;
  return g && g->Visible && x >= g->left && x <= g->left + g->Width && y >= g->top && y <= g->top + g->height;
}

bool IsBar(const TMyShape* s) {
  std::string name = s ? s->ClassName() : std::string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // The class name is compared without regard to case.
  return name == "tkytraverseline";
}

TMyShape* RulerAt(const TChartFrame& frame, TPointF p) {
  TKyRuler* rulers[] = {frame.TopProjectRuler,  frame.BottomProjectRuler, frame.ProjectMonthRuler,
                        frame.ProjectWeekRuler, frame.MonthRuler,         frame.YearRuler,
                        frame.DayRuler,         frame.WeekRuler};
  // The first ruler hit, in this order, wins.
  for (TKyRuler* r : rulers)
    if (Hits(r, p)) return r;
  return nullptr;
}

TMyShape* CurveAt(const TChartFrame& frame, TPointF p) {
  for (TKyCurve* c : frame.Curves)
    if (Hits(c, p)) return c;
  return nullptr;
}

// Index of the section text under the point, -1 for none.
int SectionAt(TNetChart& chart, const TChartFrame& frame, int x, int y) {
  // Bounded by both lists so a text without a plan section is never returned; texts with Tag 0 are
  // skipped.
  const std::size_t n = std::min(frame.SectionTexts.size(), chart.Plan().Sections.size());
  for (std::size_t i = 0; i < n; ++i)
    if (InsideText(frame.SectionTexts[i], x, y) && frame.SectionTexts[i]->Tag != 0) return int(i);
  return -1;
}

TMyShape* FloorGridAt(TNetChart& chart, TPointF p) {
  for (TMyShape* s : chart.Canvas().ShapeList())
    if (dynamic_cast<TKyFloorGrid*>(s) && Hits(s, p)) return s;
  return nullptr;
}

TMyShape* SelectedBar(TNetChart& chart) {
  TMyShape* s = chart.Canvas().SelectedShape();
  return IsBar(s) ? s : nullptr;
}

}  // namespace

TContextPick PickContextDialog(TNetChart& chart, const TChartFrame& frame, int x, int y, bool barSelected) {
  const TPlanSettings& set = chart.Plan().Settings;
  const bool barChart = set.ViewMode == kViewBar;
  const TPointF p = ScreenOf(chart, x, y);
  TContextPick pick;
  auto make = [&](TContextTarget t) {
    pick.Target = t;
    return pick;
  };
  // Without the rulers the chart is the plan alone: its own options.
  if (!barChart && !set.WithRuler) return make(TContextTarget::NetworkOptions);
  // In the bar chart the floor grid comes before every other check.
  if (barChart && FloorGridAt(chart, p)) return make(TContextTarget::BarOptions);
  if (InsideLegend(frame, x, y)) return make(TContextTarget::Legend);
  if (RulerAt(frame, p)) return make(TContextTarget::TimeAttributes);
  // Everything below ChartBottom belongs to the resource charts, as does a curve under the point.
  if (y > chart.ChartBottom || CurveAt(frame, p)) return make(TContextTarget::ResourceCharts);
  // The band from the top down to the margin plus the title's height opens the title settings.
  if (y < chart.MarginY + chart.Decor.TitleHeight) return make(TContextTarget::Title);
  if (!barChart) {
    const int section = SectionAt(chart, frame, x, y);
    // Left of the left title's width with no section text hit, the Section target carries index
    // -1, a new section.
    if (section >= 0 || x < chart.MarginX + chart.Decor.LeftTitleWidth) {
      pick.SectionIndex = section;
      return make(TContextTarget::Section);
    }
  }
  // In the network a point more than 70 past ChartRight falls through to Legend; in the bar chart
  // a selected bar opens its popup, else Legend only when the legend is shown and the point is at
  // or below its bottom and not left of it.
  if (x <= chart.ChartRight + 70 || barChart) {
    if (barChart && (barSelected || SelectedBar(chart))) return make(TContextTarget::BarPopup);
    if (!barChart) return make(TContextTarget::NetworkOptions);
    const TKyChartDesc* g = frame.Legend;
    const bool legendShown = g && g->Visible;
    if (!legendShown || y < g->top + g->height || x < g->left) return make(TContextTarget::BarOptions);
  }
  return make(TContextTarget::Legend);
}

std::string ContextTargetName(TContextTarget target) {
  switch (target) {
    case TContextTarget::NetworkOptions:
      return "network-options";
    case TContextTarget::BarOptions:
      return "bar-options";
    case TContextTarget::Legend:
      return "legend";
    case TContextTarget::TimeAttributes:
      return "time-attributes";
    case TContextTarget::ResourceCharts:
      return "resource-charts";
    case TContextTarget::Title:
      return "title";
    case TContextTarget::Section:
      return "section";
    case TContextTarget::BarPopup:
      return "bar-popup";
  }
  // Reached only for a value outside the listed targets.
  return "?";
}

int RestingCursor(int editState) { return editState == kStateDrag ? 1 : 0; }

int WorkLineCursor(TNetChart& chart, TMyShape* line, int x, int y, bool shift) {
  if (shift) return 22;
  // WorkPlace 0, 1 and 2 each map to their own cursor; any other value gives 0, which HoverAt
  // replaces with the resting cursor.
  switch (chart.WorkPlace(line, x, y)) {
    case 0:
      return 28;
    case 1:
      return 18;
    case 2:
      return 17;
    default:
      return 0;
  }
}

// Priority: nodes, work lines, bars, legend, rulers, curves, title, section texts, left title,
// floor grid.
THover HoverAt(TNetChart& chart, const TChartFrame& frame, int x, int y, bool shift, int editState) {
  const TPointF p = ScreenOf(chart, x, y);
  const int resting = RestingCursor(editState);
  THover h;
  h.Cursor = resting;
  auto make = [&](THoverKind kind, TMyShape* shape, int cursor, int id = 0) {
    h.Kind = kind;
    h.Shape = shape;
    h.Cursor = cursor;
    h.Id = id;
    return h;
  };
  // The plan's own shapes lie over the decoration; nodes over the ends of
  // their work lines.
  for (TNodeArc* n : chart.NodeShapes)
    if (Hits(n, p)) return make(THoverKind::Node, n, 16, n->NodeId);
  for (TKyWorkLine* w : chart.WorkShapes)
    if (Hits(w, p)) {
      const int c = WorkLineCursor(chart, w, x, y, shift);
      return make(THoverKind::WorkLine, w, c ? c : resting, w->workid);
    }
  for (TMyShape* b : chart.BarShapes)
    if (Hits(b, p)) {
      int workId = 0;
      // The bar's work is the one at the same index in Works; past the end of Works the Id stays
      // 0.
      for (std::size_t i = 0; i < chart.BarShapes.size() && i < chart.Plan().Works.size(); ++i)
        if (chart.BarShapes[i] == b) workId = chart.Plan().Works[i]->WorkID;
      return make(THoverKind::Bar, b, shift ? 22 : 11, workId);
    }
  if (InsideLegend(frame, x, y)) return make(THoverKind::Legend, frame.Legend, 24);
  if (TMyShape* r = RulerAt(frame, p)) return make(THoverKind::Ruler, r, 25);
  if (TMyShape* c = CurveAt(frame, p)) return make(THoverKind::Curve, c, 26);
  if (InsideText(frame.Title, x, y)) return make(THoverKind::Title, frame.Title, 23);
  const int section = SectionAt(chart, frame, x, y);
  if (section >= 0) {
    TKyText* t = frame.SectionTexts[std::size_t(section)];
    // Id is the text's Tag, not its index.
    return make(THoverKind::Section, t, 1, t->Tag);
  }
  if (InsideText(frame.LeftTitle, x, y)) return make(THoverKind::LeftTitle, frame.LeftTitle, 27);
  if (TMyShape* g = FloorGridAt(chart, p)) return make(THoverKind::FloorGrid, g, resting);
  // Nothing hit: Kind None with the resting cursor.
  return h;
}

}  // namespace varuno
