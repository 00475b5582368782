/*
 * Moves schedules between table files and plans. ReadTableFile picks a reader by extension, reads
 * the whole file up to a size cap, and takes the file stem as the project name when the file gives
 * none; ImportTable then builds the network from that table. ImportTableInto builds the imported
 * plan on its own, appends it to a copy of the current plan through AppendPlan, which offsets IDs,
 * rows and days, and moves the result into the plan only on success. PlanToTable goes the other
 * way: each real work becomes a row, and its predecessors are found by walking back through
 * dummies and lag works. ExportTable writes that table through WriteFileAtomically.
 */
#include "interchange/interchange.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "base/atomicfile.h"
#include "base/dates.h"
#include "interchange/csvtable.h"
#include "interchange/msproject.h"
#include "schedule/schedule.h"

namespace varuno {

namespace {

// A 64 MiB limit passed to ReadWholeFile for table files.
constexpr std::size_t kMaxTableBytes = 64u << 20;

// The extension with its dot, lowercased. It is empty when there is no dot or the last dot lies in
// a directory name, so "a.b/c" gives "" and "X.CSV" gives ".csv".
std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The name without its directories and last extension; a name starting with its only dot is kept
// whole. For example "d/plan.v2.csv" gives "plan.v2" and ".csv" stays ".csv".
std::string FileStem(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Lag works are real works told apart only by their name.
bool IsLagWork(const Twork& w) { return w.WorkType == kRealWork && w.WorkName == kLagWorkName; }
bool IsLinkOnly(const Twork& w) { return w.WorkType == kDummyWork || w.WorkType == kAuxiliaryWork; }

}  // namespace

TableFormat TableFormatOf(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".csv" || ext == ".txt" || ext == ".tsv") return TableFormat::Csv;
  if (ext == ".xml") return TableFormat::ProjectXml;
  return TableFormat::Unknown;
}

bool ReadTableFile(const std::string& path, const std::string& startDate, TScheduleTable& table,
                   std::string& error) {
  const TableFormat format = TableFormatOf(path);
  if (format == TableFormat::Unknown) {
    error = path + "：不认识的表格文件类型（应为 .csv 或 MS Project 的 .xml）";
    return false;
  }
  std::string bytes, readError;
  if (!ReadWholeFile(path, bytes, kMaxTableBytes, &readError)) {
    error = path + "：" + (readError.empty() ? "无法读取文件" : readError);
    return false;
  }
  // Parsed into a local table so that `table` is assigned only after every step has succeeded.
  TScheduleTable t;
  std::string e;
  const bool ok =
      format == TableFormat::Csv ? ReadCsvTable(bytes, startDate, t, e) : ReadProjectXml(bytes, t, e);
  if (!ok) {
    error = path + "：" + e;
    return false;
  }
  if (t.projectName.empty()) t.projectName = FileStem(path);
  // The CSV reader has already used `startDate`; an XML file's own start date is replaced by the
  // caller's when one is given.
  if (format == TableFormat::ProjectXml && !startDate.empty()) t.startDate = startDate;
  table = std::move(t);
  return true;
}

bool ImportTable(const std::string& path, TPlan* out, std::string* error, TNetworkStats* stats,
                 const std::string& startDate) {
  std::string e;
  TScheduleTable table;
  if (!ReadTableFile(path, startDate, table, e)) {
    if (error) *error = e;
    return false;
  }
  if (!BuildNetwork(table, *out, stats, e)) {
    if (error) *error = path + "：" + e;
    return false;
  }
  return true;
}

bool AppendPlan(const TPlan& imported, TPlan& plan, std::string* error) {
  if (imported.Works.empty()) {
    if (error) *error = "导入的表格中没有工作";
    return false;
  }
  // The largest work ID, code, row and node ID in the existing plan. Imported values are added to
  // these, so they cannot collide and the new rows lie below the old ones.
  int workBase = 0, nodeBase = 0, rowBase = 0, codeBase = 0;
  for (const auto& w : plan.Works) {
    workBase = std::max<int>(workBase, w->WorkID);
    codeBase = std::max<int>(codeBase, w->WorkCode);
    rowBase = std::max({rowBase, int(w->VertPos), int(w->VertPos1), int(w->VertPos2)});
  }
  for (const auto& n : plan.Nodes) {
    nodeBase = std::max<int>(nodeBase, n->NodeID);
    rowBase = std::max<int>(rowBase, n->VertPos);
  }
  // Codes keep their values when none of them is taken already.
  bool codesFree = true;
  std::set<int> taken;
  for (const auto& w : plan.Works) taken.insert(w->WorkCode);
  // Imported codes are offset only if any one of them clashes. For example, with plan codes 1 to
  // 10, an imported code 3 becomes 13.
  for (const auto& w : imported.Works) codesFree &= !taken.count(w->WorkCode);
  // Days: the imported plan's day 0 is its own start date.
  long shift = 0;
  auto from = ParseDate(imported.Header.StartDate), to = ParseDate(plan.Header.StartDate);
  // The day count between the two start dates, clamped at zero; a date that does not parse gives
  // no shift.
  if (from && to) shift = std::max(0L, DaysBetween(*to, *from));
  int maxWork = 0, maxNode = 0, maxDay = 0;
  for (const auto& w : imported.Works) maxWork = std::max<int>(maxWork, w->WorkID);
  for (const auto& n : imported.Nodes) {
    maxNode = std::max<int>(maxNode, n->NodeID);
    maxDay = std::max<int>(maxDay, n->NodeTime);
  }
  // The fields are 16-bit. The check runs before anything is added, so a refused import leaves
  // `plan` as it was.
  if (workBase + maxWork > 65535 || nodeBase + maxNode > 65535 || maxDay + shift > 65535) {
    if (error) *error = "导入后计划太大，计划文件不能保存";
    return false;
  }
  std::map<int, int> newWorkId;
  for (const auto& src : imported.Works) {
    Twork* w = plan.AddWork();
    w->CopyFrom(*src);
    w->WorkID = static_cast<uint16_t>(workBase + src->WorkID);
    // Clamped because the code sum was not part of the size check above.
    if (!codesFree) w->WorkCode = static_cast<uint16_t>(std::min(65535, codeBase + src->WorkCode));
    w->StartNode = static_cast<uint16_t>(nodeBase + src->StartNode);
    w->EndNode = static_cast<uint16_t>(nodeBase + src->EndNode);
    w->VertPos = static_cast<uint16_t>(rowBase + src->VertPos);
    w->VertPos1 = static_cast<uint16_t>(rowBase + src->VertPos1);
    w->VertPos2 = static_cast<uint16_t>(rowBase + src->VertPos2);
    w->CalStart = static_cast<uint16_t>(src->CalStart + shift);
    w->CalEnd = static_cast<uint16_t>(src->CalEnd + shift);
    w->StartNodeTime = static_cast<uint16_t>(src->StartNodeTime + shift);
    w->EndNodeTime = static_cast<uint16_t>(src->EndNodeTime + shift);
    // A zero PlanStart means none is set. When days are shifted, works leaving the imported plan's
    // first node take their shifted calculated start as their plan start.
    if (w->PlanStart)
      w->PlanStart = static_cast<uint16_t>(w->PlanStart + shift);
    else if (shift > 0 && src->StartNode == imported.Nodes.front()->NodeID)
      w->PlanStart = w->CalStart;
    // Old to new work IDs, used below to repoint outline entries.
    newWorkId[src->WorkID] = w->WorkID;
  }
  for (const auto& src : imported.Nodes) {
    TNodeRec* n = plan.AddNode();
    n->CopyFrom(*src);
    n->NodeID = static_cast<uint16_t>(nodeBase + src->NodeID);
    n->VertPos = static_cast<uint16_t>(rowBase + src->VertPos);
    n->NodeTime = static_cast<uint16_t>(src->NodeTime + shift);
  }
  // The imported outline goes under the plan's root as one folder.
  if (!imported.Outline.empty()) {
    if (plan.Outline.empty()) {
      auto root = std::make_unique<TOutlineEntry>();
      root->Caption = plan.Header.ProjName;
      plan.Outline.push_back(std::move(root));
    }
    // Imported outline indices are offset past the current last position. Imported top entries
    // (negative parent) are hung under entry 0.
    const int base = static_cast<int>(plan.Outline.size()) - 1;
    // The last child of the root gets the new folder as its next sibling.
    for (auto& e : plan.Outline)
      if (e->ParentIndex == 0 && e->NextIndex == -1) e->NextIndex = base + 1;
    for (const auto& src : imported.Outline) {
      auto e = std::make_unique<TOutlineEntry>(*src);
      e->Index = src->Index + base + 1;
      e->ParentIndex = src->ParentIndex < 0 ? 0 : src->ParentIndex + base + 1;
      e->NextIndex = src->NextIndex < 0 ? -1 : src->NextIndex + base + 1;
      // A non-negative Data is a work ID; one that is not among the imported works becomes -1.
      if (e->Data >= 0) e->Data = newWorkId.count(e->Data) ? newWorkId[e->Data] : -1;
      plan.Outline.push_back(std::move(e));
    }
  }
  // Links and recomputes the merged plan so that the shifted dates and nodes fit together.
  LinkPlan(plan);
  ComputeSchedule(plan);
  plan.Modified = true;
  return true;
}

bool ImportTableInto(const std::string& path, TPlan* plan, std::string* error, TNetworkStats* stats) {
  TPlan imported;
  // The imported plan is built with the target plan's settings and header, and so with its start
  // date.
  imported.Settings = plan->Settings;
  imported.Header = plan->Header;
  if (!ImportTable(path, &imported, error, stats, plan->Header.StartDate)) return false;
  // All changes go to a copy, and `plan` is touched only after AppendPlan succeeds. Outline
  // entries are copied one by one into it.
  TPlan copy;
  CopyPlan(*plan, copy);
  for (const auto& e : plan->Outline) copy.Outline.push_back(std::make_unique<TOutlineEntry>(*e));
  if (!AppendPlan(imported, copy, error)) return false;
  plan->Works = std::move(copy.Works);
  plan->Nodes = std::move(copy.Nodes);
  plan->Outline = std::move(copy.Outline);
  plan->Header = copy.Header;
  plan->SpreadList = copy.SpreadList;
  plan->Modified = true;
  LinkPlan(*plan);
  return true;
}

TScheduleTable PlanToTable(const TPlan& plan) {
  TScheduleTable table;
  table.projectName = plan.Header.ProjName;
  table.startDate = plan.Header.StartDate;
  // Codes: the work codes when they are unique, else the work IDs.
  std::set<int> seen;
  // Link-only and lag works are left out of the uniqueness check because they never become rows.
  bool unique = true;
  for (const auto& w : plan.Works) {
    if (IsLinkOnly(*w) || IsLagWork(*w)) continue;
    unique &= seen.insert(w->WorkCode).second;
  }
  auto codeOf = [&](const Twork& w) { return std::to_string(unique ? w.WorkCode : w.WorkID); };
  // In-works of every node.
  std::unordered_map<uint16_t, std::vector<const Twork*>> inWorks;
  // This includes dummies and lag works, so the walk below can pass through them.
  for (const auto& w : plan.Works) inWorks[w->EndNode].push_back(w.get());
  // Outline folders of works.
  std::map<int, std::string> folderOf;
  {
    std::map<int, const TOutlineEntry*> byIndex;
    for (const auto& e : plan.Outline) byIndex[e->Index] = e.get();
    // For each entry pointing at a work, the captions of its ancestors are joined with "/",
    // leaving out the top entry (negative parent). For example top > "Build" > "Walls" gives
    // "Build/Walls". The walk stops after 256 levels, and the first entry found for a work wins.
    for (const auto& e : plan.Outline) {
      if (e->Data < 0 || e->ParentIndex < 0) continue;
      std::string path;
      int guard = 0;
      for (auto it = byIndex.find(e->ParentIndex);
           it != byIndex.end() && it->second->ParentIndex >= 0 && guard < 256;
           it = byIndex.find(it->second->ParentIndex), ++guard)
        path = it->second->Caption + (path.empty() ? "" : "/" + path);
      if (!folderOf.count(e->Data)) folderOf[e->Data] = path;
    }
  }
  for (const auto& w : plan.Works) {
    if (IsLinkOnly(*w) || IsLagWork(*w)) continue;
    TTableWork t;
    t.code = codeOf(*w);
    t.name = w->WorkName;
    t.milestone = w->WorkType == kMilestone;
    t.duration = t.milestone ? 0 : w->RunTime;
    t.leader = w->Leader;
    t.rate = w->Rate;
    // The later of the two start fields; zero means no constraint, so nothing is written.
    const int start = std::max<int>(w->PlanStart, w->ForceStart);
    if (start > 0) t.startNoEarlier = start;
    if (auto it = folderOf.find(w->WorkID); it != folderOf.end()) t.folder = it->second;
    t.place = "工作" + t.code;
    // The works before it: back from its start node through dummies and
    // lag works (whose days add up to the lag).
    std::map<const Twork*, int> preds;  // work -> largest lag
    std::map<uint16_t, int> reached;    // node -> largest lag seen there
    // A depth-first walk back from the start node, visiting a node again only with a strictly
    // larger lag. Each predecessor keeps its largest lag: one reached directly (lag 0) and also
    // through a 2-day lag work gets lag 2.
    std::vector<std::pair<uint16_t, int>> stack{{w->StartNode, 0}};
    while (!stack.empty()) {
      auto [node, lag] = stack.back();
      stack.pop_back();
      auto r = reached.find(node);
      if (r != reached.end() && r->second >= lag) continue;
      reached[node] = lag;
      if (reached.size() > plan.Nodes.size() + 1) break;  // a loop in a damaged plan
      auto it = inWorks.find(node);
      if (it == inWorks.end()) continue;
      for (const Twork* p : it->second) {
        if (p == w.get()) continue;
        if (IsLinkOnly(*p)) {
          stack.push_back({p->StartNode, lag});
        } else if (IsLagWork(*p)) {
          stack.push_back({p->StartNode, lag + p->RunTime});
        } else {
          auto [pos, fresh] = preds.emplace(p, lag);
          if (!fresh) pos->second = std::max(pos->second, lag);
        }
      }
    }
    // Sorted by work ID so the output order does not depend on pointer order; every link is
    // written as FS.
    std::vector<std::pair<const Twork*, int>> list(preds.begin(), preds.end());
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.first->WorkID < b.first->WorkID; });
    for (auto [p, lag] : list) t.preds.push_back({codeOf(*p), LinkType::FS, lag});
    table.works.push_back(std::move(t));
  }
  // Rest days from the project start to a year after its end.
  if (auto start = ParseDate(plan.Header.StartDate)) {
    const int first = TRestCalendar::IndexOf(start->year, start->month, start->day);
    if (first >= 0) {
      const int last = std::min(kCalendarDays - 1, first + int(plan.Header.ProjDays) + 366);
      for (int k = first; k <= last; ++k)
        if (plan.Calendar.IsRestDay(k)) table.restDays.push_back(FormatDate(AddDays(Date{1990, 1, 1}, k)));
    }
  }
  return table;
}

bool ExportTable(const TPlan& plan, const std::string& path, std::string* error) {
  const TableFormat format = TableFormatOf(path);
  if (format == TableFormat::Unknown) {
    if (error) *error = path + "：不认识的导出文件类型（应为 .csv 或 .xml）";
    return false;
  }
  const TScheduleTable table = PlanToTable(plan);
  // The format was chosen from the extension above; the bytes are written to a temporary file and
  // replace the old file only when complete.
  const std::string bytes = format == TableFormat::Csv ? WriteCsvTable(table) : WriteProjectXml(table);
  std::string e;
  if (!WriteFileAtomically(path, bytes, &e)) {
    if (error) *error = path + "：" + e;
    return false;
  }
  return true;
}

}  // namespace varuno
