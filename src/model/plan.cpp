/*
 * Keeps the plan's records in vectors of unique_ptr, finds them by linear scans and hands out new
 * ids one above the largest in use. It builds new works, the new-plan header and the default
 * legend from the settings. Undo and redo store deep copies of works, nodes, sections and the
 * outline together with a few single values; popping a copy moves its lists into the plan and then
 * calls LinkPlan. Deleting a work turns the flat outline into a tree, removes the work's item and
 * writes the tree back. CopyPlan and PopSnapshot both finish with LinkPlan, so the copied or
 * restored records can be navigated again.
 */
#include "model/plan.h"

#include <algorithm>
#include <vector>

#include "base/dates.h"
#include "model/outlinetree.h"
#include "model/resfile.h"
#include "base/programfolder.h"

namespace varuno {

// Settings are filled from DefaultSettings before the header is reset.
TPlan::TPlan() : Settings(DefaultSettings()) { ResetHeader(); }
TPlan::~TPlan() = default;

Twork* TPlan::AddWork() {
  Works.push_back(std::make_unique<Twork>());
  return Works.back().get();
}

TNodeRec* TPlan::AddNode() {
  Nodes.push_back(std::make_unique<TNodeRec>());
  return Nodes.back().get();
}

namespace {
// Scans in list order and returns the first record whose key, read through `get`, equals `key`, so
// with duplicate ids the earliest one wins; `index` receives that position, or -1 when nothing
// matches.
template <class List, class Key, class Get>
auto FindIn(const List& list, Key key, int* index, Get get) -> decltype(list.front().get()) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (get(*list[i]) == key) {
      if (index) *index = static_cast<int>(i);
      return list[i].get();
    }
  }
  if (index) *index = -1;
  return nullptr;
}
}  // namespace

TNodeRec* TPlan::FindNode(uint16_t id, int* index) const {
  return FindIn(Nodes, id, index, [](const TNodeRec& n) { return n.NodeID; });
}
Twork* TPlan::FindWork(uint16_t id, int* index) const {
  return FindIn(Works, id, index, [](const Twork& w) { return w.WorkID; });
}
TSectionDiv* TPlan::FindSection(uint16_t id, int* index) const {
  return FindIn(Sections, id, index, [](const TSectionDiv& s) { return s.SectionID; });
}

// Gaps are not reused: works with WorkIDs 3 and 7 give 8.
uint16_t TPlan::NextWorkID() const {
  int largest = 0;
  for (const auto& w : Works) largest = std::max<int>(largest, w->WorkID);
  return static_cast<uint16_t>(largest + 1);
}

uint16_t TPlan::NextNodeID() const {
  int largest = 0;
  for (const auto& n : Nodes) largest = std::max<int>(largest, n->NodeID);
  return static_cast<uint16_t>(largest + 1);
}

// The id is taken before AddWork appends the new record. NamePosStyle keeps only the low two bits
// of the setting, so a setting of 6 gives 2.
Twork* TPlan::NewWork() {
  uint16_t id = NextWorkID();
  Twork* w = AddWork();
  w->WorkID = id;
  w->WorkCode = id;
  w->WorkName = "工作" + std::to_string(id);
  w->Rate = -1;
  w->BarColor = kBlue;
  w->NamePosStyle = Settings.WorkNamePos & 3;
  w->CustomColor = Settings.ShowStyles[0].Color;
  w->CustomWidth = Settings.ShowStyles[0].Width;
  w->NameFont = Settings.ShowFonts[kFontWorkName];
  w->CodeFont = Settings.ShowFonts[kFontWorkCode];
  w->WorkLoadUnit = "";
  return w;
}

namespace {
// Matches by pointer identity rather than by id, and a pointer that is not in the list changes
// nothing; erasing frees the record, so outside pointers to it dangle afterwards.
template <class T>
void EraseRecord(std::vector<std::unique_ptr<T>>& list, const T* record) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == record; });
  if (it != list.end()) list.erase(it);
}
}  // namespace

