#pragma once
// Modal dialogs the document window opens go through replaceable hooks, so
// that tests can say "the user accepted the dialog with these values".
#include <functional>
#include <string>

#include "model/records.h"

class QWidget;

namespace varuno {

struct TDialogHooks {
  // The project overview: edits the header; false when cancelled.
  std::function<bool(QWidget* parent, TProjectHeader& header)> ProjectOverview;
  // The open prompt of a protected plan: true when the right password was given.
  std::function<bool(QWidget* parent, const std::string& password)> OpenPassword;
};

// The hooks in use (the real dialogs unless replaced).
TDialogHooks& DialogHooks();
// Restores the real dialogs.
void ResetDialogHooks();

}  // namespace varuno
