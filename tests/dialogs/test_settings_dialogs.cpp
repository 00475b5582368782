// The settings dialogs, the rest-day calendar and the display scale, driven as
// a user drives them; message boxes and pickers are scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "base/dates.h"
#include "base/prompter.h"
#include "dialogs/calendardialog.h"
#include "dialogs/settingsdialogs.h"

namespace varuno {
namespace {

class SettingsDialogs : public ::testing::Test {
 protected:
  // Shared by the settings and calendar tests; the scope records messages in prompter->shown and
  // takes answers from prompter->answers.
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};

  static void Click(QWidget* button) {
    // The ASSERT ends only this helper and fails the test when a button was not found.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static void Type(QLineEdit* box, const QString& text) {
    // Selects all, deletes with Backspace and types, all as key events, so the box's per-keystroke
    // checks run as for a user.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }
  static void LeaveBox(QWidget* box) {
    // Sends a focus-out event straight to the box, which runs its on-leave check without moving
    // the focus anywhere.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
  }
  // Runs `run` (which opens a modal dialog) and lets `act` drive the dialog
  // once it is up.
  template <class Run>
  static auto WithModal(Run run, std::function<void(QWidget*)> act) {
    // The zero-delay timer fires once run has entered the dialog's modal loop; activeModalWidget
    // is then that dialog and act drives it. WithModal returns whatever run returns.
    QTimer::singleShot(0, [act] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      act(modal);
    });
    return run();
  }
  static TPlanSettings Changed() {
    // Starts from the defaults and sets fields of many blocks, so a dialog that dropped or mixed
    // up a field fails the round trip.
    TPlanSettings s = DefaultSettings();
    s.AutoSave = true;
    s.AutoSaveMinutes = 5;
    s.LineSpacing = 55;
    s.NodeNoCode = 1;
    s.NodeRx1 = 7, s.NodeRy1 = 8, s.NodeRx2 = 11, s.NodeRy2 = 12;
    s.ArrowStyle = 2;
    s.WorkNamePos = 0;
    s.BarColumns[kColQuantity] = {false, 77};
    s.BarColumns[kColName] = {true, 260};
    s.StaggerStyle = 2;
    s.RulerStep = 3;
    s.NaturalRuler = 2;
    s.ProjectRuler = 3;
    s.CalendarLine = 2;
    s.FreezeDay = 4;
    return s;
  }
  static TProjectHeader Header() {
    // Thirty days from 1 to 30 March counting both ends; the calculated end equals the required
    // one.
    TProjectHeader h;
    h.StartDate = "2026-03-01";
    h.EndDate = "2026-03-30";
    h.CalcEndDate = "2026-03-30";
    h.ProjDays = 30;
    return h;
  }
};

// Accepting any dialog without edits hands back the same settings.
TEST_F(SettingsDialogs, AcceptWithoutEditsRoundTrips) {
  // Each dialog sits in its own block and is destroyed before the next is built; Tfm_NAttribute
  // reports through Accepted and SaveAsDefault, the others through result.
  for (const TPlanSettings& s : {DefaultSettings(), Changed()}) {
    {
      Tfm_NAttribute d(s);
      Click(d.btnOk);
      EXPECT_TRUE(d.Accepted());
      EXPECT_FALSE(d.SaveAsDefault());
      EXPECT_EQ(d.Settings(), s);
    }
    {
      Tfm_NetWAttribute d(s);
      Click(d.btnOk);
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(d.Settings(), s) << "the radii of the style not in use are kept";
    }
    {
      TFm_TraverseAttribute d(s);
      Click(d.btnOk);
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(d.Settings(), s);
    }
    {
      Tfm_TAttribute d(s, Header());
      Click(d.btnOk);
      EXPECT_EQ(d.result(), QDialog::Accepted);
      // The time dialog's Settings and Header are applied to copies through ApplyTimeBlock, and
      // the copies must equal the inputs.
      TPlanSettings after = s;
      TProjectHeader header = Header();
      ApplyTimeBlock(d.Settings(), d.Header(), &after, &header);
      EXPECT_EQ(after, s);
      EXPECT_EQ(header, Header());
    }
  }
  EXPECT_TRUE(prompter->shown.empty());
}

// The Run… functions copy back only on acceptance.
TEST_F(SettingsDialogs, CancelChangesNothing) {
  const TPlanSettings original = Changed();
  TPlanSettings s = original;
  // Every enabled, writable line edit gets "12" and every check box is flipped before Cancel, so
  // anything copied back on cancel shows up in s.
  auto editAndCancel = [](QWidget* w) {
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
      if (box->isEnabled() && !box->isReadOnly()) box->setText("12");
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
    Click(w->findChild<QPushButton*>("btnCancel"));
  };
  // saveAsDefault starts true; a cancelled run must set it back to false.
  bool saveAsDefault = true;
  EXPECT_FALSE(WithModal([&] { return RunNAttributeDialog(nullptr, &s, &saveAsDefault); }, editAndCancel));
  EXPECT_FALSE(saveAsDefault);
  EXPECT_FALSE(WithModal([&] { return RunNetWAttributeDialog(nullptr, &s); }, editAndCancel));
  EXPECT_FALSE(WithModal([&] { return RunTraverseAttributeDialog(nullptr, &s); }, editAndCancel));
  TProjectHeader h = Header();
  EXPECT_FALSE(WithModal([&] { return RunTAttributeDialog(nullptr, &s, &h); },
                         [](QWidget* w) {
                           w->findChild<QDateEdit*>("dtpStart")->setDate(QDate(2027, 1, 1));
                           Click(w->findChild<QPushButton*>("btnCancel"));
                         }));
  EXPECT_EQ(s, original);
  EXPECT_EQ(h, Header());
  // The scale dialog writes zoom only on acceptance; 200 is set and then cancelled.
  double zoom = 1.0;
  EXPECT_FALSE(WithModal([&] { return RunPertScaleDialog(nullptr, &zoom); },
                         [](QWidget* w) {
                           w->findChild<QSpinBox*>("spScale")->setValue(200);
                           Click(w->findChild<QPushButton*>("btnCancel"));
                         }));
  EXPECT_EQ(zoom, 1.0);
}

TEST_F(SettingsDialogs, AcceptedDialogsWriteOnlyTheirBlock) {
  TPlanSettings s = DefaultSettings();
  // A field outside the net and general blocks; it must still hold 300 after both dialogs.
  s.Note.NoteWidth = 300;  // not any dialog's business here
  EXPECT_TRUE(WithModal([&] { return RunNetWAttributeDialog(nullptr, &s); },
                        [](QWidget* w) {
                          auto* d = static_cast<Tfm_NetWAttribute*>(w);
                          // Arrow button 1 and node radius 15 must reach s on OK.
                          d->rgArrow->button(1)->setChecked(true);
                          d->edRx1->setText("15");
                          Click(d->btnOk);
                        }));
  EXPECT_EQ(s.ArrowStyle, 1);
  EXPECT_EQ(s.NodeRx1, 15);
  EXPECT_EQ(s.Note.NoteWidth, 300);
  bool saveAsDefault = false;
  EXPECT_TRUE(WithModal([&] { return RunNAttributeDialog(nullptr, &s, &saveAsDefault); },
                        [](QWidget* w) {
                          auto* d = static_cast<Tfm_NAttribute*>(w);
                          d->cbDrawVanguard->setChecked(true);
                          // btnDefault accepts the dialog and also asks for the settings to be
                          // saved as defaults.
                          Click(d->btnDefault);
                        }));
  EXPECT_TRUE(saveAsDefault);
  EXPECT_TRUE(s.DrawVanguard);
  // The general dialog leaves the arrow style set by the net dialog in place.
  EXPECT_EQ(s.ArrowStyle, 1);
}

// --- "一般属性设置" ----------------------------------------------------------

TEST_F(SettingsDialogs, LineSpacingIsCheckedOnLeavingTheBox) {
  // The range is 10–400; 400 is accepted but stored as 255, the largest value one byte holds, and
  // an empty box fails like an out-of-range value.
  const struct {
    const char* text;
    bool ok;
    int stored;
  } cases[] = {{"9", false, 0},   {"401", false, 0},  {"", false, 0},
               {"10", true, 10},  {"400", true, 255},  // one byte holds it: kept at 255
               {"120", true, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    prompter->shown.clear();
    Tfm_NAttribute d(DefaultSettings());
    d.NSlinedEd->setText(c.text);
    // On a bad value, leaving the box shows one message and puts the focus back on it.
    LeaveBox(d.NSlinedEd);
    if (!c.ok) {
      ASSERT_EQ(prompter->shown.size(), 1u);
      EXPECT_EQ(prompter->shown[0], "线层距请输入一个10－400之间的数字！");
      EXPECT_EQ(d.focusWidget(), d.NSlinedEd);
    }
    prompter->shown.clear();
    // OK checks the box again: a bad value gives one more message and no acceptance.
    Click(d.btnOk);
    EXPECT_EQ(d.Accepted(), c.ok);
    if (c.ok)
      EXPECT_EQ(d.Settings().LineSpacing, c.stored);
    else
      EXPECT_EQ(prompter->shown.size(), 1u) << "OK refuses the value too";
  }
}

TEST_F(SettingsDialogs, ResourceHeightMinutesAndWidthBoxes) {
  TPlanSettings s = DefaultSettings();
  s.AutoSave = false;
  Tfm_NAttribute d(s);
  d.show();
  EXPECT_FALSE(d.NSsavetimeEd->isEnabled());
  EXPECT_EQ(d.NSsavetimeEd->text(), "") << "filled only when timed saving is on";
  // 900 is above 800 and is reported while typing; the box is then emptied, which OK stores as 1.
  Type(d.edResFrameHeight, "900");
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back(), "请输入一个1－800之间的数字！");
  Type(d.edResFrameHeight, "");
  d.cbAutoSave->setChecked(true);
  EXPECT_TRUE(d.NSsavetimeEd->isEnabled());
  prompter->shown.clear();
  // 75 exceeds 60 and is reported while typing; 5 then replaces it.
  Type(d.NSsavetimeEd, "75");
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back(), "请输入一个1－60之间的数字！");
  Type(d.NSsavetimeEd, "5");
  // A letter in a width box becomes 1; the time-scale width is read-only and the background width
  // disabled.
  Type(d.widthBoxes[kStyleCritical], "x");
  EXPECT_EQ(d.widthBoxes[kStyleCritical]->text(), "1") << "a letter is entered as 1";
  Type(d.widthBoxes[kStyleNormal], "4");
  EXPECT_TRUE(d.widthBoxes[kStyleTimeScale]->isReadOnly());
  EXPECT_FALSE(d.widthBoxes[kStyleBackground]->isEnabled());
  Click(d.btnOk);
  ASSERT_TRUE(d.Accepted());
  EXPECT_EQ(d.Settings().ResFrameHeight, 1) << "an empty box is stored as 1";
  EXPECT_TRUE(d.Settings().AutoSave);
  EXPECT_EQ(d.Settings().AutoSaveMinutes, 5);
  EXPECT_EQ(d.Settings().ShowStyles[kStyleCritical].Width, 1);
  EXPECT_EQ(d.Settings().ShowStyles[kStyleNormal].Width, 4);
  // The widths go to ShowStyles only; PrintStyles stays as given.
  EXPECT_EQ(d.Settings().PrintStyles[kStyleNormal], s.PrintStyles[kStyleNormal]);
}

