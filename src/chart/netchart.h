#pragma once
// The time-scaled network layout of one document: it turns the computed plan
// into work-line and node shapes on a canvas (views 1 and 2) and answers the
// geometric questions the editing operations ask (day <-> x, the plan area,
// hit thirds, overlaps, empty-row insertion).
#include <QPointF>
#include <QSize>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/plan.h"

namespace varuno {

class TMyCAD;
class TMyShape;
class TKyWorkLine;
class TNodeArc;
class TKyEndFlag;

// Geometry of the decorations laid round the plan area (rulers, titles,
// legend, resource bands). All zero until the chart assembly fills them.
struct TChartDecor {
  int LeftTitleWidth = 0;  // caption column left of the rulers
  int RulerLead = 0;       // caption column of the rulers left of day 0
  int TopRulerRows = 0;
  int BottomRulerRows = 0;
  int RulerRowHeight = 0;
  int TitleHeight = 0;
  int TitleGap = 0;
  int CurveCount = 0;       // resource curves drawn
  int CurveBandHeight = 0;  // height of one resource band
  int LegendPlace = 2;      // 0 right of the plan, 1 below it, 2 not shown
  int LegendWidth = 0;
  int LegendHeight = 0;
  int BarTableWidth = 0;  // sum of the bar chart's table columns
};

class TNetChart {
 public:
  TNetChart(TPlan& plan, TMyCAD& canvas);
  ~TNetChart();
  TNetChart(const TNetChart&) = delete;
  TNetChart& operator=(const TNetChart&) = delete;

  TPlan& Plan() { return plan_; }
  TMyCAD& Canvas() { return canvas_; }

  // --- layout state -----------------------------------------------------
  int MarginX = 60;
  int MarginY = 60;
  int ChartLeft = 0, ChartRight = 0, ChartTop = 0, ChartBottom = 0;
  TChartDecor Decor;
  // The visible size of the scroll box holding the canvas: the lower bound
  // of the canvas size.
  QSize ViewportSize{0, 0};
  // Called when a build grows the canvas downwards, with the pixels by which
  // the vertical scroll position should move.
  std::function<void(int dy)> OnScrollDown;
  // Lays out the decoration round the plan area (rulers, titles, legend,
  // resource bands); run by every build after the computation, so that the
  // decoration is rebuilt with the chart whoever asks for the build.
  std::function<void()> OnLayoutDecoration;
  // The same after a change of the day width alone, when the node spreading
  // is applied already; unset, ChangeDayWidth runs OnLayoutDecoration.
  std::function<void()> OnRescaleDecoration;

  // Shape arrays parallel to Works and Nodes; a slot may be empty.
  std::vector<TKyWorkLine*> WorkShapes;
  std::vector<TMyShape*> BarShapes;
  std::vector<TNodeArc*> NodeShapes;
  TKyEndFlag* EndFlag = nullptr;

  int ViewMode() const { return plan_.Settings.ViewMode; }
  int DayWidth() const { return plan_.Settings.DayWidth; }
  int LineSpacing() const { return plan_.Settings.LineSpacing; }

  // --- building ------------------------------------------------------------
  // Builds or refreshes every work-line and node shape. With recompute the
  // schedule is computed first and every shape is made anew; without it the
  // existing shapes keep their place in the drawing order and the selection.
  void BuildNetChart(bool recompute);
  // Removes every work-line, bar and node shape from the canvas.
  void RemovePlanShapes();
  // After the day width changed from previousWidth to the current one (and
  // nothing else), in views 1 and 2: the node spreading list is built again
  // only when the width can change it, and only the x positions, segment
  // texts and decoration are laid out anew; rows, bridges, drawing order
  // and selection stay. A chart that does not match the plan, or the bar
  // chart, gets the computation and the whole build instead.
  void ChangeDayWidth(int previousWidth);

