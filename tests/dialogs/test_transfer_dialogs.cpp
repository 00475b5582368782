// The float dialog's track bar and returned start day, and the file choice
// of the export and import dialogs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/timediffdialog.h"
#include "dialogs/transferdialogs.h"

namespace varuno {
namespace {

// With the 2026-01-01 base used below, ES 4 shows as 01-05 and LF 12 as 01-13, so day n is shown
// as the base plus n days. One day of free float and one of total float are already used.
Twork FloatingWork() {
  Twork w;
  w.RunTime = 3;
  w.ES = 4;
  w.LF = 12;
  w.FF = 2;
  w.TF = 5;
  w.UsedFloat = 1;
  w.UsedTotalFloat = 1;
  return w;
}

TEST(TimeDiffDialog, TheTrackBarRunsOverTheChosenFloatAndReturnsTheMovedStart) {
  Tfm_TimeDiff d(FloatingWork(), "2026-01-01", 5);
  EXPECT_EQ(d.windowTitle(), "工作时差调整");
  EXPECT_EQ(d.edEarliest->text(), "2026-01-05");
  EXPECT_EQ(d.edLatest->text(), "2026-01-13");
  EXPECT_EQ(d.edDays->text(), "3");
  ASSERT_TRUE(d.rbFree->isChecked());
  // The bar's range is FF (2) and its value is UsedFloat (1), so the start is ES 4 + 1 = 5.
  EXPECT_EQ(d.tbFloat->maximum(), 2);
  EXPECT_EQ(d.tbFloat->value(), 1);
  EXPECT_EQ(d.NewStart(), 5);
  // Moving to 2 gives start 4 + 2 = 6, shown as 01-07. The end is 6 + 3 - 1 = 8, shown as 01-09.
  // The rest is FF 2 - 2 = 0.
  d.tbFloat->setValue(2);
  EXPECT_EQ(d.lbUsed->text(), "2");
  EXPECT_EQ(d.lbRest->text(), "0");
  EXPECT_EQ(d.lbStart->text(), "2026-01-07");
  EXPECT_EQ(d.lbEnd->text(), "2026-01-09");
  EXPECT_EQ(d.NewStart(), 6);
  // The total float: a longer bar, counted from where it stands now.
  d.rbTotal->setChecked(true);
  // The new range is TF (5), and the start reads 5 again although the bar stood at 2 before the
  // switch.
  EXPECT_EQ(d.tbFloat->maximum(), 5);
  EXPECT_EQ(d.NewStart(), 5);
  // At 0 the start falls back to ES 4 and the whole TF of 5 is left.
  d.tbFloat->setValue(0);
  EXPECT_EQ(d.NewStart(), 4);
  EXPECT_EQ(d.lbRest->text(), "5");
}

TEST(TimeDiffDialog, AWrappedNegativeFloatLeavesNoRoom) {
  Twork w = FloatingWork();
  // A value of 65535 in a 16-bit float is the wrapped form of a negative float.
  w.FF = 65535;
  Tfm_TimeDiff d(w, "2026-01-01", 5);
  EXPECT_EQ(d.tbFloat->maximum(), 0);
  EXPECT_EQ(d.NewStart(), 5);
}

TEST(TransferDialogs, ExportListsTheWorksAndAsksForTheFile) {
  Tfm_Export d({"1-基础", "2-主体"});
  EXPECT_EQ(d.windowTitle(), "导出工作");
  EXPECT_EQ(d.lbWorks->count(), 2);
  QString asked;
  // ChooseFile replaces the real file dialog, so the test can check the save flag and the filter
  // it is given.
  d.ChooseFile = [&](bool save, const QString&, const QString& filter) {
    EXPECT_TRUE(save);
    asked = filter;
    return QString("/tmp/part");
  };
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The returned path had no extension, and the dialog appended ".spex" to it.
  EXPECT_EQ(d.FileName(), "/tmp/part.spex");
  EXPECT_TRUE(asked.contains("*.spex"));
  // A cancelled file dialog cancels the export.
  Tfm_Export cancelled({"1-基础", "2-主体"});
  // An empty path stands for a cancelled file dialog.
  cancelled.ChooseFile = [](bool, const QString&, const QString&) { return QString(); };
  cancelled.OkClick();
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
  EXPECT_TRUE(cancelled.FileName().isEmpty());
}

TEST(TransferDialogs, ImportAsksForAnExistingFile) {
  Tfm_Import d;
  EXPECT_EQ(d.windowTitle(), "导入工作");
  EXPECT_TRUE(d.rbDisk->isChecked());
  QString title;
  // Import asks with save = false, so the dialog is an open dialog for an existing file.
  d.ChooseFile = [&](bool save, const QString& t, const QString&) {
    EXPECT_FALSE(save);
    title = t;
    return QString("/tmp/works.spex");
  };
  d.OkClick();
  EXPECT_EQ(title, "请选择要导入的文件");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.FileName(), "/tmp/works.spex");
}

}  // namespace
}  // namespace varuno