TEST_F(SettingsDialogs, ColoursAndFontsGoToTheChosenSet) {
  TPlanSettings s = DefaultSettings();
  // Line spacing 30 is the cap the work-name font is held to; the two font sets start with
  // different colours.
  s.LineSpacing = 30;
  s.ShowFonts[kFontWorkName].colour = Rgb(0, 0, 200);
  s.PrintFonts[kFontWorkName].colour = Rgb(0, 100, 0);
  Tfm_NAttribute d(s);
  // The pickers are replaced by hooks: every colour pick returns red, every font pick the initial
  // font as 72-pixel bold 黑体.
  d.PickColor = [](const QColor&) -> std::optional<QColor> { return QColor(255, 0, 0); };
  d.PickFont = [](const QFont& initial) -> std::optional<QFont> {
    QFont f = initial;
    f.setFamily("黑体");
    f.setPixelSize(72);
    f.setBold(true);
    return f;
  };
  // Choosing the print set retitles the font group; the colour and the two fonts picked next go to
  // the print set.
  d.rbPrint->setChecked(true);
  EXPECT_EQ(d.fontGroup->title(), "打印字体设置");
  Click(d.colorPanels[kStyleDummy]);
  Click(d.fontButtons[kFontWorkName]);
  Click(d.fontButtons[kFontTimeScale]);
  d.rbShow->setChecked(true);
  EXPECT_EQ(d.fontGroup->title(), " 显示字体设置 ");
  Click(d.btnOk);
  const TPlanSettings& r = d.Settings();
  EXPECT_EQ(r.PrintStyles[kStyleDummy].Color, Rgb(255, 0, 0));
  EXPECT_EQ(r.ShowStyles[kStyleDummy], s.ShowStyles[kStyleDummy]);
  const TFontRec& name = r.PrintFonts[kFontWorkName];
  EXPECT_EQ(name.name, "黑体");
  // The chosen size is the largest whose font height stays within 30: one size larger reaches 30
  // or more.
  EXPECT_LE(std::abs(FontHeightForSize(name.size)), 30) << "capped at the line spacing";
  EXPECT_GE(std::abs(FontHeightForSize(name.size + 1)), 30);
  EXPECT_EQ(name.style, kFontBold);
  // The font pick changes name, size and style but not the colour, which stays the print set's
  // green.
  EXPECT_EQ(name.colour, Rgb(0, 100, 0));
  EXPECT_EQ(r.ShowFonts[kFontWorkName].size, name.size) << "the other set follows";
  EXPECT_EQ(r.ShowFonts[kFontWorkName].colour, Rgb(0, 0, 200)) << "but keeps its colour";
  // The time-scale font has no cap, so its 72 pixels come back as size 54.
  EXPECT_EQ(r.PrintFonts[kFontTimeScale].size, 54) << "the time scale is not capped";
}

