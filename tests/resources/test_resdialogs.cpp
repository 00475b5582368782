// The three resource dialogs driven as a user drives them; message boxes are
// scripted, files live in a temporary program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "fixtures.h"
#include "model/resfile.h"
#include "resources/resdialogs.h"

namespace varuno {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// The scripted prompter records every message text in shown. It answers questions from answers in
// order, then from fallback. PrompterScope installs it for the test's lifetime, which is why
// prompter is declared before scope.
class ResDialogs : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};

  static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Sets the text directly, with no key events, so the chart dialog's digit-only key filter does
  // not run; only QTest::keyClick goes through it.
  static void Type(QLineEdit* box, const QString& text) { box->setText(text); }
  // Runs `run` (which opens a modal dialog) and lets `act` drive the dialog
  // once it is up.
  template <class Run>
  static auto WithModal(Run run, std::function<void(QWidget*)> act) {
    // A zero-delay timer fires only once an event loop runs, here the modal dialog's own loop
    // started by run(), so act finds the dialog as the active modal widget. Each act below ends
    // with OK, Cancel or reject so that run() can return.
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      // An ASSERT inside the lambda leaves only the lambda, not the test.
      ASSERT_NE(modal, nullptr);
      act(modal);
    });
    return run();
  }
  // Three records of code, name and unit. GJ01 is row 1, which the duplicate-code cases rely on.
  static std::vector<TResRecord> Db() {
    return {{"RG01", "普工", "工日"}, {"GJ01", "钢筋工", "工日"}, {"JX01", "塔式起重机", "台班"}};
  }
  // DisKind 1 and FrameHeight 110 are the values the chart dialog gives a newly added line.
  static Treschart Chart(uint8_t recNo, const char* code, const char* name, std::string runs = "") {
    Treschart r;
    r.RecNo = recNo;
    r.ResCode = code;
    r.ResName = name;
    r.ResUnit = "工日";
    r.DisKind = 1;
    r.FrameHeight = 110;
    r.LinePara = std::move(runs);
    return r;
  }
};

// --- 编辑资源 ----------------------------------------------------------------

TEST_F(ResDialogs, DatabaseEditorRefusesBlankBoxesAndDuplicateCodes) {
  TFm_res d(Db());
  EXPECT_EQ(d.windowTitle(), "编辑资源");
  EXPECT_EQ(d.StringGrid1->rowCount(), 3);
  EXPECT_TRUE(d.Edit_code->text().isEmpty()) << "the boxes start empty";
  struct Case {
    const char *code, *name, *unit, *message;
  };
  // The second case holds only spaces, so a name of spaces counts as blank; the last case clashes
  // with row 1 of Db.
  const Case refused[] = {
      {"", "钢筋工", "工日", "输入不能为空！请输入有效值！"},
      {"X1", "   ", "工日", "输入不能为空！请输入有效值！"},
      {"X1", "钢筋工", "", "输入不能为空！请输入有效值！"},
      {"GJ01", "钢筋工", "工日", "编码重复，请重新输入！"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.code);
    // Each refused click must show exactly one message, so the list is cleared for every case.
    prompter->shown.clear();
    Type(d.Edit_code, c.code);
    Type(d.Edit_name, c.name);
    Type(d.Edit_danwei, c.unit);
    Click(d.btnAdd);
    EXPECT_EQ(prompter->shown, std::vector<std::string>{c.message});
    EXPECT_EQ(d.Records(), Db()) << "nothing changed";
  }
  // The last refused case hit GJ01, and the editor selected that clashing row.
  EXPECT_EQ(d.StringGrid1->currentRow(), 1) << "the clashing row is selected";

  // A code that differs only in letter case is another code.
  prompter->shown.clear();
  // Codes are compared by exact case: gj01 is accepted although GJ01 exists, and it is appended to
  // both the records and the grid.
  Type(d.Edit_code, "gj01");
  Type(d.Edit_name, "钢筋工（二）");
  Type(d.Edit_danwei, "工日");
  Click(d.btnAdd);
  EXPECT_TRUE(prompter->shown.empty());
  ASSERT_EQ(d.Records().size(), 4u);
  EXPECT_EQ(d.Records().back(), (TResRecord{"gj01", "钢筋工（二）", "工日"}));
  EXPECT_EQ(d.StringGrid1->rowCount(), 4);
  EXPECT_EQ(d.StringGrid1->item(3, 1)->text(), "钢筋工（二）");
}

