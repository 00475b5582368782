// The legend editor "图注属性": the cell sheet and its conversions, the
// editing commands as a user drives them, acceptance and cancel on a plan,
// a merged cell with a macro through save, reopen and drawing, and legend
// templates (a damaged one refused).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/legend.h"
#include "dialogs/legenddialog.h"
#include "model/plan.h"
#include "schedule/schedule.h"

namespace varuno {
namespace {

// Dereferences each pointer the plan keeps in NoteCells and copies the cell, so the returned list
// is a snapshot that later edits of the plan do not touch.
std::vector<TChartNote_CellDesc> CellsOf(const TPlan& plan) {
  std::vector<TChartNote_CellDesc> out;
  for (const auto& c : plan.NoteCells) out.push_back(*c);
  return out;
}

// The legend comes from a throwaway plan; with the default row height of 18 the tests below expect
// eight visible rows of 18, four columns of 72 and 33 cells in all.
std::vector<TChartNote_CellDesc> DefaultCells(int h = 18) {
  TPlan plan;
  plan.BuildDefaultLegend(false, h);
  return CellsOf(plan);
}

// Cells in a fixed order, for comparing lists made in different orders.
std::vector<TChartNote_CellDesc> Sorted(std::vector<TChartNote_CellDesc> v) {
  // std::tie compares TopRow first and LeftCol only on a tie, so cells come row by row, left to
  // right; two cells with the same top-left corner compare equal and their order after std::sort
  // is unspecified.
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    return std::tie(a.TopRow, a.LeftCol) < std::tie(b.TopRow, b.LeftCol);
  });
  return v;
}

// The prompter is declared before the scope so it is constructed first, as members initialise in
// declaration order; while the scope lives, messages land in prompter->shown and answers are taken
// from prompter->answers.
class LegendDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // 288 equals the default sheet's four columns of 72.
    note.NoteWidth = 288;
    note.DescLeftSpace = note.DescRightSpace = note.DescTopSpace = 10;
    note.DescLineSpace = 2;
  }
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
  TChartNote note;
  TFontRec font;
};

TEST(LegendSheet, TheDefaultLegendBecomesASheetAndBackWithItsLayout) {
  const auto cells = DefaultCells();
  const TLegendSheet s = SheetFromCells(cells);
  // Rows and Cols count the carrier row and column, hence 9 and 5 for eight rows and four columns
  // of content.
  ASSERT_EQ(s.Rows(), 9);
  ASSERT_EQ(s.Cols(), 5);
  EXPECT_EQ(s.RowHeights, (std::vector<int>{18, 18, 18, 18, 18, 18, 18, 18, 0}));
  EXPECT_EQ(s.ColWidths, (std::vector<int>{72, 72, 72, 72, 0}));
  // Sheet coordinates start at 1 and At returns the cell covering a position, so column 3 of row 1
  // yields the title merged from column 1 across four columns.
  const TLegendSheetCell* title = s.At(1, 3);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Col, 1);
  EXPECT_EQ(title->ColSpan, 4);
  EXPECT_EQ(title->Text, "工程名称");
  // Back: the same ranges, texts and (for all but the remark, whose stored
  // height is short of its four rows) the same sizes.
  const auto back = Sorted(CellsFromSheet(s));
  // Both lists are sorted because CellsFromSheet need not give the cells in the order the plan
  // held them.
  const auto orig = Sorted(cells);
  ASSERT_EQ(back.size(), orig.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].TopRow, orig[i].TopRow);
    EXPECT_EQ(back[i].LeftCol, orig[i].LeftCol);
    EXPECT_EQ(back[i].BottomRow, orig[i].BottomRow);
    EXPECT_EQ(back[i].RightCol, orig[i].RightCol);
    EXPECT_EQ(back[i].Width, orig[i].Width);
    EXPECT_EQ(back[i].Text, orig[i].Text);
    if (orig[i].BottomRow == orig[i].TopRow) {
      EXPECT_EQ(back[i].Height, orig[i].Height);
    }
  }
}

