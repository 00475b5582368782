// "选中的工作": the works about to be deleted, confirmed with OK.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "shell/shelleditdialogs.h"

namespace varuno {

// Builds a modal dialog on the stack, parented to parent_, that lists names in the order given.
// Returns true only when OK accepts it; Cancel or closing the window gives false.
bool TShellEditDialogs::DeleteSelection(const std::vector<std::string>& names) {
  QDialog dialog(parent_);
  dialog.setObjectName("Tfm_delSelect");
  dialog.setWindowTitle(QStringLiteral("选中的工作"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("您选定了以下工作：")));
  auto* list = new QListWidget;
  list->setObjectName("lbWorks");
  // Duplicate names appear as many times as they occur. An empty vector still shows the dialog,
  // with an empty list.
  for (const std::string& n : names) list->addItem(QString::fromStdString(n));
  layout->addWidget(list);
  auto* warning = new QLabel(QStringLiteral("警告："));
  warning->setStyleSheet("color: #c00000; font-weight: bold;");
  layout->addWidget(warning);
  layout->addWidget(new QLabel(QStringLiteral("  您确认删除这些工作") + QStringLiteral("吗？")));
  auto* buttons = new QDialogButtonBox;
  // The two buttons get accept and reject roles, so the box's accepted and rejected signals below
  // close the dialog with the matching result.
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace varuno
