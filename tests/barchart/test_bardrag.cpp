// The duration drag of a bar (Shift held at the press) and the progress a
// bar shows of its work.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "barfixture.h"
#include "cad/drawsurface.h"
#include "chartshapes/traverse.h"
#include "editing/editstates.h"
#include "model/modes.h"

namespace varuno::test {
namespace {

TPointer At(int x, int y, bool shift = false, bool ctrl = false) {
  TPointer p;
  p.x = x;
  p.y = y;
  p.screen = QPoint(x, y);
  p.global = QPoint(x, y);
  p.shift = shift;
  p.ctrl = ctrl;
  return p;
}

// Three works one after the other, two days each, and the bar state.
struct DragDocument : BarDocument {
  std::unique_ptr<TEditingState> state;
  DragDocument() {
    Series(3, 2);
    Build();
    state = MakeBarState(editor, bars, kStateModify);
  }
  int Undos() const { return plan.StackCount(TPlan::Stack::Undo); }
  // The middle of a work's bar.
  QPoint Middle(int workId) {
    const TKyTraverseLine* b = bars.BarOf(workId);
    EXPECT_NE(b, nullptr);
    return b ? QPoint(b->left + b->width / 2, b->top + b->Height / 2) : QPoint();
  }
};

TEST(BarDurationDrag, ShiftDragStretchesTheWorkDayByDayAsOneUndoStep) {
  DragDocument d;
  const int dw = d.chart.DayWidth();
  const QPoint m = d.Middle(2);
  const int undos = d.Undos();
  d.state->Press(At(m.x(), m.y(), true));
  EXPECT_EQ(d.bars.SelectedWorkId(), 2);
  // The date summary shows from the press on.
  EXPECT_FALSE(d.state->OverlayRect().isEmpty());
  d.state->Move(At(m.x() + 3 * dw, m.y(), true));
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 5);
  EXPECT_EQ(d.plan.FindWork(3)->CalStart, 7);  // pushed on by three days
  const TKyTraverseLine* bar = d.bars.BarOf(2);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->left + bar->width, d.chart.DayToX(2 + 5));
  EXPECT_EQ(d.bars.BarOf(3)->left, d.chart.DayToX(7));
  // Back by one day: the step counts from where the last one was applied.
  d.state->Move(At(m.x() + 2 * dw, m.y(), true));
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 4);
  EXPECT_EQ(d.plan.FindWork(3)->CalStart, 6);
  d.state->Release(At(m.x() + 2 * dw, m.y(), true));
  EXPECT_TRUE(d.state->OverlayRect().isEmpty());
  // The whole drag is one step back.
  EXPECT_EQ(d.Undos(), undos + 1);
  EXPECT_TRUE(d.plan.Modified);
  ASSERT_TRUE(d.editor.Undo());
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 2);
  EXPECT_EQ(d.plan.FindWork(3)->CalStart, 4);
  EXPECT_EQ(d.bars.BarOf(2)->width, d.chart.DayToX(4) - d.chart.DayToX(2));
}

TEST(BarDurationDrag, DurationsOutsideTheAllowedRangeAreRefused) {
  DragDocument d;
  const int dw = d.chart.DayWidth();
  const QPoint m = d.Middle(2);
  const int undos = d.Undos();
  // Two days less one would leave one day: refused, nothing changes.
  d.state->Press(At(m.x(), m.y(), true));
  d.state->Move(At(m.x() - dw, m.y(), true));
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 2);
  d.state->Release(At(m.x() - dw, m.y(), true));
  EXPECT_EQ(d.Undos(), undos);
  EXPECT_FALSE(d.plan.Modified);
  // A pointer that stays within the same day changes nothing either.
  d.state->Press(At(m.x(), m.y(), true));
  d.state->Move(At(m.x() + dw / 3, m.y(), true));
  d.state->Release(At(m.x() + dw / 3, m.y(), true));
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 2);
  EXPECT_EQ(d.Undos(), undos);
}

TEST(BarDurationDrag, WithoutShiftOrOutsideABarTheDurationStays) {
  DragDocument d;
  const int dw = d.chart.DayWidth();
  const QPoint m = d.Middle(2);
  // A plain drag of a bar (no Shift, no Ctrl) changes nothing.
  d.state->Press(At(m.x(), m.y()));
  d.state->Move(At(m.x() + 4 * dw, m.y()));
  d.state->Release(At(m.x() + 4 * dw, m.y()));
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 2);
  // Shift held with both Ctrl: the duration drag wins, the bar is not moved.
  d.state->Press(At(m.x(), m.y(), true, true));
  d.state->Move(At(m.x() + 4 * dw, m.y(), true, true));
  d.state->Release(At(m.x() + 4 * dw, m.y(), true, true));
  EXPECT_EQ(d.plan.FindWork(2)->RunTime, 6);
  EXPECT_EQ(d.plan.FindWork(2)->CalStart, 2);
}

