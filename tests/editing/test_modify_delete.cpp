// Modifying and deleting works through the editor's door: the row helpers,
// deleting with the gap kept or closed, components deleted whole, row
// moves, duration drags (one undo step per drag) and the modify dialog.
// Refusals leave the plan bytes and the undo stack as they were.
#include <gtest/gtest.h>

#include "chartshapes/workline.h"
#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/deletework.h"
#include "editing/modifywork.h"
#include "editing/rows.h"

namespace varuno {
namespace {

using test::Document;

class ModifyTest : public ::testing::Test {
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
  TNodeRec* N(uint16_t id) { return doc.plan.FindNode(id); }
  int Day(uint16_t node) { return N(node)->NodeTime; }
  int Undos() { return doc.plan.StackCount(TPlan::Stack::Undo); }
  TKyWorkLine* Line(uint16_t id) {
    for (TKyWorkLine* l : doc.chart.WorkShapes)
      if (l && l->workid == id) return l;
    return nullptr;
  }
  // 1 --A(10)--> 2 --B(5)--> 3 --C(10)--> 4 on row 1.
  void Chain3() {
    ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
    doc.dialogs.Then([](Twork& w) { w.RunTime = 5; });
    ASSERT_EQ(Add(W(1).EndNode, 0, 10, 15, 1), 2);
    ASSERT_EQ(Add(W(2).EndNode, 0, 15, 25, 1), 3);
  }
  // Checks that a refused edit changed nothing.
  struct Unchanged {
    ModifyTest& t;
    std::string bytes;
    int undos;
    explicit Unchanged(ModifyTest& test) : t(test), bytes(test.doc.Bytes()), undos(test.Undos()) {}
    void Check() {
      EXPECT_TRUE(t.doc.Bytes() == bytes);
      EXPECT_EQ(t.Undos(), undos);
    }
  };

