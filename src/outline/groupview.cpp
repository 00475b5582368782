/*
 * Groups a plan's works by critical status, leader or completion state and shows them in a
 * two-level tree: one bold header row per group value, with a row per work beneath it. GroupWorks
 * builds the groups, and Tfm_viewgroup refills its tree from them on show, on each radio click and
 * on SetGroupBy, keeping the scroll position and which groups were collapsed. Double-clicks on
 * work rows, the toolbar actions and the context menu reach the owner only through the OpenWork,
 * ShowOutline and HidePanel callbacks, each called only when set.
 */
#include "outline/groupview.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "base/gbk.h"
#include "model/plan.h"

namespace varuno {
namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kWorkRole = Qt::UserRole + 1;
}  // namespace

std::string CriticalText(const Twork& w) { return w.Critical ? "关键工作" : "一般工作"; }

std::string CompletionText(double rate) {
  // Written as a negated comparison so that 0, the -1 of a rate not given, and NaN all read as not
  // started; for example 0 gives 未开工, 50 gives 施工中, and 100 or more gives 已完成.
  if (!(rate > 0)) return "未开工";
  if (rate >= 100) return "已完成";
  return "施工中";
}

std::vector<TWorkGroup> GroupWorks(const TPlan& plan, TGroupBy by) {
  auto valueOf = [by](const Twork& w) {
    switch (by) {
      case TGroupBy::Critical:
        return CriticalText(w);
      case TGroupBy::Leader:
        return w.Leader;
      case TGroupBy::Completion:
        return CompletionText(w.Rate);
    }
    return std::string();
  };
  std::vector<TWorkGroup> groups;
  // Linear search by value, so before sorting the groups appear in the order their first work
  // comes in plan.Works.
  auto groupOf = [&](const std::string& value) -> TWorkGroup& {
    for (TWorkGroup& g : groups)
      if (g.Value == value) return g;
    groups.push_back({value, {}});
    return groups.back();
  };
  for (const auto& w : plan.Works) groupOf(valueOf(*w)).Works.push_back(w.get());
  // Critical and completion groups get a fixed place (99 for a value not in the list); leader
  // groups all rank 0, so only the text comparison orders them.
  auto rank = [by](const std::string& v) -> int {
    static const char* const critical[] = {"关键工作", "一般工作"};
    static const char* const completion[] = {"未开工", "施工中", "已完成"};
    const auto find = [&v](const auto& list) {
      for (std::size_t i = 0; i < std::size(list); ++i)
        if (v == list[i]) return int(i);
      return 99;
    };
    if (by == TGroupBy::Critical) return find(critical);
    if (by == TGroupBy::Completion) return find(completion);
    return 0;
  };
  std::stable_sort(groups.begin(), groups.end(), [&](const TWorkGroup& a, const TWorkGroup& b) {
    const int ra = rank(a.Value), rb = rank(b.Value);
    if (ra != rb) return ra < rb;
    // Ties within a rank, such as leader names, are ordered by their GBK bytes rather than by
    // UTF-8.
    return ToGbk(a.Value) < ToGbk(b.Value);
  });
  return groups;
}

