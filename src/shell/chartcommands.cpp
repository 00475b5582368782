// The decorated chart of a document window: the ruler command
// "含时间标尺(&R)" and the assembly run when a plan is opened or its view
// changes.
#include <QScrollArea>

#include "base/errorlog.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "shell/docwindow.h"

namespace varuno {

bool Tfm_pert::WithRuler() const { return plan_->Settings.WithRuler; }

void Tfm_pert::SetWithRuler(bool on) {
  if (plan_->Settings.WithRuler == on) return;
  plan_->Settings.WithRuler = on;
  CreateChart();
  // The ruler setting travels with the plan.
  plan_->Modified = true;
  emit StateChanged();
}

void Tfm_pert::CreateChart() {
  chart_->ViewportSize = scrollBox_->viewport()->size();
  frame_->CreateChart();
  canvas_->Invalidate();
}

}  // namespace varuno
