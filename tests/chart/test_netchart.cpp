// The time-scaled network layout: day <-> x with node spreading, the thirds
// of a work line, segment and bridge texts, empty-row insertion, the plan
// area, and whole builds of generated plans.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

class NetChart : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    plan.Settings.DayWidth = 10;
    plan.Settings.LineSpacing = 40;
    plan.Settings.WithRuler = false;
    plan.Settings.ViewMode = 2;
  }
  TNodeRec* Node(uint16_t id, uint16_t day, uint16_t row = 1, int offset = 0) {
    TNodeRec* n = plan.AddNode();
    n->NodeID = id;
    n->NodeTime = day;
    n->VertPos = row;
    n->SpreadOffset = offset;
    return n;
  }
  Twork* Work(uint16_t id, uint16_t from, uint16_t to, uint16_t days, uint16_t row = 1) {
    Twork* w = plan.AddWork();
    w->WorkID = w->WorkCode = id;
    w->StartNode = from;
    w->EndNode = to;
    w->RunTime = days;
    w->CalStart = plan.FindNode(from) ? plan.FindNode(from)->NodeTime : 0;
    w->CalEnd = w->CalStart + days;
    w->StartNodeTime = w->CalStart;
    w->EndNodeTime = plan.FindNode(to) ? plan.FindNode(to)->NodeTime : 0;
    w->VertPos = row;
    w->VertPos1 = plan.FindNode(from) ? plan.FindNode(from)->VertPos : row;
    w->VertPos2 = plan.FindNode(to) ? plan.FindNode(to)->VertPos : row;
    return w;
  }
  // Spreading of view 1 as the computation would leave it: two spread days.
  void SpreadAtFiveAndTen() {
    plan.Settings.ViewMode = 1;
    Node(1, 0);
    Node(2, 5, 1, 30);
    Node(3, 10, 1, 30);
    Node(4, 10, 2, 60);
    Node(5, 12, 1, 60);
    plan.SpreadList = "#5#3*2$1#10#3*4$2";
    chart.RefreshSpread();
  }

  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
};

TEST_F(NetChart, DayToXAndBackWithoutSpreading) {
  Node(1, 0);
  Node(2, 40);
  chart.Get4Boundary();
  EXPECT_EQ(chart.ChartLeft, 60);
  const struct { int day, x; } cases[] = {{0, 60}, {1, 70}, {40, 460}};
  for (const auto& c : cases) {
    EXPECT_EQ(chart.DayToX(c.day), c.x);
    EXPECT_EQ(chart.XToDay(c.x), c.day);
  }
  EXPECT_EQ(chart.DayToX(-1), 600);
  // Rounding: to the nearest day, halves to the even one; left of day 0 is day 0.
  EXPECT_EQ(chart.XToDay(60 + 14), 1);
  EXPECT_EQ(chart.XToDay(60 + 15), 2);
  EXPECT_EQ(chart.XToDay(60 + 25), 2);
  EXPECT_EQ(chart.XToDay(60 + 26), 3);
  EXPECT_EQ(chart.XToDay(10), 0);
  // A day width of 0 reads as 10 and is stored.
  plan.Settings.DayWidth = 0;
  EXPECT_EQ(chart.XToDay(60 + 30), 3);
  EXPECT_EQ(plan.Settings.DayWidth, 10);
}

TEST_F(NetChart, SpreadingWidensTheTimeScale) {
  SpreadAtFiveAndTen();
  ASSERT_EQ(chart.SpreadPairs(), (std::vector<std::pair<int, int>>{{5, 3}, {10, 3}}));
  chart.ChartLeft = 0;
  const struct { int day, x; } toX[] = {{0, 0}, {5, 50}, {6, 90}, {10, 130}, {11, 170}, {12, 180}};
  for (const auto& c : toX) EXPECT_EQ(chart.DayToX(c.day), c.x) << "day " << c.day;
  // Points inside a spreading gap belong to the gap's day.
  const struct {
    int x, day;
  } toDay[] = {{50, 5}, {60, 5}, {80, 5}, {90, 6}, {130, 10}, {150, 10}, {160, 10}, {170, 11}, {0, 0}};
  for (const auto& c : toDay) EXPECT_EQ(chart.XToDay(c.x), c.day) << "x " << c.x;
}