// --- "网图选项" ---------------------------------------------------------------

TEST_F(SettingsDialogs, NodeRadiiAreChecked) {
  const struct {
    const char* box;
    const char* text;
    const char* message;
  } cases[] = {{"edRx1", "0", "请输入一个1－30之间的数！"},
               {"edRy2", "31", "请输入一个1－30之间的数！"},
               {"edRx2", "", "请输入有效值！"}};
  // Each case sets one radius box to a bad value, empty having a message of its own; OK shows one
  // message, the dialog stays open and Settings still equals the input.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box + std::string("=") + c.text);
    prompter->shown.clear();
    Tfm_NetWAttribute d(Changed());
    auto* box = d.findChild<QLineEdit*>(c.box);
    box->setText(c.text);
    Click(d.btnOk);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0], c.message);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Settings(), Changed());
  }
  // With the default node style only the first radius pair is editable; node style 1 swaps which
  // pair is enabled.
  Tfm_NetWAttribute d(DefaultSettings());
  EXPECT_TRUE(d.edRx1->isEnabled());
  EXPECT_FALSE(d.edRx2->isEnabled());
  d.rgNodeStyle->button(1)->setChecked(true);
  EXPECT_FALSE(d.edRx1->isEnabled());
  EXPECT_TRUE(d.edRx2->isEnabled());
  prompter->shown.clear();
  // 45 is above 30 and is reported as it is typed.
  Type(d.edRx2, "45");
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back(), "请输入一个1－30之间的数！");
}

