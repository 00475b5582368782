// The chart title and section dialogs, driven as a user drives them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "base/prompter.h"
#include "dialogs/chartdialogs.h"

namespace varuno {
namespace {

// Each test installs a ScriptedPrompter through PrompterScope, so the messages the dialogs show
// are recorded in its shown list.
class ChartDialogs : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
  // Finds the button by its object name; the ASSERT returns only from this helper, so a missing
  // button fails the test while the caller goes on.
  static void Click(QDialog& dialog, const char* button) {
    auto* b = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Clears first, then types key by key, so the box holds only the new text, entered as a user
  // would.
  static void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }
};

TEST_F(ChartDialogs, TitleDialogStoresTitlesFrameGapAndHeight) {
  TProjectHeader h;
  h.NetTitle = "旧标题";
  TPlanSettings s;
  Tfm_SetTitle dialog(h, s);
  EXPECT_EQ(dialog.edNetTitle->text(), "旧标题");
  EXPECT_EQ(dialog.edBarTitle->text(), "Varuno网络计划横道施工图");
  EXPECT_EQ(dialog.udDistance->value(), 10);
  EXPECT_EQ(dialog.udHeight->value(), 60);
  dialog.edNetTitle->setText(QString(60, QChar(0x6807)));  // 120 bytes in GBK
  dialog.cbFrame->setChecked(true);
  dialog.udDistance->setValue(250);  // beyond the box's range
  dialog.udHeight->setValue(80);
  Click(dialog, "btnOk");
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // The values reach h and s only through Store, called after the dialog is accepted.
  dialog.Store(h, s);
  EXPECT_EQ(h.NetTitle, QString(40, QChar(0x6807)).toStdString()) << "cut to 80 bytes";
  EXPECT_TRUE(s.TitleFrame);
  // The spin box held the 250 down to 200.
  EXPECT_EQ(s.TitleDistance, 200);
  EXPECT_EQ(s.TitleHeight, 80);
}

TEST_F(ChartDialogs, SectionDialogEditsTheSectionAndTheWidth) {
  TSectionDiv sec;
  sec.SectionName = "基础";
  sec.SectionHeight = 120;
  sec.TextDistance = 30;
  TfmSectionDivSet dialog(&sec, 70);
  Type(dialog.edWidth, "90");
  dialog.edName->setText("主体结构");
  Type(dialog.edHeight, "200");
  Type(dialog.edDistance, "40");
  dialog.cbLine->setChecked(true);
  Click(dialog, "btnOk");
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // No message was shown, so every typed value passed the checks.
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(dialog.SectionNameWidth(), 90);
  EXPECT_EQ(dialog.Section().SectionName, "主体结构");
  EXPECT_EQ(dialog.Section().SectionHeight, 200);
  EXPECT_EQ(dialog.Section().TextDistance, 40);
  EXPECT_EQ(dialog.Section().NameWidth, 90);
  EXPECT_TRUE(dialog.Section().ShowLine);
}

TEST_F(ChartDialogs, SectionHeightOutOfRangeIsRefused) {
  TSectionDiv sec;
  TfmSectionDivSet dialog(&sec, 70);
  Type(dialog.edHeight, "600");
  Click(dialog, "btnOk");
  ASSERT_FALSE(prompter->shown.empty());
  // Height 600 is past 1 to 500: the message is shown and the dialog is not accepted.
  EXPECT_EQ(prompter->shown.back(), "请输入一个1－500之间的数！");
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // A text distance beyond the height is refused as well.
  prompter->shown.clear();
  // The distance limit follows the height: with height 100 the allowed range is 0 to 100, so 150
  // fails.
  Type(dialog.edHeight, "100");
  Type(dialog.edDistance, "150");
  Click(dialog, "btnOk");
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back(), "请输入一个0－100之间的数！");
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(ChartDialogs, WithoutASectionOnlyTheWidthIsEdited) {
  // With a null section the name box is disabled and shows a default name; only the width is
  // taken.
  TfmSectionDivSet dialog(nullptr, 70);
  EXPECT_FALSE(dialog.edName->isEnabled());
  EXPECT_EQ(dialog.edName->text(), "网图分区");
  EXPECT_FALSE(dialog.cbLine->isChecked());
  Type(dialog.edWidth, "120");
  Click(dialog, "btnOk");
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.SectionNameWidth(), 120);
}

}  // namespace
}  // namespace varuno
