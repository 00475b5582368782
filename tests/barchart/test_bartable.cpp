// The bar chart's table: which works own a row, the order of the sort keys,
// the columns and their headers, the text of every kind of cell and the
// division into pages.
#include <gtest/gtest.h>

#include "chart/bartable.h"
#include "model/components.h"
#include "model/plan.h"

namespace varuno {
namespace {

// Appends a work whose calendar span starts at start and lasts days, so CalEnd is exclusive; early
// dates equal the calendar ones, late dates lie one day later, WorkCode copies the id and the name
// is W plus the id. Add(plan, 1, kRealWork, 0, 3) gives CalEnd 3, LS 1 and LF 4.
Twork& Add(TPlan& plan, uint16_t id, uint8_t type, uint16_t start, uint16_t days) {
  Twork* w = plan.AddWork();
  w->WorkID = id;
  w->WorkCode = id;
  w->WorkName = "W" + std::to_string(id);
  w->WorkType = type;
  w->CalStart = start;
  w->RunTime = days;
  w->CalEnd = uint16_t(start + days);
  w->ES = start;
  w->EF = w->CalEnd;
  w->LS = uint16_t(start + 1);
  w->LF = uint16_t(w->CalEnd + 1);
  w->Rate = -1;
  return *w;
}

// Reduces rows to their work ids so a whole order can be compared in one assertion.
std::vector<int> Ids(const std::vector<Twork*>& rows) {
  std::vector<int> out;
  for (const Twork* w : rows) out.push_back(w->WorkID);
  return out;
}

// Real, auxiliary, suspended, dummy and milestone works and a component of
// three members chained through their neighbour lists.
class Table : public ::testing::Test {
 protected:
  void SetUp() override {
    plan.Header.StartDate = "2026-01-05";
    plan.Settings.ShowAuxWorks = false;
    plan.Settings.ShowSuspendWorks = true;
    Add(plan, 1, kRealWork, 0, 3);
    Add(plan, 2, kAuxiliaryWork, 0, 2);
    Add(plan, 3, kSuspendedWork, 3, 4);
    Add(plan, 4, kDummyWork, 3, 0);
    Add(plan, 5, kMilestone, 7, 0);
    Twork& a = Add(plan, 6, kRealWork, 3, 2);
    Twork& b = Add(plan, 7, kRealWork, 5, 4);
    Twork& c = Add(plan, 8, kRealWork, 9, 3);
    // The flags mark a chain: work 6 carries only AsComponentB, work 7 both flags, work 8 only
    // AsComponentA, and the neighbour lists below link them in that order.
    a.AsComponentB = 1;
    b.AsComponentA = b.AsComponentB = 1;
    c.AsComponentA = 1;
    // Works 7 and 8 get dates and floats of their own; the component row's LS, EF, LF, FF and TF
    // come from work 8, the last member.
    b.ES = 5, b.LS = 6, b.EF = 9, b.LF = 10, b.FF = 1, b.TF = 1;
    c.ES = 9, c.LS = 11, c.EF = 12, c.LF = 14, c.FF = 2, c.TF = 2;
    a.NextWorks.push_back(&b);
    b.PreWorks.push_back(&a);
    b.NextWorks.push_back(&c);
    c.PreWorks.push_back(&b);
  }
  std::vector<Twork*> Members() { return GetComponentWorks(*plan.Works[5], plan.Works.size()); }
  TPlan plan;
};

TEST_F(Table, RowsHoldRealAndChosenKindsAndOneRowPerComponent) {
  // Dummy work 4 and milestone 5 get no row under either setting, and the component 6-7-8 shows
  // once, as work 6.
  EXPECT_EQ(Ids(BarRowList(plan, kBarSortList)), (std::vector<int>{1, 3, 6}));
  plan.Settings.ShowAuxWorks = true;
  plan.Settings.ShowSuspendWorks = false;
  EXPECT_EQ(Ids(BarRowList(plan, kBarSortList)), (std::vector<int>{1, 2, 6}));
  // Work 6 heads the component, so only works 7 and 8, which carry AsComponentA, count as later
  // members.
  EXPECT_FALSE(IsLaterComponentMember(*plan.Works[5]));
  EXPECT_TRUE(IsLaterComponentMember(*plan.Works[6]));
  EXPECT_TRUE(IsLaterComponentMember(*plan.Works[7]));
}

TEST_F(Table, SortKeysAreStableOverTheListOrder) {
  plan.Works.clear();
  // id, start, days, code
  const int works[][4] = {{1, 5, 2, 30}, {2, 0, 9, 20}, {3, 5, 1, 10}, {4, 0, 9, 40}, {5, 2, 2, 20}};
  // Traced: by start the ties at day 0 (2, 4) and day 5 (1, 3) keep list order; the exclusive ends
  // 7, 9, 6, 9, 4 give 5, 3, 1, then 2 before 4; works 2 and 5 share code 20 and stay in list
  // order.
  for (auto& w : works)
    Add(plan, uint16_t(w[0]), kRealWork, uint16_t(w[1]), uint16_t(w[2])).WorkCode = uint16_t(w[3]);
  EXPECT_EQ(Ids(BarRowList(plan, kBarSortList)), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Ids(BarRowList(plan, kBarSortStart)), (std::vector<int>{2, 4, 5, 1, 3}));
  EXPECT_EQ(Ids(BarRowList(plan, kBarSortEnd)), (std::vector<int>{5, 3, 1, 2, 4}));
  EXPECT_EQ(Ids(BarRowList(plan, kBarSortCode)), (std::vector<int>{3, 2, 5, 1, 4}));
}

TEST_F(Table, ColumnsFollowTheirFlagsInDisplayOrderWithTheirHeaders) {
  // Every flag is switched off, yet the number column still leads, with the width of NumberWidth
  // rather than an entry of BarColumns.
  for (auto& c : plan.Settings.BarColumns) c.Show = false;
  plan.Settings.NumberWidth = 40;
  plan.Settings.BarColumns[kColQuantity] = {true, 70};
  plan.Settings.BarColumns[kColName] = {true, 120};
  plan.Settings.BarColumns[kColEarliestEnd] = {true, 80};
  plan.Settings.BarColumns[kColFreeFloat] = {true, 50};
  const auto cols = BarTableColumns(plan.Settings);
  ASSERT_EQ(cols.size(), 5u);
  // Columns come out in display order, not the order they were switched on; the total width is 40
  // + 120 + 80 + 50 + 70 = 360.
  const int ids[] = {kBarColNumber, kBarColName, kBarColEF, kBarColFF, kBarColQuantity};
  const int widths[] = {40, 120, 80, 50, 70};
  const char* heads[] = {"序号", "工作名称", "最早结束时间", "自由时差", "工程量"};
  for (std::size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].Id, ids[i]);
    EXPECT_EQ(cols[i].Width, widths[i]);
    EXPECT_STREQ(BarColumnHeader(cols[i].Id), heads[i]);
  }
  EXPECT_EQ(BarTableWidth(plan.Settings), 360);
}

