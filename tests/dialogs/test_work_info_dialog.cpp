// The work information dialog and its two list editors, driven as a user
// drives them; message boxes and pickers are scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "base/gbk.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "dialogs/workinfodialog.h"

namespace varuno {
namespace {

// The file is read raw, so tests can compare exact bytes, including GBK encoding and CRLF line
// ends.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bytes are written raw, without newline translation, so a list file can be planted in any
// encoding with any line ends.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The scripted prompter collects message texts in `shown` and gives answers from `answers`, so no
// box is shown. The program folder points at a temporary directory for each test, so the list
// files are created there and never in the real folder.
class WorkInfoDialog : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  // For the fixture's lifetime, the messages the dialogs raise go to the scripted prompter, which
  // is why tests read prompter->shown.
  PrompterScope scope{prompter};
  QTemporaryDir dir;
  // The folder is captured as a member initialiser, before SetUp redirects it, so TearDown can
  // restore the original.
  std::string previousFolder = ProgramFolder();

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
  }
  void TearDown() override { SetProgramFolder(previousFolder); }

  // A work of a plan starting 2026-03-01: days 2 to 5 (4 days).
  static Twork Work() {
    Twork w;
    w.WorkID = 5;
    w.WorkCode = 7;
    w.WorkName = "绑扎钢筋";
    w.RunTime = 4;
    w.CalStart = 2;
    w.CalEnd = 6;
    // Start-type days count from the project start as day 0, so PlanStart 3 shows as 03-04 and
    // CalStart 2 as 03-03. End-type days are one less, so PlanEnd 8 is 03-08 and CalEnd 6 is
    // 03-06.
    w.PlanStart = 3;
    w.PlanEnd = 8;  // 2026-03-08
    w.ForceEnd = 9;
    w.Rate = 37.5;
    w.Leader = "张三";
    w.Address = "一号楼";
    w.Memo = "第一行\r\n第二行";
    w.ES = 2, w.EF = 6, w.LS = 3, w.LF = 7, w.FF = 1, w.TF = 1;
    w.UsedFloat = 0;
    w.RestFloat = 1;
    w.NamePosStyle = 8 | 2;  // right, lifted out
    w.WorkLoad = "120";
    w.WorkLoadUnit = "吨";
    w.Holiday = true;
    return w;
  }
  static TWorkInfoInput Input(int mode = kInfoModify) {
    TWorkInfoInput in;
    in.work = Work();
    in.StartDate = "2026-03-01";
    in.InfoMode = mode;
    return in;
  }
  // QTest sends a real mouse press and release, so the button's signals fire as for a user, and
  // modifiers allow shift-clicks.
  static void Click(QWidget* button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, mods);
  }
  // keyClicks sends key events, so the dialog sees a user edit; setText would not.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  // The FocusOut is sent straight to the box, so its leave handling runs without moving real
  // focus, even on a hidden dialog.
  static void LeaveBox(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
  }
};

TEST_F(WorkInfoDialog, LoadsTheWorkIntoTheControls) {
  Tfm_work_info d;
  d.Load(Input(kInfoModifyWithTimes));
  EXPECT_EQ(d.windowTitle(), "工作信息");
  // The code box shows WorkCode (7), not WorkID (5).
  EXPECT_EQ(d.ed_workid->text(), "7");
  EXPECT_EQ(d.cbbWorkName->currentText(), "绑扎钢筋");
  EXPECT_EQ(d.ed_runtime->text(), "4");
  EXPECT_EQ(d.cb_worktype->currentText(), "实工作");
  EXPECT_EQ(d.ed_planstarttime->text(), "2026-03-04");
  EXPECT_EQ(d.ed_planendtime->text(), "2026-03-08") << "end-type days are exclusive";
  EXPECT_EQ(d.ed_realstarttime->text(), "") << "0 means not given";
  EXPECT_EQ(d.edForceEndTime->text(), "2026-03-09");
  EXPECT_EQ(d.ed_calstarttime->text(), "2026-03-03");
  EXPECT_EQ(d.ed_calendtime->text(), "2026-03-06");
  EXPECT_EQ(d.ed_rate->text(), "37.5");
  // The stored CRLF is shown as a plain line break.
  EXPECT_EQ(d.memo_msg->toPlainText(), "第一行\n第二行");
  EXPECT_EQ(d.rg_pos->checkedId(), 1) << "own position not ticked: centre";
  EXPECT_EQ(d.RGNameStyle->checkedId(), 2);
  EXPECT_EQ(d.Lbl_workLoad->text(), "120 吨");
  // ES 2 appears in the first time box.
  EXPECT_EQ(d.timeBoxes[0]->text(), "2");
  EXPECT_EQ(d.timeBoxes[7]->text(), "1");
  EXPECT_TRUE(d.tabs->isTabVisible(d.tabs->indexOf(d.tsTime)));
  EXPECT_FALSE(d.tabs->isTabVisible(d.tabs->indexOf(d.tsTravShow)));
  EXPECT_TRUE(d.ed_workid->isEnabled());
}

