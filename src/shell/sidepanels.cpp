// The side area of a document window: the outline tree and the grouping
// view, one at a time, left of the chart.
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/workreportdialog.h"
#include "editing/editor.h"
#include "editing/workinfoedit.h"
#include "outline/groupview.h"
#include "outline/outlinepanel.h"
#include "shell/docwindow.h"

namespace varuno {

void Tfm_pert::CreateSidePanels() {
  auto* box = static_cast<QVBoxLayout*>(layout());
  box->removeWidget(scrollBox_);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("RzSplitter1");
  side_ = new QStackedWidget(splitter_);
  side_->setObjectName("RzSPnlView1");
  outline_ = new Tfm_outline(*editor_, side_);
  group_ = new Tfm_viewgroup(*plan_, side_);
  side_->addWidget(outline_);
  side_->addWidget(group_);
  splitter_->addWidget(side_);
  splitter_->addWidget(scrollBox_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setCollapsible(1, false);
  box->addWidget(splitter_);
  side_->hide();

  outline_->OpenWork = [this](int id) { OpenWorkFromPanel(id); };
  group_->OpenWork = [this](int id) { OpenWorkFromPanel(id); };
  outline_->ShowGrouping = [this] { ShowGrouping(); };
  group_->ShowOutline = [this] { ShowOutline(); };
  outline_->HidePanel = [this] { HideSidePanel(); };
  group_->HidePanel = [this] { HideSidePanel(); };
  outline_->ProjectRenamed = [this] {
    // The project's name is in the title block and the caption.
    AfterSettings(false);
  };
  // Every change of the plan (the door, undo, opening, settings) reaches
  // the panels.
  connect(this, &Tfm_pert::StateChanged, this, [this] { RefreshSidePanels(); });
}

void Tfm_pert::RefreshSidePanels() {
  if (!outline_) return;
  outline_->Reload();
  if (side_->isVisible() && side_->currentWidget() == group_) group_->Refresh();
}

// The side area opens at a width that suits the panel shown (the grid of
// the grouping view is wider than the tree); a width the user chose by
// dragging the splitter wider is kept.
void Tfm_pert::FitSideWidth(int wanted, bool wasHidden) {
  const int now = splitter_->sizes().value(0);
  if (wasHidden || now < wanted) splitter_->setSizes({wanted, std::max(200, width() - wanted)});
}

void Tfm_pert::ShowOutline() {
  const bool wasHidden = side_->isHidden();
  side_->setCurrentWidget(outline_);
  side_->show();
  outline_->PrepareShow();
  outline_->Reload();
  FitSideWidth(300, wasHidden);
  emit StateChanged();
}

void Tfm_pert::ShowGrouping() {
  const bool wasHidden = side_->isHidden();
  side_->setCurrentWidget(group_);
  side_->show();
  group_->Refresh();
  FitSideWidth(440, wasHidden);
  emit StateChanged();
}

void Tfm_pert::HideSidePanel() {
  side_->hide();
  emit StateChanged();
}

bool Tfm_pert::OutlineShown() const {
  return side_ && !side_->isHidden() && side_->currentWidget() == outline_;
}
bool Tfm_pert::GroupingShown() const {
  return side_ && !side_->isHidden() && side_->currentWidget() == group_;
}

void Tfm_pert::OpenWorkFromPanel(int workId) { EditWorkInfo(*editor_, workId); }

void Tfm_pert::WorkReport() {
  Tfm_workRep report(*plan_, this);
  report.exec();
}

}  // namespace varuno
