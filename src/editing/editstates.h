#pragma once
// The editing states of a document window as objects. The window forwards
// the canvas's press, move, release and double click to the current state;
// each state keeps its own small status between them (where the press was,
// which node it started on, the rubber band) and draws its feedback as an
// overlay of the canvas.
#include <QPoint>
#include <memory>
#include <string>

#include "cad/mycad.h"
#include "editing/editor.h"

namespace varuno {

// One mouse event as the states see it.
struct TPointer {
  QPoint screen;  // widget pixels of the canvas
  int x = 0;      // canvas units: pixels ÷ zoom, rounded
  int y = 0;
  QPoint global;  // screen position (panning)
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

class TEditingState : public TCanvasOverlay {
 public:
  explicit TEditingState(TEditor& editor) : ed_(editor) {}
  ~TEditingState() override = default;

  virtual int Id() const = 0;
  // "->添加状态" and the like; empty for states without a text.
  std::string StatusText() const;

  virtual void Press(const TPointer&) {}
  virtual void Move(const TPointer&) {}
  virtual void Release(const TPointer&) {}
  virtual void DoubleClick(const TPointer&) {}
  // The state is left: drop whatever a press started.
  virtual void Cancel() {}
  virtual bool Pressed() const { return false; }

  void PaintOverlay(TDrawSurface&) override {}
  QRect OverlayRect() const override { return {}; }

 protected:
  TEditor& ed_;
};

// The states this program offers (the others have no operations yet and are
// not shown in the menus or on the editing bar).
bool EditStateAvailable(int state);
// The status text of a state ("->添加状态"); empty when it has none.
std::string EditStateText(int state);
// The state object for a state number; the drag state for a state that is
// not available.
std::unique_ptr<TEditingState> MakeEditState(int state, TEditor& editor);

}  // namespace varuno