// Add mode hides the time and relation tabs, shows rate -1 and writes style 4|1. Examine mode
// locks the code box and writes nothing back.
TEST_F(WorkInfoDialog, ModesDecideTabsRateAndWhatIsWritten) {
  {
    Tfm_work_info d;
    d.Load(Input(kInfoAdd));
    EXPECT_FALSE(d.tabs->isTabVisible(d.tabs->indexOf(d.tsTime)));
    EXPECT_FALSE(d.tabs->isTabVisible(d.tabs->indexOf(d.tsRelation)));
    EXPECT_EQ(d.ed_rate->text(), "-1");
    EXPECT_EQ(d.RGNameStyle->checkedId(), 1) << "a new work wraps long names";
    Click(d.btnOk);
    ASSERT_TRUE(d.Accepted());
    const Twork r = d.Result();
    // ES, EF, LS, LF, FF and TF are never negative here, so a sum of 0 means every one of them is
    // 0.
    EXPECT_EQ(r.ES + r.EF + r.LS + r.LF + r.FF + r.TF, 0) << "a new work has no time parameters yet";
    EXPECT_EQ(r.Rate, -1);
    EXPECT_EQ(r.NamePosStyle, 4 | 1);
  }
  {
    TWorkInfoInput in = Input(kInfoExamine);
    in.Predecessors = {{3, "支模板", 2}};
    Tfm_work_info d;
    d.Load(in);
    EXPECT_FALSE(d.ed_workid->isEnabled());
    // The predecessor's name lands in column 1.
    EXPECT_EQ(d.StringGrid1->rowCount(), 1);
    EXPECT_EQ(d.StringGrid1->item(0, 1)->text(), "支模板");
    EXPECT_EQ(d.StringGrid2->rowCount(), 1) << "an empty list keeps one empty row";
    EXPECT_EQ(d.StringGrid1->horizontalHeaderItem(0)->text(), "    编码");
    d.ed_workid->setText("99");
    // An invalid workload would be refused in the modify modes (see RefusesBadInput), but examine
    // mode shows no message.
    d.Edt_WorkLoad->setText("not a number");  // nothing is checked when nothing is written
    Click(d.btnOk);
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_TRUE(d.Accepted());
    EXPECT_TRUE(SameStoredFields(d.Result(), in.work)) << "examining writes nothing";
  }
}

// Accepting without edits hands back the same work in both modify modes.
TEST_F(WorkInfoDialog, AcceptWithoutEditsRoundTrips) {
  // Both modify modes must give back a work that matches under SameStoredFields, with every custom
  // style flag and value set.
  for (int mode : {kInfoModify, kInfoModifyWithTimes}) {
    SCOPED_TRACE(mode);
    TWorkInfoInput in = Input(mode);
    in.work.UseCustomColor = true;
    in.work.CustomColor = Rgb(10, 20, 30);
    in.work.UseCustomWidth = true;
    in.work.CustomWidth = 3;
    in.work.UseNamePos = true;
    in.work.UseNameFont = true;
    in.work.NameFont = TFontRec{"黑体", 12, Rgb(255, 0, 0), 134, kFontBold};
    in.work.UseBarColor = true;
    in.work.BarColor = Rgb(1, 2, 3);
    in.work.BarPattern = 4;
    // The box shows fewer digits than 100/3 has, yet an untouched box still matches the loaded
    // rate.
    in.work.Rate = 100.0 / 3;  // more digits than the box takes when typing
    Tfm_work_info d;
    d.Load(in);
    Click(d.btnOk);
    ASSERT_TRUE(d.Accepted());
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_TRUE(SameStoredFields(d.Result(), in.work));
  }
}

