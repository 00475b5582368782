#include "barchart/barpagethreads.h"

#include <QThread>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <unordered_map>

#include "barchart/barchart.h"
#include "barchart/barpages.h"
#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/traverse.h"

namespace varuno {
namespace {

bool Shown(const TMyCAD& canvas, const TMyShape* s) {
  return s->Visible && canvas.IsLayerVisible(s->LayerId);
}

bool IsPageShape(const TMyShape* s) {
  return dynamic_cast<const TKyTraverseLine*>(s) || dynamic_cast<const TkyTraverselinkline*>(s);
}

// A second bar chart of the same plan on a canvas of its own, for the
// worker thread. It is built on the calling thread (the canvas is a widget)
// and only painted on the worker; it is never shown, so nothing it does
// reaches the window system.
struct TChartCopy {
  TPlan plan;
  TMyCAD canvas;
  TNetChart chart{plan, canvas};
  TChartFrame frame{plan, canvas, chart};
  TBarChart bars{plan, canvas, chart, frame};

  TChartCopy(const TBarChart& from, const TMyCAD& fromCanvas) {
    const TPlan& p = from.Plan();
    // Works, nodes, header, settings, calendar and what the computation
    // left in them; the chart is laid out from those without computing.
    CopyPlan(p, plan);
    plan.ResCharts = CopyRecords(p.ResCharts);
    plan.ResBase = CopyRecords(p.ResBase);
    plan.Sections = CopyRecords(p.Sections);
    plan.NoteCells = CopyRecords(p.NoteCells);
    plan.Outline = CopyRecords(p.Outline);
    plan.RulerRowHeight = p.RulerRowHeight;
    plan.RulerRowHeight4 = p.RulerRowHeight4;
    canvas.SetPageOrientation(fromCanvas.PageOrientation());
    canvas.SetPageWidth(fromCanvas.PageWidth());
    canvas.SetPageHeight(fromCanvas.PageHeight());
    canvas.SetTheUNIT(fromCanvas.TheUNIT());
    canvas.Ratio = fromCanvas.Ratio;
    canvas.XYMode = fromCanvas.XYMode;
    canvas.SetZoom(fromCanvas.Zoom());
    canvas.DayWidth = fromCanvas.DayWidth;
    bars.Page = from.Page;
    frame.CreateChart();
    for (const LayerRec& l : fromCanvas.LayerList()) canvas.SetLayerVisible(l.Id, l.Visible);
    MirrorOrder(from, fromCanvas);
    // Adding shapes changes the canvas's selection: the chart's goes last.
    bars.SelectWork(from.SelectedWorkId());
  }

