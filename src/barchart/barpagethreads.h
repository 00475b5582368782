#pragma once
// Painting the pages of the bar chart on two threads. Pages are independent
// work: the calling thread paints the first half of the pages from the
// chart it is given, a worker thread the second half from a copy of the
// chart built from a copy of the plan, each with a page painter of its own.
#include <QImage>
#include <QRect>
#include <functional>

namespace varuno {

class TBarChart;
class TMyCAD;
class TChartFrame;

// How a two-thread run went, for callers that report it.
struct TBarPageThreadsRun {
  int Painted = 0;            // pages handed to the sink
  int Threads = 1;            // 2 when the worker painted a half
  int WorkerPages = 0;        // of those, the pages the worker painted
  bool CopyDiffered = false;  // the copy of the chart did not match; painted on one thread
};

// Paints pages `first` to `last` (0: the last page) of the bar chart as
// TBarPagePainter::PaintPages does: each picture equals the page drawn
// alone. The pages from the middle on are painted on a worker thread from a
// copy of the chart; the sink is called from either thread, one call at a
// time, so pages may arrive out of order (each half in its own order). A
// sink answering false stops both halves: no page is handed over after it.
// Falls back to one thread for fewer than 4 pages, on a machine with one
// core, or when the copy does not lie out shape for shape as the chart does
// (shapes the chart does not make itself, such as notes drawn by hand).
// The chart is left on the page it was on. Returns the pages handed over.
// With concurrentSink the sink may run on both threads at once (it must be
// safe for that; slow sinks such as picture encoders gain from it), and a
// page already in the other thread's sink when one answers false still
// counts.
int PaintBarPagesOnTwoThreads(TBarChart& bars, TMyCAD& canvas, TChartFrame& frame, const QRect& area,
                              const std::function<bool(int page, const QImage& picture)>& sink, int first = 1,
                              int last = 0, QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                              TBarPageThreadsRun* run = nullptr, bool concurrentSink = false);

}  // namespace varuno