TEST_F(WorkInfoDialog, CancelHandsNothingBack) {
  Tfm_work_info d;
  d.Load(Input());
  // The edited duration must not reach Result after Cancel.
  d.ed_runtime->setText("9");
  Click(d.btnCancel);
  EXPECT_FALSE(d.Accepted());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_TRUE(SameStoredFields(d.Result(), Work()));
}

// Every refusal shows its message, keeps the dialog open and leaves the work
// as it was loaded.
TEST_F(WorkInfoDialog, RefusesBadInputWithItsMessage) {
  // Each box is named as the dialog's objectName, so findChild can locate it. The limits shown are
  // a duration from 1 to 65533 and a code from 0 to 65535, with 70000 refused. An impossible date
  // (02-30), a date too far out (2200), a plan end before the project start and ends before their
  // starts are refused too.
  const struct {
    const char* box;
    const char* text;
    const char* message;
  } cases[] = {
      {"ed_runtime", "", "持续时间请输入大于0的整数！"},
      {"ed_runtime", "abc", "持续时间请输入大于0的整数！"},
      {"ed_runtime", "0", "持续时间请输入大于0的整数！"},
      {"ed_runtime", "-2", "持续时间请输入大于0的整数！"},
      {"ed_runtime", "2.5", "持续时间请输入大于0的整数！"},
      {"ed_runtime", "65534", "请输入一个1－65533之间的数！"},
      {"ed_workid", "-3", "工作代码请输入大于等于0的整数！"},
      {"ed_workid", "x1", "工作代码请输入大于等于0的整数！"},
      {"ed_workid", "70000", "请输入一个0－65535之间的数！"},
      {"Edt_WorkLoad", "abc", "工程量请输入大于等于0的数！"},
      {"Edt_WorkLoad", "", "工程量请输入大于等于0的数！"},
      {"Edt_WorkLoad", "-0.5", "工程量请输入大于等于0的数！"},
      {"ed_planstarttime", "2026-02-30", "输入时间格式不对：2026-02-30不是有效的时间格式或值！"},
      {"ed_realendtime", "next week", "输入时间格式不对：next week不是有效的时间格式或值！"},
      {"edForceEndTime", "2200-01-01", "输入时间格式不对：2200-01-01不是有效的时间格式或值！"},
      {"ed_planendtime", "2026-02-28", "输入时间不能小于工期开始时间！"},
      {"ed_planendtime", "2026-03-03", "计划结束时间不能早于计划开始时间！"},
      {"ed_realendtime", "2026-03-01", "实际结束时间不能早于实际开始时间！"},
      {"ed_rate", "abc", "“abc”不是有效的数值"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " = " + c.text);
    prompter->shown.clear();
    Tfm_work_info d;
    d.Load(Input());
    // The real start is set so the real-end case has 03-02 to compare with. That valid start
    // raises no message of its own.
    d.ed_realstarttime->setText("2026-03-02");
    auto* box = d.findChild<QLineEdit*>(c.box);
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromUtf8(c.text));
    Click(d.btnOk);
    // Exactly one message is shown, because checking stops at the first refusal.
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0], c.message);
    EXPECT_FALSE(d.Accepted());
    EXPECT_NE(d.result(), QDialog::Accepted) << "the dialog stays open";
    // Focus moves to the refused box, so the user can correct it at once.
    EXPECT_EQ(d.focusWidget(), box) << "the offending box takes the focus";
    EXPECT_TRUE(SameStoredFields(d.Result(), Work())) << "nothing is written";
  }
}