  // Puts the copy's shapes in the chart's drawing order. The chart's order
  // carries its history: a bar is added at the end when its work is first
  // shown, the frame's shapes when the frame is made again, so the bars of
  // other pages may lie under or over the frame. The copy gets a hidden bar
  // for every bar the chart has, in the same place, and lays it out when
  // its page comes, as the chart does. Links need no place of their own:
  // every build puts the page's links at the back, under the table.
  void MirrorOrder(const TBarChart& from, const TMyCAD& fromCanvas) {
    const std::vector<TMyShape*>& bySlot = from.BarSlots();
    std::vector<TMyShape*>& mine = chart.BarShapes;
    if (mine.size() != bySlot.size()) return;  // not alike; the check tells
    std::unordered_map<const TMyShape*, TMyShape*> twin;
    twin.reserve(bySlot.size() + from.Links().size());
    for (std::size_t i = 0; i < bySlot.size(); ++i) {
      if (!bySlot[i]) continue;
      if (!mine[i]) {
        mine[i] = CreateShapeByName(&canvas, "TKyTraverseLine");
        if (!mine[i]) return;
        mine[i]->Visible = false;
      }
      twin.emplace(bySlot[i], mine[i]);
    }
    const auto& links = bars.Links();
    for (std::size_t j = 0; j < from.Links().size() && j < links.size(); ++j)
      if (from.Links()[j] && links[j]) twin.emplace(from.Links()[j], links[j]);
    std::vector<TMyShape*> statics;
    for (TMyShape* s : canvas.ShapeList())
      if (Shown(canvas, s) && !IsPageShape(s)) statics.push_back(s);
    std::vector<TMyShape*> order;
    order.reserve(canvas.ShapeList().size());
    std::size_t k = 0;
    for (const TMyShape* s : fromCanvas.ShapeList()) {
      if (auto t = twin.find(s); t != twin.end())
        order.push_back(t->second);
      else if (Shown(fromCanvas, s) && !IsPageShape(s) && k < statics.size())
        order.push_back(statics[k++]);
    }
    canvas.MoveShapesToBack(order);
  }
};

// A shape's name is its caption until it is given one; the name carries
// the shape's number, which differs between the chart and its copy.
bool NamedByNumber(const TMyShape* s) { return s->Caption == "Shape" + std::to_string(s->ShapeId); }

bool SameShape(const TMyCAD& a, const TMyShape* s, const TMyCAD& b, const TMyShape* t) {
  if (typeid(*s) != typeid(*t) || s->ClassName() != t->ClassName()) return false;
  if (s->Points != t->Points || s->left != t->left || s->top != t->top ||
      s->ScreenExtent() != t->ScreenExtent())
    return false;
  if (!(s->Pen == t->Pen) || !(s->Brush == t->Brush) || !(s->Font == t->Font) || !(s->kyfont == t->kyfont) ||
      (s->Caption != t->Caption && !(NamedByNumber(s) && NamedByNumber(t))) || s->Angle != t->Angle ||
      s->RotateDelta != t->RotateDelta || s->DrawMargin() != t->DrawMargin() ||
      a.IsSelected(s) != b.IsSelected(t))
    return false;
  if (auto* g = dynamic_cast<const TKyFloorGrid*>(s)) {
    auto* h = dynamic_cast<const TKyFloorGrid*>(t);
    if (g->Labels != h->Labels || g->RowSelected != h->RowSelected) return false;
  }
  if (auto* bar = dynamic_cast<const TKyTraverseLine*>(s)) {
    auto* other = dynamic_cast<const TKyTraverseLine*>(t);
    if (bar->WorkId != other->WorkId || bar->FillColor != other->FillColor ||
        bar->FillType != other->FillType || bar->Height != other->Height || bar->width != other->width)
      return false;
  }
  return true;
}

// Whether the copy draws the page both are on as the chart does: the
// shapes that draw match one for one, in drawing order.
bool CopyDrawsAlike(const TMyCAD& canvas, const TChartCopy& copy) {
  if (canvas.size() != copy.canvas.size() || canvas.Zoom() != copy.canvas.Zoom() ||
      canvas.ColorOfBackGround() != copy.canvas.ColorOfBackGround())
    return false;
  std::vector<const TMyShape*> mine, theirs;
  for (const TMyShape* s : canvas.ShapeList())
    if (Shown(canvas, s)) mine.push_back(s);
  for (const TMyShape* s : copy.canvas.ShapeList())
    if (Shown(copy.canvas, s)) theirs.push_back(s);
  if (mine.size() != theirs.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (!SameShape(canvas, mine[i], copy.canvas, theirs[i])) return false;
  return true;
}

}  // namespace

int PaintBarPagesOnTwoThreads(TBarChart& bars, TMyCAD& canvas, TChartFrame& frame, const QRect& area,
                              const std::function<bool(int, const QImage&)>& sink, int first, int last,
                              QImage::Format format, TBarPageThreadsRun* run, bool concurrentSink) {
  TBarPageThreadsRun result;
  const int pages = bars.PageCount();
  if (last <= 0 || last > pages) last = pages;
  first = std::max(1, first);

  std::unique_ptr<TChartCopy> copy;
  if (last - first + 1 >= 4 && std::thread::hardware_concurrency() >= 2) {
    // Measured once on this thread: the worker reads it.
    ScreenPPI();
    copy = std::make_unique<TChartCopy>(bars, canvas);
    if (!CopyDrawsAlike(canvas, *copy)) {
      copy.reset();
      result.CopyDiffered = true;
    }
  }
  if (!copy) {
    TBarPagePainter painter(bars, canvas, frame);
    result.Painted = painter.PaintPages(area, sink, first, last, format);
    if (run) *run = result;
    return result.Painted;
  }

  // Pages are handed over one at a time; once the sink says stop, neither
  // half hands over another page.
  std::mutex handing;
  std::atomic<bool> stopped{false};
  std::atomic<int> handed{0}, workerPages{0};
  auto hand = [&](int page, const QImage& picture, bool worker) {
    std::unique_lock<std::mutex> lock(handing, std::defer_lock);
    if (!concurrentSink) lock.lock();
    if (stopped) return false;
    ++handed;
    if (worker) ++workerPages;
    if (!sink || sink(page, picture)) return true;
    stopped = true;
    return false;
  };
  auto stop = [&] { stopped = true; };

  const int middle = first + (last - first + 1) / 2;  // the worker's first page
  std::exception_ptr workerError;
  std::unique_ptr<QThread> worker(QThread::create([&] {
    try {
      TBarPagePainter painter(copy->bars, copy->canvas, copy->frame);
      painter.PaintPages(
          area, [&](int page, const QImage& picture) { return hand(page, picture, true); }, middle, last,
          format);
    } catch (...) {
      workerError = std::current_exception();
      stop();
    }
    // Everything the worker did is published through the mutex too, which
    // race checkers see (the thread's own wait they may not).
    const std::lock_guard<std::mutex> lock(handing);
  }));
  worker->start();
  try {
    TBarPagePainter painter(bars, canvas, frame);
    painter.PaintPages(
        area, [&](int page, const QImage& picture) { return hand(page, picture, false); }, first, middle - 1,
        format);
  } catch (...) {
    stop();
    worker->wait();
    { const std::lock_guard<std::mutex> lock(handing); }
    throw;
  }
  worker->wait();
  { const std::lock_guard<std::mutex> lock(handing); }
  worker.reset();
  copy.reset();
  if (workerError) std::rethrow_exception(workerError);
  result.Painted = handed;
  result.Threads = 2;
  result.WorkerPages = workerPages;
  if (run) *run = result;
  return result.Painted;
}

}  // namespace varuno
