/*
 * Edits empty rows and section divisions on the network chart. A canvas y becomes a row through
 * the chart top and the line spacing. ShiftRows moves every work, node and section row that a
 * predicate picks, and each change runs inside editor.Apply as one named step. TEmptyRowState only
 * forwards double clicks to DblClickSpace; AddSectionDiv and IsSectionClick serve the add state.
 */
#include "editing/rowstates.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/prompter.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "editing/editstates.h"
#include "model/modes.h"

namespace varuno {
namespace {

// For example, top 50, spacing 30 and y 140 give 90 / 30 = 3, so row 3; a spacing below 1 counts
// as 1, which avoids dividing by zero.
int RoundRow(int y, int top, int ls) { return int(RoundEven(double(y - top) / std::max(1, ls))); }

// A row is in use when a work lies on it, or when one of the rows of its ends (VertPos1, VertPos2)
// is on it.
bool WorkOnRow(const TPlan& plan, int row) {
  for (const auto& w : plan.Works)
    if (w->VertPos == row || w->VertPos1 == row || w->VertPos2 == row) return true;
  return false;
}

// Moves every work, node and section row for which `moves(row)` holds by
// `delta` rows.
template <class Pred>
void ShiftRows(TPlan& plan, int delta, Pred moves) {
  // The predicate sees each field's old row; a shift up stops at 0 instead of wrapping the
  // unsigned value.
  auto shift = [&](uint16_t& row) {
    if (moves(int(row))) row = static_cast<uint16_t>(std::max(0, int(row) + delta));
  };
  for (auto& w : plan.Works) {
    shift(w->VertPos);
    shift(w->VertPos1);
    shift(w->VertPos2);
  }
  for (auto& n : plan.Nodes) shift(n->VertPos);
  for (auto& s : plan.Sections) shift(s->VertPos);
}

class TEmptyRowState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  int Id() const override { return kStateEmptyRows; }
  void DoubleClick(const TPointer& p) override { DblClickSpace(ed_, p.x, p.y, p.shift); }
};

}  // namespace

bool DblClickSpace(TEditor& editor, int x, int y, bool shift) {
  (void)x;
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  if (plan.Works.empty() || !IsNetworkView(plan.Settings.ViewMode)) return false;
  chart.Get4Boundary();
  const int ls = std::max(1, int(plan.Settings.LineSpacing));
  const int top = chart.ChartTop;
  const int maxY = chart.GetMaxYpos();
  // True when y lies below the last used row; for example, max row 5, spacing 30 and top 50 give
  // 200 < y.
  const bool belowLast = chart.GetMaxVert() * ls + top < y;
  // Only rows whose y lies strictly below the click move, so the row at the click stays.
  auto below = [&](int row) { return row * ls + top > y; };
  if (!shift) {
    if (y < top || y > top + maxY) return false;
    return editor.Apply("DblClickSpace", [&] {
      ShiftRows(plan, 1, below);
      // An insert past the last work row adds one to ExtraRows, which keeps the blank row.
      if (belowLast) plan.Settings.ExtraRows = static_cast<uint16_t>(plan.Settings.ExtraRows + 1);
      return true;
    });
  }
  // Removal is refused above the second row and below the chart's extent.
  if (y < top + ls || y > top + maxY) return false;
  if (WorkOnRow(plan, RoundRow(y, top, ls))) return false;
  // Past the last row only counted extra rows can be removed, which keeps ExtraRows from wrapping
  // below 0.
  if (belowLast && plan.Settings.ExtraRows == 0) return false;
  return editor.Apply("DblClickSpace", [&] {
    ShiftRows(plan, -1, below);
    if (belowLast) plan.Settings.ExtraRows = static_cast<uint16_t>(plan.Settings.ExtraRows - 1);
    return true;
  });
}

bool AddSectionDiv(TEditor& editor, int y) {
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  chart.Get4Boundary();
  const int ls = std::max(1, int(plan.Settings.LineSpacing));
  const int top = chart.ChartTop;
  // The y must lie strictly inside, more than one spacing from the first and the last row.
  if (!(top + ls < y && y < top + chart.GetMaxYpos() - ls)) return false;
  const int row = RoundRow(y, top, ls);
  for (const auto& s : plan.Sections)
    if (s->VertPos == row) {
      ShowWarning(kSectionTakenMessage + std::to_string(row));
      return false;
    }
  return editor.Apply("DblClickAdd", [&] {
    // A row that holds works is freed by moving it and every row below it one row down.
    if (WorkOnRow(plan, row)) ShiftRows(plan, 1, [&](int r) { return r >= row; });
    auto s = std::make_unique<TSectionDiv>();
    // The ID is the count before the push; for example, with 3 divisions the new one gets 3 and
    // the name "分区说明3".
    s->SectionID = static_cast<uint16_t>(plan.Sections.size());
    s->SectionName = "分区说明" + std::to_string(s->SectionID);
    s->TextDistance = 20;
    s->ShowLine = true;
    s->VertPos = static_cast<uint16_t>(row);
    const int width =
        chart.Decor.LeftTitleWidth > 0 ? chart.Decor.LeftTitleWidth : plan.Settings.SectionNameWidth;
    // The width is held in the int16 range.
    s->NameWidth = static_cast<int16_t>(std::clamp(width, 1, 32767));
    s->SectionHeight = 100;
    plan.Sections.push_back(std::move(s));
    return true;
  });
}

bool IsSectionClick(TEditor& editor, int x, int y, TMyShape* hit) {
  TPlan& plan = editor.Plan();
  if (!IsNetworkView(plan.Settings.ViewMode)) return false;
  // A text shape with a nonzero Tag counts as a section text.
  if (auto* text = dynamic_cast<TKyText*>(hit); text && text->Tag != 0) return true;
  if (!plan.Settings.WithRuler) return false;
  TNetChart& chart = editor.Chart();
  const int left = chart.MarginX, width = chart.Decor.LeftTitleWidth;
  return width > 0 && x > left && x < left + width && y > chart.ChartTop && y < chart.ChartBottom;
}

std::unique_ptr<TEditingState> MakeEmptyRowState(TEditor& editor) {
  return std::make_unique<TEmptyRowState>(editor);
}

}  // namespace varuno
