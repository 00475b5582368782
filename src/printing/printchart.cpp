#include "printing/printchart.h"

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
  frame_.reset();
  chart_.reset();
  canvas_.reset();
}

bool TPrintChart::Load(TPlan& source, std::string& error) {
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
  frame_.reset();
  chart_.reset();
  canvas_.reset();
  plan_ = std::move(plan);
  // The copy draws with the print attributes.
  SwapPrintAttributes(plan_->Settings);
  // The bar chart is not laid out by the chart layer yet: its documents
  // print the time-scaled network.
  if (!IsNetworkView(plan_->Settings.ViewMode)) plan_->Settings.ViewMode = kViewNetwork;
  ComputeSchedule(*plan_);
  canvas_ = std::make_unique<TMyCAD>();
  canvas_->SetZoom(1);
  chart_ = std::make_unique<TNetChart>(*plan_, *canvas_);
  chart_->MarginX = chart_->MarginY = kPrintChartOffset;
  frame_ = std::make_unique<TChartFrame>(*plan_, *canvas_, *chart_);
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
