#pragma once
// TBarChart: the bar chart view of one document (view 3). It lays out one
// bar per table row of the current page on the chart's time scale, the link
// lines between bars of linked works and the texts of the table columns,
// pages and sorts the rows, and offers the bar chart's plan operations
// (modify, delete, move a bar, bar colour and pattern, add), each through the
// editor's one door so that every change can be undone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/plan.h"

namespace varuno {

class TMyCAD;
class TNetChart;
class TChartFrame;
class TEditor;
class TKyTraverseLine;
class TkyTraverselinkline;
class TEditingState;
class TMyShape;

class TBarChart {
 public:
  TBarChart(TPlan& plan, TMyCAD& canvas, TNetChart& chart, TChartFrame& frame);
  ~TBarChart();
  TBarChart(const TBarChart&) = delete;
  TBarChart& operator=(const TBarChart&) = delete;

  // --- building ------------------------------------------------------------
  // Builds the bar chart of the current page: bars, links and the table's
  // texts. With recreate every bar and link is made anew.
  void TravInit(bool recreate);
  // Builds page `page` of the rows of the last build, as TravInit does,
  // without putting the rows in order again: for turning through the pages
  // of a plan that has not changed since. The rows are sorted anew when the
  // sort key or the number of works differs from that build's.
  void TurnTo(int page);
  // TravInit followed by the layout of the decoration (the chart frame's
  // SetChart); what every change in the bar chart runs.
  void Refresh();
  // The view was switched to the bar chart: page 1, built, first bar
  // selected. Leave hides every bar and link.
  void Enter();
  void Leave();

  // The plan the chart shows.
  const TPlan& Plan() const { return plan_; }

  // --- rows and pages ----------------------------------------------------
  int Page = 1;
  // The table rows of the last build (works owning a row), in sort order.
  const std::vector<Twork*>& Rows() const { return rows_; }
  int RowCount() const { return int(rows_.size()); }
  int PerPage() const;
  int PageCount() const;
  // Page down/up: false (nothing happens) past the last or first page.
  bool PageDown();
  bool PageUp();
  // Sorts by key (1 start, 2 end, 3 code, 0 list order) and goes to the page
  // before (at least page 1).
  void SortBy(int key);
  // "当前状态 ：横道图 第" + page + "/" + pages + "页".
  std::string StatusText() const;

  // --- shapes --------------------------------------------------------------
  // The bar of a work; none when the work has no bar on this page.
  TKyTraverseLine* BarOf(int workId) const;
  // The visible bar under a canvas point (model units); none when none.
  TKyTraverseLine* BarAt(int x, int y) const;
  const std::vector<TkyTraverselinkline*>& Links() const { return links_; }
  // The bar shapes by the place of their work in the work list; empty
  // slots for works not shown yet.
  const std::vector<TMyShape*>& BarSlots() const;
  // The texts of each column as handed to its floor grid (header first).
  const std::vector<std::vector<std::string>>& ColumnTexts() const { return columnTexts_; }

  // --- selection -----------------------------------------------------------
  // The work whose bar is selected (0: none). Selecting marks its row in
  // the table and selects the bar on the canvas.
  int SelectedWorkId() const { return selectedWork_; }
  void SelectWork(int workId);
  // Selects a work and turns to the page that holds its row.
  void ShowWork(int workId);
  // The index of a work's row in Rows(), -1 when it has none.
  int RowOfWork(int workId) const;

  // --- operations (each one undoable step) ---------------------------------
  // Sets the editor whose door the operations go through.
  void SetEditor(TEditor* editor) { editor_ = editor; }
  // "修改操作": the work information dialog for the selected bar's work.
  bool TravMod();
  // "删除操作": asks, then deletes the selected bar's work (keepGap keeps its
  // two nodes apart).
  bool TravDel(bool keepGap = false);
  // "添加操作": a 10-day work from day 0 on a new row.
  bool TravAdd();
  // Moves a work by whole days (the Ctrl-drag of a bar). Only works with no
  // predecessors, no successors and no criticality move; false otherwise.
  bool MoveBar(int workId, int days);
  // The bar popup menu: the work's own bar colour and fill pattern (1..7).
  bool SetBarColor(int workId, uint32_t color);
  bool SetBarPattern(int workId, int pattern);
  // How a work is deleted. The default removes the work and the nodes no
  // other work uses; the program may put the network editor's deletion here.
  std::function<bool(TEditor&, uint16_t workId, bool keepGap)> DeleteWork;
  // Called after the page or the sort changed (status text, buttons).
  std::function<void()> Changed;

 private:
  void LayoutBar(Twork& work, std::size_t index, int row, TKyTraverseLine*& bar);
  void LayoutLinks(bool recreate, const std::vector<Twork*>& pageWorks,
                   const std::vector<TKyTraverseLine*>& pageBars);
  void FillColumns(const std::vector<Twork*>& pageRows);
  void HideAll();
  void MarkSelection();

  TPlan& plan_;
  TMyCAD& canvas_;
  TNetChart& chart_;
  TChartFrame& frame_;
  TEditor* editor_ = nullptr;
  std::vector<Twork*> rows_;
  // What the rows were sorted for, and each work's place in the work list
  // then; TurnTo keeps them.
  bool keepRows_ = false;
  int rowsSort_ = -1;
  std::size_t rowsWorks_ = 0;
  std::unordered_map<const Twork*, std::size_t> workIndex_;
  std::vector<TkyTraverselinkline*> links_;
  std::vector<std::vector<std::string>> columnTexts_;
  int selectedWork_ = 0;
};

// The mouse of the bar chart view: press selects the bar and its row,
// Ctrl-drag moves a lone bar by days (a ghost box follows), a drag on empty
// chart shows a red band and adds a work on release, a double click opens
// the work dialog. In the drag state the view pans instead.
std::unique_ptr<TEditingState> MakeBarState(TEditor& editor, TBarChart& bars, int editState);

// Removes a work and the nodes no other work uses (its two nodes stay
// apart); the bar chart's deletion when no other is given.
bool RemoveWorkKeepNodes(TEditor& editor, uint16_t workId);

}  // namespace varuno
