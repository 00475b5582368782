/*
 * Lays out and paints chart legends. A container places a grid of cells beside or under a
 * description cell. Each cell paints wrapped text or a sample bar, or places a helper work line as
 * its line sample. Helper shapes (sample lines, sample bars, the two halves of an image cell, the
 * description cell) are made on the owner canvas without losing the user's selection, and
 * destructors delete them only while the canvas still maps their id to that same object. Each
 * Recalculate pushes geometry and style from parent to child before the child's own Recalculate,
 * so a parent must be recalculated after its fields change. A separate note box paints a title, a
 * description and a fixed table of nineteen texts.
 */
#include "chartshapes/legend.h"

#include <algorithm>
#include <cmath>

#include "cad/mycad.h"
#include "cad/shapefactory.h"
#include "chartshapes/chartdraw.h"
#include "chartshapes/workline.h"

namespace varuno {

namespace {

// Makes a shape on the owner's canvas without disturbing the selection.
TMyShape* MakeOnCanvas(TMyCAD* canvas, const char* className) {
  // A null canvas yields null, and so does the dynamic_cast in every caller, so every helper
  // pointer in this file may be null.
  if (!canvas) return nullptr;
  // The selection is copied before creation, then cleared and rebuilt after it, so any change the
  // creation made to the selection is undone.
  const std::vector<TMyShape*> selection = canvas->SelectedList();
  TMyShape* s = CreateShapeByName(canvas, className);
  canvas->ClearSelection();
  // A previously selected shape is reselected only if its id still resolves to the same object, so
  // shapes removed in between are skipped.
  for (TMyShape* old : selection)
    if (canvas->FindShapeById(old->ShapeId) == old) canvas->SelectShapeById(old->ShapeId);
  return s;
}

// Deletes only when the id still resolves to this exact pointer, so a helper the canvas has
// already removed is not deleted a second time.
void DeleteOnCanvas(TMyCAD* canvas, TMyShape* shape) {
  if (canvas && shape && canvas->FindShapeById(shape->ShapeId) == shape)
    canvas->DeleteShapeById(shape->ShapeId);
}

// Inclusive test that accepts the two corners in either order, so a rectangle whose screen corners
// come out flipped still hits.
bool Inside(TPointF p, TPointF a, TPointF b) {
  return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
         p.Y <= std::max(a.Y, b.Y);
}

}  // namespace

std::vector<std::string> WrapCellText(TDrawSurface& canvas, const std::string& text, double limit) {
  std::vector<std::string> lines;
  const QString all = QString::fromStdString(text);
  // Line endings are normalized first, so "a\r\nb\rc" splits into the three paragraphs a, b and c
  // rather than leaving an empty one between a and b.
  const QStringList paragraphs = QString(all)
                                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                     .replace(QChar('\r'), QChar('\n'))
                                     .split(QChar('\n'));
  for (const QString& para : paragraphs) {
    // An empty paragraph still gives one empty line, so blank lines inside a text keep their
    // height. Trailing empty lines are trimmed before returning, so "a\n\n" gives only "a" and an
    // all-blank text gives no lines.
    if (para.isEmpty()) {
      lines.emplace_back();
      continue;
    }
    // Widths are measured with the canvas's current font, so callers must select the cell font
    // before wrapping.
    for (auto& l : WrapByCharacters(para.toStdString(), limit,
                                    [&](const std::string& s) { return canvas.TextWidth(s); }))
      lines.push_back(l);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// --- cell ------------------------------------------------------------------

TCellEntry::TCellEntry(TMyCAD* owner) : TMyShape(owner) {
  // Default anchor used until a container places the cell.
  left = 500;
  top = 500;
  // With the default text content, this first layout creates no sample shape.
  Recalculate();
}

TCellEntry::~TCellEntry() {
  TMyCAD* canvas = Owner();
  DeleteOnCanvas(canvas, SampleLine);
  DeleteOnCanvas(canvas, SampleBar);
}

// Corners run clockwise from the top-left, so ScreenPoint(0) and ScreenPoint(2) are opposite
// corners in Draw and DrawBorder.
void TCellEntry::Recalculate() {
  const double x = left, y = top, r = left + Width, b = top + Height;
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
  LayoutSample();
}

void TCellEntry::LayoutSample() {
  // These four content types are shown by a real work-line shape. Traverse types use a bar, and
  // text uses neither.
  const bool lineSample = ContentType == TContentType::CtKeyWork ||
                          ContentType == TContentType::CtGeneralWork ||
                          ContentType == TContentType::CtVWork || ContentType == TContentType::CtTimeDiff;
  // Samples show only for a visible cell that is not a CsHideRow or CsHideCol placeholder.
  const bool shown = Visible && CellStyle == TCellStyle::csNone;
  if (!lineSample) {
    if (SampleLine) SampleLine->Visible = false;
  } else {
    // Made once, on first need. If creation fails or yields another class, the pointer stays null
    // and creation is tried again on the next layout.
    if (!SampleLine) SampleLine = dynamic_cast<TKyWorkLine*>(MakeOnCanvas(Owner(), "tkyworkline"));
    if (SampleLine) {
      TKyWorkLine& l = *SampleLine;
      // Line length is the width inside the side spaces, clamped at zero. Width 50 with spaces 10
      // and 10 gives 30.
      const int usable = std::max(0, Width - Leftspace - Rightspace);
      // Hidden while being restyled; its final visibility is set only after positioning.
      l.Visible = false;
      l.HotSpotDisplay = false;
      l.SetVectorOffset(0);
      l.Caption.clear();
      l.workcode.clear();
      l.Param.clear();
      l.is_showcode = false;
      l.ShowAsImg = true;
      l.WorkType = 0;
      l.width = WorkWidth;
      l.color = WorkColor;
      l.linelength = usable;
      if (ContentType == TContentType::CtVWork) {
        l.WorkType = 1;
        l.runtime = 0;
        // With the default sizes the parameter becomes "#2#0#30".
        l.Param = "#2#0#" + std::to_string(usable);
        l.width_vwork = WorkWidth;
        l.color_vwork = WorkColor;
      } else if (ContentType == TContentType::CtTimeDiff) {
        l.runtime = 1;
        l.Param = "#1#0#" + std::to_string(usable);
        l.width_timediff = WorkWidth;
        l.color_timediff = WorkColor;
      }
      // Recalculated once with the new style here, then again after it is positioned, so its
      // points follow the final place.
      l.Recalculate();
      // Horizontal placement. Centred with left 500, Width 50 and length 30, the line starts at
      // 500 + lround(20 / 2.0) = 510.
      switch (HAlignment) {
        case THAlignment::taLeftJustify:
          l.left = left + Leftspace;
          break;
        case THAlignment::taRightJustify:
          l.left = left + Width - l.linelength - Rightspace;
          break;
        default:
          l.left = left + int(std::lround((Width - l.linelength) / 2.0));
      }
      // Centred by default using the line's width. Height 50 and width 2 put it at top + 24. The
      // two justified cases then override it.
      int v = top + int(std::lround((Height - l.width) / 2.0));
      if (VAlignment == TVAlignment::TVTopJustify) v = top + TopSpace;
      if (VAlignment == TVAlignment::TVBottomJustify) v = top + Height - l.width - BottomSpace;
      // All three vertical positions get the same value, so the sample lies flat.
      l.vertpos = l.vertpos1 = l.vertpos2 = v;
      l.VectorStyle = std::uint8_t(WorkVectorStyle);
      l.Recalculate();
      l.Visible = shown;
    }
  }
  // A bar shape is made only when that class is registered. It stays hidden in every case, since
  // Draw paints the bar itself as a rectangle.
  const bool barSample =
      ContentType == TContentType::CtKeyTraverse || ContentType == TContentType::CtGeneralTraverse;
  if (SampleBar && !barSample) SampleBar->Visible = false;
  if (barSample && !SampleBar && IsShapeClassRegistered("TKyTraverseLine"))
    SampleBar = MakeOnCanvas(Owner(), "TKyTraverseLine");
  if (SampleBar) SampleBar->Visible = false;  // the cell draws its own bar sample
}

// The pen is at least one pixel at any zoom and greyed on a printer. The four edges are drawn from
// the screen corners, so rotated or flipped points still close the frame.
void TCellEntry::DrawBorder(TDrawSurface& canvas, bool visible, TColor color, int width) {
  if (!visible) return;
  const double z = Zoom();
  canvas.Pen = {canvas.IsPrinter ? GreyOf(color) : color, TPenStyle::psSolid,
                std::max(1, int(Round(width * z))), TPenMode::pmCopy};
  canvas.Brush.Style = TBrushStyle::bsClear;
  TPointF p[4];
  for (int i = 0; i < 4; ++i) p[i] = ScreenPoint(i);
  for (int i = 0; i < 4; ++i) canvas.Line(p[i].X, p[i].Y, p[(i + 1) % 4].X, p[(i + 1) % 4].Y);
}

void TCellEntry::Draw(TDrawSurface& canvas) {
  // Cleared first, so DrawnLines reports only this paint and is empty when the cell is not drawn.
  drawn_.clear();
  if (!Visible || CellStyle != TCellStyle::csNone || PointCount() < 4) return;
  // Pen, brush and font are restored at the end, so the caller's canvas state is unchanged.
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  DrawBorder(canvas, BorderVisible, BorderColor, borderWidth);
  const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
  if (ContentType == TContentType::CTStr) {
    // Texts are drawn on the printer too: a legend printed without its
    // texts would be an empty grid.
    const int size = ScaledFontSize(canvas, kyfont.Size, z);
    SelectFont(canvas, kyfont, size);
    // Wrap width in screen pixels, rounded down so a wrapped line never exceeds the space.
    const double limit = std::floor((Width - Leftspace - Rightspace) * z);
    const std::vector<std::string> lines = WrapCellText(canvas, ContentStr, limit);
    const int textH = canvas.TextHeight("汉字");
    const double h = textH + Linespace;
    // Number of lines that fit. With Height 50, spaces 5 and 5, zoom 1, text height 20 and
    // Linespace 0, this is 40 / 20 = 2.
    const long n = h > 0 ? Round((Height - TopSpace - BottomSpace) * z / h) : 0;
    // At least one line is drawn when there is any text, even if none fits, and never more lines
    // than the text has.
    const long count = std::min<long>(std::max<long>(n, lines.empty() ? 0 : 1), long(lines.size()));
    const double s = textH + Linespace * z;
    const QRectF box(QPointF(p0.X, p0.Y), QPointF(p2.X, p2.Y));
    for (long i = 0; i < count; ++i) {
      const std::string& text = lines[std::size_t(i)];
      const double w = canvas.TextWidth(text);
      double x = p0.X + (Width * z - w) / 2;
      if (HAlignment == THAlignment::taLeftJustify) x = p0.X + Leftspace * z;
      if (HAlignment == THAlignment::taRightJustify) x = p0.X + (Width - Rightspace) * z - w;
      // Centres the whole block. With Height 50, two lines of step 20 and zoom 1, the first line
      // is at p0.Y + 5 and the second at p0.Y + 25.
      double y = p0.Y + (Height * z - s * count) / 2 + s * i;
      if (VAlignment == TVAlignment::TVTopJustify) y = p0.Y + TopSpace * z + s * i;
      if (VAlignment == TVAlignment::TVBottomJustify)
        y = p0.Y + (Height - BottomSpace) * z - s * count + s * i;
      // Snapped to whole pixels before drawing; the snapped position is what DrawnLines records.
      x = double(Round(x));
      y = double(Round(y));
      DrawTextInRect(text, canvas, kyfont.Color, kyfont.Style, size, kyfont.Charset, kyfont.Name, box, x, y);
      drawn_.push_back({text, x, y});
    }
  } else if (ContentType == TContentType::CtKeyTraverse || ContentType == TContentType::CtGeneralTraverse) {
    // The bar spans the width inside the side spaces and is aligned like text. Vertically it is
    // centred by Traverseheight unless top or bottom justified.
    const double usable = (Width - Leftspace - Rightspace) * z;
    double x = p0.X + (Width * z - usable) / 2;
    if (HAlignment == THAlignment::taLeftJustify) x = p0.X + Leftspace * z;
    if (HAlignment == THAlignment::taRightJustify) x = p0.X + (Width - Rightspace) * z - usable;
    double y = p0.Y + (Height - Traverseheight) * z / 2;
    if (VAlignment == TVAlignment::TVTopJustify) y = p0.Y + TopSpace * z;
    if (VAlignment == TVAlignment::TVBottomJustify) y = p0.Y + (Height - Traverseheight - BottomSpace) * z;
    canvas.Pen = {canvas.IsPrinter ? GreyOf(TraverseBorderColor) : TraverseBorderColor, TPenStyle::psSolid,
                  std::max(1, int(Round(TraverseBorderWidth * z))), TPenMode::pmCopy};
    // On a printer both the outline and the fill are greyed; otherwise the configured colours and
    // fill style are used.
    canvas.Brush = {canvas.IsPrinter ? GreyOf(TraverseFillColor) : TraverseFillColor, TraverseFillType};
    canvas.Rectangle(Round(x), Round(y), Round(x + usable), Round(y + Traverseheight * z));
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

// --- image cell ------------------------------------------------------------

TImgCellEntry::TImgCellEntry(TMyCAD* owner) : TCellEntry(owner) {
  // Both halves are plain cells on the canvas. If either fails to appear, Recalculate keeps only
  // this cell's own outline.
  BorderVisible = true;
  TextPart = dynamic_cast<TCellEntry*>(MakeOnCanvas(owner, "TCellEntry"));
  GraphicPart = dynamic_cast<TCellEntry*>(MakeOnCanvas(owner, "TCellEntry"));
}

// Removes the two halves; the base destructor then removes any samples of this cell.
TImgCellEntry::~TImgCellEntry() {
  TMyCAD* canvas = Owner();
  DeleteOnCanvas(canvas, TextPart);
  DeleteOnCanvas(canvas, GraphicPart);
}

void TImgCellEntry::Recalculate() {
  const double x = left, y = top, r = left + Width, b = top + Height;
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
  // Without both halves only the outline points are kept.
  if (!TextPart || !GraphicPart) return;
  TCellEntry& t = *TextPart;
  TCellEntry& g = *GraphicPart;
  // The text half copies text layout and font and is forced to text content, whatever this cell's
  // content type.
  t.HAlignment = HAlignment;
  t.VAlignment = VAlignment;
  t.Leftspace = Leftspace;
  t.Rightspace = Rightspace;
  t.TopSpace = TopSpace;
  t.BottomSpace = BottomSpace;
  t.Linespace = Linespace;
  t.kyfont = kyfont;
  t.ContentStr = ContentStr;
  t.ContentType = TContentType::CTStr;
  t.BorderVisible = TextBorderVisible;
  t.borderWidth = TextBorderWidth;
  t.BorderColor = TextBorderColor;
  // The graphic half copies the sample content and style. It is always left-justified and
  // vertically centred.
  g.ContentType = ContentType;
  g.BorderVisible = ImgBorderVisible;
  g.BorderColor = ImgBorderColor;
  g.borderWidth = ImgBorderWidth;
  g.HAlignment = THAlignment::taLeftJustify;
  g.VAlignment = TVAlignment::TVCenter;
  g.WorkColor = WorkColor;
  g.WorkWidth = WorkWidth;
  g.WorkVectorStyle = WorkVectorStyle;
  g.TraverseBorderColor = TraverseBorderColor;
  g.TraverseBorderWidth = TraverseBorderWidth;
  g.TraverseFillColor = TraverseFillColor;
  g.TraverseFillType = TraverseFillType;
  g.Traverseheight = Traverseheight;
  // Halves are rounded, and the other part takes the remainder, so the two always sum to the full
  // size. Height 51 gives 26 and 25.
  const int halfH = int(std::lround(Height / 2.0)), halfW = int(std::lround(Width / 2.0));
  auto place = [](TCellEntry& c, int l, int tp, int w, int h) {
    c.left = l;
    c.top = tp;
    c.Width = w;
    c.Height = h;
  };
  // TextAlign says which side the text half takes; the graphic half gets the other side.
  switch (TextAlign) {
    case TTextAlign::TTTopJustify:
      place(t, left, top, Width, halfH);
      place(g, left, top + halfH, Width, Height - halfH);
      break;
    case TTextAlign::TTBottomJustify:
      place(g, left, top, Width, halfH);
      place(t, left, top + halfH, Width, Height - halfH);
      break;
    case TTextAlign::TTleftJustify:
      place(t, left, top, halfW, Height);
      place(g, left + halfW, top, Width - halfW, Height);
      break;
    case TTextAlign::TTRightJustify:
      place(g, left, top, halfW, Height);
      place(t, left + halfW, top, Width - halfW, Height);
      break;
  }
  // Halves follow this cell's visibility and hide when it is a placeholder.
  t.Visible = g.Visible = Visible && CellStyle == TCellStyle::csNone;
  // Recalculated only after every field is copied, so their samples use the new style and place.
  t.Recalculate();
  g.Recalculate();
}

// Only the outer border is painted here; the content belongs to the two half cells, which are
// shapes of their own.
void TImgCellEntry::Draw(TDrawSurface& canvas) {
  drawn_.clear();
  if (!Visible || CellStyle != TCellStyle::csNone) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  DrawBorder(canvas, BorderVisible, BorderColor, borderWidth);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

// --- container -------------------------------------------------------------

TKyChartDesc::TKyChartDesc(TMyCAD* owner) : TMyShape(owner) {
  // The description cell may be null if creation fails; every use below checks it.
  DescMemo = dynamic_cast<TCellEntry*>(MakeOnCanvas(owner, "TCellEntry"));
  Recalculate();
}

TKyChartDesc::~TKyChartDesc() {
  TMyCAD* canvas = Owner();
  // Cells go first, then the description cell.
  ClearCells();
  DeleteOnCanvas(canvas, DescMemo);
}

void TKyChartDesc::ClearCells() {
  TMyCAD* canvas = Owner();
  // Entries the canvas already removed are skipped by the id check. The list is emptied either
  // way, so a later Recalculate only refreshes the outline.
  for (TCellEntry* c : Cells) DeleteOnCanvas(canvas, c);
  Cells.clear();
}

void TKyChartDesc::Recalculate() {
  // With no cells, only the outline is refreshed from left, top, Width and height.
  if (!Cells.empty()) {
    // Grid size: widths of CsHideRow cells add up to the total column width, and heights of
    // CsHideCol cells add up to the total row height.
    ColumnsWidth = RowsHeight = 0;
    for (const TCellEntry* c : Cells) {
      if (c->CellStyle == TCellStyle::CsHideRow) ColumnsWidth += c->Width;
      if (c->CellStyle == TCellStyle::CsHideCol) RowsHeight += c->Height;
    }
    int originX = left, originY = top;
    // Description on the left: the container keeps its Width and takes the grid's height. With
    // Width 300 and ColumnsWidth 200, the description is 100 wide and the grid starts at left +
    // 100.
    if (descMemoAlign == TdescMemoAlignment::DAleft) {
      height = RowsHeight;
      const int w = Width - ColumnsWidth;
      if (DescMemo) {
        DescMemo->left = left;
        DescMemo->top = top;
        DescMemo->Width = w;
        DescMemo->Height = height;
      }
      originX = left + w;
    } else {
      // Description on top: the container width becomes the grid width, and the description takes
      // the height left above the grid.
      Width = ColumnsWidth;
      const int h = height - RowsHeight;
      if (DescMemo) {
        DescMemo->left = left;
        DescMemo->top = top;
        DescMemo->Width = Width;
        DescMemo->Height = h;
      }
      originY = top + h;
    }
    // A cell's offset is the width of every CsHideRow cell with a smaller StCol plus the height of
    // every CsHideCol cell with a smaller StRow. Columns 80 and 120 wide at StCol 1 and 2 put a
    // cell at StCol 3 at dx 200.
    for (TCellEntry* c : Cells) {
      int dx = 0, dy = 0;
      for (const TCellEntry* o : Cells) {
        if (o->CellStyle == TCellStyle::CsHideRow && o->StCol < c->StCol) dx += o->Width;
        if (o->CellStyle == TCellStyle::CsHideCol && o->StRow < c->StRow) dy += o->Height;
      }
      c->left = originX + dx;
      c->top = originY + dy;
      // Border, visibility and font come from the container and overwrite each cell's own settings
      // on every layout.
      c->BorderColor = BorderColor;
      c->BorderVisible = BorderVisible;
      c->borderWidth = borderWidth;
      c->Visible = Visible;
      c->kyfont = kyfont;
      c->Recalculate();
    }
    if (DescMemo) {
      // Hidden when it has no positive size, for example when the grid is as wide as the
      // container.
      DescMemo->Visible = Visible && DescMemo->Width > 0 && DescMemo->Height > 0;
      DescMemo->BorderVisible = BorderVisible;
      DescMemo->BorderColor = BorderColor;
      DescMemo->borderWidth = borderWidth;
      DescMemo->Recalculate();
    }
  }
  const double x = left, y = top, r = left + Width, b = top + height;
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
}

// Only the outer frame; cells and the description cell are drawn as shapes of their own.
void TKyChartDesc::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 4) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  if (BorderVisible) {
    const TColor c = canvas.IsPrinter ? GreyOf(BorderColor) : BorderColor;
    canvas.Pen = {c, TPenStyle::psSolid, std::max(1, int(Round(borderWidth * Zoom()))), TPenMode::pmCopy};
    canvas.Brush.Style = TBrushStyle::bsClear;
    TPointF p[4];
    for (int i = 0; i < 4; ++i) p[i] = ScreenPoint(i);
    for (int i = 0; i < 4; ++i) canvas.Line(p[i].X, p[i].Y, p[(i + 1) % 4].X, p[(i + 1) % 4].Y);
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
}

bool TKyChartDesc::HitTest(TPointF p) {
  return Visible && PointCount() >= 4 && Inside(p, ScreenPoint(0), ScreenPoint(2));
}

// The screen delta is divided by zoom: a 30-pixel drag at zoom 2 moves the legend 15 units, and
// Recalculate moves every cell along with it.
void TKyChartDesc::MoveBy(TPointF from, TPointF to) {
  const double z = Zoom();
  left += int(Round((to.X - from.X) / z));
  top += int(Round((to.Y - from.Y) / z));
  Recalculate();
}

// --- note box --------------------------------------------------------------

TkyChartNoteBox::TkyChartNoteBox(TMyCAD* owner) : TMyShape(owner) {
  TitleColumnMemo = "工程概况：本图为施工进度网络计划，依据合同工期与施工组织设计编制。";
  DescMemo = "说明：\r\n1. 图中时间单位为天。\r\n2. 粗线为关键工作，波形线为自由时差，虚箭线为虚工作。";
  // The array has twenty slots but nineteen initializers, so the last slot is null; the loop turns
  // null into an empty text.
  static const char* const defaults[20] = {
      "",          "项目负责人：",   "",         "文件名：", "", "绘图人：",   "",         "总工期：",
      "238天",     "审核人：",       "",         "校对人：", "", "起始时间：", "2004-1-6", "结束时间：",
      "2003-5-14", "Varuno软件制作", "2003-5-14"};
  // Slot 0 is never used; texts live in slots 1 to 19.
  for (int i = 1; i < 20; ++i) celltext[std::size_t(i)] = defaults[i] ? defaults[i] : "";
  Recalculate();
}

void TkyChartNoteBox::Recalculate() {
  const double x = left, y = top, r = left + width, b = top + height;
  Points = {{x, y}, {r, y}, {r, b}, {x, b}};
}

bool TkyChartNoteBox::HitTest(TPointF p) {
  return Visible && PointCount() >= 4 && Inside(p, ScreenPoint(0), ScreenPoint(2));
}

// Returns the first corner whose handle box holds the point, or -1.
int TkyChartNoteBox::HitSizeHandle(TPointF p) {
  if (!Visible || PointCount() < 4) return -1;
  for (int i = 0; i < 4; ++i)
    if (InHandleBox(p, ScreenPoint(i))) return i;
  return -1;
}

void TkyChartNoteBox::MoveBy(TPointF from, TPointF to) {
  const double z = Zoom();
  left += int(Round((to.X - from.X) / z));
  top += int(Round((to.Y - from.Y) / z));
  Recalculate();
}

void TkyChartNoteBox::Draw(TDrawSurface& canvas) {
  if (!Visible || PointCount() < 4) return;
  const TPen savedPen = canvas.Pen;
  const TBrush savedBrush = canvas.Brush;
  const TCADFont savedFont = canvas.Font;
  const double z = Zoom();
  const TPointF p0 = ScreenPoint(0), p2 = ScreenPoint(2);
  canvas.Pen = {canvas.IsPrinter ? GreyOf(BorderColor) : BorderColor, TPenStyle::psSolid,
                std::max(1, int(Round(borderWidth * z))), TPenMode::pmCopy};
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Rectangle(p0.X, p0.Y, p2.X, p2.Y);
  // Title column at the left (or on top), the description and a table of
  // the nineteen cell texts, four to a row, in the rest.
  const bool side = descMemoAlign == TdescMemoAlignment::DAleft;
  // Title beside the rest: its width is capped at half the box. With width 400 and
  // TitleColumnWidth 300, it is 200 * z wide.
  const double tw = side ? std::min(double(TitleColumnWidth), width / 2.0) * z : (p2.X - p0.X);
  // Title on top: its height is capped at a third of the box.
  const double th = side ? (p2.Y - p0.Y) : std::min(double(TitleColumnHeight), height / 3.0) * z;
  const QRectF title(QPointF(p0.X, p0.Y), QSizeF(tw, th));
  const QRectF rest = side ? QRectF(QPointF(p0.X + tw, p0.Y), QPointF(p2.X, p2.Y))
                           : QRectF(QPointF(p0.X, p0.Y + th), QPointF(p2.X, p2.Y));
  if (side)
    canvas.Line(title.right(), title.top(), title.right(), title.bottom());
  else
    canvas.Line(title.left(), title.bottom(), title.right(), title.bottom());
  // Paints wrapped text from the top of a box and stops before a line whose bottom would pass the
  // box bottom.
  auto block = [&](const QRectF& box, const std::string& text, const TFont& font) {
    const int size = ScaledFontSize(canvas, font.Size, z);
    SelectFont(canvas, font, size);
    const std::vector<std::string> lines =
        WrapCellText(canvas, text, box.width() - (leftspace + rightspace) * z);
    const double h = canvas.TextHeight("汉字") + linespace * z;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double y = box.top() + topspace * z + double(i) * h;
      if (y + h > box.bottom()) break;
      DrawTextInRect(lines[i], canvas, font.Color, font.Style, size, font.Charset, font.Name, box,
                     double(Round(box.left() + leftspace * z)), double(Round(y)));
    }
  };
  block(title, TitleColumnMemo, TitleColumnFont);
  const int rows = 5, cols = 4;
  // Row height is text height plus 8 * z, but at most half the remaining area. Five such rows sit
  // at its bottom, and the description fills the space above them.
  const double rowH = std::min(rest.height() / 2, (canvas.TextHeight("汉字") + 8.0 * z));
  const QRectF table(QPointF(rest.left(), rest.bottom() - rows * rowH), rest.bottomRight());
  block(QRectF(rest.topLeft(), QPointF(rest.right(), table.top())), DescMemo, DescMemoFont);
  canvas.Line(table.left(), table.top(), table.right(), table.top());
  const double cw = table.width() / cols;
  const int size = ScaledFontSize(canvas, kyfont.Size, z);
  for (int i = 1; i < 20; ++i) {
    // Four texts per row: text 1 goes to row 0, column 0, and text 19 to row 4, column 2, so the
    // last slot of the table stays empty.
    const int r = (i - 1) / cols, c = (i - 1) % cols;
    const QRectF cell(QPointF(table.left() + c * cw, table.top() + r * rowH), QSizeF(cw, rowH));
    canvas.Line(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    // Every column but the first gets a left separator; the outer rectangle closes the first.
    if (c > 0) canvas.Line(cell.left(), cell.top(), cell.left(), cell.bottom());
    SelectFont(canvas, kyfont, size);
    // Each text is centred vertically by its own extent and inset 3 * z from the cell's left.
    const QSize ext = canvas.TextExtent(celltext[std::size_t(i)]);
    DrawTextInRect(celltext[std::size_t(i)], canvas, kyfont.Color, kyfont.Style, size, kyfont.Charset,
                   kyfont.Name, cell, double(Round(cell.left() + 3 * z)),
                   double(Round(cell.top() + (rowH - ext.height()) / 2)));
  }
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;
  canvas.Font = savedFont;
}

}  // namespace varuno
