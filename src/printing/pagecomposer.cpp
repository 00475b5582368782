/*
 * Derives page geometry from the plan's print settings and paints the chart across a grid of
 * pages. Paper comes from a fixed millimetre table or from custom sizes. MakePageLayout turns the
 * paper into screen pixels with an 8 mm border, and MakePageGrid cuts the scaled chart into
 * printable-sized cells, each marked to print or not. TPageComposer paints each marked cell with
 * its header and footer, either directly or through a recorded QPicture when the device scale is
 * not 1. WritePagesPdf checks the settings, renders into memory and only then writes the file.
 */
#include "printing/pagecomposer.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPicture>

#include "base/atomicfile.h"
#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"

namespace varuno {
namespace {

struct Paper {
  const char* name;
  int w, h;  // portrait millimetres
};
// A4 is 206 x 293 as the page pictures have always used it.
constexpr Paper kPapers[] = {{"A0", 841, 1189}, {"A1", 594, 841}, {"A2", 420, 594},
                             {"A3", 297, 420},  {"A4", 206, 293}, {"A5", 148, 210},
                             {"B3", 353, 500},  {"B4", 257, 364}, {"B5", 182, 257}};

// Custom width and height must lie in 50 to 1000 mm, both ends included.
constexpr int kCustomMin = 50, kCustomMax = 1000;

// Only ASCII letters are lowered, so the lowered copy has the same byte positions as s. Matches
// are found in the copy and the text between them is taken from the original.
void ReplaceAllNoCase(std::string& s, const std::string& key, const std::string& value) {
  auto lower = [](std::string t) {
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return t;
  };
  const std::string k = lower(key);
  std::string out;
  std::string ls = lower(s);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = ls.find(k, pos);
    if (at == std::string::npos) break;
    out.append(s, pos, at - pos);
    out += value;
    pos = at + k.size();
  }
  out.append(s, pos, std::string::npos);
  s = out;
}

}  // namespace

// Codes 0 to 8 index kPapers, kCustomPaper gives "custom", and any other code gives an empty name.
const char* PaperName(int code) {
  if (code >= 0 && code < 9) return kPapers[code].name;
  return code == kCustomPaper ? "custom" : "";
}

int PaperCode(const std::string& name) {
  std::string n = name;
  for (char& c : n)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (int i = 0; i < 9; ++i)
    if (n == kPapers[i].name) return i;
  // The Chinese name is compared with the name as given, since upper-casing touches only ASCII.
  // Unknown names give -1.
  if (n == "CUSTOM" || name == "自定义") return kCustomPaper;
  return -1;
}

// A code that is neither in the table nor custom falls back to 206 x 293. Landscape swaps the two
// sides, so A3 becomes 420 x 297.
QSize PaperSizeMm(const TPlanSettings& s) {
  int w = 206, h = 293;
  if (s.PageSize < 9) {
    w = kPapers[s.PageSize].w;
    h = kPapers[s.PageSize].h;
  } else if (s.PageSize == kCustomPaper) {
    w = s.PageWidth;
    h = s.PageHeight;
  }
  return s.Landscape ? QSize(h, w) : QSize(w, h);
}

// At 96 ppi the 206 x 293 paper is 779 x 1107 pixels and the border is about 30.2, rounded to 30.
// Printable then spans from 30 plus the left and top margins to the page size minus the right or
// bottom margin, minus 31.
TPageLayout MakePageLayout(const TPlanSettings& s) {
  TPageLayout l;
  const double ppi = ScreenPPI();
  const QSize mm = PaperSizeMm(s);
  l.Page = QSize(int(std::lround(mm.width() * ppi / 25.4)), int(std::lround(mm.height() * ppi / 25.4)));
  l.Border = ppi * 8 / 25.4;
  const int b = int(std::lround(l.Border));
  l.Printable =
      QRect(QPoint(b + s.LeftMargin, b + s.TopMargin),
            QPoint(l.Page.width() - s.RightMargin - b - 1, l.Page.height() - s.BottomMargin - b - 1));
  return l;
}

std::string CheckPrintSettings(const TPlanSettings& s) {
  // Returns an empty string when the settings can be printed, and a message otherwise.
  if (s.PageSize > kCustomPaper) return "数值超出范围";
  if (s.PageSize == kCustomPaper && (s.PageWidth < kCustomMin || s.PageWidth > kCustomMax ||
                                     s.PageHeight < kCustomMin || s.PageHeight > kCustomMax))
    return "数值超出范围";
  if (!MakePageLayout(s).Usable()) return "页边距超出了纸张的大小，请减小页边距！";
  return {};
}

