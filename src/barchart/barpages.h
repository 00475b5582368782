#pragma once
// TBarPagePainter: paints the pages of the bar chart one after the other,
// for pictures of every page (export, print, measurement).
//
// Between two pages only the table's cell texts, the row mark, the bars and
// the links change; the title, frame, rulers, calendar grid, legend and the
// table's lines and headers stay as they are. The painter draws the
// unchanging shapes once into cached layers, in drawing order: the base
// (everything below the first page shape) and one transparent layer for
// each run of unchanging shapes lying between page shapes. A page is then
// the base restored where the page shapes of the last and the new page
// lie, the page shapes drawn in their order with the layers laid over them
// in between. The picture equals what the canvas draws for the page.
//
// Where things lie is kept in blocks of 8 x 1 pixels: the page's region
// and, for each layer, the blocks it inks and those it inks partly opaque.
// Cell texts seen more than once are painted once into a small picture
// over the colour of their cell and copied from there while the cell
// below them is that colour.
//
// PaintBarPagesOnTwoThreads (barpagethreads.h) runs two of these painters
// at once, one on a copy of the chart.
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QPoint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace varuno {

class TBarChart;
class TMyCAD;
class TMyShape;
class TChartFrame;
class TDrawSurface;
class TKyFloorGrid;

class TBarPagePainter {
 public:
  TBarPagePainter(TBarChart& bars, TMyCAD& canvas, TChartFrame& frame);
  ~TBarPagePainter();
  TBarPagePainter(const TBarPagePainter&) = delete;
  TBarPagePainter& operator=(const TBarPagePainter&) = delete;

  // Turns the chart to each page from `first` to `last` (0: the last page),
  // paints `area` of the chart (canvas pixels at the canvas's zoom) into an
  // image of that size in `format` and hands it to `sink`; a sink answering
  // false stops the run. The chart is left on the page it was on. Returns
  // the number of pages painted.
  int PaintPages(const QRect& area, const std::function<bool(int page, const QImage& picture)>& sink,
                 int first = 1, int last = 0, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

  // The same picture painted the plain way, every shape drawn: the
  // reference the cached painting must equal.
  static void PaintDirect(TMyCAD& canvas, QImage& image, const QRect& area);

 private:
  struct TLayer {
    int From = 0, To = 0;                 // shape list range [From, To) of unchanging shapes
    QImage Picture;                       // transparent except where the shapes drew
    std::vector<unsigned char> Inked;     // blocks of Picture holding anything
    std::vector<unsigned char> Soft;      // blocks holding partly opaque pixels
    QImage Static;                        // the unchanging shapes through this layer, drawn opaque
    std::vector<const TMyShape*> Shapes;  // its shown shapes, in order
  };

  bool Prepare(const QRect& area, QImage::Format format);
  // Finds the layers' shapes in the shape list again; false when they no
  // longer lie in runs of their own in the same order.
  bool Relocate();
  void PaintPage(QImage& image);
  bool IsPageShape(const TMyShape* s) const;
  bool IsShown(const TMyShape* s) const;
  void DrawRange(TDrawSurface& surface, int from, int to, bool gridFrames);
  void DrawShape(TDrawSurface& surface, TMyShape* s);
  struct TCachedText {
    QString Text;
    int Width = 0;          // advance, rounded up as the table measures it
    QRect Ink;              // the glyphs' bounds from the pen on the baseline
    QList<QGlyphRun> Runs;  // the shaped glyphs, placed from the layout's top
    double Baseline = 0;    // the layout's baseline below its top
    int Drawn = 0;          // times drawn on a page
    // The text painted over one colour in one pen colour: Ink with a
    // margin of 3 pixels for smoothing.
    QImage Sprite;
    quint32 Under = 0, Pen = 0;
  };
  struct TCellItem {
    TCachedText* Text = nullptr;
    QPointF At;  // top-left of the text
    QRectF Cell;
    bool Clip = true;     // the ink may reach out of the cell
    bool Shared = false;  // another text shares the cell (a raised last digit)
  };
  struct TGridCells {
    const TKyFloorGrid* Grid = nullptr;
    QFont Font;
    QColor Color;
    int Ascent = 0;
    int MarkRow = 0;  // the marked row (from 1), 0 none
    double MarkTop = 0, RowHeight = 0;
    QRect MarkArea;  // where the mark inks
    std::vector<TCellItem> Items;
  };
  // Places a column's cell texts and row mark for the page; adds where they
  // draw to the page's rectangles.
  void LayoutGridCells(TKyFloorGrid& grid);
  // Draws a column's cell texts and mark; the unchanging shapes from list
  // index after + 1 up to until are drawn again over the mark.
  void DrawGridCells(QPainter& painter, TDrawSurface& surface, QImage& image, const TGridCells& cells,
                     int after, int until);
  static void DrawCached(QPainter& painter, const TCachedText& text, const QPointF& pen);
  // Draws an unclipped cell text from its picture when the pixels below
  // are all one colour; false when it must be drawn from its glyphs.
  // With eager the picture is made the first time the text is drawn.
  bool DrawSprite(QPainter& painter, QImage& image, TCachedText& text, const QPoint& at, const QColor& pen,
                  bool eager);
  // Where the page's own drawing lies, into nowRects_; lays out cells_.
  void PageRegion();
  // The blocks of the last and the new page's rectangles.
  void MarkRegion();
  void RestoreRegion(QImage& image);
  // Lays layer k over the page's region; returns where its partly opaque
  // pixels meet the page's drawing.
  QRegion LayOver(QImage& image, std::size_t k);

  TBarChart& bars_;
  TMyCAD& canvas_;
  TChartFrame& frame_;
  QRect area_;
  QImage base_;
  std::vector<TLayer> layers_;
  // Shape list indices of the page shapes and the layers in drawing order:
  // >= 0 a page shape, < 0 the layer -1 - n.
  std::vector<int> steps_;
  std::vector<const TMyShape*> pageShapes_;
  int stride_ = 0;                      // blocks in a mask row, whole words of 8
  std::vector<unsigned char> region_;   // blocks of the last and the new page
  std::vector<int> rowFirst_, rowEnd_;  // the region's blocks in each row: [first, end)
  std::vector<QRect> nowRects_, lastRects_;
  std::vector<quint32> plain_;  // pixels of one colour, to compare cells with
  std::vector<TGridCells> cells_;
  // Measured texts by font and text; node-based, so items keep pointers.
  std::unordered_map<std::string, TCachedText> texts_;
  // Texts met again in each column.
  std::unordered_map<const TKyFloorGrid*, int> repeats_;
};

}  // namespace varuno
