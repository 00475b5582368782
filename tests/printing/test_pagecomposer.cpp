/*
 * Tests the printing path from settings to paper. PaperSizeMm and MakePageLayout turn a page-size
 * code, an orientation and margins into a page and a printable rectangle in screen pixels.
 * MakePageGrid cuts the chart into Rows by Cols source rectangles at a scale, and the composer
 * draws one grid cell with its border, header and footer. ComposerTest loads the example plan, and
 * each test must change source_.Settings before calling Load, because the chart is built from
 * source_. PDFs are checked through ReadPdfPages, and the print command of the command-line tool
 * is run as a separate process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/traverse.h"
#include "model/modes.h"
#include "printing/pagecomposer.h"
#include "printing/printchart.h"
#include "pdfreadback.h"

namespace varuno {
namespace {

// Code 4, which the table below gives as 206 x 293 mm, turned landscape. The margins are 40 on
// every side, which the layout test treats as pixels added inside the border.
TPlanSettings A4Landscape() {
  TPlanSettings s;
  s.PageSize = 4;
  s.Landscape = true;
  s.TopMargin = s.LeftMargin = s.RightMargin = s.BottomMargin = 40;
  return s;
}

// --- paper and page layout ------------------------------------------------

TEST(PageLayout, PaperSizesFollowTheTableAndOrientation) {
  TPlanSettings s;
  struct Case {
    int code;
    bool landscape;
    QSize mm;
  } cases[] = {{3, false, {297, 420}},
               {3, true, {420, 297}},
               {4, false, {206, 293}},
               {0, true, {1189, 841}},
               {8, false, {182, 257}}};
  for (const Case& c : cases) {
    s.PageSize = uint8_t(c.code);
    s.Landscape = c.landscape;
    // Landscape swaps the table's width and height, for example A3 goes from 297 x 420 to 420 x
    // 297.
    EXPECT_EQ(PaperSizeMm(s), c.mm) << PaperName(c.code);
  }
  s.PageSize = kCustomPaper;
  s.PageWidth = 300;
  s.PageHeight = 500;
  s.Landscape = true;
  // Custom sizes are swapped by orientation in the same way.
  EXPECT_EQ(PaperSizeMm(s), QSize(500, 300));
  EXPECT_EQ(PaperCode("a3"), 3);
  EXPECT_EQ(PaperCode("B5"), 8);
  // Names are matched without regard to case, and a name not in the table gives -1.
  EXPECT_EQ(PaperCode("Letter"), -1);
}

TEST(PageLayout, PrintableRectangleLiesInsideBorderAndMargins) {
  TPlanSettings s = A4Landscape();
  s.LeftMargin = 10;
  s.RightMargin = 70;
  const TPageLayout l = MakePageLayout(s);
  const double ppi = ScreenPPI();
  // Millimetres become pixels as mm × ppi / 25.4, rounded. At 96 ppi, for example, 293 mm is
  // 1107.4, giving 1107, and 206 mm is 778.6, giving 779.
  EXPECT_EQ(l.Page, QSize(int(std::lround(293 * ppi / 25.4)), int(std::lround(206 * ppi / 25.4))));
  // The border lies 8 mm in, which is about 30 pixels at 96 ppi.
  const int b = int(std::lround(ppi * 8 / 25.4));
  EXPECT_EQ(l.Printable.left(), b + 10);
  EXPECT_EQ(l.Printable.top(), b + 40);
  // QRect's right() is left + width - 1, hence the + 1 on both edges.
  EXPECT_EQ(l.Printable.right() + 1, l.Page.width() - 70 - b);
  EXPECT_EQ(l.Printable.bottom() + 1, l.Page.height() - 40 - b);
}

TEST(PageLayout, BadSettingsAreNamed) {
  struct Case {
    int page, w, h, top, bottom;
    bool ok;
    bool landscape = false;
  } cases[] = {
      {kCustomPaper, 49, 297, 40, 40, false},
      {kCustomPaper, 50, 50, 0, 0, true},
      {kCustomPaper, 1000, 1000, 40, 40, true},
      {kCustomPaper, 210, 1001, 40, 40, false},
      {4, 0, 0, 300, 300, true},
      {5, 0, 0, 300, 300, true},         // A5 portrait is 793 px high
      {5, 0, 0, 300, 300, false, true},  // landscape 559
      {kCustomPaper, 50, 50, 100, 100, false},
  };
  for (const Case& c : cases) {
    TPlanSettings s;
    s.Landscape = c.landscape;
    s.PageSize = uint8_t(c.page);
    s.PageWidth = uint16_t(c.w);
    s.PageHeight = uint16_t(c.h);
    s.TopMargin = uint16_t(c.top);
    s.BottomMargin = uint16_t(c.bottom);
    // A setting is judged valid when CheckPrintSettings returns an empty message. Width 49 is
    // refused, 50 x 50 is accepted, and height 1001 is refused. The 600 px of margins fit in A5
    // portrait but not in landscape. On a 50 mm page (about 189 px at 96 ppi), 200 px of margins
    // cannot fit.
    EXPECT_EQ(CheckPrintSettings(s).empty(), c.ok) << c.page << " " << c.w << "x" << c.h << " " << c.top;
  }
}

// --- page grid --------------------------------------------------------------

// Every chart pixel from the first page's left/top edge to the end of the
// chart lies on exactly one page: pages abut, and no page is spare.
TEST(PageGrid, PagesTileTheChartAtEveryScale) {
  const TPageLayout l = MakePageLayout(A4Landscape());
  const QSize chart(3000, 1400);
  for (double x : {0.3, 0.5, 1.0, 1.37, 2.0}) {
    const TPageGrid g = MakePageGrid(l, chart, 15, 15, x);
    SCOPED_TRACE(x);
    ASSERT_GE(g.Cols, 1);
    ASSERT_GE(g.Rows, 1);
    // Print holds one flag per page, in row-major order.
    EXPECT_EQ(int(g.Print.size()), g.Rows * g.Cols);
    // Every page starts out chosen for printing.
    EXPECT_EQ(g.PrintedCount(), g.Count());
    const QRect first = g.SourceRect(0, 0);
    // The first source rectangle starts 10 × scale in from the chart's corner; at 1.37 that is
    // 13.7, giving 14.
    EXPECT_EQ(first.topLeft(), QPoint(int(std::lround(10 * x)), int(std::lround(10 * x))));
    for (int i = 0; i < g.Rows; ++i)
      for (int j = 0; j < g.Cols; ++j) {
        const QRect r = g.SourceRect(i, j);
        // Every source rectangle has exactly the printable size, and the two checks below make
        // neighbours abut, so there are no gaps or overlaps.
        EXPECT_EQ(r.size(), l.Printable.size());
        if (j + 1 < g.Cols) {
          EXPECT_EQ(r.right() + 1, g.SourceRect(i, j + 1).left());
        }
        if (i + 1 < g.Rows) {
          EXPECT_EQ(r.bottom() + 1, g.SourceRect(i + 1, j).top());
        }
      }
    // The chart's width without its right blank margin is covered, and one
    // column fewer would not cover it.
    const double needW = chart.width() * x - x * (15 + 55), needH = chart.height() * x - x * (15 + 95);
    EXPECT_GE(g.Cols * l.Printable.width(), needW);
    EXPECT_LT((g.Cols - 1) * l.Printable.width(), needW);
    EXPECT_GE(g.Rows * l.Printable.height(), needH);
    EXPECT_LT((g.Rows - 1) * l.Printable.height(), needH);
  }
  // Larger scales never need fewer pages.
  EXPECT_LE(MakePageGrid(l, chart, 15, 15, 0.5).Count(), MakePageGrid(l, chart, 15, 15, 2).Count());
}

TEST(PageGrid, NarrowChartAndFittingScaleGiveOnePage) {
  const TPageLayout l = MakePageLayout(A4Landscape());
  // A 300 x 200 chart at scale 1 fits on one page.
  const TPageGrid narrow = MakePageGrid(l, QSize(300, 200), 15, 15, 1);
  EXPECT_EQ(narrow.Cols, 1);
  EXPECT_EQ(narrow.Rows, 1);
  for (QSize chart : {QSize(5000, 900), QSize(800, 4000), QSize(1200, 700)}) {
    // FittingScale must give one page for a wide, a tall and a moderate chart alike.
    const double fit = FittingScale(l, chart, 15, 15);
    const TPageGrid g = MakePageGrid(l, chart, 15, 15, fit);
    EXPECT_EQ(g.Count(), 1) << chart.width() << "x" << chart.height();
  }
}

// --- header and footer --------------------------------------------------------

TEST(PageText, PlaceholdersAreFilled) {
  TPlan plan;
  plan.Header.ProjName = "住宅楼";
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"第{Page}页 共{Pages}页", "第3页 共7页"},           {"{page}/{PAGES}", "3/7"},
      {"{projectName} 行{Row} 列{Col}", "住宅楼 行2 列5"}, {"{Page}{Page}", "33"},
      {"no placeholders {x}", "no placeholders {x}"},      {"", ""},
  };
  // The arguments are page 3 of 7, row 1 and column 4. Rows and columns are shown one-based, so
  // the text reads 2 and 5. Placeholders match without regard to case, repeat freely, and unknown
  // ones are left as written.
  for (const Case& c : cases) EXPECT_EQ(ExpandPageText(c.text, 3, 7, 1, 4, plan), c.want) << c.text;
  // Only its length of ten characters is checked, since the value changes from day to day.
  EXPECT_EQ(ExpandPageText("{Today}", 1, 1, 0, 0, plan).size(), 10u);
}

// --- the composer on a real chart ----------------------------------------------

class ComposerTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before any chart is loaded.
  static void SetUpTestSuite() {
    InstallFontSubstitutions();
    RegisterChartShapes();
  }
  void SetUp() override {
    ASSERT_TRUE(source_.LoadFromFile(VARUNO_SOURCE_DIR "/examples/residential.spt", fmPlan))
        << source_.LastError();
    ASSERT_TRUE(dir_.isValid());
  }
  // Kept apart from SetUp so that each test can change source_.Settings first.
  void Load() {
    std::string error;
    ASSERT_TRUE(chart_.Load(source_, error)) << error;
  }
  QString Path(const char* name) const { return dir_.filePath(name); }

  // source_ is the plan as read from disk, chart_ is the printable chart built from it by Load,
  // and dir_ is a temporary folder that is removed with the test.
  TPlan source_;
  TPrintChart chart_;
  QTemporaryDir dir_;
};

// Dark pixels in a band of rows, by column range: where the text went.
static std::pair<int, int> InkColumns(const QImage& img, int top, int bottom) {
  // lo starts past the last column and hi at -1, so a band with no ink returns hi = -1, which the
  // callers test.
  int lo = img.width(), hi = -1;
  // Rows are clamped to the image, and bottom is exclusive.
  for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

// A plan shown as a bar chart prints the bar chart, on the page the
// document shows (a page past the last prints the last one); the network
// views print the network.
TEST_F(ComposerTest, BarChartViewPrintsTheBarChartPageTheDocumentShows) {
  // Loads the given page and collects the work ids of the bar shapes on it.
  auto barWorks = [this](int page) {
    std::string error;
    EXPECT_TRUE(chart_.Load(source_, error, page)) << error;
    std::vector<int> ids;
    for (const TMyShape* s : chart_.Canvas().ShapeList())
      if (const auto* bar = dynamic_cast<const TKyTraverseLine*>(s)) ids.push_back(bar->WorkId);
    return ids;
  };
  // The default view is a network, so no bars are expected on page 1.
  EXPECT_TRUE(barWorks(1).empty()) << "a network view printed bars";

  source_.Settings.ViewMode = kViewBar;
  // With 30 rows per page, the bars spread over several pages.
  source_.Settings.RowsPerPage = 30;
  // Page 99 lies past the last page.
  const std::vector<int> first = barWorks(1), second = barWorks(2), far = barWorks(99);
  EXPECT_EQ(chart_.Plan().Settings.ViewMode, kViewBar);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_LT(first.size(), source_.Works.size());
  EXPECT_FALSE(far.empty());
  // Page 99 must still print bars, and different ones from page 1.
  EXPECT_NE(far, first);
}

TEST_F(ComposerTest, HeaderAndFooterFollowTheirAlignmentCodes) {
  TPlanSettings& s = source_.Settings;
  s.DrawBorder = false;
  s.HeadText = "HEAD {Page}";
  s.FootText = "FOOT {Pages}";
  s.HeadDistance = 10;
  s.FootDistance = 10;
  s.LeftMargin = s.RightMargin = 40;
  struct Case {
    int align;
    const char* where;
  } cases[] = {{0, "left"}, {1, "right"}, {2, "centre"}};
  for (const Case& c : cases) {
    // Codes 0, 1 and 2 are placed left, right and centre in the cases below, for the header and
    // footer alike.
    s.HeadAlign = s.FootAlign = uint8_t(c.align);
    Load();
    const TPageLayout l = MakePageLayout(chart_.Plan().Settings);
    const TPageGrid g = MakePageGrid(l, chart_.ChartSize(), 15, 15, 1.0);
    QImage img(l.Page, QImage::Format_RGB32);
    // The page starts red, so the white corner checked below shows that the composer painted the
    // whole page.
    img.fill(Qt::red);
    {
      QPainter p(&img);
      chart_.Composer().ComposePage(p, l, g, 0, 0, 1, g.Count());
    }
    const int b = int(std::lround(l.Border));
    const int W = l.Page.width();
    // Header band: between the header distance and the printable area.
    const auto head = InkColumns(img, b + 10, l.Printable.top());
    // The footer band runs from below the printable area to 10 pixels inside the bottom border;
    // the + 1 is there because the end row is exclusive.
    const auto foot = InkColumns(img, l.Printable.bottom() + 1, l.Page.height() - b - 10 + 1);
    SCOPED_TRACE(c.where);
    ASSERT_GE(head.second, 0);
    ASSERT_GE(foot.second, 0);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));  // the page is filled white
    for (auto ink : {head, foot}) {
      // Glyph side bearings keep the ink a few pixels inside the advance.
      const double want[] = {double(b + 40), double(W - b - 40), W / 2.0};
      const double got[] = {double(ink.first), double(ink.second), (ink.first + ink.second) / 2.0};
      EXPECT_NEAR(got[c.align], want[c.align], 6);
    }
  }
}

// Each page shows exactly its own part of the chart: the printable area of
// page (i, j) matches the whole chart drawn at the same scale, cut at the
// page's source rectangle.
TEST_F(ComposerTest, EveryPageShowsItsOwnPartOfTheChart) {
  source_.Settings.PageSize = 5;  // A5: several pages at a modest scale
  source_.Settings.Landscape = true;
  Load();
  const TPageLayout l = MakePageLayout(chart_.Plan().Settings);
  // At 0.8 on landscape A5 there are more than two columns and more than one row, as asserted
  // below.
  const double x = 0.8;
  const TPageGrid g = MakePageGrid(l, chart_.ChartSize(), 15, 15, x);
  ASSERT_GT(g.Cols, 2);
  ASSERT_GT(g.Rows, 1);
  // 200 pixels beyond the grid, so the reference drawing covers every source rectangle, the last
  // ones included.
  const QSize whole(g.Cols * l.Printable.width() + 200, g.Rows * l.Printable.height() + 200);
  QImage chart(whole, QImage::Format_RGB32);
  chart.fill(Qt::white);
  {
    QPainter p(&chart);
    TDrawSurface surface(&p);
    // The whole chart is drawn once at the same scale to serve as the reference.
    chart_.Canvas().DrawToCanvas(surface, QRect(QPoint(0, 0), whole), x, QRect(QPoint(0, 0), whole));
  }
  // Samples the first page, a page in the third column, an inner page and the last corner.
  for (auto [i, j] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}, std::pair{g.Rows - 1, g.Cols - 1}}) {
    QImage page(l.Page, QImage::Format_RGB32);
    {
      QPainter p(&page);
      chart_.Composer().ComposePage(p, l, g, i, j, 1, 1);
    }
    const QRect src = g.SourceRect(i, j);
    const QRect R = g.Printable;
    int differ = 0, inked = 0;
    // One pixel in from the edges, where clipping may cut a stroke.
    for (int y = 1; y < R.height() - 1; ++y)
      for (int xx = 1; xx < R.width() - 1; ++xx) {
        const QRgb a = page.pixel(R.left() + xx, R.top() + y);
        // The same offset inside the page's printable rectangle and inside its source rectangle
        // must show the same pixel.
        const QRgb b = chart.pixel(src.left() + xx, src.top() + y);
        if (a != b) ++differ;
        if (qGray(a) < 200) ++inked;
      }
    SCOPED_TRACE(testing::Message() << "page " << i << "," << j);
    // Fewer than 1 pixel in 200 may differ.
    EXPECT_LT(differ, R.width() * R.height() / 200);  // < 0.5 %
    if (i == 0) {
      // A top-row page with no ink would show that the wrong part of the chart was drawn.
      EXPECT_GT(inked, 100);
    }  // the top pages hold rulers and works
  }
}

TEST_F(ComposerTest, BorderIsDrawnEightMillimetresIn) {
  source_.Settings.DrawBorder = true;
  Load();
  const TPageLayout l = MakePageLayout(chart_.Plan().Settings);
  const TPageGrid g = MakePageGrid(l, chart_.ChartSize(), 15, 15, 1.0);
  QImage img(l.Page, QImage::Format_RGB32);
  {
    QPainter p(&img);
    chart_.Composer().ComposePage(p, l, g, 0, 0, 1, 1);
  }
  const int b = int(std::lround(l.Border));
  const int midY = l.Page.height() / 2;
  int darkest = 255;
  // The darkest pixel from b - 1 to b + 1 at mid height is taken, which allows the line to fall
  // one pixel off after rounding.
  for (int x = b - 1; x <= b + 1; ++x) darkest = std::min(darkest, qGray(img.pixel(x, midY)));
  EXPECT_LT(darkest, 100);
  // Halfway between the paper edge and the border, the page must still be white.
  EXPECT_EQ(qGray(img.pixel(b / 2, midY)), 255);
}

TEST_F(ComposerTest, PdfHasOnePagePerChosenPageAtThePaperSize) {
  source_.Settings.PageSize = 3;  // A3
  source_.Settings.Landscape = true;
  Load();
  const TPageLayout l = MakePageLayout(chart_.Plan().Settings);
  // A3 landscape at 2.5 gives more than two pages.
  TPageGrid g = MakePageGrid(l, chart_.ChartSize(), 15, 15, 2.5);
  ASSERT_GT(g.Count(), 2);
  // A flag of 0 leaves a page out of the PDF.
  g.Print[1] = 0;  // the second page is excluded
  std::string error;
  const QString pdf = Path("chart.pdf");
  ASSERT_TRUE(WritePagesPdf(pdf.toStdString(), chart_.Composer(), chart_.Plan().Settings, l, g, error))
      << error;
  const PdfPages pages = ReadPdfPages(pdf);
  ASSERT_TRUE(pages.Read);
  // Each chosen page gives one PDF page, so the excluded page makes it one fewer.
  ASSERT_EQ(int(pages.Sizes.size()), g.Count() - 1);
  for (const QSizeF& sz : pages.Sizes) {  // A3 landscape: 420 x 297 mm
    // 420 mm × 72 / 25.4 is about 1190.6 points, and 297 mm gives about 841.9.
    EXPECT_NEAR(sz.width(), 420 * 72 / 25.4, 1.5);
    EXPECT_NEAR(sz.height(), 297 * 72 / 25.4, 1.5);
  }
}

TEST_F(ComposerTest, UnwritablePdfPathOrNoPagesIsToldAndNothingChanges) {
  Load();
  const TPageLayout l = MakePageLayout(chart_.Plan().Settings);
  TPageGrid g = MakePageGrid(l, chart_.ChartSize(), 15, 15, 1.0);
  std::string error;
  // A folder that is a file.
  QFile blocker(Path("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("keep");
  blocker.close();
  // A folder cannot be made under a plain file, so the write must fail and give a reason.
  EXPECT_FALSE(WritePagesPdf(Path("file/out.pdf").toStdString(), chart_.Composer(), chart_.Plan().Settings, l,
                             g, error));
  EXPECT_FALSE(error.empty());
  // No page chosen: the old file stays as it was.
  const QString old = Path("old.pdf");
  QFile f(old);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
  f.close();
  // With every flag at 0, no page is chosen.
  std::fill(g.Print.begin(), g.Print.end(), 0);
  error.clear();
  EXPECT_FALSE(WritePagesPdf(old.toStdString(), chart_.Composer(), chart_.Plan().Settings, l, g, error));
  EXPECT_EQ(error, "没有打印页，请检查打印页设置！");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The old file's bytes are still there, so the write gave up before it opened the file for
  // output.
  EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// --- the command-line tool ----------------------------------------------------

struct CliRun {
  int code;
  QString err;
};
static CliRun RunCli(const QStringList& args) {
  QProcess p;
  // "print" is put before the caller's arguments, and the tool's path comes from the build.
  p.start(VARUNO_CLI, QStringList{"print"} + args);
  // Waits up to 120000 ms, that is two minutes, for the tool to finish.
  p.waitForFinished(120000);
  // Only the exit code and standard error are kept for the checks.
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(PrintCommand, WritesPagesOnTheAskedPaper) {
  QTemporaryDir dir;
  const QString plan = VARUNO_SOURCE_DIR "/examples/residential.spt";
  const QString pdf = dir.filePath("r.pdf");
  CliRun r = RunCli({plan, "--pdf", pdf, "--paper", "A3", "--landscape", "--fit"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  PdfPages pages = ReadPdfPages(pdf);
  // With --fit, the whole chart goes on one A3 landscape sheet, about 1190.6 points wide.
  ASSERT_EQ(pages.Sizes.size(), 1u);  // fitted: the whole chart on one sheet
  EXPECT_NEAR(pages.Sizes[0].width(), 420 * 72 / 25.4, 1.5);

  r = RunCli({plan, "--pdf", pdf, "--paper", "A4", "--portrait", "--scale", "2", "--pages", "1-2"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  pages = ReadPdfPages(pdf);
  ASSERT_EQ(pages.Sizes.size(), 2u);
  // Pages 1 to 2 of the scaled chart on A4 portrait, at 206 x 293 mm, come to about 583.9 x 830.6
  // points.
  EXPECT_NEAR(pages.Sizes[0].width(), 206 * 72 / 25.4, 1.5);
  EXPECT_NEAR(pages.Sizes[0].height(), 293 * 72 / 25.4, 1.5);
}

TEST(PrintCommand, BadInputIsRefusedAndWritesNothing) {
  QTemporaryDir dir;
  const QString plan = VARUNO_SOURCE_DIR "/examples/residential.spt";
  const QString pdf = dir.filePath("never.pdf");
  const QStringList bad[] = {
      {plan, "--pdf", pdf, "--paper", "40x300"},
      {plan, "--pdf", pdf, "--paper", "Letter"},
      {plan, "--pdf", pdf, "--paper", "A5", "--landscape", "--margins", "300,40,40,300"},
      {plan, "--pdf", pdf, "--scale", "0.01"},
      {plan, "--pdf", pdf, "--pages", "99"},
      {plan, "--pdf", dir.filePath("no/such/folder/x.pdf")},
  };
  for (const QStringList& args : bad) {
    const CliRun r = RunCli(args);
    EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty());
  }
  // No bad run may leave a PDF behind.
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
}  // namespace varuno
