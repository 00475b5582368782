/*
 * Exercises the print setup, custom paper size and print preview dialogs by calling their handlers
 * directly, then checks what they store and what they tell the user. Each message a dialog raises
 * is read from prompter_->shown, and answers scripted in prompter_->answers are used by successive
 * questions in order, so the tests clear or fill these before the call they check. The preview
 * tests load an example plan, replace the preview's printer, PDF path, print dialog and settings
 * hooks with lambdas, and read the written PDF back to count and measure its pages.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "base/prompter.h"
#include "cad/drawsurface.h"
#include "chartshapes/chartshapes.h"
#include "pdfreadback.h"
#include "printing/previewdialog.h"
#include "printing/printsetdialog.h"

namespace varuno {
namespace {

class DialogTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, PreviewTest included, before its first test, so fonts and chart
  // shapes are in place before any page is drawn.
  static void SetUpTestSuite() {
    InstallFontSubstitutions();
    RegisterChartShapes();
  }
  std::shared_ptr<ScriptedPrompter> prompter_ = std::make_shared<ScriptedPrompter>();
  // Members are built in declaration order, so prompter_ already exists when the scope takes it.
  PrompterScope scope_{prompter_};
};

// --- 打印设置 -------------------------------------------------------------------

TEST_F(DialogTest, NumberBoxesCheckTheirRangesAndResetTo40) {
  TPlanSettings s;
  Tfm_PrintSet d(s);
  struct Case {
    QLineEdit* box;
    const char* text;
    const char* warning;  // nullptr: accepted
  } cases[] = {
      {d.bottom_se1, "300", nullptr},
      {d.bottom_se1, "301", "请输入一个0－300之间的数！"},
      {d.top_se1, "101", "请输入一个0－100之间的数！"},
      {d.right_se1, "abc", "请输入一个0－300之间的数！"},
      {d.headtoTop_se1, "-1", "请输入一个0－100之间的数！"},
  };
  for (const Case& c : cases) {
    prompter_->shown.clear();
    // Resetting the result first means a case accepted earlier cannot make a later refused case
    // look accepted.
    d.setResult(QDialog::Rejected);
    c.box->setText(c.text);
    d.OkClick();
    if (c.warning) {
      ASSERT_EQ(prompter_->shown.size(), 1u) << c.text;
      EXPECT_EQ(prompter_->shown[0], c.warning);
      // A refused value puts 40 back into the box, so later cases that use the same box start from
      // a valid number.
      EXPECT_EQ(c.box->text(), "40");
      EXPECT_NE(d.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(prompter_->shown.empty()) << c.text;
      // Only the first case is accepted, and it is the only case that writes the bottom box, so
      // the stored margin must be exactly the 300 that was typed.
      EXPECT_EQ(d.Settings().BottomMargin, 300);
    }
  }
}

TEST_F(DialogTest, OkStoresAlignmentCodesAndTheHeldCustomSize) {
  TPlanSettings s;
  s.PageWidth = 100;
  s.PageHeight = 150;
  Tfm_PrintSet d(s);
  int askedW = 0, askedH = 0;
  // Replaces the size prompt so the test sees the size it is offered and can answer 400 × 600
  // without showing anything.
  d.AskCustomSize = [&](int w, int h) -> std::optional<std::pair<int, int>> {
    askedW = w, askedH = h;
    return std::make_pair(400, 600);
  };
  d.style_cb1->setCurrentIndex(kCustomPaper);
  emit d.style_cb1->activated(kCustomPaper);
  EXPECT_EQ(askedW, 210);  // max(stored, 210)
  // The stored 100 × 150 is below the offered minimum, so 210 × 297 is proposed instead.
  EXPECT_EQ(askedH, 297);
  d.cbb2->setCurrentIndex(1);  // 居中
  d.cbb1->setCurrentIndex(2);  // 居右
  d.cbb3->setCurrentIndex(1);  // 横向
  d.head_se1->setText("第{Page}页");
  d.OkClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  const TPlanSettings& out = d.Settings();
  EXPECT_EQ(out.HeadAlign, 2);
  EXPECT_EQ(out.FootAlign, 1);
  EXPECT_EQ(out.PageSize, kCustomPaper);
  EXPECT_EQ(out.PageWidth, 400);
  EXPECT_EQ(out.PageHeight, 600);
  EXPECT_TRUE(out.Landscape);
  EXPECT_EQ(out.HeadText, "第{Page}页");
}

TEST_F(DialogTest, MarginsLargerThanThePaperKeepTheDialogOpen) {
  TPlanSettings s;
  s.PageSize = kCustomPaper;
  s.PageWidth = 50;
  s.PageHeight = 50;
  s.TopMargin = 100;
  s.BottomMargin = 300;
  Tfm_PrintSet d(s);
  // Top plus bottom is 100 + 300 = 400, far taller than the 50-high custom page, so OK has to
  // refuse.
  d.OkClick();
  EXPECT_NE(d.result(), QDialog::Accepted);
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(d.Settings().TopMargin, 100);  // nothing taken
}

TEST_F(DialogTest, CustomSizeRefusesValuesOutOfRange) {
  struct Case {
    const char *w, *h;
    bool ok;
  } cases[] = {{"49", "297", false}, {"210", "1001", false}, {"", "300", false}, {"50", "1000", true}};
  for (const Case& c : cases) {
    prompter_->shown.clear();
    // A fresh dialog for each case, so no text or result is left over from the case before.
    TFm_CustomPageSize d(210, 297);
    d.edWidth->setText(c.w);
    d.edHeight->setText(c.h);
    d.OkClick();
    EXPECT_EQ(d.result() == QDialog::Accepted, c.ok) << c.w << "x" << c.h;
    if (!c.ok) {
      EXPECT_EQ(prompter_->shown, std::vector<std::string>{"数值超出范围"});
    }
  }
}

// --- 打印预览 -------------------------------------------------------------------

class PreviewTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plan_.LoadFromFile(VARUNO_SOURCE_DIR "/examples/residential.spt", fmPlan))
        << plan_.LastError();
    // Paper size 3 in landscape comes out as the 420 × 297 mm sheet that the printer test
    // measures.
    plan_.Settings.PageSize = 3;
    plan_.Settings.Landscape = true;
    preview_ = std::make_unique<Tfm_Preview>(plan_);
    ASSERT_TRUE(preview_->Ready()) << preview_->Error();
    // Counts every time the preview reports that it changed the document, so tests can tell
    // whether plan_ itself was written.
    preview_->DocumentChanged = [this] { ++changed_; };
  }
  TPlan plan_;
  std::unique_ptr<Tfm_Preview> preview_;
  int changed_ = 0;
  QTemporaryDir dir_;
};

TEST_F(PreviewTest, OpensAtTheFittingScaleOnOnePage) {
  EXPECT_EQ(preview_->Grid.Count(), 1);
  // On opening, the print scale is the one that fits the chart onto a single page.
  EXPECT_DOUBLE_EQ(preview_->AutoZoom, preview_->PrintZoom);
  EXPECT_EQ(int(preview_->PageControls.size()), 1);
  EXPECT_EQ(preview_->cbViewScale->currentText(), "100%");
}

TEST_F(PreviewTest, ZoomLimitsAndViewScale) {
  Tfm_Preview& p = *preview_;
  p.PrintZoom = 2;
  // One step up from 2 reaches 2.5, which is the upper limit; the next step is refused with a
  // message and leaves the scale as it was.
  p.ZoomIn();
  EXPECT_DOUBLE_EQ(p.PrintZoom, 2.5);
  EXPECT_GT(p.Grid.Count(), 1);
  p.ZoomIn();
  EXPECT_DOUBLE_EQ(p.PrintZoom, 2.5);
  EXPECT_EQ(prompter_->shown, std::vector<std::string>{"不能够再放大图形了！"});
  p.PrintZoom = 0.2;
  // 0.2 is the lower limit, so a fine zoom-out leaves it unchanged.
  p.ZoomOutFine();
  EXPECT_DOUBLE_EQ(p.PrintZoom, 0.2);

  // A typed 700 is clamped to 5.0, shown as 500%, and a typed 3% is raised to the 0.05 floor.
  p.cbViewScale->setEditText("700");
  p.ViewScaleEntered();
  EXPECT_DOUBLE_EQ(p.ViewScale, 5.0);
  EXPECT_EQ(p.cbViewScale->currentText(), "500%");
  prompter_->shown.clear();
  p.ViewLarger();
  EXPECT_EQ(prompter_->shown, std::vector<std::string>{"不能够再放大显示比例了！"});
  p.cbViewScale->setEditText("3%");
  p.ViewScaleEntered();
  EXPECT_DOUBLE_EQ(p.ViewScale, 0.05);
  // The page controls follow the view scale.
  EXPECT_EQ(p.PageControls[0]->width(), int(std::lround(0.05 * p.Layout.Page.width())));
}

TEST_F(PreviewTest, ExcludedPagesComeBackAfterAStretchAndNoPageIsRefused) {
  Tfm_Preview& p = *preview_;
  p.PrintZoom = 2.5;
  p.RebuildPages();
  ASSERT_GT(p.Grid.Count(), 1);
  // Marking every page as not printed makes PrintClick refuse with a message instead of producing
  // an empty job.
  for (int i = 0; i < p.Grid.Count(); ++i) p.SetPagePrint(i, false);
  EXPECT_FALSE(p.PrintClick());
  EXPECT_EQ(prompter_->shown, std::vector<std::string>{"没有打印页，请检查打印页设置！"});
  const int dw = p.Chart().Plan().Settings.DayWidth;
  // Stretching adds one day width to the preview's own copy of the plan and brings every page back
  // into the print set.
  p.StretchTime();
  EXPECT_EQ(p.Chart().Plan().Settings.DayWidth, dw + 1);
  EXPECT_EQ(p.Grid.PrintedCount(), p.Grid.Count());
  EXPECT_EQ(plan_.Settings.DayWidth, dw);  // the document keeps its own
}

TEST_F(PreviewTest, WithoutAPrinterTheChosenPagesGoToTheNamedPdf) {
  Tfm_Preview& p = *preview_;
  p.PrintZoom = 2.5;
  p.RebuildPages();
  ASSERT_GT(p.Grid.Count(), 2);
  // With page 0 left out, the PDF must hold one page fewer than the grid.
  p.SetPagePrint(0, false);
  std::string told;
  p.PrinterInstalled = [] { return false; };
  p.AskPdfPath = [&] { return dir_.filePath("out").toStdString(); };  // ".pdf" is added
  p.Inform = [&](const std::string& t) { told = t; };
  ASSERT_TRUE(p.PrintClick());
  const PdfPages pages = ReadPdfPages(dir_.filePath("out.pdf"));
  EXPECT_EQ(int(pages.Sizes.size()), p.Grid.Count() - 1);
  EXPECT_NE(told.find(dir_.filePath("out.pdf").toStdString()), std::string::npos);

  // A path that cannot be written is told, and nothing is written.
  told.clear();
  // The folder does not exist, so the write fails; an error is shown through the prompter and no
  // success message is sent.
  p.AskPdfPath = [&] { return dir_.filePath("missing/folder/x.pdf").toStdString(); };
  EXPECT_FALSE(p.PrintClick());
  EXPECT_TRUE(told.empty());
  EXPECT_NE(prompter_->shown.back().find("无法写入PDF文件"), std::string::npos);
}

TEST_F(PreviewTest, APrinterGetsThePagesScaledToItsResolution) {
  Tfm_Preview& p = *preview_;
  const QString out = dir_.filePath("printer.pdf");
  p.PrinterInstalled = [] { return true; };
  int dpi = 0;
  // Turns the print dialog into Qt PDF output, so the printed pages can be read back, and records
  // the printer resolution the preview drew at.
  p.RunPrintDialog = [&](QPrinter& printer) {
    // Stands in for a printer: Qt's PDF output at the printer's resolution.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    dpi = printer.resolution();
    return true;
  };
  ASSERT_TRUE(p.PrintClick());
  // A resolution above 96 makes sure the preview really rescales from screen pixels rather than
  // drawing one to one.
  EXPECT_GT(dpi, 96);
  const PdfPages pages = ReadPdfPages(out);
  ASSERT_EQ(pages.Sizes.size(), 1u);
  // PDF sizes are in points: 420 mm × 72 / 25.4 ≈ 1190.6 by 297 mm ≈ 841.9, with 1.5 points of
  // leeway.
  EXPECT_NEAR(pages.Sizes[0].width(), 420 * 72 / 25.4, 1.5);
  EXPECT_NEAR(pages.Sizes[0].height(), 297 * 72 / 25.4, 1.5);

  // What the printer got, turned back into pixels at screen resolution,
  // is the page picture of the preview: same size, ink in the same place.
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // Without pdftoppm the pixel comparison cannot run, so the test is skipped rather than failed.
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  QProcess::execute(
      pdftoppm, {"-r", QString::number(ScreenPPI()), "-png", "-singlefile", out, dir_.filePath("printed")});
  const QImage printed(dir_.filePath("printed.png"));
  ASSERT_FALSE(printed.isNull());
  EXPECT_NEAR(printed.width(), p.Layout.Page.width(), 2);
  QImage shown(p.Layout.Page, QImage::Format_RGB32);
  {
    QPainter painter(&shown);
    painter.drawPicture(0, 0, p.Pictures[0]);
  }
  // Smallest rectangle around every pixel darker than mid-grey; a page with no ink gives an empty
  // rectangle.
  auto inkBox = [](const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QRect a = inkBox(printed), b = inkBox(shown);
  EXPECT_NEAR(a.left(), b.left(), 3);
  EXPECT_NEAR(a.top(), b.top(), 3);
  EXPECT_NEAR(a.right(), b.right(), 3);
  EXPECT_NEAR(a.bottom(), b.bottom(), 3);
}

TEST_F(PreviewTest, ClosingQuestionKeepsOrStoresThePrintScale) {
  Tfm_Preview& p = *preview_;
  const int dw = plan_.Settings.DayWidth;
  p.StretchTime();
  p.PrintZoom = 0.75;
  // The first question is cancelled, so the preview stays open; the second answer, No, closes it
  // without storing anything.
  prompter_->answers = {Answer::Cancel, Answer::No};
  EXPECT_FALSE(p.AskClose());
  EXPECT_TRUE(p.AskClose());
  EXPECT_EQ(plan_.Settings.DayWidth, dw);
  EXPECT_EQ(changed_, 0);
  prompter_->answers = {Answer::Yes};
  // Yes stores the stretched day width, dw + 1, and the 0.75 scale as print settings, leaves
  // DayWidth alone and reports one change.
  EXPECT_TRUE(p.AskClose());
  EXPECT_EQ(plan_.Settings.PrintDayWidth, dw + 1);
  EXPECT_DOUBLE_EQ(plan_.Settings.PrintScale, 0.75);
  EXPECT_EQ(plan_.Settings.DayWidth, dw);
  EXPECT_EQ(changed_, 1);
}

TEST_F(PreviewTest, AcceptedPrintSettingsReachTheDocumentAndThePages) {
  Tfm_Preview& p = *preview_;
  // Stands in for the settings dialog: switches to paper 4 in portrait and accepts.
  p.EditPrintSettings = [](TPlanSettings& s) {
    s.PageSize = 4;
    s.Landscape = false;
    return true;
  };
  p.PrintSettingsClick();
  EXPECT_EQ(plan_.Settings.PageSize, 4);
  EXPECT_EQ(changed_, 1);
  // In portrait the rebuilt page is taller than it is wide.
  EXPECT_LT(p.Layout.Page.width(), p.Layout.Page.height());
}

}  // namespace
}  // namespace varuno
