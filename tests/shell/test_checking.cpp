// The exchange, adjust and component states of a document window driven by
// real mouse events on the offscreen canvas, with the dialogs scripted.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shellfixture.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/editor.h"
#include "model/components.h"
#include "model/modes.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

// Scripted edit dialogs. WorkInfo accepts the request's work unchanged and StateStandard always
// returns -1. Component counts its calls and returns the queued answers in order, or 0 once the
// queue is empty.
class ScriptedCheckDialogs : public TEditDialogs {
 public:
  std::deque<int> componentAnswers;
  int componentAsked = 0;
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    *out = request.work;
    return true;
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>&) override { return -1; }
  int Component(const std::string&, const std::vector<std::string>&, bool, bool) override {
    ++componentAsked;
    if (componentAnswers.empty()) return 0;
    const int a = componentAnswers.front();
    componentAnswers.pop_front();
    return a;
  }
};

// Opens a new plan with these scripted dialogs before each test, keeping the window's starting
// edit state.
class CheckStates : public PlanWindowTest {
 protected:
  void SetUp() override {
    PlanWindowTest::SetUp();
    OpenNewPlan(&dialogs);
  }

  // Adds a work through the editor, as the add state would. Build passes 0 for a node that does
  // not exist yet, and an existing node's id to join the new work to it. The row's y follows the
  // same formula as At(). Returns the new work's id.
  uint16_t Add(uint16_t s, uint16_t e, int sDay, int eDay, int row) {
    TAddRequest r;
    r.StartNode = s;
    r.EndNode = e;
    r.StartDay = sDay;
    r.EndDay = eDay;
    Chart().Get4Boundary();
    r.RowY = Chart().ChartTop + row * Plan().Settings.LineSpacing;
    return AddWork(doc.Editor(), r);
  }
  // Returns null when no work line carries that id.
  TKyWorkLine* Line(uint16_t id) {
    Canvas().ShapeAt({0, 0});  // the lines' measures are worked out when asked
    for (TKyWorkLine* l : Chart().WorkShapes)
      if (l && l->workid == id) return l;
    return nullptr;
  }
  // A point on a work's line at a fraction of its length.
  QPoint OnLine(uint16_t id, double at = 0.5) {
    TKyWorkLine* l = Line(id);
    if (!l) {
      ADD_FAILURE() << "no line " << id;
      return {};
    }
    // With left 100, linelength 80 and at 0.9, the point is x = 100 + 72 = 172 on the line's row,
    // then scaled to widget pixels by the zoom.
    return Screen({l->left + int(l->linelength * at), l->vertpos});
  }

  // 1 -A(5)-> 2 -B(5)-> 3 -C(5)-> 4 on row 1, and 1 -D(3)-> 5 on row 3.
  void Build() {
    // B starts at A's end node, C at B's, and D at A's start node.
    a = Add(0, 0, 0, 5, 1);
    b = Add(W(a).EndNode, 0, 5, 10, 1);
    c = Add(W(b).EndNode, 0, 10, 15, 1);
    d = Add(W(a).StartNode, 0, 0, 3, 3);
    ASSERT_EQ(Plan().Works.size(), 4u);
    W(a).WorkName = "甲";
    W(d).WorkName = "丁";
  }

