// Drawing a plan with the mouse in a document window: the add state driven
// by real mouse events on the offscreen canvas, the work dialog scripted.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/editor.h"
#include "editing/editstates.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"
#include "shell/mainwindow.h"

namespace varuno {
namespace {

class ScriptedWorkDialog : public TEditDialogs {
 public:
  std::deque<std::function<bool(Twork&)>> answers;
  int asked = 0;
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    ++asked;
    *out = request.work;
    if (answers.empty()) return true;
    auto f = answers.front();
    answers.pop_front();
    return f(*out);
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>&) override { return -1; }
};

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
    QFile::copy(QString(VARUNO_DATA_DIR) + "/pert.dat", dir.filePath("pert.dat"));
    PinToday(Date{2026, 12, 12});
    DialogHooks().ProjectOverview = [](QWidget*, TProjectHeader&) { return true; };
    doc.NewPlan(1);
    doc.SetEditDialogs(&dialog);
    doc.SetEditState(kStateAdd);
    doc.resize(1000, 700);
    doc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&doc));
  }
  void TearDown() override {
    doc.SetEditDialogs(nullptr);
    ResetDialogHooks();
    PinToday(std::nullopt);
  }

  TMyCAD& Canvas() { return doc.Canvas(); }
  TNetChart& Chart() { return doc.Chart(); }
  QPoint At(int day, int row) {
    Chart().Get4Boundary();
    return {Chart().DayToX(day), Chart().ChartTop + row * doc.Plan().Settings.LineSpacing};
  }
  QPoint Node(uint16_t id) {
    for (TNodeArc* a : Chart().NodeShapes)
      if (a && a->NodeId == id) return {a->Xpos, a->Ypos};
    ADD_FAILURE() << "no node " << id;
    return {};
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&Canvas(), (from + to) / 2);
    QTest::mouseMove(&Canvas(), to);
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, to);
  }
  Twork& W(uint16_t id) { return *doc.Plan().FindWork(id); }
  std::string Bytes() {
    std::string b;
    doc.Plan().SaveToBytes(b, fmPlan);
    return b;
  }

  QTemporaryDir dir;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
  ScriptedWorkDialog dialog;
  Tfm_pert doc;
};

TEST_F(Drawing, AChainAParallelBranchAndADummyDrawnWithTheMouse) {
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->添加状态");
  Drag(At(0, 1), At(10, 1));
  ASSERT_EQ(doc.Plan().Works.size(), 1u);
  const uint16_t n1 = W(1).StartNode, n2 = W(1).EndNode;
  // From the end node onwards: a chain.
  Drag(Node(n2), At(20, 1));
  ASSERT_EQ(doc.Plan().Works.size(), 2u);
  EXPECT_EQ(W(2).StartNode, n2);
  const uint16_t n3 = W(2).EndNode;
  // Down from node 1 to row 3, then along it: a parallel branch.
  QTest::mousePress(&Canvas(), Qt::LeftButton, {}, Node(n1));
  QTest::mouseMove(&Canvas(), At(6, 3));
  QTest::mouseMove(&Canvas(), At(12, 3));
  EXPECT_FALSE(Canvas().Overlay()->OverlayRect().isEmpty());  // the rubber band shows
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, At(12, 3));
  EXPECT_TRUE(Canvas().Overlay()->OverlayRect().isEmpty());
  ASSERT_EQ(doc.Plan().Works.size(), 3u);
  EXPECT_EQ(W(3).StartNode, n1);
  EXPECT_EQ(W(3).VertPos, 3);
  EXPECT_EQ(W(3).RunTime, 12);
  const uint16_t n4 = W(3).EndNode;
  // It joins the chain again at node 3.
  Drag(Node(n4), Node(n3));
  ASSERT_EQ(doc.Plan().Works.size(), 4u);
  EXPECT_EQ(W(4).StartNode, n4);
  EXPECT_EQ(W(4).EndNode, n3);
  // A dummy from node 2 to the branch.
  dialog.answers.push_back([](Twork& w) {
    w.WorkType = kDummyWork;
    w.RunTime = 0;
    return true;
  });
  Drag(Node(n2), Node(n4));
  ASSERT_EQ(doc.Plan().Works.size(), 5u);
  EXPECT_EQ(W(5).WorkType, kDummyWork);
  EXPECT_EQ(W(5).StartNode, n2);
  EXPECT_EQ(W(5).EndNode, n4);
  EXPECT_EQ(dialog.asked, 5);
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(doc.CanUndo());
}

