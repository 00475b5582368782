#include "printing/printchart.h"

#include <algorithm>

#include "barchart/barchart.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "model/modes.h"
#include "schedule/schedule.h"

namespace varuno {

TPrintChart::TPrintChart() = default;

TPrintChart::~TPrintChart() {
  // The frame and chart own shapes on the canvas: free them first.
  composer_.reset();
  bars_.reset();
  frame_.reset();
  chart_.reset();
  canvas_.reset();
}

bool TPrintChart::Load(TPlan& source, std::string& error, int barPage) {
  std::string bytes;
  if (!source.SaveToBytes(bytes, fmPlan)) {
    error = source.LastError();
    return false;
  }
  auto plan = std::make_unique<TPlan>();
  if (!plan->LoadFromBytes(bytes, fmPlan)) {
    error = plan->LastError();
    return false;
  }
  composer_.reset();
  bars_.reset();
  frame_.reset();
  chart_.reset();
  canvas_.reset();
  plan_ = std::move(plan);
  // The copy draws with the print attributes.
  SwapPrintAttributes(plan_->Settings);
  ComputeSchedule(*plan_);
  canvas_ = std::make_unique<TMyCAD>();
  canvas_->SetZoom(1);
  chart_ = std::make_unique<TNetChart>(*plan_, *canvas_);
  chart_->MarginX = chart_->MarginY = kPrintChartOffset;
  frame_ = std::make_unique<TChartFrame>(*plan_, *canvas_, *chart_);
  // In the bar-chart view the frame lays out the bar chart's page.
  bars_ = std::make_unique<TBarChart>(*plan_, *canvas_, *chart_, *frame_);
  bars_->Page = std::max(1, barPage);
  composer_ = std::make_unique<TPageComposer>(*plan_, *canvas_);
  Rebuild();
  return true;
}

void TPrintChart::Rebuild() {
  if (!frame_) return;
  canvas_->DayWidth = plan_->Settings.DayWidth;
  frame_->CreateChart();
}

QSize TPrintChart::ChartSize() const { return canvas_ ? canvas_->size() : QSize(); }

}  // namespace varuno
