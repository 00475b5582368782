// Small shapes that annotate a plan chart: the progress line, the frozen-day
// line, the end flag, the text box, the date summary box and the leader line.
// Positions are model units (screen pixels at zoom 1).
#pragma once

#include <array>
#include <string>

#include "base/dates.h"
#include "cad/myshape.h"

namespace varuno {

// The progress line ("前锋线"): a polyline through the x, y pairs of param.
class TKyVanLine : public TMyShape {
 public:
  explicit TKyVanLine(TMyCAD* owner);
  std::string ClassName() const override { return "TKyVanLine"; }

  TColor color = clRed;
  int width = 1;
  std::string param = "#100#100#50#130#140#200#150#300#300#450#400#50";

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  int HitSizeHandle(TPointF screenPoint) override;
  bool HitTest(TPointF screenPoint) override;
  void Sizing(TPointF from, TPointF to) override;
  // Moves and vertex drags are written back into param, which the points
  // are rebuilt from.
  void MoveBy(TPointF from, TPointF to) override;
  void ResizeChangeValue(TPointF from, TPointF to) override;

 private:
  void WriteParam();
};

// The frozen-day line: a vertical line with an arrow head at each end.
class TKyFreezeline : public TMyShape {
 public:
  explicit TKyFreezeline(TMyCAD* owner);
  std::string ClassName() const override { return "TKyFreezeline"; }

  // left, top (base) default 100, 100.
  int Height = 100;
  TColor color;
  int LineWidth = 1;  // kept with the shape; the line is drawn 1 pixel wide
  // VectorStyle and VectorOffset (base): style and pull-back of the heads.

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  int HitRotateHandle(TPointF screenPoint) override;
  int HitSizeHandle(TPointF screenPoint) override;
  bool HitTest(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;
};

// The end flag at the last node of a plan.
class TKyEndFlag : public TMyShape {
 public:
  explicit TKyEndFlag(TMyCAD* owner);
  std::string ClassName() const override { return "TKyEndFlag"; }

  // left, top (base) default 100, 100: the foot of the pole.
  TColor Color = clRed;

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  void MoveBy(TPointF from, TPointF to) override;
};

// A text box: titles, section texts and frames. The caption is the base's
// Caption.
class TKyText : public TMyShape {
 public:
  explicit TKyText(TMyCAD* owner);
  std::string ClassName() const override { return "TKyText"; }

  // left, top (base) default 100, 50.
  int width = 100;
  int height = 30;
  int alignment = 1;  // 0 left, 1 centred, other values left at the top
  bool VAlignCenter = true;
  int leftspace = 0;
  int rightspace = 0;
  int topspace = 0;
  int borderwidth = 1;
  TColor bordercolor = clBlack;
  bool BorderVisible = true;
  int tailLength = 0;  // an underline running on to the right of the box
  int Tag = 0;         // the section number + 1 for section texts
  // kyfont (base): the text font.

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;
};

// The date summary box that follows the pointer while works are added or
// changed: three captions over a start date, an end date and a duration.
class TKyHintChart : public TMyShape {
 public:
  explicit TKyHintChart(TMyCAD* owner);
  std::string ClassName() const override { return "TKyHintChart"; }

  int Width = 249;
  int Height = 70;
  TColor Color = clBlue;
  TColor BorderColor = clWhite;
  std::string StTimeCaption = "起始时间";
  std::string EdTimeCaption = "结束时间";
  std::string HoldTimeCaption = "持续时间";
  int HoldTime = 0;
  // kyfont (base, white): the text font.

  // Dates are set from date texts (an unparsable text is ignored) and read
  // back as date texts.
  std::string StTime() const;
  std::string EdTime() const;
  void SetStTime(const std::string& text);
  void SetEdTime(const std::string& text);

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF) override { return false; }
  void MoveBy(TPointF from, TPointF to) override;

 private:
  Date stTime_;
  Date edTime_;
};

// The leader line that follows the pointer while a work is added: a marker
// square at its start, three segments and an outlined arrow head, drawn in
// the inverting mode so that it shows on any background.
class TKyTrackLine : public TMyShape {
 public:
  explicit TKyTrackLine(TMyCAD* owner);
  std::string ClassName() const override { return "TKyTrackLine"; }

  struct TIntPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TIntPoint&, const TIntPoint&) = default;
  };
  std::array<TIntPoint, 4> TrackPoints{{{100, 250}, {200, 250}, {200, 250}, {200, 50}}};

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
};

}  // namespace varuno