  ScriptedCheckDialogs dialogs;
  uint16_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(CheckStates, TwoDoubleClicksInTheExchangeStateSwapTwoWorks) {
  Build();
  doc.SetEditState(kStateExchange);
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->交换状态");
  // The saved bytes of the whole plan are the reference for "nothing changed".
  const std::string before = Bytes();
  // A single release does nothing.
  QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, OnLine(a));
  EXPECT_TRUE(Bytes() == before);
  // The same work twice cancels.
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, OnLine(a));
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, OnLine(a));
  EXPECT_TRUE(Bytes() == before);
  // The third and fourth double-clicks pick A, then D. They swap name and run time, and B, which
  // starts at A's end node, then starts on day 3.
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, OnLine(a));
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, OnLine(d));
  EXPECT_EQ(W(a).WorkName, "丁");
  EXPECT_EQ(W(a).RunTime, 3);
  EXPECT_EQ(W(d).WorkName, "甲");
  EXPECT_EQ(W(d).RunTime, 5);
  EXPECT_EQ(W(b).CalStart, 3);
  // One undo restores every byte, so the swap is a single undo step.
  ASSERT_TRUE(doc.Editor().Undo());
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(CheckStates, DraggingANodeOntoAnotherInTheAdjustStateMergesThem) {
  Build();
  doc.SetEditState(kStateAdjust);
  const std::string before = Bytes();
  // The undo count shows that the refused drag pushes no step and the merge pushes exactly one.
  const int undos = Undos();
  // Onto a node it leads to: refused.
  Drag(Node(W(a).StartNode), Node(W(b).EndNode));
  EXPECT_EQ(prompter->shown, std::vector<std::string>{kAdjustLoopMessage});
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(Undos(), undos);
  // A drag that ends nowhere changes nothing.
  prompter->shown.clear();
  Drag(Node(W(d).EndNode), Node(W(d).EndNode) + QPoint(30, 60));
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_TRUE(Bytes() == before);
  // D's end node onto A's end node: one node.
  Drag(Node(W(d).EndNode), Node(W(a).EndNode));
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(W(d).EndNode, W(a).EndNode);
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_TRUE(doc.Editor().Undo());
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(CheckStates, DraggingTheEndOfAWorkMovesItToTheNodeItIsDroppedOn) {
  Build();
  doc.SetEditState(kStateAdjust);
  const uint16_t target = W(b).EndNode;
  // A point at 0.9 of D's length lies near its end node, so dropping it on B's end node moves only
  // that end.
  const QPoint at = OnLine(d, 0.9);
  Drag(at, Node(target));
  // On failure, prints the prompter's messages and the line's geometry against the pressed x.
  EXPECT_EQ(W(d).EndNode, target) << ::testing::PrintToString(prompter->shown) << " line " << Line(d)->left
                                  << "+" << Line(d)->linelength << " at " << at.x();
  EXPECT_EQ(W(d).StartNode, W(a).StartNode);
}

TEST_F(CheckStates, AFrameRoundAChainGroupsItAndADoubleClickUngroupsIt) {
  Build();
  doc.SetEditState(kStateComponent);
  TKyWorkLine* la = Line(a);
  TKyWorkLine* lc = Line(c);
  ASSERT_TRUE(la && lc);
  // The frame runs from 10 left and 20 above A to 10 right and 20 below C. It covers row 1 but not
  // D on row 3.
  const QPoint from = Screen({la->left - 10, la->vertpos - 20});
  const QPoint to = Screen({lc->left + lc->linelength + 10, lc->vertpos + 20});
  // The answer 1 makes the framed chain a component: A gets code 1, B 3, C 2, and D, outside the
  // frame, keeps 0.
  dialogs.componentAnswers.push_back(1);
  Drag(from, to);
  EXPECT_EQ(dialogs.componentAsked, 1);
  EXPECT_EQ(ComponentCode(W(a)), 1);
  EXPECT_EQ(ComponentCode(W(b)), 3);
  EXPECT_EQ(ComponentCode(W(c)), 2);
  EXPECT_EQ(ComponentCode(W(d)), 0);
  // The adjust state now refuses a member.
  doc.SetEditState(kStateAdjust);
  prompter->shown.clear();
  // A press and release near a member's end in the adjust state is refused with the component
  // message.
  QTest::mousePress(&Canvas(), Qt::LeftButton, {}, OnLine(a, 0.9));
  QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, OnLine(a, 0.9));
  EXPECT_EQ(prompter->shown, std::vector<std::string>{kAdjustComponentWorkMessage});
  doc.SetEditState(kStateComponent);
  // A double-click answered with -1 clears the codes of all three members.
  dialogs.componentAnswers.push_back(-1);
  QTest::mouseDClick(&Canvas(), Qt::LeftButton, {}, OnLine(a));
  for (uint16_t id : {a, b, c}) EXPECT_EQ(ComponentCode(W(id)), 0);
}

}  // namespace
}  // namespace varuno