// --- "时间属性设置" -----------------------------------------------------------

TEST_F(SettingsDialogs, TimeAttributes) {
  TPlanSettings s = DefaultSettings();
  {
    Tfm_TAttribute d(s, Header());
    EXPECT_EQ(d.lbStepUnit->text(), "日");
    // Index 1 of the natural ruler switches the step unit to months and the calendar line choices
    // to month and year lines; index 2 leaves no unit and the day line label again.
    d.cbNatural->setCurrentIndex(1);
    EXPECT_EQ(d.lbStepUnit->text(), "月");
    EXPECT_EQ(d.rgCalendarLine->button(1)->text(), "画月历线");
    EXPECT_EQ(d.rgCalendarLine->button(2)->text(), "画年历线");
    d.cbNatural->setCurrentIndex(2);
    EXPECT_EQ(d.lbStepUnit->text(), "");
    EXPECT_EQ(d.rgCalendarLine->button(1)->text(), "画日历线");
  }
  const struct {
    QDate start, freeze;
    int freezeDay;
    const char* end;
  } cases[] = {
      {QDate(2026, 3, 1), QDate(2026, 2, 1), 0, "2026-03-30"},  // before the start: the start
      {QDate(2026, 3, 1), QDate(2026, 3, 11), 10, "2026-03-30"},
      {QDate(2026, 3, 1), QDate(2026, 12, 1), 30, "2026-03-30"},   // after the end: the project's days
      {QDate(2027, 12, 20), QDate(2028, 1, 5), 16, "2028-01-18"},  // the end follows the start
  };
  // FreezeDay counts days from the start: 11 March is 10 after 1 March, 5 January 2028 is 16 after
  // 20 December 2027; a freeze date before the start gives 0, one after the end the project's 30
  // days. The end is the start plus 30 days counting both ends, so 20 December 2027 ends on 18
  // January 2028 and the required 2030 end is dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeze.toString().toStdString());
    Tfm_TAttribute d(s, Header());
    d.dtpStart->setDate(c.start);
    d.dtpEnd->setDate(QDate(2030, 1, 1));
    d.dtpFreeze->setDate(c.freeze);
    d.rgCalendarLine->button(3)->setChecked(true);
    // Step index 14 is stored as step 15 and project ruler index 1 as 2.
    d.cbStep->setCurrentIndex(14);
    d.cbProject->setCurrentIndex(1);
    Click(d.btnOk);
    TPlanSettings after = s;
    TProjectHeader h = Header();
    ApplyTimeBlock(d.Settings(), d.Header(), &after, &h);
    EXPECT_EQ(after.FreezeDay, c.freezeDay);
    EXPECT_EQ(h.StartDate, c.start.toString("yyyy-MM-dd").toStdString());
    EXPECT_EQ(h.EndDate, c.end) << "the required end is not kept";
    EXPECT_EQ(h.CalcEndDate, c.end);
    EXPECT_EQ(after.CalendarLine, 3);
    EXPECT_EQ(after.RulerStep, 15);
    EXPECT_EQ(after.ProjectRuler, 2);
  }
}