// A dummy work stores RunTime 0 even with 5 typed, and a milestone accepts an empty duration. An
// empty date stores 0. A plan start at the project start is day 0, with an exclusive end of day 1.
// On 03-05 the work is days 4 to 5.
TEST_F(WorkInfoDialog, StoresWhatTheUserEntered) {
  const struct {
    const char* type;
    const char* duration;
    const char* planStart;
    const char* planEnd;
    int runTime, planStartDay, planEndDay;
  } cases[] = {
      {"实工作", "12", "", "", 12, 0, 0},
      {"虚工作", "5", "", "", 0, 0, 0},  // dummy works take no time
      {"里程碑", "", "", "", 0, 0, 0},
      {"挂起工作", "3", "2026-03-01", "2026-03-01", 3, 0, 1},  // the project start itself
      {"实工作", "1", "2026-03-05", "2026-03-05", 1, 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.duration);
    prompter->shown.clear();
    Tfm_work_info d;
    d.Load(Input());
    d.cb_worktype->setCurrentText(QString::fromUtf8(c.type));
    d.ed_runtime->setText(c.duration);
    d.ed_planstarttime->setText(c.planStart);
    d.ed_planendtime->setText(c.planEnd);
    // With the force-end box emptied, ForceEnd is written as 0.
    d.edForceEndTime->clear();
    Click(d.btnOk);
    ASSERT_TRUE(d.Accepted()) << (prompter->shown.empty() ? "" : prompter->shown[0]);
    const Twork r = d.Result();
    EXPECT_EQ(r.RunTime, c.runTime);
    EXPECT_EQ(r.PlanStart, c.planStartDay);
    EXPECT_EQ(r.PlanEnd, c.planEndDay);
    EXPECT_EQ(r.ForceEnd, 0);
    // The work type is stored as the combo box index.
    EXPECT_EQ(r.WorkType, d.cb_worktype->currentIndex());
    EXPECT_EQ(r.CalStart, 2);
    EXPECT_EQ(r.CalEnd, 6) << "the computed end is never taken from its box";
  }
}

TEST_F(WorkInfoDialog, TextsAreCutToTheirGbkBytesWithoutSplittingACharacter) {
  Tfm_work_info d;
  d.Load(Input());
  // 0x6C34 is a two-byte GBK character, so this name is 91 bytes.
  const QString name = QStringLiteral("a") + QString(45, QChar(0x6C34));  // 1 + 90 bytes
  d.cbbWorkName->setEditText(name);
  d.ed_leader->setText(QString(11, QChar(0x738B)));  // 22 bytes
  d.memo_msg->setPlainText(QStringLiteral("一\n二"));
  d.Edt_WorkLoad->setText(" 12.5 ");
  Click(d.btnOk);
  ASSERT_TRUE(d.Accepted());
  const Twork r = d.Result();
  // The cut keeps 1 + 39 × 2 = 79 bytes, because one more character would make 81 and a character
  // is never split.
  EXPECT_EQ(GbkLength(r.WorkName), 79u);
  EXPECT_EQ(r.WorkName, "a" + std::string(QString(39, QChar(0x6C34)).toStdString()));
  // The leader keeps 10 two-byte characters (20 bytes) of the 22 bytes typed.
  EXPECT_EQ(r.Leader, QString(10, QChar(0x738B)).toStdString());
  // Line breaks are stored as CRLF.
  EXPECT_EQ(r.Memo, "一\r\n二");
  // The workload is stored without its surrounding spaces.
  EXPECT_EQ(r.WorkLoad, "12.5");
  EXPECT_EQ(r.Holiday, true) << "passed through";
}

TEST_F(WorkInfoDialog, TypingStopsAtTheByteLimit) {
  Tfm_work_info d;
  d.Load(Input());
  d.ed_leader->clear();
  // The key presses go through the box's event handling, as typing does.
  for (int i = 0; i < 12; ++i) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x738B)));
    QApplication::sendEvent(d.ed_leader, &press);
  }
  // The last two presses are refused, because each would take the text past 20 GBK bytes.
  EXPECT_EQ(d.ed_leader->text(), QString(10, QChar(0x738B)));
}

