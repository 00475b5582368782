// Building the work-line and node shapes of the two time-scaled network
// views, and the queries that need those shapes.
#include "base/numeric.h"
#include "chart/netchart.h"

#include "model/components.h"
#include "model/rowinsert.h"

#include <QWidget>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/errorlog.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// A shape made by the factory as the type the builder asks for.
template <class T>
T* Create(TMyCAD& canvas, const char* className) {
  // The factory's shape is cast to the type the caller asked for, so a missing class or a shape of
  // another type comes back as null. Every caller checks the result before using it.
  return dynamic_cast<T*>(CreateShapeByName(&canvas, className));
}

// "#" and a whole number written at `at`; returns the end.
char* PutField(char* at, int value) {
  *at++ = '#';
  // Eleven characters hold any 32-bit int with its sign, such as -2147483648. The returned ptr
  // points just past the last digit, so calls can be chained, each writing its field after the one
  // before.
  return std::to_chars(at, at + 11, value).ptr;
}

// "#" and a whole number, without a temporary string.
void AppendField(std::string& out, int value) {
  // One field needs at most 12 characters ('#' plus 11), so 16 is enough. For example, 42 appends
  // "#42", three characters.
  char buf[16];
  out.append(buf, PutField(buf, value) - buf);
}

// A segment "#kind#start#length", appended in one piece.
void AppendSegment(std::string& out, int kind, int start, int length) {
  // Three fields need at most 36 characters. For example, kind 1, start 0 and length 120 give
  // "#1#0#120".
  char buf[40];
  char* end = PutField(PutField(PutField(buf, kind), start), length);
  out.append(buf, end - buf);
}

}  // namespace

// The chart holds references only, so the plan and the canvas must outlive it.
TNetChart::TNetChart(TPlan& plan, TMyCAD& canvas) : plan_(plan), canvas_(canvas) {}

TNetChart::~TNetChart() = default;

// Only non-empty slots are passed to the canvas, in one call. The arrays are then emptied, so no
// slot keeps a deleted shape. EndFlag is not touched.
void TNetChart::RemovePlanShapes() {
  std::vector<TMyShape*> doomed;
  doomed.reserve(WorkShapes.size() + BarShapes.size() + NodeShapes.size());
  for (auto* s : WorkShapes)
    if (s) doomed.push_back(s);
  for (auto* s : BarShapes)
    if (s) doomed.push_back(s);
  for (auto* s : NodeShapes)
    if (s) doomed.push_back(s);
  canvas_.DeleteShapes(doomed);
  WorkShapes.clear();
  BarShapes.clear();
  NodeShapes.clear();
}