// --- "横道选择" ---------------------------------------------------------------

TEST_F(SettingsDialogs, BarChartOptionsRefuseOutOfRangeValues) {
  const struct {
    const char* box;
    const char* text;
    const char* message;
  } cases[] = {
      {"edRowsPerPage", "5", "请输入一个10－200之间的数！"},
      {"edNumberWidth", "501", "请输入一个30－500之间的数！"},
      {"edColumn0", "801", "请输入一个30－800之间的数！"},
      {"edColumn1", "29", "请输入一个30－500之间的数！"},
      {"edBarHeight", "0", "请输入一个1－100之间的数！"},
      {"edKeyBarHeight", "101", "请输入一个1－100之间的数！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box + std::string("=") + c.text);
    prompter->shown.clear();
    // Each box gets a value just outside its own range; OK shows one message, keeps the dialog
    // open, focuses that box and hands back the defaults.
    TFm_TraverseAttribute d(DefaultSettings());
    auto* box = d.findChild<QLineEdit*>(c.box);
    ASSERT_NE(box, nullptr);
    box->setText(c.text);
    Click(d.btnOk);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0], c.message);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.focusWidget(), box);
    EXPECT_EQ(d.Settings(), DefaultSettings());
  }
}

TEST_F(SettingsDialogs, BarChartColumns) {
  TPlanSettings s = DefaultSettings();
  s.BarColumns[kColName] = {false, 123};
  s.BarColumns[kColQuantity] = {false, 99};
  TFm_TraverseAttribute d(s);
  // With these settings the work-mark and no-pages choices start disabled.
  EXPECT_EQ(d.columnWidths[kColName]->text(), "") << "unticked columns show no width";
  EXPECT_FALSE(d.cbWorkMark->isEnabled());
  EXPECT_FALSE(d.rbNoPages->isEnabled());
  // Ticking a column whose box is empty fills in 50; un- and re-ticking one that already shows a
  // width keeps that width.
  Click(d.columnChecks[kColName]);
  EXPECT_EQ(d.columnWidths[kColName]->text(), "50");
  d.columnChecks[kColEnd]->setChecked(false);
  d.columnChecks[kColEnd]->setChecked(true);
  EXPECT_EQ(d.columnWidths[kColEnd]->text(), "80") << "a width already there stays";
  d.columnWidths[kColQuantity]->setText("9999");  // unticked: neither checked nor stored
  d.edRowsPerPage->clear();                       // not a number: counts as 50
  Click(d.btnOk);
  ASSERT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Settings().BarColumns[kColName], (TBarColumn{true, 50}));
  EXPECT_EQ(d.Settings().BarColumns[kColQuantity], (TBarColumn{false, 99}));
  EXPECT_EQ(d.Settings().RowsPerPage, 50);
}

