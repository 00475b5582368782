// The outline as a tree: its flat entries in the plan file, moves and the
// drops it refuses, and the outline's place in the plan's undo history.
#include <gtest/gtest.h>

#include "model/outlinetree.h"
#include "model/plan.h"
#include "outlinefixture.h"

namespace varuno {
namespace {

using test::Lines;

// Checks TOutlineTree against the flat TOutlineEntry list that the plan stores. ToEntries writes
// items in pre-order with Index, ParentIndex and NextIndex links, and FromEntries rebuilds a tree
// from those links whatever the list order, skipping loops and orphans. Entry builds one raw entry
// so that damaged lists can be written by hand, and Sample builds the shared root/A/B tree whose
// Lines form is compared. Move and CanDrop are checked for refused and allowed drops. The last
// tests go through OutlineDoc to see the outline follow a deleted work, a save and reload, and
// undo and redo.
std::unique_ptr<TOutlineEntry> Entry(const std::string& caption, int data, int index, int parent, int next) {
  auto e = std::make_unique<TOutlineEntry>();
  e->Caption = caption;
  e->Data = data;
  e->Index = index;
  e->ParentIndex = parent;
  e->NextIndex = next;
  return e;
}

// Root, folder A holding works 3 and 5, folder B.
TOutlineTree Sample() {
  TOutlineTree t;
  TOutlineItem* root = t.CreateRoot("工程");
  TOutlineItem* a = t.AddFolder(root, "A");
  // Works carry their WorkID in Data, while the root and folders carry -1, as the entry test below
  // expects.
  t.AddWork(a, "挖土", 3);
  t.AddWork(a, "垫层", 5);
  t.AddFolder(root, "B");
  return t;
}

TEST(OutlineTree, EntriesArePreOrderWithParentAndNextSibling) {
  std::vector<std::unique_ptr<TOutlineEntry>> e;
  Sample().ToEntries(e);
  ASSERT_EQ(e.size(), 5u);
  const char* captions[] = {"工程", "A", "挖土", "垫层", "B"};
  const int data[] = {-1, -1, 3, 5, -1};
  const int parent[] = {-1, 0, 1, 1, 0};
  // Pre-order puts the root at 0, A at 1, work 3 at 2, work 5 at 3 and B at 4. So A's next sibling
  // is 4, work 3's is 3, and the last siblings and the root have -1.
  const int next[] = {-1, 4, 3, -1, -1};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i]->Caption, captions[i]);
    EXPECT_EQ(e[i]->Data, data[i]);
    EXPECT_EQ(e[i]->Index, i);
    EXPECT_EQ(e[i]->ParentIndex, parent[i]);
    EXPECT_EQ(e[i]->NextIndex, next[i]);
  }
}

TEST(OutlineTree, EntriesReadBackToTheSameTreeWhateverTheirListOrder) {
  std::vector<std::unique_ptr<TOutlineEntry>> e;
  Sample().ToEntries(e);
  // Lines gives one string per item: depth, caption and data, as in "0 工程 -1".
  const std::vector<std::string> want = Lines(Sample());
  EXPECT_EQ(Lines(TOutlineTree::FromEntries(e)), want);
  // Siblings are ordered by their NextIndex chain, not by the list.
  std::reverse(e.begin() + 1, e.end());
  const TOutlineTree back = TOutlineTree::FromEntries(e);
  EXPECT_EQ(Lines(back), want);
  // Items with children come open.
  EXPECT_TRUE(back.Root()->Expanded);
  EXPECT_TRUE(back.Root()->Children[0]->Expanded);
  // B has no children, so it stays closed.
  EXPECT_FALSE(back.Root()->Children[1]->Expanded);
}

