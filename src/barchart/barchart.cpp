/*
 * Builds the bar chart view on top of the network chart's shape lists. TravInit puts the works in
 * row order (a page turn reuses it), hides the network shapes and lays out one bar per row of the
 * current page, with a component's later members on their leader's row. It then places pooled link
 * lines between bars of that page, fills the table texts and marks the selection. Bars sit in
 * chart_.BarShapes at their work's position in plan_.Works, so that vector must stay parallel to
 * the work list. Each plan edit runs inside editor_->Apply, finds its work again by id, and
 * returns false when no editor is set.
 */
#include "barchart/barchart.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/errorlog.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chart/bartable.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/traverse.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/editor.h"
#include "editing/shiftwork.h"
#include "model/components.h"
#include "model/modes.h"

namespace varuno {
namespace {

// Turns a stored pattern number 1..7 into a brush. 0 or any other value falls back to solid for
// critical works and to a back diagonal for the rest.
TBrushStyle PatternStyle(int pattern, bool critical) {
  switch (pattern) {
    case 1:
      return TBrushStyle::bsSolid;
    case 2:
      return TBrushStyle::bsHorizontal;
    case 3:
      return TBrushStyle::bsVertical;
    case 4:
      return TBrushStyle::bsFDiagonal;
    case 5:
      return TBrushStyle::bsBDiagonal;
    case 6:
      return TBrushStyle::bsCross;
    case 7:
      return TBrushStyle::bsDiagCross;
    default:
      return critical ? TBrushStyle::bsSolid : TBrushStyle::bsBDiagonal;
  }
}

// Deletes a shape only when the canvas entry under its id is this very pointer; a null pointer is
// ignored.
void Delete(TMyCAD& canvas, TMyShape* s) {
  if (s && canvas.FindShapeById(s->ShapeId) == s) canvas.DeleteShapeById(s->ShapeId);
}

}  // namespace

TBarChart::TBarChart(TPlan& plan, TMyCAD& canvas, TNetChart& chart, TChartFrame& frame)
    : plan_(plan), canvas_(canvas), chart_(chart), frame_(frame) {
  // Lets the frame ask for a rebuild. The destructor clears this hook, so the frame cannot call
  // into a destroyed chart.
  frame_.BuildBarChart = [this] { Refresh(); };
}

TBarChart::~TBarChart() { frame_.BuildBarChart = nullptr; }

const std::vector<TMyShape*>& TBarChart::BarSlots() const { return chart_.BarShapes; }

// Never below 1: a RowsPerPage of zero or less still gives one row per page.
int TBarChart::PerPage() const { return std::max<int>(1, plan_.Settings.RowsPerPage); }

int TBarChart::PageCount() const { return BarPageCount(RowCount(), PerPage()); }

std::string TBarChart::StatusText() const {
  return "当前状态 ：横道图 第" + std::to_string(Page) + "/" + std::to_string(PageCount()) + "页";
}

// Hides the shapes without deleting them, so the next build can reuse them.
void TBarChart::HideAll() {
  for (TMyShape* s : chart_.BarShapes)
    if (s) s->Visible = false;
  for (auto* l : links_)
    if (l) l->Visible = false;
}

// Link lines are deleted from the canvas, but bars are only hidden and stay in BarShapes for
// reuse.
void TBarChart::Leave() {
  HideAll();
  for (auto* l : links_) Delete(canvas_, l);
  links_.clear();
  selectedWork_ = 0;
}

void TBarChart::Enter() {
  Page = 1;
  selectedWork_ = 0;
  Refresh();
  // The first row always lies on page 1, which was just built.
  if (!rows_.empty()) SelectWork(rows_.front()->WorkID);
}

void TBarChart::Refresh() {
  // The frame lays out the table's grids; the build fills their texts.
  frame_.SetChart();
  // recreate is false here, so existing bars and links are reused.
  TravInit(false);
}

void TBarChart::TravInit(bool recreate) {
  try {
    TPlanSettings& set = plan_.Settings;
    const std::size_t works = plan_.Works.size();
    // Turning to another page of an unchanged plan keeps the chart's bounds,
    // the canvas size and the rows as the last build left them.
    const bool sameRows = keepRows_ && rowsSort_ == set.BarSort && rowsWorks_ == works;
    if (!sameRows) {
      chart_.Get4Boundary();
      chart_.SetCanvasSize();
    }
    canvas_.SetColorOfBackGround(set.ShowStyles[kStyleBackground].Color);

    if (!sameRows) {
      rows_ = BarRowList(plan_, set.BarSort);
      rowsSort_ = set.BarSort;
      rowsWorks_ = works;
      workIndex_.clear();
      workIndex_.reserve(works * 2);
      // Maps each work to its position in plan_.Works, which is also its slot in BarShapes.
      for (std::size_t i = 0; i < works; ++i) workIndex_.emplace(plan_.Works[i].get(), i);
    }
    const auto& index = workIndex_;
    // Brings a stale page back into range. For example, after works were removed, page 5 of what
    // is now 3 pages becomes 3.
    Page = std::clamp(Page, 1, PageCount());

    // The network's shapes have no place in the bar chart.
    for (TMyShape* s : chart_.WorkShapes)
      if (s) s->Visible = false;
    for (TMyShape* s : chart_.NodeShapes)
      if (s) s->Visible = false;
    if (chart_.EndFlag) chart_.EndFlag->Visible = false;

    // Bars run parallel to the work list; a slot gets its shape when its
    // work is first shown.
    std::vector<TMyShape*>& bars = chart_.BarShapes;
    // recreate deletes every bar, so LayoutBar makes each one anew below.
    if (recreate) {
      for (TMyShape* s : bars) Delete(canvas_, s);
      bars.clear();
    }
    // Slots beyond the work count, left after works were removed, have their shapes deleted before
    // the vector shrinks. New slots start as null.
    for (std::size_t i = works; i < bars.size(); ++i) Delete(canvas_, bars[i]);
    bars.resize(works, nullptr);
    HideAll();

    // First and End are indexes into rows_ for this page's rows, with End exclusive.
    const TBarPageRange range = BarPageRows(Page, RowCount(), PerPage());
    std::vector<Twork*> pageRows(rows_.begin() + range.First, rows_.begin() + range.End);
    std::vector<Twork*> pageWorks;
    std::vector<TKyTraverseLine*> pageBars;
    int row = 0;
    for (Twork* w : pageRows) {
      auto lay = [&](Twork* m) {
        // at throws for a work missing from the index. The catch at the end logs the error and the
        // build stops partway.
        const std::size_t i = index.at(m);
        TKyTraverseLine* bar = dynamic_cast<TKyTraverseLine*>(bars[i]);
        // A slot holding a shape of another type is deleted, and LayoutBar creates a bar in its
        // place. The result is written back to the slot because LayoutBar may have created it.
        if (bars[i] && !bar) Delete(canvas_, bars[i]);
        LayoutBar(*m, i, row, bar);
        bars[i] = bar;
        pageWorks.push_back(m);
        pageBars.push_back(bar);
      };
      lay(w);
      // The later members of a component share the first member's row.
      if (ComponentCode(*w) == 1)
        for (Twork* m : GetComponentWorks(*w, works))
          if (m != w && IsLaterComponentMember(*m) && IsBarWork(*m, set) && index.count(m)) lay(m);
      // row counts page rows, not works, so the members laid out above share their leader's
      // vertical place.
      ++row;
    }
    LayoutLinks(recreate, pageWorks, pageBars);
    FillColumns(pageRows);
    MarkSelection();
    canvas_.Invalidate();
  } catch (const std::exception& e) {
    // A standard exception ends the build where it happened and is logged, not rethrown.
    LogError("TravInit", e.what());
  }
}

void TBarChart::TurnTo(int page) {
  Page = page;
  // Reset right after the build, so every other TravInit call sorts the rows again.
  keepRows_ = true;
  TravInit(false);
  keepRows_ = false;
}

void TBarChart::LayoutBar(Twork& w, std::size_t, int row, TKyTraverseLine*& bar) {
  const TPlanSettings& set = plan_.Settings;
  // A missing bar is made through the shape factory by class name. If that yields no
  // TKyTraverseLine, the work gets no bar this build.
  if (!bar) bar = dynamic_cast<TKyTraverseLine*>(CreateShapeByName(&canvas_, "TKyTraverseLine"));
  if (!bar) return;
  TKyTraverseLine& b = *bar;
  b.WorkId = w.WorkID;
  b.Caption = w.WorkName;
  // Shown only in the bar view, and not when the resource mode shows resources alone.
  b.Visible = set.ViewMode == kViewBar && set.ResMode != kResOnly;
  const bool critical = w.Critical && w.WorkType == kRealWork;
  int h = critical ? set.KeyBarHeight : set.BarHeight;
  if (h <= 0) h = 1;
  // Height is capped at LineSpacing minus 18 and is at least 1. For example, spacing 30 with
  // height 20 gives 12.
  b.Height = std::max(1, std::min(int(set.LineSpacing) - 18, h));
  // The bar spans the work's days on the chart's time scale.
  b.left = chart_.DayToX(w.CalStart);
  // For example, CalStart 5 and RunTime 3 give the width DayToX(8) minus DayToX(5).
  b.width = chart_.DayToX(int(w.CalStart) + int(w.RunTime)) - b.left;
  const int pitch = std::abs(int(set.LineSpacing) - 10);
  // The bar is centred in a band of |LineSpacing - 10| and raised by 2. For example, spacing 30,
  // row 2 and height 12 give pitch 20 and top = ChartTop + 40 + 4 - 2 = ChartTop + 42.
  b.top = chart_.ChartTop + row * pitch + (pitch - b.Height) / 2 - 2;
  const TLineStyle* style = &set.ShowStyles[kStyleNormal];
  if (critical)
    style = &set.ShowStyles[kStyleCritical];
  else if (w.WorkType == kAuxiliaryWork)
    style = &set.ShowStyles[kStyleAuxiliary];
  else if (w.WorkType == kSuspendedWork)
    style = &set.ShowStyles[kStyleSuspended];
  // The border takes only the critical or the normal colour, while the fill follows the style
  // chosen above. A work's own colour, width and bar colour override both.
  b.borderColor = critical ? set.ShowStyles[kStyleCritical].Color : set.ShowStyles[kStyleNormal].Color;
  b.FillColor = style->Color;
  b.borderWidth = style->Width;
  if (w.UseCustomColor) b.borderColor = w.CustomColor;
  if (w.UseCustomWidth) b.borderWidth = w.CustomWidth;
  if (w.UseBarColor) b.FillColor = w.BarColor;
  b.FillType = PatternStyle(w.BarPattern, critical);
  // How much of the work is done shows inside its bar.
  b.Rate = w.Rate;
  b.ProgressColor = set.ShowStyles[kStyleProgress].Color;
  // Called after every field is set, so the shape works from the final values.
  b.Recalculate();
}

void TBarChart::LayoutLinks(bool recreate, const std::vector<Twork*>& pageWorks,
                            const std::vector<TKyTraverseLine*>& pageBars) {
  const TPlanSettings& set = plan_.Settings;
  if (recreate) {
    for (auto* l : links_) Delete(canvas_, l);
    links_.clear();
  }
  std::unordered_map<int, TKyTraverseLine*> shown;
  for (TKyTraverseLine* b : pageBars)
    if (b && b->Visible) shown.emplace(b->WorkId, b);
  // With ShowLinks off, links are still positioned but stay invisible.
  const bool draw = set.ViewMode == kViewBar && set.ShowLinks && set.ResMode != kResOnly;
  std::size_t k = 0;
  for (Twork* w : pageWorks) {
    auto from = shown.find(w->WorkID);
    if (from == shown.end()) continue;
    for (Twork* next : w->NextWorks) {
      if (!next) continue;
      auto to = shown.find(next->WorkID);
      if (to == shown.end()) continue;  // the successor has no bar on this page
      // Members of one component follow each other on their shared row.
      if (InComponent(*w) && IsLaterComponentMember(*next) && from->second->top == to->second->top) continue;
      // Links are pooled and k counts the ones used. A new link is created only when the pool runs
      // out, and a null result keeps its slot and is skipped.
      if (k == links_.size())
        links_.push_back(
            dynamic_cast<TkyTraverselinkline*>(CreateShapeByName(&canvas_, "TKyTraverseLinkLine")));
      TkyTraverselinkline* l = links_[k++];
      if (!l) continue;
      const TKyTraverseLine& a = *from->second;
      const TKyTraverseLine& b = *to->second;
      l->Linewidth = 1;
      l->VectorStyle = 0;
      l->VectorFillColor = clWhite;
      l->LineColor = a.borderColor;
      l->BeforeWorkId = w->WorkID;
      l->AfterWorkId = next->WorkID;
      // Runs from the right end of the predecessor's bar at mid-height to the left end of the
      // successor's bar.
      l->x1 = a.left + a.width;
      l->y1 = a.top + a.Height / 2;
      l->x2 = b.left;
      l->y2 = b.top + b.Height / 2;
      // A path that cannot be routed runs straight.
      l->Points.assign(6, TPointF{double(l->x1), double(l->y1)});
      l->Points.back() = {double(l->x2), double(l->y2)};
      l->Recalculate();
      l->Visible = draw;
    }
  }
  // Pooled links not used this build are hidden, not deleted.
  for (std::size_t i = k; i < links_.size(); ++i)
    if (links_[i]) links_[i]->Visible = false;
  // Drawing order at the back: the calendar grid, the table, then the links
  // under the bars. Paging leaves the order as it was; only a change of it
  // reorders the canvas.
  std::vector<TMyShape*> back;
  if (frame_.CalendarLine) back.push_back(frame_.CalendarLine);
  for (TKyFloorGrid* g : frame_.BarGrids)
    if (g) back.push_back(g);
  for (std::size_t i = 0; i < k; ++i)
    if (links_[i]) back.push_back(links_[i]);
  const std::vector<TMyShape*>& order = canvas_.ShapeList();
  // Reorders only when the canvas's first shapes differ from the wanted back order, such as after
  // new links were made. The size check keeps std::equal inside the list.
  if (back.size() > order.size() || !std::equal(back.begin(), back.end(), order.begin()))
    canvas_.MoveShapesToBack(back);
}

void TBarChart::FillColumns(const std::vector<Twork*>& pageRows) {
  const std::vector<TBarTableColumn> columns = BarTableColumns(plan_.Settings);
  const TBarPageRange range = BarPageRows(Page, RowCount(), PerPage());
  // One list per column: the header, then one text per page row. The row number passed counts
  // across pages; for example, the second row of page 2 at 20 per page is 22.
  columnTexts_.assign(columns.size(), {});
  std::vector<std::vector<Twork*>> members(pageRows.size());
  for (std::size_t r = 0; r < pageRows.size(); ++r)
    if (ComponentCode(*pageRows[r]) == 1) members[r] = GetComponentWorks(*pageRows[r], plan_.Works.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::vector<std::string>& texts = columnTexts_[c];
    texts.reserve(pageRows.size() + 1);
    texts.push_back(BarColumnHeader(columns[c].Id));
    for (std::size_t r = 0; r < pageRows.size(); ++r)
      texts.push_back(BarCellText(plan_, *pageRows[r], columns[c].Id, range.First + int(r) + 1, members[r]));
    // Columns without a matching grid keep their texts only in columnTexts_.
    if (c < frame_.BarGrids.size() && frame_.BarGrids[c]) frame_.BarGrids[c]->Labels = texts;
  }
}

// --- selection -------------------------------------------------------------------

int TBarChart::RowOfWork(int workId) const {
  // A linear search over the rows of the last build.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->WorkID == workId) return int(i);
  return -1;
}

TKyTraverseLine* TBarChart::BarOf(int workId) const {
  for (TMyShape* s : chart_.BarShapes)
    if (auto* b = dynamic_cast<TKyTraverseLine*>(s); b && b->Visible && b->WorkId == workId) return b;
  return nullptr;
}

TKyTraverseLine* TBarChart::BarAt(int x, int y) const {
  // The point is multiplied by the canvas zoom before the hit test.
  const double z = canvas_.Zoom();
  for (TMyShape* s : chart_.BarShapes)
    if (auto* b = dynamic_cast<TKyTraverseLine*>(s); b && b->HitTest({x * z, y * z})) return b;
  return nullptr;
}

void TBarChart::SelectWork(int workId) {
  selectedWork_ = workId;
  MarkSelection();
  canvas_.Invalidate();
}

void TBarChart::ShowWork(int workId) {
  // Sorts the rows again first, so a work added a moment ago has a row.
  rows_ = BarRowList(plan_, plan_.Settings.BarSort);
  const int row = RowOfWork(workId);
  // The page of a row is row / PerPage + 1; for example, row 45 at 20 per page is on page 3. Only
  // a change of page rebuilds; SelectWork then marks the work either way.
  if (row >= 0 && row / PerPage() + 1 != Page) {
    Page = row / PerPage() + 1;
    selectedWork_ = workId;
    Refresh();
    if (Changed) Changed();
  }
  SelectWork(workId);
}

void TBarChart::MarkSelection() {
  const int row = RowOfWork(selectedWork_);
  const TBarPageRange range = BarPageRows(Page, RowCount(), PerPage());
  // A work without a row gives -1 and is never on the page, so nothing is marked.
  const bool onPage = row >= range.First && row < range.End;
  for (TKyFloorGrid* g : frame_.BarGrids)
    if (g) g->RowSelected = 0;
  if (!frame_.BarGrids.empty() && frame_.BarGrids.front())
    frame_.BarGrids.front()->RowSelected = onPage ? row - range.First + 1 : 0;
  canvas_.ClearSelection();
  if (TKyTraverseLine* bar = onPage ? BarOf(selectedWork_) : nullptr) canvas_.SelectShapeById(bar->ShapeId);
}

// --- paging and sorting ---------------------------------------------------------------

bool TBarChart::PageDown() {
  // For example, at 20 per page, 40 rows and page 2, 40 >= 40, so it returns false.
  if (PerPage() * Page >= RowCount()) return false;
  HideAll();
  ++Page;
  Refresh();
  if (Changed) Changed();
  return true;
}

bool TBarChart::PageUp() {
  if (Page <= 1) return false;
  HideAll();
  --Page;
  Refresh();
  if (Changed) Changed();
  return true;
}

void TBarChart::SortBy(int key) {
  // Keys outside kBarSortList..kBarSortCode are ignored without any change.
  if (key < kBarSortList || key > kBarSortCode) return;
  // The plan counts as modified only when the key actually changes.
  if (plan_.Settings.BarSort != key) plan_.Modified = true;
  plan_.Settings.BarSort = static_cast<uint8_t>(key);
  // The new order is read from its beginning.
  Page = 1;
  Refresh();
  if (Changed) Changed();
}

// --- operations --------------------------------------------------------------------

bool TBarChart::TravMod() {
  if (!editor_) return false;
  try {
    // Work ids are 16-bit, so the selected id is narrowed to look the work up.
    const uint16_t id = static_cast<uint16_t>(selectedWork_);
    const Twork* w = plan_.FindWork(id);
    if (!w) return false;
    TWorkDialogRequest request;
    request.work.CopyFrom(*w);
    request.StartDate = plan_.Header.StartDate;
    request.InfoMode = 2;
    Twork out;
    if (!editor_->Dialogs().WorkInfo(request, &out)) return false;
    // The lambda finds the work again by id inside Apply and does not use w from before the
    // dialog.
    return editor_->Apply("TravMod", [&] {
      Twork* target = plan_.FindWork(id);
      if (!target) return false;
      Twork& t = *target;
      Twork before;
      before.CopyFrom(t);
      t.CopyFrom(out);
      // What places the work in the network stays the work's own.
      t.WorkID = before.WorkID;
      t.StartNode = before.StartNode;
      t.EndNode = before.EndNode;
      t.StartNodeCode = before.StartNodeCode;
      t.EndNodeCode = before.EndNodeCode;
      t.VertPos = before.VertPos;
      t.VertPos1 = before.VertPos1;
      t.VertPos2 = before.VertPos2;
      t.AsComponentA = before.AsComponentA;
      t.AsComponentB = before.AsComponentB;
      t.CalStart = before.CalStart;
      t.CalEnd = before.CalEnd;
      t.StartNodeTime = before.StartNodeTime;
      t.EndNodeTime = before.EndNodeTime;
      t.ForceStart = before.ForceStart;
      t.RunTime = before.RunTime;
      t.PlanStart = before.PlanStart;
      // A newly entered forced start moves the work. For example, CalStart 10 and a forced start
      // of 14 give ShiftWork a shift of 4.
      if (out.ForceStart != 0 && out.ForceStart != before.ForceStart) {
        const int d = int(out.ForceStart) - int(t.CalStart);
        t.CalStart = static_cast<uint16_t>(out.ForceStart);
        ShiftWork(plan_, t, d);
        t.ForceStart = out.ForceStart;
      }
      // t.RunTime was restored above, so this compares the new duration with the old. For example,
      // 5 to 8 days gives d = 3.
      if (out.RunTime != t.RunTime) {
        const int d = int(out.RunTime) - int(t.RunTime);
        t.RunTime = out.RunTime;
        ShiftWork(plan_, t, d);
      }
      return true;
    });
  } catch (const std::exception& e) {
    LogError("TravMod", e.what());
    return false;
  }
}

bool TBarChart::TravDel(bool keepGap) {
  if (!editor_) return false;
  try {
    const uint16_t id = static_cast<uint16_t>(selectedWork_);
    const Twork* w = plan_.FindWork(id);
    if (!w) return false;
    if (AskOkCancel("您确定要删除工作：[" + w->WorkName + "]吗？") != Answer::Ok) return false;
    // A work with no row is treated as row 0.
    int index = std::max(0, RowOfWork(id));
    const bool ok = editor_->Apply("TravDel", [&] {
      return DeleteWork ? DeleteWork(*editor_, id, keepGap) : RemoveWorkKeepNodes(*editor_, id);
    });
    if (!ok) return false;
    rows_ = BarRowList(plan_, plan_.Settings.BarSort);
    // The row below moves up into the deleted one's place; past the last
    // row the last one is taken, and a page emptied by the deletion gives
    // way to the one before.
    index = std::min(index, RowCount() - 1);
    // For example, deleting the last of 5 rows at 20 per page gives index min(4, 3) = 3 on page 1.
    // Deleting the only row gives -1, which clears the selection.
    Page = std::clamp(Page, 1, PageCount());
    if (index >= 0) {
      Page = index / PerPage() + 1;
      selectedWork_ = rows_[std::size_t(index)]->WorkID;
    } else {
      selectedWork_ = 0;
    }
    Refresh();
    if (Changed) Changed();
    return true;
  } catch (const std::exception& e) {
    LogError("TravDel", e.what());
    return false;
  }
}

bool TBarChart::TravAdd() {
  if (!editor_) return false;
  chart_.Get4Boundary();
  TAddRequest r;
  r.StartDay = 0;
  r.EndDay = 10;
  // Places the new work one spacing below as many rows as there are works. For example, 12 works
  // at spacing 30 give ChartTop + 390.
  r.RowY = (int(plan_.Works.size()) + 1) * int(plan_.Settings.LineSpacing) + chart_.ChartTop;
  r.SuppressRowInsertion = true;  // a row of its own below every other
  const uint16_t id = AddWork(*editor_, r);
  // An id of 0 means no work was added.
  if (id == 0) return false;
  ShowWork(id);
  return true;
}

bool TBarChart::MoveBar(int workId, int d) {
  if (!editor_ || d == 0) return false;
  const Twork* w = plan_.FindWork(static_cast<uint16_t>(workId));
  // Only a work standing alone can be moved freely.
  if (!w || !w->PreWorks.empty() || !w->NextWorks.empty() || w->Critical) return false;
  return editor_->Apply("MoveBar", [&] {
    Twork* t = plan_.FindWork(static_cast<uint16_t>(workId));
    if (!t) return false;
    const int cs = t->CalStart;
    // The move stops at day 1 and shortens the work. For example, CalStart 3, RunTime 5 and d = -4
    // give RunTime max(3 + 5 - 4, 1) = 4, CalStart 1 and CalEnd 5.
    if (cs + d > 0) {
      t->CalStart = static_cast<uint16_t>(cs + d);
    } else {
      t->RunTime = static_cast<uint16_t>(std::max(cs + int(t->RunTime) + d, 1));
      t->CalStart = 1;
    }
    t->PlanStart = t->ForceStart = t->StartNodeTime = t->CalStart;
    // The end follows the start and the duration, also when the move was
    // cut short at day 1 and the work shortened.
    t->CalEnd = static_cast<uint16_t>(t->CalStart + t->RunTime);
    if (TNodeRec* s = plan_.FindNode(t->StartNode)) s->NodeTime = t->CalStart;
    // The end node follows: it stands where the last work ending at it ends.
    if (TNodeRec* e = plan_.FindNode(t->EndNode)) {
      int day = t->CalEnd;
      for (const auto& o : plan_.Works)
        if (o->EndNode == t->EndNode && o.get() != t) day = std::max<int>(day, o->CalEnd);
      e->NodeTime = static_cast<uint16_t>(day);
    }
    return true;
  });
}

bool TBarChart::SetBarColor(int workId, uint32_t color) {
  if (!editor_ || !plan_.FindWork(static_cast<uint16_t>(workId))) return false;
  return editor_->Apply("SetBarColor", [&] {
    Twork* t = plan_.FindWork(static_cast<uint16_t>(workId));
    if (!t) return false;
    t->UseBarColor = true;
    t->BarColor = color;
    return true;
  });
}

bool TBarChart::SetBarPattern(int workId, int pattern) {
  // Patterns outside 1..7 are refused; inside that range PatternStyle has a case for each.
  if (!editor_ || pattern < 1 || pattern > 7 || !plan_.FindWork(static_cast<uint16_t>(workId))) return false;
  return editor_->Apply("SetBarPattern", [&] {
    Twork* t = plan_.FindWork(static_cast<uint16_t>(workId));
    if (!t) return false;
    t->BarPattern = static_cast<uint8_t>(pattern);
    return true;
  });
}

bool RemoveWorkKeepNodes(TEditor& editor, uint16_t workId) {
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  auto it =
      std::find_if(plan.Works.begin(), plan.Works.end(), [&](const auto& w) { return w->WorkID == workId; });
  if (it == plan.Works.end()) return false;
  // The node ids are read before the erase, which invalidates the iterator.
  const uint16_t s = (*it)->StartNode, e = (*it)->EndNode;
  const std::size_t index = std::size_t(it - plan.Works.begin());
  plan.Works.erase(it);
  // ShapeArrDown1 gets the removed position in each shape array that is indexed like plan.Works.
  if (index < chart.WorkShapes.size()) chart.ShapeArrDown1(int(index), chart.WorkShapes);
  if (index < chart.BarShapes.size()) chart.ShapeArrDown1(int(index), chart.BarShapes);
  // A node no work starts or ends at any more goes with its shape.
  for (uint16_t node : {s, e}) {
    const bool used = std::any_of(plan.Works.begin(), plan.Works.end(),
                                  [&](const auto& w) { return w->StartNode == node || w->EndNode == node; });
    if (used) continue;
    for (std::size_t i = 0; i < plan.Nodes.size(); ++i) {
      if (plan.Nodes[i]->NodeID != node) continue;
      plan.Nodes.erase(plan.Nodes.begin() + std::ptrdiff_t(i));
      if (i < chart.NodeShapes.size()) chart.ShapeArrDown1(int(i), chart.NodeShapes);
      break;
    }
  }
  return true;
}

}  // namespace varuno