TEST_F(NetChart, ViewTwoNeverSpreads) {
  SpreadAtFiveAndTen();
  plan.Settings.ViewMode = 2;
  plan.SpreadList.clear();
  chart.RefreshSpread();
  EXPECT_TRUE(chart.SpreadPairs().empty());
  chart.ChartLeft = 0;
  EXPECT_EQ(chart.DayToX(11), 110);
}

TEST_F(NetChart, WorkPlaceFindsTheThirdsOfALine) {
  auto* line = dynamic_cast<TKyWorkLine*>(CreateShapeByName(&canvas, "TkyWorkLine"));
  ASSERT_NE(line, nullptr);
  line->left = 100;
  line->linelength = 90;
  line->vertpos = 200;
  const struct {
    int x, y, place;
  } cases[] = {
      {100, 200, 1}, {115, 200, 1},   {130, 200, 0},  // exactly one third: the middle
      {145, 200, 0}, {160, 200, 2},                   // exactly two thirds: the end
      {190, 200, 2}, {191, 200, 255}, {99, 200, 255}, {145, 208, 0}, {145, 192, 0}, {145, 209, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(chart.WorkPlace(line, c.x, c.y), c.place) << c.x << "," << c.y;
  EXPECT_EQ(chart.WorkPlace(nullptr, 130, 200), 255);
}

TEST_F(NetChart, FloatSegmentTexts) {
  Node(1, 0);
  Node(2, 10);
  Work(1, 1, 2, 10);  // no float
  Twork* late = Work(2, 1, 2, 4);
  late->CalStart = 3;  // 3 days of float before, 3 after
  Work(3, 1, 2, 6);    // 4 days of float at the end
  Work(4, 1, 9, 2);    // its end node is missing
  EXPECT_EQ(chart.CalParam(1), "");
  EXPECT_EQ(chart.CalParam(2), "#1#0#30#1#70#30");
  EXPECT_EQ(chart.CalParam(3), "#1#60#40");
  EXPECT_EQ(chart.CalParam(4), "");
  EXPECT_EQ(chart.CalParam(99), "");
}

TEST_F(NetChart, StretchSegmentTexts) {
  SpreadAtFiveAndTen();
  for (auto& n : plan.Nodes) n->VertPos = 1;
  const struct {
    uint16_t from, to;
    const char* text;
  } cases[] = {
      {1, 5, "#2#50#30#2#100#30"},  // passes both spread days
      {1, 2, "#2#50#30"},           // ends on a spread node
      {2, 3, "#2#50#0"},            // from a spread node to a node with the same offset
      {3, 4, "#2#0#30"},            // starts on a day whose other node lies further right
      {4, 4, "#2#0#0"},
  };
  uint16_t id = 1;
  for (const auto& c : cases) {
    Twork* w = Work(id++, c.from, c.to, 1);
    w->StartNodeRef = plan.FindNode(c.from);
    w->EndNodeRef = plan.FindNode(c.to);
    // Offsets count from the node day the work was drawn from.
    w->StartNodeTime = w->StartNodeRef->NodeTime;
    EXPECT_EQ(chart.CalStretchParam(*w), c.text) << c.from << "->" << c.to;
  }
}

TEST_F(NetChart, BridgesWhereConnectorsCrossOtherLines) {
  // The work runs from row 1 down to row 4 at day 5, along row 4, and back
  // up to row 1 at day 15.
  Node(1, 5, 1);
  Node(2, 15, 1);
  Work(1, 1, 2, 10, 4);
  chart.ChartTop = 60;
  const struct {
    uint16_t row, from, to;
  } others[] = {
      {2, 2, 8},    // crosses the start connector
      {3, 5, 9},    // starts on the connector's day: no crossing
      {4, 1, 20},   // the work's own row
      {3, 12, 20},  // crosses the end connector
      {0, 0, 30},   // above the work's rows
  };
  uint16_t id = 10;
  for (const auto& o : others) {
    Twork* w = Work(id++, 1, 2, 1, o.row);
    w->StartNodeTime = o.from;
    w->EndNodeTime = o.to;
  }
  EXPECT_EQ(chart.CalBridge(1, 1), "#140");
  EXPECT_EQ(chart.CalBridge(1, 2), "#180");
  // A side without a connector has no bridges.
  plan.FindWork(1)->VertPos1 = 4;
  EXPECT_EQ(chart.CalBridge(1, 1), "");
  EXPECT_EQ(chart.CalBridge(99, 1), "");
}

TEST_F(NetChart, AddLineMovesRowsSectionsAndNodes) {
  Node(1, 0, 1);
  Node(2, 5, 1);
  Node(3, 0, 2);
  Node(4, 5, 2);
  Node(5, 9, 3);
  Work(1, 1, 2, 5, 1);
  Work(2, 3, 4, 5, 2);
  Work(3, 4, 5, 4, 3);
  auto section = std::make_unique<TSectionDiv>();
  section->VertPos = 2;
  plan.Sections.push_back(std::move(section));
  auto early = std::make_unique<TSectionDiv>();
  early->VertPos = 1;
  plan.Sections.push_back(std::move(early));
  LinkPlan(plan);
  EXPECT_FALSE(chart.AddLine(77));
  ASSERT_TRUE(chart.AddLine(2));
  EXPECT_EQ(plan.Sections[0]->VertPos, 3);
  EXPECT_EQ(plan.Sections[1]->VertPos, 1);
  EXPECT_EQ(plan.FindWork(1)->VertPos, 1);
  EXPECT_EQ(plan.FindWork(2)->VertPos, 2) << "the work itself keeps its row";
  EXPECT_EQ(plan.FindWork(3)->VertPos, 4);
  EXPECT_EQ(plan.FindNode(3)->VertPos, 2) << "the work's own start node stays";
  EXPECT_EQ(plan.FindNode(4)->VertPos, 3) << "shared with another work: moves";
  EXPECT_EQ(plan.FindNode(5)->VertPos, 4);
  EXPECT_EQ(plan.FindWork(3)->VertPos1, 3);
  EXPECT_EQ(plan.FindWork(2)->VertPos2, 3);
  EXPECT_EQ(chart.WorkShapes.size(), 3u) << "the chart is rebuilt";
}

TEST_F(NetChart, EmptyPlanBoundaries) {
  chart.Get4Boundary();
  EXPECT_EQ(chart.GetMaxNodeTime(), 30);
  EXPECT_EQ(chart.ChartTop, 60);
  EXPECT_EQ(chart.ChartBottom, chart.ChartTop + 10 * 40);
  EXPECT_EQ(chart.ChartRight, chart.DayToX(30));
  for (int i = 0; i < 10000; ++i) Node(static_cast<uint16_t>(i + 1), 100);
  EXPECT_EQ(chart.GetMaxNodeTime(), 30) << "more than 9999 nodes";
  chart.BuildNetChart(false);
  EXPECT_TRUE(chart.WorkShapes.empty());
}

TEST_F(NetChart, MissingNodeEndsTheBuildQuietly) {
  Node(1, 0);
  Node(2, 5);
  Work(1, 1, 2, 5);
  Work(2, 2, 42, 3);
  Work(3, 1, 2, 5);
  LinkPlan(plan);
  chart.BuildNetChart(false);
  ASSERT_EQ(chart.WorkShapes.size(), 3u);
  EXPECT_NE(chart.WorkShapes[0], nullptr);
  EXPECT_EQ(chart.WorkShapes[1], nullptr);
  EXPECT_EQ(chart.WorkShapes[2], nullptr) << "no further work is laid out";
}

// Whole builds of generated plans in both views.
class GeneratedChart : public NetChart, public ::testing::WithParamInterface<std::tuple<int, uint32_t>> {};

TEST_P(GeneratedChart, EveryWorkSitsOnItsDaysAndNodesNeverCoincide) {
  const auto [view, seed] = GetParam();
  GeneratePlan(plan, 150, seed);
  plan.Settings.ViewMode = static_cast<uint8_t>(view);
  chart.BuildNetChart(true);
  const TPlanSettings& s = plan.Settings;
  ASSERT_EQ(chart.WorkShapes.size(), plan.Works.size());
  std::set<std::pair<int, int>> placed;
  int bridges = 0;
  for (std::size_t i = 0; i < plan.Nodes.size(); ++i) {
    const TNodeRec& n = *plan.Nodes[i];
    TNodeArc* arc = chart.NodeShapes[i];
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->Xpos, chart.ChartLeft + n.NodeTime * s.DayWidth + n.SpreadOffset);
    if (view == 2) {
      EXPECT_EQ(n.SpreadOffset, 0);
    }
    if (arc->Visible && view == 1) {
      EXPECT_TRUE(placed.insert({arc->Xpos, arc->Ypos}).second) << "node " << n.NodeCode;
    }
  }
  for (std::size_t i = 0; i < plan.Works.size(); ++i) {
    const Twork& w = *plan.Works[i];
    TKyWorkLine* line = chart.WorkShapes[i];
    ASSERT_NE(line, nullptr);
    const int startX = chart.ChartLeft + w.StartNodeRef->NodeTime * s.DayWidth + w.StartNodeRef->SpreadOffset;
    const int endX = chart.ChartLeft + w.EndNodeRef->NodeTime * s.DayWidth + w.EndNodeRef->SpreadOffset;
    if (w.WorkType == kRealWork || w.WorkType == kSuspendedWork) {
      EXPECT_EQ(line->left, startX + 4);
      // The line, its floats and its stretches reach the end node's circle.
      line->Recalculate();
      EXPECT_EQ(line->left + line->linelength, endX - 4) << "work " << w.WorkCode;
    }
    if (w.WorkType == kDummyWork) {
      line->Recalculate();
      EXPECT_EQ(line->left + line->linelength, endX) << "dummy " << w.WorkCode;
      EXPECT_TRUE(line->Caption.empty());
    }
    // The build's indexed bridge search agrees with the plain one.
    EXPECT_EQ(line->paramleft, chart.CalBridge(w.WorkID, 1));
    EXPECT_EQ(line->paramright, chart.CalBridge(w.WorkID, 2));
    bridges += !line->paramleft.empty() + !line->paramright.empty();
    const bool critical = w.WorkType == kRealWork && w.Critical;
    EXPECT_EQ(line->Tag == 1, critical);
    if (critical && !w.UseCustomColor) {
      EXPECT_EQ(line->color, s.ShowStyles[kStyleCritical].Color);
    }
  }
  EXPECT_GT(bridges, 0) << "the plan has crossing lines to bridge";
}

INSTANTIATE_TEST_SUITE_P(Views, GeneratedChart,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values(1u, 7u, 42u)));

TEST_F(NetChart, RebuildWithoutRecomputeKeepsShapesAndOrder) {
  GeneratePlan(plan, 60, 3);
  chart.BuildNetChart(true);
  const std::vector<TKyWorkLine*> before = chart.WorkShapes;
  const std::vector<TMyShape*> order = canvas.ShapeList();
  plan.Settings.DayWidth = 14;
  chart.BuildNetChart(false);
  EXPECT_EQ(chart.WorkShapes, before);
  EXPECT_EQ(canvas.ShapeList(), order);
  // With recompute every shape is new and none is left behind.
  const int count = canvas.ShapeCount();
  chart.BuildNetChart(true);
  EXPECT_EQ(canvas.ShapeCount(), count);
}

}  // namespace
}  // namespace varuno
