// Faults found by using the program as a newcomer would: the save-as dialog
// and picture formats, the wheel with Shift, and the whole-chart zoom.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <QDialogButtonBox>
#include <QPushButton>

#include "shellfixture.h"
#include "app/application.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "model/plan.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"
#include "shell/filedialogs.h"
#include "shell/mainwindow.h"

namespace varuno {
namespace {

// Save filters as description|pattern pairs, four pairs in all. FilterSuffixes yields "spt", "jpg"
// and "bmp" for the first three and an empty suffix for the "*.*" entry.
const char* const kSaveFilter =
    "Varuno网络计划文件(*.spt)|*.spt|Jpeg File(*.jpg)|*.jpg|Bmp File(*.bmp)|*.bmp|所有文件(*.*)|*.*";

// Fixture that writes plan files into the temporary folder `dir` and reads files back as raw
// bytes, so a test can prove a file was left untouched.
class HouseFaults : public ShellTest {
 protected:
  // The file dialog hook is cleared before the base teardown, so a hook installed by one test,
  // capturing its locals by reference, does not outlive it.
  void TearDown() override {
    InstallFileDialogHook({});
    ShellTest::TearDown();
  }

  // A chain of `works` works of 5 days each, one row, computed on opening.
  QString WriteChain(const QString& name, int works) {
    // Nodes 1..works+1 sit on row 1 with NodeTime stepping by 5. For works = 3, nodes 1–4 fall on
    // days 0, 5, 10 and 15.
    TPlan plan;
    plan.Header.StartDate = "2026-03-02";
    plan.Settings.ViewMode = kViewNetwork;
    for (int i = 1; i <= works + 1; ++i) {
      TNodeRec* n = plan.AddNode();
      n->NodeID = i;
      n->NodeTime = (i - 1) * 5;
      n->VertPos = 1;
    }
    // Work i joins node i to node i+1 and starts at (i-1)*5, matching the node times, so the chain
    // is already consistent when opened. For works = 3 the starts are 0, 5 and 10.
    for (int i = 1; i <= works; ++i) {
      Twork* w = plan.NewWork();
      w->StartNode = i;
      w->EndNode = i + 1;
      w->RunTime = 5;
      w->CalStart = (i - 1) * 5;
      w->VertPos = w->VertPos1 = w->VertPos2 = 1;
    }
    // EXPECT rather than ASSERT is used because the helper returns a value. The path comes back
    // even if saving failed, and the caller's next step then fails.
    const QString path = dir.filePath(name);
    EXPECT_TRUE(plan.SaveToFile(path.toStdString(), fmPlan));
    return path;
  }

  // A file that cannot be opened reads as an empty array instead of failing here.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

};

// With several patterns in one filter, only the first suffix counts, so "*.jpg;*.jpeg" gives just
// "jpg".
TEST(FileDialogFilters, EachFilterNamesItsExtension) {
  EXPECT_EQ(FilterSuffixes(kSaveFilter), QStringList({"spt", "jpg", "bmp", ""}));
  EXPECT_EQ(FilterSuffixes("Jpeg(*.jpg;*.jpeg)|*.jpg;*.jpeg"), QStringList({"jpg"}));
}

// The real dialog: the user picks the JPEG filter and types a bare name.
TEST_F(HouseFaults, ChosenFilterGivesTheTypedNameItsExtension) {
  // Filters are chosen 0-based here, while the answer reports them 1-based, hence c.filter + 1
  // below.
  const struct {
    int filter;  // 0-based filter the user picks
    QString typed;
    QString expected;
  } cases[] = {
      {1, "res", "res.jpg"},
      {2, "res", "res.bmp"},
      {0, "res", "res.spt"},
      {1, "res.spt", "res.spt"},  // a typed extension stays as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    TFileDialogRequest request;
    request.folder = dir.path();
    request.filter = kSaveFilter;
    request.defaultSuffix = "spt";
    request.save = true;
    // RunFileDialog blocks in the modal dialog's loop. A zero-delay timer queued first runs inside
    // that loop and drives the visible dialog. Capturing c by reference holds because the lambda
    // runs before RunFileDialog returns.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // As a click in the file type box does.
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      ASSERT_NE(types, nullptr);
      // setCurrentIndex emits neither activation signal, so both are emitted by hand, as a click
      // in the box would.
      types->setCurrentIndex(c.filter);
      emit types->activated(c.filter);
      emit types->textActivated(types->itemText(c.filter));
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setText(c.typed);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    const TFileDialogAnswer answer = RunFileDialog(nullptr, request);
    EXPECT_EQ(QFileInfo(answer.fileName).fileName(), c.expected);
    EXPECT_EQ(answer.filterIndex, c.filter + 1);
  }
}

TEST_F(HouseFaults, PictureExportNeverWritesOverThePlan) {
  const QString plan = WriteChain("res.spt", 3);
  const QByteArray before = Bytes(plan);
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(plan));
  // JPEG chosen, "res" typed: a JPEG beside the plan, the plan untouched.
  InstallFileDialogHook([&](QWidget*, const TFileDialogRequest&) {
    // The hook answers with a bare "res" and filter index 2, the 1-based JPEG entry of
    // kSaveFilter, as picking JPEG in the real dialog does.
    return TFileDialogAnswer{dir.filePath("res"), 2};
  });
  ASSERT_TRUE(w.SaveAs());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("res.jpg")));
  EXPECT_EQ(Bytes(plan), before);
  // Asked directly to write a picture under a plan's name, it refuses.
  EXPECT_FALSE(w.SaveAsFile(plan, 3));
  EXPECT_EQ(Bytes(plan), before);
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back(), "图片不能保存为网络计划文件：res.spt");
  // After the export and the refused save, the window still names the plan file, so a later plain
  // save writes the plan and not a picture.
  EXPECT_EQ(w.FileName(), plan);
}

