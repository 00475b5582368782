/*
 * Builds the contents of the bar table: which columns show and how wide, which works become rows
 * and in which order, how rows split into pages, and the text of each cell. Column ids index the
 * two tables below, and kSettingOf links each id to its entry in the plan settings.
 * BarTableColumns always puts the number column first with the settings' number width. Everything
 * is computed from the plan on each call, with no state kept.
 */
#include "chart/bartable.h"

#include <QString>
#include <algorithm>

#include "base/dates.h"
#include "model/components.h"

namespace varuno {
namespace {

// Header text for each column id, in id order.
const char* const kHeaders[kBarColIdCount] = {"序号",         "工作名称",     "持续时间",     "开始时间",
                                              "结束时间",     "进度比",       "最早开始时间", "最迟开始时间",
                                              "实际开始时间", "最早结束时间", "最迟结束时间", "实际结束时间",
                                              "自由时差",     "总时差",       "工程量"};

// The settings entry behind each column id (the settings keep the columns
// in the order of the plan file).
const int kSettingOf[kBarColIdCount] = {-1,
                                        kColName,
                                        kColDuration,
                                        kColStart,
                                        kColEnd,
                                        kColProgress,
                                        kColEarliestStart,
                                        kColLatestStart,
                                        kColActualStart,
                                        kColEarliestEnd,
                                        kColLatestEnd,
                                        kColActualEnd,
                                        kColFreeFloat,
                                        kColTotalFloat,
                                        kColQuantity};

// The date of a day number; `before` gives the day before (for the
// exclusive end days).
std::string DateText(const TPlan& plan, int day, bool before) {
  // Day numbers count from the plan start date; if that date does not parse, the day number itself
  // (minus one for end days) is shown instead. Day 10 with before set gives the start date plus 9
  // days.
  const auto start = ParseDate(plan.Header.StartDate);
  if (!start) return std::to_string(day - (before ? 1 : 0));
  return FormatDate(AddDays(*start, long(day) - (before ? 1 : 0)));
}

// The sort value of a work under a key.
int SortValue(const Twork& w, int key) {
  // Other keys give 0 for every work; BarRowList sorts only on the three keys handled here.
  switch (key) {
    case kBarSortStart:
      return w.CalStart;
    case kBarSortEnd:
      return w.CalEnd;
    case kBarSortCode:
      return w.WorkCode;
    default:
      return 0;
  }
}

}  // namespace

// Ids out of range give an empty header instead of reading past the table.
const char* BarColumnHeader(int id) { return id >= 0 && id < kBarColIdCount ? kHeaders[id] : ""; }

// Gives -1 for the number column and for ids out of range.
int BarColumnSetting(int id) { return id >= 0 && id < kBarColIdCount ? kSettingOf[id] : -1; }

std::vector<TBarTableColumn> BarTableColumns(const TPlanSettings& settings) {
  std::vector<TBarTableColumn> out;
  // The number column is always present, even with all others hidden; ids from 1 upward follow in
  // id order when their setting's Show is set.
  out.push_back({kBarColNumber, int(settings.NumberWidth)});
  for (int id = 1; id < kBarColIdCount; ++id) {
    const TBarColumn& c = settings.BarColumns[std::size_t(kSettingOf[id])];
    if (c.Show) out.push_back({id, int(c.Width)});
  }
  return out;
}

int BarTableWidth(const TPlanSettings& settings) {
  int sum = 0;
  for (const TBarTableColumn& c : BarTableColumns(settings)) sum += c.Width;
  return sum;
}

bool IsBarWork(const Twork& w, const TPlanSettings& s) {
  return w.WorkType == kRealWork || (w.WorkType == kAuxiliaryWork && s.ShowAuxWorks) ||
         (w.WorkType == kSuspendedWork && s.ShowSuspendWorks);
}

bool IsLaterComponentMember(const Twork& w) {
  const int code = ComponentCode(w);
  return code == 2 || code == 3;
}

std::vector<Twork*> BarRowList(const TPlan& plan, int sortKey) {
  std::vector<Twork*> rows;
  rows.reserve(plan.Works.size());
  for (const auto& w : plan.Works)
    if (IsBarWork(*w, plan.Settings) && !IsLaterComponentMember(*w)) rows.push_back(w.get());
  // stable_sort keeps plan order among works with equal values; any other key leaves plan order
  // unchanged.
  if (sortKey == kBarSortStart || sortKey == kBarSortEnd || sortKey == kBarSortCode)
    std::stable_sort(rows.begin(), rows.end(), [sortKey](const Twork* a, const Twork* b) {
      return SortValue(*a, sortKey) < SortValue(*b, sortKey);
    });
  return rows;
}

int BarPageCount(int rows, int perPage) {
  if (perPage <= 0) perPage = 1;
  // Ceiling division with at least one page: 0 rows give 1 page and 25 rows at 10 per page give 3;
  // a non-positive page size counts as 1.
  return std::max(1, (rows + perPage - 1) / perPage);
}

TBarPageRange BarPageRows(int page, int rows, int perPage) {
  if (perPage <= 0) perPage = 1;
  // The page is clamped into 1 to the page count, so page 5 of 25 rows at 10 per page gives rows
  // 20 up to 25, End excluded.
  page = std::clamp(page, 1, BarPageCount(rows, perPage));
  TBarPageRange r;
  r.First = std::min(rows, (page - 1) * perPage);
  r.End = std::min(rows, page * perPage);
  return r;
}

std::string BarCellText(const TPlan& plan, const Twork& work, int id, int number,
                        const std::vector<Twork*>& members) {
  // The first member of a component stands for the whole component.
  const bool component = ComponentCode(work) == 1 && !members.empty();
  // For a component, start-type columns read ComponentEdgeMember(members, -1) and end-type columns
  // ComponentEdgeMember(members, 1); for any other work both are the work itself.
  const Twork* first = component ? ComponentEdgeMember(members, -1) : &work;
  const Twork* last = component ? ComponentEdgeMember(members, 1) : &work;
  switch (id) {
    case kBarColNumber:
      return std::to_string(number);
    case kBarColName:
      return work.WorkName;
    case kBarColDuration:
      return std::to_string(component ? ComponentDuration(members) : int(work.RunTime));
    case kBarColStart:
      return DateText(plan, first->CalStart, false);
    case kBarColEnd:
      // End days are exclusive, so end, EF, LF and actual end show the day before.
      return DateText(plan, last->CalEnd, true);
    case kBarColRate:
      // Up to 15 significant digits, with no trailing zeros.
      return QString::number(work.Rate, 'g', 15).toStdString();
    case kBarColES:
      return DateText(plan, first->ES, false);
    case kBarColLS:
      return DateText(plan, last->LS, false);
    case kBarColRealStart:
      // 0 means the work has not been reported as started.
      return first->RealStart == 0 ? std::string() : DateText(plan, first->RealStart, false);
    case kBarColEF:
      return DateText(plan, last->EF, true);
    case kBarColLF:
      return DateText(plan, last->LF, true);
    case kBarColRealEnd:
      return last->RealEnd == 0 ? std::string() : DateText(plan, last->RealEnd, true);
    case kBarColFF:
      return std::to_string(last->FF);
    case kBarColTF:
      return std::to_string(last->TF);
    case kBarColQuantity:
      // Quantity and unit are joined without a space.
      return work.WorkLoad + work.WorkLoadUnit;
    default:
      return {};
  }
}

}  // namespace varuno