void TNetChart::BuildNetChart(bool recompute) {
  try {
    // The schedule comes first because the spreading, the decoration and every position below read
    // the node times it sets.
    if (recompute) ComputeSchedule(plan_);
    if (OnLayoutDecoration) OnLayoutDecoration();
    // Node spreading offsets from the current list.
    ApplySpread(plan_, plan_.SpreadList);
    RefreshSpread();
    // WriteWorkParam, called from LayoutWork, reads the per-day figures built here, so this must
    // run before the work loop.
    PrepareStretches();
    Get4Boundary();
    SetCanvasSize();
    canvas_.SetColorOfBackGround(plan_.Settings.ShowStyles[kStyleBackground].Color);
    // The list follows the current works and nodes; the offsets applied
    // above stay those the computation left. A computation just made has
    // built the list already.
    if (ViewMode() == kViewBar || ViewMode() == kViewNetwork || plan_.Works.empty() || plan_.Nodes.empty()) {
      plan_.SpreadList.clear();
    } else if (!recompute) {
      plan_.SpreadList = BuildSpreadList(plan_);
    }

    const std::size_t works = plan_.Works.size(), nodes = plan_.Nodes.size();
    // The user's selection, by shape id: restored after the build for every
    // shape that still exists. Selected plan shapes are kept even when every
    // other shape is made anew, so that the selection stays on them.
    std::vector<int> selectedIds;
    std::unordered_set<const TMyShape*> selected;
    for (TMyShape* s : canvas_.SelectedList()) {
      selectedIds.push_back(s->ShapeId);
      selected.insert(s);
    }
    // Slots beyond the new counts are freed with their shapes.
    {
      // When the plan shrank, shapes in slots past the new counts are deleted before the arrays
      // are cut, so none is lost without deletion.
      std::vector<TMyShape*> beyond;
      for (std::size_t i = works; i < WorkShapes.size(); ++i) beyond.push_back(WorkShapes[i]);
      for (std::size_t i = works; i < BarShapes.size(); ++i) beyond.push_back(BarShapes[i]);
      for (std::size_t i = nodes; i < NodeShapes.size(); ++i) beyond.push_back(NodeShapes[i]);
      canvas_.DeleteShapes(beyond);
    }
    // Growing slots are filled with null, so LayoutWork and LayoutNode make their shapes.
    WorkShapes.resize(works, nullptr);
    BarShapes.resize(works, nullptr);
    NodeShapes.resize(nodes, nullptr);
    if (recompute) {
      // Every plan shape but the selected ones is made anew: the old ones
      // go in one pass.
      std::vector<TMyShape*> doomed;
      doomed.reserve(2 * works + nodes);
      // The generic lambda takes a reference to the slot, so the same code serves the
      // TKyWorkLine*, TMyShape* and TNodeArc* arrays and clears the slot it drops. A selected
      // shape stays in its slot and is reused by the layout.
      auto drop = [&](auto*& slot) {
        if (slot && !selected.count(slot)) {
          doomed.push_back(slot);
          slot = nullptr;
        }
      };
      for (std::size_t i = 0; i < works; ++i) {
        drop(WorkShapes[i]);
        drop(BarShapes[i]);
      }
      for (TNodeArc*& arc : NodeShapes) drop(arc);
      canvas_.DeleteShapes(doomed);
    }

    // CalBridgeIndexed, called for each work in the loop below, reads this index, so it must be
    // rebuilt from the current spans first.
    BuildCrossingIndex();

    bool stop = false;
    // After a work whose node is missing, later works keep their old shapes and state unchanged.
    for (std::size_t i = 0; i < works && !stop; ++i) LayoutWork(i, recompute, stop);

    // Critical works are drawn over the others.
    std::vector<TMyShape*> front;
    // LayoutWork has set the Tag of each line it laid out. Lines tagged critical are raised as a
    // group, keeping their order among themselves.
    for (auto* line : WorkShapes)
      if (line && line->Tag == TKyWorkLine::kTagCritical) front.push_back(line);
    canvas_.MoveShapesToFront(front);

    // The end flag is made once and stays hidden until LayoutNode places it by a visible node.
    if (!EndFlag) {
      EndFlag = Create<TKyEndFlag>(canvas_, "TkyEndFlag");
      if (EndFlag) EndFlag->Visible = false;
    }
    if (EndFlag && plan_.Nodes.empty()) EndFlag->Visible = false;
    // Nodes are laid out only when every work was laid out. They are raised after the critical
    // lines, so circles sit over all work lines. The end flag goes behind everything.
    if (!stop) {
      std::vector<TMyShape*> nodeFront;
      for (std::size_t i = 0; i < nodes; ++i) {
        LayoutNode(i, recompute);
        if (NodeShapes[i]) nodeFront.push_back(NodeShapes[i]);
      }
      canvas_.MoveShapesToFront(nodeFront);
      if (EndFlag) canvas_.MoveShapesToBack({EndFlag});
    }
    // The builder's own shapes must not stay selected: restore what the
    // user had selected.
    canvas_.ClearSelection();
    for (int id : selectedIds)
      if (canvas_.FindShapeById(id)) canvas_.SelectShapeById(id);
    canvas_.Invalidate();
  } catch (const std::exception& e) {
    // Errors are logged and not rethrown, so the canvas may hold a partly built chart.
    LogError("BuildNetChart", e.what());
  }
}