TEST(OutlineTree, DamagedEntriesNeverLoopAndKeepWhatTheyCan) {
  std::vector<std::unique_ptr<TOutlineEntry>> e;
  e.push_back(Entry("root", -1, 0, -1, -1));
  e.push_back(Entry("A", -1, 1, 0, 2));
  e.push_back(Entry("B", -1, 2, 1, -1));     // B under A ...
  e.push_back(Entry("C", -1, 1, 2, -1));     // ... and an entry with A's index under B: a loop
  e.push_back(Entry("lost", 7, 9, 42, -1));  // a parent that does not exist
  e.push_back(Entry("X", 4, 5, 0, 77));      // a chain that points nowhere
  e.push_back(Entry("zero", 0, 6, 0, 5));    // data 0: a folder
  // Seven entries go in: a root, an A/B/C loop, an orphan, a broken chain and a data-0 entry.
  const TOutlineTree t = TOutlineTree::FromEntries(e);
  ASSERT_FALSE(t.Empty());
  const std::vector<std::string> lines = Lines(t);
  EXPECT_EQ(lines.front(), "0 root -1");
  // X is kept exactly once even though its NextIndex of 77 matches no entry.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 X 4"), 1);
  // Data 0 is read as a folder and comes back with -1.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 zero -1"), 1);
  for (const std::string& l : lines) EXPECT_EQ(l.find("lost"), std::string::npos);
  // The bound only rules out a runaway listing from the loop. Which of A, B and C survive is left
  // open.
  EXPECT_LT(lines.size(), 8u);
  // No root entry at all: no tree.
  std::vector<std::unique_ptr<TOutlineEntry>> none;
  // The only entry has a parent, so there is no root entry and FromEntries gives an empty tree.
  none.push_back(Entry("A", -1, 3, 1, -1));
  EXPECT_TRUE(TOutlineTree::FromEntries(none).Empty());
}

TEST(OutlineTree, AnEmptyTreeLeavesTheListAlone) {
  std::vector<std::unique_ptr<TOutlineEntry>> e;
  e.push_back(Entry("kept", -1, 0, -1, -1));
  // An empty tree writes nothing and does not clear the list it is given, so the existing entry
  // stays.
  TOutlineTree().ToEntries(e);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]->Caption, "kept");
}

TEST(OutlineTree, DropsOntoTheItemItselfItsSubtreeOrFromTheRootAreRefused) {
  TOutlineTree t = Sample();
  TOutlineItem* root = t.Root();
  TOutlineItem* a = root->Children[0].get();
  TOutlineItem* w3 = a->Children[0].get();
  TOutlineItem* b = root->Children[1].get();
  // B1 is added under B so that B has a subtree to drop into.
  TOutlineItem* inner = t.AddFolder(b, "B1");
  struct Case {
    TOutlineItem* source;
    TOutlineItem* target;
    bool allowed;
  } cases[] = {
      {a, a, false}, {a, w3, false},   {b, inner, false},   {root, a, false},
      {a, b, true},  {a, inner, true}, {inner, root, true}, {w3, b, true},
  };
  const std::vector<std::string> before = Lines(t);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source->Caption + " -> " + c.target->Caption);
    EXPECT_EQ(TOutlineTree::CanDrop(c.source, c.target), c.allowed);
    if (!c.allowed) {
      // Each refused pair must return nullptr at all three places, not only at Child.
      for (TOutlineDrop place : {TOutlineDrop::Before, TOutlineDrop::Child, TOutlineDrop::After})
        EXPECT_EQ(t.Move(c.source, c.target, place), nullptr);
    }
  }
  // No refused move may change the tree.
  EXPECT_EQ(Lines(t), before);
  // Places the target does not offer: beside the root, under a work.
  EXPECT_EQ(t.Move(b, root, TOutlineDrop::Before), nullptr);
  EXPECT_EQ(t.Move(b, root, TOutlineDrop::After), nullptr);
  EXPECT_EQ(t.Move(b, w3, TOutlineDrop::Child), nullptr);
  EXPECT_EQ(Lines(t), before);
}

TEST(OutlineTree, MovesCarryTheWholeBranchToEachPlace) {
  TOutlineTree t = Sample();
  TOutlineItem* a = t.Root()->Children[0].get();
  TOutlineItem* b = t.Root()->Children[1].get();
  // A and its two works go under B as one branch, so every depth grows by one.
  ASSERT_NE(t.Move(a, b, TOutlineDrop::Child), nullptr);
  EXPECT_EQ(Lines(t), (std::vector<std::string>{"0 工程 -1", "1 B -1", "2 A -1", "3 挖土 3", "3 垫层 5"}));
  TOutlineItem* w5 = t.FindWork(5);
  TOutlineItem* w3 = t.FindWork(3);
  // Work 5 moves before work 3 inside A, so A now holds 5 then 3.
  ASSERT_NE(t.Move(w5, w3, TOutlineDrop::Before), nullptr);
  // The root's first child is now B, so work 3 leaves A and becomes a depth-1 sibling after B's
  // whole branch.
  ASSERT_NE(t.Move(w3, t.Root()->Children[0].get(), TOutlineDrop::After), nullptr);
  EXPECT_EQ(Lines(t), (std::vector<std::string>{"0 工程 -1", "1 B -1", "2 A -1", "3 垫层 5", "1 挖土 3"}));
  // LastItem is the last item in pre-order, which is now work 3.
  EXPECT_EQ(t.LastItem()->Caption, "挖土");
}

