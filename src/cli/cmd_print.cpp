// varuno-cli print PLAN --pdf OUT.pdf [--paper A0..B5|WxH] [--landscape|--portrait]
// [--scale S|--fit] [--margins T,L,R,B] [--border|--no-border] [--header TEXT]
// [--footer TEXT] [--day-width D] [--line-spacing N] [--view 1|2|3] [--bar-page N] [--pages LIST]:
// prints a plan's chart (in view 3, page N of the bar chart) to a PDF file through the same page composer as the program's
// print preview. Unless told otherwise the plan's own print settings are
// used: paper, orientation, margins, border, header, footer, and the print
// scale kept by the preview (else the scale that fits the chart on a page).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "chartshapes/chartshapes.h"
#include "cli/command.h"
#include "cli/planio.h"
#include "printing/pagecomposer.h"
#include "printing/printchart.h"

namespace varuno::cli {
namespace {

// Parses a base-10 whole number into `out` only when it lies in [lo, hi]; `strtol` skips leading
// spaces and takes a sign, while an empty text or any trailing character fails. For example, "12"
// with 1..26 gives 12, but "12mm" fails because `end` stops at 'm'. On failure `out` keeps its old
// value.
bool ParseInt(const std::string& s, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

// Parses the options first, then loads the plan, lays the options over its print settings, checks
// them, starts Qt, lays out the chart, chooses the scale and page grid, and writes the PDF. The
// values -1 for landscape and border, and 0 for day width, line spacing, view and scale, mean "not
// given": the plan's own setting stays.
int RunPrint(const std::vector<std::string>& args) {
  std::string in, out, paper, margins, header, footer, pages;
  bool hasHeader = false, hasFooter = false, fit = false;
  int landscape = -1, border = -1, dayWidth = 0, lineSpacing = 0, view = 0, barPage = 1;
  double scale = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the option's value and moves `i` past it, so the value is never read as PLAN. A
    // missing value throws, and main turns the exception into a failure message with exit status
    // 1.
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
      return args[++i];
    };
    if (a == "--pdf")
      out = next();
    else if (a == "--paper")
      paper = next();
    else if (a == "--landscape")
      landscape = 1;
    else if (a == "--portrait")
      landscape = 0;
    else if (a == "--scale")
      scale = std::atof(next().c_str());
    else if (a == "--fit")
      fit = true;
    else if (a == "--margins")
      margins = next();
    else if (a == "--border")
      border = 1;
    else if (a == "--no-border")
      border = 0;
    else if (a == "--header")
      header = next(), hasHeader = true;
    else if (a == "--footer")
      footer = next(), hasFooter = true;
    else if (a == "--day-width") {
      if (!ParseInt(next(), 1, 26, dayWidth)) return Fail("--day-width must lie between 1 and 26");
    } else if (a == "--line-spacing") {
      if (!ParseInt(next(), 10, 255, lineSpacing)) return Fail("--line-spacing must lie between 10 and 255");
    } else if (a == "--view") {
      if (!ParseInt(next(), 1, 3, view)) return Fail("--view must be 1, 2 or 3");
    } else if (a == "--bar-page") {
      if (!ParseInt(next(), 1, 65535, barPage)) return Fail("--bar-page must be a page number from 1");
    } else if (a == "--pages")
      pages = next();
    else if (!a.empty() && a[0] == '-')
      return Fail("unknown option " + a);
    else
      in = a;
  }
  // Each bare argument overwrites `in`, so the last one given names the plan.
  if (in.empty() || out.empty())
    return Fail(
        "usage: varuno-cli print PLAN --pdf OUT.pdf [--paper A0..B5|WxH] [--landscape|--portrait] "
        "[--scale S|--fit] [--margins T,L,R,B] [--border|--no-border] [--header TEXT] [--footer TEXT] "
        "[--day-width D] [--line-spacing N] [--view 1|2|3] [--bar-page N] [--pages 1,3-4]");
  // `atof` gives 0 for text it cannot read, and 0 counts as "not given", so such a value falls
  // back to the kept or fitting scale.
  if (scale != 0 && !(scale >= 0.05 && scale <= 8)) return Fail("--scale must lie between 0.05 and 8");

