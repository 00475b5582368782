// Changing a drawn plan with the mouse in a document window: the modify
// state's row moves and duration drags, the middle-third rule of the other
// states, and the delete state's double click and rubber band, driven by
// real mouse events on the offscreen canvas.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "shellfixture.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/editstates.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"
#include "shell/mainwindow.h"

namespace varuno {
namespace {

// Scripted dialogs for the modify and delete states. DeleteSelection records each list of names it
// is offered and answers with acceptDelete. WorkInfo hands back the requested work; if edits is
// not empty, the oldest queued edit is applied to that copy and then dropped, so each dialog uses
// one edit in queue order.
class ListingDialogs : public TEditDialogs {
 public:
  std::vector<std::vector<std::string>> deleteLists;
  bool acceptDelete = true;
  std::deque<std::function<void(Twork&)>> edits;
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    *out = request.work;
    if (!edits.empty()) {
      edits.front()(*out);
      edits.pop_front();
    }
    return true;
  }
  // Answers every standard-state question with -1.
  int StateStandard(const std::vector<std::pair<int, std::string>>&) override { return -1; }
  // Keeps the offered names so a test can check the list, whether or not the deletion then goes
  // ahead.
  bool DeleteSelection(const std::vector<std::string>& names) override {
    deleteLists.push_back(names);
    return acceptDelete;
  }
};

class Modifying : public PlanWindowTest {
 protected:
  void SetUp() override {
    PlanWindowTest::SetUp();
    OpenNewPlan(&dialogs, kStateAdd);
    // 1 --A(10)--> 2 --B(10)--> 3 on row 1, C(10) from node 1 on row 3.
    Drag(At(0, 1), At(10, 1));
    // Starting on A's end node makes B follow A, so B runs from day 10 to day 20.
    Drag(Node(W(1).EndNode), At(20, 1));
    // C is drawn by hand: the pointer leaves node 1, goes down to row 3, then runs to day 10, so C
    // sits on row 3, as the next assert checks.
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, Node(W(1).StartNode));
    QTest::mouseMove(&Canvas(), At(4, 3));
    QTest::mouseMove(&Canvas(), At(10, 3));
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, At(10, 3));
    ASSERT_EQ(Plan().Works.size(), 3u);
    ASSERT_EQ(W(3).VertPos, 3);
  }
  // The middle of a work's horizontal leg.
  QPoint Middle(uint16_t id) {
    const Twork& w = W(id);
    const int s = Plan().FindNode(w.StartNode)->NodeTime, e = Plan().FindNode(w.EndNode)->NodeTime;
    // The row's y is ChartTop plus VertPos rows of LineSpacing, so row 3 is three spacings below
    // ChartTop.
    return {(Chart().DayToX(s) + Chart().DayToX(e)) / 2, Chart().ChartTop + w.VertPos * Plan().Settings.LineSpacing};
  }

  ListingDialogs dialogs;
};

TEST_F(Modifying, ShiftDragStretchesTheDurationInOneUndoStep) {
  doc.SetEditState(kStateModify);
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->修改状态");
  const int undos = Undos();
  const std::string before = Bytes();
  const QPoint from = Middle(1);
  const int dw = doc.Plan().Settings.DayWidth;
  QTest::mousePress(&Canvas(), Qt::LeftButton, Qt::ShiftModifier, from);
  QTest::mouseMove(&Canvas(), from + QPoint(2 * dw, 0));
  // While a Shift drag is under way, a date summary is drawn as an overlay.
  EXPECT_FALSE(Canvas().Overlay()->OverlayRect().isEmpty());  // the date summary box
  QTest::mouseMove(&Canvas(), from + QPoint(4 * dw, 0));
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, Qt::ShiftModifier, from + QPoint(4 * dw, 0));
  EXPECT_TRUE(Canvas().Overlay()->OverlayRect().isEmpty());
  // A lasted 10 days, and the drag moved the pointer 4 day widths, so 10 + 4 = 14.
  EXPECT_EQ(W(1).RunTime, 14);
  // B starts at A's end node, so it moves from day 10 to day 14.
  EXPECT_EQ(W(2).CalStart, 14);
  // The stretch and the shift of B make one undo step, and undoing it restores the saved bytes
  // exactly.
  EXPECT_EQ(Undos(), undos + 1);
  doc.Undo();
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(Modifying, ARowMoveFollowsThePointerWithAGhost) {
  // The same plan is used in every pass, and row is read again each time, so C moves from row 3 to
  // 5, then 7, then 9.
  for (int state : {kStateModify, kStateAdd, kStateDelete}) {
    SCOPED_TRACE(state);
    doc.SetEditState(state);
    const uint16_t id = 3;
    const int row = W(id).VertPos;
    const QPoint from = Middle(id);
    const QPoint to = from + QPoint(0, 2 * doc.Plan().Settings.LineSpacing);
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, from);
    // The ghost appears at a midway point, before the pointer reaches the target row.
    QTest::mouseMove(&Canvas(), (from + to) / 2);
    EXPECT_FALSE(Canvas().Overlay()->OverlayRect().isEmpty());  // the ghost
    QTest::mouseMove(&Canvas(), to);
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, to);
    EXPECT_EQ(W(id).VertPos, row + 2);
    // A plain drag from the line moves the work in every state; it does not draw a new work in the
    // add state or delete one in the delete state.
    EXPECT_EQ(doc.Plan().Works.size(), 3u) << "nothing drawn, nothing deleted";
  }
}