TEST(OutlineTree, RemovingAWorkFromThePlanRemovesItsItem) {
  test::OutlineDoc doc;
  const int id = doc.plan.Works[2]->WorkID;
  TOutlineTree t;
  TOutlineItem* f = t.AddFolder(t.CreateRoot("P"), "F");
  t.AddWork(f, "w", id);
  t.AddWork(f, "other", doc.plan.Works[3]->WorkID);
  t.ToEntries(doc.plan.Outline);
  // Deleting shifts the Works vector, so Works[2] then holds what was the fourth work.
  doc.plan.DeleteWork(doc.plan.Works[2].get());
  const TOutlineTree after = doc.Tree();
  EXPECT_FALSE(after.ContainsWork(id));
  EXPECT_TRUE(after.ContainsWork(doc.plan.Works[2]->WorkID));  // the old fourth work
  // Root, F and the other work remain: 3 items.
  EXPECT_EQ(after.Items().size(), 3u);
}

TEST(OutlineTree, TheOutlineSurvivesSavingAndReopeningThePlan) {
  test::OutlineDoc doc;
  TOutlineTree t;
  TOutlineItem* root = t.CreateRoot(doc.plan.Header.ProjName);
  TOutlineItem* a = t.AddFolder(root, "基础工程");
  TOutlineItem* inner = t.AddFolder(a, "土方");
  for (int i = 0; i < 3; ++i) t.AddWork(inner, doc.plan.Works[i]->WorkName, doc.plan.Works[i]->WorkID);
  // 100 characters, and the reopened tree is expected to hold only 80 of them.
  t.AddFolder(root, std::string(100, 'x'));  // longer than a stored caption
  t.ToEntries(doc.plan.Outline);
  std::string bytes;
  ASSERT_TRUE(doc.plan.SaveToBytes(bytes, fmPlan));
  TPlan reopened;
  ASSERT_TRUE(reopened.LoadFromBytes(bytes, fmPlan));
  const TOutlineTree back = TOutlineTree::FromEntries(reopened.Outline);
  std::vector<std::string> want = Lines(t);
  // Only the last line differs, where the caption is cut to 80 characters.
  want.back() = "1 " + std::string(80, 'x') + " -1";
  EXPECT_EQ(Lines(back), want);
}

TEST(OutlineTree, UndoAndRedoTakeTheOutlineWithTheWorks) {
  test::OutlineDoc doc;
  TOutlineTree t;
  t.AddFolder(t.CreateRoot("P"), "F");
  // Apply runs the change and, when it returns true, records it as one step under the name "test".
  ASSERT_TRUE(doc.editor.Apply("test", [&] {
    t.ToEntries(doc.plan.Outline);
    return true;
  }));
  // The root and F give two entries.
  EXPECT_EQ(doc.plan.Outline.size(), 2u);
  ASSERT_TRUE(doc.editor.Undo());
  EXPECT_TRUE(doc.plan.Outline.empty());
  ASSERT_TRUE(doc.editor.Redo());
  EXPECT_EQ(doc.plan.Outline.size(), 2u);
  // A change that is refused leaves the outline as it was.
  EXPECT_FALSE(doc.editor.Apply("test", [&] {
    doc.plan.Outline.clear();
    // Returning false makes Apply fail. The Outline that the lambda cleared is expected back at
    // its two entries, so a refusal restores the plan and does not merely skip the undo step.
    return false;
  }));
  EXPECT_EQ(doc.plan.Outline.size(), 2u);
}

}  // namespace
}  // namespace varuno