// --- progress ---------------------------------------------------------------------

TEST(BarProgress, TheDonePartIsTheRateOfTheWidth) {
  TMyCAD canvas;
  TKyTraverseLine bar(&canvas);
  bar.width = 90;
  struct Case {
    double rate;
    int length;
  } cases[] = {{-1, 0},
               {0, 0},
               {50, 45},
               {33.3, 30},
               {100, 90},
               {120, 90},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    bar.Rate = c.rate;
    EXPECT_EQ(bar.ProgressLength(), c.length);
    EXPECT_EQ(bar.ProgressRect().isEmpty(), c.length == 0);
  }
  bar.Rate = 50;
  bar.left = 10, bar.top = 20, bar.Height = 12;
  EXPECT_EQ(bar.ProgressRect(), QRect(10, 23, 45, 6));  // half the height, centred
  bar.Height = 3;
  EXPECT_EQ(bar.ProgressRect(), QRect(10, 20, 45, 3));  // a thin bar: all of it
}

// The colour at a pixel of a bar drawn alone on white.
struct BarPicture {
  QImage image{300, 80, QImage::Format_RGB32};
  explicit BarPicture(TKyTraverseLine& bar) {
    image.fill(Qt::white);
    QPainter p(&image);
    TDrawSurface surface(&p);
    bar.Draw(surface);
  }
  QColor At(int x, int y) const { return QColor(image.pixel(x, y)); }
};

TEST(BarProgress, TheBarDrawsItsDonePartInTheProgressColour) {
  TMyCAD canvas;
  TKyTraverseLine bar(&canvas);
  bar.left = 10, bar.top = 20, bar.width = 200, bar.Height = 20;
  bar.borderColor = clBlack, bar.borderWidth = 1;
  bar.FillColor = clWhite, bar.FillType = TBrushStyle::bsSolid;
  bar.ProgressColor = 0xFF00FF;
  bar.Rate = 25;
  bar.Recalculate();
  {
    BarPicture pic(bar);
    EXPECT_EQ(pic.At(30, 30), QColor(255, 0, 255));  // inside the done quarter
    EXPECT_EQ(pic.At(100, 30), QColor(Qt::white));   // beyond it
    EXPECT_EQ(pic.At(30, 22), QColor(Qt::white));    // above the band
  }
  // In a solid bar of the same colour the band takes the opposite colour.
  bar.FillColor = 0xFF00FF;
  {
    BarPicture pic(bar);
    EXPECT_EQ(pic.At(30, 30), QColor(0, 255, 0));
    EXPECT_EQ(pic.At(100, 30), QColor(255, 0, 255));
  }
  // No completion reported: the bar alone.
  bar.FillColor = clWhite;
  bar.Rate = -1;
  {
    BarPicture pic(bar);
    EXPECT_EQ(pic.At(30, 30), QColor(Qt::white));
  }
}

TEST(BarProgress, TheChartGivesEachBarItsWorksRate) {
  BarDocument d;
  d.Series(3, 4);
  d.plan.FindWork(1)->Rate = 100;
  d.plan.FindWork(2)->Rate = 50;
  d.Build();
  EXPECT_EQ(d.bars.BarOf(1)->ProgressLength(), d.bars.BarOf(1)->width);
  EXPECT_EQ(d.bars.BarOf(2)->ProgressLength(), d.bars.BarOf(2)->width / 2);
  EXPECT_EQ(d.bars.BarOf(3)->ProgressLength(), 0);
  EXPECT_EQ(d.bars.BarOf(2)->ProgressColor, d.plan.Settings.ShowStyles[kStyleProgress].Color);
  // A rate entered later shows after the change went through the door.
  d.bars.SelectWork(3);
  d.dialogs.answers.push_back([](Twork& w) {
    w.Rate = 25;
    return true;
  });
  ASSERT_TRUE(d.bars.TravMod());
  EXPECT_EQ(d.bars.BarOf(3)->ProgressLength(), d.bars.BarOf(3)->width / 4);
}

}  // namespace
}  // namespace varuno::test
