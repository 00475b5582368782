/*
 * Shows the plan's outline (a TOutlineTree) in a tree control and turns the tool bar, menu and
 * drag commands into outline edits. Two maps link each widget item to its outline item and back;
 * Fill clears and rebuilds both together with the widgets, so neither pointer survives a Fill.
 * Every edit changes tree_, calls Fill, writes the tree into the plan through Commit and then
 * selects by pre-order index, because Fill recreates the widget items. Reload goes the other way
 * and rebuilds tree_ from TPlan::Outline only when the shape or a folder name differs.
 */
#include "outline/outlinepanel.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/errorlog.h"
#include "base/gbk.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "editing/editor.h"
#include "model/plan.h"

namespace varuno {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The item pictures: 0 the root, 4 a critical work, 5 a closed folder,
// 6 an open folder, 8 any other work.
QIcon OutlineIcon(int image) {
  QStyle* style = QApplication::style();
  switch (image) {
    case 5:
      return style->standardIcon(QStyle::SP_DirClosedIcon);
    case 6:
      return style->standardIcon(QStyle::SP_DirOpenIcon);
    case 0:
      return style->standardIcon(QStyle::SP_DriveHDIcon);
    default: {
      QPixmap pm(16, 16);
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      const QColor c = image == 4 ? QColor(220, 0, 0) : QColor(0, 70, 200);
      p.setPen(QPen(c, 2));
      p.drawLine(2, 8, 13, 8);
      p.setBrush(c);
      p.drawPolygon(QPolygon({QPoint(14, 8), QPoint(9, 4), QPoint(9, 12)}));
      return QIcon(pm);
    }
  }
}

// Holds the picture number on each widget item so RefreshItem can tell whether the icon needs
// replacing.
constexpr int kImageRole = Qt::UserRole + 1;

// Tfm_inputfileboxname ("输入提示"): one text box, focused and selected;
// "确定" with an empty box says "请输入名称" and keeps the prompt open.
bool RunNamePrompt(QWidget* parent, const QString& caption, const QString& label, QString* text) {
  QDialog dialog(parent);
  dialog.setObjectName("Tfm_inputfileboxname");
  dialog.setWindowTitle(caption.isEmpty() ? QStringLiteral("输入提示") : caption);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(label));
  auto* edit = new QLineEdit(*text);
  edit->setObjectName("Edit1");
  edit->selectAll();
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    if (edit->text().isEmpty()) {
      ShowWarning("请输入名称");
      edit->setFocus();
      return;
    }
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  edit->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  *text = edit->text();
  return true;
}

}  // namespace

// Starts as the real dialog. Every prompt in the panel goes through this pointer.
std::function<bool(QWidget*, const QString&, const QString&, QString*)> Tfm_outline::AskName = RunNamePrompt;

// --- the tree control ------------------------------------------------------------

TOutlineTreeWidget::TOutlineTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  // Items are never edited in place and only one is selected at a time. Renaming goes through
  // RenameItem.
  setDragDropMode(QAbstractItemView::InternalMove);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// A drag started in another widget is refused from the moment it enters.
void TOutlineTreeWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (e->source() == this)
    e->acceptProposedAction();
  else
    e->ignore();
}

void TOutlineTreeWidget::dragMoveEvent(QDragMoveEvent* e) {
  QTreeWidgetItem* target = itemAt(e->position().toPoint());
  // The source is always the current item. Without a CanDrop callback every drop is refused.
  const bool ok = e->source() == this && target && CanDrop && CanDrop(currentItem(), target);
  if (ok)
    e->acceptProposedAction();
  else
    e->ignore();
}

void TOutlineTreeWidget::dropEvent(QDropEvent* e) {
  QTreeWidgetItem* target = itemAt(e->position().toPoint());
  QTreeWidgetItem* source = currentItem();
  // The tree is rebuilt by the panel; the control never moves items itself.
  e->setDropAction(Qt::IgnoreAction);
  e->accept();
  // The same checks are repeated at the drop, so Dropped fires only for a pair that CanDrop
  // accepts.
  if (e->source() == this && source && target && CanDrop && CanDrop(source, target))
    emit Dropped(source, target);
}

// --- the panel --------------------------------------------------------------------