void TPlan::DeleteWork(Twork* work) {
  if (!work) return;
  // A work leaving the plan leaves the outline too (its first item there).
  if (!Outline.empty()) {
    TOutlineTree tree = TOutlineTree::FromEntries(Outline);
    if (tree.RemoveWork(work->WorkID)) tree.ToEntries(Outline);
  }
  // The WorkID was read above, before this call frees the record, so the erase has to come last.
  EraseRecord(Works, work);
}
void TPlan::DeleteNode(TNodeRec* node) { EraseRecord(Nodes, node); }

void TPlan::ClearWorksAndNodes() {
  Works.clear();
  Nodes.clear();
}

void TPlan::ResetHeader() {
  Header = TProjectHeader{};
  Header.ProjName = "**工程";
  std::string today = FormatDate(Today());
  Header.StartDate = today;
  Header.EndDate = today;
  Header.CalcEndDate = today;
  Header.ProjDays = 1;
}

// Label 0 is never used, and the null default at position 9 leaves label 9 as it is even when the
// other defaults are written.
void TPlan::BuildDefaultLegend(bool keepLabels, int h) {
  auto& labels = Settings.Note.NoteLabels;
  if (!keepLabels) {
    static const char* const kDefaults[20] = {
        "",       "工程名称", "项目负责人", "", "文件名",   "", "绘图人",   "", "总工期",     nullptr,
        "审核人", "",         "校对人",     "", "起始时间", "", "结束时间", "", "Varuno软件", "{Today}"};
    for (int i = 1; i <= 19; ++i)
      if (kDefaults[i]) labels[i] = kDefaults[i];
  }
  struct CellDef {
    int row, col, top, left, bottom, right, heightFactor, width, label;  // label 0: empty, -1: remark
  };
  // Each cell gives its own row and column, the block it spans (top and left to bottom and right),
  // its height as a multiple of h, its width and which label it shows; the remark cell spans rows
  // 4 to 7 and columns 3 to 4 and is 3*h high.
  static const CellDef kCells[33] = {
      {1, 1, 1, 1, 1, 4, 1, 288, 1}, {1, 5, 1, 5, 1, 5, 1, 0, 0},    {2, 1, 2, 1, 2, 1, 1, 72, 2},
      {2, 2, 2, 2, 2, 2, 1, 72, 3},  {2, 3, 2, 3, 2, 3, 1, 72, 4},   {2, 4, 2, 4, 2, 4, 1, 72, 5},
      {2, 5, 2, 5, 2, 5, 1, 0, 0},   {3, 1, 3, 1, 3, 1, 1, 72, 6},   {3, 2, 3, 2, 3, 2, 1, 72, 7},
      {3, 3, 3, 3, 3, 3, 1, 72, 8},  {3, 4, 3, 4, 3, 4, 1, 72, 9},   {3, 5, 3, 5, 3, 5, 1, 0, 0},
      {4, 1, 4, 1, 4, 1, 1, 72, 10}, {4, 2, 4, 2, 4, 2, 1, 72, 11},  {4, 3, 4, 3, 7, 4, 3, 144, -1},
      {4, 5, 4, 5, 4, 5, 1, 0, 0},   {5, 1, 5, 1, 5, 1, 1, 72, 12},  {5, 2, 5, 2, 5, 2, 1, 72, 13},
      {5, 5, 5, 5, 5, 5, 1, 0, 0},   {6, 1, 6, 1, 6, 1, 1, 72, 14},  {6, 2, 6, 2, 6, 2, 1, 72, 15},
      {6, 5, 6, 5, 6, 5, 1, 0, 0},   {7, 1, 7, 1, 7, 1, 1, 72, 16},  {7, 2, 7, 2, 7, 2, 1, 72, 17},
      {7, 5, 7, 5, 7, 5, 1, 0, 0},   {8, 1, 8, 1, 8, 2, 1, 144, 18}, {8, 3, 8, 3, 8, 4, 1, 144, 19},
      {8, 5, 8, 5, 8, 5, 1, 0, 0},   {9, 1, 9, 1, 9, 1, 0, 72, 0},   {9, 2, 9, 2, 9, 2, 0, 72, 0},
      {9, 3, 9, 3, 9, 3, 0, 72, 0},  {9, 4, 9, 4, 9, 4, 0, 72, 0},   {9, 5, 9, 5, 9, 5, 0, 0, 0},
  };
  NoteCells.clear();
  for (const CellDef& d : kCells) {
    auto cell = std::make_unique<TChartNote_CellDesc>();
    cell->Row = d.row;
    cell->Col = d.col;
    cell->TopRow = d.top;
    cell->LeftCol = d.left;
    cell->BottomRow = d.bottom;
    cell->RightCol = d.right;
    // With h = 20, a cell whose height factor is 3 becomes 60 high, and the row 9 cells, whose
    // factor is 0, become 0 high.
    cell->Height = static_cast<int16_t>(d.heightFactor * h);
    cell->Width = static_cast<int16_t>(d.width);
    if (d.label > 0) {
      cell->Text = labels[d.label];
    } else if (d.label < 0) {
      const std::string& remark = Settings.Note.NoteRemark;
      // The remark is cut at its first NUL; when it holds none, find returns npos and the whole
      // string is used.
      cell->Text = remark.substr(0, remark.find('\0'));
    }
    NoteCells.push_back(std::move(cell));
  }
  // 288 is the width of the title cell, which spans columns 1 to 4.
  Settings.Note.NoteWidth = 288;
}