Tfm_viewgroup::Tfm_viewgroup(const TPlan& plan, QWidget* parent) : QWidget(parent), plan_(plan) {
  setObjectName("Tfm_viewgroup");
  setWindowTitle(QStringLiteral("分组查看"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* outline = bar->addAction(QStringLiteral("根据大纲查看"));
  QAction* hide = bar->addAction(QStringLiteral("隐藏窗口"));
  layout->addWidget(bar);

  auto* box = new QGroupBox(QStringLiteral(" 分 组 方 式"), this);
  box->setObjectName("RzRadioGroup1");
  auto* boxLayout = new QVBoxLayout(box);
  choice_ = new QButtonGroup(this);
  const char* const texts[] = {"按 是否关键工作 分组", "按 负责人 分组", "按 完成状态 分组"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(texts[i]), box);
    choice_->addButton(r, i);
    boxLayout->addWidget(r);
  }
  choice_->button(0)->setChecked(true);
  layout->addWidget(box);

  grid_ = new QTreeWidget(this);
  grid_->setObjectName("AdvStringGrid1");
  grid_->setColumnCount(6);
  grid_->setHeaderLabels({QString(), QStringLiteral("工作代号"), QStringLiteral("工作名称"),
                          QStringLiteral("是否关键工作"), QStringLiteral("负责人"),
                          QStringLiteral("完成状态")});
  const int widths[] = {20, 80, 80, 100, 60, 60};
  for (int i = 0; i < 6; ++i) grid_->setColumnWidth(i, widths[i]);
  grid_->setRootIsDecorated(true);
  grid_->setIndentation(12);
  grid_->setToolTip(QStringLiteral("双击条目可以查看修改工作信息！"));
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(grid_, 1);

  // idClicked fires only on a user click; SetGroupBy calls Refresh itself.
  connect(choice_, &QButtonGroup::idClicked, this, [this] { Refresh(); });
  connect(outline, &QAction::triggered, this, [this] {
    if (ShowOutline) ShowOutline();
  });
  connect(hide, &QAction::triggered, this, [this] {
    if (HidePanel) HidePanel();
  });
  // The context menu offers the same outline action as the toolbar.
  connect(grid_, &QTreeWidget::customContextMenuRequested, this, [this, outline](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(outline);
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
  // Header rows carry no work ID, so the invalid variant makes a double-click on them do nothing.
  connect(grid_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const QVariant id = item->data(1, kWorkRole);
    if (id.isValid() && OpenWork) OpenWork(id.toInt());
  });
}

// With nothing checked, checkedId's -1 becomes 0, which groups by critical status.
TGroupBy Tfm_viewgroup::GroupBy() const { return static_cast<TGroupBy>(std::max(0, choice_->checkedId())); }

void Tfm_viewgroup::SetGroupBy(TGroupBy by) {
  choice_->button(static_cast<int>(by))->setChecked(true);
  Refresh();
}

void Tfm_viewgroup::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Refresh();
}

void Tfm_viewgroup::Refresh() {
  if (plan_.Works.empty()) return;
  // The scroll position and the closed groups survive a refill.
  std::map<QString, bool> closed;
  for (int i = 0; i < grid_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = grid_->topLevelItem(i);
    closed[g->text(0)] = !g->isExpanded();
  }
  const int scroll = grid_->verticalScrollBar() ? grid_->verticalScrollBar()->value() : 0;
  // Painting is held off while the tree is cleared and rebuilt, and turned back on before the
  // scroll value is restored.
  grid_->setUpdatesEnabled(false);
  grid_->clear();
  QFont bold = grid_->font();
  bold.setBold(true);
  for (const TWorkGroup& g : GroupWorks(plan_, GroupBy())) {
    auto* header = new QTreeWidgetItem(grid_);
    header->setText(0, Q(g.Value));
    header->setFont(0, bold);
    for (const Twork* w : g.Works) {
      auto* row = new QTreeWidgetItem(header);
      row->setText(1, QString::number(w->WorkID));
      row->setText(2, Q(w->WorkName));
      row->setText(3, Q(CriticalText(*w)));
      row->setText(4, Q(w->Leader));
      row->setText(5, Q(CompletionText(w->Rate)));
      // The ID is kept in column 1 under kWorkRole, where the double-click handler reads it.
      row->setData(1, kWorkRole, int(w->WorkID));
    }
  }
  // Each header row reads across the whole width, in bold.
  for (int i = 0; i < grid_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = grid_->topLevelItem(i);
    g->setFirstColumnSpanned(true);
    g->setExpanded(!closed[g->text(0)]);
  }
  grid_->setUpdatesEnabled(true);
  if (grid_->verticalScrollBar()) grid_->verticalScrollBar()->setValue(scroll);
}

}  // namespace varuno