Tfm_outline::Tfm_outline(TEditor& editor, QWidget* parent) : QWidget(parent), ed_(editor) {
  setObjectName("Tfm_outline");
  setWindowTitle(QStringLiteral("大纲级别"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Shortcuts use WidgetWithChildrenShortcut, so F2, F3 and Ctrl+Delete act only while focus is
  // inside the panel.
  auto make = [this](const char* name, const QString& text, const QKeySequence& key = {}) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(a);
    return a;
  };
  newFolder_ = make("N_newfolder", QStringLiteral("新建子目录"), QKeySequence(Qt::Key_F3));
  delete_ = make("N_delete", QStringLiteral("删除节点"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  rename_ = make("N_rename", QStringLiteral("重命名"), QKeySequence(Qt::Key_F2));
  toggle_ = make("N_toggle", QStringLiteral("展开收起当前目录"));
  grouping_ = make("N_grouping", QStringLiteral("根据分组查看"));
  hide_ = make("N_hide", QStringLiteral("隐藏窗口"));
  // The tool bar and the context menu share these QAction objects, so UpdateActions enables or
  // disables both at once.
  bar->addActions({newFolder_, delete_, rename_, toggle_});
  bar->addSeparator();
  bar->addActions({grouping_, hide_});
  layout->addWidget(bar);

  view_ = new TOutlineTreeWidget(this);
  view_->setObjectName("TreeView1");
  view_->setHeaderHidden(true);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(view_);

  connect(newFolder_, &QAction::triggered, this, &Tfm_outline::NewFolder);
  connect(delete_, &QAction::triggered, this, &Tfm_outline::DeleteItem);
  connect(rename_, &QAction::triggered, this, &Tfm_outline::RenameItem);
  connect(toggle_, &QAction::triggered, this, &Tfm_outline::ToggleBranch);
  connect(grouping_, &QAction::triggered, this, [this] {
    if (ShowGrouping) ShowGrouping();
  });
  connect(hide_, &QAction::triggered, this, [this] {
    if (HidePanel) HidePanel();
  });
  connect(view_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({newFolder_, delete_, rename_, toggle_});
    menu.addSeparator();
    menu.addActions({grouping_, hide_});
    menu.exec(view_->viewport()->mapToGlobal(at));
  });
  connect(view_, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
  // A click selects the work's line on the chart and repaints the canvas. Folders and the root
  // only update the actions.
  connect(view_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* w) {
    UpdateActions();
    TOutlineItem* item = ItemOf(w);
    if (!item || !item->IsWork()) return;
    // The work's line is selected on the chart.
    TSelectionIds ids;
    ids.WorkIds.push_back(item->Data);
    RestoreSelection(ed_.Chart(), ids);
    ed_.Canvas().Invalidate();
  });
  connect(view_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* w) {
    TOutlineItem* item = ItemOf(w);
    if (item && item->IsWork() && OpenWork) OpenWork(item->Data);
  });
  // Fill's own setExpanded calls fire these signals; filling_ keeps them from writing back into
  // the items while widgets are rebuilt. Only folders switch between pictures 6 and 5; the root
  // and works keep theirs.
  auto expandedChanged = [this](QTreeWidgetItem* w, bool open) {
    if (filling_) return;
    TOutlineItem* item = ItemOf(w);
    if (!item) return;
    item->Expanded = open;
    if (!item->IsRoot() && !item->IsWork()) {
      w->setIcon(0, OutlineIcon(open ? 6 : 5));
      w->setData(0, kImageRole, open ? 6 : 5);
    }
  };
  connect(view_, &QTreeWidget::itemExpanded, this,
          [expandedChanged](QTreeWidgetItem* w) { expandedChanged(w, true); });
  connect(view_, &QTreeWidget::itemCollapsed, this,
          [expandedChanged](QTreeWidgetItem* w) { expandedChanged(w, false); });
  // An exception thrown while judging a drop is logged, shown to the user and treated as a
  // refusal, so a drag can never get past it.
  view_->CanDrop = [this](QTreeWidgetItem* s, QTreeWidgetItem* t) {
    try {
      return TOutlineTree::CanDrop(ItemOf(s), ItemOf(t));
    } catch (const std::exception& e) {
      LogError("TreeView1DragOver", e.what());
      ShowWarning("拖拉出错！");
      return false;
    }
  };
  connect(view_, &TOutlineTreeWidget::Dropped, this, &Tfm_outline::DropMenu);

  // The panel starts from the plan's outline. An empty outline gets its root only when the panel
  // is shown.
  tree_ = TOutlineTree::FromEntries(ed_.Plan().Outline);
  Fill();
}

// Returns nullptr for a widget not in the map; the map is valid only until the next Fill.
TOutlineItem* Tfm_outline::ItemOf(QTreeWidgetItem* w) const {
  auto it = items_.find(w);
  return it == items_.end() ? nullptr : it->second;
}

QTreeWidgetItem* Tfm_outline::WidgetOf(const TOutlineItem* item) const {
  auto it = widgets_.find(item);
  return it == widgets_.end() ? nullptr : it->second;
}

TOutlineItem* Tfm_outline::Selected() const { return ItemOf(view_->currentItem()); }

void Tfm_outline::Select(TOutlineItem* item) {
  if (QTreeWidgetItem* w = WidgetOf(item)) {
    view_->setCurrentItem(w);
    view_->scrollToItem(w);
  }
  UpdateActions();
}

// Selection survives a rebuild as this pre-order index, not as a pointer.
int Tfm_outline::SelectedIndex() const {
  TOutlineItem* s = Selected();
  return s ? tree_.IndexOf(s) : -1;
}

// Recurses in pre-order. Both maps are filled before RefreshItem, because RefreshItem looks the
// item up through ItemOf.
QTreeWidgetItem* Tfm_outline::AddItem(QTreeWidgetItem* parent, TOutlineItem* item) {
  auto* w = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view_);
  items_[w] = item;
  widgets_[item] = w;
  w->setText(0, Q(item->Caption));
  RefreshItem(w);
  for (auto& c : item->Children) AddItem(w, c.get());
  return w;
}