// Counts only cells marked exactly 1.
int TPageGrid::PrintedCount() const { return int(std::count(Print.begin(), Print.end(), 1)); }

// With ChartLeft 25, Scale 0.5 and a printable width of 700, column 1 starts at 10 + 700 = 710
// chart pixels.
QRect TPageGrid::SourceRect(int row, int col) const {
  const int w = Printable.width(), h = Printable.height();
  const int left = int(std::lround((ChartLeft - 5) * Scale)) + col * w;
  const int top = int(std::lround((ChartTop - 5) * Scale)) + row * h;
  return QRect(left, top, w, h);
}

TPageGrid MakePageGrid(const TPageLayout& layout, QSize chartSize, int left, int top, double scale) {
  TPageGrid g;
  g.Scale = scale;
  g.Printable = layout.Printable;
  g.ChartLeft = left;
  g.ChartTop = top;
  // An unusable layout or a scale that is not positive returns the grid with Rows, Cols and Print
  // left unset.
  if (!layout.Usable() || !(scale > 0)) return g;
  // The chart's right and lower blank margins are left off the pages.
  const double cw = chartSize.width() * scale - scale * (left + 55);
  const double ch = chartSize.height() * scale - scale * (top + 95);
  g.Cols = std::max(1, int(std::ceil(cw / layout.Printable.width())));
  g.Rows = std::max(1, int(std::ceil(ch / layout.Printable.height())));
  // Every page starts marked for printing.
  g.Print.assign(std::size_t(g.Count()), 1);
  return g;
}

// Takes the smaller of the width and height ratios so the chart fits on one page. The denominators
// are at least 1 and the result is at least 0.01.
double FittingScale(const TPageLayout& layout, QSize chartSize, int left, int top) {
  const double sy = double(layout.Printable.height()) / std::max(1, chartSize.height() - top - 85);
  const double sx = double(layout.Printable.width()) / std::max(1, chartSize.width() - 2 * left + 15);
  return std::max(0.01, std::min(sx, sy));
}

std::string ExpandPageText(const std::string& text, int page, int pages, int row, int col,
                           const TPlan& plan) {
  std::string s = text;
  // Text without a brace is returned untouched, which skips six scans.
  if (s.find('{') == std::string::npos) return s;
  ReplaceAllNoCase(s, "{Pages}", std::to_string(pages));
  ReplaceAllNoCase(s, "{Page}", std::to_string(page));
  // Row and column are shown counting from 1.
  ReplaceAllNoCase(s, "{Row}", std::to_string(row + 1));
  ReplaceAllNoCase(s, "{Col}", std::to_string(col + 1));
  ReplaceAllNoCase(s, "{projectName}", plan.Header.ProjName);
  ReplaceAllNoCase(s, "{Today}", QDate::currentDate().toString("yyyy-MM-dd").toStdString());
  return s;
}

void TPageComposer::ComposePage(QPainter& p, const TPageLayout& layout, const TPageGrid& grid, int row,
                                int col, int number, int count) const {
  const TPlanSettings& s = plan_.Settings;
  const int W = layout.Page.width(), H = layout.Page.height();
  const double b = layout.Border;
  p.save();
  p.fillRect(QRect(0, 0, W, H), Qt::white);

  // The chart part: chart pixels of the source rectangle at the grid's
  // scale go to the printable rectangle.
  const QRect R = grid.Printable;
  const QRect src = grid.SourceRect(row, col);
  {
    TDrawSurface surface(&p);
    surface.BackgroundColor = clWhite;
    canvas_.DrawToCanvas(surface, R, grid.Scale, src);
  }

  if (s.DrawBorder) {
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(b, b), QPointF(W - b, H - b)));
  }

  auto pageText = [&](const std::string& raw, const TFontRec& rec, int align, bool head) {
    const std::string text = ExpandPageText(raw, number, count, row, col, plan_);
    if (text.empty()) return;
    const TFont f = SetMyFont(rec);
    p.setFont(ToQFont(f));
    p.setPen(ToQColor(f.Color));
    const QFontMetrics fm = p.fontMetrics();
    const QString t = QString::fromStdString(text);
    const int tw = fm.horizontalAdvance(t), th = fm.height();
    // The header's top sits HeadDistance inside the border. The footer's bottom sits FootDistance
    // above the lower border.
    const double y = head ? s.HeadDistance + b : H - s.FootDistance - th - b;
    double x = s.LeftMargin + b;                     // 0 left
    if (align == 1) x = W - tw - s.RightMargin - b;  // right
    if (align == 2) x = (W - tw) / 2.0;              // centre
    p.drawText(QPointF(x, y + fm.ascent()), t);
  };
  pageText(s.HeadText, s.HeadFont, s.HeadAlign, true);
  pageText(s.FootText, s.FootFont, s.FootAlign, false);
  p.restore();
}

