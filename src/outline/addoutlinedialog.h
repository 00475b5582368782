#pragma once
// Tfm_AddOutline ("大纲级别"): the works offered to the outline, those
// already in it greyed, and where they go ("添加到").
#include <QDialog>
#include <vector>

#include "editing/editdialogs.h"

class QListWidget;
class QButtonGroup;

namespace varuno {

class Tfm_AddOutline : public QDialog {
  Q_OBJECT
 public:
  explicit Tfm_AddOutline(const std::vector<TOutlineCandidate>& works, QWidget* parent = nullptr);
  // 0 "大纲根节点" (default), 1 "大纲末尾节点", 2 "当前选中节点".
  int Choice() const;
  void SetChoice(int choice);
  QListWidget* List() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
  QButtonGroup* target_ = nullptr;
};

// Shows the dialog; true when accepted, with the choice.
bool RunAddOutlineDialog(QWidget* parent, const std::vector<TOutlineCandidate>& works, int* choice);

}  // namespace varuno
