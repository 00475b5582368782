/*
 * Builds and places the decoration around the network or bar chart: rulers, title, frame, left
 * column, section texts, legend, calendar grid, freeze and progress lines, and resource curves.
 * CreateDecoration makes these shapes on the canvas and the frame keeps raw pointers to them;
 * FreeDecoration deletes them through the canvas, and a pointer is only dropped when the canvas no
 * longer holds that shape. The net chart calls back into SetChart for a full layout and into
 * Layout(false) after a rescale. Both recompute the sizes in the chart's Decor first, then place
 * each shape relative to the chart's margins and boundaries.
 */
#include "chart/chartframe.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "base/numeric.h"

#include "base/dates.h"
#include "base/errorlog.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "cad/drawsurface.h"
#include "chart/bartable.h"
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

// Creates a shape by its registered class name. The result is null when the factory gives no shape
// of type T, and callers keep that null and skip the shape.
template <class T>
T* Make(TMyCAD& canvas, const char* className) {
  return dynamic_cast<T*>(CreateShapeByName(&canvas, className));
}

// Deletes only when the id still maps to this very pointer, so a shape already removed from the
// canvas, or an id now used by another shape, is left alone. The pointer is cleared either way.
template <class T>
void Free(TMyCAD& canvas, T*& shape) {
  if (shape && canvas.FindShapeById(shape->ShapeId) == shape) canvas.DeleteShapeById(shape->ShapeId);
  shape = nullptr;
}

// Lower-cases through QString, so letters outside ASCII are handled as Unicode rather than byte by
// byte.
std::string Lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

// Replaces the first occurrence of key (compared without regard to case).
void ReplaceFirst(std::string& text, const std::string& key, const std::string& value) {
  // The byte search on lower-cased copies only decides whether the key occurs at all. The position
  // actually used comes from the QString search below.
  const std::string lt = Lower(text), lk = Lower(key);
  const std::size_t at = lt.find(lk);
  if (at == std::string::npos) return;
  // Lower-casing keeps the byte length of the keys (ASCII) and of the text
  // before them only when that text is ASCII or CJK; search in the text
  // itself for safety.
  const QString q = QString::fromStdString(text);
  const int i = q.indexOf(QString::fromStdString(key), 0, Qt::CaseInsensitive);
  if (i < 0) return;
  // The rest of the text resumes after the key's length in UTF-16 units. For example, replacing
  // "{Today}" in "at {today}:" keeps "at " and ":" around the value.
  text = (q.left(i) + QString::fromStdString(value) + q.mid(i + QString::fromStdString(key).size()))
             .toStdString();
}

// Maps a resource chart's fill type to a brush. Values 0, 1 and anything outside 2 to 8 give no
// fill.
TBrushStyle FillStyleOf(int fillType) {
  switch (fillType) {
    case 2:
      return TBrushStyle::bsSolid;
    case 3:
      return TBrushStyle::bsBDiagonal;
    case 4:
      return TBrushStyle::bsFDiagonal;
    case 5:
      return TBrushStyle::bsDiagCross;
    case 6:
      return TBrushStyle::bsHorizontal;
    case 7:
      return TBrushStyle::bsVertical;
    case 8:
      return TBrushStyle::bsCross;
    default:
      return TBrushStyle::bsClear;
  }
}

}  // namespace

// --- fonts -----------------------------------------------------------------

TFont SetMyFont(const TFontRec& rec) {
  // A font that cannot be built from its record is logged and replaced by a default TFont, so a
  // bad record does not stop a layout.
  try {
    return ShapeFontFromRec(rec);
  } catch (const std::exception& e) {
    LogError("SetMyFont", e.what());
    return TFont{};
  }
}

void ReadMyFont(const TFont& font, TFontRec& rec) {
  try {
    // The colour is copied only after the other fields succeed; if that step throws, the record's
    // colour is left unchanged.
    ReadMyFont_ExcludeColor(font, rec);
    rec.colour = font.Color;
  } catch (const std::exception& e) {
    LogError("ReadMyFont", e.what());
  }
}

void ReadMyFont_ExcludeColor(const TFont& font, TFontRec& rec) {
  // The name is cut to 40 bytes, and the size is clamped to 1..255 to fit its byte; a size of 300
  // is stored as 255.
  rec.name = font.Name.substr(0, 40);
  rec.size = static_cast<uint8_t>(std::clamp(font.Size, 1, 255));
  rec.charset = static_cast<uint8_t>(font.Charset);
  rec.style = 0;
  if (font.Style & fsBold) rec.style |= kFontBold;
  if (font.Style & fsItalic) rec.style |= kFontItalic;
  if (font.Style & fsUnderline) rec.style |= kFontUnderline;
  if (font.Style & fsStrikeOut) rec.style |= kFontStrikeOut;
}

int FontPixelHeight(const TFontRec& rec) {
  // Converts points to pixels at 96 per inch, rounded: 9 pt is 12 px and 10 pt is 13 px. A size of
  // 0 counts as 1.
  return int(std::lround(std::max<int>(rec.size, 1) * 96.0 / 72.0));
}

// --- legend texts ------------------------------------------------------------