// ResBase is emptied first, so when the file cannot be read the list stays empty and the result is
// false.
bool TPlan::LoadResList() {
  ResBase.clear();
  std::vector<TResRecord> records;
  if (!ReadResFile(ProgramFolder() + "res.kys", records)) return false;
  for (auto& r : records) ResBase.push_back(std::make_unique<TResRecord>(std::move(r)));
  return true;
}

// --- Undo and redo ---------------------------------------------------------

TPlanSnapshot TakeSnapshot(const TPlan& plan) {
  // Works and nodes are copied through CopyFrom, while sections and outline entries go through
  // their copy constructors; ResLines keeps each chart's LinePara by its position in the list.
  TPlanSnapshot s;
  s.Works.reserve(plan.Works.size());
  for (const auto& w : plan.Works) {
    auto copy = std::make_unique<Twork>();
    copy->CopyFrom(*w);
    s.Works.push_back(std::move(copy));
  }
  s.Nodes.reserve(plan.Nodes.size());
  for (const auto& n : plan.Nodes) {
    auto copy = std::make_unique<TNodeRec>();
    copy->CopyFrom(*n);
    s.Nodes.push_back(std::move(copy));
  }
  for (const auto& d : plan.Sections) s.Sections.push_back(std::make_unique<TSectionDiv>(*d));
  s.ExtraRows = plan.Settings.ExtraRows;
  for (const auto& c : plan.ResCharts) s.ResLines.push_back(c->LinePara);
  // Works put into or taken out of the outline are taken back with them.
  for (const auto& e : plan.Outline) s.Outline.push_back(std::make_unique<TOutlineEntry>(*e));
  s.ProjDays = plan.Header.ProjDays;
  return s;
}

// Each stack holds at most kUndoDepth (10) snapshots: when it is full, the oldest one at the back
// is dropped before the new one goes to the front.
void TPlan::PushSnapshot(Stack stack) {
  auto& s = StackOf(stack);
  if (s.size() >= kUndoDepth) s.pop_back();
  s.push_front(TakeSnapshot(*this));
  Modified = true;
  if (OnStacksChanged) OnStacksChanged();
}

void TPlan::PushSnapshot(Stack stack, TPlanSnapshot snapshot) {
  auto& s = StackOf(stack);
  if (s.size() >= kUndoDepth) s.pop_back();
  s.push_front(std::move(snapshot));
  Modified = true;
  if (OnStacksChanged) OnStacksChanged();
}