TEST(LegendSheet, ASheetWithoutCarriersGetsThem) {
  // Another writer's legend: two plain cells, no zero row or column.
  std::vector<TChartNote_CellDesc> cells(2);
  // Only the first cell carries non-zero alignment values, 1 and 8, which must survive the round
  // trip.
  cells[0] = {1, 1, 1, 1, 1, 1, 20, 100, 1, 8, "甲"};
  cells[1] = {1, 2, 1, 2, 1, 2, 20, 300, 0, 0, "乙"};
  const TLegendSheet s = SheetFromCells(cells);
  // The sheet adds the carriers itself: a zero-height row after the single row of 20 and a
  // zero-width column after the widths 100 and 300.
  EXPECT_EQ(s.RowHeights, (std::vector<int>{20, 0}));
  EXPECT_EQ(s.ColWidths, (std::vector<int>{100, 300, 0}));
  const auto back = CellsFromSheet(s);
  // Two visible cells, two width carriers, one height carrier, one corner.
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[0].Text, "甲");
  EXPECT_EQ(back[0].HAlign, 1);
  EXPECT_EQ(back[0].VAlign, 8);
  int widths = 0, heights = 0;
  // A cell of height 0 carries a column width and one of width 0 a row height; the corner has both
  // at zero and adds nothing, so the sums come to 100 + 300 and 20.
  for (const auto& c : back) {
    if (c.Height == 0) widths += c.Width;
    if (c.Width == 0) heights += c.Height;
  }
  EXPECT_EQ(widths, 400);
  EXPECT_EQ(heights, 20);
}

TEST_F(LegendDialog, ShowsTheRecordAndAcceptsUnchanged) {
  note.NotePlace = 1;
  // The stored text uses CR LF and ends in three NUL bytes; the memo shows plain line feeds
  // without the NULs, and OK hands the text back with CR LF and the NULs gone.
  note.NoteText = std::string("第一行\r\n第二行") + std::string(3, '\0');
  Tfm_TZAttribute d(note, DefaultCells(), font);
  EXPECT_EQ(d.windowTitle(), "图注属性");
  EXPECT_EQ(d.cbShowStyle->currentText(), "居下");
  EXPECT_EQ(d.mmTzDesc->toPlainText(), "第一行\n第二行");
  EXPECT_EQ(d.edWidth->text(), "288");
  // The height box is the sum of the visible rows: 8 × 18 = 144.
  EXPECT_EQ(d.edHeight->text(), "144");
  // Table indices start at 0, so table row 8 and column 4 are sheet row 9 and column 5, the
  // carriers, which the grid hides.
  EXPECT_TRUE(d.Cell1->isRowHidden(8)) << "the row carrying the column widths";
  EXPECT_TRUE(d.Cell1->isColumnHidden(4));
  d.OkClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Note().NoteWidth, 288);
  EXPECT_EQ(d.Note().NoteHeight, 144);
  EXPECT_EQ(d.Note().NotePlace, 1);
  EXPECT_EQ(d.Note().NoteText, "第一行\r\n第二行");
  EXPECT_EQ(d.Cells().size(), 33u);
}

TEST_F(LegendDialog, WidthBoxScalesTheColumnsAndSmallSheetsStoreAtLeast100) {
  // Two cells of width 100 and 300 in one row of height 40, so the width box shows their sum, 400.
  std::vector<TChartNote_CellDesc> cells = {{1, 1, 1, 1, 1, 1, 40, 100, 0, 0, "a"},
                                            {1, 2, 1, 2, 1, 2, 40, 300, 0, 0, "b"}};
  Tfm_TZAttribute d(note, cells, font);
  EXPECT_EQ(d.edWidth->text(), "400");
  // Going from 400 to 800 scales every column by two, 100 to 200 and 300 to 600, while the carrier
  // stays 0.
  d.edWidth->setText("800");
  ASSERT_TRUE(d.ApplyWidth());
  EXPECT_EQ(d.Sheet().ColWidths, (std::vector<int>{200, 600, 0}));
  // Out of range: the message, nothing scaled.
  d.edWidth->setText("1200");
  EXPECT_FALSE(d.ApplyWidth());
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "请输入一个100－1000之间的数！");
  EXPECT_EQ(d.Sheet().ColWidths, (std::vector<int>{200, 600, 0}));
  d.OkClick();
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Note().NoteWidth, 800);
  // The single row of 40 is below 100, so NoteHeight is stored as 100 rather than the row sum.
  EXPECT_EQ(d.Note().NoteHeight, 100) << "a total height of 40 is stored as 100";
}

