#pragma once
// The table of the bar chart: which works get a row and in what order, the
// columns the settings choose with their header texts, the text of each cell
// and the division of the rows into pages. Plain functions over the plan; the
// bar chart view draws what they answer.
#include <string>
#include <vector>

#include "model/plan.h"

namespace varuno {

// Column ids in the order they are shown: 0 the row number, then
// 1 name, 2 duration, 3 start, 4 end, 5 progress, 6 earliest start,
// 7 latest start, 8 actual start, 9 earliest end, 10 latest end, 11 actual
// end, 12 free float, 13 total float, 14 quantity.
enum TBarColumnId {
  kBarColNumber = 0,
  kBarColName,
  kBarColDuration,
  kBarColStart,
  kBarColEnd,
  kBarColRate,
  kBarColES,
  kBarColLS,
  kBarColRealStart,
  kBarColEF,
  kBarColLF,
  kBarColRealEnd,
  kBarColFF,
  kBarColTF,
  kBarColQuantity,
  kBarColIdCount
};

// Sort keys of the rows (the settings' BarSort).
enum TBarSortKey { kBarSortList = 0, kBarSortStart = 1, kBarSortEnd = 2, kBarSortCode = 3 };

struct TBarTableColumn {
  int Id = 0;
  int Width = 0;
};

// The header text of a column ("序号", "工作名称", ...).
const char* BarColumnHeader(int id);
// The settings entry (BarColumns index) of a column id; -1 for the row number.
int BarColumnSetting(int id);
// The columns shown: the row number first, then every column whose flag is
// set, in id order.
std::vector<TBarTableColumn> BarTableColumns(const TPlanSettings& settings);
// The sum of the shown columns' widths.
int BarTableWidth(const TPlanSettings& settings);

// Whether a work is listed in the bar chart: real works, auxiliary works
// when "显示辅助工作" is on, suspended works when "显示挂起工作" is on.
bool IsBarWork(const Twork& work, const TPlanSettings& settings);
// Whether a work is drawn on the row of its component's first member (the
// last or an inner member of a component).
bool IsLaterComponentMember(const Twork& work);
// The works that own a table row, in work-list order, then put in order by
// the sort key (a stable sort: equal keys keep the list order). Later
// component members own no row and are not in this list; they are drawn on
// the row of their first member.
std::vector<Twork*> BarRowList(const TPlan& plan, int sortKey);

// The number of pages of `rows` rows at `perPage` a page (at least 1).
int BarPageCount(int rows, int perPage);
// First and one-past-last row index of page `page` (from 1).
struct TBarPageRange {
  int First = 0;
  int End = 0;
};
TBarPageRange BarPageRows(int page, int rows, int perPage);

// The text of a cell. `number` is the row's position in the row list, from
// 1. For the first member of a component the times are taken from its
// members as the table's rules say; `members` then holds the component in
// chain order (empty for a work outside components).
std::string BarCellText(const TPlan& plan, const Twork& work, int columnId, int number,
                        const std::vector<Twork*>& members = {});

}  // namespace varuno