// Text and picture of one item; work items follow their work.
void Tfm_outline::RefreshItem(QTreeWidgetItem* w) {
  TOutlineItem* item = ItemOf(w);
  if (!item) return;
  int image = 5;
  if (item->IsRoot()) {
    image = 0;
  } else if (item->IsWork()) {
    image = 8;
    // A work item whose work is no longer in the plan keeps the blue arrow and its old caption. A
    // found work gives its name and its critical colour.
    if (const Twork* work = ed_.Plan().FindWork(static_cast<uint16_t>(item->Data))) {
      image = work->Critical ? 4 : 8;
      if (item->Caption != work->WorkName) item->Caption = work->WorkName;
    }
    w->setToolTip(0, QStringLiteral("双击节点可以查看修改工作信息！"));
  } else {
    // A folder shows the open picture only when it is expanded and has children.
    image = item->Expanded && !item->Children.empty() ? 6 : 5;
  }
  if (w->text(0) != Q(item->Caption)) w->setText(0, Q(item->Caption));
  // The icon is replaced only when the picture number changed or no icon is set yet.
  if (w->data(0, kImageRole).toInt() != image || w->icon(0).isNull()) {
    w->setIcon(0, OutlineIcon(image));
    w->setData(0, kImageRole, image);
  }
}

void Tfm_outline::Fill() {
  // Taken before clear(), since clearing drops the current item.
  const int selected = SelectedIndex();
  filling_ = true;
  view_->clear();
  items_.clear();
  widgets_.clear();
  if (TOutlineItem* root = tree_.Root()) {
    AddItem(nullptr, root);
    for (TOutlineItem* item : tree_.Items())
      if (QTreeWidgetItem* w = WidgetOf(item)) w->setExpanded(item->Expanded || item->IsRoot());
    if (TOutlineItem* again = tree_.ItemAt(selected)) view_->setCurrentItem(WidgetOf(again));
  }
  filling_ = false;
  UpdateActions();
}