TEST_F(LegendDialog, BadSpaceBoxesKeepTheDialogOpen) {
  // Each text fails the 1–100 check on the top space in its own way (below, above, empty, not a
  // number); a fresh dialog per text keeps one bad value from carrying into the next.
  for (const char* text : {"0", "101", "", "x"}) {
    prompter->shown.clear();
    Tfm_TZAttribute d(note, DefaultCells(), font);
    d.edTop->setText(text);
    d.OkClick();
    EXPECT_NE(d.result(), QDialog::Accepted) << text;
    ASSERT_EQ(prompter->shown.size(), 1u) << text;
    EXPECT_EQ(prompter->shown[0], "请输入一个1－100之间的数！");
  }
}

TEST_F(LegendDialog, AlignmentButtonsFollowTheCellAndSetIt) {
  auto cells = DefaultCells();
  // HAlign and VAlign are separate fields of the cell record; the sheet cell joins them into one
  // Align value, here 2 + 16.
  cells[2].HAlign = 2;   // cell (2,1): right
  cells[2].VAlign = 16;  // and bottom: value 18
  Tfm_TZAttribute d(note, cells, font);
  // Table position (1, 0) is sheet cell (2, 1); making it current sets the alignment buttons from
  // that cell.
  d.Cell1->setCurrentCell(1, 0);
  EXPECT_TRUE(d.tbRight->isChecked());
  EXPECT_TRUE(d.tbBottom->isChecked());
  EXPECT_FALSE(d.tbLeft->isChecked());
  EXPECT_FALSE(d.tbHCenter->isChecked());
  EXPECT_FALSE(d.tbTop->isChecked());
  // Pressing "居左" keeps the vertical part.
  d.tbLeft->trigger();
  EXPECT_TRUE(d.tbLeft->isChecked());
  EXPECT_FALSE(d.tbRight->isChecked());
  const TLegendSheetCell* c = d.Sheet().At(2, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Align, kAlignLeft + kAlignBottom);
  // Releasing it takes its part away.
  d.tbLeft->trigger();
  EXPECT_EQ(d.Sheet().At(2, 1)->Align, kAlignBottom);
}

TEST_F(LegendDialog, MergeSplitInsertAppendAndDelete) {
  Tfm_TZAttribute d(note, DefaultCells(), font);
  // Merge (2,1)..(3,2).
  d.Cell1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
  d.MergeCells();
  const TLegendSheetCell* m = d.Sheet().At(3, 2);
  ASSERT_NE(m, nullptr);
  // Any position inside the merge resolves to the range's first cell: (3, 2) yields the cell at
  // (2, 1) spanning 2 × 2.
  EXPECT_EQ(std::make_tuple(m->Row, m->Col, m->RowSpan, m->ColSpan), std::make_tuple(2, 1, 2, 2));
  EXPECT_EQ(m->Text, "项目负责人") << "the first text is kept";
  // Splitting gives the single cells back.
  d.Cell1->clearSelection();
  // One selected table cell inside the merge is enough to split it; table (2, 1) is sheet (3, 2).
  d.Cell1->setRangeSelected(QTableWidgetSelectionRange(2, 1, 2, 1), true);
  d.SplitCells();
  EXPECT_EQ(d.Sheet().At(3, 2), nullptr);
  // Insert one column before column 2, append a row: the carriers stay last.
  d.Cell1->clearSelection();
  // Table column 1 is sheet column 2; InsertColumns puts one new column before it, taking the
  // sheet from 5 to 6 columns with the zero-width carrier still last.
  d.Cell1->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
  d.InsertColumns();
  TLegendSheet s = d.Sheet();
  ASSERT_EQ(s.Cols(), 6);
  EXPECT_EQ(s.ColWidths.back(), 0);
  // The title spanned columns 1..4 and the insert fell at column 2, inside it, so its span grows
  // from 4 to 5.
  EXPECT_EQ(s.At(1, 1)->ColSpan, 5) << "a merged range across the insert grows";
  d.AppendRows();
  s = d.Sheet();
  ASSERT_EQ(s.Rows(), 10);
  EXPECT_EQ(s.RowHeights.back(), 0);
  // The appended row goes before the carrier: index 8 is the new visible row with height 18, index
  // 9 the carrier.
  EXPECT_EQ(s.RowHeights[8], 18);
  // Delete that column again.
  d.Cell1->clearSelection();
  // Table column 1 is again sheet column 2, the inserted one; deleting it takes the title back to
  // four columns.
  d.Cell1->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
  d.DeleteColumns();
  EXPECT_EQ(d.Sheet().Cols(), 5);
  EXPECT_EQ(d.Sheet().At(1, 1)->ColSpan, 4);
}

