// The side panels on an offscreen document: the outline tree's commands,
// drops and refusals; the grouping view's rows and groups; the work report.
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "dialogs/workreportdialog.h"
#include "editing/outlinestate.h"
#include "outline/groupview.h"
#include "outline/outlinepanel.h"
#include "outlinefixture.h"

namespace varuno {
namespace {

using test::Lines;
using test::OutlineDoc;

// The name prompt answers from a queue.
struct NameScript {
  // Answers are used in order, one per prompt.
  std::deque<QString> answers;
  // The label of every prompt is recorded, whether or not an answer was left.
  std::vector<QString> labels;
  // AskName is set on the class, not on a panel, so the old hook is saved here and put back in the
  // destructor; without that, a later test would keep calling into a destroyed NameScript.
  decltype(Tfm_outline::AskName) previous = Tfm_outline::AskName;
  ~NameScript() { Tfm_outline::AskName = previous; }
  NameScript() {
    Tfm_outline::AskName = [this](QWidget*, const QString&, const QString& label, QString* text) {
      labels.push_back(label);
      // With the queue empty, it returns false and leaves text untouched.
      if (answers.empty()) return false;
      *text = answers.front();
      answers.pop_front();
      return true;
    };
  }
};

TEST(OutlinePanel, FoldersMovesAndRefusalsReachThePlan) {
  OutlineDoc doc;
  NameScript names;
  Tfm_outline panel(doc.editor);
  // PrepareShow is expected to leave the root selected.
  panel.PrepareShow();
  ASSERT_NE(panel.Selected(), nullptr);
  EXPECT_TRUE(panel.Selected()->IsRoot());
  EXPECT_TRUE(doc.plan.Outline.empty());  // an empty root is not a change

  // Two names for the two NewFolder calls, used in that order.
  names.answers = {"基础", "主体"};
  panel.NewFolder();
  // Selecting the root again makes the second folder a sibling of the first, as the expected lines
  // require.
  panel.Select(panel.Tree().Root());
  panel.NewFolder();
  EXPECT_EQ(names.labels.front(), "请输入子目录的名称");
  // The check reads the plan's outline, so the new folders have been stored there, under a root
  // captioned with the project name.
  EXPECT_EQ(Lines(doc.Tree()),
            (std::vector<std::string>{"0 " + doc.plan.Header.ProjName + " -1", "1 基础 -1", "1 主体 -1"}));
  TOutlineItem* root = panel.Tree().Root();
  TOutlineItem* a = root->Children[0].get();
  TOutlineItem* b = root->Children[1].get();
  // Into itself or from the root: refused, nothing changes.
  EXPECT_FALSE(panel.DropAt(a, a, TOutlineDrop::Child));
  EXPECT_FALSE(panel.DropAt(root, b, TOutlineDrop::Child));
  // Moving folder A (基础) under folder B (主体) is allowed.
  ASSERT_TRUE(panel.DropAt(a, b, TOutlineDrop::Child));
  // The pointers are fetched again from the panel's tree after the move rather than reused.
  b = panel.Tree().Root()->Children[0].get();
  a = b->Children[0].get();
  // B cannot be dropped beside A, which is now its own child.
  EXPECT_FALSE(panel.DropAt(b, a, TOutlineDrop::After));
  EXPECT_EQ(Lines(doc.Tree()),
            (std::vector<std::string>{"0 " + doc.plan.Header.ProjName + " -1", "1 主体 -1", "2 基础 -1"}));
  // The move is one undo step.
  ASSERT_TRUE(doc.editor.Undo());
  // The undo changed the plan behind the panel, so Reload is needed before the panel's tree shows
  // two top-level folders again.
  panel.Reload();
  EXPECT_EQ(panel.Tree().Root()->Children.size(), 2u);

  // No folder under a work; a work is not renamed here; the root stays.
  ASSERT_TRUE(AddWorksToOutline(doc.editor, {doc.plan.Works[0]->WorkID}, false));
  panel.Reload();
  TOutlineItem* work = panel.Tree().FindWork(doc.plan.Works[0]->WorkID);
  ASSERT_NE(work, nullptr);
  // Cleared so that the comparison below sees only the three refusals.
  doc.prompter->shown.clear();
  panel.Select(work);
  // NewFolder with a work selected, RenameItem on a work, then DeleteItem on the root: each is
  // expected to show one message, in this order.
  panel.NewFolder();
  panel.RenameItem();
  panel.Select(panel.Tree().Root());
  panel.DeleteItem();
  EXPECT_EQ(doc.prompter->shown,
            (std::vector<std::string>{"不能在工作节点下面添加文件夹！",
                                      "请切换到 修改工作状态，在图形编辑区域修改工作名称！",
                                      "根节点不能被删除！"}));
}

TEST(OutlinePanel, RenamingTheRootRenamesTheProjectAndDeletingAsksFirst) {
  OutlineDoc doc;
  NameScript names;
  Tfm_outline panel(doc.editor);
  bool renamed = false;
  // ProjectRenamed is called when the root is renamed, so the rest of the program can follow the
  // new name.
  panel.ProjectRenamed = [&] { renamed = true; };
  panel.PrepareShow();
  // The first answer names the new folder and the second renames the root.
  names.answers = {"F", "新工程名称"};
  panel.NewFolder();
  panel.Select(panel.Tree().Root());
  panel.RenameItem();
  EXPECT_EQ(doc.plan.Header.ProjName, "新工程名称");
  EXPECT_TRUE(renamed);
  EXPECT_EQ(doc.Tree().Root()->Caption, "新工程名称");

  // The delete question: Cancel keeps the folder, OK removes it.
  panel.Select(panel.Tree().Root()->Children[0].get());
  // Cancel answers the first delete question and Ok the second.
  doc.prompter->answers = {Answer::Cancel, Answer::Ok};
  panel.DeleteItem();
  // Items counts the root and folder F, so 2 means the cancelled delete kept F.
  EXPECT_EQ(doc.Tree().Items().size(), 2u);
  panel.DeleteItem();
  EXPECT_EQ(doc.Tree().Items().size(), 1u);
  EXPECT_EQ(doc.prompter->shown.back(), "确定要从大纲视图中删除该节点吗？");
  // After the delete, the selection falls back to the root.
  EXPECT_TRUE(panel.Selected()->IsRoot());
}

TEST(OutlinePanel, WorkItemsFollowTheirWorksAndAnOutlineFromThePlanIsShown) {
  OutlineDoc doc;
  Twork* w = doc.plan.Works[4].get();
  TOutlineTree t;
  // A stale work caption and an old root name are stored on purpose. The panel must show the
  // plan's current work name and project name instead.
  t.AddWork(t.AddFolder(t.CreateRoot("old name"), "F"), "stale", w->WorkID);
  t.ToEntries(doc.plan.Outline);
  Tfm_outline panel(doc.editor);
  panel.Reload();
  QTreeWidget* view = panel.TreeWidget();
  ASSERT_EQ(view->topLevelItemCount(), 1);
  QTreeWidgetItem* root = view->topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), doc.plan.Header.ProjName);
  // root->child(0) is folder F, and its first child is the work item.
  QTreeWidgetItem* item = root->child(0)->child(0);
  EXPECT_EQ(item->text(0).toStdString(), w->WorkName);
  EXPECT_EQ(item->toolTip(0), QStringLiteral("双击节点可以查看修改工作信息！"));
  // A double click opens the work.
  int opened = 0;
  // OpenWork receives the work id of the item that was double-clicked.
  panel.OpenWork = [&](int id) { opened = id; };
  // The signal is emitted directly, so no real mouse event is needed.
  emit view->itemDoubleClicked(item, 0);
  EXPECT_EQ(opened, w->WorkID);
}

