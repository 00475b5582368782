// The resource chart under a time-scaled diagram: for one resource the
// amount needed per day as a step line (distribution), the running total
// (cumulative curve) and the amounts summed over groups of days (histogram),
// each with its own value scale, in a framed strip with dotted guide lines.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QRectF>

#include "cad/myshape.h"
#include "chartshapes/chartcolors.h"

namespace varuno {

class TKyCurve : public TMyShape {
 public:
  explicit TKyCurve(TMyCAD* owner);
  std::string ClassName() const override { return "TKyCurve"; }

  int Width = 600;
  int Height = 150;
  TFont CaptionFont;
  bool DisCurveShow = true, ProgCurveShow = true, SquareShow = true;
  std::string DisCaption = "分布曲线图", ProgCaption = "累加曲线图", SquareCaption = "直方图。。";
  TColor DisLineColor = clPurple;
  int DisLineWidth = 0;
  TColor ProgLineColor = clBlue;
  int ProgLineWidth = 0;
  TColor SquareLineColor = clBlack;
  int SquareLineWidth = 0;
  TColor SquareFillColor = clOlive;
  TBrushStyle SquareFillType = TBrushStyle::bsSolid;
  int step = 3;
  double DisMaxvalue = 0, ProgMaxvalue = 0, SquareMaxValue = 0;
  int UnitPrecision = 0;
  bool CurveCompartVisible = true;
  TColor CompartColor = clTeal;
  int CurveCompartLineLeft = 20;
  int CurveCompartLinelength = 700;
  TColor CurveCompartLineColor = clLime;
  int cadoffsetx = 30;
  int Tag = 0;  // index of the resource chart line
  // Raised at every paint before drawing, so that the owner can refresh
  // LinePara.
  std::function<void()> onassignarray;

  // Demand runs "#from#to#amount..." with 1-based project days.
  const std::string& LinePara() const { return linePara_; }
  void SetLinePara(const std::string& text);
  const std::string& Strew() const { return strew_; }
  void SetStrew(const std::string& text);
  // {screen x, day number} of the project ruler; when empty the curve
  // finds day positions itself from left, the day width and Strew.
  void SetDayPositions(const std::vector<std::pair<double, double>>& positions) { dayPositions_ = positions; }

  // Amount per day (1-based day numbers) as read from LinePara.
  const std::map<int, double>& DailyAmounts() const { return daily_; }
  // Screen x of the end of project day d (boundary d).
  double DayX(double d) const;
  // Screen y of value v on a scale whose top value is max.
  double LevelY(double v, double max) const;
  // What the last paint drew: the cumulative polyline, the distribution
  // step line and the histogram bars (screen units).
  const std::vector<QPointF>& ProgPoints() const { return progPoints_; }
  const std::vector<QPointF>& DisPoints() const { return disPoints_; }
  const std::vector<QRectF>& Bars() const { return bars_; }

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;

 private:
  void Parse();
  void DrawScale(TDrawSurface& canvas, double x, bool rightSide, double max, const std::string& caption);
  // DayX of boundary k >= 0, from a table filled once per paint: DayX on
  // its own walks the whole spread list for every day it is asked.
  double BoundaryX(int k);
  void ResetBoundaries();
  std::string linePara_ = "#1#14#0.1";
  std::string strew_ = "#23#5#46#6";
  std::vector<std::pair<int, int>> strewPairs_;
  std::vector<std::pair<double, double>> dayPositions_;
  std::map<int, double> daily_;
  std::vector<double> dailyByDay_;  // index 0 is day 1
  bool parsed_ = false;
  std::vector<double> boundaryX_;                // DayX of boundaries 0..size-1 this paint
  std::vector<std::pair<int, int>> strewByDay_;  // strewPairs_ sorted by day
  std::size_t strewNext_ = 0;                    // first pair not yet added
  double strewSum_ = 0;                          // room of the pairs added so far
  std::vector<QPointF> progPoints_, disPoints_;
  std::vector<QRectF> bars_;
};

}  // namespace varuno
