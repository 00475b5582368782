// The project overview, password and open-password dialogs, driven as a user
// drives them; message boxes are scripted.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "base/prompter.h"
#include "dialogs/attributedialog.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/passworddialogs.h"

namespace varuno {
namespace {

// The prompter scope records messages in prompter->shown and hands out queued answers.
class ProjectDialogs : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};

  // Finds the button by object name; the ASSERT ends only this helper and fails the test with the
  // missing name.
  static void Click(QDialog& dialog, const char* button) {
    auto* b = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Clearing and then sending key clicks lets the box see typed input, so its checks run per
  // keystroke as for a user.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  // Start and end are ten days apart counting both ends, so ProjDays 10 agrees with the dates; the
  // description uses CR LF.
  static TProjectHeader Header() {
    TProjectHeader h;
    h.ProjName = "**工程";
    h.StartDate = "2003-01-01";
    h.EndDate = "2003-01-10";
    h.ProjDays = 10;
    h.Describe = "第一行\r\n第二行";
    return h;
  }
};

TEST_F(ProjectDialogs, AcceptsConsistentDatesAndStoresEveryField) {
  Tfm_Attribute dialog(Header());
  EXPECT_EQ(dialog.xdescribe->toPlainText(), "第一行\n第二行");
  dialog.xname->setText("住宅楼");
  dialog.xleader->setText("王工");
  // A second line of 100 characters, longer than the 80 bytes kept per line.
  dialog.xdescribe->setPlainText("甲\n" + QString(100, 'x'));
  dialog.dtpStTime->setDate(QDate(2026, 3, 1));
  // Equal start and end count as one day; the duration box follows the end date.
  dialog.dtpEdTime->setDate(QDate(2026, 3, 1));
  EXPECT_EQ(dialog.edRunTime->text(), "1") << "changing the end date sets the duration";
  Click(dialog, "btnOk");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(prompter->shown.empty());
  const TProjectHeader& h = dialog.Header();
  EXPECT_EQ(h.ProjName, "住宅楼");
  EXPECT_EQ(h.StartDate, "2026-03-01");
  EXPECT_EQ(h.EndDate, "2026-03-01");
  EXPECT_EQ(h.ProjDays, 1);
  EXPECT_EQ(h.ProjLeader, "王工");
  EXPECT_EQ(h.Describe, "甲\r\n" + std::string(80, 'x')) << "each line is cut to 80 bytes";
}

TEST_F(ProjectDialogs, DurationThatDisagreesWithTheDatesIsQuestioned) {
  for (Answer answer : {Answer::Ok, Answer::Cancel}) {
    Tfm_Attribute dialog(Header());
    // 9 disagrees with the ten days from 1 to 10 January.
    dialog.edRunTime->setText("9");
    prompter->shown.clear();
    prompter->answers = {answer};
    Click(dialog, "btnOk");
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0], "持续时间与开始结束时间之差不等！是否采用自动时间?");
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays open";
    // OK on the question writes the ten days from the dates into the box, Cancel keeps 9; in
    // neither case does the dialog close.
    EXPECT_EQ(dialog.edRunTime->text(), answer == Answer::Ok ? "10" : "9");
  }
}

TEST_F(ProjectDialogs, EndBeforeStartIsRefused) {
  Tfm_Attribute dialog(Header());
  dialog.dtpEdTime->setDate(QDate(2002, 12, 31));
  Click(dialog, "btnOk");
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "请输入正确的结束时间！");
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Header().EndDate, "2003-01-10") << "nothing is stored";
}

TEST_F(ProjectDialogs, LeavingTheDurationBoxMovesTheEndDate) {
  Tfm_Attribute dialog(Header());
  dialog.show();
  dialog.edRunTime->setFocus();
  // The box turns the letter into 1, so "3a" becomes 31; leaving the box puts the end 31 days from
  // 1 January counting both ends, on 31 January.
  Type(dialog.edRunTime, "3a");
  EXPECT_EQ(dialog.edRunTime->text(), "31") << "a letter is entered as 1";
  emit dialog.edRunTime->editingFinished();
  EXPECT_EQ(dialog.dtpEdTime->date(), QDate(2003, 1, 31));
}