TEST_F(Table, CellsShowDatesAndNumbersAndAComponentAsOneRow) {
  // Rest days do not move dates: day numbers count calendar days.
  plan.Calendar.Days[std::size_t(TRestCalendar::IndexOf(2026, 1, 10))] = 1;
  plan.Calendar.Days[std::size_t(TRestCalendar::IndexOf(2026, 1, 11))] = 1;
  Twork& w = *plan.Works[0];
  w.WorkName = "挖土";
  w.WorkLoad = "120";
  w.WorkLoadUnit = "m3";
  w.Rate = 37.5;
  w.RealStart = 1;
  w.RealEnd = 4;
  w.FF = 0, w.TF = 3;
  struct Case {
    int column;
    std::string work, component;
  } cases[] = {
      {kBarColNumber, "2", "3"},
      {kBarColName, "挖土", "W6"},
      {kBarColDuration, "3", "9"},  // 2 + 4 + 3
      {kBarColStart, "2026-01-05", "2026-01-08"},
      {kBarColEnd, "2026-01-07", "2026-01-16"},  // last member ends day 12 (exclusive)
      {kBarColRate, "37.5", "-1"},
      {kBarColES, "2026-01-05", "2026-01-08"},
      {kBarColLS, "2026-01-06", "2026-01-16"},
      {kBarColRealStart, "2026-01-06", ""},  // not reported: empty
      {kBarColEF, "2026-01-07", "2026-01-16"},
      {kBarColLF, "2026-01-08", "2026-01-18"},
      {kBarColRealEnd, "2026-01-08", ""},
      {kBarColFF, "0", "2"},
      {kBarColTF, "3", "2"},
      {kBarColQuantity, "120m3", "0"},
  };
  const Twork& first = *plan.Works[5];
  for (const Case& c : cases) {
    SCOPED_TRACE(BarColumnHeader(c.column));
    // The fourth argument is the number printed in the number column; the component row also gets
    // the member list and takes its early start from work 6.
    EXPECT_EQ(BarCellText(plan, w, c.column, 2), c.work);
    EXPECT_EQ(BarCellText(plan, first, c.column, 3, Members()), c.component);
  }
  // A work on a rest day keeps its calendar date.
  EXPECT_EQ(BarCellText(plan, *plan.Works[2], kBarColEnd, 1), "2026-01-11");
}

TEST(BarPages, BoundariesAtExactlyOnePageAndOneRowOver) {
  struct Case {
    int rows, perPage, pages;
  } cases[] = {{0, 30, 1}, {1, 30, 1}, {30, 30, 1}, {31, 30, 2}, {60, 30, 2}, {61, 30, 3}, {5, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows at " << c.perPage);
    // The page count is rows over rows per page rounded up, with one page for no rows; a per-page
    // of 0 gives one row per page, so 5 rows make 5 pages.
    EXPECT_EQ(BarPageCount(c.rows, c.perPage), c.pages);
  }
  // BarPageRows gives a half-open range of row indexes: page 2 of 31 rows at 30 a page holds index
  // 30 alone.
  EXPECT_EQ(BarPageRows(1, 31, 30).First, 0);
  EXPECT_EQ(BarPageRows(1, 31, 30).End, 30);
  EXPECT_EQ(BarPageRows(2, 31, 30).First, 30);
  EXPECT_EQ(BarPageRows(2, 31, 30).End, 31);
  // A page past the last is the last.
  EXPECT_EQ(BarPageRows(9, 31, 30).First, 30);
}

}  // namespace
}  // namespace varuno
