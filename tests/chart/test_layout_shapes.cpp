// The layout of generated plans of every shape, in both network views, agrees
// with the plain computations of the same texts: the bridges over crossing
// lines (CalBridge scans every work), the segments and the node-spreading
// stretches (CalParam, CalStretchParam scan every spread day). A build that
// makes every shape anew gives the same chart as a refresh and leaves no
// old shape behind.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

class ShapedLayout : public ::testing::TestWithParam<std::tuple<PlanShape, int>> {
 protected:
  void SetUp() override { RegisterChartShapes(); }
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
};

std::string Signature(const TKyWorkLine& l) {
  return std::to_string(l.workid) + "|" + std::to_string(l.left) + "|" + std::to_string(l.vertpos) + "|" +
         std::to_string(l.vertpos1) + "|" + std::to_string(l.vertpos2) + "|" + l.Param + "|" + l.paramleft +
         "|" + l.paramright + "|" + std::to_string(l.Visible) + "|" + std::to_string(l.color);
}

std::string Signature(const TNodeArc& a) {
  return std::to_string(a.NodeId) + "|" + std::to_string(a.Xpos) + "|" + std::to_string(a.Ypos) + "|" +
         a.code + "|" + std::to_string(a.Visible);
}

TEST_P(ShapedLayout, TextsAgreeWithThePlainComputation) {
  const auto [shape, view] = GetParam();
  GeneratePlan(plan, 240, 11, shape);
  plan.Settings.ViewMode = static_cast<uint8_t>(view);
  plan.Settings.WithRuler = false;
  ComputeSchedule(plan);
  chart.BuildNetChart(false);
  ASSERT_EQ(chart.WorkShapes.size(), plan.Works.size());
  int bridges = 0, stretches = 0;
  std::vector<std::string> lines, nodes;
  for (std::size_t i = 0; i < plan.Works.size(); ++i) {
    const Twork& w = *plan.Works[i];
    const TKyWorkLine* line = chart.WorkShapes[i];
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->paramleft, chart.CalBridge(w.WorkID, 1)) << "work " << w.WorkID;
    EXPECT_EQ(line->paramright, chart.CalBridge(w.WorkID, 2)) << "work " << w.WorkID;
    EXPECT_EQ(line->Param, chart.CalVirtualParam(w, chart.CalParam(w.WorkID) + chart.CalStretchParam(w)))
        << "work " << w.WorkID;
    bridges += !line->paramleft.empty() + !line->paramright.empty();
    stretches += line->Param.find("#2#") != std::string::npos;
    lines.push_back(Signature(*line));
  }
  for (const TNodeArc* arc : chart.NodeShapes) {
    ASSERT_NE(arc, nullptr);
    nodes.push_back(Signature(*arc));
  }
  if (shape == PlanShape::Default) {
    EXPECT_GT(bridges, 0) << "the plan has lines to bridge";
    if (view == kViewLogic) {
      EXPECT_GT(stretches, 0) << "the plan has spread nodes";
    }
  }

  // Made anew: the same chart, and no shape of the old one left.
  const int count = canvas.ShapeCount();
  chart.BuildNetChart(true);
  EXPECT_EQ(canvas.ShapeCount(), count);
  for (std::size_t i = 0; i < plan.Works.size(); ++i) EXPECT_EQ(Signature(*chart.WorkShapes[i]), lines[i]);
  for (std::size_t i = 0; i < plan.Nodes.size(); ++i) EXPECT_EQ(Signature(*chart.NodeShapes[i]), nodes[i]);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ShapedLayout,
                         ::testing::Combine(::testing::Values(PlanShape::Default, PlanShape::Gaps,
                                                              PlanShape::Chain, PlanShape::Wide,
                                                              PlanShape::RestDays, PlanShape::Dummies,
                                                              PlanShape::Hub),
                                            ::testing::Values(kViewLogic, kViewNetwork)));

}  // namespace
}  // namespace varuno
