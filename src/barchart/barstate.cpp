// The mouse of the bar chart view as an editing state object.
#include <QRect>
#include <algorithm>
#include <cmath>

#include "barchart/barchart.h"
#include "base/dates.h"
#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/traverse.h"
#include "editing/addwork.h"
#include "editing/editstates.h"
#include "editing/datehint.h"
#include "editing/modifywork.h"
#include "model/modes.h"

namespace varuno {
namespace {

class TBarState : public TEditingState {
 public:
  TBarState(TEditor& editor, TBarChart& bars, int state)
      : TEditingState(editor), bars_(bars), state_(state) {}
  ~TBarState() override { Cancel(); }

  int Id() const override { return state_; }
  bool Pressed() const override { return pressed_; }

  void Press(const TPointer& p) override {
    pressed_ = true;
    ghost_ = band_ = false;
    press_ = current_ = QPoint(p.x, p.y);
    lastGlobal_ = p.global;
    barWork_ = 0;
    if (state_ == kStateDrag) return;
    TNetChart& c = ed_.Chart();
    c.Get4Boundary();
    if (TKyTraverseLine* bar = bars_.BarAt(p.x, p.y)) {
      barWork_ = bar->WorkId;
      barBox_ = QRect(bar->left, bar->top, bar->width, bar->Height);
      bars_.SelectWork(bar->WorkId);
      // Shift on a bar starts a duration drag; the date summary shows at once.
      stretch_ = p.shift;
      stretched_ = false;
      lastX_ = p.x;
      if (stretch_) ed_.Canvas().UpdateOverlay();
      return;
    }
    const int pitch = Pitch();
    const int rowsBottom = c.ChartTop + pitch * bars_.PerPage();
    inPlan_ = p.x >= c.ChartLeft && p.x <= c.ChartRight && p.y >= c.ChartTop && p.y < rowsBottom;
  }

  void Move(const TPointer& p) override {
    if (!pressed_) return;
    if (state_ == kStateDrag) {
      const QPoint d = p.global - lastGlobal_;
      lastGlobal_ = p.global;
      if (ed_.ScrollBy) ed_.ScrollBy(-d.x(), -d.y());
      return;
    }
    current_ = QPoint(p.x, p.y);
    TNetChart& c = ed_.Chart();
    if (barWork_ && stretch_) {
      // Duration drag: whole days under the pointer since the last step; the
      // first step's undo snapshot stands for the whole drag.
      const int d = c.XToDay(p.x) - c.XToDay(lastX_);
      if (d != 0 && CanStretch(ed_.Plan(), uint16_t(barWork_), d)) {
        if (StretchWork(ed_, uint16_t(barWork_), d, !stretched_)) stretched_ = true;
        lastX_ = p.x;
        bars_.SelectWork(barWork_);
      }
    } else if (barWork_) {
      ghost_ = p.ctrl && std::abs(c.XToDay(p.x) - c.XToDay(press_.x())) >= 1;
    } else {
      band_ = inPlan_ && current_.x() != press_.x();
    }
    ed_.Canvas().UpdateOverlay();
  }

  void Release(const TPointer& p) override {
    if (!pressed_) return;
    pressed_ = false;
    const bool wasGhost = ghost_, wasBand = band_, wasStretch = stretch_;
    ghost_ = band_ = stretch_ = false;
    ed_.Canvas().UpdateOverlay();
    if (state_ == kStateDrag) return;
    TNetChart& c = ed_.Chart();
    const int dw = std::max(1, c.DayWidth());
    if (barWork_) {
      if (wasStretch || !p.ctrl || !wasGhost) return;
      const int d = static_cast<int>(std::lround(double(p.x - press_.x()) / dw));
      if (std::abs(d) < 1 || p.x < c.ChartLeft + dw) return;
      bars_.MoveBar(barWork_, d);
      return;
    }
    if (!inPlan_ || !wasBand) return;
    int s = c.XToDay(press_.x()), e = c.XToDay(p.x);
    if (s > e) std::swap(s, e);
    if (e - s < 1) return;
    TAddRequest r;
    r.StartDay = s;
    r.EndDay = e;
    r.RowY = (int(ed_.Plan().Works.size()) + 1) * int(ed_.Plan().Settings.LineSpacing) + c.ChartTop;
    r.SuppressRowInsertion = true;  // a row of its own below every other
    if (const uint16_t id = AddWork(ed_, r)) bars_.ShowWork(id);
  }