TEST_F(ResDialogs, DatabaseEditorModifiesAndDeletesTheSelectedRow) {
  TFm_res d(Db());
  // Selecting a row copies its code, name and unit into the edit boxes.
  d.SelectRow(0);
  EXPECT_EQ(d.Edit_name->text(), "普工");
  // Modifying to another row's code or to a blank name is refused.
  Type(d.Edit_code, "JX01");
  // JX01 belongs to row 2, so this change is refused as a duplicate.
  Click(d.btnModify);
  Type(d.Edit_code, "RG01");
  Type(d.Edit_name, " ");
  Click(d.btnModify);
  EXPECT_EQ(prompter->shown,
            (std::vector<std::string>{"编码重复，请重新输入！", "输入不能为空！请输入有效值！"}));
  EXPECT_EQ(d.Records(), Db());
  Type(d.Edit_code, "RG02");
  Type(d.Edit_name, "普工（壮）");
  Click(d.btnModify);
  EXPECT_EQ(d.Records()[0], (TResRecord{"RG02", "普工（壮）", "工日"}));
  EXPECT_EQ(d.StringGrid1->item(0, 0)->text(), "RG02");

  // Delete asks; No keeps the row, Yes removes it.
  prompter->shown.clear();
  // Answers are used one per question, in order: the first delete gets No and the second gets Yes.
  prompter->answers = {Answer::No, Answer::Yes};
  d.SelectRow(1);
  Click(d.btnDelete);
  EXPECT_EQ(d.Records().size(), 3u);
  Click(d.btnDelete);
  EXPECT_EQ(prompter->shown, (std::vector<std::string>{"确定要删除吗?", "确定要删除吗?"}));
  ASSERT_EQ(d.Records().size(), 2u);
  // The Yes removed row 1 (GJ01), leaving RG02 and JX01.
  EXPECT_EQ(d.Records()[1].ResCode, "JX01");
}

TEST_F(ResDialogs, DeletingEveryRecordLeavesOneEmptyRow) {
  TFm_res d({{"A", "甲", "个"}});
  // With no scripted answers, every question gets the fallback answer.
  prompter->fallback = Answer::Yes;
  d.SelectRow(0);
  Click(d.btnDelete);
  EXPECT_TRUE(d.Records().empty());
  // After the last record goes, the grid keeps one blank row. With nothing selected, a further
  // delete asks no question.
  EXPECT_EQ(d.StringGrid1->rowCount(), 1);
  prompter->shown.clear();
  Click(d.btnDelete);
  EXPECT_TRUE(prompter->shown.empty()) << "nothing selected: no question";
}

class ResDatabaseFile : public ResDialogs {
 protected:
  TempDir dir;
  // Taken when the fixture is built, before SetUp changes the folder, so TearDown can restore it.
  std::string before = ProgramFolder();
  void SetUp() override {
    // The dialogs find res.kys through the program folder, so pointing the folder at the temporary
    // folder keeps each test on its own copy of Db.
    SetProgramFolder(dir.path().string() + "/");
    ASSERT_TRUE(WriteResFile(dir / "res.kys", Db()));
  }
  void TearDown() override { SetProgramFolder(before); }
};

