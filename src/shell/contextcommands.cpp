// The right click on the chart (the settings dialog of what lies under the
// pointer), the pointer cursors of the canvas, and the legend editor.
#include <QScrollArea>

#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "dialogs/legenddialog.h"
#include "editing/contextpick.h"
#include "editing/cursors.h"
#include "shell/docwindow.h"

namespace varuno {

void Tfm_pert::SetCanvasCursor(int n) {
  if (n < 0 || n > kCursorCount) n = 0;
  canvasCursor_ = n;
  canvas_->setCursor(MyCursor(n));
}

void Tfm_pert::HoverCursor(int x, int y, bool shift, bool press) {
  const THover h = HoverAt(*chart_, *frame_, x, y, shift, editState_);
  if (press && h.Kind == THoverKind::WorkLine) {
    SetCanvasCursor(shift ? 22 : 28);
    return;
  }
  SetCanvasCursor(h.Cursor);
}

void Tfm_pert::ContextDialog(int x, int y, QPoint global) {
  chart_->Get4Boundary();
  const TContextPick pick = PickContextDialog(*chart_, *frame_, x, y, false);
  switch (pick.Target) {
    case TContextTarget::NetworkOptions:
      SettingsNetwork();
      break;
    case TContextTarget::BarOptions:
      SettingsBar();
      break;
    case TContextTarget::Legend:
      EditLegend();
      break;
    case TContextTarget::TimeAttributes:
      SettingsTime();
      break;
    case TContextTarget::ResourceCharts:
      ResourceCharts();
      break;
    case TContextTarget::Title:
      EditTitle();
      break;
    case TContextTarget::Section: {
      auto& sections = plan_->Sections;
      const int i = pick.SectionIndex;
      EditSection(i >= 0 && i < int(sections.size()) ? sections[std::size_t(i)].get() : nullptr);
      break;
    }
    case TContextTarget::BarPopup:
      if (BarPopupMenu) BarPopupMenu(global);
      break;
  }
}

void Tfm_pert::EditLegend() {
  // Plans of the oldest file version carry no legend cells: they get the
  // default legend first, keeping their labels, in rows as high as the time
  // scale font needs.
  const TFileVersion& read = plan_->VersionRead(fmPlan);
  if (plan_->NoteCells.empty() && !read.Kind.empty() && read.Version <= 1)
    plan_->BuildDefaultLegend(true, FontPixelHeight(plan_->Settings.ShowFonts[kFontTimeScale]) + 6);
  if (!RunLegendDialog(this, *plan_)) return;
  // The chart is made anew round the new legend (the canvas follows its size).
  CreateChart();
  plan_->Modified = true;
  emit StateChanged();
}

}  // namespace varuno