TEST_F(WorkInfoDialog, DurationDrivesTheComputedEnd) {
  Tfm_work_info d;
  d.Load(Input());
  d.show();
  // Leaving the box without an edit changes nothing.
  LeaveBox(d.ed_runtime);
  // Without an edit, the box keeps showing the loaded CalEnd.
  EXPECT_EQ(d.ed_calendtime->text(), "2026-03-06");
  Type(d.ed_runtime, "10");
  LeaveBox(d.ed_runtime);
  // The end is computed from the shown start 03-03.
  EXPECT_EQ(d.ed_calendtime->text(), "2026-03-12") << "start 03-03 + 10 days - 1";
  // A text that is not a number counts as 0 days: the end is the day before the start.
  Type(d.ed_runtime, "x");
  LeaveBox(d.ed_runtime);
  EXPECT_EQ(d.ed_calendtime->text(), "2026-03-02");
  // OK refreshes an edit that was not left yet; the stored end stays the computation's.
  Type(d.ed_runtime, "3");
  // The box is not left before OK, so OK itself must apply the pending edit: 03-03 + 3 - 1 =
  // 03-05.
  Click(d.btnOk);
  EXPECT_EQ(d.ed_calendtime->text(), "2026-03-05");
  EXPECT_EQ(d.Result().RunTime, 3);
  // CalEnd stays the loaded 6 even though the box changed.
  EXPECT_EQ(d.Result().CalEnd, 6);
}

TEST_F(WorkInfoDialog, DatesCanBePickedFromACalendar) {
  Tfm_work_info d;
  d.Load(Input());
  d.show();
  d.ed_realstarttime->clear();
  // Each date box carries one action that opens a calendar popup.
  ASSERT_EQ(d.ed_realstarttime->actions().size(), 1);
  d.ed_realstarttime->actions()[0]->trigger();
  auto* popup = d.ed_realstarttime->findChild<QCalendarWidget*>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->selectedDate(), QDate(2026, 3, 3)) << "an empty box opens at the work's start";
  // The click is emitted directly, as a user's click on the calendar would.
  emit popup->clicked(QDate(2026, 3, 10));
  EXPECT_EQ(d.ed_realstarttime->text(), "2026-03-10");
  Click(d.btnOk);
  ASSERT_TRUE(d.Accepted());
  // As a start-type day, 03-10 is day 9 from the project start.
  EXPECT_EQ(d.Result().RealStart, 9);
}

TEST_F(WorkInfoDialog, ChoosingADummyOrMilestoneZeroesTheDuration) {
  Tfm_work_info d;
  d.Load(Input());
  // Index 1 is the dummy type and index 2 the milestone, as in the StoresWhatTheUserEntered cases.
  for (int type : {1, 2}) {
    d.ed_runtime->setText("4");
    d.cb_worktype->setCurrentIndex(type);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is raised by hand.
    emit d.cb_worktype->activated(type);
    EXPECT_EQ(d.ed_runtime->text(), "0");
  }
}

TEST_F(WorkInfoDialog, AddModeProposesTenDays) {
  TWorkInfoInput in = Input(kInfoAdd);
  in.DefaultDuration = true;
  Tfm_work_info d;
  d.Load(in);
  EXPECT_EQ(d.ed_runtime->text(), "10");
  // The end is 03-03 + 10 - 1 = 03-12.
  EXPECT_EQ(d.ed_calendtime->text(), "2026-03-12");
}

TEST_F(WorkInfoDialog, UnreadableProjectStartIsReported) {
  TWorkInfoInput in = Input();
  in.StartDate = "2026-13-01";
  Tfm_work_info d;
  d.Load(in);
  // The bad project start is reported while loading, before any click.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "“2026-13-01”不是有效的日期");
  d.ed_planstarttime->setText("2026-03-05");
  prompter->shown.clear();
  Click(d.btnOk);
  // The plan start cannot be turned into a day number, so OK is refused.
  EXPECT_FALSE(d.Accepted()) << "no date can be counted without a project start";
}

