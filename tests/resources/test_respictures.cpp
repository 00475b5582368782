// The manual's pictures of the resource dialogs. Only when the folder to
// write them to is given in VARUNO_MANUAL_IMAGES:
//   VARUNO_MANUAL_IMAGES=docs/manual/images build/tests/resources/test_resources
//       --gtest_filter='ResourcePictures.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>

#include "resources/resdialogs.h"

namespace varuno {
namespace {

// Runs only when VARUNO_MANUAL_IMAGES names a folder; otherwise it is skipped, so an ordinary test
// run writes no files.
TEST(ResourcePictures, SaveWhenAsked) {
  const QString folder = qEnvironmentVariable("VARUNO_MANUAL_IMAGES");
  if (folder.isEmpty()) GTEST_SKIP() << "VARUNO_MANUAL_IMAGES not set";
  const std::vector<TResRecord> db = {{"RG01", "普工", "工日"},
                                      {"GJ01", "钢筋工", "工日"},
                                      {"MG01", "木工", "工日"},
                                      {"HNT", "商品混凝土", "m3"},
                                      {"JX01", "塔式起重机", "台班"}};
  Treschart a;
  // Comma expressions assign several fields on one line.
  a.RecNo = 0, a.ResCode = "GJ01", a.ResName = "钢筋工", a.ResUnit = "工日", a.DisKind = 1, a.ProgKind = 1;
  a.FrameHeight = 110;
  a.DisColor = a.ProgColor = a.SSColor = kBlue;
  // b starts as a copy of a, so it shares its colours and frame height and differs only in the
  // fields set next.
  Treschart b = a;
  b.RecNo = 1, b.ResCode = "HNT", b.ResName = "商品混凝土", b.ResUnit = "m3", b.DisKind = 2, b.ProgKind = 0;
  b.FillType = 4, b.FillColor = Rgb(0, 255, 0);

  TFm_res editor(db);
  editor.SelectRow(1);
  TFm_ResChart chart(db, {a, b});
  chart.SelectRow(1);
  Tfm_ResMount mount(db, {a, b}, Date{2026, 9, 1}, Date{2027, 2, 23}, 12, 40, "钢筋工");
  mount.ed_Mount->setText("8");
  // Each dialog is shown and pending events are processed so its layout is done before grab
  // renders it.
  for (QWidget* w : std::initializer_list<QWidget*>{&editor, &chart, &mount}) {
    w->show();
    QApplication::processEvents();
  }
  // Each save is checked, so a folder that cannot be written fails the test.
  EXPECT_TRUE(editor.grab().save(folder + "/dialog-resources.png"));
  EXPECT_TRUE(chart.grab().save(folder + "/dialog-reschart.png"));
  EXPECT_TRUE(mount.grab().save(folder + "/dialog-resmount.png"));
}

}  // namespace
}  // namespace varuno
