// The time rulers above and below a time-scaled chart: a framed strip with a
// caption in its lead-in area and a day axis that starts beforeStartlength
// model pixels right of its left edge and advances the canvas's day width per
// day, with extra room where the plan's nodes were spread apart. The concrete
// rulers label that axis with project day numbers, calendar days, weekdays,
// months, years, project weeks and project months.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "cad/myshape.h"
#include "chartshapes/chartcolors.h"

namespace varuno {

enum class TNumberAlign { naCenter, naBottomRight, naTopLeft };

// A spread list "#day#amount#day#amount...": from the boundary after the
// listed day on, the axis lies amount x 10 model pixels further right.
std::vector<std::pair<int, int>> ParseStrew(const std::string& text);
// Model-unit offset of day boundary k (after k days) from the axis origin.
double AxisOffset(int k, int dayWidth, const std::vector<std::pair<int, int>>& strew);
// AxisOffset of a fixed spread list, answered by a binary search instead of
// a pass over the list (the rulers and the calendar grid ask it for every
// day of the chart).
class TStrewAxis {
 public:
  void Assign(const std::vector<std::pair<int, int>>& strew);
  double Offset(int k, int dayWidth) const;

 private:
  std::vector<int> days_;          // the listed days, ascending
  std::vector<long long> before_;  // before_[i]: the amounts of days_[0..i)
};
// The spread list text of pairs.
std::string StrewText(const std::vector<std::pair<int, int>>& pairs);

class TKyRuler : public TMyShape {
 public:
  explicit TKyRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyRuler"; }

  int width = 600;
  int height = 30;
  int beforeStartlength = 50;
  int CaptionIndent1 = 0;
  int CaptionIndent2 = 5;
  TColor Color = clGreen;
  TColor TickColor = clGreen;
  int BorderWidth = 1;
  TNumberAlign NumberAlign = TNumberAlign::naTopLeft;
  double UnitPrice = 1;
  int Step = 1;
  // Days (counted from FirstDay) that the plan's calendar marks as rest
  // days; the day and week-day rulers draw their labels in red.
  std::set<int> RestDays;

  const std::string& Strew() const { return strew_; }
  void SetStrew(const std::string& text);
  int bottom() const { return top + height; }

  // The calendar date of the axis's first day, as a date text; an
  // unparsable text is ignored.
  std::string FirstDayText() const { return FormatDate(FirstDay); }
  void SetFirstDay(const std::string& text);
  Date FirstDay{2003, 5, 1};

  // Screen x of day boundary k (after k days), spreads included.
  double BoundaryX(int k) const;
  // The label positions drawn by the last paint: text, screen x, y.
  struct TLabel {
    std::string Text;
    double X = 0, Y = 0;
    int Width = 0;
  };
  const std::vector<TLabel>& Labels() const { return labels_; }
  // Screen x of every tick of the last paint.
  const std::vector<double>& Ticks() const { return ticks_; }

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;

 protected:
  // Vertical shift of frame and labels (pixels).
  virtual int Shift() const { return 0; }
  virtual int ExtraFrameHeight() const { return 0; }
  // Draws frame and caption; false when nothing is to be drawn.
  bool DrawBase(TDrawSurface& canvas);
  // The shared walk of the calendar and project-period rulers: isMark(k)
  // says whether boundary k carries a tick and closes a label, labelOf(k)
  // gives that label's text. Ticks run from tickTop to tickBottom (screen).
  template <class IsMark, class LabelOf>
  void Walk(TDrawSurface& canvas, double tickTop, double tickBottom, double lift, bool toLastPosition,
            IsMark isMark, LabelOf labelOf);
  void DrawLabel(TDrawSurface& canvas, const std::string& text, double e, double x, double lift, bool rest);
  int DayWidth() const;
  int FontSize(const TDrawSurface& canvas) const;
  bool InBox(TPointF p) const;

  std::vector<std::pair<int, int>> strewPairs_;
  TStrewAxis axis_;
  std::vector<TLabel> labels_;
  std::vector<double> ticks_;

 private:
  std::string strew_ = "#23#5#46#6";
};

// Project day numbers with big, middle and small ticks.
class TKyProjectRuler : public TKyRuler {
 public:
  explicit TKyProjectRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyProjectRuler"; }
  int TickSizeBig = 30, TickSizeMiddle = 28, TickSizeSmall = 22;  // percent of height
  // Stores value - 1, or 0 for 0; the first boundary is numbered with it.
  void SetStartValue(int value) { startValue_ = value == 0 ? 0 : value - 1; }
  int StartValue() const { return startValue_; }
  // {screen x, day number} of every boundary of the last paint.
  const std::vector<std::pair<double, double>>& DayPositions() const { return dayPositions_; }
  void Draw(TDrawSurface& canvas) override;

 private:
  int startValue_ = 0;
  std::vector<std::pair<double, double>> dayPositions_;
};

class TKyDayRuler : public TKyRuler {
 public:
  explicit TKyDayRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyDayRuler"; }
  void Draw(TDrawSurface& canvas) override;

 protected:
  int Shift() const override { return 2; }
};

class TKyWeekRuler : public TKyRuler {
 public:
  explicit TKyWeekRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyWeekRuler"; }
  void Draw(TDrawSurface& canvas) override;

 protected:
  int Shift() const override { return 1; }
};

class TKyMonthRuler : public TKyRuler {
 public:
  explicit TKyMonthRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyMonthRuler"; }
  bool OnlyMonth = false;
  int Tag = 0;  // 1: the lower row under a year ruler
  void Draw(TDrawSurface& canvas) override;

 protected:
  int Shift() const override { return Tag == 1 ? 2 : 1; }
};

class TKyYearRuler : public TKyRuler {
 public:
  explicit TKyYearRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyYearRuler"; }
  void Draw(TDrawSurface& canvas) override;

 protected:
  int Shift() const override { return 1; }
};

class TKyProjectWeekRuler : public TKyRuler {
 public:
  explicit TKyProjectWeekRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyProjectWeekRuler"; }
  void Draw(TDrawSurface& canvas) override;

 protected:
  int Shift() const override { return 2; }
  int ExtraFrameHeight() const override { return 2; }
};

class TKyProjectMonthRuler : public TKyRuler {
 public:
  explicit TKyProjectMonthRuler(TMyCAD* owner);
  std::string ClassName() const override { return "TKyProjectMonthRuler"; }
  void Draw(TDrawSurface& canvas) override;

 protected:
  int Shift() const override { return 2; }
  int ExtraFrameHeight() const override { return 2; }
};

// Days in the month of a date, and whether a date is the last of its year.
int DaysInMonth(int year, int month);

}  // namespace varuno
