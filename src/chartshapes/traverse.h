// The two shapes of the bar chart: TKyTraverseLine, one work drawn as a
// horizontal bar on its row, and TkyTraverselinkline, the arrowed connector
// from the end of a predecessor's bar to the start of its successor's bar.
// Coordinates are model units; both are identified by work ids.
#pragma once

#include <QRect>
#include <cstdint>
#include <string>

#include "cad/myshape.h"
#include "chartshapes/chartcolors.h"

namespace varuno {

class TKyTraverseLine : public TMyShape {
 public:
  explicit TKyTraverseLine(TMyCAD* owner);
  std::string ClassName() const override { return "TKyTraverseLine"; }

  int width = 200;  // duration x day width
  int Height = 15;
  TColor borderColor = clRed;
  int borderWidth = 2;  // pixels, not zoomed
  TColor FillColor = clBlue;
  TBrushStyle FillType = TBrushStyle::bsDiagCross;
  int WorkId = 0;
  // The work's completion in percent; negative (or not a number) when none
  // is reported. The done part of the bar, from its start, is drawn over it
  // as a solid band in ProgressColor.
  double Rate = -1;
  TColor ProgressColor = 0xFF00FF;

  // The length of the done part in model pixels: Rate percent of the width
  // (all of it from 100 on), rounded; 0 when no completion is reported.
  int ProgressLength() const;
  // The done part in model units: as long as ProgressLength, half the bar's
  // height (at least 2) around its middle; a bar of height 4 or less is a
  // line and its done part covers it. Empty when nothing is done.
  QRect ProgressRect() const;

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  void DrawHot() override;
  bool HitTest(TPointF screenPoint) override;
  double DrawMargin() const override { return 4 + borderWidth; }
};

class TkyTraverselinkline : public TMyShape {
 public:
  explicit TkyTraverselinkline(TMyCAD* owner);
  std::string ClassName() const override { return "TKyTraverseLinkLine"; }

  int x1 = 100, y1 = 100;  // end of the predecessor's bar
  int x2 = 100, y2 = 140;  // start of the successor's bar
  int dx = 20, dy = 20;    // run-out to the right, step up or down
  TColor LineColor = clBlue;
  int Linewidth = 1;  // pixels, not zoomed
  TColor VectorFillColor = clRed;
  TBrushStyle vectorFillType = TBrushStyle::bsSolid;
  // VectorStyle (base): 0 filled head, 1 outlined head, 2 two strokes.
  uint32_t BeforeWorkId = 0;
  uint32_t AfterWorkId = 0;

  // Rebuilds the six points of the path from the ends; a successor left of
  // the predecessor's end (or on the same row) keeps the path as it was.
  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  // Links are never hit.
  bool HitTest(TPointF) override { return false; }
};

}  // namespace varuno