void TNetChart::LayoutWork(std::size_t index, bool recompute, bool& stop) {
  Twork& w = *plan_.Works[index];
  // The stored node pointer is preferred; the lookup by node code is the fallback.
  TNodeRec* sn = w.StartNodeRef ? w.StartNodeRef : plan_.FindNode(w.StartNode);
  TNodeRec* en = w.EndNodeRef ? w.EndNodeRef : plan_.FindNode(w.EndNode);
  if (!sn || !en) {
    stop = true;  // a work whose node is missing ends the build here
    return;
  }
  TKyWorkLine*& line = WorkShapes[index];
  // With recompute the build has dropped the old shapes already.
  (void)recompute;
  // An empty slot (first build, dropped by recompute, or new work) gets a new line. If the factory
  // cannot make one, the whole build stops.
  if (!line) {
    line = Create<TKyWorkLine>(canvas_, "TkyWorkLine");
    if (!line) {
      stop = true;
      return;
    }
  }
  // Bars are made by the bar chart for the rows it shows; here they hide.
  if (BarShapes[index]) BarShapes[index]->Visible = false;

  const TPlanSettings& set = plan_.Settings;
  const int dw = DayWidth(), ls = LineSpacing();
  // For example, NodeTime 3, day width 20 and ChartLeft 100 give 164, and 160 for a dummy. A
  // milestone with no predecessors, whose start node has at most one outgoing work, is placed 4 px
  // left of its end node's day instead.
  int left = sn->NodeTime * dw + ChartLeft + 4;
  if (w.WorkType == kDummyWork) left -= 4;
  if (w.WorkType == kMilestone && w.PreWorkIds.empty() && sn->OutWorks.size() <= 1)
    left = en->NodeTime * dw + ChartLeft - 4;

  // Rows become y by line spacing. vertpos1 and vertpos2 are the rows the start and end connectors
  // reach.
  line->vertpos = w.VertPos * ls + ChartTop;
  line->vertpos1 = w.VertPos1 * ls + ChartTop;
  line->vertpos2 = w.VertPos2 * ls + ChartTop;
  // Room for a work below the plan area; in the resource-only display the
  // works are hidden and need none.
  if (line->vertpos1 >= ChartBottom && plan_.Settings.ResMode != kResOnly) {
    canvas_.resize(canvas_.width(), canvas_.height() + 2 * ls);
    if (OnScrollDown) OnScrollDown(2 * ls);
  }
  line->Caption = w.WorkName;
  line->workcode = std::to_string(w.WorkCode);
  line->asComponentA = w.AsComponentA != 0;
  line->asComponentB = w.AsComponentB != 0;
  // The first member of a component shows the duration of the whole chain.
  line->ComponentRuntime =
      ComponentCode(w) == 1 ? ComponentDuration(GetComponentWorks(const_cast<Twork&>(w), plan_.Works.size())) : 0;
  line->runtime = w.RunTime;
  line->workid = w.WorkID;
  // The start node's spread offset shifts the whole line with its node.
  line->left = left + sn->SpreadOffset;
  // The segment text and both bridge lists are rewritten into the shape's own strings on every
  // layout.
  WriteWorkParam(w, *sn, *en, line->Param);
  CalBridgeIndexed(w, 1, line->paramleft);
  CalBridgeIndexed(w, 2, line->paramright);
  line->WorkType = w.WorkType;

  auto style = [&](int role) { return set.ShowStyles[role]; };
  TLineStyle pen = style(kStyleNormal);
  line->Tag = TKyWorkLine::kTagOther;
  switch (w.WorkType) {
    case kRealWork:
      if (w.Critical) {
        pen = style(kStyleCritical);
        line->Tag = TKyWorkLine::kTagCritical;
        // StaggerStyle 1 draws both kinds solid. Style 2 draws only critical works solid.
        line->VWorkIsSolid = set.StaggerStyle == 1 || set.StaggerStyle == 2;
      } else {
        line->Tag = TKyWorkLine::kTagNonCritical;
        line->VWorkIsSolid = set.StaggerStyle == 1;
      }
      break;
    case kDummyWork:
      pen = style(kStyleDummy);
      break;
    case kMilestone:
      pen = style(kStyleMilestone);
      break;
    case kAuxiliaryWork:
      pen = style(kStyleAuxiliary);
      break;
    case kSuspendedWork:
      pen = style(kStyleSuspended);
      break;
    default:
      break;
  }
  // A work's own colour, width and fonts override the style of its kind.
  line->color = w.UseCustomColor ? w.CustomColor : pen.Color;
  line->width = w.UseCustomWidth ? w.CustomWidth : pen.Width;
  line->namefont = ShapeFontFromRec(w.UseNameFont ? w.NameFont : set.ShowFonts[kFontWorkName]);
  line->codefont = ShapeFontFromRec(w.UseCodeFont ? w.CodeFont : set.ShowFonts[kFontWorkCode]);
  // The mask 0xF3 keeps every bit of NamePosStyle except 0x0C. Those two bits are read separately
  // below to choose between the trap flag and an id caption.
  line->namepos = w.UseNamePos ? (w.NamePosStyle & 0xF3) : set.WorkNamePos;
  // For example, a value of 12 has both bits set and so takes the default branch.
  switch (w.NamePosStyle & 0x0C) {
    case 4:
      line->IsNameTrap = true;
      break;
    case 8:
      line->Caption = "[" + std::to_string(w.WorkID) + "]";
      break;
    default:
      line->IsNameTrap = false;
      line->Caption = w.WorkName;
  }
  // Dummy works show no name and no code, whatever the name settings above chose.
  if (w.WorkType == kDummyWork) {
    line->Caption.clear();
    line->workcode.clear();
  }
  line->color_timediff = style(kStyleFloat).Color;
  line->width_timediff = style(kStyleFloat).Width;
  // The vertical and waved parts take the line's final colour and width, custom ones included.
  line->color_vwork = line->color;
  line->width_vwork = line->width;
  line->color_vert = line->color;
  line->width_vert = line->width;
  line->VectorStyle = set.ArrowStyle;
  // The arrow stops 3 px inside the node's x radius, using the same radius choice as LayoutNode.
  // It is never negative.
  line->SetVectorOffset(std::max(0, (set.NodeNoCode == 0 ? set.NodeRx1 : set.NodeRx2) - 3));
  line->is_showcode = set.WorkNoCode == 0;
  // Lines stay hidden in the bar view and in the resource-only display.
  line->Visible = ViewMode() != kViewBar && set.ResMode != kResOnly;
}

