// The chart of an imported plan: the segment texts of its work lines (float
// waves, and the stretches where spread nodes push a line apart in view 1)
// and the bridges over its connectors agree with the plain computations of
// the same texts. Imported plans have lines that run far, over many spread
// days (works with nothing after them float to the end node).
#include <gtest/gtest.h>

#include <string>

#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/workline.h"
#include "interchange/network.h"
#include "model/modes.h"
#include "tabletools.h"

namespace varuno {
namespace {

using testing::TableShape;

struct Case {
  const char* name;
  TableShape shape;
  int view;
};

class DrawnImport : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { RegisterChartShapes(); }
};

TEST_P(DrawnImport, LineTextsAgreeWithThePlainComputation) {
  const Case c = GetParam();
  const TScheduleTable table = testing::RandomTable(c.shape, 3);
  TPlan plan;
  plan.Settings.ViewMode = static_cast<uint8_t>(c.view);
  std::string error;
  ASSERT_TRUE(BuildNetwork(table, plan, nullptr, error)) << error;
  TMyCAD canvas;
  TNetChart chart(plan, canvas);
  chart.BuildNetChart(false);
  ASSERT_EQ(chart.WorkShapes.size(), plan.Works.size());
  std::size_t stretches = 0, bridges = 0;
  for (std::size_t i = 0; i < plan.Works.size(); ++i) {
    const Twork& w = *plan.Works[i];
    const TKyWorkLine* line = chart.WorkShapes[i];
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Param, chart.CalVirtualParam(w, chart.CalParam(w.WorkID) + chart.CalStretchParam(w)))
        << "work " << w.WorkID;
    ASSERT_EQ(line->paramleft, chart.CalBridge(w.WorkID, 1)) << "work " << w.WorkID;
    ASSERT_EQ(line->paramright, chart.CalBridge(w.WorkID, 2)) << "work " << w.WorkID;
    for (std::size_t p = line->Param.find("#2#"); p != std::string::npos; p = line->Param.find("#2#", p + 1))
      ++stretches;
    bridges += !line->paramleft.empty() + !line->paramright.empty();
  }
  EXPECT_GT(bridges, 0u);
  if (c.view == kViewLogic)
    EXPECT_GT(stretches, plan.Works.size()) << "lines cross many spread days";
  else
    EXPECT_EQ(stretches, 0u);

  // A second build over the same shapes writes the same texts.
  std::vector<std::string> texts;
  for (const TKyWorkLine* line : chart.WorkShapes) texts.push_back(line->Param + "|" + line->paramleft);
  chart.BuildNetChart(false);
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(chart.WorkShapes[i]->Param + "|" + chart.WorkShapes[i]->paramleft, texts[i]);
}

INSTANTIATE_TEST_SUITE_P(Tables, DrawnImport,
                         ::testing::Values(Case{"TypicalLogic", {400, 10, 5, 0, 30, true}, kViewLogic},
                                           Case{"TypicalNetwork", {400, 10, 5, 0, 30, true}, kViewNetwork},
                                           Case{"LagsLogic", {300, 40, 15, 10, 20, true}, kViewLogic},
                                           Case{"WideLogic", {300, 5, 3, 0, 150, false}, kViewLogic}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varuno
