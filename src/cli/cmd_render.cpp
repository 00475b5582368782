// varuno-cli render FILE --view 1|2|3 -o OUT [--page N|all] [--zoom Z]
// [--day-width D] [--plan-only]: loads a plan, computes it, lays out the
// chart of a network view or one page of the bar chart with its decoration (title, rulers, calendar grid, legend, resource
// bands, freeze and progress lines, as the program shows it with
// "含时间标尺(&R)" on) or, with --plan-only, the plan area alone, and writes it
// as a picture, as the program's picture export does (PNG, JPEG, bitmap,
// Windows metafile) or as a vector picture (SVG, PDF). --page all writes
// every page of the bar chart as a PNG of its own (OUT-1.png, OUT-2.png, ...).
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/atomicfile.h"
#include "cad/drawsurface.h"
#include "barchart/barchart.h"
#include "barchart/barpages.h"
#include "barchart/barpagethreads.h"
#include "cad/mycad.h"
#include "chart/chartexport.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "cli/command.h"
#include "cli/planio.h"
#include "schedule/schedule.h"

namespace varuno::cli {
namespace {

// Every page of the bar chart as a PNG of its own, next to `out` and named
// after it with the page number (plan.png: plan-1.png, plan-2.png, ...).
// The pages are painted from the unchanging parts of the chart drawn once,
// the second half on another thread.
int WriteAllPages(TBarChart& bars, TMyCAD& canvas, TChartFrame& frame, const QString& out, std::size_t works,
                  double layoutMs, const ScheduleResult& result) {
  const QFileInfo info(out);
  const QString stem = info.path() + "/" + info.completeBaseName() + "-";
  const int dpm = int(std::lround(ScreenPPI() / 0.0254));
  std::string error;
  std::mutex failing;
  const auto t0 = std::chrono::steady_clock::now();
  // Two threads paint and encode the pages; each page's file is its own.
  const int written = PaintBarPagesOnTwoThreads(
      bars, canvas, frame, QRect(QPoint(0, 0), canvas.size()),
      [&](int page, const QImage& picture) {
        std::string failed;
        QImage image = picture;
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const std::string path = (stem + QString::number(page) + ".png").toStdString();
        if (!image.save(&buffer, "PNG")) {
          failed = path + ": the picture could not be encoded as PNG";
        } else if (!WriteFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                        &failed)) {
          if (failed.find(path) == std::string::npos) failed = path + ": " + failed;
        }
        if (failed.empty()) return true;
        const std::lock_guard<std::mutex> lock(failing);
        if (error.empty()) error = failed;
        return false;
      },
      1, 0, QImage::Format_RGB32, nullptr, true);
  if (!error.empty()) return Fail(error);
  const double paintMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::fprintf(stderr, "varuno-cli: wrote %d pages %s1.png ... (%dx%d, %zu works; layout %.1f ms, pictures %.1f ms)\n",
               written, stem.toStdString().c_str(), canvas.width(), canvas.height(), works, layoutMs, paintMs);
  return ExitCodeOf(result);
}

int RunRender(const std::vector<std::string>& args) {
  const char* usage =
      "usage: varuno-cli render FILE --view 1|2|3 -o OUT.png|jpg|bmp|wmf|svg|pdf [--page N|all] [--zoom Z] "
      "[--day-width D] [--plan-only]";
  std::string in, out;
  long long view = 1, dayWidth = 0, page = 1;
  double zoom = 1;
  bool planOnly = false, allPages = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
      return args[++i];
    };
    if (a == "--view") {
      if (!ParseWhole(next(), 1, 3, view)) return Fail("--view must be 1, 2 or 3 (not \"" + args[i] + "\")");
    } else if (a == "--page") {
      if (next() == "all")
        allPages = true;
      else if (!ParseWhole(args[i], 1, 65535, page))
        return Fail("--page must be a whole number from 1 (not \"" + args[i] + "\")");
    } else if (a == "-o") {
      if (!out.empty()) return Fail(usage);
      out = next();
    } else if (a == "--zoom") {
      if (!ParseDecimal(next(), 0.05, 8, zoom) || zoom <= 0.05)
        return Fail("--zoom must be a number above 0.05 and at most 8 (not \"" + args[i] + "\")");
    } else if (a == "--day-width") {
      if (!ParseWhole(next(), 1, 26, dayWidth))
        return Fail("--day-width must be a whole number from 1 to 26 (not \"" + args[i] + "\")");
    } else if (a == "--plan-only") {
      planOnly = true;
    } else if (!a.empty() && a[0] == '-') {
      return Fail("unknown option " + a);
    } else if (!in.empty()) {
      return Fail(usage);
    } else {
      in = a;
    }
  }
  if (in.empty() || out.empty()) return Fail(usage);
  if (!IsNetworkView(int(view)) && view != kViewBar) return Fail("--view must be 1, 2 or 3");
  const QString outPath = QString::fromStdString(out);
  const QString suffix = QFileInfo(outPath).suffix().toLower();
  if (!QStringList{"png", "jpg", "jpeg", "bmp", "wmf", "svg", "pdf"}.contains(suffix))
    return Fail(out + ": the picture must be .png, .jpg, .bmp, .wmf, .svg or .pdf");
  if (allPages && (view != kViewBar || suffix != "png"))
    return Fail("--page all writes the pages of the bar chart (--view 3) as .png pictures");

  TPlan plan;
  JsonKind kind;
  int version = 0;
  std::string error;
  if (!LoadAny(in, plan, kind, version, error)) return Fail(error);
  plan.Settings.ViewMode = static_cast<uint8_t>(view);
  if (dayWidth > 0) plan.Settings.DayWidth = static_cast<uint8_t>(dayWidth);
  // The whole chart is drawn as the program shows it with the rulers on;
  // the plan area alone on request.
  plan.Settings.WithRuler = !planOnly;

  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "varuno-cli";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  RegisterChartShapes();

  TMyCAD canvas;
  canvas.SetZoom(zoom);
  canvas.DayWidth = plan.Settings.DayWidth;
  TNetChart chart(plan, canvas);
  TChartFrame frame(plan, canvas, chart);
  TBarChart bars(plan, canvas, chart, frame);
  bars.Page = int(page);
  const auto t0 = std::chrono::steady_clock::now();
  const ScheduleResult result = ComputeSchedule(plan);
  ReportSchedule(in, result);
  // A plan the checks refused was not computed: there is no chart to draw.
  if (result.stopped()) return ExitCodeOf(result);
  frame.CreateChart();
  if (view == kViewBar && page > bars.PageCount())
    return Fail("--page " + std::to_string(page) + ": the bar chart has " + std::to_string(bars.PageCount()) +
                (bars.PageCount() == 1 ? " page" : " pages"));
  const auto t1 = std::chrono::steady_clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };

  const bool raster = suffix == "png" || suffix == "jpg" || suffix == "jpeg" || suffix == "bmp";
  if (raster && !TMyCAD::RasterSizeAllowed(canvas.size()))
    return Fail(out + ": the picture would be " + std::to_string(canvas.width()) + " x " +
                std::to_string(canvas.height()) + " pixels, more than " +
                std::to_string(TMyCAD::kMaxRasterPixels >> 20) +
                " million (or 32767 a side); write it as .svg or .pdf, or lower --zoom or --day-width");
  if (allPages) return WriteAllPages(bars, canvas, frame, outPath, plan.Works.size(), ms(t1 - t0), result);
  bool ok = false;
  error.clear();
  if (suffix == "png" || suffix == "svg" || suffix == "pdf")
    ok = SaveChartPicture(canvas, out, suffix.toStdString(), &error);
  else if (suffix == "jpg" || suffix == "jpeg")
    ok = canvas.SaveAsJpeg(out, 80);
  else if (suffix == "bmp")
    ok = canvas.SaveAsBitmap(out);
  else if (suffix == "wmf")
    ok = canvas.SaveAsMetafile(out);
  const auto t2 = std::chrono::steady_clock::now();
  if (!ok) {
    if (error.empty()) error = canvas.ExportError();
    if (error.find(out) == std::string::npos) error = out + ": " + error;
    return Fail(error);
  }
  std::fprintf(stderr, "varuno-cli: wrote %s (%dx%d, %zu works; layout %.1f ms, picture %.1f ms)\n",
               out.c_str(), canvas.width(), canvas.height(), plan.Works.size(), ms(t1 - t0), ms(t2 - t1));
  return ExitCodeOf(result);
}

CliCommandRegistrar registrar(
    {"render",
     "render FILE --view 1|2|3 -o OUT [--page N|all] [--zoom Z] [--day-width D] [--plan-only]  draw the "
     "network chart (views 1, 2) or page N of the bar chart (view 3) with its rulers, legend and "
     "resource bands (or the plan area alone) as .png, .jpg, .bmp, .wmf, .svg or .pdf; --page all: "
     "every page of the bar chart as OUT-1.png, OUT-2.png, ...",
     RunRender});

}  // namespace
}  // namespace varuno::cli
