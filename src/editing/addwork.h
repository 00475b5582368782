#pragma once
// Adding works: the core AddWork (new or existing nodes, the work dialog,
// the milestone, auxiliary-work and national-standard rules, rows kept
// apart), the double-click inserts, ReattachWork and the loop check. Every
// function here changes the plan through the editor's door, so each call is
// one step of the undo history and a refusal leaves everything as it was.
#include <cstdint>
#include <string>

#include "editing/editor.h"

namespace varuno {

class TMyShape;

// The message of a refused loop.
inline constexpr const char* kLoopMessage = "两个节点间有回路，不能添加此工作！";

struct TAddRequest {
  uint16_t StartNode = 0;  // 0: a new node
  uint16_t EndNode = 0;    // 0: a new node
  int StartDay = 0;
  int EndDay = 0;
  int RowY = 0;  // y (canvas units) of the drawn work's horizontal leg
  // Drawn from right to left between two existing nodes: the work is made
  // from the later node (EndNode) and what followed the earlier node
  // (StartNode) then follows the new work.
  bool Reversed = false;
  bool SuppressRowInsertion = false;
};

// True when `from` can be reached from `to` along works, so that a work
// from `from` to `to` would close a loop (also when they are one node).
bool WouldCloseLoop(const TPlan& plan, uint16_t from, uint16_t to);

// Adds one work. Returns its WorkID, 0 when nothing was added (a refusal
// shows its message; a cancelled dialog shows none).
uint16_t AddWork(TEditor& editor, const TAddRequest& request);

// Moves the start (side 1) or end (side 2) of a work to another node.
bool ReattachWork(TEditor& editor, uint16_t workId, int side, uint16_t nodeId);
// ReattachWork's change itself, for a change already inside the door that
// goes on after it: false when refused or the plan cannot be computed.
bool ReattachChange(TEditor& editor, uint16_t workId, int side, uint16_t nodeId);
// Only the records' part of it: the work's end moves, a node left without
// works goes, the nodes after it make room. No computation, no rows tidied.
bool ReattachRecords(TPlan& plan, uint16_t workId, int side, uint16_t nodeId);

// The double click of the add state at (x, y) in canvas units; `hit` is the
// work line or node under the pointer, if any.
bool DblClickAdd(TEditor& editor, int x, int y, TMyShape* hit);

// Moves a node and every node reachable from it later by `days`, keeping
// every span (the works leaving them move along).
void PushNodesLater(TPlan& plan, uint16_t nodeId, int days);

}  // namespace varuno
