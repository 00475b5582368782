// The dialogs of the float, view, resource, import and export states,
// answered with the program's own windows.
#include "dialogs/timediffdialog.h"
#include "dialogs/transferdialogs.h"
#include "resources/resdialogs.h"
#include "shell/dialoghooks.h"
#include "shell/filedialogs.h"
#include "shell/shelleditdialogs.h"

#ifdef VARUNO_HAS_WORK_DIALOG
#include "dialogs/workinfodialog.h"
#endif

namespace varuno {
namespace {

// The program's file dialogs (tests answer them through the hook).
TChooseFile ProgramFileDialog(QWidget* parent) {
  // The returned callable keeps only the parent pointer, which must outlive every call made
  // through it.
  return [parent](bool save, const QString& title, const QString& filter) {
    TFileDialogRequest r;
    r.title = title;
    // "A (*.a);;B (*.b)" as the program writes it: "A(*.a)|*.a|B(*.b)|*.b".
    QStringList parts;
    for (const QString& f : filter.split(";;")) {
      // For "Plans (*.spex)", open is 6 and close is 13, so the pattern kept is "*.spex". An entry
      // lacking a "(" followed by a ")" gets "*.*".
      const int open = f.indexOf('('), close = f.indexOf(')');
      parts << f << (open >= 0 && close > open ? f.mid(open + 1, close - open - 1) : QStringLiteral("*.*"));
    }
    r.filter = parts.join('|');
    // The request asks RunFileDialog to add the suffix "spex" when the user types a name without
    // one.
    r.defaultSuffix = "spex";
    r.save = save;
    return RunFileDialog(parent, r).fileName;
  };
}

}  // namespace

bool TShellEditDialogs::TimeDiff(const TTimeDiffRequest& request, int* newStart) {
  Tfm_TimeDiff dialog(request.work, request.StartDate, request.CalStart, parent_);
  // A rejected dialog leaves *newStart as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  *newStart = dialog.NewStart();
  return true;
}

void TShellEditDialogs::ExamineWork(const TWorkDialogRequest& request,
                                    const std::vector<TWorkNeighbour>& predecessors,
                                    const std::vector<TWorkNeighbour>& successors) {
#ifdef VARUNO_HAS_WORK_DIALOG
  TWorkInfoInput in;
  in.work = request.work;
  in.StartDate = request.StartDate;
  // The fixed mode value replaces request.InfoMode, which WorkInfo passes through unchanged.
  in.InfoMode = 3;
  for (const auto& n : predecessors) in.Predecessors.push_back({n.WorkID, n.WorkName, n.RunTime});
  for (const auto& n : successors) in.Successors.push_back({n.WorkID, n.WorkName, n.RunTime});
  Twork out;
  // ExamineWork returns nothing, so the dialog's result and whatever it writes to out are not
  // passed on.
  RunWorkInfoDialog(parent_, in, &out);
#else
  (void)request, (void)predecessors, (void)successors;
#endif
}

bool TShellEditDialogs::ExportFile(const std::vector<std::string>& workNames, std::string* fileName) {
  Tfm_Export dialog(workNames, parent_);
  // The file chooser is parented to the export dialog itself, so it opens above that dialog and
  // not above the document window.
  dialog.ChooseFile = ProgramFileDialog(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  *fileName = dialog.FileName().toStdString();
  return true;
}

bool TShellEditDialogs::ImportFile(std::string* fileName) {
  Tfm_Import dialog(parent_);
  dialog.ChooseFile = ProgramFileDialog(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  *fileName = dialog.FileName().toStdString();
  return true;
}

bool TShellEditDialogs::ImportPassword(const std::string& stored) {
  // When the OpenPassword hook is empty, && stops before the call and the import password counts
  // as refused.
  return DialogHooks().OpenPassword && DialogHooks().OpenPassword(parent_, stored);
}

bool TShellEditDialogs::ResMount(TPlan& plan, const std::string& resourceName, int fromDay, int toDay) {
  // The dialog receives the plan by reference and works on it directly; the return value is the
  // dialog's own answer.
  return RunResMountDialog(parent_, plan, resourceName, fromDay, toDay);
}

}  // namespace varuno
