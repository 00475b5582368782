#include "shell/shelleditdialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "outline/addoutlinedialog.h"
#include "outline/outlinepanel.h"
#include "shell/docwindow.h"

// The build says whether the work information dialog is part of the program
// (a definition on the command line, so that a compiler cache sees it).
#ifdef VARUNO_HAS_WORK_DIALOG
#include "dialogs/workinfodialog.h"
#endif

namespace varuno {

bool TShellEditDialogs::WorkInfo(const TWorkDialogRequest& request, Twork* out) {
#ifdef VARUNO_HAS_WORK_DIALOG
  TWorkInfoInput in;
  in.work = request.work;
  in.StartDate = request.StartDate;
  in.InfoMode = request.InfoMode;
  in.DefaultDuration = request.DefaultDuration;
  return RunWorkInfoDialog(parent_, in, out);
#else
  // Without the work information dialog a new work takes the values it was
  // prepared with.
  *out = request.work;
  return true;
#endif
}

int TShellEditDialogs::StateStandard(const std::vector<std::pair<int, std::string>>& works) {
  QDialog dialog(parent_);
  dialog.setObjectName("Tfrm_StateStandard");
  dialog.setWindowTitle(QStringLiteral("国标模式添加虚工作"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* note =
      new QLabel(QStringLiteral("国标模式中不能两个工作有同样开始节点和结束节点，需要添另一个虚工作，"
                                "请您选择一个工作在其后添加虚工作"));
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addWidget(new QLabel(QStringLiteral("选择取消不添加虚工作")));
  auto* list = new QListWidget;
  list->addItem(QStringLiteral("不添加"));
  for (const auto& [id, text] : works) list->addItem(QString::fromStdString(text));
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return -1;
  // The number before the first "-" of the chosen entry.
  const QString text = list->currentItem()->text();
  bool ok = false;
  const int id = text.section('-', 0, 0).toInt(&ok);
  return ok ? id : -1;
}

bool TShellEditDialogs::AddOutline(const std::vector<TOutlineCandidate>& works, TOutlineTarget* target) {
  int choice = 0;
  if (!RunAddOutlineDialog(parent_, works, &choice)) return false;
  target->Choice = choice;
  target->SelectedIndex = -1;
  if (auto* doc = qobject_cast<Tfm_pert*>(parent_); doc && doc->OutlinePanel())
    target->SelectedIndex = doc->OutlinePanel()->SelectedIndex();
  return true;
}

}  // namespace varuno