TEST_F(WorkInfoDialog, StyleFontsAndColours) {
  // StagedNameFont is static and lives across dialogs, so it is reset to keep earlier tests out.
  Tfm_work_info::StagedNameFont = TFontRec{};
  int fontCalls = 0;
  TWorkInfoInput in = Input(kInfoModify);
  Tfm_work_info d;
  // The picker hooks replace the font and colour dialogs and are set before Load.
  d.PickFont = [&](const QFont& initial) -> std::optional<QFont> {
    ++fontCalls;
    QFont f = initial;
    f.setFamily("宋体");
    f.setPointSize(14);
    f.setItalic(true);
    return f;
  };
  d.PickColor = [](const QColor&) -> std::optional<QColor> { return QColor(255, 128, 0); };
  d.Load(in);
  // The font button is enabled only while the custom-font box is ticked.
  EXPECT_FALSE(d.btnNameFont->isEnabled());
  d.cb_CustomNameFont->setChecked(true);
  EXPECT_TRUE(d.btnNameFont->isEnabled());
  Click(d.btnNameFont);
  EXPECT_EQ(fontCalls, 1);
  d.cb_customColor->setChecked(true);
  Click(d.pn_customcolor);
  d.cb_cutomWidth->setChecked(true);
  d.se_customwidth->setValue(4);
  d.cb_customNamePos->setChecked(true);
  d.rg_pos->button(0)->setChecked(true);
  d.RGNameStyle->button(0)->setChecked(true);
  Click(d.btnOk);
  ASSERT_TRUE(d.Accepted());
  const Twork r = d.Result();
  EXPECT_TRUE(r.UseNameFont);
  EXPECT_EQ(r.NameFont.name, "宋体");
  EXPECT_EQ(r.NameFont.size, 14);
  // Only the italic flag comes back, because the picked font was made italic and nothing else.
  EXPECT_EQ(r.NameFont.style, kFontItalic);
  EXPECT_EQ(r.CustomColor, Rgb(255, 128, 0));
  EXPECT_EQ(r.CustomWidth, 4);
  // Position button 0 and style button 0 combine to 0.
  EXPECT_EQ(r.NamePosStyle, 0);
  EXPECT_EQ(Tfm_work_info::StagedNameFont, r.NameFont) << "the staged font outlives the dialog";

  // In add mode the font button offers nothing.
  Tfm_work_info add;
  add.PickFont = d.PickFont;
  add.Load(Input(kInfoAdd));
  add.cb_CustomNameFont->setChecked(true);
  Click(add.btnNameFont);
  // The count is still 1, so add mode never called the picker.
  EXPECT_EQ(fontCalls, 1);
}

TEST_F(WorkInfoDialog, BarTabPickersRefuseTheSameWorkTwice) {
  TWorkInfoInput in = Input();
  in.BarChartShown = true;
  in.PlanWorks = {{1, "挖土"}, {5, "绑扎钢筋"}, {12, "浇混凝土"}};
  Tfm_work_info d;
  d.Load(in);
  ASSERT_TRUE(d.tabs->isTabVisible(d.tabs->indexOf(d.tsTravShow)));
  d.tabs->setCurrentWidget(d.tsTravShow);
  // The first entry means none, followed by one entry per plan work as code-name.
  ASSERT_EQ(d.cbPreWork->count(), 4);
  EXPECT_EQ(d.cbPreWork->itemText(0), "无");
  EXPECT_EQ(d.cbPreWork->itemText(3), "12-浇混凝土");
  d.cbPreWork->setCurrentIndex(3);
  EXPECT_EQ(d.PickedPredecessor(), 12);
  // This is the same work already chosen as predecessor.
  d.cbNextWork->setCurrentIndex(3);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "不能与紧前工作选同一工作！");
  // The refused choice falls back to entry 0, which reads as -1.
  EXPECT_EQ(d.cbNextWork->currentIndex(), 0);
  EXPECT_EQ(d.PickedSuccessor(), -1);
  d.cbNextWork->setCurrentIndex(1);
  EXPECT_EQ(d.PickedSuccessor(), 1);
  // This is the same work already chosen as successor.
  d.cbPreWork->setCurrentIndex(1);
  EXPECT_EQ(prompter->shown.back(), "不能与紧后工作选同一工作！");
  EXPECT_EQ(d.PickedPredecessor(), -1);

  d.cbCustomTravColor->setChecked(true);
  d.cbTravFillPattern->setCurrentIndex(2);
  Click(d.btnOk);
  ASSERT_TRUE(d.Accepted());
  EXPECT_TRUE(d.Result().UseBarColor);
  // Fill-pattern index 2 is stored as 3, the index plus one.
  EXPECT_EQ(d.Result().BarPattern, 3);
}