TEST_F(ProjectDialogs, PasswordSetInTheOverviewReachesTheHeader) {
  Tfm_Attribute dialog(Header());
  // The hook stands in for the password dialog; it gets the current password, and what it returns
  // is stored on OK.
  dialog.EditPassword = [](const std::string& current) -> std::optional<std::string> {
    EXPECT_EQ(current, "");
    return std::string("abc");
  };
  Click(dialog, "btnPassword");
  Click(dialog, "btnOk");
  EXPECT_EQ(dialog.Header().Password, "abc");
}

TEST_F(ProjectDialogs, PasswordDialogCases) {
  const struct {
    const char* current;
    const char* oldText;
    const char* new1;
    const char* new2;
    const char* message;  // nullptr: accepted
    const char* result;
  } cases[] = {
      {"", "", "", "", nullptr, ""},
      {"", "", "abc", "abc", nullptr, "abc"},
      {"abc", "abd", "x", "x", "旧密码有误！", ""},
      {"abc", "abc", "x", "y", "两次输入的密码不相同！请重新输入！", ""},
      {"abc", "abc", "", "", nullptr, ""},
      {"", "", "  pw  ", "  pw  ", nullptr, "pw"},
  };
  // A wrong old password or two differing new ones are refused with one message; the right old
  // password with an empty pair clears the password; surrounding spaces are dropped from what is
  // stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + "/" + c.oldText + "/" + c.new1 + "/" + c.new2);
    prompter->shown.clear();
    Tfm_password dialog(c.current);
    dialog.edOldPsw->setText(c.oldText);
    dialog.password1->setText(c.new1);
    dialog.password2->setText(c.new2);
    Click(dialog, "btnOk");
    if (c.message) {
      ASSERT_EQ(prompter->shown.size(), 1u);
      EXPECT_EQ(prompter->shown[0], c.message);
      EXPECT_NE(dialog.result(), QDialog::Accepted);
    } else {
      EXPECT_TRUE(prompter->shown.empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.NewPassword(), c.result);
    }
  }
}

// Every password the setting dialog accepts is one the open prompt accepts.
TEST_F(ProjectDialogs, OpenPromptAcceptsWhatWasSet) {
  // Each typed text, one with spaces around it and one with an inner space, must open a file
  // protected by what the setting dialog stored.
  for (const char* typed : {"abc", " abc ", "密码 1"}) {
    Tfm_password set("");
    set.password1->setText(typed);
    set.password2->setText(typed);
    Click(set, "btnOk");
    ASSERT_EQ(set.result(), QDialog::Accepted);
    Tfm_openPsw prompt(set.NewPassword());
    prompt.edPsw->setText(typed);
    Click(prompt, "btnOk");
    EXPECT_EQ(prompt.result(), QDialog::Accepted) << typed;
  }
  // The comparison is case sensitive: "Secret" does not open "secret".
  Tfm_openPsw prompt("secret");
  prompt.edPsw->setText("Secret");
  Click(prompt, "btnOk");
  EXPECT_NE(prompt.result(), QDialog::Accepted);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "密码不对，请重新输入！");
  // After a wrong password the prompt stays open, and Cancel then rejects it.
  Click(prompt, "btnCancel");
  EXPECT_EQ(prompt.result(), QDialog::Rejected);
}

TEST_F(ProjectDialogs, CheckIntRangeClampsAndTreatsEmptyAs50) {
  QLineEdit box;
  const struct {
    const char* text;
    int min, max;
    bool ok;
    const char* after;
  } cases[] = {
      {"", 1, 100, true, ""}, {"", 1, 30, false, "30"}, {"0", 1, 30, false, "1"}, {"7", 1, 30, true, "7"}};
  // Empty counts as 50: inside 1–100 it passes and the box stays empty, above 30 it fails and 30
  // is written. A value below the range is raised to the minimum; each failure shows one message
  // built from min and max.
  for (const auto& c : cases) {
    prompter->shown.clear();
    box.setText(c.text);
    EXPECT_EQ(CheckIntRange(&box, c.min, c.max), c.ok) << c.text;
    EXPECT_EQ(box.text(), c.after);
    if (!c.ok) {
      ASSERT_EQ(prompter->shown.size(), 1u);
      EXPECT_EQ(prompter->shown[0],
                "请输入一个" + std::to_string(c.min) + "－" + std::to_string(c.max) + "之间的数！");
    }
  }
}

}  // namespace
}  // namespace varuno