TEST(GroupView, CompletionAndCriticalTexts) {
  const struct {
    double rate;
    const char* text;
  } cases[] = {{-1, "未开工"},   {0, "未开工"},   {0.5, "施工中"}, {50, "施工中"},
               {99.9, "施工中"}, {100, "已完成"}, {120, "已完成"}};
  for (const auto& c : cases) EXPECT_EQ(CompletionText(c.rate), c.text) << c.rate;
  Twork w;
  w.Critical = true;
  EXPECT_EQ(CriticalText(w), "关键工作");
  w.Critical = false;
  EXPECT_EQ(CriticalText(w), "一般工作");
}

TEST(GroupView, GroupCountsMatchThePlanForEveryChoice) {
  OutlineDoc doc;
  // Two works lose their person in charge and two get rates outside 0..100, so the empty group and
  // both end groups are covered.
  doc.plan.Works[0]->Leader.clear();
  doc.plan.Works[1]->Leader.clear();
  doc.plan.Works[2]->Rate = -1;
  doc.plan.Works[3]->Rate = 120;
  Tfm_viewgroup view(doc.plan);
  for (TGroupBy by : {TGroupBy::Critical, TGroupBy::Leader, TGroupBy::Completion}) {
    SCOPED_TRACE(int(by));
    // The plan's own counts.
    std::map<std::string, int> want;
    for (const auto& w : doc.plan.Works)
      want[by == TGroupBy::Critical ? CriticalText(*w)
           : by == TGroupBy::Leader ? w->Leader
                                    : CompletionText(w->Rate)]++;
    view.SetGroupBy(by);
    QTreeWidget* grid = view.Grid();
    // One top-level row per distinct key.
    ASSERT_EQ(grid->topLevelItemCount(), int(want.size()));
    int rows = 0;
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
      QTreeWidgetItem* g = grid->topLevelItem(i);
      EXPECT_EQ(g->childCount(), want[g->text(0).toStdString()]) << g->text(0).toStdString();
      EXPECT_TRUE(g->font(0).bold());
      for (int r = 0; r < g->childCount(); ++r) {
        const QTreeWidgetItem* row = g->child(r);
        // Column 1 holds the work id. The other columns are checked against that work: 2 is the
        // name, 4 the person in charge and 5 the completion text.
        const Twork* w = doc.plan.FindWork(uint16_t(row->text(1).toInt()));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(row->text(2).toStdString(), w->WorkName);
        EXPECT_EQ(row->text(4).toStdString(), w->Leader);
        EXPECT_EQ(row->text(5).toStdString(), CompletionText(w->Rate));
      }
      rows += g->childCount();
    }
    // Every work appears in exactly one group.
    EXPECT_EQ(rows, int(doc.plan.Works.size()));
  }
  // Works without a person in charge share one group with an empty value.
  const std::vector<TWorkGroup> leaders = GroupWorks(doc.plan, TGroupBy::Leader);
  // Both works without a person in charge share one group whose value is empty.
  EXPECT_EQ(
      std::count_if(leaders.begin(), leaders.end(), [](const TWorkGroup& g) { return g.Value.empty(); }), 1);
  // Critical works come first.
  EXPECT_EQ(GroupWorks(doc.plan, TGroupBy::Critical).front().Value, "关键工作");
}

