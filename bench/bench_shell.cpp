// links: varuno_shell Qt6::Widgets
// Opening the 2,000-work example in a document window (read, compute, lay
// out) and repainting its visible area, as a user opens and scrolls it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <filesystem>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "qt_bench_main.h"
#include "shell/docwindow.h"

namespace {

using namespace varuno;

const QString kLarge = QString::fromStdString(
    (std::filesystem::path(__FILE__).parent_path() / "../examples/large.spt").string());

void BM_OpenLargeExample(benchmark::State& state) {
  for (auto _ : state) {
    Tfm_pert window;
    window.resize(1600, 1000);
    benchmark::DoNotOptimize(window.OpenPlan(kLarge));
  }
}

// The paint of the window's visible area after a scroll or zoom step.
void BM_RepaintVisibleArea(benchmark::State& state) {
  Tfm_pert window;
  window.resize(1600, 1000);
  window.OpenPlan(kLarge);
  if (state.range(0) == 2) window.SetViewMode(2);
  const QSize view(1600, 1000);
  QImage image(view, QImage::Format_RGB32);
  int x = 0;
  for (auto _ : state) {
    // Scroll a quarter screen to the right each time, wrapping round.
    x = (x + view.width() / 4) % std::max(1, window.Canvas().width() - view.width());
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(-x, 0);
    TDrawSurface surface(&p);
    window.Canvas().DrawShapes(surface, QRect(QPoint(x, 0), view));
  }
}

void BM_ZoomStep(benchmark::State& state) {
  Tfm_pert window;
  window.resize(1600, 1000);
  window.OpenPlan(kLarge);
  bool in = true;
  for (auto _ : state) {
    if (in)
      window.ZoomIn();
    else
      window.ZoomOut();
    in = !in;
  }
}

BENCHMARK(BM_OpenLargeExample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintVisibleArea)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return varuno::bench::RunQtBenchmarks(argc, argv, [] {
    varuno::InstallPrompter(std::make_shared<varuno::ScriptedPrompter>());
    varuno::SetProgramFolder(std::filesystem::temp_directory_path().string());
  });
}
