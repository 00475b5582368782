// The decorated chart in the document window: made when a plan opens,
// switched by the ruler command and the resource display, saved as PNG,
// SVG and PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/rulers.h"
#include "chartshapes/workline.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

// Copies the residential example into the temporary folder so that saving and changing the plan
// leave the shipped example alone.
class ChartCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
    plan = dir.filePath("residential.spt");
    ASSERT_TRUE(QFile::copy(QString(VARUNO_DATA_DIR) + "/../examples/residential.spt", plan));
  }
  QTemporaryDir dir;
  QString plan;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
};

TEST_F(ChartCommands, OpeningDrawsTheDecorationAndTheRulerCommandSwitchesIt) {
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(plan));
  // An opened plan starts with the ruler on, and the chart's left edge sits past the margin, the
  // left title width and the ruler lead. Drawing it does not mark the plan modified.
  ASSERT_TRUE(w.WithRuler());
  ASSERT_NE(w.Frame().TopProjectRuler, nullptr);
  EXPECT_EQ(w.Chart().ChartLeft,
            w.Chart().MarginX + w.Chart().Decor.LeftTitleWidth + w.Chart().Decor.RulerLead);
  EXPECT_FALSE(w.Modified());

  // Turning the ruler off removes every frame shape, moves the chart's left edge back to the
  // margin and marks the plan modified.
  w.SetWithRuler(false);
  EXPECT_TRUE(w.Frame().Shapes().empty());
  EXPECT_EQ(w.Chart().ChartLeft, w.Chart().MarginX);
  EXPECT_TRUE(w.Modified());
  w.SetWithRuler(true);
  ASSERT_NE(w.Frame().TopProjectRuler, nullptr);
  EXPECT_TRUE(w.Frame().TopProjectRuler->Visible);

  // A build after an edit lays the rulers out again for the new chart.
  w.Plan().Settings.DayWidth = 12;
  // The day width is changed on both the plan and the canvas before the rebuild.
  w.Canvas().DayWidth = 12;
  w.Rebuild(true);
  // The ruler reaches from the chart's left edge to the x of the latest node time, plus the ruler
  // lead.
  EXPECT_EQ(w.Frame().TopProjectRuler->width,
            w.Chart().DayToX(w.Chart().GetMaxNodeTime()) + w.Chart().Decor.RulerLead - w.Chart().ChartLeft);
}

TEST_F(ChartCommands, ResourceOnlyDisplayHidesThePlan) {
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(plan));
  // The resource-only display hides every work line, and kResNone shows them all again.
  w.SetResMode(kResOnly);
  for (auto* line : w.Chart().WorkShapes)
    if (line) {
      EXPECT_FALSE(line->Visible);
    }
  w.SetResMode(kResNone);
  for (auto* line : w.Chart().WorkShapes)
    if (line) {
      EXPECT_TRUE(line->Visible);
    }
}

TEST_F(ChartCommands, SaveAsWritesPngSvgAndPdf) {
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(plan));
  // Each save kind is paired with the suffix it adds to the given name and the first bytes its
  // file must start with.
  const struct {
    int kind;
    const char* suffix;
    QByteArray head;
  } cases[] = {{5, "png", "\x89PNG"}, {6, "svg", "<?xml"}, {7, "pdf", "%PDF-"}};
  for (const auto& c : cases) {
    const QString name = dir.filePath(QString("chart%1").arg(c.kind));
    EXPECT_TRUE(w.SaveAsFile(name, c.kind)) << c.suffix;
    QFile file(name + "." + c.suffix);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.suffix;
    EXPECT_EQ(file.read(c.head.size()), c.head) << c.suffix;
  }
  // Picture exports leave the window's file name unchanged, and the PNG has the canvas's pixel
  // size.
  EXPECT_EQ(w.FileName(), plan) << "a picture never replaces the plan";
  const QImage png(dir.filePath("chart5.png"));
  EXPECT_EQ(png.size(), w.Canvas().size());
}

}  // namespace
}  // namespace varuno