void TNetChart::LayoutNode(std::size_t index, bool recompute) {
  TNodeRec& n = *plan_.Nodes[index];
  TNodeArc*& arc = NodeShapes[index];
  (void)recompute;
  // A node whose circle cannot be made is skipped; the rest of the build goes on.
  if (!arc) arc = Create<TNodeArc>(canvas_, "TNodearc");
  if (!arc) return;
  const TPlanSettings& set = plan_.Settings;
  arc->NodeId = n.NodeID;
  arc->Caption = "节点" + std::to_string(n.NodeCode);
  arc->IsComponent = n.InComponent;
  arc->code = std::to_string(n.NodeCode);
  // The node's x has no 4 px inset, unlike a work's left end, and adds its own spread offset.
  arc->Xpos = n.NodeTime * DayWidth() + ChartLeft + n.SpreadOffset;
  arc->Ypos = ChartTop + n.VertPos * LineSpacing();

  // Any critical incoming work marks the node critical. A critical outgoing work does so only at
  // day 0. For example, a start node at day 0 whose first work is critical is drawn in the
  // critical colour.
  bool milestone = false, other = false, critical = false;
  for (const Twork* w : n.InWorks) {
    (w->WorkType == kMilestone ? milestone : other) = true;
    critical |= w->Critical;
  }
  for (const Twork* w : n.OutWorks) {
    (w->WorkType == kMilestone ? milestone : other) = true;
    if (w->Critical && n.NodeTime == 0) critical = true;
  }
  // A node touched only by milestones is hidden. A node with no works at all stays visible.
  const bool hidden = milestone && !other;
  const bool withCode = set.NodeNoCode == 0;
  arc->xrad = withCode ? set.NodeRx1 : set.NodeRx2;
  arc->yrad = withCode ? set.NodeRy1 : set.NodeRy2;
  arc->Color = critical ? set.ShowStyles[kStyleCritical].Color : set.ShowStyles[kStyleNormal].Color;
  // Nodes whose day is before FreezeDay are drawn frozen.
  arc->is_freeze = n.NodeTime < set.FreezeDay;
  arc->BkColor = set.ShowStyles[kStyleBackground].Color;
  arc->kyfont = ShapeFontFromRec(set.ShowFonts[kFontWorkCode]);
  arc->IsShowCode = withCode;
  arc->Visible = !hidden && ViewMode() != kViewBar && set.ResMode != kResOnly;
  // Each visible node moves the flag, so it ends 5 px right of the last visible node in list
  // order.
  if (arc->Visible && EndFlag) {
    EndFlag->left = arc->Xpos + 5;
    EndFlag->top = arc->Ypos;
    EndFlag->Color = set.ShowStyles[kStyleCritical].Color;
    EndFlag->Visible = set.ResMode != kResOnly && set.DrawEndFlag;
  }
}

