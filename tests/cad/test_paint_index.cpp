// Painting large canvases: the points of the shapes are worked out once per
// change or zoom, a paint visits only the shapes that reach its area, and the
// picture stays what drawing every shape would give. Deleting many shapes at
// once behaves as deleting them one by one.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "cad/mycad.h"
#include "testshapes.h"

namespace varuno {
namespace {

using test::TestBox;
using test::TestLine;

// A page of boxes and lines spread over 3000 x 2000 pixels, some lines long
// enough to span many cells of the area index, some shapes hidden.
struct Page {
  TMyCAD cad;
  std::vector<TMyShape*> shapes;
  Page() {
    cad.resize(3000, 2000);
    for (int i = 0; i < 600; ++i) {
      const double x = (i * 389) % 2900, y = (i * 211) % 1900;
      TMyShape* s;
      if (i % 3 == 0) {
        auto* line = new TestLine(&cad);
        const double len = i % 30 == 0 ? 2800 : 40 + i % 70;
        // Axis-parallel, as the chart's lines are: their pixels do not
        // depend on where a paint's area starts.
        line->Points = {{x, y}, i % 2 ? TPointF{x, y + len / 4} : TPointF{x + len, y}};
        line->Pen.Width = 1 + i % 3;
        s = line;
      } else {
        s = TestBox::Make(&cad, x, y, 8 + i % 30, 6 + i % 20, RGBColor(i % 255, 90, 200 - i % 200));
      }
      s->Pen.Color = RGBColor(0, i % 200, 60);
      s->Visible = i % 17 != 0;
      cad.AddShape(s);
      shapes.push_back(s);
    }
  }
  // The canvas's own shape pass over an area, as an image of that area.
  QImage Paint(const QRect& area) {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TDrawSurface surface(&p);
    cad.DrawShapes(surface, area);
    return image;
  }
  // Every visible shape worked out and drawn, without any index or cache.
  QImage Reference(const QRect& area) {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TDrawSurface surface(&p);
    for (TMyShape* s : cad.ShapeList()) {
      if (!s->Visible) continue;
      s->Recalculate();
      s->DrawOffsetX = -area.left();
      s->DrawOffsetY = -area.top();
      s->Draw(surface);
      s->DrawOffsetX = s->DrawOffsetY = 0;
    }
    return image;
  }
};

TEST(PaintIndex, AreasPaintAsDrawingEveryShapeWould) {
  Page page;
  for (double zoom : {1.0, 0.6, 1.7}) {
    page.cad.SetZoom(zoom);
    page.cad.resize(int(3000 * zoom), int(2000 * zoom));
    page.cad.Invalidate();
    // Windows at cell borders, inside cells and across the page.
    for (const QRect area : {QRect(0, 0, 700, 500), QRect(250, 240, 300, 40), QRect(511, 767, 900, 600),
                             QRect(int(2500 * zoom), int(1700 * zoom), 800, 600), QRect(1, 1, 3, 3)}) {
      EXPECT_EQ(page.Paint(area), page.Reference(area)) << "zoom " << zoom << " area " << area.x() << ","
                                                         << area.y();
    }
  }
}

TEST(PaintIndex, APaintDrawsOnlyTheShapesNearItsArea) {
  Page page;
  page.Paint(QRect(0, 0, 3000, 2000));
  const long long all = page.cad.DrawCount();
  page.Paint(QRect(1000, 800, 200, 150));
  const long long few = page.cad.DrawCount() - all;
  EXPECT_GT(few, 0);
  EXPECT_LT(few * 10, all) << "a small area visits a small part of the page";
}

TEST(PaintIndex, PointsAreWorkedOutOncePerChangeOrZoom) {
  Page page;
  int visible = 0;
  for (TMyShape* s : page.shapes) visible += s->Visible;
  page.Paint(QRect(0, 0, 800, 600));
  const long long first = page.cad.RecalculateCount();
  EXPECT_EQ(first, visible);
  page.Paint(QRect(800, 600, 800, 600));  // a scroll: nothing changed
  page.Paint(QRect(0, 0, 800, 600));
  EXPECT_EQ(page.cad.RecalculateCount(), first);
  page.cad.Invalidate();  // the owner changed shapes
  page.Paint(QRect(0, 0, 800, 600));
  EXPECT_EQ(page.cad.RecalculateCount(), first + visible);
  page.cad.SetZoom(1.25);
  page.Paint(QRect(0, 0, 800, 600));
  EXPECT_EQ(page.cad.RecalculateCount(), first + 2 * visible);
}

TEST(PaintIndex, ChangedShapesAreDrawnWhereTheyAreNow) {
  Page page;
  const QRect area(0, 0, 400, 300);
  const QImage before = page.Paint(area);
  // A box moved into the area and a hidden shape shown there.
  auto* box = static_cast<TestBox*>(page.shapes[1]);
  box->Points = {{100, 100}, {140, 100}, {140, 130}, {100, 130}};
  TMyShape* hidden = page.shapes[17];
  ASSERT_FALSE(hidden->Visible);
  hidden->Points = {{200, 50}, {260, 50}, {260, 90}, {200, 90}};
  hidden->Visible = true;
  page.cad.Invalidate();
  const QImage after = page.Paint(area);
  EXPECT_EQ(after, page.Reference(area));
  EXPECT_NE(after, before);
  // Shown without Invalidate: the pass still works out its points first.
  TMyShape* other = page.shapes[34];
  ASSERT_FALSE(other->Visible);
  other->Points = {{300, 200}, {330, 200}, {330, 220}, {300, 220}};
  other->Visible = true;
  EXPECT_EQ(page.Paint(area), page.Reference(area));
}

TEST(DeleteShapes, ManyAtOnceAsOneByOne) {
  auto build = [](TMyCAD& cad, std::vector<TMyShape*>& made) {
    for (int i = 0; i < 12; ++i) {
      made.push_back(TestBox::Make(&cad, i * 20, 0, 10, 10));
      cad.AddShape(made.back());
    }
    // Shapes 3, 4 and 5 form a group headed by 3.
    made[3]->NextId = made[4]->ShapeId;
    made[4]->PrevId = made[3]->ShapeId;
    made[4]->NextId = made[5]->ShapeId;
    made[5]->PrevId = made[4]->ShapeId;
  };
  TMyCAD one, many;
  std::vector<TMyShape*> a, b;
  build(one, a);
  build(many, b);
  std::vector<int> reportedOne, reportedMany;
  one.OnShapeDeleted = [&](int id, int, TMyShape*) { reportedOne.push_back(id); };
  many.OnShapeDeleted = [&](int id, int, TMyShape*) { reportedMany.push_back(id); };
  one.SelectShapeById(a[8]->ShapeId);
  many.SelectShapeById(b[8]->ShapeId);
  for (int i : {1, 4, 10}) one.DeleteShapeById(a[i]->ShapeId);
  many.DeleteShapes({b[1], b[4], b[10], b[4], nullptr});
  auto ids = [](const TMyCAD& cad) {
    std::vector<int> out;
    for (const TMyShape* s : cad.ShapeList()) out.push_back(s->ShapeId);
    return out;
  };
  EXPECT_EQ(ids(many), ids(one));
  EXPECT_EQ(ids(many), (std::vector<int>{0, 2, 6, 7, 8, 9, 11}));
  EXPECT_EQ(reportedMany, reportedOne);
  EXPECT_EQ(many.SelectedCount(), one.SelectedCount());
  EXPECT_EQ(many.FindShapeById(4), nullptr);
  EXPECT_EQ(many.FindShapeById(6), b[6]);
  // A shape of another canvas is not touched.
  TMyCAD other;
  auto* foreign = TestBox::Make(&other, 0, 0, 5, 5);
  other.AddShape(foreign);
  many.DeleteShapes({foreign});
  EXPECT_EQ(other.ShapeCount(), 1);
  EXPECT_EQ(many.ShapeCount(), 7);
}

}  // namespace
}  // namespace varuno
