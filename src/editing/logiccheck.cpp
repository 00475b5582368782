/*
 * Runs the network checks behind the check command and turns what they find into edits. The
 * start/end check merges each extra start or end node into the first or last node with MergeNodes.
 * The redundancy check reports all redundant dummy works in one message, then asks about each one
 * and deletes it together with any node left unused.
 */
#include "editing/logiccheck.h"

#include <cstdio>

#include "base/prompter.h"
#include "editing/adjustwork.h"
#include "schedule/logiccheck.h"

namespace varuno {
namespace {

// Codes are joined with commas and no spaces; an empty list gives an empty string.
std::string JoinCodes(const std::vector<TNodeIdCode>& nodes) {
  std::string s;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(nodes[i].NodeCode);
  }
  return s;
}

bool Exists(const TPlan& plan, uint16_t nodeId) { return plan.FindNode(nodeId) != nullptr; }

}  // namespace

std::string StartEndQuestion(const TPlan& plan) {
  const TStartEndNodes found = FindStartEndNodes(plan);
  return "有" + std::to_string(found.Starts.size()) + "个起点[" + JoinCodes(found.Starts) + "]，" +
         std::to_string(found.Ends.size()) + "个终点[" + JoinCodes(found.Ends) +
         "]，是否要自动调整为唯一起始结束点？";
}

std::string RedundantLine(const Twork& dummy) {
  return "节点:[" + std::to_string(dummy.StartNodeCode) + "]与节点:[" + std::to_string(dummy.EndNodeCode) +
         "]之间的虚工作:[" + dummy.WorkName + "]逻辑关系多余\n\r";
}

int CheckStartEndNodes(TEditor& editor) {
  TPlan& plan = editor.Plan();
  const TStartEndNodes found = FindStartEndNodes(plan);
  if (found.Good()) {
    ShowWarning(kSingleStartEndMessage);
    return 0;
  }
  // Any answer other than Ok ends the check with no merges.
  if (AskOkCancel(StartEndQuestion(plan)) != Answer::Ok) return 0;
  int merges = 0;
  // The first and last node are looked up again for every merge: a merge
  // may remove either and the computation reorders the nodes.
  for (const TNodeIdCode& s : found.Starts) {
    if (plan.Nodes.empty() || !Exists(plan, s.NodeID)) continue;
    const uint16_t first = plan.Nodes.front()->NodeID;
    // A start that is already the first node is not merged with itself.
    if (s.NodeID == first) continue;
    if (MergeNodes(editor, first, s.NodeID)) ++merges;
  }
  for (const TNodeIdCode& e : found.Ends) {
    if (plan.Nodes.empty() || !Exists(plan, e.NodeID)) continue;
    const uint16_t last = plan.Nodes.back()->NodeID;
    if (e.NodeID == last) continue;
    if (MergeNodes(editor, last, e.NodeID)) ++merges;
  }
  return merges;
}

bool DeleteRedundantDummy(TEditor& editor, uint16_t workId) {
  TPlan& plan = editor.Plan();
  return editor.Apply("DeleteWork", [&] {
    Twork* w = plan.FindWork(workId);
    if (!w) return false;
    // The node IDs are read before DeleteWork, and only the IDs are used afterwards.
    const uint16_t s = w->StartNode, e = w->EndNode;
    plan.DeleteWork(w);
    // A node left without works goes with it.
    for (uint16_t id : {s, e}) {
      bool used = false;
      for (const auto& o : plan.Works) used |= o->StartNode == id || o->EndNode == id;
      if (!used)
        if (TNodeRec* n = plan.FindNode(id)) plan.DeleteNode(n);
    }
    LinkPlan(plan);
    return true;
  });
}

int CheckRedundantDummies(TEditor& editor) {
  TPlan& plan = editor.Plan();
  const std::vector<uint16_t> found = RedundantDummies(plan);
  if (found.empty()) {
    ShowWarning(kLogicCorrectMessage);
    return 0;
  }
  std::string report;
  // Every dummy found goes into one report shown before any question; IDs no longer in the plan
  // are skipped.
  for (uint16_t id : found)
    if (const Twork* w = plan.FindWork(id)) report += RedundantLine(*w);
  ShowWarning(report);
  int deleted = 0;
  for (uint16_t id : found) {
    const Twork* w = plan.FindWork(id);
    if (!w) continue;
    // An earlier deletion may have made this dummy the only path left.
    if (IsDummyNeeded(plan, *w)) continue;
    // Only a Yes deletes, and each deletion is a separate change.
    if (AskYesNo("是否要删除此多余逻辑关系的工作[" + w->WorkName + "]？") != Answer::Yes) continue;
    if (DeleteRedundantDummy(editor, id)) ++deleted;
  }
  return deleted;
}

void Nedit_checkClick(TEditor& editor) {
  bool startEnd = true, logic = true;  // both offered ticked
  // A cancelled dialog runs neither check; with both ticked, the merges happen before the
  // redundancy search.
  if (!editor.Dialogs().PertCheck(&startEnd, &logic)) return;
  if (startEnd) CheckStartEndNodes(editor);
  if (logic) CheckRedundantDummies(editor);
}

}  // namespace varuno