TEST_F(LegendDialog, NoInsertPastSixteenColumns) {
  std::vector<TChartNote_CellDesc> cells;
  // Seventeen visible columns of width 30, already more than sixteen, so the sheet starts past the
  // limit.
  for (int c = 1; c <= 17; ++c)
    cells.push_back({1, uint8_t(c), 1, uint8_t(c), 1, uint8_t(c), 20, 30, 0, 0, ""});
  Tfm_TZAttribute d(note, cells, font);
  const int before = d.Sheet().Cols();
  // A current cell gives InsertColumns a place to insert; neither it nor AppendColumns may change
  // the count.
  d.Cell1->setCurrentCell(0, 3);
  d.InsertColumns();
  d.AppendColumns();
  EXPECT_EQ(d.Sheet().Cols(), before);
}

TEST_F(LegendDialog, AMacroGoesIntoTheFirstCellOfAMergedRange) {
  Tfm_TZAttribute d(note, DefaultCells(), font);
  int row = -1;
  // The list is searched by the macro text MacroOf gives for each row, not by the shown label; the
  // last matching row wins.
  for (int i = 0; i < d.lbMacros->count(); ++i)
    if (d.MacroOf(i) == "{ProjectName}") row = i;
  ASSERT_GE(row, 0);
  // The title cell spans columns 1..4 of row 1: drop on its third column.
  d.DropMacro(d.MacroOf(row), 0, 2);
  EXPECT_EQ(d.Sheet().At(1, 1)->Text, "{ProjectName}");
  EXPECT_EQ(d.Cell1->item(0, 0)->text(), "{ProjectName}");
  // A double click on the list writes into the current cell.
  d.Cell1->setCurrentCell(1, 1);
  d.PutMacro(row);
  EXPECT_EQ(d.Sheet().At(2, 2)->Text, "{ProjectName}");
}

// --- on a plan ---------------------------------------------------------------------------

// Runs the modal dialog of RunLegendDialog and lets `user` act in it; a
// dialog still open afterwards is cancelled, so that a test never hangs.
bool RunWith(TPlan& plan, std::function<void(Tfm_TZAttribute&)> user) {
  // The zero-delay timer fires only once control reaches an event loop, which is the modal loop
  // RunLegendDialog starts below, so the dialog is already shown when the lambda looks for it.
  QTimer::singleShot(0, [user] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<Tfm_TZAttribute*>(w); d && d->isVisible()) {
        user(*d);
        // If the user action neither accepted nor cancelled, the dialog is rejected here so the
        // modal loop ends and RunLegendDialog returns.
        if (d->isVisible()) {
          ADD_FAILURE() << "the dialog stayed open";
          d->reject();
        }
        return;
      }
    ADD_FAILURE() << "no legend dialog shown";
  });
  // The tests read the result as true on acceptance and false on cancel.
  return RunLegendDialog(nullptr, plan);
}

class LegendOnPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chart shapes are registered before the plan is loaded and before any chart is drawn from it.
    RegisterChartShapes();
    ASSERT_TRUE(plan.LoadFromFile(std::string(VARUNO_SOURCE_DIR) + "/examples/residential.spt", fmPlan));
    // A known project name, so the expanded {ProjectName} macro can be checked in the drawn
    // legend.
    plan.Header.ProjName = "滨江花园住宅楼";
  }
  std::string Bytes() {
    // Serialises the whole plan so two states can be compared byte for byte; a failed save is
    // reported as a test failure.
    std::string b;
    EXPECT_TRUE(plan.SaveToBytes(b, fmPlan));
    return b;
  }
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
  TPlan plan;
};

TEST_F(LegendOnPlan, CancelKeepsTheSavedBytes) {
  // The plan's bytes before the dialog; after a cancel they must be identical, so none of the
  // edits below may reach the plan.
  const std::string before = Bytes();
  const bool accepted = RunWith(plan, [](Tfm_TZAttribute& d) {
    d.Cell1->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    d.MergeCells();
    d.edLeft->setText("30");
    d.cbShowStyle->setCurrentIndex(1);
    d.mmTzDesc->setPlainText("改过的说明");
    QTest::mouseClick(d.findChild<QPushButton*>("btCancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(LegendOnPlan, AMergedCellWithAMacroRoundTripsAndIsDrawnFilled) {
  const std::vector<TChartNote_CellDesc> original = CellsOf(plan);
  const bool accepted = RunWith(plan, [](Tfm_TZAttribute& d) {
    // Merge the first two cells of the second row and put the project name there.
    d.Cell1->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 1), true);
    d.MergeCells();
    d.DropMacro("{ProjectName}", 1, 1);
    d.edLeft->setText("12");
    QTest::mouseClick(d.findChild<QPushButton*>("btOk"), Qt::LeftButton);
  });
  ASSERT_TRUE(accepted);
  // The left space box reaches the plan's note settings on OK.
  EXPECT_EQ(plan.Settings.Note.DescLeftSpace, 12);
  const std::string bytes = Bytes();

  TPlan reopened;
  // Reloading from the saved bytes shows that the merge and the macro survive the file format, not
  // only the plan in memory.
  ASSERT_TRUE(reopened.LoadFromBytes(bytes, fmPlan));
  EXPECT_EQ(reopened.Settings.Note.DescLeftSpace, 12);
  const TChartNote_CellDesc* merged = nullptr;
  for (const auto& c : reopened.NoteCells)
    if (c->Text == "{ProjectName}") merged = c.get();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->TopRow, 2);
  EXPECT_EQ(merged->LeftCol, 1);
  EXPECT_EQ(merged->RightCol, 2);
  // The merged cell's width must be the sum of the two column widths it covers, taken from the
  // legend as it was loaded.
  const TLegendSheet before = SheetFromCells(original);
  EXPECT_EQ(merged->Width, before.ColWidths[0] + before.ColWidths[1]);

  // Drawn by the chart with the name filled in, two columns wide.
  reopened.Settings.WithRuler = true;
  if (reopened.Settings.Note.NotePlace > 1) reopened.Settings.Note.NotePlace = 0;
  // The schedule is computed before the chart and frame are built on the plan and canvas, and
  // DayWidth is copied onto the canvas before CreateChart runs.
  ComputeSchedule(reopened);
  TMyCAD canvas;
  TNetChart chart(reopened, canvas);
  TChartFrame frame(reopened, canvas, chart);
  canvas.DayWidth = reopened.Settings.DayWidth;
  frame.CreateChart();
  ASSERT_NE(frame.Legend, nullptr);
  TCellEntry* cell = nullptr;
  for (TCellEntry* c : frame.Legend->Cells)
    if (c->StRow == 2 && c->StCol == 1) cell = c;
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->ColCount, 2);
  // ContentStr holds the macro already replaced by the plan's ProjName.
  EXPECT_EQ(cell->ContentStr, "滨江花园住宅楼");
  (void)canvas.grab();
  std::string drawn;
  for (const auto& line : cell->DrawnLines()) drawn += line.Text;
  EXPECT_NE(drawn.find("滨江花园住宅楼"), std::string::npos) << drawn;
}