void TNetChart::BuildCrossingIndex() {
  crossTree_.clear();
  crossDays_ = 0;
  // The days a work can be crossed on: strictly inside its span.
  int first = INT32_MAX, last = INT32_MIN;
  for (const auto& w : plan_.Works) {
    const int a = std::min<int>(w->StartNodeTime, w->EndNodeTime) + 1;
    const int b = std::max<int>(w->StartNodeTime, w->EndNodeTime) - 1;
    if (a > b) continue;
    first = std::min(first, a);
    last = std::max(last, b);
  }
  // With no crossable day, crossDays_ stays 0, so CalBridgeIndexed's range check returns early.
  if (first > last) return;
  crossFirstDay_ = first;
  crossDays_ = last - first + 1;
  // Leaves for the days are nodes crossDays_ to 2*crossDays_-1. Node p covers its children 2p and
  // 2p+1.
  crossTree_.assign(2 * static_cast<std::size_t>(crossDays_), {});
  for (std::size_t i = 0; i < plan_.Works.size(); ++i) {
    const Twork& w = *plan_.Works[i];
    const int a = std::min<int>(w.StartNodeTime, w.EndNodeTime) + 1;
    const int b = std::max<int>(w.StartNodeTime, w.EndNodeTime) - 1;
    if (a > b) continue;
    const int row = w.VertPos;
    // The nodes covering [a, b] of a bottom-up segment tree.
    for (int l = a - first + crossDays_, r = b - first + crossDays_ + 1; l < r; l >>= 1, r >>= 1) {
      if (l & 1) crossTree_[l++].emplace_back(row, i);
      if (r & 1) crossTree_[--r].emplace_back(row, i);
    }
  }
  // Sorting by (row, index) lets CalBridgeIndexed find the rows between two bounds by binary
  // search.
  for (auto& node : crossTree_) std::sort(node.begin(), node.end());
}

// Side 1 is the start connector, side 2 the end one.
void TNetChart::CalBridgeIndexed(const Twork& w, int side, std::string& out) const {
  out.clear();
  const int row = w.VertPos;
  const int endRow = side == 1 ? w.VertPos1 : w.VertPos2;
  // A connector on its own row has no vertical part, so nothing is crossed.
  if (row == endRow) return;
  const int time = side == 1 ? w.StartNodeTime : w.EndNodeTime;
  if (time < crossFirstDay_ || time >= crossFirstDay_ + crossDays_) return;
  const int low = std::min(row, endRow), high = std::max(row, endRow);
  // Only lines on the rows strictly between the connector's ends whose span
  // holds the day inside can cross it; the crossings are listed in the order
  // of the work list.
  std::vector<std::pair<std::size_t, int>>& found = bridgeScratch_;
  found.clear();
  // The path from the day's leaf to the root meets every node holding a work whose inner span
  // includes the day. A work sits in at most one node of the path, so nothing is found twice.
  for (int p = time - crossFirstDay_ + crossDays_; p >= 1; p >>= 1) {
    const auto& node = crossTree_[p];
    // Searching for (low, SIZE_MAX) skips every entry on row low or above it. The loop stops at
    // row high. For example, low 2 and high 5 take rows 3 and 4 only.
    for (auto it = std::upper_bound(node.begin(), node.end(), std::pair<int, std::size_t>(low, SIZE_MAX));
         it != node.end() && it->first < high; ++it)
      if (plan_.Works[it->second].get() != &w) found.emplace_back(it->second, it->first);
  }
  if (found.empty()) return;
  // Sorting by list index gives the crossings in work-list order.
  std::sort(found.begin(), found.end());
  // Each crossed row is written as its y. For example, row 3, spacing 30 and ChartTop 50 give
  // "#140".
  for (const auto& [index, orow] : found) AppendField(out, orow * LineSpacing() + ChartTop);
}

