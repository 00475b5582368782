#pragma once
// The file dialogs of the program go through one replaceable hook, so that
// tests can answer them without a modal loop.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace varuno {

struct TFileDialogRequest {
  QString title;
  QString folder;         // initial folder
  QString filter;         // "A(*.a)|*.a|B(*.b)|*.b" as the program writes filters
  QString defaultSuffix;  // without the dot
  bool save = false;      // a save dialog (with the overwrite prompt)
};
struct TFileDialogAnswer {
  QString fileName;     // empty: cancelled
  int filterIndex = 1;  // 1-based index of the chosen filter
};

using TFileDialogHook = std::function<TFileDialogAnswer(QWidget* parent, const TFileDialogRequest&)>;

// The extension each filter of a "A(*.a)|*.a|..." text stands for, without the
// dot; empty for a filter of any extension ("*.*").
QStringList FilterSuffixes(const QString& filter);

// Shows the dialog (QFileDialog unless a hook is installed).
TFileDialogAnswer RunFileDialog(QWidget* parent, const TFileDialogRequest& request);
// Installs a hook (tests); returns the previous one. An empty hook restores QFileDialog.
TFileDialogHook InstallFileDialogHook(TFileDialogHook hook);

}  // namespace varuno
