// The right click on the chart (the settings dialog of what lies under the
// pointer), the pointer cursors of the canvas, and the legend editor.
#include <QScrollArea>

#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "cad/shapefactory.h"
#include "chartshapes/markers.h"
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
  const int n = press && h.Kind == THoverKind::WorkLine ? (shift ? 22 : 28) : h.Cursor;
  if (n != canvasCursor_) SetCanvasCursor(n);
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

// --- the selection rectangle ------------------------------------------------------------

TKyText* Tfm_pert::SelectRectShape(bool create) {
  auto* t = selectRectId_ ? dynamic_cast<TKyText*>(canvas_->FindShapeById(selectRectId_)) : nullptr;
  if (!t && create) {
    t = dynamic_cast<TKyText*>(CreateShapeByName(canvas_, "Tkytext"));
    if (t) {
      selectRectId_ = t->ShapeId;
      t->Visible = false;
    }
  }
  return t;
}

void Tfm_pert::SelectRectPress(int x, int y) {
  selectRectFrom_ = QPoint(x, y);
  // Only a drag begun on empty canvas, with nothing selected, selects; the
  // add state draws its own feedback and the drag state pans.
  selectRectActive_ = editState_ != kStateAdd && editState_ != kStateDrag && canvas_->SelectedCount() == 0 &&
                      HoverAt(*chart_, *frame_, x, y, false, editState_).Kind == THoverKind::None;
  if (!selectRectActive_) return;
  TKyText* t = SelectRectShape(true);
  if (!t) return;
  t->Caption.clear();
  t->bordercolor = 0x000080;
  t->borderwidth = 2;
  t->BorderVisible = true;
  t->left = x;
  t->top = y;
  t->width = t->height = 0;
  t->Visible = false;
  t->Recalculate();
}

void Tfm_pert::SelectRectMove(int x, int y) {
  if (!selectRectActive_) return;
  TKyText* t = SelectRectShape(false);
  if (!t) return;
  const QRect r = QRect(selectRectFrom_, QPoint(x, y)).normalized();
  t->left = r.left();
  t->top = r.top();
  t->width = r.width();
  t->height = r.height();
  t->Visible = true;
  t->Recalculate();
  canvas_->Invalidate();
}

void Tfm_pert::SelectRectHide() {
  selectRectActive_ = false;
  TKyText* t = SelectRectShape(false);
  if (!t || !t->Visible) return;
  t->Visible = false;
  canvas_->Invalidate();
}

QRect Tfm_pert::SelectionRect() const {
  auto* t = selectRectId_ ? dynamic_cast<TKyText*>(canvas_->FindShapeById(selectRectId_)) : nullptr;
  if (!t || !t->Visible) return {};
  return QRect(t->left, t->top, t->width, t->height);
}

}  // namespace varuno