void TPageComposer::RecordPage(QPicture& picture, const TPageLayout& layout, const TPageGrid& grid, int row,
                               int col, int number, int count) const {
  // Starts from an empty picture so no earlier page is replayed.
  picture = QPicture();
  {
    QPainter p(&picture);
    p.setClipRect(QRect(QPoint(0, 0), layout.Page));
    ComposePage(p, layout, grid, row, col, number, count);
  }
  // The bounding rectangle is the whole page, so playback places the page at the origin whatever
  // was drawn.
  picture.setBoundingRect(QRect(QPoint(0, 0), layout.Page));
}

bool TPageComposer::RenderPages(QPagedPaintDevice& device, double deviceScale, const TPageLayout& layout,
                                const TPageGrid& grid) const {
  // Page numbers and the total count only marked cells, so skipped cells leave no gaps in the
  // numbering.
  const int count = grid.PrintedCount();
  if (count == 0) return false;
  QPainter p;
  if (!p.begin(&device)) return false;
  int number = 0;
  for (int i = 0; i < grid.Rows; ++i)
    for (int j = 0; j < grid.Cols; ++j) {
      if (!grid.Print[std::size_t(i * grid.Cols + j)]) continue;
      // The device already holds a first page. newPage is called only before the second and later
      // pages, and its failure ends the painter.
      if (number > 0 && !device.newPage()) {
        p.end();
        return false;
      }
      ++number;
      p.save();
      // At scale 1 the page is painted straight onto the device.
      if (std::abs(deviceScale - 1) < 1e-9) {
        ComposePage(p, layout, grid, i, j, number, count);
      } else {
        // A device of another resolution plays the page picture: the
        // picture keeps the text sizes it was recorded with. Playing a
        // picture already scales it from the picture's resolution to the
        // device's; the rest of deviceScale is applied here.
        QPicture page;
        RecordPage(page, layout, grid, i, j, number, count);
        // These are the factors drawPicture already applies. Dividing them out leaves exactly
        // deviceScale in total.
        const double playX = double(device.logicalDpiX()) / std::max(1, page.logicalDpiX());
        const double playY = double(device.logicalDpiY()) / std::max(1, page.logicalDpiY());
        p.scale(deviceScale / playX, deviceScale / playY);
        p.drawPicture(0, 0, page);
      }
      p.restore();
    }
  return p.end();
}

bool WritePagesPdf(const std::string& path, const TPageComposer& composer, const TPlanSettings& s,
                   const TPageLayout& layout, const TPageGrid& grid, std::string& error) {
  // Bad settings or a grid with no marked page stop before anything is drawn, with the reason put
  // in error.
  if (const std::string bad = CheckPrintSettings(s); !bad.empty()) {
    error = bad;
    return false;
  }
  if (grid.PrintedCount() == 0) {
    error = "没有打印页，请检查打印页设置！";
    return false;
  }
  // The PDF is built in memory, so nothing is written to path unless every page was drawn.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Varuno"));
    writer.setTitle(QString::fromStdString(s.HeadText.empty() ? std::string("Varuno") : s.HeadText));
    // Page pixels are device pixels: the writer works at screen resolution.
    writer.setResolution(ScreenPPI());
    const QSize mm = PaperSizeMm(s);
    // QPageSize takes portrait sides, and the orientation is passed separately.
    const QSize portrait = mm.width() > mm.height() ? mm.transposed() : mm;
    writer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(portrait), QPageSize::Millimeter),
        mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!composer.RenderPages(writer, 1.0, layout, grid)) {
      error = "the pages could not be drawn";
      return false;
    }
  }
  return WriteFileAtomically(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), &error);
}

// Swapping twice restores the settings.
void SwapPrintAttributes(TPlanSettings& s) {
  std::swap(s.ShowStyles, s.PrintStyles);
  std::swap(s.ShowFonts, s.PrintFonts);
}

}  // namespace varuno