TEST_F(ResDatabaseFile, OkWritesTheFileAndThePlansList) {
  TPlan plan;
  // plan.ResBase starts empty and ends with four records. So the dialog loads the list from
  // res.kys, and on OK writes it both to the file and into the plan.
  bool saved = WithModal([&] { return RunResourceDatabaseDialog(nullptr, plan); },
                         [](QWidget* w) {
                           auto* d = qobject_cast<TFm_res*>(w);
                           ASSERT_NE(d, nullptr);
                           d->Edit_code->setText("HNT");
                           d->Edit_name->setText("混凝土");
                           d->Edit_danwei->setText("m3");
                           Click(d->btnAdd);
                           Click(d->btnOk);
                         });
  EXPECT_TRUE(saved);
  std::vector<TResRecord> back;
  ASSERT_TRUE(ReadResFile(dir / "res.kys", back));
  std::vector<TResRecord> want = Db();
  want.push_back({"HNT", "混凝土", "m3"});
  EXPECT_EQ(back, want);
  ASSERT_EQ(plan.ResBase.size(), 4u);
  EXPECT_EQ(*plan.ResBase[3], want[3]);
  // Written through a temporary file: nothing else is left in the folder.
  int files = 0;
  // Counting regular files shows that res.kys is the only one, with no temporary copy left behind.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(ResDatabaseFile, ClosingWithoutOkOrAFailedWriteChangesNothing) {
  const std::string bytes = ReadBytes(dir / "res.kys");
  TPlan plan;
  // The plan's list differs from the file's, so the test can see that a cancelled dialog neither
  // writes the file nor replaces the plan's list.
  plan.ResBase.push_back(std::make_unique<TResRecord>(TResRecord{"OLD", "旧", "个"}));
  bool saved = WithModal([&] { return RunResourceDatabaseDialog(nullptr, plan); },
                         [](QWidget* w) {
                           auto* d = qobject_cast<TFm_res*>(w);
                           d->SelectRow(0);
                           d->Edit_name->setText("改名");
                           Click(d->btnModify);
                           d->reject();  // Esc or the close box
                         });
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(dir / "res.kys"), bytes);
  ASSERT_EQ(plan.ResBase.size(), 1u);
  EXPECT_EQ(plan.ResBase[0]->ResCode, "OLD");

  // A folder that cannot be written: the message, the plan's list kept.
  SetProgramFolder(dir.path().string() + "/missing/");
  saved = WithModal([&] { return RunResourceDatabaseDialog(nullptr, plan); },
                    [](QWidget* w) { Click(qobject_cast<TFm_res*>(w)->btnOk); });
  EXPECT_FALSE(saved);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].rfind("资源数据库保存失败：", 0), 0u);
  EXPECT_EQ(plan.ResBase[0]->ResCode, "OLD");
}

// --- 指定时间范围内资源用量 --------------------------------------------------------

class ResMount : public ResDialogs {
 protected:
  // March 1 to March 30 gives a 30-day project.
  Date start{2026, 3, 1}, end{2026, 3, 30};
  // Two lines share GJ01 and have empty demand, while RG01 has 1 on every day. A range set for
  // GJ01 must reach both of its lines and leave RG01 alone.
  std::vector<Treschart> charts = {Chart(0, "GJ01", "钢筋工"), Chart(1, "RG01", "普工", "#1#30#1"),
                                   Chart(2, "GJ01", "钢筋工")};
};

TEST_F(ResMount, OpensWithTheDraggedRangeAndResource) {
  // The days are passed as 10 then 5, and the dialog puts them in order. Day 5 maps to March 5
  // because day 1 is the start date.
  Tfm_ResMount d(Db(), charts, start, end, 10, 5, "钢筋工");
  EXPECT_EQ(d.windowTitle(), "指定时间范围内资源用量");
  EXPECT_EQ(d.FromDay(), 5) << "the ends are ordered";
  EXPECT_EQ(d.ToDay(), 10);
  EXPECT_EQ(d.Label6->text(), "从第    5     天 到 第     10     天");
  EXPECT_EQ(d.date1->date(), QDate(2026, 3, 5));
  EXPECT_EQ(d.Date2->date(), QDate(2026, 3, 10));
  EXPECT_EQ(d.cb_code->currentText(), "GJ01");
  // The name list selects the entry matching the given name, row 1 of Db.
  EXPECT_EQ(d.cb_name->currentIndex(), 1);
  EXPECT_EQ(d.ed_Mount->text(), "5");
  // Choosing another name moves the code list to the same index.
  d.cb_name->setCurrentIndex(2);
  EXPECT_EQ(d.cb_code->currentText(), "JX01") << "the lists move together";
  Tfm_ResMount other(Db(), charts, start, end, 1, 2, "不存在");
  EXPECT_EQ(other.cb_code->currentIndex(), 0) << "unknown name: the first resource";
}