// Rebuilding the tree costs the user's selection and open folders, so it is done only when the
// plan's outline really differs.
void Tfm_outline::Reload() {
  TPlan& plan = ed_.Plan();
  std::vector<std::unique_ptr<TOutlineEntry>> mine;
  tree_.ToEntries(mine);
  // The shape and the folders' names decide; the texts of the root and of
  // work items follow the plan anyway.
  bool same = mine.size() == plan.Outline.size();
  for (std::size_t i = 0; same && i < mine.size(); ++i) {
    const TOutlineEntry &a = *mine[i], &b = *plan.Outline[i];
    // Entries with positive Data or index 0 are compared without their caption. Only folder
    // captions can make two outlines differ.
    same = a.Data == b.Data && a.Index == b.Index && a.ParentIndex == b.ParentIndex &&
           a.NextIndex == b.NextIndex && (a.Data > 0 || a.Index == 0 || a.Caption == b.Caption);
  }
  // A root made by showing the panel stays until the plan has an outline.
  if (!same && !(plan.Outline.empty() && tree_.Root() && tree_.Root()->Children.empty())) {
    const int selected = SelectedIndex();
    // Folders the user had open or closed keep that state where the tree
    // still has the same shape.
    std::vector<bool> open;
    for (TOutlineItem* i : tree_.Items()) open.push_back(i->Expanded);
    TOutlineTree fresh = TOutlineTree::FromEntries(plan.Outline);
    const auto items = fresh.Items();
    // Open states are copied by pre-order position, and only when the item counts match. An item
    // open in either tree stays open.
    if (items.size() == open.size())
      for (std::size_t i = 0; i < items.size(); ++i) items[i]->Expanded = open[i] || items[i]->Expanded;
    tree_ = std::move(fresh);
    Fill();
    // The outline was taken back to nothing: a shown panel keeps its root.
    if (tree_.Empty() && isVisible()) PrepareShow();
    if (TOutlineItem* again = tree_.ItemAt(selected)) Select(again);
  }
  // The root shows the project's name.
  if (TOutlineItem* root = tree_.Root()) {
    // The compare ignores case, so a caption differing only in case is not overwritten.
    if (QString::compare(Q(root->Caption), Q(plan.Header.ProjName), Qt::CaseInsensitive) != 0)
      root->Caption = plan.Header.ProjName;
  }
  // Every item is refreshed so work names and critical icons follow the plan even when the tree
  // was kept.
  for (const auto& [w, item] : items_) RefreshItem(w);
}

// The root made here is not committed. It reaches the plan only with the next command that calls
// Commit.
void Tfm_outline::PrepareShow() {
  if (tree_.Empty()) {
    TOutlineItem* root = tree_.CreateRoot(ed_.Plan().Header.ProjName);
    root->Expanded = true;
    Fill();
    Select(root);
  } else if (view_->topLevelItemCount() > 0) {
    view_->scrollToItem(view_->topLevelItem(0));
  }
}

// PrepareShow runs first so that Reload sees the new root and keeps it under the empty-outline
// rule.
void Tfm_outline::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  PrepareShow();
  Reload();
}

// The root counts as folder-like. Delete stays enabled for it, but DeleteItem refuses the root.
void Tfm_outline::UpdateActions() {
  TOutlineItem* s = Selected();
  const bool folderLike = s && !s->IsWork();
  rename_->setEnabled(folderLike);
  newFolder_->setEnabled(folderLike);
  toggle_->setEnabled(folderLike);
  delete_->setEnabled(s != nullptr);
}

// Apply receives the command's name; its lambda copies the whole tree into plan.Outline.
bool Tfm_outline::Commit(const char* name) {
  const bool ok = ed_.Apply(name, [this] {
    tree_.ToEntries(ed_.Plan().Outline);
    return true;
  });
  // Refused (the plan could not be computed): the panel shows the plan's outline again.
  if (!ok) Reload();
  return ok;
}

void Tfm_outline::NewFolder() {
  TOutlineItem* parent = Selected();
  if (!parent) return;
  if (parent->IsWork()) {
    ShowWarning("不能在工作节点下面添加文件夹！");
    return;
  }
  QString text = QStringLiteral("新建子目录");
  if (!AskName(this, QStringLiteral("提示"), QStringLiteral("请输入子目录的名称"), &text)) return;
  const int parentIndex = tree_.IndexOf(parent);
  // The name is cut to 80 GBK bytes. The new folder's index is read before Fill and used again
  // after Commit.
  TOutlineItem* folder = tree_.AddFolder(parent, CutToGbkBytes(S(text), 80));
  parent->Expanded = true;
  const int at = tree_.IndexOf(folder);
  Fill();
  (void)parentIndex;
  Commit("NewFolder");
  Select(tree_.ItemAt(at));
}

