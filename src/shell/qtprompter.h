#pragma once
// The message boxes of the program, shown with QMessageBox.
#include <QPointer>
#include <QWidget>

#include "base/prompter.h"

namespace varuno {

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  void ShowWarning(const std::string& text) override;
  Answer AskOkCancel(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace varuno