  Document doc;
};

// --- row helpers ------------------------------------------------------------------

// A node with works on given rows: `in` end at it, `out` start at it.
struct RowCase {
  std::vector<int> in, out;
  int proposed, side, expected;
};

TEST_F(ModifyTest, ChooseNodeRowPicksTheRowOfItsWorks) {
  const RowCase cases[] = {
      {{}, {2, 4}, 3, 1, 3},      // no near works (side 1: those ending here): the proposal
      {{1, 5}, {3}, 5, 1, 5},     // the proposal is a near work's row
      {{1, 4}, {4, 9}, 7, 1, 4},  // a near and a far work share row 4
      {{2, 6}, {8}, 3, 1, 6},     // otherwise the row nearest to all: the median
      {{2, 6}, {7, 9}, 3, 1, 6},  // even count: the lower median (smallest on ties)
      {{7}, {2, 3}, 1, 2, 3},     // side 2: the works starting here are near
  };
  for (const RowCase& c : cases) {
    TPlan& plan = doc.plan;
    plan.ClearWorksAndNodes();
    TNodeRec* hub = plan.AddNode();
    hub->NodeID = 1;
    uint16_t next = 2;
    auto work = [&](int row, bool in) {
      TNodeRec* other = plan.AddNode();
      other->NodeID = next++;
      Twork* w = plan.AddWork();
      w->WorkID = other->NodeID;
      w->StartNode = in ? other->NodeID : 1;
      w->EndNode = in ? 1 : other->NodeID;
      w->VertPos = static_cast<uint16_t>(row);
    };
    for (int r : c.in) work(r, true);
    for (int r : c.out) work(r, false);
    EXPECT_EQ(ChooseNodeRow(plan, 1, c.proposed, c.side), c.expected) << c.proposed;
    EXPECT_EQ(plan.FindNode(1)->VertPos, c.expected);
    for (const auto& w : plan.Works) EXPECT_EQ(w->EndNode == 1 ? w->VertPos2 : w->VertPos1, c.expected);
  }
}

TEST_F(ModifyTest, FitNodeRowAndCompactRows) {
  ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
  const uint16_t n1 = W(1).StartNode;
  ASSERT_EQ(Add(n1, 0, 0, 8, 3), 2);
  ASSERT_EQ(W(2).VertPos, 3);
  // Node 1 on row 5, where none of its works lies: the largest row above.
  N(n1)->VertPos = 5;
  FitNodeRow(doc.plan, n1);
  EXPECT_EQ(N(n1)->VertPos, 3);
  EXPECT_EQ(W(1).VertPos1, 3);
  // Above all its works: the smallest row below.
  N(n1)->VertPos = 0;
  FitNodeRow(doc.plan, n1);
  EXPECT_EQ(N(n1)->VertPos, 1);
  // On a row of one of its works: unchanged.
  FitNodeRow(doc.plan, n1);
  EXPECT_EQ(N(n1)->VertPos, 1);
  // Rows 3 and 5: everything moves up by two.
  W(1).VertPos = W(1).VertPos1 = W(1).VertPos2 = 3;
  W(2).VertPos = 5;
  CompactRows(doc.plan);
  EXPECT_EQ(W(1).VertPos, 1);
  EXPECT_EQ(W(2).VertPos, 3);
  EXPECT_EQ(N(W(1).EndNode)->VertPos, 1);
}

// Found by the random editing test: a work added between two existing nodes
// pushes the works after it later, into a work further along their row.
TEST_F(ModifyTest, AWorkPushedByAnAddedWorkDoesNotLieOverTheNextOnItsRow) {
  ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
  ASSERT_EQ(Add(W(1).EndNode, 0, 10, 20, 1), 2);
  ASSERT_EQ(Add(0, 0, 25, 30, 1), 3);  // on row 1 too, not joined
  ASSERT_FALSE(WorksOverlap(doc.plan, W(2), W(3)));
  doc.dialogs.Then([](Twork& w) { w.RunTime = 20; });
  ASSERT_EQ(Add(W(1).StartNode, W(1).EndNode, 0, 10, 3), 4);
  EXPECT_EQ(W(2).CalStart, 20);
  EXPECT_FALSE(WorksOverlap(doc.plan, W(2), W(3)));
  EXPECT_NE(W(2).VertPos, W(3).VertPos);
}

// --- deleting ---------------------------------------------------------------------

TEST_F(ModifyTest, DeletingAChainsLastWorkDropsItsEndNode) {
  Chain3();
  const uint16_t n4 = W(3).EndNode;
  EXPECT_TRUE(DeleteWorks(doc.editor, {3}, false));
  EXPECT_EQ(doc.plan.Works.size(), 2u);
  EXPECT_EQ(N(n4), nullptr);
  EXPECT_EQ(doc.plan.Nodes.size(), 3u);
  EXPECT_EQ(Line(3), nullptr);
}

TEST_F(ModifyTest, DeletingTheOnlyWorkBetweenTwoUsedNodesJoinsThemUnlessTheGapIsKept) {
  for (bool keepGap : {false, true}) {
    SCOPED_TRACE(keepGap);
    doc.plan.ClearWorksAndNodes();
    Chain3();
    const std::string before = doc.Bytes();
    const uint16_t n2 = W(2).StartNode, n3 = W(2).EndNode;
    ASSERT_TRUE(DeleteWorks(doc.editor, {2}, keepGap));
    if (keepGap) {
      EXPECT_EQ(W(3).StartNode, n3);
      EXPECT_NE(N(n3), nullptr);
      EXPECT_EQ(W(3).CalStart, 15);
    } else {
      // The end node fell onto the start node: C follows A at once.
      EXPECT_EQ(W(3).StartNode, n2);
      EXPECT_EQ(N(n3), nullptr);
      EXPECT_EQ(W(3).CalStart, 10);
      EXPECT_EQ(Day(W(3).EndNode), 20);
    }
    doc.editor.Undo();
    EXPECT_TRUE(doc.Bytes() == before);
  }
}

TEST_F(ModifyTest, AWorkWhoseOnlySiblingIsAuxiliaryIsNotDeleted) {
  ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
  ASSERT_EQ(Add(W(1).EndNode, 0, 10, 20, 1), 2);
  const uint16_t n1 = W(1).StartNode, n3 = W(2).EndNode;
  ASSERT_EQ(Add(n1, n3, 0, 20, 3), 3);
  doc.dialogs.Then([](Twork& w) { w.WorkType = kAuxiliaryWork; });
  ASSERT_EQ(Add(n1, n3, 0, 20, 5), 4);
  Unchanged same(*this);
  EXPECT_FALSE(DeleteWorks(doc.editor, {3}, false));
  EXPECT_EQ(doc.prompter->shown, std::vector<std::string>{kAuxiliarySiblingMessage});
  same.Check();
}

TEST_F(ModifyTest, DeletingTheTopRowMovesEveryRowUp) {
  ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
  ASSERT_EQ(Add(0, 0, 0, 6, 3), 2);
  ASSERT_EQ(W(2).VertPos, 3);
  ASSERT_TRUE(DeleteWorks(doc.editor, {1}, false));
  EXPECT_EQ(W(2).VertPos, 1);
  EXPECT_EQ(N(W(2).StartNode)->VertPos, 1);
  EXPECT_EQ(N(W(2).EndNode)->VertPos, 1);
}

TEST_F(ModifyTest, DoubleClickDeletesAfterConfirmationAndAComponentWhole) {
  Chain3();
  // Cancelled: nothing happens.
  {
    Unchanged same(*this);
    doc.prompter->answers.push_back(Answer::Cancel);
    EXPECT_FALSE(DblClickDel(doc.editor, Line(3), false));
    EXPECT_EQ(doc.prompter->shown.back(), "确定要删除工作[工作3]吗？");
    same.Check();
  }
  // A and B form a component: a double click on either deletes both, in
  // one undo step, after the list of their names.
  W(1).AsComponentB = 1;
  W(2).AsComponentA = 1;
  struct Lister : test::ScriptedDialogs {
    std::vector<std::vector<std::string>> lists;
    bool accept = true;
    bool DeleteSelection(const std::vector<std::string>& names) override {
      lists.push_back(names);
      return accept;
    }
  } lister;
  doc.editor.SetDialogs(&lister);
  lister.accept = false;
  EXPECT_FALSE(DblClickDel(doc.editor, Line(2), false));
  lister.accept = true;
  const int undos = Undos();
  EXPECT_TRUE(DblClickDel(doc.editor, Line(2), false));
  ASSERT_EQ(lister.lists.size(), 2u);
  EXPECT_EQ(lister.lists[1], (std::vector<std::string>{"工作1", "工作2"}));
  EXPECT_EQ(Undos(), undos + 1);
  ASSERT_EQ(doc.plan.Works.size(), 1u);
  EXPECT_EQ(doc.plan.Works[0]->WorkID, 3);
  doc.editor.SetDialogs(&doc.dialogs);
}

TEST_F(ModifyTest, UpDelNeedsTwoSelectedLinesAndCancelKeepsThem) {
  Chain3();
  doc.canvas.SetSelection({Line(1)});
  EXPECT_FALSE(UpDel(doc.editor));  // one line: nothing
  struct No : test::ScriptedDialogs {
    bool DeleteSelection(const std::vector<std::string>&) override { return false; }
  } no;
  doc.editor.SetDialogs(&no);
  doc.canvas.SetSelection({Line(1), Line(3)});
  {
    Unchanged same(*this);
    EXPECT_FALSE(UpDel(doc.editor));
    same.Check();
  }
  doc.editor.SetDialogs(&doc.dialogs);
  doc.canvas.SetSelection({Line(1), Line(3)});
  EXPECT_TRUE(UpDel(doc.editor));
  ASSERT_EQ(doc.plan.Works.size(), 1u);
  EXPECT_EQ(doc.plan.Works[0]->WorkID, 2);
}

// --- modifying --------------------------------------------------------------------

TEST_F(ModifyTest, ADurationDragIsOneUndoStepAndMovesTheSuccessors) {
  Chain3();
  const std::string before = doc.Bytes();
  const int undos = Undos();
  ASSERT_TRUE(StretchWork(doc.editor, 1, 2, true));
  ASSERT_TRUE(StretchWork(doc.editor, 1, 3, false));
  ASSERT_TRUE(StretchWork(doc.editor, 1, -1, false));
  EXPECT_EQ(W(1).RunTime, 14);
  EXPECT_EQ(W(2).CalStart, 14);
  EXPECT_EQ(W(3).CalStart, 19);
  EXPECT_EQ(Undos(), undos + 1);
  doc.editor.Undo();
  EXPECT_TRUE(doc.Bytes() == before);
}

TEST_F(ModifyTest, ADurationDragStaysBetweenOneAndTenThousandDays) {
  Chain3();  // B lasts 5 days
  struct Case {
    uint16_t work;
    int days;
    bool allowed;
  };
  doc.dialogs.Then([](Twork& w) {
    w.WorkType = kDummyWork;
    w.RunTime = 0;
  });
  const uint16_t dummy = Add(W(1).EndNode, W(3).EndNode, 10, 25, 3);
  ASSERT_NE(dummy, 0);
  const Case cases[] = {{2, -3, true}, {2, -4, false}, {2, 9994, true}, {2, 9995, false}, {dummy, 5, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CanStretch(doc.plan, c.work, c.days), c.allowed) << c.days;
    if (!c.allowed) {
      Unchanged same(*this);
      EXPECT_FALSE(StretchWork(doc.editor, c.work, c.days, true));
      same.Check();
    }
  }
}

TEST_F(ModifyTest, RowMovesNeedAFullRowAndLiftWhatTheyWouldCover) {
  ASSERT_EQ(Add(0, 0, 0, 10, 1), 1);
  const uint16_t n1 = W(1).StartNode;
  ASSERT_EQ(Add(n1, 0, 0, 8, 3), 2);
  const int ls = doc.plan.Settings.LineSpacing;
  // Less than one row pitch: nothing.
  {
    Unchanged same(*this);
    EXPECT_FALSE(UpModify(doc.editor, Line(2), doc.RowY(3), doc.RowY(3) + ls - 1));
    same.Check();
  }
  // To row 5.
  ASSERT_TRUE(UpModify(doc.editor, Line(2), doc.RowY(3), doc.RowY(5)));
  EXPECT_EQ(W(2).VertPos, 5);
  EXPECT_EQ(N(W(2).EndNode)->VertPos, 5);
  EXPECT_EQ(W(1).VertPos, 1);
  // Onto row 1, over A: the moved work keeps row 1 and A moves down.
  ASSERT_TRUE(UpModify(doc.editor, Line(2), doc.RowY(5), doc.RowY(1)));
  EXPECT_EQ(W(2).VertPos, 1);
  EXPECT_EQ(W(1).VertPos, 2);
  EXPECT_FALSE(WorksOverlap(doc.plan, W(1), W(2)));
  // The row under the pointer: a point just below a row's line counts as the next row.
  const int top = doc.chart.ChartTop;
  for (auto [y, row] :
       {std::pair{top + 5, 1}, {top + 2 * ls, 2}, {top + 2 * ls + 1, 3}, {top + 3 * ls - ls / 3, 3}})
    EXPECT_EQ(RowAtY(doc.editor, y), row) << y;
}

TEST_F(ModifyTest, TheModifyDialogChangesDurationNameAndRefusesBadMilestones) {
  Chain3();
  // A longer B moves C on.
  doc.dialogs.Then([](Twork& w) {
    w.RunTime = 8;
    w.WorkName = "砌墙";
  });
  ASSERT_TRUE(DblClickModify(doc.editor, 2));
  EXPECT_EQ(doc.dialogs.requests.back().InfoMode, 2);
  EXPECT_EQ(W(2).RunTime, 8);
  EXPECT_EQ(W(2).WorkName, "砌墙");
  EXPECT_EQ(W(3).CalStart, 18);
  // B has a predecessor and a successor: no milestone.
  {
    Unchanged same(*this);
    doc.dialogs.Then([](Twork& w) { w.WorkType = kMilestone; });
    EXPECT_FALSE(DblClickModify(doc.editor, 2));
    EXPECT_EQ(doc.prompter->shown.back(), kModifyMilestoneMessage);
    // An auxiliary work needs another path between its nodes.
    doc.dialogs.Then([](Twork& w) { w.WorkType = kAuxiliaryWork; });
    EXPECT_FALSE(DblClickModify(doc.editor, 2));
    EXPECT_EQ(doc.prompter->shown.back(), kModifyAuxiliaryMessage);
    // Cancelled.
    doc.dialogs.Cancel();
    EXPECT_FALSE(DblClickModify(doc.editor, 2));
    same.Check();
  }
  // The last work may become a milestone: it takes no time.
  doc.dialogs.Then([](Twork& w) { w.WorkType = kMilestone; });
  ASSERT_TRUE(DblClickModify(doc.editor, 3));
  EXPECT_EQ(W(3).RunTime, 0);
  EXPECT_EQ(W(3).CalStart, 18);
}

TEST_F(ModifyTest, ALaterForcedStartMovesTheWorkAndItsSuccessors) {
  Chain3();
  doc.dialogs.Then([](Twork& w) { w.ForceStart = 14; });
  ASSERT_TRUE(DblClickModify(doc.editor, 2));
  EXPECT_EQ(W(2).ForceStart, 14);
  EXPECT_EQ(W(2).CalStart, 14);
  EXPECT_EQ(W(3).CalStart, 19);
}

TEST_F(ModifyTest, ChoosingAPredecessorThatWouldCloseALoopIsRefused) {
  Chain3();
  Unchanged same(*this);
  EXPECT_FALSE(ApplyPreNext(doc.editor, 1, 3, 0));
  EXPECT_EQ(doc.prompter->shown.back(), kPreNextMessage);
  same.Check();
}

}  // namespace
}  // namespace varuno
