#pragma once
// The one page composer of printing: the preview, the printer, PDF files and
// the command-line tool all cut the chart into the same grid of paper pages
// and draw each page (chart part, border, header, footer) the same way.
// Everything is measured in page pixels, the paper at screen resolution;
// a device of another resolution gets the page scaled by a factor passed
// down to it, never through a process-wide ratio.
#include <string>
#include <vector>

#include <QRect>
#include <QSize>

#include "model/plan.h"

class QPainter;
class QPagedPaintDevice;
class QPicture;

namespace varuno {

class TMyCAD;

// Paper names by PageSize code 0..8; 9 is the custom size.
constexpr int kCustomPaper = 9;
const char* PaperName(int code);
// The PageSize code of a paper name ("A3", "b4", "custom"), -1 when unknown.
int PaperCode(const std::string& name);
// Paper size in millimetres as oriented by Landscape.
QSize PaperSizeMm(const TPlanSettings& s);

// The page in page pixels: its size, the 8 mm page border and the
// printable rectangle inside margins and border.
struct TPageLayout {
  QSize Page;
  double Border = 0;
  QRect Printable;
  bool Usable() const { return Printable.width() > 0 && Printable.height() > 0; }
};
TPageLayout MakePageLayout(const TPlanSettings& s);
// Empty when the settings can be printed, else the message for the user:
// "数值超出范围" for a custom paper outside 50..1000 mm, another when the
// margins leave no room on the paper.
std::string CheckPrintSettings(const TPlanSettings& s);

// The grid of pages the chart is cut into at one scale. Page (row, col)
// shows the chart's SourceRect (chart pixels at Scale) in the printable
// rectangle; neighbouring pages abut without overlap.
struct TPageGrid {
  int Rows = 0, Cols = 0;
  double Scale = 1;
  QRect Printable;
  int ChartLeft = 15, ChartTop = 15;
  std::vector<unsigned char> Print;  // row-major print flags, 1 print

  int Count() const { return Rows * Cols; }
  int PrintedCount() const;
  QRect SourceRect(int row, int col) const;
};
// chartSize is the canvas size at zoom 1; left and top the chart offsets.
TPageGrid MakePageGrid(const TPageLayout& layout, QSize chartSize, int left, int top, double scale);
// The scale that puts the whole chart on one page.
double FittingScale(const TPageLayout& layout, QSize chartSize, int left, int top);

// Header and footer text with its placeholders filled: {Page} the page's
// number among the printed pages, {Pages} their count, {Row} and {Col} the
// page's place in the grid (from 1), {projectName} and {Today}. Case does
// not matter in the placeholder names.
std::string ExpandPageText(const std::string& text, int page, int pages, int row, int col, const TPlan& plan);

class TPageComposer {
 public:
  // The canvas holds the chart built from plan, at zoom 1.
  TPageComposer(const TPlan& plan, TMyCAD& canvas) : plan_(plan), canvas_(canvas) {}

  // Draws page (row, col) in page pixels onto p from (0, 0); number and
  // count fill the page placeholders.
  void ComposePage(QPainter& p, const TPageLayout& layout, const TPageGrid& grid, int row, int col,
                   int number, int count) const;
  // Records the page into a picture, the page picture the preview shows.
  void RecordPage(QPicture& picture, const TPageLayout& layout, const TPageGrid& grid, int row, int col,
                  int number, int count) const;
  // Draws the pages whose print flag is set, one per device page, each
  // scaled by deviceScale (device pixels per page pixel). The device's
  // page size and orientation are the caller's. False when the device
  // cannot be painted on or no page is chosen.
  bool RenderPages(QPagedPaintDevice& device, double deviceScale, const TPageLayout& layout,
                   const TPageGrid& grid) const;

 private:
  const TPlan& plan_;
  TMyCAD& canvas_;
};

// Writes the chosen pages to a PDF file at the paper's size. False with a
// message when the settings are unusable or the file cannot be written;
// an existing file is then left as it was.
bool WritePagesPdf(const std::string& path, const TPageComposer& composer, const TPlanSettings& s,
                   const TPageLayout& layout, const TPageGrid& grid, std::string& error);

// Exchanges the screen and print line styles and fonts, so that the chart
// draws with the print attributes; calling it again puts them back.
void SwapPrintAttributes(TPlanSettings& s);

}  // namespace varuno
