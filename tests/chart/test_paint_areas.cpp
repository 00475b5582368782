// A window paints only the part of a large chart it shows: the shapes near
// the area, and of those only the dashes, dots, zigzags of float and calendar
// lines that reach into it. Every area must come out pixel for pixel as
// drawing every shape whole would paint it, at several zooms and day widths,
// in both network views.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <tuple>
#include <utility>
#include <vector>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartdraw.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/rulers.h"
#include "schedule/generate.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// The canvas's way of painting an area: its top-left at the origin of a
// picture of its size, clipped to it, on the background.
QImage PaintArea(TMyCAD& canvas, const QRect& area) {
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setClipRect(QRect(QPoint(0, 0), area.size()));
  TDrawSurface surface(&p);
  canvas.DrawShapes(surface, area);
  return image;
}

// The same area with every shown shape drawn whole, nothing left out.
QImage DrawEveryShape(TMyCAD& canvas, const QRect& area) {
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setClipRect(QRect(QPoint(0, 0), area.size()));
  TDrawSurface surface(&p);
  for (TMyShape* s : canvas.ShapeList()) {
    if (!s->Visible || !canvas.IsLayerVisible(s->LayerId)) continue;
    s->DrawOffsetX = -area.left();
    s->DrawOffsetY = -area.top();
    s->Draw(surface);
    s->DrawOffsetX = s->DrawOffsetY = 0;
  }
  return image;
}

class PaintAreas : public ::testing::TestWithParam<std::tuple<int, double, int>> {
 protected:
  void SetUp() override { RegisterChartShapes(); }
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
};

TEST_P(PaintAreas, EveryAreaIsAsDrawingEveryShapeWholePaintsIt) {
  const auto [view, zoom, dayWidth] = GetParam();
  // Long floats, dummies and spreads on a chart several windows large.
  GeneratePlan(plan, 160, 3, PlanShape::Gaps);
  plan.Settings.ViewMode = static_cast<uint8_t>(view);
  plan.Settings.WithRuler = true;
  plan.Settings.CalendarLine = 1;
  plan.Settings.DayWidth = static_cast<uint8_t>(dayWidth);
  ComputeSchedule(plan);
  canvas.DayWidth = plan.Settings.DayWidth;
  canvas.SetZoom(zoom);
  frame.CreateChart();
  const QSize size = canvas.size();
  ASSERT_GT(size.width(), 900);
  ASSERT_GT(size.height(), 700);
  const int w = size.width(), h = size.height();
  for (const QRect& area : {QRect(0, 0, 640, 400), QRect(w / 3 + 7, h / 2 - 13, 500, 300),
                            QRect(w - 600, h - 350, 600, 350), QRect(w / 2, 3, 37, h - 6),
                            QRect(5, h / 3, w - 10, 41)}) {
    const QImage part = PaintArea(canvas, area);
    EXPECT_EQ(part, DrawEveryShape(canvas, area))
        << "view " << view << " zoom " << zoom << " area " << area.x() << "," << area.y() << " "
        << area.width() << "x" << area.height();
  }
}

INSTANTIATE_TEST_SUITE_P(ViewsZoomsDayWidths, PaintAreas,
                         ::testing::Values(std::tuple{1, 1.0, 10}, std::tuple{1, 1.25, 7},
                                           std::tuple{2, 0.8, 12}, std::tuple{1, 2.0, 3}));

// A dashed line cut to the shown part gives the shown part of every dash,
// whether its ends lie on whole pixels or not.
TEST(ShownDashes, ALongLineCutToTheAreaDrawsTheSamePixels) {
  for (const auto& [from, to] : std::vector<std::pair<TPointF, TPointF>>{
           {{50, -3000}, {50, 9000}}, {{-4000.4, 77}, {5000.6, 77}}, {{60.5, 10.25}, {60.5, 20000.75}}}) {
    for (double zoom : {1.0, 1.6}) {
      auto draw = [&](bool cut) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        TDrawSurface s(&p);
        if (cut) s.VisibleArea = QRectF(0, 0, 300, 200);
        s.Pen.Width = 2;
        DrawDashedLine(s, from, to, zoom);
        DrawDottedLine(s, {from.X, 120}, {to.X, 120}, zoom);
        return image;
      };
      EXPECT_EQ(draw(true), draw(false)) << from.X << "," << from.Y << " zoom " << zoom;
    }
  }
}

// The day axis by binary search agrees with the pass over the list.
TEST(StrewAxis, AgreesWithThePassOverTheList) {
  const std::vector<std::vector<std::pair<int, int>>> lists{
      {}, {{23, 5}, {46, 6}}, {{46, 6}, {23, 5}, {23, 2}}, {{0, 3}, {10, -2}, {10, 4}, {300, 1}}};
  for (const auto& list : lists) {
    TStrewAxis axis;
    axis.Assign(list);
    for (int dw : {1, 7, 10})
      for (int k = -2; k < 320; ++k) ASSERT_EQ(axis.Offset(k, dw), AxisOffset(k, dw, list)) << k;
  }
}

}  // namespace
}  // namespace varuno
