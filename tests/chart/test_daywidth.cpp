// "撑长" and "压缩" move the built chart to the new day width instead of
// computing the plan and building every shape again. Whatever way the width
// goes, the chart must come out as the computation and the whole build make
// it: the same spreading, the same shapes with the same properties in the
// same drawing order, the same selection and the same picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/rulers.h"
#include "chartshapes/workline.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// One document: a plan, its canvas, layout and decoration.
struct Doc {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  int scrolled = 0;

  Doc(int works, uint32_t seed, PlanShape shape, int view, bool ruler, int width) {
    GeneratePlan(plan, works, seed, shape);
    plan.Settings.ViewMode = static_cast<uint8_t>(view);
    plan.Settings.WithRuler = ruler;
    plan.Settings.CalendarLine = 1;
    plan.Settings.FreezeDay = 3;
    plan.Settings.DayWidth = static_cast<uint8_t>(width);
    canvas.DayWidth = width;
    chart.ViewportSize = QSize(800, 600);
    chart.OnScrollDown = [this](int dy) { scrolled += dy; };
    ComputeSchedule(plan);
    frame.CreateChart();
  }
  void SetWidth(int width) {
    plan.Settings.DayWidth = static_cast<uint8_t>(width);
    canvas.DayWidth = width;
  }
  // The quick way of the window.
  void Stretch(int width) {
    const int previous = plan.Settings.DayWidth;
    SetWidth(width);
    chart.ChangeDayWidth(previous);
  }
  // The way it went before: the computation and the whole build.
  void Rebuild(int width) {
    SetWidth(width);
    ComputeSchedule(plan);
    chart.BuildNetChart(false);
    canvas.Invalidate();
  }
};

// Everything of the chart that a day width can change, and the drawing
// order, as text, so that a difference shows where it lies.
std::string Describe(Doc& d) {
  std::ostringstream out;
  const TNetChart& c = d.chart;
  out << "list " << d.plan.SpreadList << "\n";
  out << "area " << c.ChartLeft << " " << c.ChartRight << " " << c.ChartTop << " " << c.ChartBottom
      << " canvas " << d.canvas.width() << "x" << d.canvas.height() << " scrolled " << d.scrolled << "\n";
  for (const auto& n : d.plan.Nodes) out << "offset " << n->NodeID << " " << n->SpreadOffset << "\n";
  d.canvas.UpdateGeometry();
  for (TMyShape* s : d.canvas.ShapeList()) {
    out << s->ClassName() << " " << s->ShapeId << " v" << s->Visible;
    if (auto* w = dynamic_cast<TKyWorkLine*>(s))
      out << " work " << w->workid << " left " << w->left << " len " << w->linelength << " rows "
          << w->vertpos << "/" << w->vertpos1 << "/" << w->vertpos2 << " param " << w->Param << " bridges "
          << w->paramleft << "|" << w->paramright;
    if (auto* n = dynamic_cast<TNodeArc*>(s))
      out << " node " << n->NodeId << " at " << n->Xpos << "," << n->Ypos;
    if (auto* f = dynamic_cast<TKyEndFlag*>(s)) out << " flag " << f->left << "," << f->top;
    if (auto* r = dynamic_cast<TKyRuler*>(s)) out << " ruler " << r->left << " " << r->top << " " << r->width;
    for (const TPointF& p : s->Points) out << " " << p.X << "," << p.Y;
    out << "\n";
  }
  for (TMyShape* s : d.canvas.SelectedList()) out << "selected " << s->ShapeId << "\n";
  return out.str();
}

// The whole canvas as the window paints it, at half size.
QImage Picture(Doc& d) {
  d.canvas.SetZoom(0.5);
  d.chart.SetCanvasSize();
  QImage image(d.canvas.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    TDrawSurface surface(&p);
    d.canvas.DrawShapes(surface, QRect(QPoint(0, 0), d.canvas.size()));
  }
  d.canvas.SetZoom(1);
  d.chart.SetCanvasSize();
  return image;
}

