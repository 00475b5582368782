/*
 * Implements the pointer states for modifying and deleting works on the network chart, and a
 * wrapper that sends some presses to a modify state. Each state records a press, follows moves and
 * acts on release or double click, handing plan changes to UpModify, StretchWork, DblClickModify,
 * UpDel and DblClickDel. While a gesture is under way, PaintOverlay and OverlayRect draw and bound
 * a ghost, a date hint or a rubber band. TMiddleThird owns the wrapped state and a modify state of
 * its own, picks one of them at each press and sends the rest of that gesture to the same one.
 */
#include "editing/modifystates.h"

#include <algorithm>
#include <cmath>

#include "base/dates.h"
#include "cad/shapefactory.h"
#include "chart/netchart.h"
#include "chartshapes/markers.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "editing/deletework.h"
#include "editing/datehint.h"
#include "editing/modifywork.h"
#include "model/components.h"
#include "model/modes.h"

namespace varuno {
namespace {

// Converts the integer screen point to the doubles ShapeAt takes; callers dynamic_cast the result,
// so a null or a shape of another kind matches no branch.
TMyShape* HitAt(TEditor& ed, QPoint screen) {
  return ed.Canvas().ShapeAt({double(screen.x()), double(screen.y())});
}

// Linear search of the chart's work lines, skipping null entries; returns null when no line
// carries workId, so callers must check.
TKyWorkLine* LineOf(TEditor& ed, uint16_t workId) {
  for (TKyWorkLine* l : ed.Chart().WorkShapes)
    if (l && l->workid == workId) return l;
  return nullptr;
}

// Scales a canvas rectangle by zoom z, flooring the top-left and taking the ceiling of one past
// the bottom-right as the new bottom-right. Example: left 10, right 19 at z 1.5 gives screen left
// 15 and right 30 inclusive. An empty input gives an empty rectangle, which callers test to skip
// painting.
QRect ToScreen(const QRect& r, double z) {
  if (r.isEmpty()) return {};
  return QRect(QPoint(int(std::floor(r.left() * z)), int(std::floor(r.top() * z))),
               QPoint(int(std::ceil((r.right() + 1) * z)), int(std::ceil((r.bottom() + 1) * z))));
}

// --- modify ----------------------------------------------------------------------

class TModifyState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  ~TModifyState() override { Cancel(); }
  int Id() const override { return kStateModify; }
  bool Pressed() const override { return pressed_; }

  // Resets every per-drag flag so nothing carries over from an earlier gesture, then picks what
  // the drag moves. A work line sets workId_; a text with a positive Tag sets section_; anything
  // else clears the selection and leaves both unset, so Move and Release do nothing. Shift at
  // press time makes the whole drag a duration drag.
  void Press(const TPointer& p) override {
    TNetChart& chart = ed_.Chart();
    chart.Get4Boundary();
    pressed_ = true;
    moved_ = false;
    stretched_ = false;
    shift_ = p.shift;
    press_ = current_ = QPoint(p.x, p.y);
    lastX_ = p.x;
    workId_ = 0;
    section_ = nullptr;
    TMyShape* hit = HitAt(ed_, p.screen);
    if (auto* line = dynamic_cast<TKyWorkLine*>(hit)) {
      workId_ = static_cast<uint16_t>(line->workid);
      ed_.Canvas().SetSelection({line});
    } else if (auto* text = dynamic_cast<TKyText*>(hit); text && text->Tag > 0) {
      section_ = text;
      ed_.Canvas().SetSelection({text});
    } else {
      ed_.Canvas().ClearSelection();
    }
  }

  void Move(const TPointer& p) override {
    if (!pressed_ || (!workId_ && !section_)) return;
    moved_ = true;
    current_ = QPoint(p.x, p.y);
    TNetChart& chart = ed_.Chart();
    if (shift_ && workId_) {
      // Duration drag: whole days under the pointer since the last step.
      const int d = chart.XToDay(p.x) - chart.XToDay(lastX_);
      if (d != 0 && CanStretch(ed_.Plan(), workId_, d)) {
        // Only the first successful step passes true; stretched_ then stays set until the next
        // press, so later steps continue the same undo snapshot.
        if (StretchWork(ed_, workId_, d, !stretched_)) stretched_ = true;
        lastX_ = p.x;
      }
    }
    ed_.Canvas().UpdateOverlay();
  }