TLegendText ExpandLegendText(const std::string& text, int viewMode, const TPlan& plan) {
  TLegendText out;
  QString q = QString::fromStdString(text);
  // Only the first brace pair is looked at as a sample tag. Each tag maps to one sample type for
  // the network view and another for the bar view; for "{virtwork}" and "{timediff}" the bar view
  // gets 0. The tag is removed from the text only when it is recognised.
  const int open = q.indexOf('{'), close = q.indexOf('}');
  if (open >= 0 && close > open) {
    const QString name = q.mid(open, close - open + 1).toLower();
    const bool bar = viewMode == kViewBar;
    int type = -1;
    if (name == "{keywork}" || name == "{travkeywork}") type = bar ? 5 : 1;
    if (name == "{work}" || name == "{travwork}") type = bar ? 6 : 2;
    if (name == "{virtwork}") type = bar ? 0 : 3;
    if (name == "{timediff}") type = bar ? 0 : 4;
    if (type >= 0) {
      out.SampleType = type;
      q.remove(open, close - open + 1);
    }
  }
  std::string s = q.toStdString();
  // Texts with placeholders are shown in lower case; plain labels keep
  // their spelling, so that names written in Latin letters stay intact.
  if (text.find('{') != std::string::npos) s = Lower(s);
  const TProjectHeader& h = plan.Header;
  // The computed end date is preferred; the entered end date is used only while none has been
  // computed.
  const std::string end = h.CalcEndDate.empty() ? h.EndDate : h.CalcEndDate;
  // Each placeholder is replaced only at its first place, and keys match without regard to case.
  // That matters because texts with placeholders were lower-cased above.
  ReplaceFirst(s, "{StartTime}", h.StartDate);
  ReplaceFirst(s, "{EndTime}", end);
  ReplaceFirst(s, "{Today}", FormatDate(Today()));
  ReplaceFirst(s, "{Leader}", h.ProjLeader);
  ReplaceFirst(s, "{Author}", h.Authorized);
  ReplaceFirst(s, "{Runtime}", std::to_string(h.ProjDays));
  ReplaceFirst(s, "{projectName}", h.ProjName);
  ReplaceFirst(s, "{ConstructCorp}", h.Construct);
  ReplaceFirst(s, "{DesignCorp}", h.Design);
  ReplaceFirst(s, "{SuperviseCorp}", h.Scout);
  ReplaceFirst(s, "{Desc}", h.Describe);
  out.Text = s;
  return out;
}

// --- frame -------------------------------------------------------------------

TChartFrame::TChartFrame(TPlan& plan, TMyCAD& canvas, TNetChart& chart)
    : plan_(plan), canvas_(canvas), chart_(chart) {
  // The chart calls back after laying itself out, for a full decoration layout, and after a
  // rescale, for a layout that keeps the drawing order.
  chart_.OnLayoutDecoration = [this] { SetChart(); };
  chart_.OnRescaleDecoration = [this] { Layout(false); };
}

TChartFrame::~TChartFrame() {
  // The callbacks capture this frame, so they are cleared to keep the chart from calling into a
  // destroyed frame.
  chart_.OnLayoutDecoration = nullptr;
  chart_.OnRescaleDecoration = nullptr;
}

// Lists the decoration shapes that exist, skipping null slots. Layout uses the list to hide them
// all and to tell decoration apart from plan shapes in the selection.
std::vector<TMyShape*> TChartFrame::Shapes() const {
  std::vector<TMyShape*> out;
  auto add = [&](TMyShape* s) {
    if (s) out.push_back(s);
  };
  add(TopProjectRuler);
  add(BottomProjectRuler);
  add(ProjectMonthRuler);
  add(ProjectWeekRuler);
  add(MonthRuler);
  add(YearRuler);
  add(DayRuler);
  add(WeekRuler);
  add(Legend);
  add(Title);
  add(FrameBox);
  add(LeftTitle);
  add(VanLine);
  add(FreezeLine);
  add(CalendarLine);
  add(ResCaption);
  for (auto* c : Curves) add(c);
  for (auto* s : SectionTexts) add(s);
  for (auto* g : BarGrids) add(g);
  return out;
}

// Frees each decoration slot and empties the three lists, leaving every pointer null, so
// CreateDecoration can start over.
void TChartFrame::FreeDecoration() {
  Free(canvas_, TopProjectRuler);
  Free(canvas_, BottomProjectRuler);
  Free(canvas_, ProjectMonthRuler);
  Free(canvas_, ProjectWeekRuler);
  Free(canvas_, MonthRuler);
  Free(canvas_, YearRuler);
  Free(canvas_, DayRuler);
  Free(canvas_, WeekRuler);
  Free(canvas_, Legend);
  Free(canvas_, Title);
  Free(canvas_, FrameBox);
  Free(canvas_, LeftTitle);
  Free(canvas_, VanLine);
  Free(canvas_, FreezeLine);
  Free(canvas_, CalendarLine);
  Free(canvas_, ResCaption);
  for (auto*& c : Curves) Free(canvas_, c);
  Curves.clear();
  for (auto*& s : SectionTexts) Free(canvas_, s);
  SectionTexts.clear();
  for (auto*& g : BarGrids) Free(canvas_, g);
  BarGrids.clear();
}

// Resets the chart's Decor and fills it from the settings. With no ruler in a network view it
// stays at its defaults. It also copies the ruler row height to the plan.
void TChartFrame::ComputeDecor() {
  TPlanSettings& set = plan_.Settings;
  TChartDecor& d = chart_.Decor;
  d = TChartDecor{};
  if (!set.WithRuler && set.ViewMode != kViewBar) return;
  const int fh = FontPixelHeight(set.ShowFonts[kFontTimeScale]);
  // With a 12 px time-scale font a ruler row is 20 px, and the lead before day 0 is 58 px.
  d.RulerRowHeight = fh + 8;
  d.RulerLead = 4 * fh + 10;
  // Natural ruler 1 or 2 puts three rows on top. The bottom has one row, plus one for project
  // ruler 1 or 2 and one for natural ruler 1, so natural 1 with project 2 gives 3 top rows and 3
  // bottom rows.
  d.TopRulerRows = (set.NaturalRuler == 1 || set.NaturalRuler == 2) ? 3 : 1;
  d.BottomRulerRows =
      1 + ((set.ProjectRuler == 1 || set.ProjectRuler == 2) ? 1 : 0) + (set.NaturalRuler == 1 ? 1 : 0);
  // The default of 70 is written into the settings themselves, so later reads see it too.
  if (set.SectionNameWidth == 0) set.SectionNameWidth = 70;
  d.LeftTitleWidth = set.SectionNameWidth;
  d.TitleHeight = set.TitleHeight;
  d.TitleGap = set.TitleDistance;
  d.CurveCount = int(plan_.ResCharts.size());
  d.CurveBandHeight = set.ResFrameHeight;
  // Note places above 1 collapse to 2, which the layout treats as no legend, so no legend size is
  // computed for it.
  d.LegendPlace = set.Note.NotePlace <= 1 ? set.Note.NotePlace : 2;
  if (d.LegendPlace != 2) {
    int rows = 0;
    // Note cells of zero width add their heights, and the legend is made at least that tall.
    for (const auto& c : plan_.NoteCells)
      if (c->Width == 0) rows += c->Height;
    d.LegendWidth = set.Note.NoteWidth;
    d.LegendHeight = std::max<int>(set.Note.NoteHeight, rows);
  }
  plan_.RulerRowHeight = d.RulerRowHeight;
  if (set.ViewMode == kViewBar) d.BarTableWidth = varuno::BarTableWidth(set);
}

