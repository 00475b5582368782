#include "shell/filedialogs.h"

#include <QFileDialog>

namespace varuno {
namespace {
TFileDialogHook& Hook() {
  static TFileDialogHook hook;
  return hook;
}

// "A(*.a)|*.a|B(*.b)|*.b" -> the name filters QFileDialog takes.
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    if (!label.contains('('))
      label += " (" + patterns + ")";
    else
      label = label.left(label.indexOf('(')) + " (" + patterns + ")";
    out << label;
  }
  return out;
}
}  // namespace

TFileDialogAnswer RunFileDialog(QWidget* parent, const TFileDialogRequest& r) {
  if (Hook()) return Hook()(parent, r);
  QFileDialog dialog(parent, r.title, r.folder);
  const QStringList filters = NameFilters(r.filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(r.defaultSuffix);
  dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  TFileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.fileName = dialog.selectedFiles().first();
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (answer.filterIndex <= 0) answer.filterIndex = 1;
  return answer;
}

TFileDialogHook InstallFileDialogHook(TFileDialogHook hook) {
  TFileDialogHook previous = Hook();
  Hook() = std::move(hook);
  return previous;
}

}  // namespace varuno