  TPlan plan;
  JsonKind kind;
  int version = 0;
  std::string error;
  if (!LoadAny(in, plan, kind, version, error)) return Fail(error);
  TPlanSettings& s = plan.Settings;
  if (!paper.empty()) {
    // A paper containing 'x' or 'X' is a custom size in millimetres. For example, "420x297" sets
    // width 420 and height 297; a name such as "A3" goes to `PaperCode`, whose negative result
    // means the name is unknown.
    const auto x = paper.find_first_of("xX");
    if (x != std::string::npos) {
      int w = 0, h = 0;
      if (!ParseInt(paper.substr(0, x), 0, 65535, w) || !ParseInt(paper.substr(x + 1), 0, 65535, h))
        return Fail("--paper " + paper + ": give a paper name or WIDTHxHEIGHT in millimetres");
      s.PageSize = kCustomPaper;
      s.PageWidth = uint16_t(w);
      s.PageHeight = uint16_t(h);
    } else {
      const int code = PaperCode(paper);
      if (code < 0) return Fail("--paper " + paper + ": unknown paper (A0..A5, B3..B5 or WIDTHxHEIGHT)");
      s.PageSize = uint8_t(code);
    }
  }
  if (view > 0) s.ViewMode = uint8_t(view);
  if (landscape >= 0) s.Landscape = landscape == 1;
  if (border >= 0) s.DrawBorder = border == 1;
  if (hasHeader) s.HeadText = header;
  if (hasFooter) s.FootText = footer;
  // Exactly four comma-separated numbers are needed. The `n == 4` test comes before parsing, so a
  // fifth part fails instead of writing past `v`. For example, "10,20,20,10" gives T10 L20 R20
  // B10, while "1,2,3" fails at the count check.
  if (!margins.empty()) {
    std::stringstream ss(margins);
    std::string part;
    int v[4], n = 0;
    while (std::getline(ss, part, ',')) {
      if (n == 4 || !ParseInt(part, 0, 65535, v[n])) return Fail("--margins needs four numbers T,L,R,B");
      ++n;
    }
    if (n != 4) return Fail("--margins needs four numbers T,L,R,B");
    s.TopMargin = uint16_t(v[0]), s.LeftMargin = uint16_t(v[1]), s.RightMargin = uint16_t(v[2]);
    s.BottomMargin = uint16_t(v[3]);
  }
  // The check runs once every override is in place and before any chart is built; a non-empty
  // message means failure.
  if (const std::string bad = CheckPrintSettings(s); !bad.empty()) return Fail(bad);
  // The stretch kept by the preview is the default when a print scale is kept.
  const bool keptScale = !fit && scale == 0 && s.PrintScale > 0;
  // With a kept scale, the preview's print day width and line spacing replace the plan's, so the
  // chart is stretched as the preview had it. Explicit `--day-width` and `--line-spacing` are
  // applied afterwards, so they win.
  if (keptScale && s.PrintDayWidth > 0) s.DayWidth = s.PrintDayWidth;
  if (keptScale && s.PrintLineSpacing > 0) s.LineSpacing = s.PrintLineSpacing;
  if (dayWidth > 0) s.DayWidth = uint8_t(dayWidth);
  if (lineSpacing > 0) s.LineSpacing = uint8_t(lineSpacing);

  // With no X11 or Wayland display, the offscreen platform lets `QApplication` start headless;
  // this must be set before the application is constructed.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // `QApplication` keeps references to `argc` and `argv`, so both stay alive until this function
  // returns.
  int argc = 1;
  char name[] = "varuno-cli";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  InstallFontSubstitutions();
  RegisterChartShapes();

  const auto t0 = std::chrono::steady_clock::now();
  TPrintChart chart;
  // The chart loads from the adjusted plan; `barPage` picks the bar chart page used in view 3.
  if (!chart.Load(plan, error, barPage)) return Fail(error);
  const TPageLayout layout = MakePageLayout(chart.Plan().Settings);
  const QSize size = chart.ChartSize();
  // The scale comes from `--scale` if one was given, else from the kept print scale, else from the
  // scale that fits the chart on a page. `--fit` only clears `keptScale`, so an explicit `--scale`
  // still wins over it.
  if (scale == 0)
    scale = keptScale ? s.PrintScale : FittingScale(layout, size, kPrintChartOffset, kPrintChartOffset);
  TPageGrid grid = MakePageGrid(layout, size, kPrintChartOffset, kPrintChartOffset, scale);
  // The listed pages replace the grid's flags. For example, "1,3-4" on a 6-page grid prints pages
  // 1, 3 and 4. A range's end is parsed with its start as the lower bound, so "4-3" fails. For a
  // single page, `(b = a)` is true because `a` is at least 1. Listing a page twice just sets its
  // flag again.
  if (!pages.empty()) {
    // Page numbers count row by row from 1; only the listed pages print.
    std::fill(grid.Print.begin(), grid.Print.end(), 0);
    std::stringstream ss(pages);
    std::string part;
    while (std::getline(ss, part, ',')) {
      int a = 0, b = 0;
      const auto dash = part.find('-');
      const bool ok = dash == std::string::npos ? ParseInt(part, 1, grid.Count(), a) && (b = a)
                                                : ParseInt(part.substr(0, dash), 1, grid.Count(), a) &&
                                                      ParseInt(part.substr(dash + 1), a, grid.Count(), b);
      if (!ok) return Fail("--pages " + pages + ": pages run from 1 to " + std::to_string(grid.Count()));
      // Page numbers start at 1, and the flags start at index 0.
      for (int p = a; p <= b; ++p) grid.Print[std::size_t(p - 1)] = 1;
    }
  }
  // The layout time covers chart loading and grid building; the PDF time covers only writing the
  // file.
  const auto t1 = std::chrono::steady_clock::now();
  if (!WritePagesPdf(out, chart.Composer(), chart.Plan().Settings, layout, grid, error))
    return Fail(out + ": " + error);
  const auto t2 = std::chrono::steady_clock::now();
  auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  // The summary goes to stderr and gives printed pages against all pages, the grid's rows and
  // columns, the paper and the scale used.
  const QSize mm = PaperSizeMm(s);
  std::fprintf(stderr,
               "varuno-cli: wrote %s (%d of %d pages, %d x %d, %s %dx%d mm, scale %.3f; layout %.1f ms, pdf "
               "%.1f ms)\n",
               out.c_str(), grid.PrintedCount(), grid.Count(), grid.Rows, grid.Cols, PaperName(s.PageSize),
               mm.width(), mm.height(), scale, ms(t1 - t0), ms(t2 - t1));
  return 0;
}

// The static registrar adds the command before main runs its dispatch.
CliCommandRegistrar registrar(
    {"print",
     "print PLAN --pdf OUT.pdf [--paper A3|WxH] [--landscape|--portrait] [--scale S|--fit] [--margins "
     "T,L,R,B] "
     "[--border|--no-border] [--header T] [--footer T] [--day-width D] [--line-spacing N] [--view 1|2|3] "
     "[--bar-page N] [--pages 1,3-4]  "
     "print the chart to PDF pages with the plan's print settings",
     RunPrint});

}  // namespace
}  // namespace varuno::cli
