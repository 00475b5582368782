/*
 * Holds one fixed table of the six editing states that the main window builds a menu item and an
 * editing-bar button for. Each entry pairs a state constant with its menu name, text and key, its
 * button name and text, its icon and its hint.
 */
#include "shell/stateactions.h"

#include "model/modes.h"

namespace varuno {

const std::vector<TStateAction>& StateActions() {
  // A function-local static, built on the first call; every later call returns a reference to the
  // same vector.
  static const std::vector<TStateAction> actions = {
      {kStateImport, "Nedit_input", "导入工作状态(&I)", Qt::Key_I, "sp_input", "导入", "input", "导入工作"},
      {kStateExport, "Nedit_output", "导出工作状态(&O)", Qt::Key_O, "sp_output", "导出", "output",
       "导出工作"},
      {kStateFloat, "Nedit_Timediff", "工作时差状态(&F)", Qt::Key_F, "sp_timediff", "时差", "timediff",
       "工作时差"},
      {kStateEmptyRows, "Nedit_space", "加删空层状态(&S)", Qt::Key_S, "sp_space", "空层", "space",
       "加删空层（Shift+双击删除）"},
      {kStateView, "Nedit_view", "查看工作状态(&V)", Qt::Key_V, "sp_view", "查看", "view", "查看工作"},
      {kStateResource, "Nedit_res", "资源编辑状态(&R)", Qt::Key_R, "sp_res", "资源", "resedit", "资源编辑"},
  };
  return actions;
}

}  // namespace varuno
