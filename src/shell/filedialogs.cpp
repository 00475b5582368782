/*
 * Runs the program's file dialogs. A request's filter string of "label|patterns" pairs becomes
 * QFileDialog name filters, and the default suffix follows whichever filter the user picks. The
 * answer carries the chosen file name and the 1-based index of the chosen filter. When a hook is
 * installed, it answers every request instead of the dialog.
 */
#include "shell/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace varuno {
namespace {
// A function-local static, so the hook exists on first use; it stays empty until
// InstallFileDialogHook sets one.
TFileDialogHook& Hook() {
  static TFileDialogHook hook;
  return hook;
}

// "A(*.a)|*.a|B(*.b)|*.b" -> the name filters QFileDialog takes.
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  // Pairs are read two at a time, so a trailing label without patterns is dropped. Example:
  // "Plan(*.p)|*.p;*.q" becomes "Plan (*.p *.q)".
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

QStringList FilterSuffixes(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // The first pattern names the extension: "*.jpg;*.jpeg" -> "jpg".
    const QString first = parts[i + 1].split(';').first().trimmed();
    const qsizetype dot = first.lastIndexOf('.');
    const QString suffix = dot >= 0 ? first.mid(dot + 1) : QString();
    // Wildcard extensions such as "*.*" give an empty entry rather than none, so the list stays
    // index-aligned with NameFilters.
    out << (suffix.contains('*') || suffix.contains('?') ? QString() : suffix);
  }
  return out;
}

TFileDialogAnswer RunFileDialog(QWidget* parent, const TFileDialogRequest& r) {
  if (Hook()) return Hook()(parent, r);
  QFileDialog dialog(parent, r.title, r.folder);
  const QStringList filters = NameFilters(r.filter);
  dialog.setNameFilters(filters);
  // A name typed without an extension gets the one of the filter the user
  // chose ("*.*" adds none), so that the dialog's overwrite question and the
  // file written agree with the chosen format.
  const QStringList suffixes = FilterSuffixes(r.filter);
  auto suffixFor = [&](const QString& nameFilter) {
    // Looks up by label text; an unknown label falls back to the request's defaultSuffix.
    const qsizetype i = filters.indexOf(nameFilter);
    return i >= 0 && i < suffixes.size() ? suffixes[i] : r.defaultSuffix;
  };
  dialog.setDefaultSuffix(filters.isEmpty() ? r.defaultSuffix : suffixFor(filters.first()));
  QObject::connect(&dialog, &QFileDialog::filterSelected,
                   [&](const QString& nameFilter) { dialog.setDefaultSuffix(suffixFor(nameFilter)); });
  dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  TFileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.fileName = dialog.selectedFiles().first();
  // An unmatched filter gives indexOf -1, hence 0, which the next line turns into 1.
  answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (answer.filterIndex <= 0) answer.filterIndex = 1;
  if (r.save && QFileInfo(answer.fileName).suffix().isEmpty()) {
    const QString suffix = suffixFor(dialog.selectedNameFilter());
    if (!suffix.isEmpty()) answer.fileName += "." + suffix;
  }
  return answer;
}

// Returns the hook it replaces so the caller can put it back.
TFileDialogHook InstallFileDialogHook(TFileDialogHook hook) {
  TFileDialogHook previous = Hook();
  Hook() = std::move(hook);
  return previous;
}

}  // namespace varuno
