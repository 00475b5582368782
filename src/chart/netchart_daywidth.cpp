// A change of the day width ("撑长", "压缩") on a built chart of views 1 and
// 2. Only x depends on the width: every work line keeps its rows, bridges,
// texts, style and place in the drawing order; its left end and its segment
// text (float and stretch offsets) follow the new width, and so do the node
// circles, the end flag and the decoration. The node spreading list depends
// on the width only through two answers, so it is built again only when
// one of them changes.
#include <string>
#include <utility>
#include <vector>

#include "base/errorlog.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// The two answers through which the day width enters the node spreading
// list: whether a spreading step is 5 units rather than 3 (a width under
// 5), and how many days after a node's day still count as close to it
// (width x days under 50).
std::pair<bool, int> SpreadAnswers(int dayWidth) {
  const bool narrow = dayWidth < 5;
  const int closeDays = dayWidth > 0 ? 49 / dayWidth : 65535;
  return {narrow, closeDays};
}

}  // namespace

void TNetChart::ChangeDayWidth(int previousWidth) {
  try {
    const std::size_t works = plan_.Works.size(), nodes = plan_.Nodes.size();
    // The quick way needs the shapes of a finished build of this plan.
    bool quick = IsNetworkView(ViewMode()) && spreadRead_ && WorkShapes.size() == works &&
                 NodeShapes.size() == nodes && BarShapes.size() == works;
    // Each work's nodes, found as the build finds them.
    std::vector<std::pair<const TNodeRec*, const TNodeRec*>> ends(quick ? works : 0);
    for (std::size_t i = 0; quick && i < works; ++i) {
      const Twork& w = *plan_.Works[i];
      ends[i] = {w.StartNodeRef ? w.StartNodeRef : plan_.FindNode(w.StartNode),
                 w.EndNodeRef ? w.EndNodeRef : plan_.FindNode(w.EndNode)};
      quick = WorkShapes[i] && ends[i].first && ends[i].second;
    }
    for (std::size_t i = 0; quick && i < nodes; ++i) quick = NodeShapes[i] != nullptr;
    if (!quick) {
      ComputeSchedule(plan_);
      BuildNetChart(false);
      return;
    }

    // The spreading list as the computation would leave it at this width.
    if (ViewMode() == kViewNetwork || works == 0 || nodes == 0)
      plan_.SpreadList.clear();
    else if (SpreadAnswers(previousWidth) != SpreadAnswers(DayWidth()) ||
             SpreadAnswers(spreadWidth_) != SpreadAnswers(DayWidth()))
      plan_.SpreadList = BuildSpreadList(plan_);
    spreadWidth_ = DayWidth();
    if (plan_.SpreadList != appliedSpread_) {
      ApplySpread(plan_, plan_.SpreadList);
      RefreshSpread();
      PrepareStretches();
    }

    if (OnRescaleDecoration)
      OnRescaleDecoration();
    else if (OnLayoutDecoration)
      OnLayoutDecoration();
    Get4Boundary();
    SetCanvasSize();

    const int dw = DayWidth(), ls = LineSpacing();
    for (std::size_t i = 0; i < works; ++i) {
      const Twork& w = *plan_.Works[i];
      const TNodeRec& sn = *ends[i].first;
      const TNodeRec& en = *ends[i].second;
      TKyWorkLine& line = *WorkShapes[i];
      int left = sn.NodeTime * dw + ChartLeft + 4;
      if (w.WorkType == kDummyWork) left -= 4;
      // A milestone alone at a start node nothing leads to stands at its
      // end node.
      if (w.WorkType == kMilestone && w.PreWorkIds.empty() && sn.OutWorks.size() <= 1)
        left = en.NodeTime * dw + ChartLeft - 4;
      line.left = left + sn.SpreadOffset;
      WriteWorkParam(w, sn, en, line.Param);
      // The canvas, sized anew above, grows again for every work below the
      // plan area, as in a whole build.
      if (line.vertpos1 >= ChartBottom && plan_.Settings.ResMode != kResOnly) {
        canvas_.resize(canvas_.width(), canvas_.height() + 2 * ls);
        if (OnScrollDown) OnScrollDown(2 * ls);
      }
    }
    TNodeArc* flagged = nullptr;
    for (std::size_t i = 0; i < nodes; ++i) {
      const TNodeRec& n = *plan_.Nodes[i];
      TNodeArc& arc = *NodeShapes[i];
      arc.Xpos = n.NodeTime * dw + ChartLeft + n.SpreadOffset;
      if (arc.Visible) flagged = &arc;
    }
    // The end flag stands by the last shown node of the list.
    if (EndFlag && flagged) EndFlag->left = flagged->Xpos + 5;
    canvas_.Invalidate();
  } catch (const std::exception& e) {
    LogError("ChangeDayWidth", e.what());
  }
}

}  // namespace varuno
