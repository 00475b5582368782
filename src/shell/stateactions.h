#pragma once
// The menu item and editing-bar button of the editing states that have no
// member of their own in the main window: import, export, float, empty
// rows, view and resources.
#include <QKeySequence>
#include <vector>

namespace varuno {

struct TStateAction {
  int State;
  const char* MenuName;  // "Nedit_…"
  const char* MenuText;
  Qt::Key Key;             // plain letter, no modifier
  const char* ButtonName;  // "sp_…"
  const char* ButtonText;
  const char* Icon;  // in the icon resources
  const char* Hint;
};

// In the order of the edit menu.
const std::vector<TStateAction>& StateActions();

}  // namespace varuno
