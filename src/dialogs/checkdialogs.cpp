/*
 * Runs two modal dialogs on the stack and reports the choice through the return value. The
 * network-check dialog writes its options back through the two pointers only when 确定 is pressed.
 * The component dialog lists the member names and maps its three buttons to 1, -1 and 0. Widgets
 * are created without a parent and taken over by the dialog through its layouts, so they are
 * destroyed with the dialog when the function returns.
 */
#include "dialogs/checkdialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace varuno {

bool RunPertCheckDialog(QWidget* parent, bool* startEndCheck, bool* logicCheck) {
  QDialog dialog(parent);
  dialog.setObjectName("Tfm_PertCheck");
  dialog.setWindowTitle(QStringLiteral("网图检查"));
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(&dialog);
  auto* startEnd = new QCheckBox(QStringLiteral("唯一起始点终节点检查"));
  startEnd->setObjectName("cbStartEndPtCheck");
  startEnd->setChecked(*startEndCheck);
  auto* logic = new QCheckBox(QStringLiteral("多余逻辑关系检查"));
  logic->setObjectName("cbLogRelationCheck");
  logic->setChecked(*logicCheck);
  layout->addWidget(startEnd);
  layout->addWidget(logic);
  auto* ok = new QPushButton(QStringLiteral("确定"));
  ok->setObjectName("btnOk");
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  // 确定 is the only way to accept; closing the window rejects and leaves both flags as they were.
  // The checkboxes are still alive here because the dialog outlives exec.
  if (dialog.exec() != QDialog::Accepted) return false;
  *startEndCheck = startEnd->isChecked();
  *logicCheck = logic->isChecked();
  return true;
}

int RunComponentDialog(QWidget* parent, const std::string& label, const std::vector<std::string>& names,
                       bool canGroup, bool canUngroup) {
  QDialog dialog(parent);
  dialog.setObjectName("Tfm_comp");
  dialog.setWindowTitle(QStringLiteral("组件"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* name = new QLabel(QStringLiteral("组件名称：") + QString::fromStdString(label));
  name->setObjectName("lbName");
  name->setWordWrap(true);
  layout->addWidget(name);
  auto* list = new QListWidget;
  list->setObjectName("lbWorks");
  for (const std::string& n : names) list->addItem(QString::fromStdString(n));
  // The list only shows the works: a click clears its selection.
  QObject::connect(list, &QListWidget::itemClicked, list, [list] { list->clearSelection(); });
  layout->addWidget(list);
  auto* row = new QHBoxLayout;
  auto* group = new QPushButton(QStringLiteral("组件"));
  group->setObjectName("btnGroup");
  group->setEnabled(canGroup);
  auto* ungroup = new QPushButton(QStringLiteral("解组"));
  ungroup->setObjectName("btnUngroup");
  ungroup->setEnabled(canUngroup);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  cancel->setObjectName("btnCancel");
  row->addStretch();
  row->addWidget(group);
  row->addWidget(ungroup);
  row->addWidget(cancel);
  layout->addLayout(row);
  int result = 0;
  // result is captured by reference and read after exec returns. A rejected dialog returns 0
  // whatever result holds.
  QObject::connect(group, &QPushButton::clicked, &dialog, [&] {
    result = 1;
    dialog.accept();
  });
  QObject::connect(ungroup, &QPushButton::clicked, &dialog, [&] {
    result = -1;
    dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  (canGroup ? group : canUngroup ? ungroup : cancel)->setDefault(true);
  if (dialog.exec() != QDialog::Accepted) return 0;
  return result;
}

}  // namespace varuno