TEST_F(ResMount, OkSetsTheRangeInEveryLineOfTheResource) {
  Tfm_ResMount d(Db(), charts, start, end, 5, 10, "钢筋工");
  // Empty demand counts as 0 on every day, so each GJ01 line becomes 0 on days 1 to 4, 2.5 on days
  // 5 to 10 and 0 on days 11 to 30.
  d.ed_Mount->setText("2.50");
  Click(d.btnOk);
  EXPECT_TRUE(d.Applied());
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(d.Charts()[0].LinePara, "#1#4#0#5#10#2.5#11#30#0");
  EXPECT_EQ(d.Charts()[2].LinePara, "#1#4#0#5#10#2.5#11#30#0");
  EXPECT_EQ(d.Charts()[1].LinePara, "#1#30#1") << "another resource keeps its demand";
}

TEST_F(ResMount, DatesOutsideTheProjectAreClampedToIt) {
  Tfm_ResMount d(Db(), charts, start, end, 5, 10, "普工");
  // This range covers the project and reaches past both ends, so it is cut to days 1 to 30. A
  // range lying wholly outside is refused in the next test.
  d.date1->setDate(QDate(2026, 2, 1));
  d.Date2->setDate(QDate(2026, 5, 1));
  EXPECT_EQ(d.FromDay(), 1);
  EXPECT_EQ(d.ToDay(), 30);
  d.ed_Mount->setText("3");
  Click(d.btnOk);
  EXPECT_TRUE(d.Applied());
  EXPECT_EQ(d.Charts()[1].LinePara, "#1#30#3");
}

TEST_F(ResMount, BadInputIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    QDate from, to;
    const char* amount;
    const char* message;
  };
  // The three amount cases share one message. A range wholly before or after the 30 days gets the
  // range message instead of being clamped.
  const Case cases[] = {
      {"not a number", QDate(2026, 3, 5), QDate(2026, 3, 9), "abc", "资源用量请输入有效数值 ！"},
      {"negative", QDate(2026, 3, 5), QDate(2026, 3, 9), "-2", "资源用量请输入有效数值 ！"},
      {"huge", QDate(2026, 3, 5), QDate(2026, 3, 9), "99999999999", "资源用量请输入有效数值 ！"},
      {"range before the project", QDate(2026, 1, 5), QDate(2026, 2, 9), "1",
       "指定的时间范围不在工程工期内，请重新选择！"},
      {"range after the project", QDate(2026, 4, 5), QDate(2026, 4, 9), "1",
       "指定的时间范围不在工程工期内，请重新选择！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter->shown.clear();
    Tfm_ResMount d(Db(), charts, start, end, 5, 10, "钢筋工");
    // The dialog is shown so that isVisible can prove a refused OK does not close it.
    d.show();
    d.date1->setDate(c.from);
    d.Date2->setDate(c.to);
    d.ed_Mount->setText(c.amount);
    Click(d.btnOk);
    EXPECT_EQ(prompter->shown, std::vector<std::string>{c.message});
    EXPECT_FALSE(d.Applied());
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    // The lines still equal the fixture's, so a refusal writes nothing.
    EXPECT_EQ(d.Charts(), charts);
  }
  // Stored demand that cannot be read is reported and kept.
  prompter->shown.clear();
  // Unreadable stored runs for the chosen resource make OK show one message with the error prefix
  // and apply nothing.
  charts[0].LinePara = "#1#x#2";
  Tfm_ResMount d(Db(), charts, start, end, 5, 10, "钢筋工");
  Click(d.btnOk);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0].rfind("出现以下错误\r\n", 0), 0u);
  EXPECT_FALSE(d.Applied());
  EXPECT_EQ(d.Charts(), charts);
}

