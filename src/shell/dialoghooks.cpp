/*
 * Keeps one process-wide set of dialog hooks, built on first use from lambdas that open the real
 * overview and password dialogs. Tests may overwrite the set; ResetDialogHooks puts the real
 * dialogs back.
 */
#include "shell/dialoghooks.h"

#include "dialogs/attributedialog.h"
#include "dialogs/passworddialogs.h"

namespace varuno {
namespace {
TDialogHooks RealDialogs() {
  TDialogHooks h;
  h.ProjectOverview = [](QWidget* parent, TProjectHeader& header) {
    Tfm_Attribute dialog(header, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The header is written only when the dialog is accepted.
    header = dialog.Header();
    return true;
  };
  h.OpenPassword = [](QWidget* parent, const std::string& password) {
    Tfm_openPsw dialog(password, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  return h;
}
}  // namespace

TDialogHooks& DialogHooks() {
  static TDialogHooks hooks = RealDialogs();
  return hooks;
}

void ResetDialogHooks() { DialogHooks() = RealDialogs(); }

}  // namespace varuno
