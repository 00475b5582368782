// links: varuno_cad
// Painting a page of 10,000 simple shapes, and the hit test of one mouse move
// over them, on the offscreen platform.
#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "cad/mycad.h"
#include "cad/myshape.h"

namespace {

using namespace varuno;

// A line with an arrow-free pen, hit within 8 pixels, like the plan's lines.
class BenchLine : public TMyShape {
 public:
  using TMyShape::TMyShape;
  void Draw(TDrawSurface& canvas) override {
    ApplyPen(canvas);
    DrawSegment(canvas, ScreenPoint(0), ScreenPoint(1));
  }
  bool HitTest(TPointF p) override {
    const TPointF a = ScreenPoint(0), b = ScreenPoint(1);
    if (p.X < std::min(a.X, b.X) - 8 || p.X > std::max(a.X, b.X) + 8 || p.Y < std::min(a.Y, b.Y) - 8 ||
        p.Y > std::max(a.Y, b.Y) + 8)
      return false;
    if (a.X == b.X) return true;
    return std::abs(p.Y - (a.Y + (p.X - a.X) * (b.Y - a.Y) / (b.X - a.X))) <= 8;
  }
};

// A filled box.
class BenchBox : public TMyShape {
 public:
  using TMyShape::TMyShape;
  void Draw(TDrawSurface& canvas) override {
    ApplyPen(canvas);
    const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
    canvas.Rectangle(Round(a.X), Round(a.Y), Round(b.X), Round(b.Y));
  }
  bool HitTest(TPointF p) override {
    const TPointF a = ScreenPoint(0), b = ScreenPoint(2);
    return p.X >= a.X && p.X < b.X && p.Y >= a.Y && p.Y < b.Y;
  }
};

// A page like the plan's: 324 x 176 mm, 10,000 shapes spread over it.
void Fill(TMyCAD& cad) {
  cad.SetPageWidth(324);
  cad.SetPageHeight(176);
  const int w = cad.width() - 40, h = cad.height() - 40;
  for (int i = 0; i < 10000; ++i) {
    const double x = 20 + (i * 37) % w, y = 20 + (i * 53) % h;
    TMyShape* s;
    if (i % 2) {
      s = new BenchLine(&cad);
      s->Points = {{x, y}, {x + 30 + i % 50, y + (i % 3 == 0 ? 0 : 12)}};
    } else {
      s = new BenchBox(&cad);
      s->Points = {{x, y}, {x + 12, y}, {x + 12, y + 8}, {x, y + 8}};
      s->Brush.Color = RGBColor(i % 255, 128, 200);
    }
    s->Pen.Color = RGBColor(0, 0, i % 255);
    cad.AddShape(s);
  }
}

void Show(TMyCAD& cad) {
  cad.show();
  for (int i = 0; i < 20 && !cad.windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  cad.repaint();
}

void BM_FullRepaint10k(benchmark::State& state) {
  TMyCAD cad;
  Fill(cad);
  Show(cad);
  // The whole page through paintEvent (the offscreen screen is smaller
  // than the page, so a plain repaint would cover only its visible part).
  QImage target(cad.size(), QImage::Format_RGB32);
  const int before = cad.ShapePassCount();
  for (auto _ : state) {
    cad.Invalidate();
    cad.render(&target);
  }
  if (cad.ShapePassCount() - before < int(state.iterations()))
    state.SkipWithError("the canvas did not paint");
  state.counters["shapes"] = cad.ShapeCount();
  state.counters["pixels"] = cad.width() * cad.height();
}
BENCHMARK(BM_FullRepaint10k)->Unit(benchmark::kMillisecond);

void BM_ShapePass10k(benchmark::State& state) {
  TMyCAD cad;
  Fill(cad);
  QImage buffer(cad.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&buffer);
    TDrawSurface surface(&p);
    cad.DrawShapes(surface, cad.rect());
  }
}
BENCHMARK(BM_ShapePass10k)->Unit(benchmark::kMillisecond);

void BM_RepaintFromCache(benchmark::State& state) {
  TMyCAD cad;
  Fill(cad);
  Show(cad);
  for (auto _ : state) cad.repaint();
}
BENCHMARK(BM_RepaintFromCache)->Unit(benchmark::kMillisecond);

void BM_MouseMoveHitTest10k(benchmark::State& state) {
  TMyCAD cad;
  Fill(cad);
  Show(cad);
  int k = 0;
  for (auto _ : state) {
    // Alternate between a point over shapes and an empty corner, so the
    // hot shape changes and the whole list is walked.
    const QPointF at = (k++ % 2) ? QPointF(cad.width() - 2, 2) : QPointF(200 + k % 100, 150 + k % 80);
    QMouseEvent move(QEvent::MouseMove, at, cad.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&cad, &move);
  }
}
BENCHMARK(BM_MouseMoveHitTest10k)->Unit(benchmark::kMicrosecond);

void BM_DragMoveWithOverlay10k(benchmark::State& state) {
  TMyCAD cad;
  Fill(cad);
  cad.SnapShape = false;
  Show(cad);
  TMyShape* s = cad.ShapeList()[5000];
  cad.SelectShapeById(s->ShapeId);
  const TPointF c = s->ScreenPoint(0);
  const QPointF press(c.X + 1, c.Y + 1);
  QMouseEvent down(QEvent::MouseButtonPress, press, cad.mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&cad, &down);
  cad.repaint();
  int k = 0;
  for (auto _ : state) {
    const QPointF at = press + QPointF(k % 40, (k / 40) % 30);
    ++k;
    QMouseEvent move(QEvent::MouseMove, at, cad.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&cad, &move);
    cad.repaint();  // the overlay over the cached page
  }
}
BENCHMARK(BM_DragMoveWithOverlay10k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