void TNetChart::PrepareStretches() {
  dayStretch_.resize(spreadDays_.size());
  for (std::size_t k = 0; k < spreadDays_.size(); ++k) {
    const int h = spreadDays_[k];
    DayStretch& d = dayStretch_[k];
    // inner is what a day adds beyond what the days up to it already named. For example, with
    // largest offset 50 and namedBefore 30, a passing line stretches by 20.
    d.namedBefore = MaxNamedBefore(h);
    d.inner = MaxOffsetOnDay(h) - d.namedBefore;
    d.namedOn = MaxNamedOn(h);
  }
}

void TNetChart::WriteWorkParam(const Twork& w, const TNodeRec& sn, const TNodeRec& en,
                               std::string& out) const {
  out.clear();
  const int s = sn.NodeTime, e = en.NodeTime, dw = DayWidth();
  // Float before and after the work itself: waves.
  const int cs = w.CalStart, rt = w.RunTime;
  // The wave before the work: s 2, CalStart 4 and day width 20 give "#1#0#40". The wave after it:
  // CalStart+RunTime 6 and end 9 give "#1#80#60".
  if (s < cs) AppendSegment(out, 1, 0, (cs - s) * dw);
  if (cs + rt < e) AppendSegment(out, 1, (cs + rt - s) * dw, (e - cs - rt) * dw);
  // Node spreading on the days from the start node's day to the end node's
  // day lengthens the line there: inserted parts. Days outside add nothing.
  if (s > e) return;
  // Binary search limits the walk to the spread days from s to e inclusive, both ends included.
  const auto first = std::lower_bound(spreadDays_.begin(), spreadDays_.end(), s);
  const auto last = std::upper_bound(first, spreadDays_.end(), e);
  // A line over many spread days gets a long text: room for all of it.
  out.reserve(out.size() + 16 * static_cast<std::size_t>(last - first));
  for (auto it = first; it != last; ++it) {
    const int h = *it;
    const DayStretch& d = dayStretch_[it - spreadDays_.begin()];
    // A day strictly inside the span adds its inner stretch. The end day stretches up to the end
    // node's offset. The start day stretches only when its named offset exceeds the start node's
    // own.
    if (s < h && h < e) {
      if (d.inner != 0) AppendSegment(out, 2, (h - w.StartNodeTime) * dw, d.inner);
    } else if (h == e && s < h) {
      AppendSegment(out, 2, (h - w.StartNodeTime) * dw, en.SpreadOffset - d.namedBefore);
    } else if (s == h && h < e) {
      if (sn.SpreadOffset < d.namedOn) AppendSegment(out, 2, 0, d.namedOn - sn.SpreadOffset);
    } else if (s == h && h == e) {
      // A work starting and ending on the same day stretches by the offset between its nodes.
      AppendSegment(out, 2, 0, en.SpreadOffset - sn.SpreadOffset);
    }
  }
}

