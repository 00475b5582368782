// The bar chart in a document window: a plan stored in the bar chart opens
// in it and is saved with it; switching views, paging and sorting from the
// window; the status text names the page.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "barchart/barchart.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/traverse.h"
#include "chartshapes/workline.h"
#include "model/modes.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"
#include "shell/mainwindow.h"

namespace varuno {
namespace {

// Each test gets a temporary program folder seeded with the shipped pert.dat defaults, and a
// scripted prompter installed for as long as the fixture lives, through the scope member. Unlike
// ShellTest, it pins no date and sets no project-overview hook.
class BarWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
    QFile::copy(QString(VARUNO_DATA_DIR) + "/pert.dat", dir.filePath("pert.dat"));
  }
  // Resets the dialog hooks so that a hook a test installs does not reach the next test.
  void TearDown() override { ResetDialogHooks(); }

  // The residential example stored in the given view.
  QString Example(int view) {
    // Loading is checked with EXPECT, not ASSERT, so a failed load still saves and returns the
    // path, and the calling test fails at its own checks.
    TPlan plan;
    EXPECT_TRUE(plan.LoadFromFile(std::string(VARUNO_DATA_DIR) + "/../examples/residential.spt", fmPlan));
    plan.Settings.ViewMode = uint8_t(view);
    // Ten rows per page keeps pages short, so the example needs more than one page; the paging
    // tests rely on that (see the page-count assertion).
    plan.Settings.RowsPerPage = 10;
    // Every call writes to the same plan.spt, so a later call replaces the earlier plan.
    const QString path = dir.filePath("plan.spt");
    EXPECT_TRUE(plan.SaveToFile(path.toStdString(), fmPlan));
    return path;
  }
  // Loads the file into a fresh TPlan, so the check reads the saved view and not the state of any
  // open window.
  static int StoredView(const QString& path) {
    TPlan plan;
    EXPECT_TRUE(plan.LoadFromFile(path.toStdString(), fmPlan));
    return plan.Settings.ViewMode;
  }

  QTemporaryDir dir;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
};

TEST_F(BarWindow, APlanStoredInTheBarChartOpensAndIsSavedInIt) {
  const QString path = Example(kViewBar);
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  EXPECT_EQ(w.ViewMode(), kViewBar);
  const int pages = w.Bars().PageCount();
  ASSERT_GT(pages, 1);
  EXPECT_EQ(w.StateText().toStdString(), "当前状态 ：横道图 第1/" + std::to_string(pages) + "页");
  ASSERT_GT(w.Bars().RowCount(), 0);
  // On opening, the first row of page one is the selected work, and it has a drawn bar.
  EXPECT_EQ(w.Bars().SelectedWorkId(), w.Bars().Rows().front()->WorkID);
  EXPECT_NE(w.Bars().BarOf(w.Bars().Rows().front()->WorkID), nullptr);
  // In the bar view the network's work lines stay in the chart, but hidden.
  for (auto* line : w.Chart().WorkShapes) {
    if (line) {
      EXPECT_FALSE(line->Visible);
    }
  }
  // Marks the plan changed before saving, then reloads the file to see that the bar view survived
  // the round trip.
  w.Plan().Modified = true;
  ASSERT_TRUE(w.Save());
  EXPECT_EQ(StoredView(path), kViewBar);
}

TEST_F(BarWindow, SwitchingViewsShowsEitherTheBarsOrTheNetwork) {
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(Example(kViewLogic)));
  ASSERT_EQ(w.ViewMode(), kViewLogic);
  // Entering the bar view from the logic view starts on page 1.
  w.SetViewMode(kViewBar);
  EXPECT_EQ(w.ViewMode(), kViewBar);
  EXPECT_EQ(w.Bars().Page, 1);
  const int first = w.Bars().Rows().front()->WorkID;
  ASSERT_NE(w.Bars().BarOf(first), nullptr);
  // Page down and page up each move by one page, and the status text follows the current page.
  w.BarPageDown();
  EXPECT_EQ(w.Bars().Page, 2);
  EXPECT_TRUE(w.StateText().startsWith(QStringLiteral("当前状态 ：横道图 第2/")));
  w.BarPageUp();
  EXPECT_EQ(w.Bars().Page, 1);
  // The sort chosen from the window is stored in the plan's settings.
  w.BarSort(3);
  EXPECT_EQ(w.Plan().Settings.BarSort, 3);
  // Going back to the network hides every bar shape and traverse link line and shows at least one
  // work line.
  w.SetViewMode(kViewNetwork);
  EXPECT_EQ(w.ViewMode(), kViewNetwork);
  for (TMyShape* s : w.Chart().BarShapes) {
    if (s) {
      EXPECT_FALSE(s->Visible);
    }
  }
  for (TkyTraverselinkline* l : w.Bars().Links()) EXPECT_FALSE(l->Visible);
  int shown = 0;
  for (auto* line : w.Chart().WorkShapes)
    if (line && line->Visible) ++shown;
  EXPECT_GT(shown, 0);
  EXPECT_TRUE(w.StateText().startsWith(QStringLiteral("当前状态 ：时标网络图")));
}

// Drives the same switch through the main window's actions rather than direct Tfm_pert calls, so
// the button sets and check marks are tested.
TEST_F(BarWindow, TheViewButtonSwapsTheEditingButtonsForTheBarButtons) {
  Tfm_main main;
  Tfm_pert* doc = main.OpenPlanFile(Example(kViewLogic));
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(main.sp_Hadd->isVisible());
  EXPECT_TRUE(main.sp_add->isVisible());
  main.tb_traverse->trigger();
  EXPECT_EQ(doc->ViewMode(), kViewBar);
  EXPECT_TRUE(main.Nview_traverse->isChecked());
  EXPECT_TRUE(main.tb_traverse->isChecked());
  EXPECT_FALSE(main.tb_time_network->isChecked());
  EXPECT_FALSE(main.sp_add->isVisible());
  EXPECT_TRUE(main.sp_Hadd->isVisible());
  // On page 1, page up is disabled and page down is enabled.
  EXPECT_FALSE(main.sp_HpageUp->isEnabled());
  EXPECT_TRUE(main.sp_HpageDown->isEnabled());
  main.sp_HpageDown->trigger();
  EXPECT_EQ(doc->Bars().Page, 2);
  EXPECT_TRUE(main.StatusPanels[2]->text().startsWith(QStringLiteral("当前状态 ：横道图 第2/")));
  // Switching to the logic view from the menu unchecks the bar view and hides its paging buttons.
  main.Nview_timelogic->trigger();
  EXPECT_EQ(doc->ViewMode(), kViewLogic);
  EXPECT_FALSE(main.Nview_traverse->isChecked());
  EXPECT_FALSE(main.sp_HpageDown->isVisible());
}

}  // namespace
}  // namespace varuno
