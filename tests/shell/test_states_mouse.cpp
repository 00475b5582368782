// The empty-row, float and resource states driven with the mouse on a
// document window: a double click between rows inserts one, Shift + double
// click takes it out; a double click on a work opens the float dialog; a
// drag across a resource curve opens the demand dialog for the days.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shellfixture.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/curve.h"
#include "chartshapes/workline.h"
#include "editing/addwork.h"
#include "editing/editstates.h"
#include "model/modes.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"

namespace varuno {
namespace {

// Scripted dialogs for the mouse states. WorkInfo accepts the request unchanged. TimeDiff records
// which work it was asked about and sets the start one day later. ResMount records the resource
// name and day range, and writes a LinePara built from them.
class MouseDialogs : public TEditDialogs {
 public:
  bool WorkInfo(const TWorkDialogRequest& request, Twork* out) override {
    *out = request.work;
    return true;
  }
  int StateStandard(const std::vector<std::pair<int, std::string>>&) override { return -1; }
  bool TimeDiff(const TTimeDiffRequest& r, int* newStart) override {
    asked.push_back(r.work.WorkID);
    *newStart = r.CalStart + 1;
    return true;
  }
  bool ResMount(TPlan& plan, const std::string& name, int from, int to) override {
    mounts.push_back({name, from, to});
    // Writes to the first resource chart, so the plan must already hold one. With from 3 and to 6
    // this writes "#1#2#0#3#6#5".
    plan.ResCharts[0]->LinePara =
        "#1#" + std::to_string(from - 1) + "#0#" + std::to_string(from) + "#" + std::to_string(to) + "#5";
    return true;
  }
  std::vector<int> asked;
  struct Mount {
    std::string name;
    int from, to;
  };
  std::vector<Mount> mounts;
};

class StatesByMouse : public PlanWindowTest {
 protected:
  void SetUp() override {
    PlanWindowTest::SetUp();
    OpenNewPlan(&dialogs);
    // 1 --A(4)--> 2 --B(3)--> 3 on row 1, 1 --C(9)--> 3 on row 3.
    auto add = [&](uint16_t s, uint16_t e, int sd, int ed, int row) {
      TAddRequest r;
      r.StartNode = s;
      r.EndNode = e;
      r.StartDay = sd;
      r.EndDay = ed;
      r.RowY = doc.Chart().ChartTop + row * doc.Plan().Settings.LineSpacing;
      return AddWork(doc.Editor(), r);
    };
    ASSERT_EQ(add(0, 0, 0, 4, 1), 1);
    ASSERT_EQ(add(W(1).EndNode, 0, 4, 7, 1), 2);
    ASSERT_EQ(add(W(1).StartNode, W(2).EndNode, 0, 9, 3), 3);
    Paint();
  }
  // The shapes take their screen places when the canvas paints.
  void Paint() {
    doc.Canvas().repaint();
    QCoreApplication::processEvents();
    doc.Chart().Get4Boundary();
  }
  // Widget pixels of canvas point (x, y).
  QPoint Px(int x, int y) {
    const double z = doc.Canvas().Zoom();
    return {int(x * z), int(y * z)};
  }
  // Refreshes the bounds before reading ChartTop, then moves down row line spacings.
  int RowY(int row) {
    doc.Chart().Get4Boundary();
    return doc.Chart().ChartTop + row * doc.Plan().Settings.LineSpacing;
  }

