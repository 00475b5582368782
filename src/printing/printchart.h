#pragma once
// The chart as it is printed: a private copy of a plan, computed and laid
// out on an offscreen canvas of its own with the small print offsets and the
// print line styles and fonts. The document's own chart is never touched,
// so closing a preview or finishing a print leaves nothing to put back.
#include <memory>
#include <string>

#include <QSize>

#include "model/plan.h"
#include "printing/pagecomposer.h"

namespace varuno {

class TMyCAD;
class TNetChart;
class TChartFrame;
class TBarChart;

// Offsets of the chart from the canvas's top-left corner while printing.
constexpr int kPrintChartOffset = 15;

class TPrintChart {
 public:
  TPrintChart();
  ~TPrintChart();
  TPrintChart(const TPrintChart&) = delete;
  TPrintChart& operator=(const TPrintChart&) = delete;

  // Takes a copy of source (through its file form) and builds the chart:
  // the network, or in the bar-chart view the bar chart's page `barPage`
  // (the page the document shows; past the last page, the last one).
  // False with the reason when the copy cannot be made.
  bool Load(TPlan& source, std::string& error, int barPage = 1);
  // Lays the chart out again, after a change of the day width, line
  // spacing or other settings of Plan().
  void Rebuild();

  TPlan& Plan() { return *plan_; }
  TMyCAD& Canvas() { return *canvas_; }
  // The canvas size at zoom 1.
  QSize ChartSize() const;
  const TPageComposer& Composer() const { return *composer_; }

 private:
  std::unique_ptr<TPlan> plan_;
  std::unique_ptr<TMyCAD> canvas_;
  std::unique_ptr<TNetChart> chart_;
  std::unique_ptr<TChartFrame> frame_;
  std::unique_ptr<TBarChart> bars_;
  std::unique_ptr<TPageComposer> composer_;
};

}  // namespace varuno