// Returns false on an empty stack. Otherwise the end dates are worked out again from the restored
// ProjDays: with a start of day D and ProjDays 5, both end dates become D+4. When the start date
// cannot be parsed, the dates stay as they were.
bool TPlan::PopSnapshot(Stack stack) {
  auto& s = StackOf(stack);
  if (s.empty()) return false;
  // The snapshot's records become the plan's: they are private copies, so
  // moving them is the same as copying them and freeing the snapshot.
  Works = std::move(s.front().Works);
  Nodes = std::move(s.front().Nodes);
  Sections = std::move(s.front().Sections);
  Settings.ExtraRows = s.front().ExtraRows;
  // The chart lines themselves are settings of the plan; only their demand
  // goes back, and only while the list is the one the snapshot saw.
  if (s.front().ResLines.size() == ResCharts.size())
    for (std::size_t i = 0; i < ResCharts.size(); ++i) ResCharts[i]->LinePara = std::move(s.front().ResLines[i]);
  Outline = std::move(s.front().Outline);
  Header.ProjDays = s.front().ProjDays;
  if (const auto start = ParseDate(Header.StartDate)) {
    Header.CalcEndDate = FormatDate(AddDays(*start, long(Header.ProjDays) - 1));
    Header.EndDate = Header.CalcEndDate;
  }
  // The front snapshot is removed only after all of its lists have been moved out of it.
  s.pop_front();
  // Rebuilds the node references and neighbour lists over the restored records.
  LinkPlan(*this);
  if (OnStacksChanged) OnStacksChanged();
  return true;
}

void TPlan::ClearStack(Stack stack) {
  StackOf(stack).clear();
  if (OnStacksChanged) OnStacksChanged();
}

// A new edit makes the redo history meaningless, so redo is cleared; OnStacksChanged fires twice,
// once for each step.
void TPlan::TakeUndoSnapshot() {
  PushSnapshot(Stack::Undo);
  ClearStack(Stack::Redo);
}

int TPlan::StackCount(Stack stack) const { return static_cast<int>(StackOf(stack).size()); }

// --- Runtime links -----------------------------------------------------------

void LinkPlan(TPlan& plan) {
  // Node IDs are 16-bit: a table over every ID is small and quicker than a
  // hash map on large plans.
  std::vector<TNodeRec*> byId(65536, nullptr);
  // The lists are emptied before they are filled, so calling LinkPlan again does not add duplicate
  // entries.
  for (auto& n : plan.Nodes) {
    n->InWorks.clear();
    n->OutWorks.clear();
    if (!byId[n->NodeID]) byId[n->NodeID] = n.get();  // first match wins, as the linear look-up does
  }
  // A work whose node id is missing gets a null reference and is added to no node's list.
  for (auto& w : plan.Works) {
    w->StartNodeRef = byId[w->StartNode];
    w->EndNodeRef = byId[w->EndNode];
    if (w->StartNodeRef) w->StartNodeRef->OutWorks.push_back(w.get());
    if (w->EndNodeRef) w->EndNodeRef->InWorks.push_back(w.get());
  }
  // This needs a second pass, because a work's PreWorks shows its start node's InWorks, and that
  // list is only complete once the first pass has attached every work.
  for (auto& w : plan.Works) {
    w->PreWorks.clear();
    w->NextWorks.clear();
    if (w->StartNodeRef) w->PreWorks.View(w->StartNodeRef->InWorks);
    if (w->EndNodeRef) w->NextWorks.View(w->EndNodeRef->OutWorks);
    w->PreWorkIds.Follow(w->PreWorks);
    w->NextWorkIds.Follow(w->NextWorks);
  }
}

// Only the listed parts are copied; the target's ResCharts, Sections, Outline, NoteCells and undo
// stacks stay as they were.
void CopyPlan(const TPlan& from, TPlan& to) {
  to.ClearWorksAndNodes();
  for (const auto& w : from.Works) to.AddWork()->CopyFrom(*w);
  for (const auto& n : from.Nodes) to.AddNode()->CopyFrom(*n);
  to.Header = from.Header;
  to.Settings = from.Settings;
  to.Calendar = from.Calendar;
  to.SpreadList = from.SpreadList;
  LinkPlan(to);
}

}  // namespace varuno
