#pragma once
// A state that drags a rectangle ("选择框": dark red border, 2 pixels) from
// the press to the pointer as canvas feedback, for the states that act on
// a dragged range (resources, export).
#include <QRect>
#include <string>

#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "editing/editstates.h"

namespace varuno {

class TRubberBandState : public TEditingState {
 public:
  using TEditingState::TEditingState;
  bool Pressed() const override { return pressed_; }

  void Press(const TPointer& p) override {
    pressed_ = true;
    pressScreen_ = currentScreen_ = p.screen;
    press_ = current_ = QPoint(p.x, p.y);
  }
  void Move(const TPointer& p) override {
    if (!pressed_) return;
    const QRect before = OverlayRect();
    currentScreen_ = p.screen;
    current_ = QPoint(p.x, p.y);
    ed_.Canvas().Invalidate(before | OverlayRect());
  }
  void Cancel() override {
    if (!pressed_) return;
    const QRect before = OverlayRect();
    pressed_ = false;
    ed_.Canvas().Invalidate(before);
  }

  void PaintOverlay(TDrawSurface& surface) override {
    if (!pressed_) return;
    const QRect r = Band();
    surface.Pen = {0x000080, TPenStyle::psSolid, 2, TPenMode::pmCopy};
    surface.Brush.Style = TBrushStyle::bsClear;
    surface.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    const std::string label = BandLabel();
    if (!label.empty()) {
      surface.Font.Color = 0x000080;
      surface.TextOut(r.left() + 4, r.top() - surface.TextHeight(label) - 2, label);
    }
  }
  QRect OverlayRect() const override {
    if (!pressed_) return {};
    return Band().adjusted(-4, -40, 300, 4);
  }

 protected:
  // Ends the drag: the feedback goes, the state forgets the press.
  void EndDrag() { Cancel(); }
  // The rectangle shown, in widget pixels.
  virtual QRect Band() const { return QRect(pressScreen_, currentScreen_).normalized(); }
  // A text shown above the band (the day range of a resource drag).
  virtual std::string BandLabel() const { return {}; }

  bool pressed_ = false;
  QPoint pressScreen_, currentScreen_;  // widget pixels
  QPoint press_, current_;              // canvas units
};

}  // namespace varuno
