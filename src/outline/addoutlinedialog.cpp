/*
 * Builds a modal dialog that lists candidate works, greys those already in the outline, and asks
 * through three radio buttons where new entries go; RunAddOutlineDialog runs it and hands back the
 * checked button's ID as the choice.
 */
#include "outline/addoutlinedialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varuno {

Tfm_AddOutline::Tfm_AddOutline(const std::vector<TOutlineCandidate>& works, QWidget* parent)
    : QDialog(parent) {
  setObjectName("Tfm_AddOutline");
  setWindowTitle(QStringLiteral("大纲级别"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("ListBox1");
  // The list is only for reading: nothing in it can be selected, so the dialog answers only with a
  // target.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  for (const TOutlineCandidate& c : works) {
    auto* item = new QListWidgetItem(QString::fromStdString(c.Text()), list_);
    // A work already in the outline is shown greyed and is not added again.
    if (c.InOutline) item->setFlags(Qt::NoItemFlags);
  }
  layout->addWidget(list_, 1);
  layout->addWidget(new QLabel(QStringLiteral("灰掉的部分为大纲中已经存在的工作，")));
  layout->addWidget(new QLabel(QStringLiteral("将不会被再次添加！")));
  auto* box = new QGroupBox(QStringLiteral("添加到"), this);
  box->setObjectName("RadioGroup1");
  auto* boxLayout = new QVBoxLayout(box);
  target_ = new QButtonGroup(this);
  const char* const texts[] = {"大纲根节点", "大纲末尾节点", "当前选中节点"};
  // Button IDs 0 to 2 are the values Choice returns, in the order of the texts.
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(texts[i]), box);
    target_->addButton(r, i);
    boxLayout->addWidget(r);
  }
  target_->button(0)->setChecked(true);
  layout->addWidget(box);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(320, 420);
}

// checkedId is -1 when no button is checked, which falls back to 0, the root.
int Tfm_AddOutline::Choice() const { return std::max(0, target_->checkedId()); }
void Tfm_AddOutline::SetChoice(int choice) {
  // An ID with no button is ignored and the current choice stays.
  if (QAbstractButton* b = target_->button(choice)) b->setChecked(true);
}

bool RunAddOutlineDialog(QWidget* parent, const std::vector<TOutlineCandidate>& works, int* choice) {
  Tfm_AddOutline dialog(works, parent);
  // On cancel `choice` is left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  *choice = dialog.Choice();
  return true;
}

}  // namespace varuno