// Rebuilds from scratch: the old decoration is freed, the sizes recomputed, decoration shapes made
// only when the ruler is on or the view is the bar chart, and then the plan shapes are built.
// Errors are logged, not passed on.
void TChartFrame::CreateChart() {
  try {
    FreeDecoration();
    ComputeDecor();
    if (plan_.Settings.WithRuler || plan_.Settings.ViewMode == kViewBar) {
      CreateDecoration();
      chart_.Get4Boundary();
    }
    // The build lays the decoration out (SetChart) before the plan shapes.
    if (plan_.Settings.ViewMode != kViewBar)
      chart_.BuildNetChart(false);
    else if (BuildBarChart)
      BuildBarChart();
    canvas_.Invalidate();
  } catch (const std::exception& e) {
    LogError("CreateChart", e.what());
  }
}

// Makes one shape per decoration slot, one hidden curve per resource chart and one hidden section
// text per section, then gives the rulers and lines their fixed captions. A slot stays null when
// the factory gives no shape of the wanted type for its name.
void TChartFrame::CreateDecoration() {
  TopProjectRuler = Make<TKyProjectRuler>(canvas_, "TkyProjectRuler");
  BottomProjectRuler = Make<TKyProjectRuler>(canvas_, "TkyProjectRuler");
  ProjectMonthRuler = Make<TKyProjectMonthRuler>(canvas_, "TkyProjectMonthRuler");
  ProjectWeekRuler = Make<TKyProjectWeekRuler>(canvas_, "TkyProjectWeekRuler");
  MonthRuler = Make<TKyMonthRuler>(canvas_, "TkyMonthRuler");
  YearRuler = Make<TKyYearRuler>(canvas_, "TKyYearRuler");
  DayRuler = Make<TKyDayRuler>(canvas_, "TkyDayRuler");
  WeekRuler = Make<TKyWeekRuler>(canvas_, "TkyWeekRuler");
  Legend = Make<TKyChartDesc>(canvas_, "tkychartDesc");
  Title = Make<TKyText>(canvas_, "TKyText");
  FrameBox = Make<TKyText>(canvas_, "TKyText");
  LeftTitle = Make<TKyText>(canvas_, "TKyText");
  VanLine = Make<TKyVanLine>(canvas_, "TkyVanLine");
  FreezeLine = Make<TKyFreezeline>(canvas_, "TkyFreezeLine");
  CalendarLine = Make<TKyCalenderLine>(canvas_, "TKyCalenderLine");
  ResCaption = Make<TKyText>(canvas_, "TKyText");
  for (std::size_t i = 0; i < plan_.ResCharts.size(); ++i) {
    TKyCurve* c = Make<TKyCurve>(canvas_, "Tkycurve");
    if (c) c->Visible = false;
    Curves.push_back(c);
  }
  for (std::size_t i = 0; i < plan_.Sections.size(); ++i) {
    TKyText* t = Make<TKyText>(canvas_, "TkyText");
    if (t) t->Visible = false;
    SectionTexts.push_back(t);
  }
  if (TopProjectRuler) TopProjectRuler->Caption = "工程标尺";
  if (BottomProjectRuler) BottomProjectRuler->Caption = "进度标尺";
  if (ProjectMonthRuler) ProjectMonthRuler->Caption = "工程月";
  if (ProjectWeekRuler) ProjectWeekRuler->Caption = "工程周";
  if (MonthRuler) MonthRuler->Caption = " 月 历";
  if (YearRuler) YearRuler->Caption = " 年 历";
  if (DayRuler) DayRuler->Caption = " 日 历";
  if (WeekRuler) WeekRuler->Caption = " 星 期";
  if (VanLine) VanLine->Caption = "前锋线";
  if (FreezeLine) FreezeLine->Caption = "冻结线";
  // The decoration is never selected by being made.
  canvas_.ClearSelection();
}

// Natural ruler 1 shows the month, day and week-day rulers; 2 shows year and month. Project ruler
// 1 shows project weeks and 2 project months. Both plain project rulers are set visible in every
// case here.
void TChartFrame::ApplyVisibility() {
  const TPlanSettings& set = plan_.Settings;
  const int nat = set.NaturalRuler, proj = set.ProjectRuler;
  if (MonthRuler) MonthRuler->Visible = nat == 1 || nat == 2;
  if (YearRuler) YearRuler->Visible = nat == 2;
  if (DayRuler) DayRuler->Visible = nat == 1;
  if (WeekRuler) WeekRuler->Visible = nat == 1;
  if (ProjectMonthRuler) ProjectMonthRuler->Visible = proj == 2;
  if (ProjectWeekRuler) ProjectWeekRuler->Visible = proj == 1;
  if (TopProjectRuler) TopProjectRuler->Visible = true;
  if (BottomProjectRuler) BottomProjectRuler->Visible = true;
  // Resource captions and curves show only in the with-resources and resources-only modes, and
  // only when the plan has resource charts.
  const bool res = (set.ResMode == kResWith || set.ResMode == kResOnly) && !plan_.ResCharts.empty();
  if (ResCaption) ResCaption->Visible = res;
  for (auto* c : Curves)
    if (c) c->Visible = res;
  if (VanLine) VanLine->Visible = set.ResMode != kResOnly && set.DrawVanguard;
  if (CalendarLine) CalendarLine->Visible = set.CalendarLine != 0;
  // The bar view has no left title and no progress line, whatever was set above.
  if (set.ViewMode == kViewBar) {
    if (LeftTitle) {
      LeftTitle->Caption.clear();
      LeftTitle->Visible = false;
    }
    if (VanLine) VanLine->Visible = false;
  }
}