TEST_F(ResMount, ThePlanChangesOnlyAfterOk) {
  TPlan plan;
  plan.Header.StartDate = "2026-03-01";
  plan.Header.EndDate = "2026-03-30";
  for (const auto& r : Db()) plan.ResBase.push_back(std::make_unique<TResRecord>(r));
  for (const auto& c : charts) plan.ResCharts.push_back(std::make_unique<Treschart>(c));
  // Days 0 to 99 lie beyond the project and are brought inside it, to days 1 to 30, before the
  // dialog opens.
  bool applied = WithModal([&] { return RunResMountDialog(nullptr, plan, "普工", 0, 99); },
                           [](QWidget* w) {
                             auto* d = qobject_cast<Tfm_ResMount*>(w);
                             EXPECT_EQ(d->FromDay(), 1) << "the dragged days are kept inside the project";
                             EXPECT_EQ(d->ToDay(), 30);
                             d->ed_Mount->setText("9");
                             Click(d->btnCancel);
                           });
  EXPECT_FALSE(applied);
  // Cancel leaves every line and the Modified flag as they were.
  EXPECT_EQ(ChartList(plan), charts);
  EXPECT_FALSE(plan.Modified);
  // Setting days 3 and 4 of RG01 to 0 splits its one run of 1 into #1#2#1, #3#4#0 and #5#30#1.
  applied = WithModal([&] { return RunResMountDialog(nullptr, plan, "普工", 3, 4); },
                      [](QWidget* w) {
                        auto* d = qobject_cast<Tfm_ResMount*>(w);
                        d->ed_Mount->setText("0");
                        Click(d->btnOk);
                      });
  EXPECT_TRUE(applied);
  EXPECT_EQ(plan.ResCharts[1]->LinePara, "#1#2#1#3#4#0#5#30#1");
  EXPECT_TRUE(plan.Modified);

  // The demand travels with the plan file.
  TempDir dir;
  // Saving and reloading the plan shows that LinePara is stored with the chart lines.
  ASSERT_TRUE(plan.SaveToFile(dir / "plan.spt", fmPlan)) << plan.LastError();
  TPlan back;
  ASSERT_TRUE(back.LoadFromFile(dir / "plan.spt", fmPlan)) << back.LastError();
  EXPECT_EQ(ChartList(back), ChartList(plan));
}

// --- 资源图表设置 -----------------------------------------------------------------

TEST_F(ResDialogs, ChartSettingsAddGivesTheSmallestFreeRecordNumber) {
  // With no chart lines, the controls show the values that a new line gets.
  TFm_ResChart empty(Db(), {});
  EXPECT_EQ(empty.windowTitle(), "资源图表设置");
  EXPECT_EQ(empty.edFrameHeight->text(), "110");
  EXPECT_EQ(empty.CBox_dis->currentText(), "画线");
  EXPECT_EQ(empty.CBox_prog->currentText(), "不画");
  EXPECT_FALSE(empty.pnDisColor->isEnabled());
  empty.CBox_name->setCurrentIndex(1);
  EXPECT_EQ(empty.edCode->text(), "GJ01");
  EXPECT_EQ(empty.edUnit->text(), "工日");
  Click(empty.btnAdd);
  ASSERT_EQ(empty.Charts().size(), 1u);
  const Treschart& r = empty.Charts()[0];
  EXPECT_EQ(r.RecNo, 0);
  EXPECT_EQ(r.ResCode, "GJ01");
  EXPECT_EQ(r.ResName, "钢筋工");
  EXPECT_EQ(r.DisKind, 1);
  EXPECT_EQ(r.ProgKind, 0);
  EXPECT_EQ(r.FillType, 0);
  EXPECT_EQ(r.FillColor, kBlue);
  EXPECT_EQ(r.FrameHeight, 110);
  EXPECT_FALSE(r.CustomPara);
  EXPECT_EQ(r.DisColor, kBlue) << "without own parameters: blue, width 1, the dialog's font";
  EXPECT_EQ(r.DisFont.name, "宋体");
  EXPECT_EQ(empty.StringGrid1->item(0, 2)->text(), "画线");
  EXPECT_EQ(empty.StringGrid1->item(0, 3)->text(), "不画线");

  // Record numbers 0, 1 and 3 are taken, so the next added line gets the gap, 2, and not 4.
  TFm_ResChart d(Db(), {Chart(0, "RG01", "普工"), Chart(1, "RG01", "普工"), Chart(3, "JX01", "塔式起重机")});
  d.CBox_name->setCurrentIndex(2);
  // CBox_dis index 2 is stored as DisKind 2 and shown in the grid's third column.
  d.CBox_dis->setCurrentIndex(2);
  d.cb_zhifang->setChecked(true);
  // With the histogram box checked, the list index plus one is stored: index 4 becomes FillType 5.
  d.Cbox_FillType->setCurrentIndex(4);
  Click(d.btnAdd);
  ASSERT_EQ(d.Charts().size(), 4u);
  EXPECT_EQ(d.Charts()[3].RecNo, 2);
  EXPECT_EQ(d.Charts()[3].DisKind, 2);
  EXPECT_EQ(d.Charts()[3].FillType, 5);
  EXPECT_EQ(d.StringGrid1->item(3, 2)->text(), "画直方图");
}

