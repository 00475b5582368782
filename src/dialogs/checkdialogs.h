#pragma once
// The small dialogs of the network check and of components.
#include <string>
#include <vector>

class QWidget;

namespace varuno {

// "网图检查" (stays on top): which checks to run. False when closed without
// "确定".
bool RunPertCheckDialog(QWidget* parent, bool* startEndCheck, bool* logicCheck);

// "组件": "组件名称：" + label, the member names, the buttons "组件", "解组"
// and "取消" (the first two enabled as asked). 1 group, -1 ungroup, 0 cancel.
int RunComponentDialog(QWidget* parent, const std::string& label, const std::vector<std::string>& names,
                       bool canGroup, bool canUngroup);

}  // namespace varuno
