// Small plans on which an edit once left the plan broken (found by the
// random editing test). Each case builds its plan from records, runs one
// operation through the editor's door and then runs the checks of the
// random test; a change must also undo to the exact bytes of the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "chartshapes/nodearc.h"
#include "editfixture.h"
#include "editing/addwork.h"
#include "editing/adjustwork.h"
#include "editing/componentedit.h"
#include "editing/deletework.h"
#include "editing/exchange.h"
#include "editing/logiccheck.h"
#include "editing/modifywork.h"
#include "plancheck.h"
#include "editing/rows.h"
#include "schedule/generate.h"

namespace varuno {
namespace {

using test::Document;

struct NodeSpec {
  uint16_t id;
  int day;
  int row;
};
struct WorkSpec {
  uint16_t id;
  uint16_t from, to;
  int run;
  int row;
  uint8_t type = kRealWork;
  uint8_t a = 0, b = 0;  // the component flags
  int planStart = 0;
};

// The plan of the nodes and works, computed and drawn. Each work lies on its
// row and its nodes on theirs.
void Build(Document& d, const std::vector<NodeSpec>& nodes, const std::vector<WorkSpec>& works) {
  for (const NodeSpec& n : nodes) {
    TNodeRec* r = d.plan.AddNode();
    r->NodeID = n.id;
    r->NodeCode = static_cast<int16_t>(n.id);
    r->NodeTime = static_cast<uint16_t>(n.day);
    r->VertPos = static_cast<uint16_t>(n.row);
  }
  for (const WorkSpec& s : works) {
    Twork* w = d.plan.AddWork();
    w->WorkID = s.id;
    w->WorkCode = s.id;
    w->WorkName = "工作" + std::to_string(s.id);
    w->StartNode = s.from;
    w->EndNode = s.to;
    w->RunTime = static_cast<uint16_t>(s.run);
    w->WorkType = s.type;
    w->AsComponentA = s.a;
    w->AsComponentB = s.b;
    w->PlanStart = static_cast<uint16_t>(s.planStart);
    w->VertPos = static_cast<uint16_t>(s.row);
    w->VertPos1 = d.plan.FindNode(s.from)->VertPos;
    w->VertPos2 = d.plan.FindNode(s.to)->VertPos;
    w->StartNodeTime = d.plan.FindNode(s.from)->NodeTime;
    w->CalStart = static_cast<uint16_t>(std::max<int>(w->StartNodeTime, s.planStart));
    w->CalEnd = static_cast<uint16_t>(w->CalStart + s.run);
    w->EndNodeTime = d.plan.FindNode(s.to)->NodeTime;
  }
  ComputeSchedule(d.plan);
  d.chart.BuildNetChart(false);
}

struct Case {
  const char* name;
  std::vector<NodeSpec> nodes;
  std::vector<WorkSpec> works;
  std::function<void(Document&)> run;
  bool changes = true;         // whether the operation is to change the plan
  const char* skip = nullptr;  // why the case cannot pass yet
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FoundByRandomEditing : public ::testing::TestWithParam<Case> {};

TEST_P(FoundByRandomEditing, TheEditLeavesAWholePlanAndUndoesExactly) {
  const Case& c = GetParam();
  if (c.skip) GTEST_SKIP() << c.skip;
  Document d;
  Build(d, c.nodes, c.works);
  ASSERT_EQ(test::Inconsistency(d), "") << "the plan before the edit";
  const std::string start = d.Bytes();
  d.prompter->fallback = Answer::Ok;
  c.run(d);
  EXPECT_EQ(test::Inconsistency(d), "") << test::Describe(d.plan);
  if (!c.changes) {
    EXPECT_TRUE(d.Bytes() == start);
    EXPECT_EQ(d.plan.StackCount(TPlan::Stack::Undo), 0);
    return;
  }
  ASSERT_GT(d.plan.StackCount(TPlan::Stack::Undo), 0) << "the edit changed nothing";
  while (d.editor.Undo()) {
  }
  EXPECT_TRUE(d.Bytes() == start) << "undo";
}

const Case kCases[] = {
    // Merging an extra end node into the last node lengthens the work
    // into it over another work of its row: the rows are kept apart.
    {"EndMergeStretchesAWorkOverItsRow",
     {{1, 0, 1}, {2, 5, 1}, {3, 10, 2}, {4, 20, 1}},
     {{1, 1, 2, 5, 1}, {2, 1, 3, 10, 2}, {3, 3, 4, 10, 1}},
     [](Document& d) { CheckStartEndNodes(d.editor); }},
    // The place of a 2-day work takes 10 days in an exchange: the node after
    // it moves 8 days later and the line from there reaches over the next
    // line of its row.
    {"ExchangeGrowsAPlaceOverItsRow",
     {{1, 0, 1}, {2, 2, 1}, {3, 5, 2}, {4, 6, 3}, {5, 12, 2}, {6, 22, 1}},
     {{1, 1, 2, 2, 1}, {2, 2, 3, 3, 2}, {3, 1, 4, 6, 3}, {4, 4, 5, 6, 2}, {5, 5, 6, 10, 1}},
     [](Document& d) { ExchangeWorks(d.editor, 1, 5); }},
    // Deleting one member of a component (by its ID, as a batch may list
    // it) takes the whole component: the rest would be a broken chain.
    {"DeletingAComponentMemberTakesTheComponent",
     {{1, 0, 1}, {2, 4, 1}, {3, 9, 1}, {4, 12, 1}},
     {{1, 1, 2, 4, 1, kRealWork, 0, 1}, {2, 2, 3, 5, 1, kRealWork, 1, 0}, {3, 3, 4, 3, 1}},
     [](Document& d) {
       ASSERT_TRUE(DeleteWorks(d.editor, {2}, false));
       EXPECT_EQ(d.plan.FindWork(1), nullptr);
     }},
    // The only other work between two nodes was a dummy that held the end
    // node late (its planned start); deleting it as redundant lets the end
    // node fall back, and the latest times must follow.
    {"RedundantDummyHeldTheEndNodeLate",
     {{6, 0, 7}, {13, 54, 7}},
     {{9, 6, 13, 8, 1}, {15, 6, 13, 0, 7, kDummyWork, 0, 0, 54}},
     [](Document& d) { ASSERT_TRUE(DeleteRedundantDummy(d.editor, 15)); }},
    // A component moved onto a row where each member lies over another
    // line: every member is parted from what it lies over.
    {"ComponentMovedOverTwoLines",
     {{1, 0, 1}, {14, 10, 4}, {7, 27, 1}, {11, 31, 1}, {15, 37, 1}},
     {{13, 1, 14, 10, 4},
      {1, 1, 7, 7, 1},
      {2, 1, 7, 10, 2},
      {3, 14, 7, 2, 4, kRealWork, 0, 1},
      {15, 14, 7, 17, 3},
      {9, 7, 11, 4, 4, kRealWork, 1, 0},
      {7, 7, 11, 4, 1},
      {14, 11, 15, 6, 1}},
     [](Document& d) { ASSERT_TRUE(MoveWorkToRow(d.editor, 9, d.RowY(1))); }},
    // The dialog's chosen predecessor would move the start of the second
    // work of a component off the node it shares with the first: refused.
    {"PredecessorForAComponentMember",
     {{1, 0, 1}, {2, 4, 1}, {3, 9, 1}, {4, 6, 2}},
     {{1, 1, 2, 4, 1, kRealWork, 0, 1}, {2, 2, 3, 5, 1, kRealWork, 1, 0}, {3, 1, 4, 6, 2}},
     [](Document& d) { EXPECT_FALSE(ApplyPreNext(d.editor, 2, 3, 0)); },
     false},
    // A double click on the node between the two works of a component
    // would insert a work into the chain: refused.
    {"DoubleClickOnTheInnerNodeOfATwoWorkComponent",
     {{1, 0, 1}, {2, 4, 1}, {3, 9, 1}},
     {{1, 1, 2, 4, 1, kRealWork, 0, 1}, {2, 2, 3, 5, 1, kRealWork, 1, 0}},
     [](Document& d) {
       TNodeArc* arc = nullptr;
       for (TNodeArc* a : d.chart.NodeShapes)
         if (a && a->NodeId == 2) arc = a;
       ASSERT_NE(arc, nullptr);
       EXPECT_FALSE(DblClickAdd(d.editor, arc->Xpos, arc->Ypos, arc));
     },
     false},
    // Two works of a chain start on one day (the first lasts no days): the
    // head of the chain is the first member, not the later one in the list.
    {"GroupingAChainWhoseMembersStartOnOneDay",
     {{1, 0, 1}, {2, 0, 1}, {3, 5, 1}},
     {{2, 2, 3, 5, 1}, {1, 1, 2, 0, 1}},
     [](Document& d) {
       ASSERT_TRUE(GroupComponent(d.editor, {2, 1}));
       EXPECT_EQ(ComponentCode(*d.plan.FindWork(1)), 1);
       EXPECT_EQ(ComponentCode(*d.plan.FindWork(2)), 2);
     }},
    // The work dialog would make a member of a component a dummy work.
    {"MakingAComponentMemberADummy",
     {{1, 0, 1}, {2, 4, 1}, {3, 9, 1}},
     {{1, 1, 2, 4, 1, kRealWork, 0, 1}, {2, 2, 3, 5, 1, kRealWork, 1, 0}},
     [](Document& d) {
       d.dialogs.Then([](Twork& w) { w.WorkType = kDummyWork; });
       EXPECT_FALSE(DblClickModify(d.editor, 2));
     },
     false},
    // A new chain through the inner node of another component: refused.
    {"GroupingThroughTheInnerNodeOfAComponent",
     {{1, 0, 1}, {2, 4, 1}, {3, 9, 1}, {4, 0, 2}, {5, 8, 2}},
     {{1, 1, 2, 4, 1, kRealWork, 0, 1}, {2, 2, 3, 5, 1, kRealWork, 1, 0}, {3, 4, 2, 4, 2}, {4, 2, 5, 4, 2}},
     [](Document& d) {
       EXPECT_FALSE(GroupComponent(d.editor, {3, 4}));
     },
     false},
};

// Deleting the last work leaves an empty plan that keeps the project's
// duration and end date (an empty plan is not computed). Undoing back to
// it after a new work was drawn gives those back too, to the byte.
TEST(FoundByRandomEditingUndo, UndoingBackToAnEmptyPlanGivesItsHeaderBack) {
  Document d;
  Build(d, {{1, 0, 1}, {2, 30, 1}}, {{1, 1, 2, 30, 1}});
  d.prompter->fallback = Answer::Ok;
  ASSERT_TRUE(DeleteWorks(d.editor, {1}, false));
  ASSERT_TRUE(d.plan.Works.empty());
  const std::string empty = d.Bytes();
  TAddRequest r;
  r.StartDay = 0;
  r.EndDay = 5;
  r.RowY = d.RowY(1);
  ASSERT_NE(AddWork(d.editor, r), 0);
  ASSERT_TRUE(d.editor.Undo());
  EXPECT_TRUE(d.Bytes() == empty) << "project days " << d.plan.Header.ProjDays << ", ends "
                                  << d.plan.Header.EndDate;
  ASSERT_TRUE(d.editor.Redo());
  ASSERT_TRUE(d.editor.Undo());
  EXPECT_TRUE(d.Bytes() == empty);
}

// Found by the benchmark: on generated plans, whose computation moves a few
// nodes later, the changes were refused as if the plan could not be computed.
TEST(GeneratedPlanEditing, ChangesOnAGeneratedPlanAreNotRefused) {
  for (PlanShape shape : {PlanShape::Default, PlanShape::Gaps}) {
    Document d;
    GeneratePlan(d.plan, 150, 7, shape);
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    // The generator stacks some works on one row; edits leave stacks they
    // find alone, so the check after them starts from a plan without any.
    LinkPlan(d.plan);
    SeparateOverlaps(d.plan, d.chart);
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    uint16_t id = 0;
    for (std::size_t i = d.plan.Works.size() / 2; i < d.plan.Works.size() && !id; ++i)
      if (d.plan.Works[i]->WorkType == kRealWork && d.plan.Works[i]->RunTime > 3)
        id = d.plan.Works[i]->WorkID;
    ASSERT_NE(id, 0);
    EXPECT_TRUE(StretchWork(d.editor, id, 2, true));
    EXPECT_TRUE(MoveWorkToRow(d.editor, id, d.RowY(d.plan.FindWork(id)->VertPos + 3)));
    d.dialogs.Then([](Twork& w) { w.RunTime = static_cast<uint16_t>(w.RunTime + 1); });
    EXPECT_TRUE(DblClickModify(d.editor, id));
    EXPECT_TRUE(DeleteWorks(d.editor, {id}, false));
    EXPECT_EQ(test::Inconsistency(d), "");
    EXPECT_TRUE(d.prompter->shown.empty()) << d.prompter->shown.front();
  }
}

// A plan from elsewhere may have works stacked on a row. An edit tidies only
// what it made: the stacks it found stay as they were (the first edit used
// to move every one of them to rows of their own, which rearranged the chart
// and took seconds on large plans).
TEST(GeneratedPlanEditing, AnEditLeavesStackedWorksItFoundAlone) {
  int stacks = 0;
  for (PlanShape shape : {PlanShape::Default, PlanShape::Gaps}) {
    Document d;
    GeneratePlan(d.plan, 150, 7, shape);
    ComputeSchedule(d.plan);
    d.chart.BuildNetChart(false);
    LinkPlan(d.plan);
    const TWorkPairs before = OverlappingPairs(d.plan);
    stacks += int(before.size());
    uint16_t id = 0;
    for (std::size_t i = d.plan.Works.size() / 2; i < d.plan.Works.size() && !id; ++i) {
      const Twork& w = *d.plan.Works[i];
      const bool stacked = std::any_of(before.begin(), before.end(), [&](const auto& p) {
        return p.first == w.WorkID || p.second == w.WorkID;
      });
      if (w.WorkType == kRealWork && w.RunTime > 3 && !stacked) id = w.WorkID;
    }
    ASSERT_NE(id, 0);
    ASSERT_TRUE(StretchWork(d.editor, id, 2, true));
    LinkPlan(d.plan);
    const TWorkPairs after = OverlappingPairs(d.plan);
    for (const auto& pair : before) EXPECT_EQ(after.count(pair), 1u) << pair.first << " and " << pair.second;
  }
  EXPECT_GT(stacks, 0) << "the fixture needs stacked works";
}

INSTANTIATE_TEST_SUITE_P(Cases, FoundByRandomEditing, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varuno