  void DoubleClick(const TPointer& p) override {
    pressed_ = false;
    TKyTraverseLine* bar = bars_.BarAt(p.x, p.y);
    if (!bar) return;
    bars_.SelectWork(bar->WorkId);
    bars_.TravMod();
  }

  void Cancel() override {
    if (!pressed_) return;
    pressed_ = ghost_ = band_ = stretch_ = false;
    ed_.Canvas().UpdateOverlay();
  }

  // The ghost of a dragged bar (teal box), the red band of a new work, or
  // the date summary of a duration drag.
  void PaintOverlay(TDrawSurface& surface) override {
    if (pressed_ && stretch_) {
      PaintHint(surface);
      return;
    }
    const QRect r = ModelRect();
    if (r.isEmpty()) return;
    const double z = ed_.Canvas().Zoom();
    const TPen saved = surface.Pen;
    const TBrush savedBrush = surface.Brush;
    surface.Pen = {ghost_ ? TColor(0x808000) : TColor(255), TPenStyle::psSolid, ghost_ ? 2 : 1,
                   TPenMode::pmCopy};
    surface.Brush.Style = TBrushStyle::bsClear;
    surface.Rectangle(std::lround(r.left() * z), std::lround(r.top() * z), std::lround((r.right() + 1) * z),
                      std::lround((r.bottom() + 1) * z));
    surface.Pen = saved;
    surface.Brush = savedBrush;
  }

  QRect OverlayRect() const override {
    const double zoom = ed_.Canvas().Zoom();
    if (pressed_ && stretch_) {
      const QPoint at = HintPlace();
      return QRect(int(at.x() * zoom), int(at.y() * zoom), int(250 * zoom) + 1, int(60 * zoom) + 1)
          .adjusted(-4, -4, 4, 4);
    }
    const QRect r = ModelRect();
    if (r.isEmpty()) return {};
    const double z = ed_.Canvas().Zoom();
    return QRect(int(r.left() * z), int(r.top() * z), int(r.width() * z) + 1, int(r.height() * z) + 1)
        .adjusted(-4, -4, 4, 4);
  }

 private:
  // Where the date summary of a duration drag stands: at the press, moved
  // left when it would leave the canvas, 20 below the bar's top.
  QPoint HintPlace() const {
    const double zoom = std::max(0.01, ed_.Canvas().Zoom());
    const int canvasWidth = int(ed_.Canvas().width() / zoom);
    int x = press_.x();
    if (x + 160 > canvasWidth - 30) x -= 160;
    const TKyTraverseLine* bar = bars_.BarOf(barWork_);
    int y = (bar ? bar->top : barBox_.top()) + 20;
    if (y <= 29) y += 10;
    return {std::max(0, x), std::max(0, y)};
  }

  // The date summary: the work's duration, first and last day.
  void PaintHint(TDrawSurface& surface) {
    if (const Twork* w = ed_.Plan().FindWork(uint16_t(barWork_)))
      PaintDateHint(ed_.Canvas(), ed_.Plan(), *w, HintPlace(), hint_, surface);
  }

  int Pitch() const { return std::max(1, std::abs(int(ed_.Plan().Settings.LineSpacing) - 10)); }

  QRect ModelRect() const {
    const int h = std::max(1, std::abs(int(ed_.Plan().Settings.LineSpacing) - 20));
    if (ghost_)
      return QRect(barBox_.left() + current_.x() - press_.x(), barBox_.top() + 1, barBox_.width(), h);
    if (band_) {
      const TNetChart& c = ed_.Chart();
      const int pitch = Pitch();
      const int top = c.ChartTop + pitch * ((press_.y() - c.ChartTop) / pitch) + 5;
      const int l = std::min(press_.x(), current_.x()), r = std::max(press_.x(), current_.x());
      return QRect(l, top, std::max(1, r - l), h);
    }
    return {};
  }

  TBarChart& bars_;
  int state_;
  bool pressed_ = false;
  bool ghost_ = false;
  bool band_ = false;
  bool inPlan_ = false;
  bool stretch_ = false;    // a duration drag (Shift held at the press on a bar)
  bool stretched_ = false;  // the drag's undo snapshot is taken
  int lastX_ = 0;           // where the last duration step was applied
  std::unique_ptr<TKyHintChart> hint_;
  int barWork_ = 0;
  QRect barBox_;
  QPoint press_, current_, lastGlobal_;
};

}  // namespace

std::unique_ptr<TEditingState> MakeBarState(TEditor& editor, TBarChart& bars, int editState) {
  return std::make_unique<TBarState>(editor, bars, editState);
}

}  // namespace varuno
