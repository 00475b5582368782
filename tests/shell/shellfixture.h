// Fixtures shared by the shell tests: a program folder of their own and, for
// the mouse tests, a new plan's document window shown offscreen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/nodearc.h"
#include "editing/editdialogs.h"
#include "model/plan.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"

namespace varuno {

// A temporary program folder holding the shipped defaults, today pinned to a
// fixed date, the project overview of a new plan accepted, and message boxes
// answered by a scripted prompter.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterChartShapes();
    ASSERT_TRUE(dir.isValid());
    SetProgramFolder(dir.path().toStdString());
    QFile::copy(QString(VARUNO_DATA_DIR) + "/pert.dat", dir.filePath("pert.dat"));
    PinToday(Date{2026, 12, 12});
    DialogHooks().ProjectOverview = [](QWidget*, TProjectHeader&) { return true; };
  }
  void TearDown() override {
    ResetDialogHooks();
    PinToday(std::nullopt);
  }

  QTemporaryDir dir;
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
};

// A new, empty plan in a document window on screen, its edit dialogs scripted
// by the test; mouse helpers in widget pixels.
class PlanWindowTest : public ShellTest {
 protected:
  // `state` < 0 keeps the window's starting edit state.
  void OpenNewPlan(TEditDialogs* dialogs, int state = -1) {
    doc.NewPlan(1);
    doc.SetEditDialogs(dialogs);
    if (state >= 0) doc.SetEditState(state);
    doc.resize(1000, 700);
    doc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&doc));
  }
  void TearDown() override {
    doc.SetEditDialogs(nullptr);
    ShellTest::TearDown();
  }

  TMyCAD& Canvas() { return doc.Canvas(); }
  TNetChart& Chart() { return doc.Chart(); }
  TPlan& Plan() { return doc.Plan(); }
  Twork& W(uint16_t id) { return *Plan().FindWork(id); }
  int Undos() { return Plan().StackCount(TPlan::Stack::Undo); }
  std::string Bytes() {
    std::string b;
    Plan().SaveToBytes(b, fmPlan);
    return b;
  }
  // Widget pixels of a canvas point.
  QPoint Screen(QPoint canvasPoint) {
    const double z = Canvas().Zoom();
    return {int(canvasPoint.x() * z), int(canvasPoint.y() * z)};
  }
  // The chart point of a day on a row.
  QPoint At(int day, int row) {
    Chart().Get4Boundary();
    return {Chart().DayToX(day), Chart().ChartTop + row * Plan().Settings.LineSpacing};
  }
  QPoint Node(uint16_t id) {
    for (TNodeArc* a : Chart().NodeShapes)
      if (a && a->NodeId == id) return Screen({a->Xpos, a->Ypos});
    ADD_FAILURE() << "no node " << id;
    return {};
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(&Canvas(), Qt::LeftButton, mods, from);
    QTest::mouseMove(&Canvas(), (from + to) / 2);
    QTest::mouseMove(&Canvas(), to);
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, mods, to);
  }

  Tfm_pert doc;
};

}  // namespace varuno
