/*
 * A resource state built on the rubber band. The press notes the resource curve under the pointer
 * and that curve's screen top and bottom. While dragging, the band spans the curve's height and is
 * labelled with the dragged days. The release turns the canvas x range into days through
 * ResDragDays and opens the demand dialog through UpRes, inside editor.Apply. A drag that starts
 * off a curve still counts when it ends over one.
 */
#include "editing/resstate.h"

#include <algorithm>
#include <cstdlib>

#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/curve.h"
#include "editing/rubberband.h"
#include "model/modes.h"

namespace varuno {
namespace {

// Walks the shape list in order and returns the first visible curve whose hit test takes the
// screen point, or nullptr when there is none.
TKyCurve* CurveAt(TEditor& editor, QPoint screen) {
  for (TMyShape* s : editor.Canvas().ShapeList()) {
    auto* c = dynamic_cast<TKyCurve*>(s);
    if (c && c->Visible && c->HitTest({double(screen.x()), double(screen.y())})) return c;
  }
  return nullptr;
}

class TResourceState : public TRubberBandState {
 public:
  using TRubberBandState::TRubberBandState;
  int Id() const override { return kStateResource; }

  void Press(const TPointer& p) override {
    TRubberBandState::Press(p);
    TKyCurve* c = CurveAt(ed_, p.screen);
    curve_ = c ? c->Caption : std::string();
    onCurve_ = c != nullptr;
    if (c) {
      // The y of the curve's points 0 and 2 bounds the band vertically while the drag stays on the
      // curve.
      const TPointF a = c->ScreenPoint(0), b = c->ScreenPoint(2);
      curveTop_ = int(a.Y);
      curveBottom_ = int(b.Y);
    }
  }

  void Release(const TPointer& p) override {
    if (!pressed_) return;
    current_ = QPoint(p.x, p.y);
    // The band is cleared (pressed_ false, area invalidated) before any dialog opens.
    EndDrag();
    std::string name = curve_;
    bool on = onCurve_;
    if (!on) {
      // A drag that ends over a curve counts for that curve.
      if (TKyCurve* c = CurveAt(ed_, p.screen)) {
        name = c->Caption;
        on = true;
      }
    }
    // Reset so that a later press starts without the previous curve.
    onCurve_ = false;
    // press_ and current_ are canvas units, which ResDragDays converts to days; the band itself
    // uses screen pixels.
    if (on) UpRes(ed_, name, press_.x(), current_.x());
  }

 protected:
  // Over a curve the band spans the curve's height: the days dragged over.
  QRect Band() const override {
    if (!onCurve_) return TRubberBandState::Band();
    return QRect(QPoint(std::min(pressScreen_.x(), currentScreen_.x()), curveTop_),
                 QPoint(std::max(pressScreen_.x(), currentScreen_.x()), curveBottom_));
  }
  std::string BandLabel() const override {
    if (!onCurve_) return {};
    int a = 0, b = 0;
    // A drag shorter than one day shows only the curve's name.
    if (!ResDragDays(ed_, press_.x(), current_.x(), &a, &b)) return curve_;
    return curve_ + "  第 " + std::to_string(a) + " 天 - 第 " + std::to_string(b) + " 天";
  }

 private:
  std::string curve_;
  bool onCurve_ = false;
  int curveTop_ = 0, curveBottom_ = 0;
};

}  // namespace

bool ResDragDays(TEditor& editor, int x1, int x2, int* firstDay, int* lastDay) {
  TPlan& plan = editor.Plan();
  TNetChart& chart = editor.Chart();
  // For example, DayWidth 20, x1 100 and x2 115 give 15 < 20, so the drag is refused; a DayWidth
  // below 1 counts as 1.
  if (std::abs(x2 - x1) < std::max(1, int(plan.Settings.DayWidth))) return false;
  if (x2 < x1) std::swap(x1, x2);
  chart.Get4Boundary();
  // The floor of 1 keeps the clamp range valid even when ProjDays is 0.
  const int total = std::max(1, int(plan.Header.ProjDays));
  *firstDay = std::clamp(chart.XToDay(x1), 1, total);
  *lastDay = std::clamp(chart.XToDay(x2), 1, total);
  return true;
}

bool UpRes(TEditor& editor, const std::string& resourceName, int x1, int x2) {
  int first = 0, last = 0;
  if (!ResDragDays(editor, x1, x2, &first, &last)) return false;
  TPlan& plan = editor.Plan();
  // The dialog runs inside Apply as the "UpRes" step, and its result is returned.
  return editor.Apply("UpRes", [&] { return editor.Dialogs().ResMount(plan, resourceName, first, last); });
}

std::unique_ptr<TEditingState> MakeResourceState(TEditor& editor) {
  return std::make_unique<TResourceState>(editor);
}

}  // namespace varuno
