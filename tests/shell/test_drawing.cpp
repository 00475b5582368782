// Drawing a plan with the mouse in a document window: the add state driven
// by real mouse events on the offscreen canvas, the work dialog scripted.
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "shellfixture.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/genericshapes.h"
#include "cad/mycad.h"
#include "chart/chartexport.h"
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

class Drawing : public PlanWindowTest {
 protected:
  void SetUp() override {
    PlanWindowTest::SetUp();
    OpenNewPlan(&dialog, kStateAdd);
  }

  ScriptedWorkDialog dialog;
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
  EXPECT_EQ(names, (QStringList{"Nedit_undo", "Nedit_redo", "Nedit_add", "Nedit_modify", "Nedit_del", "Nedit_drag",
                                 "Nedit_exchange", "Nedit_adjust", "Nedit_input", "Nedit_output", "Nedit_Timediff",
                                 "Nedit_space", "Nedit_view", "Nedit_res", "Nedit_comp", "Nedit_outline",
                                 "Nedit_check"}));
  QStringList bar;
  // The bar chart's buttons share the bar but are shown only in its view.
  for (QAction* a : main.pn_chartedit->actions())
    if (!a->isSeparator() && a->isVisible()) bar << a->objectName();
  EXPECT_EQ(bar, (QStringList{"sp_drag", "sp_add", "sp_modify", "sp_del", "sp_exchange", "sp_adjust", "sp_input",
                              "sp_output", "sp_timediff", "sp_space", "sp_view", "sp_res", "sp_comp", "sp_outline"}));
  const std::set<int> working = {kStateAdd,       kStateDrag,     kStateImport,   kStateExport,  kStateFloat,
                                 kStateEmptyRows, kStateView,     kStateResource, kStateOutline, kStateModify,
                                 kStateDelete,    kStateExchange, kStateAdjust,   kStateComponent};
  for (int s = 0; s <= kStateOutline; ++s) EXPECT_EQ(EditStateAvailable(s), working.count(s) == 1) << s;
}

}  // namespace
}  // namespace varuno

namespace varuno {
namespace {

// Annotations: the canvas's drawing tools take the mouse while annotating,
// the plan stays as it was, and selecting and deleting touch annotations only.
TEST_F(Drawing, AnnotationsAreDrawnBesideThePlanAndLeaveItAlone) {
  Drag(At(0, 1), At(10, 1));
  ASSERT_EQ(doc.Plan().Works.size(), 1u);
  const std::string before = Bytes();
  auto annotations = [&] {
    int n = 0;
    for (TMyShape* s : Canvas().ShapeList()) n += IsGenericShape(s) ? 1 : 0;
    return n;
  };
  doc.SetAnnotationTool(TDrawTool::SpRectangle);
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->标注状态");
  Drag(At(2, 3), At(8, 4));
  EXPECT_EQ(annotations(), 1);
  EXPECT_EQ(Canvas().ShapeTool(), TDrawTool::SpSelecting) << "back to selecting after one shape";
  EXPECT_EQ(doc.Plan().Works.size(), 1u);
  EXPECT_EQ(Bytes(), before);

  // A picture of the chart carries the annotation: the box's blue edge.
  const QString picture = dir.filePath("annotated.png");
  ASSERT_TRUE(SaveChartPicture(Canvas(), picture.toStdString(), "png"));
  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  int blue = 0;
  const QPoint a = At(2, 3), b = At(8, 4);
  for (int x = a.x() + 2; x < b.x() - 2; ++x) {
    const QColor c = image.pixelColor(x, a.y());
    blue += c.blue() > 200 && c.red() < 80 ? 1 : 0;
  }
  EXPECT_GT(blue, (b.x() - a.x()) / 2);

  doc.SetAnnotationTool(TDrawTool::SpCmbShape, "DL_KG");
  Drag(At(12, 3), At(16, 5));
  EXPECT_EQ(annotations(), 5) << "the symbol and its three lines";

  // Selecting everything keeps only the annotations; deleting takes them all.
  doc.SetAnnotationTool(TDrawTool::SpSelecting);
  Canvas().SelectAll();
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, At(30, 8));
  QTest::qWait(10);
  for (TMyShape* s : Canvas().SelectedList()) EXPECT_TRUE(IsGenericShape(s)) << s->ClassName();
  Canvas().SelectAll();
  EXPECT_EQ(doc.DeleteSelectedAnnotations(), 2) << "the box, and the symbol once";
  EXPECT_EQ(annotations(), 0);
  EXPECT_EQ(Bytes(), before);

  // Back to drawing works.
  doc.EndAnnotation();
  EXPECT_FALSE(doc.Annotating());
  Drag(Node(W(1).EndNode), At(20, 1));
  EXPECT_EQ(doc.Plan().Works.size(), 2u);
}

}  // namespace
}  // namespace varuno