// A full layout re-applies the spread in the network view and resets the drawing order.
void TChartFrame::SetChart() { Layout(true); }

void TChartFrame::Layout(bool full) {
  try {
    ComputeDecor();
    // The spread the rulers follow is the one the node positions use. After
    // a change of the day width alone the chart has applied it already, and
    // the drawing order is the one the last whole layout left.
    keepOrder_ = !full;
    if (full && plan_.Settings.ViewMode != kViewBar) {
      ApplySpread(plan_, plan_.SpreadList);
      chart_.RefreshSpread();
    }
    chart_.Get4Boundary();
    chart_.SetCanvasSize();
    // Without a ruler the network view keeps its decoration shapes but hides them all.
    if (!plan_.Settings.WithRuler && plan_.Settings.ViewMode != kViewBar) {
      for (TMyShape* s : Shapes()) s->Visible = false;
      return;
    }
    // The legend's cells are made anew, which empties the canvas selection;
    // what the user had selected of the plan is selected again afterwards,
    // so that editing keeps its selection across rebuilds. The decoration
    // itself is never left selected.
    const std::vector<TMyShape*> selection = canvas_.SelectedList();
    std::vector<int> keep;
    const std::vector<TMyShape*> decoration = Shapes();
    // Ids are kept rather than pointers, because a selected shape may be gone after the layout;
    // only ids still found are selected again.
    for (TMyShape* s : selection)
      if (std::find(decoration.begin(), decoration.end(), s) == decoration.end()) keep.push_back(s->ShapeId);
    ApplyVisibility();
    if (plan_.Settings.ViewMode != kViewBar)
      LayoutNetworkFrame();
    else
      LayoutBarFrame();
    // The calendar grid is moved behind everything so plan shapes draw over it. This is skipped
    // when the drawing order is kept.
    if (CalendarLine && !keepOrder_) canvas_.MoveShapesToBack({CalendarLine});
    canvas_.ClearSelection();
    for (int id : keep)
      if (canvas_.FindShapeById(id)) canvas_.SelectShapeById(id);
    canvas_.Invalidate();
  } catch (const std::exception& e) {
    LogError("SetChart", e.what());
  }
}

// Without a ruler in the network view only the plan is rebuilt; otherwise everything is,
// decoration included.
void TChartFrame::showRes() {
  try {
    const TPlanSettings& set = plan_.Settings;
    if (!set.WithRuler && set.ViewMode != kViewBar) {
      chart_.BuildNetChart(false);
      return;
    }
    CreateChart();
  } catch (const std::exception& e) {
    LogError("showRes", e.what());
  }
}

// Collects the day numbers from 0, the start date, to lastDay + 1 that the calendar marks as rest;
// a 10-day plan checks days 0 to 11. The list is empty when the start date cannot be parsed.
std::vector<int> TChartFrame::RestDayNumbers(int lastDay) const {
  std::vector<int> out;
  const auto start = ParseDate(plan_.Header.StartDate);
  if (!start) return out;
  for (int k = 0; k <= lastDay + 1; ++k) {
    const Date d = AddDays(*start, k);
    if (plan_.Calendar.IsRestDay(TRestCalendar::IndexOf(d.year, d.month, d.day))) out.push_back(k);
  }
  return out;
}

// Sets what every ruler shares: font, colours, row height, spread, first day and a span that
// starts at the left title's right edge and runs RulerLead past the latest node's x. Callers then
// set top and step and recalculate again.
void TChartFrame::CommonRuler(TKyRuler& r) {
  const TPlanSettings& set = plan_.Settings;
  const TChartDecor& d = chart_.Decor;
  r.kyfont = SetMyFont(set.ShowFonts[kFontTimeScale]);
  r.TickColor = set.ShowStyles[kStyleTable].Color;
  r.BorderWidth = set.ShowStyles[kStyleTable].Width;
  r.height = d.RulerRowHeight;
  r.SetStrew(StrewText(chart_.SpreadPairs()));
  r.Color = set.ShowStyles[kStyleBackground].Color;
  r.CaptionIndent1 = 8;
  r.CaptionIndent2 = 2;
  r.left = chart_.MarginX + d.LeftTitleWidth;
  r.width = chart_.DayToX(chart_.GetMaxNodeTime()) + d.RulerLead - chart_.ChartLeft;
  r.beforeStartlength = d.RulerLead;
  r.SetFirstDay(plan_.Header.StartDate);
  r.Recalculate();
}

