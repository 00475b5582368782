// Rearranging the network through the editor's door: the logic check (start
// and end nodes, redundant dummy works), merging nodes, moving one end of a
// work, exchanging works, grouping and ungrouping components. Every refusal
// leaves the plan's bytes and both stacks as they were; every change is one
// undo step that gives back the exact bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "chartshapes/workline.h"
#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/exchange.h"
#include "editing/logiccheck.h"
#include "model/components.h"
#include "schedule/logiccheck.h"

namespace varuno {
namespace {

using test::Document;

// The work dialog scripted as in the other editing tests, plus the check
// and component dialogs.
struct CheckDialogs : test::ScriptedDialogs {
  bool checkAccepted = true, startEnd = true, logic = true;
  std::deque<int> componentAnswers;
  struct ComponentAsk {
    std::string label;
    std::vector<std::string> names;
    bool canGroup, canUngroup;
  };
  std::vector<ComponentAsk> componentAsks;
  bool PertCheck(bool* s, bool* l) override {
    *s = startEnd;
    *l = logic;
    return checkAccepted;
  }
  int Component(const std::string& label, const std::vector<std::string>& names, bool canGroup,
                bool canUngroup) override {
    componentAsks.push_back({label, names, canGroup, canUngroup});
    if (componentAnswers.empty()) return 0;
    const int a = componentAnswers.front();
    componentAnswers.pop_front();
    return a;
  }
};

class CheckingTest : public ::testing::Test {
 protected:
  CheckingTest() { doc.editor.SetDialogs(&dialogs); }

  // A work from node s (0: new) to node e (0: new) over the given days.
  uint16_t Add(uint16_t s, uint16_t e, int sDay, int eDay, int row, uint8_t type = kRealWork) {
    dialogs.Then([type, d = eDay - sDay](Twork& w) {
      w.WorkType = type;
      w.RunTime = static_cast<uint16_t>(type == kRealWork ? d : 0);
    });
    TAddRequest r;
    r.StartNode = s;
    r.EndNode = e;
    r.StartDay = sDay;
    r.EndDay = eDay;
    r.RowY = doc.RowY(row);
    const uint16_t id = AddWork(doc.editor, r);
    EXPECT_NE(id, 0) << "adding " << sDay << "-" << eDay << " on row " << row;
    return id;
  }
  Twork& W(uint16_t id) { return *doc.plan.FindWork(id); }
  int Day(uint16_t node) { return doc.plan.FindNode(node)->NodeTime; }
  int Undos() { return doc.plan.StackCount(TPlan::Stack::Undo); }
  std::vector<std::string>& Shown() { return doc.prompter->shown; }

  // Runs `op`, which must refuse with `message`, and checks that nothing
  // changed: bytes, undo and redo stacks.
  template <class Op>
  void ExpectRefused(const char* message, Op op) {
    const std::string before = doc.Bytes();
    const int undos = Undos(), redos = doc.plan.StackCount(TPlan::Stack::Redo);
    Shown().clear();
    EXPECT_FALSE(op());
    if (message) {
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
    } else {
      EXPECT_TRUE(Shown().empty());
    }
    EXPECT_TRUE(doc.Bytes() == before);
    EXPECT_EQ(Undos(), undos);
    EXPECT_EQ(doc.plan.StackCount(TPlan::Stack::Redo), redos);
  }
  // One undo gives back `before` to the byte.
  void ExpectOneUndoGives(const std::string& before) {
    ASSERT_TRUE(doc.editor.Undo());
    EXPECT_TRUE(doc.Bytes() == before);
  }

