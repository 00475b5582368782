// The legend ("图注") beside or under a chart: a container that owns a
// description cell and lays out a grid of cells holding texts and sample
// line styles or bars. Samples are real work lines and bars made on the
// same canvas; every shape a cell or the container makes goes with it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cad/myshape.h"
#include "chartshapes/chartcolors.h"

namespace varuno {

class TKyWorkLine;

enum class TContentType {
  CTStr,
  CtKeyWork,
  CtGeneralWork,
  CtVWork,
  CtTimeDiff,
  CtKeyTraverse,
  CtGeneralTraverse
};
enum class THAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TVAlignment { TVTopJustify, TVCenter, TVBottomJustify };
enum class TCellStyle { csNone, CsHideRow, CsHideCol };
enum class TTextAlign { TTTopJustify, TTBottomJustify, TTleftJustify, TTRightJustify };
enum class TdescMemoAlignment { DAleft, DATop };

class TCellEntry : public TMyShape {
 public:
  explicit TCellEntry(TMyCAD* owner);
  ~TCellEntry() override;
  std::string ClassName() const override { return "TCellEntry"; }

  int Width = 50, Height = 50;
  int StCol = 1, StRow = 1, ColCount = 1, RowCount = 1;
  TContentType ContentType = TContentType::CTStr;
  std::string ContentStr;
  THAlignment HAlignment = THAlignment::taCenter;
  TVAlignment VAlignment = TVAlignment::TVCenter;
  int Leftspace = 10, Rightspace = 10, TopSpace = 5, BottomSpace = 5;
  int Linespace = 0;
  bool BorderVisible = false;
  TColor BorderColor = clBlack;
  int borderWidth = 1;
  TCellStyle CellStyle = TCellStyle::csNone;
  TColor WorkColor = clRed;
  int WorkWidth = 2;
  int WorkVectorStyle = 0;
  TColor TraverseBorderColor = clBlack;
  int TraverseBorderWidth = 1;
  TColor TraverseFillColor = clBlue;
  TBrushStyle TraverseFillType = TBrushStyle::bsSolid;
  int Traverseheight = 10;
  // KyFont is the base's kyfont; Visible the base's.

  TKyWorkLine* SampleLine = nullptr;
  TMyShape* SampleBar = nullptr;

  // The text lines drawn by the last paint, with their screen top-left.
  struct TLine {
    std::string Text;
    double X = 0, Y = 0;
  };
  const std::vector<TLine>& DrawnLines() const { return drawn_; }

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF) override { return false; }

 protected:
  void DrawBorder(TDrawSurface& canvas, bool visible, TColor color, int width);
  void LayoutSample();
  std::vector<TLine> drawn_;
};

class TImgCellEntry : public TCellEntry {
 public:
  explicit TImgCellEntry(TMyCAD* owner);
  ~TImgCellEntry() override;
  std::string ClassName() const override { return "TImgCellEntry"; }

  TTextAlign TextAlign = TTextAlign::TTleftJustify;
  bool TextBorderVisible = false;
  TColor TextBorderColor = clBlack;
  int TextBorderWidth = 1;
  bool ImgBorderVisible = false;
  TColor ImgBorderColor = clBlack;
  int ImgBorderWidth = 1;
  TCellEntry* TextPart = nullptr;
  TCellEntry* GraphicPart = nullptr;

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
};

class TKyChartDesc : public TMyShape {
 public:
  explicit TKyChartDesc(TMyCAD* owner);
  ~TKyChartDesc() override;
  std::string ClassName() const override { return "TKyChartDesc"; }

  int Width = 300, height = 200;
  TColor BorderColor = clBlack;
  int borderWidth = 1;
  bool BorderVisible = true;
  TdescMemoAlignment descMemoAlign = TdescMemoAlignment::DAleft;
  TCellEntry* DescMemo = nullptr;
  std::vector<TCellEntry*> Cells;
  int ColumnsWidth = 0, RowsHeight = 0;

  // Deletes every cell (and its samples) from the canvas.
  void ClearCells();

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;
};

class TkyChartNoteBox : public TMyShape {
 public:
  explicit TkyChartNoteBox(TMyCAD* owner);
  std::string ClassName() const override { return "TkyChartNoteBox"; }

  int height = 400, width = 400;
  int TitleColumnHeight = 400, TitleColumnWidth = 300;
  int leftspace = 10, rightspace = 10, topspace = 10, linespace = 0;
  std::string TitleColumnMemo, DescMemo;
  std::array<std::string, 20> celltext;  // 1..19
  TColor BorderColor = clMaroon;
  int borderWidth = 1;
  TFont TitleColumnFont, DescMemoFont;
  TdescMemoAlignment descMemoAlign = TdescMemoAlignment::DAleft;

  void Recalculate() override;
  void Draw(TDrawSurface& canvas) override;
  bool HitTest(TPointF screenPoint) override;
  int HitSizeHandle(TPointF screenPoint) override;
  void MoveBy(TPointF from, TPointF to) override;
};

// Lines of a cell text: a carriage return or line feed starts a new line,
// otherwise characters are wrapped so that no line is wider than limit.
std::vector<std::string> WrapCellText(TDrawSurface& canvas, const std::string& text, double limit);

}  // namespace varuno
