/*
 * Implements the export and import file-choice dialogs. Each dialog's OK button is routed to its
 * own OkClick. OkClick asks for a file through the ChooseFile callback when one is set, and
 * through a QFileDialog otherwise. It then stores the name for FileName() and accepts. Cancel goes
 * straight to reject through the shared button-box helper.
 */
#include "dialogs/transferdialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace varuno {
namespace {

QString AskWithQt(QWidget* parent, bool save, const QString& title, const QString& filter) {
  // The empty directory argument lets QFileDialog start in its default location; cancelling
  // returns an empty string, which both OkClick methods treat as no choice.
  if (save) return QFileDialog::getSaveFileName(parent, title, {}, filter);
  return QFileDialog::getOpenFileName(parent, title, {}, filter);
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  // Only rejected is wired here: each caller connects accepted to its own OkClick, so the dialog
  // is accepted only after a file is chosen.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

QString ExportFilter() { return QStringLiteral("Varuno网络计划文件(*.spex)"); }
// The ";;" separates two filters, so the import file dialog offers both extensions.
QString ImportFilter() { return QStringLiteral("Varuno网络图文件 (*.spex);;Varuno网络计划文件 (*.spt)"); }

Tfm_Export::Tfm_Export(const std::vector<std::string>& workNames, QWidget* parent) : QDialog(parent) {
  setObjectName("Tfm_Export");
  setWindowTitle(QStringLiteral("导出工作"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("您选定了以下工作：")));
  lbWorks = new QListWidget;
  for (const auto& name : workNames) lbWorks->addItem(QString::fromStdString(name));
  layout->addWidget(lbWorks);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &Tfm_Export::OkClick);
  layout->addWidget(buttons);
}

void Tfm_Export::OkClick() {
  QString name = ChooseFile ? ChooseFile(true, windowTitle(), ExportFilter())
                            : AskWithQt(this, true, windowTitle(), ExportFilter());
  name = name.trimmed();
  if (name.isEmpty()) {
    // An empty or all-blank name closes the export dialog as rejected, so FileName() stays empty.
    reject();  // the file dialog was cancelled
    return;
  }
  // The extension is added only when the file part has no dot, so "plan" becomes "plan.spex" while
  // "plan.v2" is kept as typed; dots in folder names do not count because only fileName() is
  // checked.
  if (!QFileInfo(name).fileName().contains('.')) name += ".spex";
  fileName_ = name;
  accept();
}

Tfm_Import::Tfm_Import(QWidget* parent) : QDialog(parent) {
  setObjectName("Tfm_Import");
  setWindowTitle(QStringLiteral("导入工作"));
  auto* layout = new QVBoxLayout(this);
  auto* source = new QGroupBox(QStringLiteral("导入工作来源"));
  auto* sourceLayout = new QVBoxLayout(source);
  rbDisk = new QRadioButton(QStringLiteral("磁盘文件"));
  rbDisk->setChecked(true);
  sourceLayout->addWidget(rbDisk);
  layout->addWidget(source);
  memo = new QPlainTextEdit;
  memo->setReadOnly(true);
  memo->setPlainText(QStringLiteral(
      "    如果双击处没有工作\n，那么是处于空白导入状\n态如果双击处有工作，则\n是替换导入状态"));
  memo->setFixedHeight(90);
  layout->addWidget(memo);
  auto* buttons = OkCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &Tfm_Import::OkClick);
  layout->addWidget(buttons);
}

void Tfm_Import::OkClick() {
  const QString title = QStringLiteral("请选择要导入的文件");
  const QString name =
      ChooseFile ? ChooseFile(false, title, ImportFilter()) : AskWithQt(this, false, title, ImportFilter());
  // On an empty choice the dialog stays open, so the user can press OK again or cancel.
  if (name.trimmed().isEmpty()) return;
  fileName_ = name;
  accept();
}

}  // namespace varuno
