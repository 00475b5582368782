// The geometric queries of the network layout: day <-> x with node spreading,
// the plan area and the canvas size, and the segment and bridge texts of the
// work lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "base/numeric.h"
#include "chart/netchart.h"
#include "schedule/spreadparse.h"

namespace varuno {
// Rebuilds every spreading table from plan_.SpreadList. The tables are cleared first, so an empty
// list, the bar view or a list that fails to parse leaves no spreading, and DayToX then places
// days at plain day * DayWidth positions.
void TNetChart::RefreshSpread() {
  appliedSpread_ = plan_.SpreadList;
  spreadRead_ = true;
  spreadWidth_ = DayWidth();
  pairs_.clear();
  maxOffsetOnDay_.clear();
  maxNamedOn_.clear();
  spreadDays_.clear();
  pairOffsets_.assign(1, 0);
  namedBefore_.clear();
  pairOnLastDay_ = -1;
  if (plan_.SpreadList.empty() || ViewMode() == kViewBar) return;
  std::vector<SpreadEntry> entries;
  if (!ParseSpreadList(plan_.SpreadList, entries)) return;
  std::unordered_map<long long, const TNodeRec*> byId;
  for (const auto& n : plan_.Nodes) byId.emplace(n->NodeID, n.get());
  for (const auto& n : plan_.Nodes) {
    // For every node day, this keeps the largest SpreadOffset of any node on it, whether or not
    // that node is named in the list.
    auto [it, fresh] = maxOffsetOnDay_.emplace(n->NodeTime, n->SpreadOffset);
    if (!fresh) it->second = std::max(it->second, n->SpreadOffset);
  }
  for (const SpreadEntry& e : entries) {
    const int day = static_cast<int>(e.time);
    auto found = byId.find(e.id);
    // An entry whose id matches no node counts with offset 0, but its day still becomes a spread
    // day.
    const int offset = found == byId.end() ? 0 : found->second->SpreadOffset;
    auto [it, fresh] = maxNamedOn_.emplace(day, offset);
    if (!fresh) it->second = std::max(it->second, offset);
  }
  int best = 0;
  // MaxNamedBefore binary-searches spreadDays_, so it needs these days in ascending order, as the
  // map's iteration yields them. namedBefore_[i] is the running maximum of named offsets up to
  // spreadDays_[i].
  for (const auto& [day, offset] : maxNamedOn_) {
    spreadDays_.push_back(day);
    best = std::max(best, offset);
    namedBefore_.push_back(best);
  }
  for (std::size_t i = 0; i < spreadDays_.size(); ++i) {
    const int day = spreadDays_[i];
    // The gap a spread day adds is its largest node offset less what earlier named days already
    // added, cut to whole 10-pixel units. An offset of 35 after a running maximum of 10 gives 25
    // pixels, so 2 units, or 20 pixels.
    const int pixels = MaxOffsetOnDay(day) - (i == 0 ? 0 : namedBefore_[i - 1]);
    const int units = pixels / 10;
    if (units != 0) pairs_.emplace_back(day, units);
  }
  pairOffsets_.assign(1, 0);
  // These are prefix sums in pixels, one entry longer than pairs_. Pairs (5,2) and (9,1) give 0,
  // 20, 30, so pairOffsets_[k] is the shift from the first k pairs.
  for (const auto& [day, units] : pairs_) pairOffsets_.push_back(pairOffsets_.back() + units * 10);
  pairOnLastDay_ = -1;
  if (!pairs_.empty()) {
    // This is the index of the pair on the last node day, or -1 when there is none; DayToX adds
    // its width again for each day from 1 up to and including that day.
    const int last = GetMaxNodeTime();
    for (std::size_t i = 0; i < pairs_.size(); ++i)
      if (pairs_[i].first == last) pairOnLastDay_ = static_cast<std::ptrdiff_t>(i);
  }
}

int TNetChart::MaxOffsetOnDay(int day) const {
  auto it = maxOffsetOnDay_.find(day);
  return it == maxOffsetOnDay_.end() ? 0 : it->second;
}

int TNetChart::MaxNamedOn(int day) const {
  auto it = maxNamedOn_.find(day);
  return it == maxNamedOn_.end() ? 0 : it->second;
}

// Returns the running maximum over the spread days strictly before day. lower_bound finds the
// first spread day not below it, and 0 comes back when no spread day lies before.
int TNetChart::MaxNamedBefore(int day) const {
  const auto before = std::lower_bound(spreadDays_.begin(), spreadDays_.end(), day) - spreadDays_.begin();
  return before == 0 ? 0 : namedBefore_[before - 1];
}

int TNetChart::DayToX(int day) {
  // Negative days map to the fixed x 600, whatever the layout.
  if (day < 0) return 600;
  int x = day * DayWidth() + ChartLeft;
  if (ViewMode() == kViewBar) return x;
  // Every spreading before the day, and the one on the last node day from
  // day 1 on (the end node stands after it).
  const auto before = std::lower_bound(pairs_.begin(), pairs_.end(), day,
                                       [](const std::pair<int, int>& p, int d) { return p.first < d; }) -
                      pairs_.begin();
  // pairOffsets_ has pairs_.size() + 1 entries, so before, which counts the pairs on earlier days,
  // always indexes it.
  x += pairOffsets_[before];
  // With DayWidth 10, ChartLeft 50, pairs (5,2) and (9,1) and 9 as the last node day, day 7 gives
  // 70 + 50 + 20 + 10 = 150 and day 10 gives 100 + 50 + 30 = 180.
  if (day != 0 && pairOnLastDay_ >= before) x += pairs_[pairOnLastDay_].second * 10;
  return x;
}

int TNetChart::XToDay(int x) {
  // A zero day width setting is overwritten with 10 in plan_ itself before it is used as a
  // divisor.
  if (plan_.Settings.DayWidth == 0) plan_.Settings.DayWidth = 10;
  const int dw = DayWidth();
  int c = x - ChartLeft;
  if (c <= 0) c = 0;
  if (ViewMode() != kViewBar) {
    // Undoes the shifts of DayToX: gaps are walked in day order, and each gap lying wholly left of
    // the point is subtracted. With DayWidth 10 and a 20-pixel gap on day 5, an offset of 88
    // becomes 68, which rounds to day 7, while 62 falls inside the gap and gives day 5.
    for (const auto& [d, units] : pairs_) {
      // The walk stops at the first pair on day 0 or with no units.
      if (d == 0 || units == 0) break;
      if (d * dw < c) {
        if (c <= d * dw + units * 10) {
          c = d * dw;  // a point inside a spreading gap belongs to the gap's day
          break;
        }
        c -= units * 10;
      }
    }
  }
  return RoundEven(static_cast<double>(c) / dw);
}

int TNetChart::GetMaxNodeTime() const {
  // No nodes, or more than 9999 nodes, give the default of 30 days. Otherwise the result is the
  // latest NodeTime, never below 0.
  if (plan_.Nodes.empty() || plan_.Nodes.size() > 9999) return 30;
  int best = 0;
  for (const auto& n : plan_.Nodes) best = std::max<int>(best, n->NodeTime);
  return best;
}

int TNetChart::GetMaxId(int kind) const {
  int best = 0;
  // kind 1 asks for the largest node id and any other value for the largest work id; the result is
  // 0 when the list is empty.
  if (kind == 1) {
    for (const auto& n : plan_.Nodes) best = std::max<int>(best, n->NodeID);
  } else {
    for (const auto& w : plan_.Works) best = std::max<int>(best, w->WorkID);
  }
  return best;
}

int TNetChart::GetMaxVert() const {
  int best = 0;
  for (const auto& w : plan_.Works)
    best = std::max({best, int(w->VertPos), int(w->VertPos1), int(w->VertPos2)});
  return best;
}

int TNetChart::GetMaxYpos() const {
  // The height is at least 10 rows plus one more, times the row pitch, and never below the legend
  // height. A highest row of 14 with 2 extra rows and LineSpacing 30 gives 30 * 17 = 510.
  const int m = GetMaxVert() + plan_.Settings.ExtraRows;
  const int k = std::max(m, 10);
  const int p = ViewMode() == kViewBar ? std::abs(LineSpacing() - 10) : LineSpacing();
  int h = p * (k + 1);
  return std::max(h, Decor.LegendHeight);
}

void TNetChart::Get4Boundary() {
  const TChartDecor& d = Decor;
  const bool ruler = plan_.Settings.WithRuler;
  const int resMode = plan_.Settings.ResMode;
  const int curves = d.CurveCount * d.CurveBandHeight;
  if (ViewMode() != kViewBar) {
    // The left edge is settled first, so that the right edge, which is the x
    // of the last day, is measured from it.
    ChartLeft = ruler ? MarginX + d.LeftTitleWidth + d.RulerLead : MarginX;
    const int right = DayToX(GetMaxNodeTime());
    if (!ruler) {
      // A last-day x at or left of ChartLeft gives a plan area 200 wide.
      ChartRight = ChartLeft >= right ? ChartLeft + 200 : right;
      ChartTop = MarginY;
      // With no works the area is 10 line spacings high.
      ChartBottom = plan_.Works.empty() ? ChartTop + 10 * LineSpacing() : GetMaxYpos() + ChartTop;
      return;
    }
    ChartRight = right;
    ChartTop = MarginY + d.TitleHeight + d.TitleGap + d.TopRulerRows * d.RulerRowHeight;
    // kResOnly shows only the curve bands, while kResWith stacks them below the rows.
    if (resMode == kResOnly) {
      ChartBottom = ChartTop + curves;
    } else {
      ChartBottom = ChartTop + GetMaxYpos() + (resMode == kResWith ? curves : 0);
    }
    ChartBottom += d.BottomRulerRows * d.RulerRowHeight;
    return;
  }
  // The bar view keeps the same left-before-right order, and DayToX applies no spreading here. The
  // right edge sits at x 800 at least, or 300 past the left edge.
  ChartLeft = d.BarTableWidth + MarginX + 3;
  const int right = std::max(DayToX(GetMaxNodeTime()), 800);
  ChartRight = ChartLeft >= right ? ChartLeft + 300 : right;
  ChartTop = d.TopRulerRows * d.RulerRowHeight + MarginY + d.TitleHeight + d.TitleGap;
  const int rows = std::abs(LineSpacing() - 10) * plan_.Settings.RowsPerPage;
  ChartBottom =
      resMode == kResOnly ? ChartTop + curves : ChartTop + rows + (resMode == kResWith ? curves : 0);
  // Legend place 0 stretches the area so the legend fits beside it; place 1 adds the legend below
  // the bottom ruler rows.
  if (d.LegendPlace == 0) ChartBottom = std::max(ChartBottom, ChartTop + d.LegendHeight);
  ChartBottom += d.BottomRulerRows * d.RulerRowHeight;
  if (d.LegendPlace == 1) ChartBottom += d.LegendHeight;
}

// Returns the pixel gaps between a work's node span and its calendar span, each as
// "#1#start#length" from the start node's x. Start 2, calendar start 4, run time 3, end 10 and
// DayWidth 10 give "#1#0#20#1#50#30". The text is empty when the work or a node is missing, or
// when there is no gap.
std::string TNetChart::CalParam(uint16_t workId) const {
  const Twork* w = plan_.FindWork(workId);
  if (!w) return {};
  const TNodeRec* sn = plan_.FindNode(w->StartNode);
  const TNodeRec* en = plan_.FindNode(w->EndNode);
  if (!sn || !en) return {};
  const int s = sn->NodeTime, e = en->NodeTime, dw = DayWidth();
  const int cs = w->CalStart, rt = w->RunTime;
  std::string out;
  if (s < cs) out += "#1#0#" + std::to_string((cs - s) * dw);
  if (cs + rt < e)
    out += "#1#" + std::to_string((cs + rt - s) * dw) + "#" + std::to_string((e - cs - rt) * dw);
  return out;
}

// Returns the stretches from node spreading as "#2#x#pixels", with x measured from the work's
// StartNodeTime. Cached node references are used before any lookup.
std::string TNetChart::CalStretchParam(const Twork& work) const {
  const TNodeRec* sn = work.StartNodeRef ? work.StartNodeRef : plan_.FindNode(work.StartNode);
  const TNodeRec* en = work.EndNodeRef ? work.EndNodeRef : plan_.FindNode(work.EndNode);
  if (!sn || !en) return {};
  const int s = sn->NodeTime, e = en->NodeTime, dw = DayWidth();
  std::string out;
  for (int h : spreadDays_) {
    // A spread day strictly inside the span adds its gap beyond earlier named days, and is skipped
    // when that gap is zero.
    if (s < h && h < e) {
      const int u = MaxOffsetOnDay(h) - MaxNamedBefore(h);
      if (u != 0) out += "#2#" + std::to_string((h - work.StartNodeTime) * dw) + "#" + std::to_string(u);
    } else if (h == e && s < h) {
      out += "#2#" + std::to_string((h - work.StartNodeTime) * dw) + "#" +
             std::to_string(en->SpreadOffset - MaxNamedBefore(h));
    } else if (s == h && h < e) {
      const int m = MaxNamedOn(h);
      if (sn->SpreadOffset < m) out += "#2#0#" + std::to_string(m - sn->SpreadOffset);
    } else if (s == h && h == e) {
      out += "#2#0#" + std::to_string(en->SpreadOffset - sn->SpreadOffset);
    }
  }
  return out;
}

std::string TNetChart::CalVirtualParam(const Twork& work, const std::string& text) const {
  // The segments of a dummy work are its float (waves) and the stretches of
  // node spreading (dashed); together they span exactly the distance between
  // its two nodes, so they are kept as they are. Restating them once more as
  // inserted parts would make the line two or three times too long and put
  // its arrow past the end node.
  (void)work;
  return text;
}

std::string TNetChart::CalBridge(uint16_t workId, int side) const {
  // side 1 measures the start leg (VertPos1 at StartNodeTime), and any other value measures the
  // end leg (VertPos2 at EndNodeTime).
  const Twork* w = plan_.FindWork(workId);
  if (!w) return {};
  const int row = w->VertPos;
  const int endRow = side == 1 ? w->VertPos1 : w->VertPos2;
  if (row == endRow) return {};
  const int time = side == 1 ? w->StartNodeTime : w->EndNodeTime;
  std::string out;
  for (const auto& other : plan_.Works) {
    if (other.get() == w) continue;
    const int orow = other->VertPos;
    // Both tests are strict, so a work lying on an end row of the leg, or one starting or ending
    // at its time, gets no bridge.
    const bool strictlyBetweenRows = orow > std::min(row, endRow) && orow < std::max(row, endRow);
    const int t1 = other->StartNodeTime, t2 = other->EndNodeTime;
    const bool strictlyBetweenTimes = time > std::min(t1, t2) && time < std::max(t1, t2);
    if (strictlyBetweenRows && strictlyBetweenTimes)
      out += "#" + std::to_string(orow * LineSpacing() + ChartTop);
  }
  return out;
}

}  // namespace varuno
