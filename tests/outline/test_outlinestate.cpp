// Putting works into the outline from the chart: the offer, the "//" rule,
// the three targets, the refusals and undo.
#include <gtest/gtest.h>

#include "chartshapes/workline.h"
#include "editing/editstates.h"
#include "editing/outlinestate.h"
#include "base/gbk.h"
#include "model/components.h"
#include "model/modes.h"
#include "outlinefixture.h"

namespace varuno {
namespace {

using test::OutlineDoc;

// Three works go in first, then five that include them. The offer recorded by doc.dialogs must
// mark exactly the first three: each has InOutline set and a text that starts with "//". Only the
// two new works are added, so the root ends with five children. Nothing is queued in
// doc.dialogs.answers in this test, yet every call is expected to succeed.
TEST(OutlineState, WorksAlreadyInTheOutlineAreMarkedAndNotAddedAgain) {
  OutlineDoc doc;
  const std::vector<int> first = doc.WorkIds(3);
  ASSERT_TRUE(AddWorksToOutline(doc.editor, first, false));
  TOutlineTree t = doc.Tree();
  // The root that is created for the first works takes the project name as its caption.
  ASSERT_EQ(t.Root()->Caption, doc.plan.Header.ProjName);
  EXPECT_EQ(t.Root()->Children.size(), 3u);

  const std::vector<int> five = doc.WorkIds(5);
  ASSERT_TRUE(AddWorksToOutline(doc.editor, five, false));
  const std::vector<TOutlineCandidate>& offer = doc.dialogs.offers.back();
  ASSERT_EQ(offer.size(), 5u);
  int marked = 0;
  for (const TOutlineCandidate& c : offer) {
    const bool wasIn = std::find(first.begin(), first.end(), c.WorkID) != first.end();
    EXPECT_EQ(c.InOutline, wasIn) << c.WorkID;
    // rfind with a start position of 0 only tests whether the text begins with "//". That prefix
    // must appear on a candidate exactly when the work was already in the outline.
    EXPECT_EQ(c.Text().rfind("//", 0) == 0, wasIn) << c.Text();
    marked += c.InOutline;
  }
  // 3 of the 5 offered works were in before, so 2 are new, and 3 + 2 gives the 5 children checked
  // below.
  EXPECT_EQ(marked, 3);
  t = doc.Tree();
  EXPECT_EQ(t.Root()->Children.size(), 5u);
  for (int id : five) EXPECT_TRUE(t.ContainsWork(id));

  // Offering only works that are there already changes nothing and
  // leaves no undo step.
  const int undo = doc.plan.StackCount(TPlan::Stack::Undo);
  EXPECT_FALSE(AddWorksToOutline(doc.editor, first, false));
  EXPECT_EQ(doc.plan.StackCount(TPlan::Stack::Undo), undo);
  EXPECT_EQ(doc.Tree().Root()->Children.size(), 5u);
}

// The list is built from eight ids: six distinct works plus ids[1] twice more. It must come back
// with six entries, sorted, with the one work already in the tree marked and its long name cut.
TEST(OutlineState, TheOfferListsEachWorkOnceSortedAndCutsLongNames) {
  OutlineDoc doc;
  // The name gets 100 characters. The expected text is "//" followed by 80 of them, so the name is
  // cut to 80 and the mark is added on top.
  doc.plan.Works[0]->WorkName = std::string(100, 'z');
  std::vector<int> ids = doc.WorkIds(6);
  ids.push_back(ids[1]);
  ids.push_back(ids[1]);
  TOutlineTree t;
  // Only ids[0] is in the tree, so it alone gets the mark. Its expected text is built from the
  // plan's work name, not from the item caption "z".
  t.AddWork(t.CreateRoot("P"), "z", ids[0]);
  const std::vector<TOutlineCandidate> list = OutlineCandidates(doc.plan, t, ids);
  ASSERT_EQ(list.size(), 6u);
  // Order is compared on the GBK form of each text, so names sort by their GBK bytes rather than
  // by UTF-8.
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LE(ToGbk(list[i - 1].Text()), ToGbk(list[i].Text()));
  // '/' is 0x2F, which is below digits, letters and any GBK lead byte, so the marked entry is
  // expected first.
  EXPECT_EQ(list.front().Text(), "//" + std::string(80, 'z'));  // 82 characters
}

TEST(OutlineState, AComponentMemberBringsItsWholeComponent) {
  OutlineDoc doc;
  // Three works in a chain on one row made into a component.
  Twork* chainStart = nullptr;
  // Looks for three real works a, b, c linked in a single chain, with one successor and one
  // predecessor at each joint, so the component cannot pull in other works.
  for (const auto& w : doc.plan.Works) {
    if (w->WorkType != kRealWork || w->NextWorks.size() != 1) continue;
    Twork* b = w->NextWorks[0];
    if (b->WorkType != kRealWork || b->PreWorks.size() != 1 || b->NextWorks.size() != 1) continue;
    Twork* c = b->NextWorks[0];
    if (c->WorkType != kRealWork || c->PreWorks.size() != 1) continue;
    chainStart = w.get();
    break;
  }
  ASSERT_NE(chainStart, nullptr);
  Twork* b = chainStart->NextWorks[0];
  Twork* c = b->NextWorks[0];
  // Flags are set along the chain: B on the first, both on the middle, A on the last. Asking for
  // the middle work alone must then return all three.
  chainStart->AsComponentB = 1;
  b->AsComponentA = b->AsComponentB = 1;
  c->AsComponentA = 1;
  // An empty tree, so no candidate is marked; only b is requested.
  const std::vector<TOutlineCandidate> list = OutlineCandidates(doc.plan, TOutlineTree(), {b->WorkID});
  std::vector<int> got;
  for (const auto& x : list) got.push_back(x.WorkID);
  // Both sides are sorted, because the list comes back ordered by text and not by id.
  std::sort(got.begin(), got.end());
  std::vector<int> want{chainStart->WorkID, b->WorkID, c->WorkID};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// Pre-order indexes of the stored tree: 0 is the root P, 1 is folder F, and 2 is the work. Choice
// 1 is refused because the last item is a work. Choice 2 is refused on the work (index 2), refused
// with no selection (-1) and accepted on F (1).
TEST(OutlineState, TargetsAndTheRefusalUnderAWork) {
  OutlineDoc doc;
  TOutlineTree t;
  TOutlineItem* root = t.CreateRoot("P");
  TOutlineItem* f = t.AddFolder(root, "F");
  t.AddWork(f, "w", doc.plan.Works[0]->WorkID);  // the last item is a work
  // The tree is written into the plan, so AddWorksToOutline works against this outline instead of
  // creating a new one.
  t.ToEntries(doc.plan.Outline);
  const int a = doc.plan.Works[1]->WorkID, b = doc.plan.Works[2]->WorkID;

  struct Case {
    TOutlineTarget target;
    bool allWorks;
    const char* refusal;  // nullptr: added under `parent`
    const char* parent;
  } cases[] = {
      {{1, -1}, false, "不允许添加到工作节点下面！", nullptr},
      {{1, -1}, true, "不允许添加工作节点下面！", nullptr},
      {{2, 2}, false, "不允许添加到工作节点下面！", nullptr},
      {{2, -1}, false, "请先在大纲中选中一个节点！", nullptr},
      {{2, 1}, false, nullptr, "F"},
  };
  // The one accepting case comes last, because every refusal case checks that work a is still
  // absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target.Choice) + "/" + std::to_string(c.target.SelectedIndex));
    // Cleared so that each case can expect exactly one message.
    doc.prompter->shown.clear();
    // Each answer is an accepted flag followed by the target the dialog returns.
    doc.dialogs.answers.push_back({true, c.target});
    const bool added =
        AddWorksToOutline(doc.editor, c.allWorks ? std::vector<int>{a, b} : std::vector<int>{a}, c.allWorks);
    if (c.refusal) {
      EXPECT_FALSE(added);
      ASSERT_EQ(doc.prompter->shown.size(), 1u);
      EXPECT_EQ(doc.prompter->shown[0], c.refusal);
      EXPECT_FALSE(doc.Tree().ContainsWork(a));
    } else {
      EXPECT_TRUE(added);
      const TOutlineTree tree = doc.Tree();
      const TOutlineItem* item = tree.FindWork(a);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Parent->Caption, c.parent);
    }
  }
  // The default goes under the root.
  doc.dialogs.answers.push_back({true, {0, -1}});
  // Choice 0 needs no selected index, and the work goes straight under the root.
  ASSERT_TRUE(AddWorksToOutline(doc.editor, {b}, false));
  EXPECT_TRUE(doc.Tree().FindWork(b)->Parent->IsRoot());
}

TEST(OutlineState, CancelAddsNothingAndUndoTakesTheAdditionBack) {
  OutlineDoc doc;
  // An answer with false, the cancel case; the first call must add nothing to the plan.
  doc.dialogs.answers.push_back({false, {}});
  EXPECT_FALSE(AddWorksToOutline(doc.editor, doc.WorkIds(2), false));
  EXPECT_TRUE(doc.plan.Outline.empty());
  ASSERT_TRUE(AddWorksToOutline(doc.editor, doc.WorkIds(2), false));
  // Two works plus the root that was created for them give three entries.
  EXPECT_EQ(doc.plan.Outline.size(), 3u);
  ASSERT_TRUE(doc.editor.Undo());
  // One undo removes the works and the new root together, so the outline is empty again.
  EXPECT_TRUE(doc.plan.Outline.empty());
}

// A double click offers every work that has a line on the chart. A dragged region offers only the
// works it encloses.
TEST(OutlineState, DoubleClickOffersEveryWorkAndARegionTheWorksInside) {
  OutlineDoc doc;
  // Gives the canvas a real size so that screen geometry can be computed for the lines.
  doc.canvas.resize(4000, 3000);
  std::unique_ptr<TEditingState> state = MakeEditState(kStateOutline, doc.editor);
  ASSERT_EQ(state->Id(), kStateOutline);
  TPointer p;
  state->DoubleClick(p);
  ASSERT_EQ(doc.dialogs.offers.size(), 1u);
  std::size_t lines = 0;
  for (TKyWorkLine* l : doc.chart.WorkShapes) lines += l != nullptr;
  // Counted over the non-null entries of WorkShapes, since the list may hold gaps.
  EXPECT_EQ(doc.dialogs.offers[0].size(), lines);
  // The outline was empty, so every offered work is added under the root.
  EXPECT_EQ(doc.Tree().Root()->Children.size(), lines);

  // A region round one work line offers that work (already in: marked).
  doc.canvas.UpdateGeometry();
  TKyWorkLine* line = nullptr;
  for (TKyWorkLine* l : doc.chart.WorkShapes)
    if (l && l->Visible) {
      line = l;
      break;
    }
  ASSERT_NE(line, nullptr);
  // The region reaches 6 pixels beyond the line's screen extent on every side.
  const QRectF r = line->ScreenExtent().adjusted(-6, -6, 6, 6);
  p.screen = r.topLeft().toPoint();
  // Press, move and release together make one drag, which ends in the second offer.
  state->Press(p);
  p.screen = r.bottomRight().toPoint();
  state->Move(p);
  state->Release(p);
  ASSERT_EQ(doc.dialogs.offers.size(), 2u);
  bool found = false;
  for (const TOutlineCandidate& c : doc.dialogs.offers[1]) {
    // Every candidate here is marked, because the double click already put every line's work in
    // the outline.
    EXPECT_TRUE(c.InOutline);
    found |= c.WorkID == line->workid;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace varuno
