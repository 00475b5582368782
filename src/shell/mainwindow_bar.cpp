// The bar chart's part of the main frame: the view button "横道图" and the
// menu item "横道图模式(&Y)", and the bar buttons that take the place of the
// editing-state buttons while the active document shows the bar chart.
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "barchart/barchart.h"
#include "model/modes.h"
#include "shell/docwindow.h"
#include "shell/mainwindow.h"

namespace varuno {

// The view button, the menu item and the eight bar buttons go through make, so they join
// documentActions_. Toolbar1, pn_chartedit, viewGroup_, Nview_timenet and the "Nview" menu must
// already exist. The last call hides the bar buttons until a document shows the bar chart.
void Tfm_main::CreateBarActions() {
  auto make = [this](const char* name, const QString& text, const QString& icon) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setIcon(ToolIcon(icon));
    a->setToolTip(text);
    a->setStatusTip(text);
    documentActions_ << a;
    return a;
  };
  tb_traverse = make("tb_traverse", QStringLiteral("横道图"), "view3");
  tb_traverse->setCheckable(true);
  viewGroup_->addAction(tb_traverse);
  // The view buttons run logic, network, bar chart.
  const QList<QAction*> tools = Toolbar1->actions();
  // If tb_time_logic is missing, indexOf gives -1 and the button goes before the first tool. If
  // tb_time_logic is the last tool, nullptr appends the button at the end.
  const int at = int(tools.indexOf(tb_time_logic));
  Toolbar1->insertAction(at + 1 < tools.size() ? tools[at + 1] : nullptr, tb_traverse);

  Nview_traverse = make("Nview_traverse", QStringLiteral("横道图模式(&Y)"), "view3");
  Nview_traverse->setCheckable(true);
  // Joining the group of the network menu item makes the view items check one another out. If
  // there is no group, the item stays independent.
  if (QActionGroup* g = Nview_timenet->actionGroup()) g->addAction(Nview_traverse);
  // The menu is looked up by its object name. If there is none, the item exists but is not in any
  // menu.
  if (QMenu* view = menuBar()->findChild<QMenu*>("Nview")) {
    const QList<QAction*> items = view->actions();
    const int i = int(items.indexOf(Nview_timenet));
    view->insertAction(i + 1 < items.size() ? items[i + 1] : nullptr, Nview_traverse);
  }
  for (QAction* a : {tb_traverse, Nview_traverse})
    connect(a, &QAction::triggered, this, [this] { SelectView(kViewBar); });

  sp_Hadd = make("sp_Hadd", QStringLiteral("添加操作"), "baradd");
  sp_Hmod = make("sp_Hmod", QStringLiteral("修改操作"), "barmod");
  sp_Hdel = make("sp_Hdel", QStringLiteral("删除操作"), "bardel");
  sp_Hbegin = make("sp_Hbegin", QStringLiteral("按开始时间排序"), "sortstart");
  sp_Hend = make("sp_Hend", QStringLiteral("按结束时间排序"), "sortend");
  sp_HCode = make("sp_HCode", QStringLiteral("按序号排序"), "sortcode");
  sp_HpageUp = make("sp_HpageUp", QStringLiteral("翻到上页"), "pageup");
  sp_HpageDown = make("sp_HpageDown", QStringLiteral("翻到下页"), "pagedown");
  // Binds a Tfm_pert member function. A click with no active document does nothing.
  auto on = [this](QAction* a, void (Tfm_pert::*command)()) {
    connect(a, &QAction::triggered, this, [this, command] {
      if (Tfm_pert* doc = ActiveDocument()) (doc->*command)();
    });
  };
  // The key passed to BarSort: 1 sorts by start, 2 by end, 3 by sequence number.
  auto sort = [this](QAction* a, int key) {
    connect(a, &QAction::triggered, this, [this, key] {
      if (Tfm_pert* doc = ActiveDocument()) doc->BarSort(key);
    });
  };
  on(sp_Hadd, &Tfm_pert::BarAdd);
  on(sp_Hmod, &Tfm_pert::BarModify);
  on(sp_Hdel, &Tfm_pert::BarDelete);
  sort(sp_Hbegin, 1);
  sort(sp_Hend, 2);
  sort(sp_HCode, 3);
  on(sp_HpageUp, &Tfm_pert::BarPageUp);
  on(sp_HpageDown, &Tfm_pert::BarPageDown);
  pn_chartedit->addSeparator();
  pn_chartedit->addActions(
      {sp_Hadd, sp_Hmod, sp_Hdel, sp_Hbegin, sp_Hend, sp_HCode, sp_HpageUp, sp_HpageDown});
  UpdateBarCommands(nullptr);
}

// This returns early if CreateBarActions has not run, because the bar actions are still null.
void Tfm_main::UpdateBarCommands(Tfm_pert* doc) {
  if (!tb_traverse) return;
  const bool bar = doc && doc->ViewMode() == kViewBar;
  if (bar) {
    tb_traverse->setChecked(true);
    Nview_traverse->setChecked(true);
    // The resource display belongs to the bar chart's decoration.
    for (QAction* a : {tb_notres, tb_res, tb_resonly}) a->setEnabled(true);
  } else {
    // Only the menu item is cleared here. tb_traverse is left as it is.
    Nview_traverse->setChecked(false);
  }
  // In the bar chart the drag and add states give way to the bar buttons, and in any other view
  // the reverse happens, so only one set is shown.
  for (QAction* a : {sp_drag, sp_add, Nedit_add}) a->setVisible(!bar);
  for (QAction* a : {sp_Hadd, sp_Hmod, sp_Hdel, sp_Hbegin, sp_Hend, sp_HCode, sp_HpageUp, sp_HpageDown})
    a->setVisible(bar);
  // Status panel 2 shows the document's state text, and it is refreshed even outside the bar
  // chart.
  if (doc) StatusPanels[2]->setText(doc->StateText());
  if (doc && bar) {
    // Pages count from 1. On page 1 of 3, "up" is disabled and "down" is enabled. On page 3 of 3,
    // "down" is disabled.
    const bool more = doc->Bars().Page < doc->Bars().PageCount();
    sp_HpageUp->setEnabled(doc->Bars().Page > 1);
    sp_HpageDown->setEnabled(more);
  }
}

}  // namespace varuno