// Selects a few work lines and nodes, the same in both documents.
void SelectSome(Doc& d) {
  std::vector<int> ids;
  for (std::size_t i = 0; i < d.chart.WorkShapes.size(); i += 7)
    ids.push_back(d.chart.WorkShapes[i]->ShapeId);
  for (std::size_t i = 0; i < d.chart.NodeShapes.size(); i += 11)
    ids.push_back(d.chart.NodeShapes[i]->ShapeId);
  for (int id : ids) d.canvas.SelectShapeById(id);
}

using Case = std::tuple<PlanShape, int, bool>;  // shape, view, rulers

class DayWidthSteps : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { RegisterChartShapes(); }
};

TEST_P(DayWidthSteps, EveryStepLeavesTheChartAsTheWholeBuildMakesIt) {
  const auto [shape, view, ruler] = GetParam();
  Doc quick(70, 11, shape, view, ruler, 10), whole(70, 11, shape, view, ruler, 10);
  SelectSome(quick);
  SelectSome(whole);
  ASSERT_EQ(Describe(quick), Describe(whole));
  // Up and down through widths where the spreading stays and where it
  // changes (under 5 pixels, and at each new count of close days).
  const int widths[] = {11, 12, 13, 9, 8, 5, 4, 3, 1, 2, 6, 16, 17, 24, 25, 26, 10};
  for (int width : widths) {
    quick.Stretch(width);
    whole.Rebuild(width);
    ASSERT_EQ(Describe(quick), Describe(whole)) << "day width " << width;
  }
  for (int width : {4, 11, 20}) {
    quick.Stretch(width);
    whole.Rebuild(width);
    EXPECT_TRUE(Picture(quick) == Picture(whole)) << "day width " << width;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DayWidthSteps,
                         ::testing::Values(Case{PlanShape::Default, 1, true},
                                           Case{PlanShape::Default, 2, true}, Case{PlanShape::Gaps, 1, true},
                                           Case{PlanShape::Dummies, 1, true}, Case{PlanShape::Wide, 1, false},
                                           Case{PlanShape::RestDays, 2, false}));

class DayWidthChange : public ::testing::Test {
 protected:
  void SetUp() override { RegisterChartShapes(); }
};

// A build at a new width without a computation (as after reading a
// settings file) leaves the nodes' offsets from the list of the old width;
// the next step reads the current list.
TEST_F(DayWidthChange, ReadsTheListTheOffsetsDoNotFollowYet) {
  Doc quick(60, 5, PlanShape::Gaps, 1, true, 10), whole(60, 5, PlanShape::Gaps, 1, true, 10);
  const std::string at10 = quick.plan.SpreadList;
  for (Doc* d : {&quick, &whole}) {
    d->SetWidth(13);
    d->chart.BuildNetChart(false);
  }
  ASSERT_NE(quick.plan.SpreadList, at10);
  quick.Stretch(14);
  whole.Rebuild(14);
  EXPECT_EQ(Describe(quick), Describe(whole));
}

// A width set without a build (the chart and its spreading still at the
// old one) and then stretched: the spreading follows the new width.
TEST_F(DayWidthChange, AWidthSetWithoutABuildStillGetsItsSpreading) {
  Doc quick(60, 5, PlanShape::Gaps, 1, true, 10), whole(60, 5, PlanShape::Gaps, 1, true, 10);
  const std::string at10 = quick.plan.SpreadList;
  quick.SetWidth(25);
  whole.SetWidth(25);
  quick.Stretch(26);
  whole.Rebuild(26);
  ASSERT_NE(whole.plan.SpreadList, at10);
  EXPECT_EQ(Describe(quick), Describe(whole));
}

// Without a finished build to move, the change computes and builds.
TEST_F(DayWidthChange, WithoutBuiltShapesBuildsTheChart) {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  GeneratePlan(plan, 40, 2);
  plan.Settings.ViewMode = 1;
  plan.Settings.DayWidth = 12;
  canvas.DayWidth = 12;
  chart.ChangeDayWidth(10);
  ASSERT_EQ(chart.WorkShapes.size(), plan.Works.size());
  for (TKyWorkLine* line : chart.WorkShapes) ASSERT_NE(line, nullptr);
  Doc whole(40, 2, PlanShape::Default, 1, false, 12);
  EXPECT_EQ(plan.SpreadList, whole.plan.SpreadList);
}

}  // namespace
}  // namespace varuno