  Document doc;
  CheckDialogs dialogs;
};

// --- the start and end nodes -------------------------------------------------

TEST_F(CheckingTest, StartAndEndNodesAreCountedOverTheWholeWorkList) {
  const uint16_t a = Add(0, 0, 0, 10, 1);
  Add(W(a).EndNode, 0, 10, 20, 1);
  EXPECT_TRUE(FindStartEndNodes(doc.plan).Good());
  // A second first work from its own day-0 node, and a node no work uses.
  Add(0, W(a).EndNode, 0, 10, 2);
  TNodeRec* lonely = doc.plan.AddNode();
  lonely->NodeID = 99;
  lonely->NodeCode = 9;
  const TStartEndNodes found = FindStartEndNodes(doc.plan);
  ASSERT_EQ(found.Starts.size(), 3u);
  ASSERT_EQ(found.Ends.size(), 2u);
  EXPECT_EQ(found.Starts.back().NodeID, 99);  // both a start
  EXPECT_EQ(found.Ends.back().NodeID, 99);    // and an end
  EXPECT_FALSE(found.Good());
}

TEST_F(CheckingTest, AChainHasOneStartAndOneEndAndTheCheckChangesNothing) {
  const uint16_t a = Add(0, 0, 0, 10, 1);
  Add(W(a).EndNode, 0, 10, 20, 1);
  const std::string before = doc.Bytes();
  dialogs.logic = false;
  Nedit_checkClick(doc.editor);
  EXPECT_EQ(Shown(), std::vector<std::string>{"只有唯一起终点"});
  EXPECT_TRUE(doc.Bytes() == before);
  EXPECT_EQ(Undos(), 2);
}

TEST_F(CheckingTest, ExtraStartAndEndNodesAreMergedOneUndoStepEach) {
  // 1 -A-> 2 -B-> 3, and C from its own day-0 node to 2, D from 2 to its own end.
  const uint16_t a = Add(0, 0, 0, 10, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 10, 20, 1);
  const uint16_t c = Add(0, W(a).EndNode, 0, 10, 2);
  const uint16_t d = Add(W(a).EndNode, 0, 10, 15, 3);
  const std::string before = doc.Bytes();
  const int undos = Undos();
  const TStartEndNodes found = FindStartEndNodes(doc.plan);
  ASSERT_EQ(found.Starts.size(), 2u);
  ASSERT_EQ(found.Ends.size(), 2u);
  const std::string question = StartEndQuestion(doc.plan);
  EXPECT_EQ(question, "有2个起点[" + std::to_string(found.Starts[0].NodeCode) + "," +
                          std::to_string(found.Starts[1].NodeCode) + "]，2个终点[" +
                          std::to_string(found.Ends[0].NodeCode) + "," +
                          std::to_string(found.Ends[1].NodeCode) + "]，是否要自动调整为唯一起始结束点？");

  // Cancelled: nothing.
  doc.prompter->answers.push_back(Answer::Cancel);
  EXPECT_EQ(CheckStartEndNodes(doc.editor), 0);
  EXPECT_TRUE(doc.Bytes() == before);
  EXPECT_EQ(Undos(), undos);

  doc.prompter->answers.push_back(Answer::Ok);
  EXPECT_EQ(CheckStartEndNodes(doc.editor), 2);
  EXPECT_TRUE(FindStartEndNodes(doc.plan).Good());
  EXPECT_EQ(W(a).StartNode, W(c).StartNode);
  EXPECT_EQ(W(b).EndNode, W(d).EndNode);
  EXPECT_EQ(Day(W(b).EndNode), 20);
  EXPECT_EQ(doc.plan.Nodes.size(), 3u);
  EXPECT_EQ(Undos(), undos + 2);
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_FALSE(FindStartEndNodes(doc.plan).Good());
  ExpectOneUndoGives(before);
}

// --- redundant dummy works ----------------------------------------------------

TEST_F(CheckingTest, WithoutDummyWorksTheLogicIsReportedCorrect) {
  const uint16_t a = Add(0, 0, 0, 10, 1);
  Add(W(a).EndNode, 0, 10, 20, 1);
  dialogs.startEnd = false;
  Nedit_checkClick(doc.editor);
  EXPECT_EQ(Shown(), std::vector<std::string>{"逻辑关系检查正确"});
}

TEST_F(CheckingTest, ADummyBesideARealWorkIsReportedAndDeletedOnYes) {
  const uint16_t a = Add(0, 0, 0, 10, 1);
  const uint16_t s = W(a).StartNode, e = W(a).EndNode;
  const uint16_t d = Add(s, e, 0, 10, 2, kDummyWork);
  Add(e, 0, 10, 20, 1);
  ASSERT_EQ(W(d).WorkType, kDummyWork);
  EXPECT_FALSE(IsDummyNeeded(doc.plan, W(d)));
  const std::string before = doc.Bytes();
  const std::string line = "节点:[" + std::to_string(W(d).StartNodeCode) + "]与节点:[" +
                           std::to_string(W(d).EndNodeCode) + "]之间的虚工作:[" + W(d).WorkName +
                           "]逻辑关系多余\n\r";
  const std::string question = "是否要删除此多余逻辑关系的工作[" + W(d).WorkName + "]？";

  // Reported, then "No": nothing changes.
  dialogs.startEnd = false;
  doc.prompter->answers.push_back(Answer::No);
  Nedit_checkClick(doc.editor);
  EXPECT_EQ(Shown(), (std::vector<std::string>{line, question}));
  EXPECT_TRUE(doc.Bytes() == before);

  Shown().clear();
  doc.prompter->answers.push_back(Answer::Yes);
  EXPECT_EQ(CheckRedundantDummies(doc.editor), 1);
  EXPECT_EQ(doc.plan.FindWork(d), nullptr);
  ASSERT_NE(doc.plan.FindWork(a), nullptr);  // the real work stays
  EXPECT_EQ(W(a).StartNode, s);
  EXPECT_EQ(W(a).EndNode, e);
  ExpectOneUndoGives(before);
}

TEST_F(CheckingTest, ADummyBypassedByAChainOfThreeWorksIsRedundant) {
  const uint16_t a = Add(0, 0, 0, 5, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 5, 10, 1);
  const uint16_t c = Add(W(b).EndNode, 0, 10, 15, 1);
  const uint16_t d = Add(W(a).StartNode, W(c).EndNode, 0, 15, 2, kDummyWork);
  EXPECT_FALSE(IsDummyNeeded(doc.plan, W(d)));
  // A dummy that is the only link between two branches is needed.
  const uint16_t x = Add(W(a).StartNode, 0, 0, 3, 3);
  const uint16_t y = Add(W(x).EndNode, W(c).EndNode, 3, 15, 3, kDummyWork);
  EXPECT_TRUE(IsDummyNeeded(doc.plan, W(y)));
  EXPECT_EQ(RedundantDummies(doc.plan), std::vector<uint16_t>{d});
}

TEST_F(CheckingTest, OfTwoDummiesThatBypassEachOtherOnlyOneIsDeleted) {
  // Two dummies from one node to another, each the other's bypass: deleting
  // both would lose the relation they carry.
  const uint16_t a = Add(0, 0, 0, 10, 1);
  const uint16_t b = Add(0, 0, 0, 4, 3);
  const uint16_t d1 = Add(W(b).EndNode, W(a).EndNode, 4, 10, 2, kDummyWork);
  const uint16_t d2 = Add(W(b).EndNode, W(a).EndNode, 4, 10, 4, kDummyWork);
  ASSERT_EQ(RedundantDummies(doc.plan).size(), 2u);
  doc.prompter->answers = {Answer::Yes, Answer::Yes};
  EXPECT_EQ(CheckRedundantDummies(doc.editor), 1);
  const bool oneLeft = (doc.plan.FindWork(d1) != nullptr) != (doc.plan.FindWork(d2) != nullptr);
  EXPECT_TRUE(oneLeft);
  EXPECT_TRUE(RedundantDummies(doc.plan).empty());
}

// --- merging nodes and moving work ends ---------------------------------------

TEST_F(CheckingTest, MergingNodesThatWouldCloseALoopOrPutAWorkOnItselfIsRefused) {
  const uint16_t a = Add(0, 0, 0, 10, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 10, 20, 1);
  const uint16_t n1 = W(a).StartNode, n2 = W(a).EndNode, n3 = W(b).EndNode;
  struct Case {
    uint16_t x, y;
  };
  for (const Case c : {Case{n1, n2}, Case{n2, n1}, Case{n1, n3}, Case{n3, n1}}) {
    ExpectRefused(kAdjustLoopMessage, [&] { return MergeNodes(doc.editor, c.x, c.y); });
    ExpectRefused(kAdjustLoopMessage, [&] { return AdjustNodes(doc.editor, c.x, c.y); });
  }
  ExpectRefused(nullptr, [&] { return MergeNodes(doc.editor, n1, n1); });
}

TEST_F(CheckingTest, MergingALaterEndNodeIntoAnEarlierOneMovesTheWorksAfterIt) {
  // 1 -A(10)-> 2 -C(5)-> 4 and 1 -B(6)-> 3: merging 3 into 2.
  const uint16_t a = Add(0, 0, 0, 10, 1);
  const uint16_t c = Add(W(a).EndNode, 0, 10, 15, 1);
  const uint16_t b = Add(W(a).StartNode, 0, 0, 6, 2);
  const uint16_t n2 = W(a).EndNode, n3 = W(b).EndNode;
  const std::string before = doc.Bytes();
  ASSERT_TRUE(AdjustNodes(doc.editor, n3, n2));
  EXPECT_EQ(W(b).EndNode, W(a).EndNode);
  EXPECT_EQ(W(c).StartNode, W(a).EndNode);
  EXPECT_EQ(Day(W(c).EndNode), 15);
  EXPECT_EQ(doc.plan.Nodes.size(), 3u);
  ExpectOneUndoGives(before);
}

TEST_F(CheckingTest, OneEndOfAWorkMovesToAnotherNodeUnlessThatClosesALoop) {
  // 1 -A-> 2 -B-> 3, and C from 1 to its own node 4 on row 2.
  const uint16_t a = Add(0, 0, 0, 10, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 10, 20, 1);
  const uint16_t c = Add(W(a).StartNode, 0, 0, 5, 2);
  const uint16_t n1 = W(a).StartNode, n2 = W(a).EndNode, n3 = W(b).EndNode;
  // Loops and a work on one node: refused.
  ExpectRefused(kAdjustLoopMessage, [&] { return AdjustWorkEnd(doc.editor, b, 2, n1); });
  ExpectRefused(kAdjustLoopMessage, [&] { return AdjustWorkEnd(doc.editor, b, 2, n2); });
  ExpectRefused(kAdjustLoopMessage, [&] { return AdjustWorkEnd(doc.editor, a, 1, n3); });
  // C's end onto node 3: its own end node goes.
  const std::string before = doc.Bytes();
  const std::size_t nodes = doc.plan.Nodes.size();
  ASSERT_TRUE(AdjustWorkEnd(doc.editor, c, 2, n3));
  EXPECT_EQ(W(c).EndNode, n3);
  EXPECT_EQ(doc.plan.Nodes.size(), nodes - 1);
  ExpectOneUndoGives(before);
  // C's start onto node 2.
  ASSERT_TRUE(AdjustWorkEnd(doc.editor, c, 1, n2));
  EXPECT_EQ(W(c).StartNode, n2);
  EXPECT_GE(W(c).CalStart, 10);
}

// --- exchange -----------------------------------------------------------------

TEST_F(CheckingTest, ExchangingAFiveAndAThreeDayWorkSwapsContentsAndMovesTheSuccessors) {
  // Row 1: A(5) then C(10); row 3: B(3) then D(10); both chains end at one node.
  const uint16_t a = Add(0, 0, 0, 5, 1);
  const uint16_t c = Add(W(a).EndNode, 0, 5, 15, 1);
  const uint16_t b = Add(W(a).StartNode, 0, 0, 3, 3);
  const uint16_t d = Add(W(b).EndNode, 0, 3, 13, 3);
  W(a).WorkName = "挖土";
  W(b).WorkName = "垫层";
  W(a).Leader = "张";
  W(b).PlanStart = 0;
  const std::string before = doc.Bytes();
  const uint16_t rowA = W(a).VertPos, rowB = W(b).VertPos;
  ASSERT_TRUE(ExchangeWorks(doc.editor, b, a)) << ::testing::PrintToString(Shown());
  EXPECT_EQ(W(a).WorkName, "垫层");
  EXPECT_EQ(W(a).RunTime, 3);
  EXPECT_EQ(W(b).WorkName, "挖土");
  EXPECT_EQ(W(b).RunTime, 5);
  EXPECT_EQ(W(b).Leader, "张");
  EXPECT_EQ(W(a).VertPos, rowA);
  EXPECT_EQ(W(b).VertPos, rowB);
  EXPECT_EQ(W(c).CalStart, 3);  // two days earlier
  EXPECT_EQ(W(d).CalStart, 5);  // two days later
  EXPECT_EQ(Undos(), 5);
  ExpectOneUndoGives(before);
}

TEST_F(CheckingTest, ComponentMembersAndAuxiliaryWorksAreNotExchanged) {
  const uint16_t a = Add(0, 0, 0, 5, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 5, 10, 1);
  const uint16_t x = Add(W(a).StartNode, 0, 0, 4, 3);
  const uint16_t aux = Add(W(a).StartNode, W(b).EndNode, 0, 10, 4, kAuxiliaryWork);
  ASSERT_EQ(W(aux).WorkType, kAuxiliaryWork);
  ExpectRefused(kExchangeAuxiliaryMessage, [&] { return ExchangeWorks(doc.editor, x, aux); });
  dialogs.componentAnswers.push_back(1);
  ASSERT_TRUE(GroupComponent(doc.editor, {a, b}));
  ExpectRefused(kExchangeComponentMessage, [&] { return ExchangeWorks(doc.editor, x, a); });
  ExpectRefused(kAdjustComponentWorkMessage, [&] { return AdjustWorkEnd(doc.editor, b, 2, W(x).EndNode); });
  ExpectRefused(kAdjustComponentNodeMessage,
                [&] { return AdjustNodes(doc.editor, W(a).EndNode, W(x).EndNode); });
}

// --- components ---------------------------------------------------------------

TEST_F(CheckingTest, ThreeWorksInARowGroupIntoOneComponentAndUngroupAgain) {
  const uint16_t a = Add(0, 0, 0, 4, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 4, 9, 1);
  const uint16_t c = Add(W(b).EndNode, 0, 9, 15, 1);
  W(a).WorkName = "砌墙";
  const std::string before = doc.Bytes();
  // Cancelled in the dialog: nothing.
  dialogs.componentAnswers.push_back(0);
  ExpectRefused(nullptr, [&] { return GroupComponent(doc.editor, {c, a, b}); });
  ASSERT_EQ(dialogs.componentAsks.size(), 1u);
  EXPECT_EQ(dialogs.componentAsks[0].label, "砌墙");
  EXPECT_TRUE(dialogs.componentAsks[0].canGroup);
  EXPECT_FALSE(dialogs.componentAsks[0].canUngroup);

  dialogs.componentAnswers.push_back(1);
  ASSERT_TRUE(GroupComponent(doc.editor, {c, a, b}));
  EXPECT_EQ(ComponentCode(W(a)), 1);
  EXPECT_EQ(ComponentCode(W(b)), 3);
  EXPECT_EQ(ComponentCode(W(c)), 2);
  EXPECT_EQ(doc.plan.FindNode(W(a).StartNode)->InComponent, 0);
  EXPECT_EQ(doc.plan.FindNode(W(a).EndNode)->InComponent, 1);
  EXPECT_EQ(doc.plan.FindNode(W(b).EndNode)->InComponent, 1);
  EXPECT_EQ(doc.plan.FindNode(W(c).EndNode)->InComponent, 0);
  // Its first work's line carries the total duration.
  for (TKyWorkLine* l : doc.chart.WorkShapes) {
    if (l && l->workid == a) {
      EXPECT_EQ(l->ComponentRuntime, 15);
    }
  }
  const std::string grouped = doc.Bytes();

  // Ungrouping from the middle member: the dialog lists the names sorted.
  dialogs.componentAnswers.push_back(-1);
  ASSERT_TRUE(UngroupComponent(doc.editor, b));
  ASSERT_EQ(dialogs.componentAsks.size(), 3u);
  std::vector<std::string> names = dialogs.componentAsks.back().names;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.size(), 3u);
  EXPECT_FALSE(dialogs.componentAsks.back().canGroup);
  for (uint16_t id : {a, b, c}) EXPECT_EQ(ComponentCode(W(id)), 0);
  for (const auto& n : doc.plan.Nodes) EXPECT_EQ(n->InComponent, 0);
  ExpectOneUndoGives(grouped);
  ExpectOneUndoGives(before);
}

TEST_F(CheckingTest, GroupingRefusalsNameWhatIsWrong) {
  // Row 1: A, B in a chain; row 1 also E leaving A's start; row 2: C; a
  // dummy D after B on row 1.
  const uint16_t a = Add(0, 0, 0, 4, 1);
  const uint16_t b = Add(W(a).EndNode, 0, 4, 9, 1);
  const uint16_t c = Add(W(a).StartNode, 0, 0, 6, 2);
  const uint16_t d = Add(W(b).EndNode, 0, 9, 9, 1, kDummyWork);
  const uint16_t e = Add(W(a).StartNode, 0, 0, 3, 5);
  W(e).VertPos = W(a).VertPos;  // on A's row, sharing its start node
  W(d).VertPos = W(a).VertPos;
  struct Case {
    std::vector<uint16_t> works;
    const char* message;
  };
  const Case cases[] = {
      {{a, c}, kGroupRowsMessage},
      {{a, e}, kGroupNotChainMessage},
      {{b, d}, kGroupNotRealMessage},
  };
  for (const Case& k : cases) ExpectRefused(k.message, [&] { return GroupComponent(doc.editor, k.works); });
  // Fewer than two works: nothing at all.
  ExpectRefused(nullptr, [&] { return GroupComponent(doc.editor, {a}); });
  // Already in a component.
  dialogs.componentAnswers.push_back(1);
  W(e).VertPos = 5;
  W(d).VertPos = 2;
  ASSERT_TRUE(GroupComponent(doc.editor, {a, b}));
  const uint16_t f = Add(W(b).EndNode, 0, 9, 12, 1);
  ExpectRefused(kGroupAlreadyMessage, [&] { return GroupComponent(doc.editor, {b, f}); });
  EXPECT_TRUE(dialogs.componentAsks.size() == 1u);
}

}  // namespace
}  // namespace varuno