// --- "显示比例" ---------------------------------------------------------------

TEST_F(SettingsDialogs, DisplayScale) {
  // The factor is shown in percent as a whole number, so 1.2345678 shows 123.
  Tfm_PertScale d(1.2345678);
  EXPECT_EQ(d.spScale->value(), 123);
  d.spScale->setValue(150);
  // One step up from 150 gives 155, which Scale returns as 1.55.
  d.spScale->stepUp();
  EXPECT_DOUBLE_EQ(d.Scale(), 1.55);
  double zoom = 1.0;
  // 250 percent accepted gives a zoom of 2.5; 25 percent is refused with one message, the run
  // returns false and zoom keeps 2.5.
  EXPECT_TRUE(WithModal([&] { return RunPertScaleDialog(nullptr, &zoom); },
                        [](QWidget* w) {
                          w->findChild<QSpinBox*>("spScale")->setValue(250);
                          Click(w->findChild<QPushButton*>("btnOk"));
                        }));
  EXPECT_DOUBLE_EQ(zoom, 2.5);
  EXPECT_FALSE(WithModal([&] { return RunPertScaleDialog(nullptr, &zoom); },
                         [](QWidget* w) {
                           w->findChild<QSpinBox*>("spScale")->setValue(25);
                           Click(w->findChild<QPushButton*>("btnOk"));
                         }));
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "对不起，倍数不能缩得太小");
  EXPECT_DOUBLE_EQ(zoom, 2.5);
}

// --- "日历设置" ---------------------------------------------------------------

int CountRest(const TRestCalendar& c) {
  // Days holds one byte per calendar day; with only 0 and 1 set, the sum is the number of rest
  // days.
  int n = 0;
  for (uint8_t d : c.Days) n += d;
  return n;
}

