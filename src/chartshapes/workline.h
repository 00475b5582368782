// TKyWorkLine: one work of the time-scaled network views. A vertical
// connector from the start node's row to the work's row, a horizontal line
// as long as the duration plus float and inserted parts, and a connector to
// the end node's row ending in an arrow head; the name above the line, the
// duration (and optionally the code) below it. Free float is a zigzag wave,
// inserted parts are dashed or dotted, crossings of other lines over the
// connectors are bridges. A milestone is a framed label instead.
//
// Every position and length is in model units (screen pixels at zoom 1); the
// horizontal scale is the canvas's DayWidth pixels per day.
#pragma once

#include <string>
#include <vector>

#include "cad/myshape.h"

namespace varuno {

// One special part of a work's horizontal line. Start is the offset from the
// start node's x, both in model pixels.
struct TWorkSegment {
  int Kind = 0;  // 1 free float (wave), 2 inserted part (dashed), 3 dotted part
  int Start = 0;
  int Length = 0;
  friend bool operator==(const TWorkSegment&, const TWorkSegment&) = default;
};

// The segments of a work line's "#" parameter string, ready to draw: waves
// that an inserted part starts inside are split there, the segments are put
// in order of their start, and everything after an inserted part moves right
// by its length. Throws ParamConvertError on a field that is not a whole
// number; an incomplete last triple is ignored.
std::vector<TWorkSegment> ParseWorkSegments(const std::string& param);

class TKyWorkLine : public TMyShape {
 public:
  explicit TKyWorkLine(TMyCAD* owner);
  std::string ClassName() const override { return "TKyWorkLine"; }

  // --- properties ----------------------------------------------------
  // left (base): x of the start of the line, the start node's x + 4.
  int vertpos1 = 0;  // y of the start node's row
  int vertpos = 0;   // y of the work's own row
  int vertpos2 = 0;  // y of the end node's row
  int linelength = 100;
  int runtime = 10;
  std::string Param = "#1#160#300";
  std::string paramleft;   // "#y..." where lines cross the start connector
  std::string paramright;  // the same for the end connector
  std::string workcode = "workcode";
  int workid = 0;
  bool is_showcode = false;
  TColor color = clBlack;
  int width = 1;
  TColor color_vert = clBlue;
  int width_vert = 1;
  TColor color_timediff = clBlack;
  int width_timediff = 1;
  TColor color_vwork = clBlack;
  int width_vwork = 1;
  TColor color_holiday = clPurple;
  std::uint8_t namepos = 1;  // 0 left, 1 centred, 2 right
  TFont namefont;
  TFont codefont;
  int WorkType = 0;  // 0, 3 ordinary; 1 dummy; 2 milestone; 4 dashed line
  bool IsNameTrap = false;
  bool ShowAsImg = false;
  bool VWorkIsSolid = true;
  bool asComponentA = false;
  bool asComponentB = false;
  int ComponentRuntime = 0;
  // What the builder marks on a work line: critical real works are drawn
  // last so that they stay on top of the others.
  enum : int { kTagOther = 0, kTagCritical = 1, kTagNonCritical = 2 };
  int Tag = kTagOther;

  // Set while drawing: the name is at least as wide as the usable length.
  bool IsOverWidth() const { return isOverWidth_; }
  // Size of the milestone label, measured from the caption.
  int LandMarkWidth() const { return landMarkWidth_; }
  int LandMarkHeight() const { return landMarkHeight_; }

  // --- further fields ------------------------------------------------
  std::vector<TWorkSegment> ParamFields;  // parsed from Param
  std::vector<TPointF> LeftBridges;       // (screen x, model y)
  std::vector<TPointF> RightBridges;
  int BridgeRadius = 4;
  bool WaveAtEnd = false;

  // --- shape operations -----------------------------------------------
  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  void DrawHot() override;
  int HitSizeHandle(TPointF screenPoint) override;
  bool HitTest(TPointF screenPoint) override;
  std::string Getinfo() override { return {}; }
  double DrawMargin() const override;
  // A milestone's label is measured at the zoom; every other kind of line
  // has the same points at any zoom.
  bool ZoomFreeGeometry() const override { return WorkType != 2; }

  // The lines of the name as they are drawn (wrapped when IsNameTrap) and
  // the x of a text of width w on the line from p1 to p2 by namepos.
  // Throws std::invalid_argument for a namepos outside 0..2.
  double TextX(double w, TPointF p1, TPointF p2) const;
  // Duration text: runtime (or ComponentRuntime for component part B),
  // with " /" and the code when is_showcode; empty when ShowAsImg.
  std::string DurationText() const;

 private:
  void ParseParam();
  void BuildPoints();
  void MeasureLandMark(TDrawSurface* canvas);
  void DrawOrdinary(TDrawSurface& canvas);
  void DrawDashedWork(TDrawSurface& canvas);
  void DrawMilestone(TDrawSurface& canvas);
  void DrawConnectors(TDrawSurface& canvas);
  void DrawHorizontal(TDrawSurface& canvas, double& drawLength);
  void DrawTexts(TDrawSurface& canvas, double drawLength);
  void DrawEndArrow(TDrawSurface& canvas);
  void ParseBridges();
  void Report(const std::string& operation, const std::string& message);
  TPen MainPen(const TDrawSurface& canvas) const;

  bool isOverWidth_ = false;
  int landMarkWidth_ = 0;
  int landMarkHeight_ = 0;
  std::string lastError_;
  // The text ParamFields were last read from.
  std::string parsedParam_;
  bool parsedValid_ = false;
};

}  // namespace varuno
