#pragma once
// The dialogs the editing operations open, answered with the program's own
// windows.
#include "editing/editdialogs.h"

class QWidget;

namespace varuno {

class TShellEditDialogs : public TEditDialogs {
 public:
  explicit TShellEditDialogs(QWidget* parent) : parent_(parent) {}
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override;
  int StateStandard(const std::vector<std::pair<int, std::string>>& works) override;
  bool PertCheck(bool* startEndCheck, bool* logicCheck) override;
  int Component(const std::string& label, const std::vector<std::string>& names, bool canGroup,
                bool canUngroup) override;

 private:
  QWidget* parent_;
};

}  // namespace varuno