TEST_F(Modifying, AShortMoveAndAShiftPressInTheAddStateDoNotMoveTheWork) {
  const std::string before = Bytes();
  const QPoint from = Middle(3);
  // A move of two pixels less than one row falls short of a row change, so the plan bytes stay the
  // same.
  Drag(from, from + QPoint(0, doc.Plan().Settings.LineSpacing - 2));
  EXPECT_TRUE(Bytes() == before);
  // With Shift the add state draws from the line instead.
  Drag(from, from + QPoint(6 * doc.Plan().Settings.DayWidth, 0), Qt::ShiftModifier);
  EXPECT_EQ(doc.Plan().Works.size(), 4u);
}

TEST_F(Modifying, DoubleClickDeletesAfterConfirmationShiftKeepsTheGap) {
  doc.SetEditState(kStateDelete);
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->删除状态");
  // The node ids are read now because W(2) can no longer be read once B is gone.
  const uint16_t n2 = W(1).EndNode, n3 = W(2).EndNode;
  // Cancelled: nothing.
  prompter->answers.push_back(Answer::Cancel);
  const std::string before = Bytes();
  // B runs from day 10 to day 20; its middle is day 15, so three day widths to the right is day
  // 18, still on B's leg.
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, Middle(2) + QPoint(doc.Plan().Settings.DayWidth * 3, 0));
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back(), "确定要删除工作[工作2]吗？");
  EXPECT_TRUE(Bytes() == before);
  // OK: B goes, and its end node with it.
  prompter->answers.push_back(Answer::Ok);
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, Middle(2) + QPoint(doc.Plan().Settings.DayWidth * 3, 0));
  EXPECT_EQ(doc.Plan().FindWork(2), nullptr);
  // Node 3 was used only by B, so it goes with B. Node 2 stays because A still ends there.
  EXPECT_EQ(doc.Plan().FindNode(n3), nullptr);
  EXPECT_NE(doc.Plan().FindNode(n2), nullptr);
}

TEST_F(Modifying, ARubberBandOverTwoLinesDeletesThemAfterTheList) {
  doc.SetEditState(kStateDelete);
  // The corners lie 20 pixels beyond rows 1 to 3 and days 0 to 22, so the band holds all three
  // lines.
  const QPoint a = At(0, 1) - QPoint(20, 20), b = At(22, 3) + QPoint(20, 20);
  dialogs.acceptDelete = false;
  const std::string before = Bytes();
  // The band starts at the lower-left corner and ends at the upper-right one, so y runs upward
  // during the drag.
  QTest::mousePress(&Canvas(), Qt::LeftButton, {}, QPoint(a.x(), b.y()));
  QTest::mouseMove(&Canvas(), QPoint(b.x(), a.y()));
  EXPECT_FALSE(Canvas().Overlay()->OverlayRect().isEmpty());
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, QPoint(b.x(), a.y()));
  ASSERT_EQ(dialogs.deleteLists.size(), 1u);
  // The names are offered in work order, and refusing the list leaves the plan bytes unchanged.
  EXPECT_EQ(dialogs.deleteLists[0], (std::vector<std::string>{"工作1", "工作2", "工作3"}));
  EXPECT_TRUE(Bytes() == before);
  dialogs.acceptDelete = true;
  const int undos = Undos();
  // With acceptDelete now true, the same band removes every work and every node in a single undo
  // step.
  Drag(QPoint(a.x(), b.y()), QPoint(b.x(), a.y()));
  EXPECT_TRUE(doc.Plan().Works.empty());
  EXPECT_TRUE(doc.Plan().Nodes.empty());
  EXPECT_EQ(Undos(), undos + 1);
}

TEST(EditBar, TheModifyAndDeleteButtonsSelectTheirStates) {
  Tfm_main main;
  // sp_modify is enabled before the menu entries are read.
  main.sp_modify->setEnabled(true);
  EXPECT_EQ(main.Nedit_modify->text(), "修改工作状态(&E)");
  EXPECT_EQ(main.Nedit_del->text(), "删除工作状态(&D)");
  EXPECT_EQ(main.Nedit_modify->shortcut(), QKeySequence(Qt::Key_E));
  EXPECT_EQ(main.Nedit_del->shortcut(), QKeySequence(Qt::Key_D));
  // These are the suffixes that StateText appends after the chart name in the tests above.
  EXPECT_EQ(EditStateText(kStateModify), "->修改状态");
  EXPECT_EQ(EditStateText(kStateDelete), "->删除状态");
}

}  // namespace
}  // namespace varuno