class CalendarDialog : public SettingsDialogs {
 protected:
  // Today is pinned to 15 March 2026 for every calendar test and released afterwards, so results
  // do not depend on the real date.
  void SetUp() override { PinToday(Date{2026, 3, 15}); }
  void TearDown() override { PinToday(std::nullopt); }
};

TEST_F(CalendarDialog, RulesMarkEveryMatchingDayOfTheCalendar) {
  // The calendar runs from 1990 to 2049: 60 × 365 days plus 15 leap days is 21915. Seven months
  // have a 31st, giving 60 × 7; 1 October gives 60; 29 February exists only in the 15 leap years
  // 1992–2048.
  const struct {
    int rule;
    QDate day;
    const char* question;
    int expectedRest;
  } cases[] = {
      {kRuleWeek, QDate(2026, 3, 15), "是否把整个工期的星期天都设为休息日？",
       3130},  // 21915 days from a Monday: 3130 Sundays
      {kRuleMonth, QDate(2026, 3, 31), "是否把整个工期每个月的31日都设为休息日？", 60 * 7},
      {kRuleYear, QDate(2026, 10, 1), "是否把整个工期每年的10月1日都设为休息日？", 60},
      {kRuleYear, QDate(2024, 2, 29), "是否把整个工期每年的2月29日都设为休息日？", 15},  // leap years only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    prompter->shown.clear();
    prompter->answers = {Answer::Ok};
    // Each case starts from an empty calendar; the rule decides how far the double click spreads
    // once the question is answered OK.
    Tfm_CalendarSet d(TRestCalendar{});
    d.RGChose->button(c.rule)->setChecked(true);
    d.DayDoubleClicked(c.day);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0], c.question);
    EXPECT_EQ(CountRest(d.Calendar()), c.expectedRest);
  }
}

TEST_F(CalendarDialog, WeekRuleCrossesYearBoundariesAndCanBeUndone) {
  prompter->answers = {Answer::Ok};
  Tfm_CalendarSet d(TRestCalendar{});
  d.RGChose->button(kRuleWeek)->setChecked(true);
  // Every Friday becomes a rest day: 7 January 2000, 5 January 1990 and the last day, 31 December
  // 2049, are Fridays; Saturday 1 January 2000 is not.
  d.DayDoubleClicked(QDate(1999, 12, 31));  // a Friday
  const TRestCalendar& c = d.Calendar();
  EXPECT_TRUE(c.IsRestDay(TRestCalendar::IndexOf(2000, 1, 7)));
  EXPECT_TRUE(c.IsRestDay(TRestCalendar::IndexOf(1990, 1, 5)));
  EXPECT_TRUE(c.IsRestDay(TRestCalendar::IndexOf(2049, 12, 31)));
  EXPECT_FALSE(c.IsRestDay(TRestCalendar::IndexOf(2000, 1, 1)));
  // Clicking a rest day asks to clear them all.
  prompter->answers = {Answer::Ok};
  // 7 June 2030 is a Friday already resting, so the question turns to removing all Fridays, and OK
  // leaves none.
  d.DayDoubleClicked(QDate(2030, 6, 7));
  EXPECT_EQ(prompter->shown.back(), "是否把整个工期的星期五休息日都取消？");
  EXPECT_EQ(CountRest(d.Calendar()), 0);
}