// Places the network decoration top-down: title, frame, left column, section texts and top rulers.
// The bottom rulers are then stacked upward from the chart's bottom, followed by the calendar
// grid, legend, freeze line, progress line and resource curves. Later steps read positions set by
// earlier ones, such as the frame box and the bottom ruler's top.
void TChartFrame::LayoutNetworkFrame() {
  TPlanSettings& set = plan_.Settings;
  const TChartDecor& d = chart_.Decor;
  TNetChart& c = chart_;
  const int mx = c.MarginX, my = c.MarginY;
  const int rrh = d.RulerRowHeight;
  const int dw = std::max<int>(1, set.DayWidth);
  const int maxX = c.DayToX(c.GetMaxNodeTime());
  const TLineStyle& frameLine = set.ShowStyles[kStyleFrame];
  const int fh = FontPixelHeight(set.ShowFonts[kFontTimeScale]);

  // 1. Title.
  int titleWidth = maxX - mx + 70;
  if (d.LegendPlace == 0) titleWidth += d.LegendWidth;
  if (d.LegendPlace == 1) titleWidth = std::max(d.LegendWidth + d.LeftTitleWidth, titleWidth);
  if (Title) {
    TKyText& t = *Title;
    t.left = mx;
    t.top = my;
    t.Caption = plan_.Header.NetTitle;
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
  // 2, 3. Frame box.
  int y = my + d.TitleHeight + d.TitleGap;
  const int frameTop = y;
  // A chart whose bottom is at most 400 px gets a fixed 403 px frame, unless only resources are
  // shown. A legend below then adds its height, and a legend on the right makes the frame at least
  // as tall as the legend.
  int frameHeight = (c.ChartBottom > 400 || set.ResMode == kResOnly) ? c.ChartBottom - y + 2 : 403;
  if (d.LegendPlace == 1)
    frameHeight += d.LegendHeight;
  else if (d.LegendPlace == 0)
    frameHeight = std::max(frameHeight, d.LegendHeight);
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
    f.height = frameHeight;
    f.Recalculate();
  }
  // 4. Left title column.
  if (LeftTitle) {
    TKyText& l = *LeftTitle;
    l.Caption.clear();
    l.topspace = 10;
    l.kyfont = SetMyFont(set.ShowFonts[kFontSections]);
    l.alignment = 1;
    l.top = frameTop;
    l.height = frameHeight;
    l.width = d.LeftTitleWidth;
    l.borderwidth = frameLine.Width;
    l.bordercolor = frameLine.Color;
    l.BorderVisible = true;
    l.left = mx;
    l.Visible = true;
    l.Recalculate();
  }
  // 5. Section texts: one per division, also for divisions added or
  // removed since the decoration was made.
  while (SectionTexts.size() < plan_.Sections.size()) SectionTexts.push_back(Make<TKyText>(canvas_, "TkyText"));
  while (SectionTexts.size() > plan_.Sections.size()) {
    Free(canvas_, SectionTexts.back());
    SectionTexts.pop_back();
  }
  const int maxY = c.GetMaxYpos();
  for (std::size_t i = 0; i < SectionTexts.size() && i < plan_.Sections.size(); ++i) {
    TKyText* t = SectionTexts[i];
    if (!t) continue;
    const TSectionDiv& s = *plan_.Sections[i];
    t->Tag = s.SectionID + 1;
    t->Caption = s.SectionName;
    // VertPos counts rows from 1, so a section at row 3 with spacing 40 starts 80 px below the
    // chart top. It is hidden when it starts at or below the lowest used row, or when ResMode is
    // not below kResOnly.
    t->top = (int(s.VertPos) - 1) * int(set.LineSpacing) + c.ChartTop;
    t->Visible = set.ResMode < kResOnly && t->top < c.ChartTop + maxY;
    t->left = mx;
    t->width = s.NameWidth;
    t->height = s.SectionHeight;
    // A section with ShowLine draws a tail from its name box to the title's right edge, which lies
    // 70 px past the latest node.
    t->tailLength = s.ShowLine ? maxX - mx - s.NameWidth + 70 : 0;
    t->bordercolor = frameLine.Color;
    t->borderwidth = frameLine.Width;
    t->BorderVisible = false;
    t->kyfont = SetMyFont(set.ShowFonts[kFontSections]);
    t->alignment = 1;
    t->VAlignCenter = false;
    t->leftspace = t->rightspace = 10;
    const QFontMetrics fm(ToQFont(t->kyfont));
    // The name wraps into ceil(text width / usable width) lines. The usable width is the name box
    // less 20 px of side space, scaled by the zoom, so a 150 px name in a 100 px box at zoom 1
    // takes 2 lines. The top space then leaves TextDistance below the text.
    const double usable = std::max(1.0, (s.NameWidth - 20) * canvas_.Zoom());
    const int lines = int(std::ceil(fm.horizontalAdvance(QString::fromStdString(s.SectionName)) / usable));
    t->topspace = std::abs(s.SectionHeight - s.TextDistance - lines * std::abs(fm.height()));
    t->Recalculate();
    // Section texts are raised above the plan shapes only in a full layout.
    if (!keepOrder_) canvas_.MoveShapesToFront({t});
  }
  // 6. Top rulers.
  if (TopProjectRuler) {
    CommonRuler(*TopProjectRuler);
    TopProjectRuler->top = y;
    int s = 1;
    while (dw * s <= 9) ++s;
    TopProjectRuler->Step = s;
    TopProjectRuler->SetStartValue(0);
    TopProjectRuler->Recalculate();
  }
  y += rrh;
  // Natural ruler 2 gives a year row over a month-only row; any other value gives a month row over
  // a day row.
  if (set.NaturalRuler == 2) {
    if (YearRuler) {
      CommonRuler(*YearRuler);
      YearRuler->top = y;
      YearRuler->Recalculate();
    }
    y += rrh;
    if (MonthRuler) {
      CommonRuler(*MonthRuler);
      MonthRuler->top = y;
      MonthRuler->Tag = 1;
      MonthRuler->OnlyMonth = true;
      MonthRuler->Step = std::max<int>(1, set.RulerStep);
      MonthRuler->Recalculate();
    }
  } else {
    if (MonthRuler) {
      CommonRuler(*MonthRuler);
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
      CommonRuler(*DayRuler);
      DayRuler->top = y;
      int s = std::max<int>(1, set.RulerStep);
      while (rrh >= dw * s) ++s;
      DayRuler->Step = s;
      DayRuler->Recalculate();
    }
  }
  // 7. Bottom rulers, bottom-up.
  y = (c.ChartBottom > 400 || set.ResMode == kResOnly) ? c.ChartBottom + 2
                                                       : c.ChartTop - d.BottomRulerRows * rrh - rrh + 402;
  y -= rrh;
  if (set.ProjectRuler == 1 && ProjectWeekRuler) {
    CommonRuler(*ProjectWeekRuler);
    // Without natural ruler 1 the project ruler sits 1 px lower.
    ProjectWeekRuler->top = y + (set.NaturalRuler != 1 ? 1 : 0);
    const int step = std::max<int>(1, set.RulerStep);
    // A project-week step is the ruler step plus 1 unless it is a multiple of 7, so step 7 stays 7
    // and step 5 becomes 6.
    ProjectWeekRuler->Step = step + (step % 7 != 0 ? 1 : 0);
    ProjectWeekRuler->Recalculate();
    y -= rrh;
  } else if (set.ProjectRuler == 2 && ProjectMonthRuler) {
    CommonRuler(*ProjectMonthRuler);
    ProjectMonthRuler->top = y + (set.NaturalRuler != 1 ? 1 : 0);
    // Project months step in whole 30-day months, rounded up; a ruler step of 45 gives 2.
    ProjectMonthRuler->Step = std::max(1, (std::max<int>(1, set.RulerStep) + 29) / 30);
    ProjectMonthRuler->Recalculate();
    y -= rrh;
  }
  if (WeekRuler) {
    CommonRuler(*WeekRuler);
    WeekRuler->top = y;
    int s = std::max<int>(1, set.RulerStep);
    while (rrh >= dw * s) ++s;
    WeekRuler->Step = s;
    WeekRuler->Recalculate();
  }
  // Only natural ruler 1 shows the week-day row, so only then does that row take up space.
  if (set.NaturalRuler == 1) y -= rrh;
  if (BottomProjectRuler) {
    CommonRuler(*BottomProjectRuler);
    BottomProjectRuler->top = y;
    // The bottom ruler starts counting at 1 - FreezeDay; with a freeze day of 10 it starts at -9.
    // Its step is the first one at least a row wide.
    BottomProjectRuler->SetStartValue(1 - int(set.FreezeDay));
    int s = 1;
    while (dw * s < rrh) ++s;
    BottomProjectRuler->Step = s;
    BottomProjectRuler->Recalculate();
  }
  const int bottomRulerTop = BottomProjectRuler ? BottomProjectRuler->top : y;
  // Rest days on the day and week-day rulers and the calendar grid.
  const std::vector<int> rest = RestDayNumbers(c.GetMaxNodeTime());
  const std::set<int> restSet(rest.begin(), rest.end());
  if (DayRuler) DayRuler->RestDays = restSet;
  if (WeekRuler) WeekRuler->RestDays = restSet;

  // 9. Calendar line.
  if (CalendarLine && TopProjectRuler) {
    TKyCalenderLine& l = *CalendarLine;
    l.top = c.ChartTop - 1;
    l.left = TopProjectRuler->left + d.RulerLead;
    // The grid reaches from 1 px above the chart top to 2 px past the bottom ruler's top. Across,
    // it covers the top ruler's span less the lead.
    l.Height = bottomRulerTop - l.top + 2;
    l.Width = TopProjectRuler->width - d.RulerLead;
    l.SetFirstDay(plan_.Header.StartDate);
    l.lineColor = set.ShowStyles[kStyleTimeScale].Color;
    l.SetStrew(StrewText(c.SpreadPairs()));
    l.IsStlineVisible = true;
    l.StLinecolor = l.EdLineColor = set.ShowStyles[kStyleTable].Color;
    int step = std::max<int>(1, set.RulerStep);
    int m = 0, period = 0;
    // CalendarLine chooses which ruler the grid follows: 1 the natural ruler's days or months, 2
    // its months or years at step 1, and 3 the project weeks or months. The period is the number
    // of days in one unit and is used to widen the step.
    switch (set.CalendarLine) {
      case 1:
        if (set.NaturalRuler == 1)
          m = 0, period = 1;
        else if (set.NaturalRuler == 2)
          m = 1, period = 30;
        break;
      case 2:
        step = 1;
        if (set.NaturalRuler == 1)
          m = 1, period = 30;
        else if (set.NaturalRuler == 2)
          m = 2, period = 365;
        else
          m = 1;
        break;
      case 3:
        if (set.ProjectRuler == 1)
          m = 3, period = 7;
        else if (set.ProjectRuler == 2)
          m = 4, period = 30;
        else
          m = set.ProjectRuler + 2, period = 3;
        break;
      default:
        break;
    }
    // The step grows until one grid cell is wider than a ruler row; monthly cells at 1 px a day
    // with 20 px rows keep step 1, since 30 > 20.
    if (period != 0)
      while (rrh >= period * dw * step) ++step;
    l.DisPlayMode = m;
    l.Step = step;
    l.CalenderLineVisible = set.CalendarLine != 0;
    // The grid and rest-day shading are useful whenever the calendar has
    // rest days, even with the dashed lines switched off.
    l.RestDays = restSet;
    l.Visible = set.CalendarLine != 0 || !rest.empty();
    l.Recalculate();
  }

  // 10-12. Legend.
  if (Legend) {
    TKyChartDesc& g = *Legend;
    // A legend on the right sits against the frame box's right edge at full height. One below
    // starts under the bottom rulers and spans the frame less the left column.
    if (d.LegendPlace == 0 && FrameBox) {
      g.left = FrameBox->left + FrameBox->width - d.LegendWidth;
      g.top = FrameBox->top;
      g.height = FrameBox->height;
      g.Width = d.LegendWidth;
      g.descMemoAlign = TdescMemoAlignment::DATop;
      g.Visible = true;
    } else if (d.LegendPlace == 1 && FrameBox) {
      g.left = mx + d.LeftTitleWidth;
      g.Width = std::max(FrameBox->width - d.LeftTitleWidth, d.LegendWidth);
      g.top = bottomRulerTop + d.BottomRulerRows * rrh;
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

  // 13. Freeze line.
  const int freezeX = c.DayToX(set.FreezeDay);
  const int freezeTop = c.ChartTop - 2;
  const int freezeHeight = bottomRulerTop - freezeTop;
  if (FreezeLine) {
    TKyFreezeline& f = *FreezeLine;
    f.left = freezeX;
    f.top = freezeTop;
    f.Height = freezeHeight;
    f.color = set.ShowStyles[kStyleCritical].Color;
    f.Visible = set.FreezeDay != 0;
    f.Recalculate();
  }
  // 14. Progress line.
  if (VanLine && set.ResMode < kResOnly) {
    TKyVanLine& v = *VanLine;
    v.color = set.ShowStyles[kStyleProgress].Color;
    v.width = set.ShowStyles[kStyleProgress].Width;
    const std::string points = CalVanguardLine();
    int b = freezeTop + freezeHeight;
    // With resources drawn under the chart, the progress line stops above the curve bands.
    if (set.ResMode == kResWith) b -= int(plan_.ResCharts.size()) * d.CurveBandHeight;
    // The param is a chain of "#x#y" pairs: it starts at the top of the freeze line, runs through
    // the reported works' points and returns to the freeze x at the bottom.
    v.param = "#" + std::to_string(freezeX) + "#" + std::to_string(freezeTop) + points + "#" +
              std::to_string(freezeX) + "#" + std::to_string(b);
    v.Visible = set.DrawVanguard && set.ViewMode != kViewBar && !points.empty();
    v.Recalculate();
  }
  // 15. Resource chart.
  if ((set.ResMode == kResWith || set.ResMode == kResOnly) && !plan_.ResCharts.empty() &&
      BottomProjectRuler) {
    const int count = int(plan_.ResCharts.size());
    const int band = d.CurveBandHeight;
    // The curve bands stack upward from the bottom ruler's top, one band per resource chart. The
    // caption box also covers the bottom ruler rows.
    const int capTop = bottomRulerTop - count * band;
    if (ResCaption) {
      TKyText& t = *ResCaption;
      t.top = capTop;
      t.left = mx;
      t.width = BottomProjectRuler->width + d.LeftTitleWidth + 70;
      t.height = count * band + d.BottomRulerRows * rrh;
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
    for (int i = 0; i < count && i < int(Curves.size()); ++i) {
      TKyCurve* cv = Curves[std::size_t(i)];
      if (!cv) continue;
      const Treschart& r = *plan_.ResCharts[std::size_t(i)];
      cv->Tag = i;
      cv->Visible = true;
      cv->left = c.ChartLeft;
      cv->top = capTop + i * band;
      cv->Height = band;
      cv->Width = TopProjectRuler ? TopProjectRuler->width - d.RulerLead : c.ChartRight - c.ChartLeft;
      cv->kyfont = SetMyFont(set.ShowFonts[kFontResNames]);
      cv->CaptionFont = cv->kyfont;
      cv->SetLinePara(r.LinePara.empty() ? std::string("#0#0#0") : r.LinePara);
      cv->CompartColor = set.ShowStyles[kStyleTimeScale].Color;
      cv->DisCurveShow = r.DisKind == 1;
      cv->SquareShow = r.DisKind == 2;
      cv->ProgCurveShow = r.ProgKind == 1;
      cv->CurveCompartLineColor = set.ShowStyles[kStyleFloat].Color;
      cv->CurveCompartVisible = true;
      cv->CurveCompartLineLeft = c.ChartLeft - d.LeftTitleWidth - d.RulerLead;
      cv->CurveCompartLinelength = c.ChartRight - cv->CurveCompartLineLeft;
      cv->cadoffsetx = d.RulerLead;
      cv->Caption = r.ResName;
      cv->SquareCaption = "分布直方图" + std::to_string(i);
      cv->DisCaption = "分布曲线图" + std::to_string(i);
      cv->ProgCaption = "累加图" + std::to_string(i);
      cv->SetStrew(StrewText(c.SpreadPairs()));
      cv->step = std::max<int>(1, set.RulerStep);
      // The chart's own colours and widths replace the settings' resource styles only when
      // CustomPara is set.
      if (r.CustomPara) {
        cv->ProgLineColor = r.ProgColor;
        cv->ProgLineWidth = r.ProgWidth;
        cv->DisLineColor = cv->SquareLineColor = r.DisColor;
        cv->DisLineWidth = cv->SquareLineWidth = r.DisWidth;
      } else {
        cv->ProgLineColor = set.ShowStyles[kStyleResCumulative].Color;
        cv->ProgLineWidth = set.ShowStyles[kStyleResCumulative].Width;
        cv->DisLineColor = cv->SquareLineColor = set.ShowStyles[kStyleResDistribution].Color;
        cv->DisLineWidth = cv->SquareLineWidth = set.ShowStyles[kStyleResDistribution].Width;
      }
      // The fill colour is set only when there is a fill type; type 0 keeps the curve's colour and
      // maps to no fill.
      if (r.FillType != 0) cv->SquareFillColor = r.FillColor;
      cv->SquareFillType = FillStyleOf(r.FillType);
      cv->Recalculate();
    }
  }
}

// Refills the legend. Its description memo gets the works shown by number plus the note text, and
// then each note cell is made anew, as a text cell or, for a recognised sample tag, as an image
// cell.
void TChartFrame::FillLegend() {
  TKyChartDesc& g = *Legend;
  const TPlanSettings& set = plan_.Settings;
  const TChartNote& note = set.Note;
  // 11. Description: works drawn by number are listed with their names.
  std::string desc;
  for (const auto& w : plan_.Works)
    if ((w->NamePosStyle & 0x0C) == 8) desc += "[" + std::to_string(w->WorkID) + "]->" + w->WorkName + "\r";
  // The note text is cut at its first NUL; when nothing is left, the project description is used
  // instead.
  const std::string noteText = note.NoteText.substr(0, note.NoteText.find('\0'));
  desc += noteText.empty() ? plan_.Header.Describe : noteText;
  if (g.DescMemo) {
    TCellEntry& m = *g.DescMemo;
    m.ContentStr = desc;
    m.ContentType = TContentType::CTStr;
    m.HAlignment = THAlignment::taLeftJustify;
    m.VAlignment = TVAlignment::TVTopJustify;
    m.Leftspace = note.DescLeftSpace;
    m.Rightspace = note.DescRightSpace;
    m.TopSpace = note.DescTopSpace;
    m.Linespace = note.DescLineSpace;
    m.kyfont = SetMyFont(set.ShowFonts[kFontChartNotes]);
  }
  // 12. Cells.
  g.ClearCells();
  const int view = set.ViewMode;
  for (const auto& cd : plan_.NoteCells) {
    const TLegendText t = ExpandLegendText(cd->Text, view, plan_);
    // An image cell is made only for a recognised sample type with some label left after the tag
    // is removed.
    const bool image = t.SampleType != 0 && !t.Text.empty();
    TCellEntry* cell = nullptr;
    if (image) {
      auto* img = dynamic_cast<TImgCellEntry*>(CreateShapeByName(&canvas_, "TImgCellEntry"));
      if (img) {
        img->TextAlign = TTextAlign::TTleftJustify;
        // Half a cell is narrow: keep the margins small so that the label
        // and the sample both fit.
        img->Leftspace = img->Rightspace = 4;
        img->ImgBorderVisible = false;
        img->TextBorderVisible = false;
      }
      cell = img;
    } else {
      cell = dynamic_cast<TCellEntry*>(CreateShapeByName(&canvas_, "TCellEntry"));
    }
    if (!cell) continue;
    cell->Visible = true;
    cell->StCol = cd->LeftCol;
    cell->StRow = cd->TopRow;
    // Spans are inclusive, so columns 2 to 4 make three columns.
    cell->ColCount = int(cd->RightCol) - int(cd->LeftCol) + 1;
    cell->RowCount = int(cd->BottomRow) - int(cd->TopRow) + 1;
    cell->ContentStr = t.Text;
    cell->ContentType = image ? TContentType(t.SampleType) : TContentType(t.SampleType);
    cell->Width = cd->Width;
    cell->Height = cd->Height;
    // A width of 0 hides the column and a height of 0 hides the row; width is checked first.
    cell->CellStyle = cd->Width == 0    ? TCellStyle::CsHideCol
                      : cd->Height == 0 ? TCellStyle::CsHideRow
                                        : TCellStyle::csNone;
    // HAlign 1 is left and 2 is right; VAlign 8 is top and 16 is bottom. Any other value centres.
    cell->HAlignment = cd->HAlign == 1   ? THAlignment::taLeftJustify
                       : cd->HAlign == 2 ? THAlignment::taRightJustify
                                         : THAlignment::taCenter;
    cell->VAlignment = cd->VAlign == 8    ? TVAlignment::TVTopJustify
                       : cd->VAlign == 16 ? TVAlignment::TVBottomJustify
                                          : TVAlignment::TVCenter;
    const TLineStyle* style = nullptr;
    // Network samples 1 to 4 take the critical, normal, dummy and float line styles; bar samples 5
    // and 6 get bar settings below.
    switch (t.SampleType) {
      case 1:
        style = &set.ShowStyles[kStyleCritical];
        break;
      case 2:
        style = &set.ShowStyles[kStyleNormal];
        break;
      case 3:
        style = &set.ShowStyles[kStyleDummy];
        break;
      case 4:
        style = &set.ShowStyles[kStyleFloat];
        break;
      default:
        break;
    }
    if (style) {
      cell->WorkColor = style->Color;
      cell->WorkWidth = style->Width;
      cell->WorkVectorStyle = set.ArrowStyle;
    }
    // The key bar sample is solid in the critical colour at KeyBarHeight with no border. The
    // normal bar sample is hatched at BarHeight.
    if (t.SampleType == 5) {
      cell->TraverseBorderColor = cell->TraverseFillColor = set.ShowStyles[kStyleCritical].Color;
      cell->TraverseBorderWidth = 0;
      cell->TraverseFillType = TBrushStyle::bsSolid;
      cell->Traverseheight = set.KeyBarHeight;
    } else if (t.SampleType == 6) {
      cell->TraverseBorderColor = cell->TraverseFillColor = set.ShowStyles[kStyleNormal].Color;
      cell->TraverseBorderWidth = set.ShowStyles[kStyleNormal].Width;
      cell->TraverseFillType = TBrushStyle::bsBDiagonal;
      cell->Traverseheight = set.BarHeight;
    }
    g.Cells.push_back(cell);
  }
  canvas_.ClearSelection();
  g.Recalculate();
}

// Builds the progress line's points as "#x#y" pairs, one per kept work with reported progress, in
// row order. If an exception is thrown, the points built so far are returned.
std::string TChartFrame::CalVanguardLine() {
  std::string out;
  try {
    chart_.Get4Boundary();
    struct Entry {
      int row;
      std::size_t index;
      int start;
      double rate;
      bool kept = true;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < plan_.Works.size(); ++i) {
      const Twork& w = *plan_.Works[i];
      // A rate within 0.001 of -1 counts as not reported.
      entries.push_back({int(w.VertPos), i, int(w.CalStart), w.Rate});
    }
    // The stable sort keeps list order within a row.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.row < b.row; });
    auto reports = [](double r) { return std::abs(r - (-1.0)) > 0.001; };
    // One work per row: a later-starting work that reports hides the
    // earlier ones on its row.
    for (std::size_t a = 0; a < entries.size(); ++a) {
      // Works are compared pairwise within a row. The earlier-starting one is dropped when the
      // later one reports, and equal starts keep both.
      for (std::size_t b = a + 1; b < entries.size() && entries[b].row == entries[a].row; ++b) {
        if (!entries[a].kept || !entries[b].kept) continue;
        if (entries[a].start < entries[b].start && reports(entries[b].rate))
          entries[a].kept = false;
        else if (entries[b].start < entries[a].start && reports(entries[a].rate))
          entries[b].kept = false;
      }
    }
    for (const Entry& e : entries) {
      if (!e.kept || !reports(e.rate)) continue;
      const Twork& w = *plan_.Works[e.index];
      const int p = RoundEven(e.rate);
      // The point lies at start + run time × rounded percent; 40 % of 10 days from day 5 reaches
      // day 9.
      const int reached = int(w.CalStart) + RoundEven(double(w.RunTime) * p / 100.0);
      const int x = chart_.DayToX(reached);
      // The row's line is VertPos times the spacing below the chart top, so row 3 at spacing 40 is
      // 120 px down.
      const int y = int(w.VertPos) * int(plan_.Settings.LineSpacing) + chart_.ChartTop;
      out += "#" + std::to_string(x) + "#" + std::to_string(y);
    }
  } catch (const std::exception& e) {
    LogError("CalVanguardLine", e.what());
  }
  return out;
}

}  // namespace varuno
