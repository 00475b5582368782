// TNodeArc: one node of the network views, an ellipse (a circle when both
// radii are equal) filled with a background colour, with the node's number
// centred inside. A node inside a component is a flat box without text; a
// frozen node carries a cross. Positions and radii are model units.
#pragma once

#include <string>

#include "cad/myshape.h"

namespace varuno {

class TNodeArc : public TMyShape {
 public:
  explicit TNodeArc(TMyCAD* owner);
  std::string ClassName() const override { return "TNodeArc"; }

  int Xpos = 100;
  int Ypos = 100;
  int xrad = 10;
  int yrad = 10;
  std::string code = "5";
  TColor Color = clRed;
  TColor BkColor = clYellow;
  bool is_freeze = false;
  int NodeId = 0;
  bool IsShowCode = false;
  int IsComponent = -1;  // 1: a component box
  // kyfont (base): font of the code.

  // Half the side of the freeze cross in model pixels before zooming:
  // xrad x yrad / sqrt(xrad^2 + yrad^2), where it meets the outline at 45
  // degrees; 0 for a node without size.
  double CrossReach() const;

  void Recalculate() override;
  bool ZoomFreeGeometry() const override { return true; }
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  int HitSizeHandle(TPointF screenPoint) override;
  std::string Getinfo() override { return {}; }

 private:
  void BuildPoints();
};

}  // namespace varuno