  void Release(const TPointer& p) override {
    if (!pressed_) return;
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
    const bool wasShift = shift_;
    shift_ = false;
    // A duration drag was already applied step by step, and a press without movement changes
    // nothing, so neither reaches UpModify.
    if (wasShift || !moved_) return;
    // The work line is looked up again by id; when LineOf finds none, UpModify gets null and
    // refuses.
    TMyShape* shape = workId_ ? static_cast<TMyShape*>(LineOf(ed_, workId_)) : section_;
    UpModify(ed_, shape, press_.y(), p.y);
  }

  // Clearing pressed_ makes any Release that follows a no-op, so a double click never also
  // triggers a row move.
  void DoubleClick(const TPointer& p) override {
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
    if (auto* line = dynamic_cast<TKyWorkLine*>(HitAt(ed_, p.screen)))
      DblClickModify(ed_, static_cast<uint16_t>(line->workid));
  }

  void Cancel() override {
    if (!pressed_) return;
    pressed_ = false;
    ed_.Canvas().UpdateOverlay();
  }

  // Draws nothing until the pointer has moved. A duration drag shows the date hint instead of a
  // ghost; a row drag outlines the ghost in a red dotted pen.
  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_ || !moved_) return;
    const double z = ed_.Canvas().Zoom();
    if (shift_) {
      PaintHint(surface);
      return;
    }
    const QRect g = ToScreen(Ghost(), z);
    if (g.isEmpty()) return;
    surface.Pen = {clRed, TPenStyle::psDot, 1, TPenMode::pmCopy};
    surface.Brush.Style = TBrushStyle::bsClear;
    surface.Rectangle(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
  }

  // Must cover what PaintOverlay draws: the hint taken as 250 by 60 canvas units at HintPlace, or
  // the ghost, each scaled to screen and widened by a few pixels for the pen.
  QRect OverlayRect() const override {
    if (!pressed_ || !moved_) return {};
    const double z = ed_.Canvas().Zoom();
    if (shift_) return ToScreen(QRect(HintPlace(), QSize(250, 60)), z).adjusted(-4, -4, 4, 4);
    return ToScreen(Ghost(), z).adjusted(-3, -3, 3, 3);
  }

 private:
  // The ghost of the dragged line (a component's whole chain) or section
  // text, in canvas units, following the pointer's y.
  QRect Ghost() const {
    TNetChart& chart = ed_.Chart();
    // A section ghost keeps the text's left and width and puts its bottom at the pointer's y;
    // sizes are kept at least 1 so the rectangle is never empty.
    if (section_) {
      const int h = section_->height;
      return QRect(section_->left, current_.y() - h, std::max(1, section_->width), std::max(1, h));
    }
    TPlan& plan = ed_.Plan();
    Twork* w = plan.FindWork(workId_);
    if (!w) return {};
    std::vector<Twork*> unit = GetComponentWorks(*w, plan.Works.size());
    // An empty member list falls back to the work alone, a chain of one.
    if (unit.empty()) unit.push_back(w);
    // left stays INT32_MAX unless the member returned for -1 has a line on the chart; then no
    // ghost is drawn.
    int left = INT32_MAX, width = 0;
    const Twork* first = ComponentEdgeMember(unit, -1);
    for (Twork* m : unit)
      if (TKyWorkLine* l = LineOf(ed_, m->WorkID)) {
        width += int(l->linelength);
        if (m == first) left = int(l->left);
      }
    if (left == INT32_MAX) return {};
    // Adds 6 units per gap between members. Example: three members of lengths 40, 50 and 30 give
    // 120 + 12 = 132.
    width += 6 * (int(unit.size()) - 1);
    // The ghost is 40 units tall with its top half a line spacing above the pointer.
    return QRect(left, current_.y() - chart.LineSpacing() / 2, std::max(1, width), 40);
  }

  QPoint HintPlace() const {
    const Twork* w = ed_.Plan().FindWork(workId_);
    TNetChart& chart = ed_.Chart();
    // The canvas widget width in canvas units; the zoom is floored at 0.01 so the division never
    // meets zero.
    const int canvasWidth = int(ed_.Canvas().width() / std::max(0.01, ed_.Canvas().Zoom()));
    int x = press_.x();
    // Flips the hint left of the press when it would come within 30 of the right edge. Example:
    // canvas width 1000, press x 850: 1010 > 970, so x becomes 690.
    if (x + 160 > canvasWidth - 30) x -= 160;
    // Sits 20 below the work's row, or below the press when the work is gone; both coordinates are
    // clamped at 0 on return.
    int y = (w ? chart.ChartTop + w->VertPos * chart.LineSpacing() : press_.y()) + 20;
    if (y < 30) y += 10;
    return {std::max(0, x), std::max(0, y)};
  }

