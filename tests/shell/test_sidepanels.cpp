// The side area of a document window: the outline state shows the outline,
// the panels take turns, and an outline made in the window is saved with
// the plan and shown again when the plan is reopened.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "chartshapes/chartshapes.h"
#include "editing/editdialogs.h"
#include "editing/outlinestate.h"
#include "model/modes.h"
#include "model/outlinetree.h"
#include "outline/groupview.h"
#include "outline/outlinepanel.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

class ToSelected : public TAcceptingDialogs {
 public:
  TOutlineTarget target;
  bool AddOutline(const std::vector<TOutlineCandidate>&, TOutlineTarget* t) override {
    *t = target;
    return true;
  }
};

class SidePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
    QFile::copy(QString(VARUNO_DATA_DIR) + "/pert.dat", dir.filePath("pert.dat"));
    plan = dir.filePath("residential.spt");
    ASSERT_TRUE(QFile::copy(QString(VARUNO_DATA_DIR) + "/../examples/residential.spt", plan));
    QFile(plan).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  QTemporaryDir dir;
  QString plan;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
};

TEST_F(SidePanels, TheOutlineStateShowsTheOutlineAndThePanelsTakeTurns) {
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(plan));
  w.show();
  EXPECT_FALSE(w.OutlineShown());
  EXPECT_FALSE(w.GroupingShown());
  w.SetEditState(kStateOutline);
  EXPECT_EQ(w.EditState(), kStateOutline);
  EXPECT_TRUE(w.OutlineShown());
  // Showing made the root, named after the project.
  ASSERT_NE(w.OutlinePanel()->Tree().Root(), nullptr);
  EXPECT_EQ(w.OutlinePanel()->Tree().Root()->Caption, w.Plan().Header.ProjName);
  w.ShowGrouping();
  EXPECT_TRUE(w.GroupingShown());
  EXPECT_FALSE(w.OutlineShown());
  EXPECT_GT(w.GroupPanel()->Grid()->topLevelItemCount(), 0);
  w.HideSidePanel();
  EXPECT_FALSE(w.GroupingShown());
}

TEST_F(SidePanels, AnOutlineMadeInTheWindowIsSavedAndShownAgain) {
  ToSelected dialogs;
  std::vector<std::string> before;
  {
    Tfm_pert w;
    ASSERT_TRUE(w.OpenPlan(plan));
    w.SetEditDialogs(&dialogs);
    w.show();
    w.ShowOutline();
    Tfm_outline* panel = w.OutlinePanel();
    const auto previous = Tfm_outline::AskName;
    Tfm_outline::AskName = [](QWidget*, const QString&, const QString&, QString* text) {
      *text = QStringLiteral("主体结构");
      return true;
    };
    panel->NewFolder();
    Tfm_outline::AskName = previous;
    // The new folder is selected; works go under it.
    dialogs.target = {2, panel->SelectedIndex()};
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(w.Plan().Works[i]->WorkID);
    ASSERT_TRUE(AddWorksToOutline(w.Editor(), ids, false));
    const TOutlineTree& tree = panel->Tree();
    ASSERT_EQ(tree.Root()->Children.size(), 1u);
    EXPECT_EQ(tree.Root()->Children[0]->Children.size(), 4u);
    EXPECT_EQ(panel->TreeWidget()->topLevelItem(0)->child(0)->childCount(), 4);
    for (TOutlineItem* i : tree.Items()) before.push_back(i->Caption + "/" + std::to_string(i->Data));
    // Undo takes the works back out of the outline; redo puts them back.
    w.Undo();
    EXPECT_EQ(panel->Tree().Root()->Children[0]->Children.size(), 0u);
    w.Redo();
    EXPECT_EQ(panel->Tree().Root()->Children[0]->Children.size(), 4u);
    ASSERT_TRUE(w.Save());
    w.AskSave = false;
  }
  Tfm_pert again;
  ASSERT_TRUE(again.OpenPlan(plan));
  std::vector<std::string> after;
  for (TOutlineItem* i : again.OutlinePanel()->Tree().Items())
    after.push_back(i->Caption + "/" + std::to_string(i->Data));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace varuno
