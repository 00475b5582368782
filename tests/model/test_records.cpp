// The plan records, their look-ups, the default legend and the undo stacks.
#include <gtest/gtest.h>

#include "base/dates.h"
#include "fixtures.h"
#include "model/planjson.h"

namespace varuno {
namespace {

// PinToday fixes the date only while the TPlan is built and is unpinned right after. So start, end
// and computed end all take that one day, and the length counts it as 1 day.
TEST(NewPlan, HasEmptyListsAndTheDefaultHeader) {
  PinToday(Date{2026, 5, 4});
  TPlan plan;
  PinToday(std::nullopt);
  EXPECT_TRUE(plan.Works.empty());
  EXPECT_TRUE(plan.Nodes.empty());
  EXPECT_EQ(plan.Header.ProjName, "**工程");
  EXPECT_EQ(plan.Header.StartDate, "2026-05-04");
  EXPECT_EQ(plan.Header.EndDate, "2026-05-04");
  EXPECT_EQ(plan.Header.CalcEndDate, "2026-05-04");
  EXPECT_EQ(plan.Header.ProjDays, 1);
  EXPECT_EQ(plan.Header.ProjLeader, "");
  EXPECT_EQ(plan.Header.Password, "");
  EXPECT_EQ(plan.Header.Describe, "");
}

// NewWork copies line style slot 0 and the work-name and work-code fonts from Settings when the
// work is made, so the settings are changed before the call. AddWork appends a bare record with id
// 0 that still holds WorkLoad "0".
TEST(Records, NewWorksTakeTheNextIdAndTheStyleDefaults) {
  TPlan plan;
  EXPECT_EQ(plan.NextWorkID(), 1);
  plan.Settings.ShowStyles[0] = TLineStyle{Rgb(1, 2, 3), 4};
  plan.Settings.ShowFonts[kFontWorkName].name = "名字体";
  plan.Settings.ShowFonts[kFontWorkCode].name = "代号体";
  Twork* first = plan.NewWork();
  EXPECT_EQ(first->WorkID, 1);
  EXPECT_EQ(first->WorkCode, 1);
  EXPECT_EQ(first->WorkName, "工作1");
  EXPECT_EQ(first->WorkLoad, "0");
  EXPECT_EQ(first->Rate, -1) << "a work never given a rate holds -1";
  EXPECT_EQ(first->BarColor, kBlue);
  EXPECT_EQ(first->CustomColor, Rgb(1, 2, 3));
  EXPECT_EQ(first->CustomWidth, 4);
  EXPECT_EQ(first->NameFont.name, "名字体");
  EXPECT_EQ(first->CodeFont.name, "代号体");
  first->WorkID = 41;  // ids need not be dense: the next is the largest + 1
  EXPECT_EQ(plan.NewWork()->WorkID, 42);
  Twork* bare = plan.AddWork();
  EXPECT_EQ(bare->WorkLoad, "0");
  EXPECT_EQ(bare->WorkID, 0);
}

TEST(Records, LookUpsFindTheFirstMatchAndItsIndex) {
  TPlan plan;
  // The ids 5, 9, 5 put a duplicate at index 2, so FindNode(5) must report index 0, the first
  // match. A miss overwrites the -7 with -1. NextNodeID is the largest id plus one, 9 + 1 = 10.
  for (uint16_t id : {5, 9, 5}) plan.AddNode()->NodeID = id;
  int index = -7;
  EXPECT_EQ(plan.FindNode(5, &index), plan.Nodes[0].get());
  EXPECT_EQ(index, 0);
  EXPECT_EQ(plan.FindNode(9, &index), plan.Nodes[1].get());
  EXPECT_EQ(index, 1);
  EXPECT_EQ(plan.FindNode(4, &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(plan.FindWork(1), nullptr);
  plan.NewWork();
  EXPECT_NE(plan.FindWork(1), nullptr);
  EXPECT_EQ(plan.FindSection(0), nullptr);
  EXPECT_EQ(plan.NextNodeID(), 10);
}

// CopyFrom takes only the stored fields. The PreWorks list set on the copy before the call
// survives, and its StartNodeRef stays null. Changing Memo afterwards shows that Memo is among the
// fields SameStoredFields compares.
TEST(Records, CopyingAWorkKeepsTheTargetsRuntimeLists) {
  TPlan plan;
  testing::FillSamplePlan(plan);
  Twork copy;
  Twork* middle = plan.Works[1].get();
  copy.PreWorks.push_back(plan.Works[2].get());
  copy.CopyFrom(*middle);
  EXPECT_TRUE(SameStoredFields(copy, *middle));
  ASSERT_EQ(copy.PreWorks.size(), 1u);
  EXPECT_EQ(copy.PreWorks[0], plan.Works[2].get());
  EXPECT_EQ(copy.StartNodeRef, nullptr);
  copy.Memo = "x";
  EXPECT_FALSE(SameStoredFields(copy, *middle));
}

// LinkPlan turns node numbers into node pointers and fills the predecessor and successor lists of
// the works. EndNode 99 matches no node, so that work's EndNodeRef stays null and node 3 gains no
// incoming work.
TEST(Records, LinkPlanConnectsWorksAndNodes) {
  TPlan plan;
  testing::FillSamplePlan(plan);
  plan.Works[2]->EndNode = 99;  // a node that does not exist
  LinkPlan(plan);
  const Twork& first = *plan.Works[0];
  const Twork& second = *plan.Works[1];
  EXPECT_EQ(first.EndNodeRef, plan.Nodes[1].get());
  ASSERT_EQ(second.PreWorks.size(), 1u);
  EXPECT_EQ(second.PreWorks[0], &first);
  EXPECT_EQ(second.PreWorkIds, std::vector<std::string>{"1"});
  ASSERT_EQ(first.NextWorks.size(), 1u);
  EXPECT_EQ(plan.Works[2]->EndNodeRef, nullptr);
  EXPECT_TRUE(plan.Nodes[3]->InWorks.empty());
}

// Index 0 is 1990-01-01 and kCalendarDays - 1 is 2049-12-31. A day before or after that range, or
// one that does not exist such as 30 February, gives -1.
TEST(Records, CalendarIndexCoversSixtyYears) {
  EXPECT_EQ(TRestCalendar::IndexOf(1990, 1, 1), 0);
  EXPECT_EQ(TRestCalendar::IndexOf(2049, 12, 31), kCalendarDays - 1);
  EXPECT_EQ(TRestCalendar::IndexOf(1989, 12, 31), -1);
  EXPECT_EQ(TRestCalendar::IndexOf(2050, 1, 1), -1);
  EXPECT_EQ(TRestCalendar::IndexOf(2026, 2, 30), -1);
}

// Point sizes map to negative heights: 11 gives -14, 9 gives -12 and 12 gives -16.
TEST(Records, FontSizeElevenIsAppliedAsHeightMinusFourteen) {
  EXPECT_EQ(FontHeightForSize(11), -14);
  EXPECT_EQ(FontHeightForSize(9), -12);
  EXPECT_EQ(FontHeightForSize(12), -16);
}

// --- Default legend ---------------------------------------------------------------

TEST(DefaultLegend, HasThirtyThreeCellsAndIsRebuiltNotAppended) {
  // Building twice and still getting 33 cells shows that NoteCells is cleared before each build.
  // The NoteWidth of 12 set here is replaced by 288, the width of the first cell, which spans
  // columns 1 to 4.
  TPlan plan;
  plan.Settings.Note.NoteLabels[9] = "九";
  plan.Settings.Note.NoteWidth = 12;
  for (int round = 0; round < 2; ++round) {
    // The second argument is the row height. At 18 per row the three-row remark cell in slot 14 is
    // 3 × 18 = 54 high.
    plan.BuildDefaultLegend(false, 18);
    ASSERT_EQ(plan.NoteCells.size(), 33u);
  }
  EXPECT_EQ(plan.Settings.Note.NoteWidth, 288);
  const auto& first = *plan.NoteCells[0];
  EXPECT_EQ(first.Text, "工程名称");
  EXPECT_EQ(std::tie(first.TopRow, first.LeftCol, first.BottomRow, first.RightCol),
            std::make_tuple(uint8_t{1}, uint8_t{1}, uint8_t{1}, uint8_t{4}));
  EXPECT_EQ(first.Height, 18);
  EXPECT_EQ(first.Width, 288);
  EXPECT_EQ(plan.NoteCells[10]->Text, "九") << "label 9 keeps its text";
  EXPECT_EQ(plan.NoteCells[14]->Height, 54) << "the remark cell spans three rows";
  EXPECT_EQ(plan.NoteCells[25]->Text, "Varuno软件");
  EXPECT_EQ(plan.NoteCells[26]->Text, "{Today}");
  // The last row only carries column widths and the last column only row heights.
  for (int i = 28; i < 33; ++i) EXPECT_EQ(plan.NoteCells[i]->Height, 0);
  EXPECT_EQ(plan.NoteCells[1]->Width, 0);
  EXPECT_EQ(plan.NoteCells[32]->Width, 0);
}

// The remark is given 10 bytes with a zero byte inside, and only the text before that zero reaches
// cell 14. With a row height of 20, its three rows give 60.
TEST(DefaultLegend, RemarkIsTakenUpToItsFirstZeroByte) {
  TPlan plan;
  plan.Settings.Note.NoteRemark = std::string("备注\0rest", 10);
  plan.BuildDefaultLegend(true, 20);
  EXPECT_EQ(plan.NoteCells[14]->Text, "备注");
  EXPECT_EQ(plan.NoteCells[14]->Height, 60);
}

// --- Undo and redo -----------------------------------------------------------------

class Undo : public ::testing::Test {
 protected:
  // The snapshot is taken before the change. Undoing one Edit therefore removes the work it added,
  // and RunTime tells which edit made each work.
  void Edit(int n) {
    plan.TakeUndoSnapshot();
    Twork* w = plan.NewWork();
    w->RunTime = static_cast<uint16_t>(n);
  }
  TPlan plan;
};

// Eleven edits keep only ten snapshots, so the one of the empty plan taken before edit 1 is
// dropped. Each undo first pushes the current plan to Redo, as an undo command would.
TEST_F(Undo, KeepsTheNewestTenSnapshots) {
  for (int i = 1; i <= 11; ++i) Edit(i);
  EXPECT_EQ(plan.StackCount(TPlan::Stack::Undo), 10);
  int undone = 0;
  for (int i = 0; i < 11; ++i) {
    if (plan.StackCount(TPlan::Stack::Undo) == 0) continue;  // the command does nothing then
    plan.PushSnapshot(TPlan::Stack::Redo);
    ASSERT_TRUE(plan.PopSnapshot(TPlan::Stack::Undo));
    ++undone;
  }
  EXPECT_EQ(undone, 10);
  EXPECT_FALSE(plan.PopSnapshot(TPlan::Stack::Undo));
  // The plan is in the state after the first edit.
  ASSERT_EQ(plan.Works.size(), 1u);
  EXPECT_EQ(plan.Works[0]->RunTime, 1);
}

// The redo brings back SpreadOffset and Visited, set after the snapshot, and links the records
// again. The whole JSON text must match the state before the undo.
TEST_F(Undo, UndoThenRedoRestoresThePlanExactly) {
  testing::FillSamplePlan(plan);
  Edit(7);
  plan.Nodes[0]->SpreadOffset = 12;
  plan.Nodes[0]->Visited = true;
  const std::string after = PlanToJson(plan);
  plan.PushSnapshot(TPlan::Stack::Redo);
  ASSERT_TRUE(plan.PopSnapshot(TPlan::Stack::Undo));
  EXPECT_EQ(plan.Works.size(), 3u);
  plan.PushSnapshot(TPlan::Stack::Undo);
  ASSERT_TRUE(plan.PopSnapshot(TPlan::Stack::Redo));
  EXPECT_SAME_TEXT(PlanToJson(plan), after);
  EXPECT_EQ(plan.Nodes[0]->SpreadOffset, 12);
  EXPECT_TRUE(plan.Nodes[0]->Visited);
  // Restored records are linked again.
  EXPECT_EQ(plan.Works[1]->StartNodeRef, plan.Nodes[1].get());
  EXPECT_EQ(plan.Nodes[1]->OutWorks.size(), 1u);
}

// Two edits, one push and one pop make six callback calls. A snapshot also sets Modified, and a
// fresh edit empties Redo.
TEST_F(Undo, NewEditClearsRedoAndTheCallbackSeesEveryChange) {
  int calls = 0;
  plan.OnStacksChanged = [&] { ++calls; };
  Edit(1);
  plan.PushSnapshot(TPlan::Stack::Redo);
  plan.PopSnapshot(TPlan::Stack::Undo);
  EXPECT_EQ(plan.StackCount(TPlan::Stack::Redo), 1);
  Edit(2);
  EXPECT_EQ(plan.StackCount(TPlan::Stack::Redo), 0);
  EXPECT_EQ(plan.StackCount(TPlan::Stack::Undo), 1);
  EXPECT_EQ(calls, 6);
  EXPECT_TRUE(plan.Modified);
}

// A pop brings back only the records. The project name and line spacing set after the snapshot
// stay, while the work that Edit added is gone.
TEST_F(Undo, HeaderAndSettingsAreNotPartOfASnapshot) {
  Edit(1);
  plan.Header.ProjName = "新名称";
  plan.Settings.LineSpacing = 61;
  plan.PopSnapshot(TPlan::Stack::Undo);
  EXPECT_EQ(plan.Header.ProjName, "新名称");
  EXPECT_EQ(plan.Settings.LineSpacing, 61);
  EXPECT_TRUE(plan.Works.empty());
}

}  // namespace
}  // namespace varuno