  // --- queries -------------------------------------------------------------
  int DayToX(int day);
  int XToDay(int x);
  int GetMaxNodeTime() const;
  int GetMaxId(int kind) const;  // 1 nodes, 2 works
  int GetMaxVert() const;
  int GetMaxYpos() const;
  void Get4Boundary();
  void SetCanvasSize();
  std::string CalParam(uint16_t workId) const;
  std::string CalStretchParam(const Twork& work) const;
  std::string CalVirtualParam(const Twork& work, const std::string& text) const;
  std::string CalBridge(uint16_t workId, int side) const;
  struct Ends {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  Ends GetWorkEnds(uint16_t workId);
  int WorkPlace(TMyShape* shape, int x, int y) const;
  bool HasHorWorkLine(QPointF p1, QPointF p2) const;
  bool WorkOverlap(uint16_t workId);
  bool AddLine(uint16_t workId);
  // Removes the shape at index from a shape array and from the canvas;
  // returns the new length, -1 after an error.
  int ShapeArrDown1(int index, std::vector<TKyWorkLine*>& array);
  int ShapeArrDown1(int index, std::vector<TMyShape*>& array);
  int ShapeArrDown1(int index, std::vector<TNodeArc*>& array);

  // Reduced spread pairs (day, units of 10 pixels), in day order.
  const std::vector<std::pair<int, int>>& SpreadPairs() const { return pairs_; }
  // Re-reads the spread list and the nodes' offsets (after ApplySpread).
  void RefreshSpread();

 private:
  int MaxOffsetOnDay(int day) const;
  int MaxNamedBefore(int day) const;
  int MaxNamedOn(int day) const;
  void LayoutWork(std::size_t index, bool recompute, bool& stop);
  // CalBridge through the crossing index built once per build.
  void CalBridgeIndexed(const Twork& work, int side, std::string& out) const;
  mutable std::vector<std::pair<std::size_t, int>> bridgeScratch_;
  void BuildCrossingIndex();
  // A work line's whole segment text (the float parts, then the stretches
  // of node spreading), written into `out`, which keeps its capacity. Reads
  // the per-day stretches of PrepareStretches instead of looking them up.
  void WriteWorkParam(const Twork& work, const TNodeRec& start, const TNodeRec& end, std::string& out) const;
  // The stretch figures of every spread day, once per build.
  void PrepareStretches();
  struct DayStretch {
    int inner = 0;        // what a work passing over the day is stretched by
    int namedBefore = 0;  // the largest offset named on the days up to it
    int namedOn = 0;      // the largest offset named on the day itself
  };
  std::vector<DayStretch> dayStretch_;  // parallel to spreadDays_
  // Which works a connector standing on a day can cross: a segment tree
  // over the days, each work entered in the nodes covering the days strictly
  // inside its span, each node's works sorted by (row, list index). A
  // connector's crossings are then the works of the nodes on its day's path
  // whose rows lie strictly between its ends.
  std::vector<std::vector<std::pair<int, std::size_t>>> crossTree_;
  int crossFirstDay_ = 0;
  int crossDays_ = 0;
  void LayoutNode(std::size_t index, bool recompute);

  TPlan& plan_;
  TMyCAD& canvas_;
  std::vector<std::pair<int, int>> pairs_;
  std::map<int, int> maxOffsetOnDay_;  // day -> largest SpreadOffset of the nodes on it
  std::map<int, int> maxNamedOn_;      // day -> largest offset of the nodes named by items of that day
  std::vector<int> spreadDays_;        // distinct item days, ascending
  // Derived once per refresh, so that DayToX and the stretch texts look up
  // instead of scanning: pairOffsets_[i] is the pixels of pairs_[0..i),
  // namedBefore_[i] the largest offset named on spreadDays_[0..i], and
  // which pair stands on the chart's last node day (-1: none).
  std::vector<int> pairOffsets_{0};
  std::vector<int> namedBefore_;
  std::ptrdiff_t pairOnLastDay_ = -1;
  // The spreading list the nodes' offsets were last read from (by the
  // ApplySpread that precedes every RefreshSpread).
  std::string appliedSpread_;
  bool spreadRead_ = false;
  // The day width of the last build: the one the spreading list follows.
  int spreadWidth_ = 0;
};

}  // namespace varuno