void TNetChart::SetCanvasSize() {
  const double z = canvas_.Zoom();
  const TChartDecor& d = Decor;
  const bool ruler = plan_.Settings.WithRuler;
  const int resMode = plan_.Settings.ResMode;
  const int curves = d.CurveCount * d.CurveBandHeight;
  // a is the x of the last node day, or the legend width when the legend sits below and is wider.
  int a = DayToX(GetMaxNodeTime());
  if (d.LegendPlace == 1) a = std::max(a, d.LegendWidth);
  int width = 0, height = 0;
  if (ViewMode() != kViewBar) {
    // The right margin is 60 px without rulers, and 130 px with them, plus the legend width when
    // the legend stands to the right. For example, a 800, margin 130 and zoom 1.5 give 1395 px,
    // unless the viewport is wider.
    const int f = !ruler ? 60 : d.LegendPlace == 0 ? d.LegendWidth + 130 : 130;
    width = std::max(ViewportSize.width(), static_cast<int>(std::lround((a + f) * z)));
    // A plan without works reserves ten line spacings.
    const int rows = plan_.Works.empty() ? 10 * LineSpacing() : GetMaxYpos();
    int l = 100;
    if (ruler) {
      l = ChartTop + d.BottomRulerRows * d.RulerRowHeight + 100;
      if (resMode == kResWith || resMode == kResOnly) l += curves;
      if (d.LegendPlace == 1)
        l += d.LegendHeight;
      else if (d.LegendPlace == 0)
        l = std::max(l, d.LegendHeight);
    }
    // In the resource-only display, decoration taller than the viewport sets the height alone,
    // without the rows.
    if (resMode == kResOnly && l * z > ViewportSize.height()) {
      height = static_cast<int>(std::lround(l * z));
    } else {
      height = std::max(ViewportSize.height(), static_cast<int>(std::lround((rows + l) * z)));
    }
  } else {
    width = std::max(ViewportSize.width(), static_cast<int>(std::lround((a + 130) * z)));
    if (d.LegendPlace == 0)
      width += d.LegendWidth;
    else if (d.LegendPlace == 1)
      width = std::max(width, d.LegendWidth);
    int o = ChartTop + d.BottomRulerRows * d.RulerRowHeight + 100;
    if (d.LegendPlace == 1)
      o += d.LegendHeight;
    else if (d.LegendPlace == 0)
      o = std::max(o, d.LegendHeight);
    if (resMode == kResWith || resMode == kResOnly) o += curves;
    // The bar view's rows: for example, spacing 30 and 20 rows per page give 400 px.
    const int rows = std::abs(LineSpacing() - 10) * plan_.Settings.RowsPerPage;
    if (resMode == kResOnly && o * z > ViewportSize.height()) {
      height = static_cast<int>(std::lround(o * z));
    } else {
      height = std::max(ViewportSize.height(), static_cast<int>(std::lround((rows + o) * z)));
    }
  }
  canvas_.resize(width, height);
}

// A missing work gives all-zero ends.
TNetChart::Ends TNetChart::GetWorkEnds(uint16_t workId) {
  Ends e;
  const Twork* w = plan_.FindWork(workId);
  if (!w) return e;
  e.y1 = e.y2 = w->VertPos * LineSpacing() + ChartTop;
  int si = -1, ei = -1;
  plan_.FindNode(w->StartNode, &si);
  plan_.FindNode(w->EndNode, &ei);
  // The node shape's Xpos, which includes the spread offset, is used when the index has a shape.
  // Otherwise DayToX of the work's node day is used.
  auto nodeX = [&](int i, int day) {
    if (i >= 0 && static_cast<std::size_t>(i) < NodeShapes.size() && NodeShapes[i])
      return NodeShapes[i]->Xpos;
    return DayToX(day);
  };
  e.x1 = nodeX(si, w->StartNodeTime);
  e.x2 = nodeX(ei, w->EndNodeTime);
  return e;
}

int TNetChart::WorkPlace(TMyShape* shape, int x, int y) const {
  auto* line = dynamic_cast<TKyWorkLine*>(shape);
  // 255 means no hit: not a work line, or more than 8 px off its row.
  if (!line) return 255;
  if (!IsBetween(y, line->vertpos - 8, line->vertpos + 8)) return 255;
  const int third = line->linelength / 3;
  const int d = x - line->left;
  // At a shared boundary the later third wins.
  if (IsBetween(d, 2 * third, 3 * third)) return 2;
  if (IsBetween(d, third, 2 * third)) return 0;
  if (IsBetween(d, 0, third)) return 1;
  return 255;
}