// --- The lists -------------------------------------------------------------

TEST_F(WorkInfoDialog, NameListComesFromItsFileAndShiftClickAddsOnce) {
  const std::string path = WorkNameListPath();
  // The file is planted in GBK with CRLF, as the program writes it.
  WriteBytes(path, ToGbk("土方开挖\r\n模板工程\r\n"));
  Tfm_work_info d;
  d.Load(Input());
  ASSERT_EQ(d.cbbWorkName->count(), 2);
  EXPECT_EQ(d.cbbWorkName->itemText(1), "模板工程");
  // The current name stays the loaded one even though it is not in the list.
  EXPECT_EQ(d.cbbWorkName->currentText(), "绑扎钢筋");
  Click(d.btnEditWorkName, Qt::ShiftModifier);
  // The second shift-click must not duplicate the name.
  Click(d.btnEditWorkName, Qt::ShiftModifier);
  EXPECT_EQ(FileBytes(path), ToGbk("土方开挖\r\n模板工程\r\n绑扎钢筋\r\n")) << "added once, in GBK";
  EXPECT_EQ(d.cbbWorkName->count(), 3);
  EXPECT_EQ(d.cbbWorkName->currentText(), "绑扎钢筋");

  // A plain click opens the editor, then the list is read again.
  int opened = 0;
  // The editor hook rewrites the file, and the combo box must show the new content, so the list is
  // read again after the editor closes.
  d.EditWorkNames = [&] {
    ++opened;
    WriteListFile(path, {"砌墙"});
  };
  Click(d.btnEditWorkName);
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(d.cbbWorkName->count(), 1);
  EXPECT_EQ(d.cbbWorkName->itemText(0), "砌墙");
}

TEST_F(WorkInfoDialog, ListFilesAreCreatedWhenMissingAndReadInEitherEncoding) {
  const std::string path = WorkNameListPath();
  // A missing file reads as empty and is created on the spot.
  EXPECT_TRUE(ReadListFile(path).empty());
  EXPECT_EQ(FileBytes(path), "") << "created empty";
  // A UTF-8 file with a BOM and no final newline is read, with the BOM dropped.
  WriteBytes(path, "\xEF\xBB\xBF屋面防水\n外墙保温");
  EXPECT_EQ(ReadListFile(path), (std::vector<std::string>{"屋面防水", "外墙保温"}));
  WriteBytes(path, "回填土\n");
  EXPECT_EQ(ReadListFile(path), (std::vector<std::string>{"回填土"}));
  // The same names in GBK with CRLF read the same as in UTF-8.
  WriteBytes(path, ToGbk("回填土\r\n"));
  EXPECT_EQ(ReadListFile(path), (std::vector<std::string>{"回填土"}));
}

TEST_F(WorkInfoDialog, ShippedListsReadAsGbk) {
  const std::string data = std::string(VARUNO_SOURCE_DIR) + "/data/";
  const auto names = ReadListFile(data + "workname.txt");
  const auto units = ReadListFile(data + "workLoadUnits.txt");
  ASSERT_GT(names.size(), 20u);
  EXPECT_NE(std::find(names.begin(), names.end(), "土方开挖"), names.end());
  EXPECT_NE(std::find(units.begin(), units.end(), "立方米"), units.end());
  EXPECT_NE(std::find(units.begin(), units.end(), "樘"), units.end());
  // These four two-byte GBK characters fill the first 8 bytes.
  EXPECT_EQ(FileBytes(data + "workname.txt").substr(0, 8), ToGbk("施工准备")) << "GBK, as the program writes";
}