TEST_F(HouseFaults, ShiftWheelScrollsSidewaysAndThePlainWheelZooms) {
  // Sixty 5-day works are meant to make the chart wider than the 500-pixel window; the ASSERT on
  // the scroll bar maximum below checks this.
  const QString plan = WriteChain("wide.spt", 60);
  Tfm_pert w;
  w.resize(500, 400);
  w.show();
  ASSERT_TRUE(w.OpenPlan(plan));
  // Events are processed so layout and scroll bar ranges reflect the opened chart before they are
  // read.
  QApplication::processEvents();
  QScrollBar* bar = w.ScrollBox()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the chart must be wider than the window";
  const double zoom = w.Zoom();
  auto wheel = [&](Qt::KeyboardModifiers mods, QPoint delta) {
    // The pixel delta is empty and only the angle delta is given. The event is sent straight to
    // the canvas so the canvas handles it before the scroll area.
    QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), delta, Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(&w.Canvas(), &e);
  };
  // One notch down (-120) with Shift must scroll right and leave the zoom alone.
  wheel(Qt::ShiftModifier, QPoint(0, -120));
  EXPECT_DOUBLE_EQ(w.Zoom(), zoom);
  EXPECT_GT(bar->value(), 0);
  const int scrolled = bar->value();
  wheel(Qt::ShiftModifier, QPoint(120, 0));  // already turned horizontal
  EXPECT_DOUBLE_EQ(w.Zoom(), zoom);
  EXPECT_LT(bar->value(), scrolled);
  wheel(Qt::NoModifier, QPoint(0, 120));
  // One plain notch up zooms by 2 percent: from 1.0 the zoom becomes 1.02.
  EXPECT_NEAR(w.Zoom(), zoom * 1.02, 1e-9);
}

TEST_F(HouseFaults, WholeChartZoomFitsWithinTheLimits) {
  // The first two chains fit in their window. 600 works in a 400×300 window cannot fit even at the
  // smallest zoom, 0.263.
  const struct {
    int works;
    QSize window;
    bool clamped;  // too big to fit at the smallest zoom
  } cases[] = {
      {3, QSize(900, 600), false},
      {20, QSize(900, 600), false},
      {600, QSize(400, 300), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.works);
    const QString plan = WriteChain(QString("fit%1.spt").arg(c.works), c.works);
    Tfm_pert w;
    w.resize(c.window);
    w.show();
    ASSERT_TRUE(w.OpenPlan(plan));
    QApplication::processEvents();
    // Messages from opening are cleared so only what ZoomWhole shows is counted.
    prompter->shown.clear();
    w.ZoomWhole();
    QApplication::processEvents();
    EXPECT_TRUE(prompter->shown.empty()) << "the limits are applied silently";
    // The zoom must stay within 0.263 and 4; the 1e-9 margin absorbs rounding.
    EXPECT_GE(w.Zoom(), 0.263 - 1e-9);
    EXPECT_LE(w.Zoom(), 4 + 1e-9);
    EXPECT_NE(w.ZoomText(), "当前比例:1/0.000");
    // The viewport is used rather than the window because the frame and scroll bars take room.
    const QSize view = w.ScrollBox()->viewport()->size();
    if (c.clamped) {
      EXPECT_NEAR(w.Zoom(), 0.263, 1e-9);
      // A clamped chart is larger than the viewport, so the fit checks below do not apply to it.
      continue;
    }
    // The whole chart is inside the window: no scroll bar, every shape seen.
    EXPECT_LE(w.Canvas().width(), view.width());
    EXPECT_LE(w.Canvas().height(), view.height());
    for (const TMyShape* s : w.Canvas().ShapeList()) {
      // Hidden shapes and shapes without a valid screen extent cannot be seen and are skipped.
      if (!s->Visible || !s->ScreenExtent().isValid()) continue;
      EXPECT_LE(s->ScreenExtent().right(), view.width());
      EXPECT_LE(s->ScreenExtent().bottom(), view.height());
    }
  }
}

TEST(StandardDialogs, SpeakChinese) {
  ASSERT_TRUE(InstallChineseTranslations()) << "Qt's Chinese translations are not installed";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  // The file dialog's label must come back translated, differing from its English source text.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
}

TEST(ToolBarIcons, EveryCommandHasItsPicture) {
  for (const char* name :
       {"new", "open", "save", "saveas", "undo", "redo", "longer", "shorter", "zoomin", "zoomout",
        "zoomrestore", "zoomwhole", "calc", "view1", "view2", "home", "help", "drag"}) {
    SCOPED_TRACE(name);
    const QIcon icon = OwnToolIcon(name);
    ASSERT_FALSE(icon.isNull());
    // Rendered at 24×24. A usable icon has more than 20 pixels with any alpha, so a blank or
    // nearly blank picture fails.
    const QImage image = icon.pixmap(24, 24).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(inked, 20) << "the picture draws something";
  }
}

}  // namespace
}  // namespace varuno