TEST_F(CalendarDialog, CancelOrDayRuleTogglesOneDay) {
  Tfm_CalendarSet d(TRestCalendar{});
  d.RGChose->button(kRuleMonth)->setChecked(true);
  prompter->answers = {Answer::Cancel};
  // With the month rule, Cancel on the question marks only the clicked day.
  d.DayDoubleClicked(QDate(2026, 5, 1));
  EXPECT_EQ(CountRest(d.Calendar()), 1);
  EXPECT_TRUE(d.Calendar().IsRestDay(TRestCalendar::IndexOf(2026, 5, 1)));
  d.RGChose->button(kRuleDay)->setChecked(true);
  prompter->shown.clear();
  // Under the day rule the same date is toggled back off without a question.
  d.DayDoubleClicked(QDate(2026, 5, 1));
  EXPECT_TRUE(prompter->shown.empty()) << "the day rule asks nothing";
  EXPECT_EQ(CountRest(d.Calendar()), 0);
  d.RGChose->button(kRuleYear)->setChecked(true);
  prompter->answers = {Answer::Ok};
  // The year rule with OK marks 1 May in all 60 years; double-clicking one of them, 1995, and
  // answering OK removes all 60.
  d.DayDoubleClicked(QDate(2026, 5, 1));
  EXPECT_EQ(CountRest(d.Calendar()), 60);
  prompter->answers = {Answer::Ok};
  d.DayDoubleClicked(QDate(1995, 5, 1));
  EXPECT_EQ(prompter->shown.back(), "是否把整个工期每年的休息日5月1日都取消？");
  EXPECT_EQ(CountRest(d.Calendar()), 0);
}

TEST_F(CalendarDialog, OnlyOkHandsTheCalendarBack) {
  TRestCalendar cal;
  cal.Days[TRestCalendar::IndexOf(2026, 1, 1)] = 1;
  const TRestCalendar original = cal;
  // Builds a driver that toggles 17 February 2026 and then presses the named button.
  auto toggleAnd = [](const char* button) {
    return [button](QWidget* w) {
      auto* d = static_cast<Tfm_CalendarSet*>(w);
      d->DayDoubleClicked(QDate(2026, 2, 17));
      Click(d->findChild<QPushButton*>(button));
    };
  };
  // Cancel leaves cal as it was; OK hands back the calendar with both the new day and the existing
  // 1 January.
  EXPECT_FALSE(WithModal([&] { return RunCalendarSetDialog(nullptr, &cal); }, toggleAnd("btnCancel")));
  EXPECT_EQ(cal, original);
  EXPECT_TRUE(WithModal([&] { return RunCalendarSetDialog(nullptr, &cal); }, toggleAnd("btnOk")));
  EXPECT_TRUE(cal.IsRestDay(TRestCalendar::IndexOf(2026, 2, 17)));
  EXPECT_TRUE(cal.IsRestDay(TRestCalendar::IndexOf(2026, 1, 1)));
}

TEST_F(CalendarDialog, ControlsFollowTheMonthAndMarkRestDays) {
  TRestCalendar cal;
  cal.Days[TRestCalendar::IndexOf(2026, 3, 8)] = 1;
  Tfm_CalendarSet d(cal);
  // The controls open on March 2026, the week starts on Sunday and the rest day 8 March is drawn
  // in red.
  EXPECT_EQ(d.CSyearDP->value(), 2026);
  EXPECT_EQ(d.CSmonthCB->currentText(), "三月");
  EXPECT_EQ(d.CSbcCalendar1->firstDayOfWeek(), Qt::Sunday);
  EXPECT_EQ(d.CSbcCalendar1->dateTextFormat(QDate(2026, 3, 8)).foreground().color(), QColor(Qt::red));
  // Changing the year and month, index 11 being December, moves the calendar widget to that month.
  d.CSyearDP->setValue(2049);
  d.CSmonthCB->setCurrentIndex(11);
  EXPECT_EQ(d.CSbcCalendar1->yearShown(), 2049);
  EXPECT_EQ(d.CSbcCalendar1->monthShown(), 12);
  // RestDaysText lists rest days within the index range as the index plus one between '#' signs;
  // the range 0–10 holds none and gives an empty string.
  EXPECT_EQ(RestDaysText(cal, 0, kCalendarDays - 1),
            "#" + std::to_string(TRestCalendar::IndexOf(2026, 3, 8) + 1) + "#");
  EXPECT_EQ(RestDaysText(cal, 0, 10), "");
}

}  // namespace
}  // namespace varuno
