/*
 * Shows the program's prompts as modal Qt message boxes with Chinese button captions and turns the
 * button pressed into an Answer. Each method passes its icon, title and buttons to Run, which
 * builds the box over parent_, renames the standard buttons present and returns exec's result.
 * FromButton then maps that result.
 */
#include "shell/qtprompter.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace varuno {
namespace {
const QString kInfoTitle = QStringLiteral("提示信息");
const QString kAskTitle = QStringLiteral("请选择下一步操作");

// Every other result, including Cancel, becomes Answer::Cancel.
Answer FromButton(int b) {
  switch (b) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

int Run(QWidget* parent, QMessageBox::Icon icon, const QString& title, const std::string& text,
        QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, QString::fromStdString(text), buttons, parent);
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {{QMessageBox::Ok, "确定"},
                                                                          {QMessageBox::Cancel, "取消"},
                                                                          {QMessageBox::Yes, "是"},
                                                                          {QMessageBox::No, "否"}};
  // button() gives null for buttons that are not in the set, so only the buttons shown are
  // renamed.
  for (const auto& [button, caption] : captions)
    if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(caption));
  return box.exec();
}
}  // namespace

void QtPrompter::ShowWarning(const std::string& text) {
  Run(parent_, QMessageBox::Warning, kInfoTitle, text, QMessageBox::Ok);
}
Answer QtPrompter::AskOkCancel(const std::string& text) {
  return FromButton(
      Run(parent_, QMessageBox::Question, kAskTitle, text, QMessageBox::Ok | QMessageBox::Cancel));
}
Answer QtPrompter::AskYesNoCancel(const std::string& text) {
  // The three-way question uses no icon, unlike the other questions.
  return FromButton(Run(parent_, QMessageBox::NoIcon, kAskTitle, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
}
Answer QtPrompter::AskYesNo(const std::string& text) {
  return FromButton(Run(parent_, QMessageBox::Question, kAskTitle, text, QMessageBox::Yes | QMessageBox::No));
}

}  // namespace varuno
