// The document window under the mouse: a right click on the legend opens the
// legend editor (cancel leaves the plan alone, OK rebuilds the chart), and
// the pointer's cursor follows the third of a work line and Shift.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/legend.h"
#include "chartshapes/workline.h"
#include "dialogs/legenddialog.h"
#include "editing/cursors.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

class ContextClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
    plan = dir.filePath("residential.spt");
    ASSERT_TRUE(QFile::copy(QString(VARUNO_DATA_DIR) + "/../examples/residential.spt", plan));
    ASSERT_TRUE(w.OpenPlan(plan));
    w.resize(1200, 800);
    w.show();
    w.Canvas().UpdateGeometry();
  }
  // The widget point of a canvas point.
  QPoint At(int x, int y) const {
    const double z = const_cast<Tfm_pert&>(w).Canvas().Zoom();
    return QPoint(int(x * z), int(y * z));
  }
  // Runs `user` on the legend dialog once it is shown; false when none came.
  void OnLegendDialog(std::function<void(Tfm_TZAttribute&)> user) {
    seen = false;
    QTimer::singleShot(0, [this, user] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Tfm_TZAttribute*>(top); d && d->isVisible()) {
          seen = true;
          user(*d);
          if (d->isVisible()) d->reject();
        }
    });
  }

  QTemporaryDir dir;
  QString plan;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
  Tfm_pert w;
  bool seen = false;
};

TEST_F(ContextClicks, ARightClickOnTheLegendOpensTheLegendEditor) {
  TKyChartDesc* g = w.Frame().Legend;
  ASSERT_TRUE(g && g->Visible);
  const QPoint p = At(g->left + g->Width / 2, g->top + g->height / 2);
  std::string before;
  ASSERT_TRUE(w.Plan().SaveToBytes(before, fmPlan));

  OnLegendDialog([](Tfm_TZAttribute& d) { d.edLeft->setText("40"); });  // then cancelled
  QTest::mouseClick(&w.Canvas(), Qt::RightButton, {}, p);
  EXPECT_TRUE(seen);
  std::string after;
  ASSERT_TRUE(w.Plan().SaveToBytes(after, fmPlan));
  EXPECT_EQ(after, before);
  EXPECT_FALSE(w.Modified());

  OnLegendDialog([](Tfm_TZAttribute& d) {
    d.cbShowStyle->setCurrentIndex(0);  // to the right of the chart
    QTest::mouseClick(d.findChild<QPushButton*>("btOk"), Qt::LeftButton);
  });
  QTest::mouseClick(&w.Canvas(), Qt::RightButton, {}, p);
  EXPECT_TRUE(seen);
  EXPECT_EQ(w.Plan().Settings.Note.NotePlace, 0);
  EXPECT_TRUE(w.Modified());
  // The legend was laid out anew beside the plan.
  ASSERT_TRUE(w.Frame().Legend);
  EXPECT_GT(w.Frame().Legend->left, w.Chart().ChartRight);
}

TEST_F(ContextClicks, TheCursorFollowsTheThirdsOfAWorkLine) {
  TKyWorkLine* line = nullptr;
  for (TKyWorkLine* l : w.Chart().WorkShapes)
    if (l && l->Visible && l->linelength >= 60 && (!line || l->linelength > line->linelength)) line = l;
  ASSERT_NE(line, nullptr);
  const int third = line->linelength / 3, y = line->vertpos;
  struct Case {
    int dx;
    Qt::KeyboardModifiers mods;
    int cursor;
  } cases[] = {
      {third / 2, {}, 18},
      {third + third / 2, {}, 28},
      {2 * third + third / 2, {}, 17},
      {third + third / 2, Qt::ShiftModifier, 22},
  };
  for (const Case& k : cases) {
    QTest::mouseMove(&w.Canvas(), At(line->left + k.dx, y));
    // mouseMove carries no modifiers: send the move with them.
    QMouseEvent move(QEvent::MouseMove, QPointF(At(line->left + k.dx, y)),
                     QPointF(w.Canvas().mapToGlobal(At(line->left + k.dx, y))), Qt::NoButton, Qt::NoButton,
                     k.mods);
    QApplication::sendEvent(&w.Canvas(), &move);
    EXPECT_EQ(w.CanvasCursor(), k.cursor) << k.dx;
    EXPECT_EQ(w.Canvas().cursor().shape(), MyCursor(k.cursor).shape()) << k.dx;
  }
}

}  // namespace
}  // namespace varuno
