// The two background shapes of a time-scaled chart: the dashed calendar grid
// over the plan area (with its start and end lines and the shaded rest days)
// and the row-title table at the left of a chart.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "cad/myshape.h"
#include "chartshapes/chartcolors.h"
#include "chartshapes/rulers.h"

namespace varuno {

class TKyCalenderLine : public TMyShape {
 public:
  explicit TKyCalenderLine(TMyCAD* owner);
  std::string ClassName() const override { return "TKyCalenderLine"; }

  int Width = 800;
  int Height = 800;
  int Step = 3;
  int DisPlayMode = 0;  // 0 days, 1 month ends, 2 year ends, 3 weeks, 4 thirty-day months
  TColor lineColor = clPurple;
  TColor StLinecolor = TColor(32768);
  bool IsStlineVisible = false;
  TColor EdLineColor = clGreen;
  bool CalenderLineVisible = true;
  // Days (counted from firstDay) that are rest days: their columns are
  // shaded in RestColor behind the grid.
  std::set<int> RestDays;
  TColor RestColor = RGBColor(236, 236, 236);

  std::string firstDay() const { return FormatDate(FirstDay); }
  void SetFirstDay(const std::string& text);
  Date FirstDay{2003, 5, 1};
  const std::string& Strew() const { return strew_; }
  void SetStrew(const std::string& text);

  // Screen x of day boundary k, spreads included.
  double BoundaryX(int k) const;
  // Screen x of the grid lines of the last paint.
  const std::vector<double>& Lines() const { return lines_; }

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF) override { return false; }

 private:
  std::string strew_ = "#23#5#46#6";
  std::vector<std::pair<int, int>> strewPairs_;
  TStrewAxis axis_;
  std::vector<double> lines_;
};

class TKyFloorGrid : public TMyShape {
 public:
  explicit TKyFloorGrid(TMyCAD* owner);
  std::string ClassName() const override { return "TKyFloorGrid"; }

  int width = 100;
  int titleHeight = 50;
  int UnitHeight = 30;
  int UnitCount = 10;
  TColor lineColor = clGreen;
  int lineWidth = 1;
  int Alignment = 2;  // 0 left, 1 right, 2 centre
  bool TraverseCompartLineShow = true;
  int TraverseCompartLinelength = 300;
  TColor VectorColor = clRed;
  int RowSelected = 0;
  std::vector<std::string> Labels{"1", "30", "111", "111", "5"};
  bool RaiseLastDigit = false;
  // Kyfont is the base's kyfont.

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;
};

}  // namespace varuno
