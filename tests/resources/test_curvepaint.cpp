// The resource curve drawn on part of a page: whatever window of the page a
// painter shows (scrolled, clipped, zoomed), its pixels are those of the
// same window of the whole page, and the day positions follow the spread
// list however it is ordered.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <string>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chartshapes/curve.h"
#include "chartshapes/rulers.h"

namespace varuno {
namespace {

// Pixels that differ between two images of one size, with the first one.
std::string Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  int n = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0) first = QPoint(x, y);
  if (n == 0) return "";
  return std::to_string(n) + " pixels, first at " + std::to_string(first.x()) + "," +
         std::to_string(first.y());
}

class CurvePaint : public ::testing::Test {
 protected:
  CurvePaint() { cad.DayWidth = 10; }
  // A long strip: 400 days with every series, thick pens, spreads listed
  // out of day order.
  TKyCurve& Curve() {
    curve.left = 30;
    curve.top = 10;
    curve.Width = 4300;
    curve.Height = 120;
    curve.Caption.clear();
    curve.ProgLineWidth = 3;
    curve.DisLineWidth = 2;
    curve.step = 4;
    curve.SetStrew("#150#4#20#2#300#3#20#1");
    std::string runs;
    for (int d = 1; d <= 400; d += 7)
      runs += "#" + std::to_string(d) + "#" + std::to_string(d + 4) + "#" + std::to_string(1 + d % 9);
    curve.SetLinePara(runs);
    return curve;
  }
  // The page as a painter with `setup` applied sees it, `width` x `height`.
  QImage Paint(int width, int height, const std::function<void(QPainter&)>& setup) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    setup(p);
    TDrawSurface surface(&p);
    curve.Draw(surface);
    return image;
  }

  TMyCAD cad;
  TKyCurve curve{&cad};
};

// A scrolled view (the page moved left by x) shows a window w wide at 100.
// Drawn on a device just as wide, or through a clip of that window, the
// window has the pixels it has on a device that holds the rest of the page.
TEST_F(CurvePaint, AWindowOfThePageHasThePixelsOfTheWholePage) {
  for (double zoom : {1.0, 1.5}) {
    cad.SetZoom(zoom);
    Curve();
    const int pageWidth = int(4400 * zoom), height = int(150 * zoom);
    for (const int x : {0, 1487, 2900, pageWidth - 400}) {
      const int w = 400;
      const QRect window(100, 0, w, height);
      auto scrolled = [&](QPainter& p) { p.translate(100 - x, 0); };
      const QImage all = Paint(pageWidth + 200, height, scrolled);
      const QImage narrow = Paint(100 + w, height, scrolled);
      const QImage clipped = Paint(pageWidth + 200, height, [&](QPainter& p) {
        scrolled(p);
        p.setClipRect(window.translated(x - 100, 0));
      });
      EXPECT_EQ(Differences(narrow.copy(window), all.copy(window)), "") << "zoom " << zoom << " at " << x;
      EXPECT_EQ(Differences(clipped.copy(window), all.copy(window)), "") << "zoom " << zoom << " at " << x;
    }
  }
}

TEST_F(CurvePaint, DaysStandWhereTheSpreadListPutsThem) {
  Curve();
  Paint(4400, 150, [](QPainter&) {});
  const std::vector<std::pair<int, int>> strew = {{150, 4}, {20, 2}, {300, 3}, {20, 1}};
  const auto& pts = curve.DisPoints();
  ASSERT_FALSE(pts.empty());
  for (int d : {0, 1, 20, 21, 150, 151, 299, 300, 301, 400}) {
    const double x = std::min(30 + AxisOffset(d, 10, strew), 30.0 + 4300);
    EXPECT_DOUBLE_EQ(curve.DayX(d), x) << d;
    if (d > 0) {
      EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [&](const QPointF& p) { return p.x() == x; })) << d;
    }
  }
}

}  // namespace
}  // namespace varuno
