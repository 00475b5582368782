#pragma once
// The decoration laid round the plan area of a time-scaled chart: title,
// frame box, left title column, time rulers above and below the plan,
// calendar grid, freeze line and progress line, section texts, resource
// curve bands and the legend with its placeholders filled from the project
// header. It is built only while the rulers are shown ("含时间标尺(&R)").
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cad/cadtypes.h"
#include "model/plan.h"

namespace varuno {

class TNetChart;
class TMyCAD;
class TMyShape;
class TKyRuler;
class TKyProjectRuler;
class TKyProjectMonthRuler;
class TKyProjectWeekRuler;
class TKyMonthRuler;
class TKyYearRuler;
class TKyDayRuler;
class TKyWeekRuler;
class TKyChartDesc;
class TKyText;
class TKyVanLine;
class TKyFreezeline;
class TKyCalenderLine;
class TKyCurve;
class TKyFloorGrid;

// The font object of a font record; a size of 11 points becomes a pixel
// height of 14 as the settings expect.
TFont SetMyFont(const TFontRec& rec);
// Stores a font back into a record (face cut to 40 bytes); the second form
// keeps the record's colour.
void ReadMyFont(const TFont& font, TFontRec& rec);
void ReadMyFont_ExcludeColor(const TFont& font, TFontRec& rec);
// Pixel height of a font record on the screen (96 pixels per inch).
int FontPixelHeight(const TFontRec& rec);

// A legend cell text with its sample placeholder taken out and the project
// placeholders replaced: {sample type, text}. Sample types 1 critical work,
// 2 normal work, 3 dummy work, 4 float line, 5 critical bar, 6 normal bar,
// 0 none.
struct TLegendText {
  int SampleType = 0;
  std::string Text;
};
TLegendText ExpandLegendText(const std::string& text, int viewMode, const TPlan& plan);

class TChartFrame {
 public:
  TChartFrame(TPlan& plan, TMyCAD& canvas, TNetChart& chart);
  ~TChartFrame();
  TChartFrame(const TChartFrame&) = delete;
  TChartFrame& operator=(const TChartFrame&) = delete;

  // Frees the decoration, makes it anew when the rulers are shown, lays it
  // out and rebuilds the plan shapes.
  void CreateChart();
  // Lays out and shows or hides the decoration after a change of the plan
  // or the settings.
  void SetChart();
  // SetChart, or (full false) the layout after a change of the day width
  // alone: the node spreading is taken as applied and the drawing order
  // stays.
  void Layout(bool full);
  // Applies a change of the resource chart display.
  void showRes();
  // The progress points "#x#y..." of the works that report completion, in
  // row order.
  std::string CalVanguardLine();
  // Removes every decoration shape from the canvas.
  void FreeDecoration();
  // Fills the chart's decoration geometry from the settings.
  void ComputeDecor();

  TKyProjectRuler* TopProjectRuler = nullptr;
  TKyProjectRuler* BottomProjectRuler = nullptr;
  TKyProjectMonthRuler* ProjectMonthRuler = nullptr;
  TKyProjectWeekRuler* ProjectWeekRuler = nullptr;
  TKyMonthRuler* MonthRuler = nullptr;
  TKyYearRuler* YearRuler = nullptr;
  TKyDayRuler* DayRuler = nullptr;
  TKyWeekRuler* WeekRuler = nullptr;
  TKyChartDesc* Legend = nullptr;
  TKyText* Title = nullptr;
  TKyText* FrameBox = nullptr;
  TKyText* LeftTitle = nullptr;
  TKyVanLine* VanLine = nullptr;
  TKyFreezeline* FreezeLine = nullptr;
  TKyCalenderLine* CalendarLine = nullptr;
  TKyText* ResCaption = nullptr;
  std::vector<TKyCurve*> Curves;
  std::vector<TKyText*> SectionTexts;
  // The bar chart's table: one floor grid per shown column, left to right.
  std::vector<TKyFloorGrid*> BarGrids;
  // Builds the bar chart's plan shapes for the current page; the bar chart
  // view sets it. CreateChart runs it in the bar chart view where it runs
  // the network build in the other views.
  std::function<void()> BuildBarChart;

  // Every decoration shape that exists, in creation order.
  std::vector<TMyShape*> Shapes() const;

 private:
  void CreateDecoration();
  void LayoutNetworkFrame();
  // The decoration round the bar chart: title, frame, table columns,
  // rulers over the bar area, calendar grid, resource bands and legend.
  void LayoutBarFrame();
  void BarRuler(TKyRuler& r, bool underTable);
  void ApplyVisibility();
  void CommonRuler(TKyRuler& r);
  void FillLegend();
  std::vector<int> RestDayNumbers(int lastDay) const;

  TPlan& plan_;
  TMyCAD& canvas_;
  TNetChart& chart_;
  bool keepOrder_ = false;  // the layout keeps the drawing order
};

}  // namespace varuno