  void PaintHint(TDrawSurface& surface) {
    if (const Twork* w = ed_.Plan().FindWork(workId_))
      PaintDateHint(ed_.Canvas(), ed_.Plan(), *w, HintPlace(), hint_, surface);
  }

  bool pressed_ = false;
  // Set by the first Move after a press; without it neither an overlay nor a row move happens.
  bool moved_ = false;
  // Shift as held at press; cleared on release so the overlay logic returns to the ghost.
  bool shift_ = false;
  bool stretched_ = false;  // the drag's undo snapshot is taken
  // Canvas coordinates from the pointer's x and y, converted to screen only when painting.
  QPoint press_, current_;
  // Canvas x of the last duration step that CanStretch allowed.
  int lastX_ = 0;
  // 0 means no work is being dragged; at most one of workId_ and section_ is set per press.
  uint16_t workId_ = 0;
  TKyText* section_ = nullptr;
  std::unique_ptr<TKyHintChart> hint_;
};

// --- delete ----------------------------------------------------------------------

class TDeleteState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  ~TDeleteState() override { Cancel(); }
  int Id() const override { return kStateDelete; }
  bool Pressed() const override { return pressed_; }

  // A press on a work line changes the selection at once; a press elsewhere starts a rubber band.
  // Deletion waits for release.
  void Press(const TPointer& p) override {
    pressed_ = true;
    band_ = false;
    press_ = current_ = QPoint(p.x, p.y);
    TMyCAD& canvas = ed_.Canvas();
    if (auto* line = dynamic_cast<TKyWorkLine*>(HitAt(ed_, p.screen))) {
      // A click picks a line; with Ctrl it joins (or leaves) the picked ones.
      std::vector<TMyShape*> sel = canvas.SelectedList();
      if (p.ctrl) {
        const auto it = std::find(sel.begin(), sel.end(), line);
        if (it == sel.end())
          sel.push_back(line);
        else
          sel.erase(it);
      } else {
        sel = {line};
      }
      canvas.SetSelection(sel);
    } else {
      band_ = true;
    }
  }

  void Move(const TPointer& p) override {
    if (!pressed_ || !band_) return;
    current_ = QPoint(p.x, p.y);
    ed_.Canvas().UpdateOverlay();
  }

  // Every release after a press ends in UpDel, acting on the selection the click or band left.
  void Release(const TPointer& p) override {
    if (!pressed_) return;
    pressed_ = false;
    current_ = QPoint(p.x, p.y);
    TMyCAD& canvas = ed_.Canvas();
    if (band_) {
      band_ = false;
      canvas.UpdateOverlay();
      // The rubber band picks the lines lying wholly inside it.
      const QRect r = QRect(press_, current_).normalized();
      std::vector<TMyShape*> sel;
      // A band no more than 3 units across both ways counts as a click on empty space and picks
      // nothing, clearing the selection.
      if (r.width() > 3 || r.height() > 3)
        for (TKyWorkLine* l : ed_.Chart().WorkShapes) {
          if (!l) continue;
          // Takes the lowest and highest of the line's three vertical positions; both corners of
          // that box, edges included, must lie in the band.
          const int top = std::min({l->vertpos1, l->vertpos, l->vertpos2});
          const int bottom = std::max({l->vertpos1, l->vertpos, l->vertpos2});
          if (r.contains(QPoint(l->left, top)) && r.contains(QPoint(l->left + l->linelength, bottom)))
            sel.push_back(l);
        }
      canvas.SetSelection(sel);
    }
    UpDel(ed_);
  }

  void DoubleClick(const TPointer& p) override {
    pressed_ = false;
    band_ = false;
    ed_.Canvas().UpdateOverlay();
    // Deletion by double click works only when IsNetworkView accepts the plan's view mode; Shift
    // is passed on to DblClickDel.
    if (IsNetworkView(ed_.Plan().Settings.ViewMode)) DblClickDel(ed_, HitAt(ed_, p.screen), p.shift);
  }

  void Cancel() override {
    if (!pressed_) return;
    pressed_ = false;
    band_ = false;
    ed_.Canvas().UpdateOverlay();
  }

  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_ || !band_) return;
    const QRect r = ToScreen(QRect(press_, current_).normalized(), ed_.Canvas().Zoom());
    surface.Pen = {TColor(0x000080), TPenStyle::psSolid, 2, TPenMode::pmCopy};
    surface.Brush.Style = TBrushStyle::bsClear;
    surface.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  }
  // The same rectangle PaintOverlay draws, widened by 3 pixels for the 2-pixel pen.
  QRect OverlayRect() const override {
    if (!pressed_ || !band_) return {};
    return ToScreen(QRect(press_, current_).normalized(), ed_.Canvas().Zoom()).adjusted(-3, -3, 3, 3);
  }

 private:
  bool pressed_ = false;
  // True while a press on empty space is drawing a band; cleared on release, double click and
  // cancel.
  bool band_ = false;
  QPoint press_, current_;
};