void Tfm_outline::DeleteItem() {
  TOutlineItem* item = Selected();
  if (!item) return;
  if (item->IsRoot()) {
    ShowWarning("根节点不能被删除！");
    return;
  }
  if (AskOkCancel("确定要从大纲视图中删除该节点吗？") != Answer::Ok) return;
  // The selection goes to the previous sibling, else the next, else the parent.
  TOutlineItem* parent = item->Parent;
  const int row = item->Row();
  TOutlineItem* next = row > 0                                  ? parent->Children[row - 1].get()
                       : row + 1 < int(parent->Children.size()) ? parent->Children[row + 1].get()
                                                                : parent;
  tree_.Remove(item);
  // The index is read after removal, so it is the neighbour's position in the smaller tree.
  const int at = tree_.IndexOf(next);
  Fill();
  Commit("DeleteOutlineItem");
  Select(tree_.ItemAt(at));
}

void Tfm_outline::RenameItem() {
  TOutlineItem* item = Selected();
  if (!item) return;
  if (item->IsWork()) {
    ShowWarning("请切换到 修改工作状态，在图形编辑区域修改工作名称！");
    return;
  }
  QString text = Q(item->Caption);
  // An empty text is ignored as well, because AskName can be replaced by one that does not refuse
  // it.
  if (!AskName(this, QString(), QStringLiteral("请输入新的名称"), &text) || text.isEmpty()) return;
  const std::string name = CutToGbkBytes(S(text), 80);
  const int at = tree_.IndexOf(item);
  item->Caption = name;
  // Renaming the root also renames the project and marks the plan modified before the commit.
  if (item->IsRoot()) {
    TPlan& plan = ed_.Plan();
    plan.Header.ProjName = name;
    plan.Modified = true;
  }
  Fill();
  Commit("RenameOutlineItem");
  Select(tree_.ItemAt(at));
  if (item->IsRoot() && ProjectRenamed) ProjectRenamed();
}

void Tfm_outline::ToggleBranch() {
  QTreeWidgetItem* w = view_->currentItem();
  TOutlineItem* item = ItemOf(w);
  if (!item || item->IsWork()) return;
  // One flag shared by all items alternates the direction, and the first call collapses. Children
  // are set before their parent throughout the subtree.
  const bool open = !collapseNext_;
  collapseNext_ = !collapseNext_;
  std::function<void(QTreeWidgetItem*)> apply = [&](QTreeWidgetItem* i) {
    for (int c = 0; c < i->childCount(); ++c) apply(i->child(c));
    i->setExpanded(open);
  };
  apply(w);
}

bool Tfm_outline::DropAt(TOutlineItem* source, TOutlineItem* target, TOutlineDrop place) {
  // Move returns null when the outline refuses the place; the tree, the view and the plan then
  // stay unchanged.
  TOutlineItem* moved = tree_.Move(source, target, place);
  if (!moved) return false;
  const int at = tree_.IndexOf(moved);
  Fill();
  Commit("MoveOutlineItem");
  Select(tree_.ItemAt(at));
  return true;
}

void Tfm_outline::DropMenu(QTreeWidgetItem* sourceWidget, QTreeWidgetItem* targetWidget) {
  TOutlineItem* source = ItemOf(sourceWidget);
  TOutlineItem* target = ItemOf(targetWidget);
  // The pair is checked again here. The target becomes current so the user can see where the menu
  // applies.
  if (!TOutlineTree::CanDrop(source, target)) return;
  view_->setCurrentItem(targetWidget);
  QMenu menu(this);
  QAction* before = menu.addAction(QStringLiteral("添加到节点上方"));
  QAction* child = menu.addAction(QStringLiteral("添加为子节点"));
  QAction* after = menu.addAction(QStringLiteral("添加到节点下方"));
  // Each place is enabled only where PlaceAllowed accepts it for the target. Dismissing the menu
  // moves nothing.
  before->setEnabled(TOutlineTree::PlaceAllowed(target, TOutlineDrop::Before));
  child->setEnabled(TOutlineTree::PlaceAllowed(target, TOutlineDrop::Child));
  after->setEnabled(TOutlineTree::PlaceAllowed(target, TOutlineDrop::After));
  QAction* chosen = menu.exec(QCursor::pos());
  if (!chosen) return;
  const TOutlineDrop place = chosen == before  ? TOutlineDrop::Before
                             : chosen == child ? TOutlineDrop::Child
                                               : TOutlineDrop::After;
  DropAt(source, target, place);
}

}  // namespace varuno
