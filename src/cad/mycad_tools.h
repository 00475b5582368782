// The base of the canvas's own tools (see mycad_tools.cpp); internal to the
// canvas.
#pragma once

#include <QMouseEvent>
#include <QRect>

#include "cad/mycad.h"

namespace varuno {

class TMyCAD::TTool {
 public:
  explicit TTool(TMyCAD& cad) : cad_(cad) {}
  virtual ~TTool() = default;
  // Every move, pressed or not, before the hover is tracked.
  virtual void Hover(TPointF) {}
  virtual void Press(TPointF p, const QMouseEvent& e) = 0;
  // A move with the left button held.
  virtual void Move(TPointF p, const QMouseEvent&) { cad_.currentPoint_ = p; }
  virtual void Release(TPointF p, const QMouseEvent& e, bool wasPressed) = 0;
  // A right press; true when the tool used it.
  virtual bool RightPress() { return false; }
  // Feedback on the control surface, and the screen rectangle it covers.
  virtual void Overlay() {}
  virtual QRect Bounds() const { return {}; }

 protected:
  void Feedback() {
    cad_.controlCanvas_.Pen = cad_.feedbackPen_;
    cad_.controlCanvas_.Brush.Style = TBrushStyle::bsClear;
  }
  int Pad() const { return 2 + cad_.feedbackPen_.Width; }
  TMyCAD& cad_;
};

}  // namespace varuno