TEST(GroupView, SwitchingTheChoiceTwiceGivesTheSameRowsAndEditsShowOnRefresh) {
  OutlineDoc doc;
  Tfm_viewgroup view(doc.plan);
  // Flattens the grid into group headers marked with "#" followed by their rows' work ids, so two
  // groupings can be compared as lists.
  auto rows = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < view.Grid()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* g = view.Grid()->topLevelItem(i);
      out.push_back("#" + g->text(0).toStdString());
      for (int r = 0; r < g->childCount(); ++r) out.push_back(g->child(r)->text(1).toStdString());
    }
    return out;
  };
  view.SetGroupBy(TGroupBy::Completion);
  const auto first = rows();
  view.SetGroupBy(TGroupBy::Leader);
  view.SetGroupBy(TGroupBy::Completion);
  // Switching away and back rebuilds the same groups in the same order.
  EXPECT_EQ(rows(), first);
  doc.plan.Works[0]->Rate = 100;
  doc.plan.Works[1]->Rate = 0;
  // Refresh regroups from the plan, so the rate edits move works between completion groups.
  view.Refresh();
  EXPECT_NE(rows(), first);
}

TEST(WorkReport, RowsAndTheDetailOfARowFoundByItsNumber) {
  OutlineDoc doc;
  const Twork& w = *doc.plan.Works[5];
  const std::vector<std::string> row = WorkReportRow(doc.plan, w);
  ASSERT_EQ(row.size(), 12u);
  // Column 0 is the work id with four spaces in front.
  EXPECT_EQ(row[0], "    " + std::to_string(w.WorkID));
  EXPECT_EQ(row[2], w.WorkName);
  EXPECT_EQ(row[9], " NodeCode: " + std::to_string(w.StartNodeCode));
  // The three vertical positions are joined by " : ", in the order VertPos1, VertPos, VertPos2.
  EXPECT_EQ(row[11], std::to_string(w.VertPos1) + " : " + std::to_string(w.VertPos) + " : " +
                         std::to_string(w.VertPos2));

  Tfm_workRep report(doc.plan);
  QTableWidget* table = report.Table();
  ASSERT_EQ(table->rowCount(), int(doc.plan.Works.size()));
  // The work code changed after the report was made: the number still finds it.
  doc.plan.Works[5]->WorkCode = 9999;
  table->setCurrentCell(5, 2);
  // The id is taken from the text in column 0 of the current row, so a changed WorkCode does not
  // matter.
  EXPECT_EQ(report.SelectedWorkId(), w.WorkID);
  table->item(5, 0)->setText("  no work");
  // Text with no number in it gives -1.
  EXPECT_EQ(report.SelectedWorkId(), -1);
  doc.prompter->shown.clear();
  report.ShowDetail();
  // With no work found, ShowDetail shows only the not-found message.
  EXPECT_EQ(doc.prompter->shown, std::vector<std::string>{"没找到工作"});
}

}  // namespace
}  // namespace varuno