TEST_F(ResDialogs, ChartSettingsChecksAndKeyFilter) {
  {
    // With an empty resource database there is no name to add, so the blank-input message appears.
    TFm_ResChart d({}, {});
    Click(d.btnAdd);
    EXPECT_EQ(prompter->shown, std::vector<std::string>{"输入不能为空！请输入有效值！"});
    EXPECT_TRUE(d.Charts().empty());
  }
  TFm_ResChart d(Db(), {});
  d.show();
  d.CBox_name->setCurrentIndex(0);
  struct Case {
    QLineEdit* box;
    const char* message;
  };
  // Each box is emptied, the add is refused with that box's own message, and the box is refilled
  // so the next case tests only its own box.
  for (const Case& c : {Case{d.edFrameHeight, "请输入框高！"}, Case{d.edProgWidth, "请输入线宽!"}}) {
    prompter->shown.clear();
    const QString keep = c.box->text();
    c.box->clear();
    Click(d.btnAdd);
    EXPECT_EQ(prompter->shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(d.Charts().empty());
    c.box->setText(keep);
  }
  prompter->shown.clear();
  // 99999 is above 32767, the largest frame height accepted.
  d.edFrameHeight->setText("99999");
  Click(d.btnAdd);
  EXPECT_EQ(prompter->shown, std::vector<std::string>{"请输入一个0－32767之间的数！"});
  EXPECT_TRUE(d.Charts().empty());

  // Only digits: a letter or Backspace says so; the height keeps its text,
  // a width box is emptied.
  prompter->shown.clear();
  d.edFrameHeight->setText("120");
  // In the height box a letter and Backspace are each refused with one message, and the text stays
  // 120.
  QTest::keyClick(d.edFrameHeight, Qt::Key_A);
  QTest::keyClick(d.edFrameHeight, Qt::Key_Backspace);
  EXPECT_EQ(d.edFrameHeight->text(), "120");
  d.edDisWidth->setText("2");
  // In a width box a refused key also empties the box, giving the third message.
  QTest::keyClick(d.edDisWidth, Qt::Key_Minus);
  EXPECT_EQ(d.edDisWidth->text(), "");
  EXPECT_EQ(prompter->shown, std::vector<std::string>(3, "请输入数字！"));
  prompter->shown.clear();
  // With the cursor at the end, the accepted digit is appended, giving 1205 and no message.
  d.edFrameHeight->end(false);
  QTest::keyClick(d.edFrameHeight, Qt::Key_5);
  EXPECT_EQ(d.edFrameHeight->text(), "1205");
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ResDialogs, ChartSettingsLoadsARowAndKeepsARemovedResourcesRow) {
  Treschart own = Chart(4, "JX01", "塔式起重机", "#1#3#2");
  own.CustomPara = true;
  own.DisColor = Rgb(1, 2, 3);
  own.DisWidth = 3;
  own.DisKind = 2;
  own.FillType = 6;
  own.FillColor = Rgb(9, 9, 9);
  own.FrameHeight = 77;
  // The first line's code, ZZ99, is not in Db; it stands for a resource removed from the database.
  TFm_ResChart d(Db(), {Chart(0, "ZZ99", "已删除"), own});
  // The last row is loaded on opening.
  EXPECT_EQ(d.CBox_name->currentText(), "塔式起重机");
  EXPECT_TRUE(d.cbCustomPara->isChecked());
  EXPECT_TRUE(d.pnDisColor->isEnabled());
  EXPECT_EQ(d.edDisWidth->text(), "3");
  EXPECT_EQ(d.edFrameHeight->text(), "77");
  EXPECT_TRUE(d.cb_zhifang->isChecked());
  // FillType 6 is shown as list index 5.
  EXPECT_EQ(d.Cbox_FillType->currentIndex(), 5);
  // A row whose resource left the database shows its code, kinds and unit
  // and leaves the rest as it was.
  d.SelectRow(0);
  EXPECT_EQ(d.edCode->text(), "ZZ99");
  EXPECT_EQ(d.CBox_dis->currentIndex(), 1);
  EXPECT_EQ(d.CBox_name->currentText(), "塔式起重机");
  // edFrameHeight still shows 77 from the JX01 row, although this line's own height is 110.
  EXPECT_EQ(d.edFrameHeight->text(), "77");
  // Accepting keeps that row's own name, not the name left in the list.
  Click(d.btnOk);
  EXPECT_TRUE(d.Applied());
  EXPECT_EQ(d.Charts()[0].ResName, "已删除");
  EXPECT_EQ(d.Charts()[0].ResCode, "ZZ99");
  // The custom line, with its colours, widths and runs, comes back equal to own.
  EXPECT_EQ(d.Charts()[1], own);
}

TEST_F(ResDialogs, ChartSettingsWriteBackOnlyOnOk) {
  TPlan plan;
  for (const auto& r : Db()) plan.ResBase.push_back(std::make_unique<TResRecord>(r));
  const std::vector<Treschart> charts = {Chart(0, "RG01", "普工", "#1#5#2"),
                                         Chart(1, "GJ01", "钢筋工", "#1#5#1")};
  for (const auto& c : charts) plan.ResCharts.push_back(std::make_unique<Treschart>(c));

  // Modify, add and delete, then cancel: the plan is as it was.
  prompter->fallback = Answer::Ok;
  bool applied = WithModal([&] { return RunResChartDialog(nullptr, plan); },
                           [](QWidget* w) {
                             auto* d = qobject_cast<TFm_ResChart*>(w);
                             d->SelectRow(0);
                             d->CBox_prog->setCurrentIndex(1);
                             Click(d->btnModify);
                             Click(d->btnAdd);
                             d->SelectRow(1);
                             Click(d->btnDelete);
                             Click(d->btnCancel);
                           });
  EXPECT_FALSE(applied);
  // Even after a modify, an add and a delete, Cancel leaves the plan's lines and the Modified flag
  // unchanged.
  EXPECT_EQ(ChartList(plan), charts);
  EXPECT_FALSE(plan.Modified);

  // OK applies the changed controls to the selected row and keeps demand.
  applied = WithModal([&] { return RunResChartDialog(nullptr, plan); },
                      [](QWidget* w) {
                        auto* d = qobject_cast<TFm_ResChart*>(w);
                        d->SelectRow(0);
                        // The controls are changed without clicking Modify, and OK still writes
                        // them into the selected row.
                        d->CBox_prog->setCurrentIndex(1);
                        d->edFrameHeight->setText("150");
                        Click(d->btnOk);
                      });
  EXPECT_TRUE(applied);
  ASSERT_EQ(plan.ResCharts.size(), 2u);
  EXPECT_EQ(plan.ResCharts[0]->ProgKind, 1);
  EXPECT_EQ(plan.ResCharts[0]->FrameHeight, 150);
  // The chart dialog leaves demand alone, so the first line keeps its runs.
  EXPECT_EQ(plan.ResCharts[0]->LinePara, "#1#5#2");
  EXPECT_EQ(*plan.ResCharts[1], charts[1]);
  EXPECT_TRUE(plan.Modified);
}

}  // namespace
}  // namespace varuno