bool TNetChart::HasHorWorkLine(QPointF p1, QPointF p2) const {
  const QPointF& leftPoint = p1.x() <= p2.x() ? p1 : p2;
  const QPointF& rightPoint = p1.x() <= p2.x() ? p2 : p1;
  const double x1 = leftPoint.x(), x2 = rightPoint.x();
  for (TKyWorkLine* line : WorkShapes) {
    // The scan ends at the first empty slot; lines after it are not tested.
    if (!line) break;
    // The line's extent is widened by 3 px on each side. The four tests cover either interval
    // holding an end of the other.
    const double a = line->left - 3, b = line->left + line->linelength + 3;
    const bool meet =
        IsBetween(x1, a, b) || IsBetween(x2, a, b) || IsBetween(a, x1, x2) || IsBetween(b, x1, x2);
    if (!meet) continue;
    if (IsBetween(line->vertpos, leftPoint.y() - 15, rightPoint.y() + 15)) return true;
  }
  return false;
}

bool TNetChart::WorkOverlap(uint16_t workId) {
  const Twork* w = plan_.FindWork(workId);
  if (!w) return false;
  canvas_.Invalidate();
  // A section on the work's row counts as an overlap at once.
  for (const auto& s : plan_.Sections)
    if (s->VertPos == w->VertPos) return true;
  const Ends e = GetWorkEnds(workId);
  // The work's predecessors and successors, kept as strings, are compared with each line's id
  // written out as text.
  const std::unordered_set<std::string> related = [&] {
    std::unordered_set<std::string> ids(w->NextWorkIds.begin(), w->NextWorkIds.end());
    ids.insert(w->PreWorkIds.begin(), w->PreWorkIds.end());
    return ids;
  }();
  // Bounded by both lengths, so shape arrays and the work list that differ in size are never read
  // past either end.
  for (std::size_t i = 0; i < WorkShapes.size() && i < plan_.Works.size(); ++i) {
    TKyWorkLine* line = WorkShapes[i];
    const Twork& o = *plan_.Works[i];
    if (!line || &o == w) continue;
    // Works joined end to start are neighbours, not an overlap.
    if (o.StartNode == w->EndNode || o.EndNode == w->StartNode) continue;
    if (related.count(std::to_string(line->workid))) continue;
    // Lines from 20 px above to 10 px below the work's ends are tested. Their extent is widened by
    // 4 px on the left and 8 px on the right.
    if (!IsBetween(line->vertpos, std::min(e.y1, e.y2) - 20, std::max(e.y1, e.y2) + 10)) continue;
    const double a = line->left - 4, b = line->left + line->linelength + 8;
    if (IsBetween(e.x1, a, b) || IsBetween(e.x2, a, b) || IsBetween(a, e.x1, e.x2) ||
        IsBetween(b, e.x1, e.x2))
      return true;
  }
  return false;
}

bool TNetChart::AddLine(uint16_t workId) {
  try {
    Get4Boundary();
    // After a row is inserted, the chart is rebuilt without computation, so shapes and selection
    // are kept. Failure or an exception returns false.
    if (!InsertRowFor(plan_, workId)) return false;
    BuildNetChart(false);
    return true;
  } catch (const std::exception& e) {
    LogError("AddLine", e.what());
    return false;
  }
}

namespace {
template <class T>
int DropSlot(TMyCAD& canvas, int index, std::vector<T*>& array) {
  // An index out of range leaves the array unchanged and returns -1.
  if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return -1;
  if (array[index]) canvas.DeleteShapeById(array[index]->ShapeId);
  // Later slots move down by one, so the array stays parallel to its plan list only if that list
  // drops the same index. For example, size 5 and index 2 return 4.
  array.erase(array.begin() + index);
  return static_cast<int>(array.size());
}
}  // namespace

// The three overloads share DropSlot and differ only in the array's element type.
int TNetChart::ShapeArrDown1(int index, std::vector<TKyWorkLine*>& array) {
  return DropSlot(canvas_, index, array);
}
int TNetChart::ShapeArrDown1(int index, std::vector<TMyShape*>& array) {
  return DropSlot(canvas_, index, array);
}
int TNetChart::ShapeArrDown1(int index, std::vector<TNodeArc*>& array) {
  return DropSlot(canvas_, index, array);
}

}  // namespace varuno