  MouseDialogs dialogs;
};

TEST_F(StatesByMouse, DoubleClicksInTheEmptyRowStateInsertAndRemoveARow) {
  doc.SetEditState(kStateEmptyRows);
  EXPECT_EQ(doc.StateText(), "当前状态 ：时标逻辑图->空层状态");
  // Row 2 lies between A on row 1 and C on row 3. Inserting a row there leaves A on row 1 and
  // pushes C down to row 4.
  QTest::mouseDClick(&doc.Canvas(), Qt::LeftButton, {}, Px(doc.Chart().DayToX(2), RowY(2)));
  EXPECT_EQ(W(1).VertPos, 1);
  EXPECT_EQ(W(3).VertPos, 4);
  // A Shift double click at the same spot removes the row again, and C returns to row 3.
  QTest::mouseDClick(&doc.Canvas(), Qt::LeftButton, Qt::ShiftModifier, Px(doc.Chart().DayToX(2), RowY(2)));
  EXPECT_EQ(W(3).VertPos, 3);
  EXPECT_TRUE(doc.CanUndo());
}

TEST_F(StatesByMouse, ADoubleClickOnAWorkInTheFloatStateOpensTheFloatDialog) {
  doc.SetEditState(kStateFloat);
  TKyWorkLine* line = nullptr;
  for (TKyWorkLine* l : doc.Chart().WorkShapes)
    if (l && l->workid == 2) line = l;
  ASSERT_NE(line, nullptr);
  doc.Chart().Get4Boundary();
  const TNetChart::Ends e = doc.Chart().GetWorkEnds(2);
  // Clicks halfway along B's ends, at its first y.
  QTest::mouseDClick(&doc.Canvas(), Qt::LeftButton, {}, Px((e.x1 + e.x2) / 2, e.y1));
  ASSERT_EQ(dialogs.asked, std::vector<int>{2});
  // B started on day 4, and the dialog answered CalStart + 1.
  EXPECT_EQ(W(2).CalStart, 5);
}

TEST_F(StatesByMouse, ADragAcrossAResourceCurveSetsTheDemandOfTheDraggedDays) {
  auto chart = std::make_unique<Treschart>();
  chart->ResCode = "GJ01";
  chart->ResName = "钢筋工";
  chart->DisKind = 1;
  chart->ProgKind = 1;
  doc.Plan().ResCharts.push_back(std::move(chart));
  // The ruler, a rebuilt chart and resource mode are needed before the frame builds the curve for
  // the new resource chart.
  doc.SetWithRuler(true);
  doc.CreateChart();
  doc.SetResMode(kResWith);
  doc.SetEditState(kStateResource);
  Paint();
  ASSERT_EQ(doc.Frame().Curves.size(), 1u);
  TKyCurve* curve = doc.Frame().Curves[0];
  ASSERT_TRUE(curve && curve->Visible);
  // The press is made halfway down the curve's height so that it lands on the curve.
  const int y = curve->top + curve->Height / 2;
  doc.Chart().Get4Boundary();
  // Each end is 2 pixels past the start of its day, so it falls inside that day.
  const QPoint from = Px(doc.Chart().DayToX(2) + 2, y), to = Px(doc.Chart().DayToX(6) + 2, y);
  QTest::mousePress(&doc.Canvas(), Qt::LeftButton, {}, from);
  QTest::mouseMove(&doc.Canvas(), (from + to) / 2);
  QTest::mouseMove(&doc.Canvas(), to);
  QTest::mouseRelease(&doc.Canvas(), Qt::LeftButton, {}, to);
  // The days are those under the two ends of the drag.
  const int first = doc.Chart().XToDay(doc.Chart().DayToX(2) + 2),
            last = doc.Chart().XToDay(doc.Chart().DayToX(6) + 2);
  ASSERT_LT(first, last);
  ASSERT_EQ(dialogs.mounts.size(), 1u);
  EXPECT_EQ(dialogs.mounts[0].name, "钢筋工");
  EXPECT_EQ(dialogs.mounts[0].from, first);
  EXPECT_EQ(dialogs.mounts[0].to, last);
  EXPECT_EQ(doc.Plan().ResCharts[0]->LinePara, "#1#" + std::to_string(first - 1) + "#0#" +
                                                   std::to_string(first) + "#" + std::to_string(last) + "#5");
  // One undo step takes the demand back.
  doc.Undo();
  // Before the drag, LinePara was empty, and undo puts that value back.
  EXPECT_EQ(doc.Plan().ResCharts[0]->LinePara, "");
}

}  // namespace
}  // namespace varuno
