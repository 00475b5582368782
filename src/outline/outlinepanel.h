#pragma once
// Tfm_outline: the outline tree side panel of a document window. Under a
// root named after the project the user makes folders, sorts works into
// them and moves branches by drag and drop. The tree is the plan's outline
// (TPlan::Outline): every change is written back to the plan through the
// editor's door, so it is saved with the plan and taken back by undo.
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>

#include "model/outlinetree.h"

class QAction;
class QMenu;

namespace varuno {

class TEditor;

// The tree control: drags only inside itself, and only where the outline
// allows a drop; the drop itself is left to the panel.
class TOutlineTreeWidget : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TOutlineTreeWidget(QWidget* parent = nullptr);
  std::function<bool(QTreeWidgetItem* source, QTreeWidgetItem* target)> CanDrop;
 signals:
  void Dropped(QTreeWidgetItem* source, QTreeWidgetItem* target);

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
};

class Tfm_outline : public QWidget {
  Q_OBJECT
 public:
  explicit Tfm_outline(TEditor& editor, QWidget* parent = nullptr);

  // A double click on a work item (the document opens the work dialog).
  std::function<void(int workId)> OpenWork;
  // The root was renamed: the project name changed (the document rebuilds
  // its chart and title).
  std::function<void()> ProjectRenamed;
  // "根据分组查看" and "隐藏窗口".
  std::function<void()> ShowGrouping;
  std::function<void()> HidePanel;
  // The name prompt; tests replace it. Returns false when cancelled.
  static std::function<bool(QWidget* parent, const QString& caption, const QString& label, QString* text)>
      AskName;

  // Reads the plan's outline again when it changed outside the panel (a
  // change through the door, undo, a file read) and refreshes the texts and
  // icons of the root and the works from the plan.
  void Reload();
  // What showing the panel does: an empty outline gets its root (the
  // project's name), selected; otherwise the first item is scrolled to.
  void PrepareShow();

  TOutlineTree& Tree() { return tree_; }
  QTreeWidget* TreeWidget() const { return view_; }
  TOutlineItem* Selected() const;
  void Select(TOutlineItem* item);
  // Pre-order position of the selected item, -1 for none.
  int SelectedIndex() const;

  // The commands of the tool bar and context menu.
  void NewFolder();     // "新建子目录"
  void DeleteItem();    // "删除节点"
  void RenameItem();    // "重命名"
  void ToggleBranch();  // "展开收起当前目录"
  // Moves the source (with its subtree) to a place at the target; false
  // when the outline refuses it (nothing changes).
  bool DropAt(TOutlineItem* source, TOutlineItem* target, TOutlineDrop place);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Fill();
  QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, TOutlineItem* item);
  void RefreshItem(QTreeWidgetItem* w);
  void UpdateActions();
  // Writes the tree into the plan as one undoable change.
  bool Commit(const char* name);
  void DropMenu(QTreeWidgetItem* source, QTreeWidgetItem* target);
  TOutlineItem* ItemOf(QTreeWidgetItem* w) const;
  QTreeWidgetItem* WidgetOf(const TOutlineItem* item) const;

  TEditor& ed_;
  TOutlineTree tree_;
  TOutlineTreeWidget* view_ = nullptr;
  QAction *newFolder_, *delete_, *rename_, *toggle_, *grouping_, *hide_;
  bool collapseNext_ = true;
  bool filling_ = false;
  std::unordered_map<QTreeWidgetItem*, TOutlineItem*> items_;
  std::unordered_map<const TOutlineItem*, QTreeWidgetItem*> widgets_;
};

}  // namespace varuno
