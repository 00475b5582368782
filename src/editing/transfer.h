#pragma once
// Moving works between plans: the export state ("导出工作状态") writes the
// selected works with their nodes as a plan file of their own, and the
// import state ("导入工作状态") reads such a file into the plan, beside the
// other works, in place of a work, or after a node. Imported works and
// nodes are numbered after the plan's own, so nothing the plan holds is
// overwritten.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/editor.h"

namespace varuno {

class TEditingState;

inline constexpr const char* kImportReadFailed = "读取文件失败,可能是文件格式不对！";
inline constexpr const char* kImportLoopMessage = "导入的工作中有回路，不能导入！";
inline constexpr const char* kImportTooManyMessage = "导入后工作或节点的数目超过65535，不能导入！";

// The works an export of `selected` lists: each selected work, all members
// of a component when one of them is selected, each once, by WorkID.
std::vector<uint16_t> ExportList(TPlan& plan, const std::vector<uint16_t>& selected);

// Writes the listed works and their start and end nodes as a plan file: the
// plan's header, settings, calendar, legend and resource chart lines with
// the copied works and nodes. The node with the smallest day becomes the
// single start node: every other node no listed work ends at is joined to
// it, its works keeping their start days. The plan itself is not changed.
// False (and `error`) when the file cannot be written.
bool ExportWorks(const TPlan& plan, const std::vector<uint16_t>& workIds, const std::string& path,
                 std::string* error = nullptr);

// Where an import goes: beside the plan (no target), in place of a work,
// or after a node.
struct TImportTarget {
  uint16_t WorkID = 0;  // replace this work by the imported network
  uint16_t NodeID = 0;  // insert the imported network after this node
  int Y = 0;            // canvas y of the double click: the first row
};

// Imports the plan file at `path` (asking for its password when it has
// one). A file that cannot be read, is newer, is protected and not
// unlocked, holds no works or whose works form a loop is refused with a
// message and nothing changes. One undo step otherwise.
bool ImportPlanFile(TEditor& editor, const std::string& path, const TImportTarget& target);

std::unique_ptr<TEditingState> MakeImportState(TEditor& editor);
std::unique_ptr<TEditingState> MakeExportState(TEditor& editor);

}  // namespace varuno