TEST_F(WorkInfoDialog, UnitChosenFromTheListReachesTheWork) {
  Tfm_work_info d;
  // ChooseUnit replaces the unit list dialog and receives the current unit.
  d.ChooseUnit = [](const std::string& current) -> std::optional<std::string> {
    EXPECT_EQ(current, "吨");
    return std::string("立方米");
  };
  d.Load(Input());
  d.Edt_WorkLoad->clear();
  QTest::keyClicks(d.Edt_WorkLoad, "35");
  // The label joins the typed amount and the unit and refreshes while typing.
  EXPECT_EQ(d.Lbl_workLoad->text(), "35 吨");
  Click(d.btnWorkLoadUnit);
  EXPECT_EQ(d.Lbl_workLoad->text(), "35 立方米");
  Click(d.btnOk);
  EXPECT_EQ(d.Result().WorkLoad, "35");
  EXPECT_EQ(d.Result().WorkLoadUnit, "立方米");
}

TEST_F(WorkInfoDialog, UnitEditorAddsDeletesAndSaves) {
  const std::string path = WorkLoadUnitListPath();
  WriteListFile(path, {"立方米", "樘", "套"});
  {
    Tfm_workLoadUnit u("樘");
    ASSERT_EQ(u.list->count(), 3);
    // The unit passed in is preselected, at row 1.
    EXPECT_EQ(u.list->currentRow(), 1);
    Click(u.btnDelete);
    EXPECT_EQ(u.list->currentItem()->text(), "套") << "the next item takes the selection";
    Click(u.btnDelete);
    EXPECT_EQ(u.list->currentItem()->text(), "立方米") << "the last removed: the previous one";
    Click(u.btnAdd);
    // Add appends an item and selects it, at row 1 since one unit remained.
    EXPECT_EQ(u.list->currentRow(), 1);
    u.list->currentItem()->setText("个");
    Click(u.btnOk);
    // OK saves the whole list and returns the selected item's text.
    EXPECT_EQ(u.Unit(), "个");
    EXPECT_EQ(ReadListFile(path), (std::vector<std::string>{"立方米", "个"}));
  }
  {
    WriteListFile(path, {"吨"});
    Tfm_workLoadUnit u("没有的单位");
    // An unknown unit selects nothing.
    EXPECT_EQ(u.list->currentRow(), -1);
    u.list->setCurrentRow(0);
    Click(u.btnDelete);
    EXPECT_EQ(u.list->count(), 0);
    Click(u.btnOk);
    EXPECT_EQ(u.Unit(), "") << "no unit left: an empty unit";
    EXPECT_TRUE(ReadListFile(path).empty());
  }
}

TEST_F(WorkInfoDialog, NameEditorAsksBeforeDroppingChanges) {
  const std::string path = WorkNameListPath();
  for (Answer answer : {Answer::Yes, Answer::No}) {
    WriteListFile(path, {"土方开挖"});
    prompter->shown.clear();
    // This answer is consumed by the save question that Cancel raises: Yes saves both lines and No
    // keeps the file.
    prompter->answers = {answer};
    Tfm_workname e;
    EXPECT_EQ(e.windowTitle(), "工作名称列表");
    EXPECT_EQ(e.memo->toPlainText(), "土方开挖");
    e.memo->setPlainText("土方开挖\n基础垫层");
    Click(e.btnCancel);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0], "您需要保存所做的修改吗");
    EXPECT_EQ(ReadListFile(path).size(), answer == Answer::Yes ? 2u : 1u);
  }
  Tfm_workname e;
  e.memo->setPlainText("甲\n乙\n");
  Click(e.btnOk);
  // The trailing line break in the text adds no empty line to the file.
  EXPECT_EQ(FileBytes(path), ToGbk("甲\r\n乙\r\n"));
  prompter->shown.clear();
  Tfm_workname unchanged;
  Click(unchanged.btnCancel);
  // Cancel asks only when the text differs from what was loaded.
  EXPECT_TRUE(prompter->shown.empty()) << "nothing changed, nothing asked";
}

}  // namespace
}  // namespace varuno
