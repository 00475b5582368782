/*
 * Declares the TEditDialogs implementation that the editing operations call when they need an
 * answer from the user. Each override opens a modal Qt window parented to the widget given at
 * construction, then returns the user's answer through its result or out-parameters. The
 * definitions are spread over several source files.
 */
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
  // The float, view, transfer and resource dialogs (transferhooks.cpp).
  bool TimeDiff(const TTimeDiffRequest& request, int* newStart) override;
  void ExamineWork(const TWorkDialogRequest& request, const std::vector<TWorkNeighbour>& predecessors,
                   const std::vector<TWorkNeighbour>& successors) override;
  bool ExportFile(const std::vector<std::string>& workNames, std::string* fileName) override;
  bool ImportFile(std::string* fileName) override;
  bool ImportPassword(const std::string& stored) override;
  bool ResMount(TPlan& plan, const std::string& resourceName, int fromDay, int toDay) override;
  bool AddOutline(const std::vector<TOutlineCandidate>& works, TOutlineTarget* target) override;
  bool DeleteSelection(const std::vector<std::string>& names) override;  // deleteselectdialog.cpp

 private:
  // Parent of every dialog these methods open; not owned. AddOutline also casts it to the document
  // window, and when that cast fails SelectedIndex stays -1.
  QWidget* parent_;
};

}  // namespace varuno
