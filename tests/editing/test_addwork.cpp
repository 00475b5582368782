// Adding works through the editor's door: new and existing nodes, the rules
// of the work dialog's types, loops refused, inserts by double click,
// ReattachWork, undo and redo to the byte, and the chart's selection kept by
// ID across rebuilds.
#include <gtest/gtest.h>

#include <algorithm>

#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editfixture.h"
#include "editing/addwork.h"

namespace varuno {
namespace {

using test::Document;

class AddWorkTest : public ::testing::Test {
 protected:
  uint16_t Add(uint16_t s, uint16_t e, int sDay, int eDay, int row) {
    TAddRequest r;
    r.StartNode = s;
    r.EndNode = e;
    r.StartDay = sDay;
    r.EndDay = eDay;
    r.RowY = doc.RowY(row);
    return AddWork(doc.editor, r);
  }
  Twork& W(uint16_t id) { return *doc.plan.FindWork(id); }
  int Day(uint16_t node) { return doc.plan.FindNode(node)->NodeTime; }
  int Undos() { return doc.plan.StackCount(TPlan::Stack::Undo); }
  int Redos() { return doc.plan.StackCount(TPlan::Stack::Redo); }
  // 1 --A(10)--> 2 --B(10)--> 3, on row 1.
  void Chain() {
    ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
    ASSERT_EQ(Add(W(1).EndNode, 0, 10, 20, 1), 2);
  }