TEST_F(Drawing, ShortDragsAndClicksOnOneNodeAddNothing) {
  Drag(At(0, 1), At(10, 1));
  const std::string before = Bytes();
  Drag(At(15, 2), At(15, 2) + QPoint(3, 0));                    // 3 pixels
  Drag(Node(W(1).EndNode), Node(W(1).EndNode) + QPoint(2, 1));  // on one node
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(dialog.asked, 1);
}

TEST_F(Drawing, DrawingBackOntoAnEarlierConnectedNodeIsRefused) {
  Drag(At(0, 1), At(10, 1));
  Drag(Node(W(1).EndNode), At(20, 1));
  const std::string before = Bytes();
  // From node 3 leftwards onto node 1.
  Drag(Node(W(2).EndNode), Node(W(1).StartNode));
  EXPECT_EQ(prompter->shown, std::vector<std::string>{"两个节点间有回路，不能添加此工作！"});
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(doc.Plan().StackCount(TPlan::Stack::Undo), 2);
}

TEST_F(Drawing, DrawingLeftwardsBetweenUnconnectedNodesPutsTheWorkInFront) {
  Drag(At(0, 1), At(10, 1));  // 1 -> 2
  Drag(At(0, 3), At(5, 3));   // 3 -> 4, not connected to the first
  const uint16_t n2 = W(1).EndNode, n3 = W(2).StartNode;
  // From node 2 leftwards onto node 3: what started at node 3 now follows
  // a new work leaving node 2.
  Drag(Node(n2), Node(n3));
  ASSERT_TRUE(prompter->shown.empty());
  ASSERT_EQ(doc.Plan().Works.size(), 3u);
  EXPECT_EQ(W(3).StartNode, n2);
  EXPECT_EQ(W(2).StartNode, W(3).EndNode);
  EXPECT_EQ(doc.Plan().FindNode(n3), nullptr);
  EXPECT_GE(W(2).CalStart, 20);
}

TEST_F(Drawing, ADoubleClickInsertsAndUndoRedoRestoreTheBytes) {
  Drag(At(0, 1), At(10, 1));
  Drag(Node(W(1).EndNode), At(20, 1));
  const std::string before = Bytes();
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, Node(W(1).EndNode));
  ASSERT_EQ(doc.Plan().Works.size(), 3u);
  EXPECT_EQ(W(3).StartNode, W(1).EndNode);
  EXPECT_EQ(W(2).StartNode, W(3).EndNode);
  const std::string after = Bytes();
  doc.Undo();
  EXPECT_TRUE(Bytes() == before);
  doc.Redo();
  EXPECT_TRUE(Bytes() == after);
  // The chart follows: every work has its line.
  int lines = 0;
  for (TKyWorkLine* l : Chart().WorkShapes) lines += l && doc.Plan().FindWork(l->workid) ? 1 : 0;
  EXPECT_EQ(lines, 3);
}

TEST_F(Drawing, TheDragStateScrollsInsteadOfDrawing) {
  doc.SetEditState(kStateDrag);
  Drag(At(0, 1), At(10, 1));
  EXPECT_TRUE(doc.Plan().Works.empty());
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->拖拉状态");
}

TEST(EditMenu, OffersOnlyTheStatesThatWork) {
  Tfm_main main;
  QStringList names;
  for (QAction* a : main.findChild<QMenu*>("Nedit")->actions())
    if (!a->isSeparator()) names << a->objectName();
  EXPECT_EQ(names, (QStringList{"Nedit_undo", "Nedit_redo", "Nedit_add", "Nedit_exchange", "Nedit_adjust",
                                "Nedit_drag", "Nedit_comp", "Nedit_check"}));
  QStringList bar;
  for (QAction* a : main.pn_chartedit->actions()) bar << a->objectName();
  EXPECT_EQ(bar, (QStringList{"sp_drag", "sp_add", "sp_adjust", "sp_exchange", "sp_comp"}));
  for (int s = 0; s <= kStateOutline; ++s)
    EXPECT_EQ(EditStateAvailable(s), s == kStateAdd || s == kStateDrag || s == kStateExchange ||
                                         s == kStateAdjust || s == kStateComponent)
        << s;
}

}  // namespace
}  // namespace varuno
