#pragma once
// The plan container: everything one document holds of a plan, the file
// reader and writer and the undo and redo stacks.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace varuno {

// What a read or write of the plan file format is for.
enum FileMode { fmPlan = 1, fmDefaults = 2, fmParams = 3, fmImport = 4 };

// The kind text of the last file read in a mode: "spt", two leading numbers
// and the file version.
struct TFileVersion {
  std::string Kind;
  int Major = 0;
  int Minor = 0;
  int Version = 0;
};

// The file version the writer produces and the newest the reader accepts.
constexpr int kFileVersion = 5;

// A copy of the works and nodes taken before an editing operation.
// Besides them it keeps what the row, section and resource editing states
// change: the section divisions, the empty rows below the plan and the
// demand runs of the resource chart lines (by position in the list), and
// the outline, so that works put into it or taken out come back with them.
struct TPlanSnapshot {
  std::vector<std::unique_ptr<Twork>> Works;
  std::vector<std::unique_ptr<TNodeRec>> Nodes;
  std::vector<std::unique_ptr<TSectionDiv>> Sections;
  uint16_t ExtraRows = 1;
  std::vector<std::string> ResLines;
  std::vector<std::unique_ptr<TOutlineEntry>> Outline;
  // The project's duration: a plan without works is not computed, so it
  // comes back with the plan (and the end dates are worked out from it).
  uint16_t ProjDays = 1;
};
constexpr int kUndoDepth = 10;

class TPlan;
// Copies what an undo step keeps of the plan.
TPlanSnapshot TakeSnapshot(const TPlan& plan);

class TPlan {
 public:
  TPlan();
  ~TPlan();
  TPlan(const TPlan&) = delete;
  TPlan& operator=(const TPlan&) = delete;

  // --- Lists and single values -------------------------------------------
  std::vector<std::unique_ptr<Twork>> Works;
  std::vector<std::unique_ptr<TNodeRec>> Nodes;
  std::vector<std::unique_ptr<Treschart>> ResCharts;
  std::vector<std::unique_ptr<TResRecord>> ResBase;
  std::vector<std::unique_ptr<TSectionDiv>> Sections;
  std::vector<std::unique_ptr<TChartNote_CellDesc>> NoteCells;
  std::vector<std::unique_ptr<TOutlineEntry>> Outline;
  TProjectHeader Header;
  TPlanSettings Settings;
  TRestCalendar Calendar;
  std::string SpreadList;  // written by the computation
  bool Modified = false;

  // Ruler row height: absolute height of the time scale display font + 8,
  // and four times that; set when the display fonts are read.
  int RulerRowHeight = 0;
  int RulerRowHeight4 = 0;

  // --- Records -------------------------------------------------------------
  // Creates a work (zeroed, WorkLoad "0") and appends it to Works.
  Twork* AddWork();
  // Creates a node (zeroed) and appends it to Nodes.
  TNodeRec* AddNode();
  // Look-ups: first match, or nullptr; `index` receives the position.
  TNodeRec* FindNode(uint16_t nodeId, int* index = nullptr) const;
  Twork* FindWork(uint16_t workId, int* index = nullptr) const;
  TSectionDiv* FindSection(uint16_t sectionId, int* index = nullptr) const;
  // Largest WorkID + 1 (1 for an empty plan); likewise for nodes.
  uint16_t NextWorkID() const;
  uint16_t NextNodeID() const;
  // Creates a work the way the editor does: next free id, code = id, name
  // "工作<id>", style defaults from the settings.
  Twork* NewWork();
  // Removes and frees a work / node. A removed work's item leaves the outline.
  void DeleteWork(Twork* work);
  void DeleteNode(TNodeRec* node);
  void ClearWorksAndNodes();

  // Resets the header to that of a new plan: "**工程", dates today, one day.
  void ResetHeader();

  // --- Legend ---------------------------------------------------------------
  // Replaces NoteCells by the 33 cells of the default legend. Unless
  // `keepLabels`, the labels are first set to their default texts.
  void BuildDefaultLegend(bool keepLabels, int rowHeight);

  // --- Files ----------------------------------------------------------------
  // Reads a plan, defaults, parameter or import file. On failure nothing of
  // the plan changes and LastError() says why.
  bool LoadFromFile(const std::string& path, FileMode mode);
  // Writes through a temporary file renamed over the target; on failure the
  // old file is untouched and LastError() says why.
  bool SaveToFile(const std::string& path, FileMode mode);
  // The same on bytes in memory.
  bool LoadFromBytes(std::string_view data, FileMode mode);
  bool SaveToBytes(std::string& bytes, FileMode mode);
  const std::string& LastError() const { return lastError_; }
  // The version record of the last file read in a mode.
  const TFileVersion& VersionRead(FileMode mode) const { return versions_[mode]; }
  void SetVersionRead(FileMode mode, const TFileVersion& v) { versions_[mode] = v; }

  // Resource database from "res.kys" in the program folder.
  bool LoadResList();

  // --- Undo and redo --------------------------------------------------------
  enum class Stack { Undo, Redo };
  void PushSnapshot(Stack stack);
  // Pushes a snapshot taken earlier (the records before a change), without
  // copying the plan again.
  void PushSnapshot(Stack stack, TPlanSnapshot snapshot);
  bool PopSnapshot(Stack stack);
  void ClearStack(Stack stack);
  void TakeUndoSnapshot();
  int StackCount(Stack stack) const;
  // Called after every change of the stacks (the window enables its undo
  // and redo commands from it).
  std::function<void()> OnStacksChanged;

 private:
  std::string lastError_;
  std::array<TFileVersion, 5> versions_{};
  std::deque<TPlanSnapshot> undo_, redo_;  // front = newest
  std::deque<TPlanSnapshot>& StackOf(Stack s) { return s == Stack::Undo ? undo_ : redo_; }
  const std::deque<TPlanSnapshot>& StackOf(Stack s) const { return s == Stack::Undo ? undo_ : redo_; }
  friend class PlanFileReader;
  friend class PlanFileWriter;
};

// Rebuilds the runtime links of a plan: each work's node references, each
// node's InWorks/OutWorks, each work's PreWorks/NextWorks and their id texts.
// Works whose nodes are missing get null references. The computation does
// the same as its first step; readers and snapshot restores call it so the
// plan is always navigable.
void LinkPlan(TPlan& plan);

// Makes `to` a copy of the works, nodes, header, settings, calendar and
// spread list of `from` (what the computation reads and writes), linked.
void CopyPlan(const TPlan& from, TPlan& to);

// A copy of a list of records, each record copied.
template <class T>
std::vector<std::unique_ptr<T>> CopyRecords(const std::vector<std::unique_ptr<T>>& from) {
  std::vector<std::unique_ptr<T>> to;
  to.reserve(from.size());
  for (const auto& r : from) to.push_back(std::make_unique<T>(*r));
  return to;
}

}  // namespace varuno