TEST_F(LegendOnPlan, DefaultFormatAsksAndRebuildsTheLegend) {
  // The answer is queued before the dialog opens, so the confirmation btDefault shows is answered
  // OK.
  prompter->answers.push_back(Answer::Ok);
  const bool accepted = RunWith(plan, [](Tfm_TZAttribute& d) {
    // A dropped macro is a change the default format must wipe out.
    d.DropMacro("{Leader}", 0, 0);
    QTest::mouseClick(d.findChild<QPushButton*>("btDefault"), Qt::LeftButton);
  });
  ASSERT_TRUE(accepted);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "图注将被设置成为默认格式！您确定要恢复吗？");
  // After the rebuild, the first cell in row-then-column order is the default title again and the
  // count is back to the default legend's 33.
  EXPECT_EQ(Sorted(CellsOf(plan)).front().Text, "工程名称");
  EXPECT_EQ(plan.NoteCells.size(), 33u);
}

// --- templates ---------------------------------------------------------------------------

TEST_F(LegendDialog, TemplatesSaveAndLoadAndADamagedOneIsRefused) {
  // The temporary directory and the files in it are removed when dir goes out of scope.
  QTemporaryDir dir;
  const QString path = dir.filePath("style.tz");
  Tfm_TZAttribute d(note, DefaultCells(), font);
  d.DropMacro("{ProjectName}", 0, 0);
  const TLegendSheet saved = d.Sheet();
  // The file question is replaced by a lambda returning the same path whatever its bool argument,
  // so no picker opens.
  d.AskTemplateFile = [&](bool) { return path; };
  d.SaveTemplate();
  // A successful save shows no message.
  ASSERT_TRUE(prompter->shown.empty());
  TLegendSheet loaded;
  std::string error;
  ASSERT_TRUE(LoadLegendTemplate(path.toStdString(), &loaded, &error)) << error;
  EXPECT_EQ(loaded, saved);

  // Another dialog opens it.
  Tfm_TZAttribute other(note, {{1, 1, 1, 1, 1, 1, 20, 50, 0, 0, "x"}}, font);
  other.AskTemplateFile = [&](bool) { return path; };
  other.OpenTemplate();
  EXPECT_EQ(other.Sheet(), saved);

  // Damaged files: refused with the message, the grid as it was.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();
  // The length 10 is given because the binary literal starts with a NUL byte. The last three
  // entries are well-formed JSON with the right format name but bad values: a nine-column span in
  // a sheet of one visible column, a negative row height and an align value of 3.
  const QByteArray damaged[] = {
      good.left(good.size() / 2),                                       // cut short
      QByteArray("\x00\x01\x02garbage", 10),                            // not text
      QByteArray(good).replace("varuno-legend-template", "something"),  // not ours
      QByteArray(R"({"format":"varuno-legend-template","version":1,"rowHeights":[18,0],)"
                 R"("colWidths":[72,0],"cells":[{"row":1,"col":1,"colSpan":9,"text":"x"}]})"),
      QByteArray(R"({"format":"varuno-legend-template","version":1,"rowHeights":[-5,0],)"
                 R"("colWidths":[72,0],"cells":[]})"),
      QByteArray(R"({"format":"varuno-legend-template","version":1,"rowHeights":[18,0],)"
                 R"("colWidths":[72,0],"cells":[{"row":1,"col":1,"align":3}]})"),
  };
  const QString bad = dir.filePath("bad.tz");
  other.AskTemplateFile = [&](bool) { return bad; };
  // Each file is written fresh over the same path; each must give exactly one message while the
  // sheet stays equal to the template opened before.
  for (const QByteArray& bytes : damaged) {
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    prompter->shown.clear();
    other.OpenTemplate();
    ASSERT_EQ(prompter->shown.size(), 1u) << bytes.toStdString();
    EXPECT_EQ(prompter->shown[0], "对不起,文件打开失败");
    EXPECT_EQ(other.Sheet(), saved) << bytes.toStdString();
  }
}

}  // namespace
}  // namespace varuno