// --- the middle-third rule ------------------------------------------------------------

class TMiddleThird : public TEditingState {
 public:
  // Both owned states exist for the wrapper's whole life; the modify state is made here with the
  // same editor.
  TMiddleThird(std::unique_ptr<TEditingState> inner, TEditor& editor)
      : TEditingState(editor), inner_(std::move(inner)), modify_(MakeModifyState(editor)) {}
  // Reports the wrapped state's id, so the editor still sees the state it chose.
  int Id() const override { return inner_->Id(); }
  // While a press is routed, the modify state's flag is the one that counts.
  bool Pressed() const override { return routed_ ? modify_->Pressed() : inner_->Pressed(); }

  // Decides once per press: without Shift, in a network view, a press on a work line where the
  // chart's WorkPlace gives 0 goes to the modify state; anything else goes to the wrapped state.
  // routed_ is cleared first so an earlier gesture can't leak into this one.
  void Press(const TPointer& p) override {
    routed_ = false;
    if (!p.shift && IsNetworkView(ed_.Plan().Settings.ViewMode)) {
      ed_.Chart().Get4Boundary();
      auto* line = dynamic_cast<TKyWorkLine*>(HitAt(ed_, p.screen));
      routed_ = line && ed_.Chart().WorkPlace(line, p.x, p.y) == 0;
    }
    (routed_ ? modify_ : inner_)->Press(p);
  }
  void Move(const TPointer& p) override { (routed_ ? modify_ : inner_)->Move(p); }
  void Release(const TPointer& p) override {
    (routed_ ? modify_ : inner_)->Release(p);
    // Cleared only after the release is delivered, so the state that got the press also gets the
    // release.
    routed_ = false;
  }
  // A double click always goes to the wrapped state; any modify drag under way is cancelled first.
  void DoubleClick(const TPointer& p) override {
    routed_ = false;
    modify_->Cancel();
    inner_->DoubleClick(p);
  }
  void Cancel() override {
    modify_->Cancel();
    inner_->Cancel();
    routed_ = false;
  }
  // Paints both and relies on each state's own checks; OverlayRect unites both areas to match.
  void PaintOverlay(TDrawSurface& surface) override {
    inner_->PaintOverlay(surface);
    modify_->PaintOverlay(surface);
  }
  QRect OverlayRect() const override { return inner_->OverlayRect() | modify_->OverlayRect(); }

 private:
  std::unique_ptr<TEditingState> inner_;
  std::unique_ptr<TEditingState> modify_;
  // True from a press sent to modify_ until its release, double click or cancel.
  bool routed_ = false;
};

}  // namespace

std::unique_ptr<TEditingState> MakeModifyState(TEditor& editor) {
  return std::make_unique<TModifyState>(editor);
}
std::unique_ptr<TEditingState> MakeDeleteState(TEditor& editor) {
  return std::make_unique<TDeleteState>(editor);
}

std::unique_ptr<TEditingState> WithMiddleThirdRule(std::unique_ptr<TEditingState> state, TEditor& editor) {
  // Null states and the modify and drag states come back unchanged, so wrapping them adds nothing;
  // every other state gets the wrapper.
  if (!state || state->Id() == kStateModify || state->Id() == kStateDrag) return state;
  return std::make_unique<TMiddleThird>(std::move(state), editor);
}

}  // namespace varuno