  Document doc;
};

TEST_F(AddWorkTest, TheFirstWorkStartsANetworkAtDayZeroOnRowOne) {
  EXPECT_EQ(Add(0, 0, 5, 15, 3), 1);
  ASSERT_EQ(doc.plan.Works.size(), 1u);
  ASSERT_EQ(doc.plan.Nodes.size(), 2u);
  const Twork& a = W(1);
  EXPECT_EQ(a.WorkName, "工作1");
  EXPECT_EQ(a.RunTime, 10);
  EXPECT_EQ(a.VertPos, 1);
  EXPECT_EQ(Day(a.StartNode), 0);
  EXPECT_EQ(Day(a.EndNode), 10);
  EXPECT_TRUE(doc.plan.Modified);
  EXPECT_EQ(Undos(), 1);
  // The dialog was asked in add mode with the prepared record.
  ASSERT_EQ(doc.dialogs.requests.size(), 1u);
  EXPECT_EQ(doc.dialogs.requests[0].InfoMode, 1);
  // The chart shows it.
  ASSERT_EQ(doc.chart.WorkShapes.size(), 1u);
  EXPECT_EQ(doc.chart.WorkShapes[0]->workid, 1);
}

TEST_F(AddWorkTest, AChainAParallelBranchAndADummy) {
  Chain();
  const uint16_t n1 = W(1).StartNode, n2 = W(1).EndNode, n3 = W(2).EndNode;
  EXPECT_EQ(W(2).StartNode, n2);
  // A branch on row 3 from node 1 that joins node 3 again.
  doc.dialogs.Then([](Twork& w) { w.RunTime = 12; });
  const uint16_t c = Add(n1, 0, 0, 12, 3);
  ASSERT_EQ(c, 3);
  const uint16_t n4 = W(c).EndNode;
  EXPECT_EQ(Day(n4), 12);
  EXPECT_EQ(W(c).VertPos, 3);
  doc.dialogs.Then([](Twork& w) { w.RunTime = 5; });
  const uint16_t e = Add(n4, n3, 12, 20, 3);
  ASSERT_EQ(e, 4);
  EXPECT_EQ(W(e).StartNode, n4);
  EXPECT_EQ(W(e).EndNode, n3);
  // A dummy from node 2 to the branch.
  doc.dialogs.Then([](Twork& w) {
    w.WorkType = kDummyWork;
    w.RunTime = 0;
  });
  const uint16_t d = Add(n2, n4, 10, 12, 2);
  ASSERT_EQ(d, 5);
  EXPECT_EQ(W(d).WorkType, kDummyWork);
  EXPECT_EQ(W(d).RunTime, 0);
  EXPECT_EQ(doc.plan.Works.size(), 5u);
  EXPECT_EQ(doc.plan.Nodes.size(), 4u);
  EXPECT_EQ(Undos(), 5);
  EXPECT_TRUE(doc.prompter->shown.empty());
  // Computed: node 3 waits for the longer path 1-2-(dummy)-4-3.
  EXPECT_EQ(Day(n3), 20);
  EXPECT_EQ(W(e).CalStart, 12);
}

TEST_F(AddWorkTest, AWorkThatWouldCloseALoopIsRefusedAndChangesNothing) {
  Chain();
  doc.editor.Undo();  // something on the redo stack, to see it survive
  doc.editor.Redo();
  doc.editor.Undo();
  ASSERT_EQ(Redos(), 1);
  ASSERT_EQ(Add(W(1).EndNode, 0, 10, 20, 1), 2);  // a new edit clears it
  doc.editor.Undo();
  const std::string before = doc.Bytes();
  const int undos = Undos(), redos = Redos();
  const uint16_t n1 = W(1).StartNode, n2 = W(1).EndNode;
  struct Case {
    uint16_t s, e;
    bool reversed;
  };
  // Forward from node 2 back to node 1; drawn right to left from node 2
  // onto node 1 (the work would leave node 2 and come back before node 1);
  // a node onto itself.
  for (const Case c : {Case{n2, n1, false}, Case{n1, n2, true}, Case{n2, n2, false}}) {
    doc.prompter->shown.clear();
    TAddRequest r;
    r.StartNode = c.s;
    r.EndNode = c.e;
    r.StartDay = Day(c.s);
    r.EndDay = Day(c.e);
    r.RowY = doc.RowY(1);
    r.Reversed = c.reversed;
    EXPECT_EQ(AddWork(doc.editor, r), 0);
    EXPECT_EQ(doc.prompter->shown, std::vector<std::string>{kLoopMessage});
    EXPECT_TRUE(doc.Bytes() == before);
    EXPECT_EQ(Undos(), undos);
    EXPECT_EQ(Redos(), redos);
  }
}

TEST_F(AddWorkTest, RefusalsOfTheDialogsTypesChangeNothing) {
  Chain();
  const uint16_t n1 = W(1).StartNode, n2 = W(1).EndNode, n3 = W(2).EndNode;
  const std::string before = doc.Bytes();
  struct Case {
    uint16_t s, e;
    uint8_t type;
    const char* message;  // nullptr: cancelled, no message
  };
  const Case cases[] = {
      {n1, n3, kMilestone, "条件不满足，不能设置为里程碑"},  // two existing nodes
      {0, 0, kMilestone, "条件不满足，不能设置为里程碑"},    // two new nodes
      {n3, 0, kAuxiliaryWork, "条件不满足，辅助工作的起始节点间必须有工作"},
      {n1, n2, kRealWork, nullptr},
  };
  for (const Case& c : cases) {
    doc.prompter->shown.clear();
    if (c.message) {
      doc.dialogs.Then([type = c.type](Twork& w) { w.WorkType = type; });
    } else {
      doc.dialogs.Cancel();
    }
    EXPECT_EQ(Add(c.s, c.e, 30, 40, 4), 0);
    EXPECT_EQ(doc.prompter->shown.size(), c.message ? 1u : 0u);
    if (c.message && !doc.prompter->shown.empty()) {
      EXPECT_EQ(doc.prompter->shown[0], c.message);
    }
    EXPECT_TRUE(doc.Bytes() == before);
    EXPECT_EQ(Undos(), 2);
  }
}

TEST_F(AddWorkTest, AMilestoneSitsOnTheDayOfItsExistingNode) {
  Chain();
  const uint16_t n3 = W(2).EndNode;
  doc.dialogs.Then([](Twork& w) { w.WorkType = kMilestone; });
  const uint16_t m = Add(n3, 0, 20, 25, 1);
  ASSERT_NE(m, 0);
  EXPECT_EQ(W(m).RunTime, 0);
  EXPECT_EQ(Day(W(m).EndNode), 20);
}

TEST_F(AddWorkTest, ADoubleClickOnANodeInsertsAWorkAfterIt) {
  Chain();
  const uint16_t n2 = W(1).EndNode;
  TNodeArc* arc = nullptr;
  for (TNodeArc* a : doc.chart.NodeShapes)
    if (a && a->NodeId == n2) arc = a;
  ASSERT_NE(arc, nullptr);
  ASSERT_TRUE(DblClickAdd(doc.editor, arc->Xpos, arc->Ypos, arc));
  ASSERT_EQ(doc.plan.Works.size(), 3u);
  const Twork& inserted = W(3);
  EXPECT_EQ(inserted.StartNode, n2);
  EXPECT_EQ(inserted.RunTime, 10);
  // B now follows the new work and ends 10 days later.
  EXPECT_EQ(W(2).StartNode, inserted.EndNode);
  EXPECT_EQ(W(2).CalStart, 20);
  EXPECT_EQ(Day(W(2).EndNode), 30);
  EXPECT_EQ(Undos(), 3);  // one step
}

TEST_F(AddWorkTest, ADoubleClickOnEmptySpaceAddsATenDayWork) {
  Chain();
  // Left of the plan area: from day 0.
  ASSERT_TRUE(DblClickAdd(doc.editor, doc.chart.ChartLeft - 20, doc.RowY(4), nullptr));
  EXPECT_EQ(W(3).RunTime, 10);
  EXPECT_EQ(Day(W(3).StartNode), 0);
  EXPECT_EQ(W(3).VertPos, 4);
}

TEST_F(AddWorkTest, ReattachWorkMovesAnEndToAnotherNode) {
  Chain();
  doc.dialogs.Then([](Twork& w) { w.RunTime = 30; });
  const uint16_t c = Add(W(1).StartNode, 0, 0, 30, 3);  // 1 -> 4 at day 30
  const uint16_t n3 = W(2).EndNode, n4 = W(c).EndNode;
  ASSERT_TRUE(ReattachWork(doc.editor, 2, 2, n4));
  EXPECT_EQ(W(2).EndNode, n4);
  EXPECT_EQ(doc.plan.FindNode(n3), nullptr);  // no work uses it any more
  EXPECT_EQ(W(2).VertPos2, doc.plan.FindNode(n4)->VertPos);
  // A start moved onto a later node pushes the work's end along.
  const uint16_t n2 = W(1).EndNode;
  ASSERT_TRUE(ReattachWork(doc.editor, c, 1, n2));
  EXPECT_EQ(W(c).StartNode, n2);
  EXPECT_EQ(Day(n4), 40);
  // Onto its own end: a loop, refused.
  doc.prompter->shown.clear();
  const std::string before = doc.Bytes();
  EXPECT_FALSE(ReattachWork(doc.editor, c, 1, n4));
  EXPECT_EQ(doc.prompter->shown, std::vector<std::string>{kLoopMessage});
  EXPECT_TRUE(doc.Bytes() == before);
}

TEST_F(AddWorkTest, UndoRestoresTheSavedBytesAndRedoTheChange) {
  Chain();
  const std::string before = doc.Bytes();
  ASSERT_TRUE(DblClickAdd(doc.editor, doc.chart.ChartLeft + 50, doc.RowY(2), nullptr));
  const std::string after = doc.Bytes();
  ASSERT_NE(before, after);
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_TRUE(doc.Bytes() == before);
  ASSERT_TRUE(doc.editor.Redo());
  EXPECT_TRUE(doc.Bytes() == after);
  ASSERT_TRUE(doc.editor.Undo());
  ASSERT_TRUE(doc.editor.Undo());
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_TRUE(doc.plan.Works.empty());
  EXPECT_FALSE(doc.editor.Undo());
}

TEST_F(AddWorkTest, TheHistoryIsTenStepsDeep) {
  std::vector<std::string> states{doc.Bytes()};
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(DblClickAdd(doc.editor, doc.chart.ChartLeft + 10, doc.RowY(1 + 2 * i), nullptr));
    states.push_back(doc.Bytes());
  }
  // A refusal on a full history drops nothing from it.
  doc.dialogs.Cancel();
  EXPECT_FALSE(DblClickAdd(doc.editor, doc.chart.ChartLeft + 10, doc.RowY(30), nullptr));
  EXPECT_EQ(Undos(), 10);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(doc.editor.Undo());
  EXPECT_FALSE(doc.editor.Undo());
  EXPECT_TRUE(doc.Bytes() == states[1]);  // the state after the first edit
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(doc.editor.Redo());
  EXPECT_TRUE(doc.Bytes() == states[11]);
}

// The chart's shapes sit in slots parallel to the work list. A rebuild after
// the list was reordered must leave the selection on the same work, not on
// whatever work now owns the selected shape's slot.
TEST_F(AddWorkTest, TheSelectionFollowsTheWorkAcrossARebuild) {
  Chain();
  ASSERT_NE(Add(W(1).StartNode, 0, 0, 10, 3), 0);
  TKyWorkLine* first = nullptr;
  for (TKyWorkLine* l : doc.chart.WorkShapes)
    if (l && l->workid == 1) first = l;
  ASSERT_NE(first, nullptr);
  doc.canvas.SelectShapeById(first->ShapeId);
  std::rotate(doc.plan.Works.begin(), doc.plan.Works.begin() + 1, doc.plan.Works.end());
  doc.editor.Rebuild();
  auto* selected = dynamic_cast<TKyWorkLine*>(doc.canvas.SelectedShape());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->workid, 1);
  EXPECT_EQ(selected->Caption, "工作1");
}

}  // namespace
}  // namespace varuno
