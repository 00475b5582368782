#include "barchart/barpages.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "barchart/barchart.h"
#include "base/numeric.h"
#include "cad/drawsurface.h"
#include "cad/mycad.h"
#include "chart/chartframe.h"
#include "chartshapes/calendarline.h"
#include "chartshapes/chartdraw.h"
#include "chartshapes/traverse.h"

namespace varuno {
namespace {

// How far a shape's drawing may reach around its extent on the surface, as
// the canvas reckons it when it leaves out shapes outside the painted area.
QRectF Reach(const TMyShape* s, double zoom) {
  const double m = s->DrawMargin() * zoom + s->Pen.Width * zoom;
  return s->ScreenExtent().adjusted(-m, -m, m, m);
}

constexpr int kBlock = 8;  // pixels in a block of a row

// Blocks of a transparent layer that hold anything, and those holding
// pixels drawn partly opaque (smoothed text and lines). Laying a layer over
// a page is exact only where it is fully opaque or fully clear; the soft
// blocks are worked out pixel by pixel instead. Blocks are one pixel high:
// a layer's smoothed text right above the rows is not taken for the rows'
// own.
void InkedBlocks(const QImage& picture, int stride, std::vector<unsigned char>& inked,
                 std::vector<unsigned char>& soft) {
  const int w = picture.width(), h = picture.height();
  inked.assign(std::size_t(stride) * std::size_t(h), 0);
  soft.assign(inked.size(), 0);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
    unsigned char* a = inked.data() + std::size_t(y) * std::size_t(stride);
    unsigned char* b = soft.data() + std::size_t(y) * std::size_t(stride);
    for (int x0 = 0; x0 < w; x0 += kBlock) {
      const int x1 = std::min(x0 + kBlock, w);
      quint32 any = 0;
      for (int x = x0; x < x1; ++x) any |= line[x];
      if (any == 0) continue;  // clear: most of a layer
      a[x0 / kBlock] = 1;
      for (int x = x0; x < x1; ++x)
        if (line[x] != 0 && (line[x] >> 24) != 255) b[x0 / kBlock] = 1;
    }
  }
}

}  // namespace

// A measured text drawn from its glyphs, the pen on the baseline at `pen`.
void TBarPagePainter::DrawCached(QPainter& p, const TCachedText& t, const QPointF& pen) {
  if (t.Runs.isEmpty()) {
    p.drawText(pen, t.Text);
    return;
  }
  const QPointF origin(pen.x(), pen.y() - t.Baseline);
  for (const QGlyphRun& run : t.Runs) p.drawGlyphRun(origin, run);
}

TBarPagePainter::TBarPagePainter(TBarChart& bars, TMyCAD& canvas, TChartFrame& frame)
    : bars_(bars), canvas_(canvas), frame_(frame) {}

TBarPagePainter::~TBarPagePainter() = default;

void TBarPagePainter::PaintDirect(TMyCAD& canvas, QImage& image, const QRect& area) {
  image.fill(ToQColor(canvas.ColorOfBackGround()));
  QPainter p(&image);
  TDrawSurface surface(&p);
  canvas.DrawShapes(surface, area);
}

bool TBarPagePainter::IsPageShape(const TMyShape* s) const {
  return dynamic_cast<const TKyTraverseLine*>(s) || dynamic_cast<const TkyTraverselinkline*>(s);
}

bool TBarPagePainter::IsShown(const TMyShape* s) const {
  return s->Visible && canvas_.IsLayerVisible(s->LayerId) &&
         (s->Points.empty() ||
          Reach(s, canvas_.Zoom()).intersects(QRectF(QPointF(area_.topLeft()), QSizeF(area_.size()))));
}

void TBarPagePainter::DrawShape(TDrawSurface& surface, TMyShape* s) {
  s->DrawOffsetX = -area_.left();
  s->DrawOffsetY = -area_.top();
  s->Draw(surface);
  s->DrawOffsetX = s->DrawOffsetY = 0;
}

// The unchanging shapes of a layer. A table column is drawn as its frame:
// lines, header and row separators without the cell texts and the row mark,
// which change from page to page.
void TBarPagePainter::DrawRange(TDrawSurface& surface, int from, int to, bool gridFrames) {
  const std::vector<TMyShape*>& list = canvas_.ShapeList();
  for (int i = from; i < to; ++i) {
    TMyShape* s = list[std::size_t(i)];
    if (!IsShown(s) || IsPageShape(s)) continue;
    auto* grid = gridFrames ? dynamic_cast<TKyFloorGrid*>(s) : nullptr;
    if (!grid) {
      DrawShape(surface, s);
      continue;
    }
    std::vector<std::string> labels;
    labels.swap(grid->Labels);
    const int selected = grid->RowSelected;
    grid->Labels.assign(1, labels.empty() ? std::string() : labels.front());
    grid->RowSelected = 0;
    DrawShape(surface, s);
    grid->Labels.swap(labels);
    grid->RowSelected = selected;
  }
}

bool TBarPagePainter::Prepare(const QRect& area, QImage::Format format) {
  area_ = area;
  layers_.clear();
  texts_.clear();
  repeats_.clear();
  nowRects_.clear();
  lastRects_.clear();
  // Mask rows are padded to whole words of eight blocks.
  stride_ = ((area.width() + kBlock - 1) / kBlock + 7) & ~7;
  region_.assign(std::size_t(stride_) * std::size_t(std::max(0, area.height())), 0);
  rowFirst_.assign(std::size_t(std::max(0, area.height())), 0);
  rowEnd_.assign(rowFirst_.size(), 0);
  // The layers are laid over the page pixel by pixel, 32 bits each.
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  canvas_.UpdateGeometry();
  // Runs of unchanging shapes between page shapes; a run holding table
  // columns ends after them, so that their cell texts go over it and under
  // whatever comes later.
  const std::vector<TMyShape*>& list = canvas_.ShapeList();
  const int n = int(list.size());
  // A layer spans its shown shapes only: hidden shapes around it (bars and
  // links of other pages) may show on a later page without spoiling it.
  std::vector<TLayer> runs;
  TLayer current;
  int statics = 0;  // shown unchanging shapes in the current run
  bool base = true;
  auto close = [&] {
    if (base || statics > 0) runs.push_back(current);
    base = false;
    statics = 0;
    current = TLayer();
  };
  for (int i = 0; i < n; ++i) {
    const TMyShape* s = list[std::size_t(i)];
    if (!IsShown(s)) continue;
    if (IsPageShape(s)) {
      if (statics > 0 || base) close();
      continue;
    }
    if (statics++ == 0) current.From = i;
    current.Shapes.push_back(s);
    current.To = i + 1;
    if (dynamic_cast<const TKyFloorGrid*>(s)) {
      // The run ends after the last of adjacent columns.
      int j = i + 1;
      while (j < n && !IsShown(list[std::size_t(j)])) ++j;
      if (j >= n || !dynamic_cast<const TKyFloorGrid*>(list[std::size_t(j)])) close();
    }
  }
  close();
  layers_ = std::move(runs);
  if (layers_.size() > 8) return false;  // too fragmented to gain anything

  for (std::size_t k = 0; k < layers_.size(); ++k) {
    TLayer& l = layers_[k];
    if (k == 0) {
      l.Picture = QImage(area.size(), format);
      l.Picture.fill(ToQColor(canvas_.ColorOfBackGround()));
    } else {
      l.Picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
      l.Picture.fill(Qt::transparent);
    }
    {
      QPainter p(&l.Picture);
      TDrawSurface surface(&p);
      surface.VisibleArea = QRectF(0, 0, area.width(), area.height());
      DrawRange(surface, l.From, l.To, true);
    }
    if (k > 0) InkedBlocks(l.Picture, stride_, l.Inked, l.Soft);
  }
  // The unchanging picture through each layer, drawn shape by shape.
  layers_.front().Static = layers_.front().Picture;
  for (std::size_t k = 1; k < layers_.size(); ++k) {
    TLayer& l = layers_[k];
    l.Static = layers_[k - 1].Static.copy();
    QPainter p(&l.Static);
    TDrawSurface surface(&p);
    surface.VisibleArea = QRectF(0, 0, area.width(), area.height());
    DrawRange(surface, l.From, l.To, true);
  }
  base_ = layers_.front().Picture;
  return true;
}

// Where the page's own drawing lies: the table columns' rows, the bars and
// the links (with the reach the canvas gives them).
void TBarPagePainter::PageRegion() {
  std::vector<QRect>& r = nowRects_;
  r.clear();
  cells_.clear();
  const double z = canvas_.Zoom();
  const QRect bounds(QPoint(0, 0), area_.size());
  for (TMyShape* s : canvas_.ShapeList()) {
    if (!IsShown(s)) continue;
    if (auto* bar = dynamic_cast<const TKyTraverseLine*>(s)) {
      // A bar inks its box and half its border (or, thin, half its line)
      // around it; the canvas's reach is wider than that.
      const double d = std::max<double>(std::max(0, bar->borderWidth), z * bar->Height) / 2 + 2;
      r.push_back(
          bar->ScreenExtent().adjusted(-d, -d, d, d).translated(-area_.left(), -area_.top()).toAlignedRect() &
          bounds);
    } else if (auto* link = dynamic_cast<const TkyTraverselinkline*>(s); link && link->PointCount() == 6) {
      // A link inks its five segments and its arrow head at the end, not
      // the box round its path (which may span most of the page).
      const double d = z * std::max(1, link->Linewidth) + 2;
      const double head = std::ceil(z * 10) + d;
      for (int i = 0; i < 5; ++i) {
        // The head may stand back from the end along the last segment.
        const double e = i == 4 ? head : d;
        const TPointF a = link->ScreenPoint(i), b = link->ScreenPoint(i + 1);
        r.push_back(QRectF(QPointF(std::min(a.X, b.X) - e, std::min(a.Y, b.Y) - e),
                           QPointF(std::max(a.X, b.X) + e, std::max(a.Y, b.Y) + e))
                        .translated(-area_.left(), -area_.top())
                        .toAlignedRect() &
                    bounds);
      }
      const TPointF tip = link->ScreenPoint(5);
      r.push_back(QRectF(tip.X - head, tip.Y - head, 2 * head, 2 * head)
                      .translated(-area_.left(), -area_.top())
                      .toAlignedRect() &
                  bounds);
    } else if (IsPageShape(s)) {
      r.push_back(Reach(s, z).translated(-area_.left(), -area_.top()).toAlignedRect().adjusted(-1, -1, 1, 1) &
                  bounds);
    } else if (auto* g = dynamic_cast<TKyFloorGrid*>(s)) {
      LayoutGridCells(*g);
    }
  }
}

// The cell texts and the row mark of a table column, placed as the column
// places them: centred (or left, right) in the cell, clipped to the cell
// less its margin, the last digit of a quantity raised.
void TBarPagePainter::LayoutGridCells(TKyFloorGrid& g) {
  g.DrawOffsetX = -area_.left();
  g.DrawOffsetY = -area_.top();
  const double z = g.Zoom();
  const double m = double(Round(3 * z));
  const TPointF p0 = g.ScreenPoint(0), p1 = g.ScreenPoint(1), p4 = g.ScreenPoint(4);
  TDrawSurface metricsSurface;
  const int size = ScaledFontSize(metricsSurface, g.kyfont.Size, z);
  TFont font = g.kyfont;
  font.Size = size;
  const QFont qf = ToQFont(font);
  const QFontMetrics fm(qf, &base_);
  const QFontMetricsF fmf(fm);
  const int textHeight = int(std::ceil(fmf.height()));
  const double uh = z * g.UnitHeight;
  const std::string key =
      font.Name + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(font.Style) + '\x1f';
  auto text = [&](const QString& q) -> TCachedText& {
    const std::string k = key + q.toStdString();
    auto it = texts_.find(k);
    if (it == texts_.end()) {
      TCachedText t;
      t.Text = q;
      // Shaped once: the glyphs with their places from the layout's top,
      // the advance the table centres by and the glyphs' bounds.
      QTextLayout layout(q, qf, &base_);
      layout.beginLayout();
      QTextLine line = layout.createLine();
      layout.endLayout();
      if (line.isValid()) {
        t.Runs = layout.glyphRuns();
        t.Baseline = line.ascent();
        t.Width = int(std::ceil(line.horizontalAdvance()));
        QRectF ink;
        for (const QGlyphRun& run : t.Runs) ink |= run.boundingRect();
        t.Ink = ink.translated(0, -t.Baseline).toAlignedRect();
      } else {
        t.Width = int(std::ceil(fmf.horizontalAdvance(q)));
        t.Ink = fm.boundingRect(q);
      }
      it = texts_.emplace(k, std::move(t)).first;
    }
    return it->second;
  };
  TGridCells cells;
  cells.Grid = &g;
  cells.Font = qf;
  cells.Ascent = fm.ascent();
  cells.Color = ToQColor(g.kyfont.Color);
  const QRect bounds(QPoint(0, 0), area_.size());
  auto place = [&](TCachedText& t, double x, double y, const QRectF& cell, bool shared) {
    // The glyphs' bounds with room for smoothing and for the pen's
    // fraction of a pixel. Text whose ink lies inside its cell needs no
    // clipping; only where it inks is restored for the next page.
    const QRectF ink = QRectF(t.Ink.translated(QPoint(int(x), int(y) + cells.Ascent))).adjusted(-3, -3, 3, 3);
    cells.Items.push_back({&t, QPointF(x, y), cell, !cell.contains(ink), shared});
    nowRects_.push_back((ink & cell).toAlignedRect() & bounds);
  };
  for (int k = 1; k <= g.UnitCount; ++k) {
    const double yk = p4.Y + (k - 1) * uh;
    if (g.RowSelected == k) {
      cells.MarkRow = k;
      cells.MarkTop = yk;
      cells.RowHeight = uh;
      const double tipX = (g.left + 25) * z + g.DrawOffsetX, tipY = yk + uh / 2;
      const double hl = 8 * z, hw = 4 * z, pen = std::max(1.0, double(Round(z * g.lineWidth))) + 1;
      cells.MarkArea =
          QRectF(tipX - hl - pen, tipY - hw - pen, hl + 2 * pen, 2 * hw + 2 * pen).toAlignedRect() & bounds;
      nowRects_.push_back(cells.MarkArea);
    }
    if (std::size_t(k) >= g.Labels.size() || g.Labels[std::size_t(k)].empty()) continue;
    const QString q = QString::fromStdString(g.Labels[std::size_t(k)]);
    TCachedText& t = text(q);
    double x = double(Round(p0.X + (z * g.width - t.Width) / 2));
    if (g.Alignment == 0) x = double(Round(p0.X + 5 * z));
    if (g.Alignment == 1) x = double(Round(p1.X - t.Width - 5 * z));
    const double y = double(Round(yk + (uh - textHeight) / 2));
    const QRectF cell(QPointF(p0.X + m, yk + m), QPointF(p1.X - m, yk + uh - m));
    if (g.RaiseLastDigit && q.size() >= 2 && q.back().isDigit() && !q[q.size() - 2].isDigit()) {
      TCachedText& head = text(q.left(q.size() - 1));
      TCachedText& digit = text(q.right(1));
      place(head, x, y, cell, true);
      place(digit, x + t.Width - digit.Width, y - z, cell, true);
    } else {
      place(t, x, y, cell, false);
    }
  }
  g.DrawOffsetX = g.DrawOffsetY = 0;
  cells_.push_back(std::move(cells));
}

// Draws a text of a cell from its picture. The picture holds the text
// painted over a plain colour, its glyphs where they stand on the page to
// the fraction of a pixel: a cell of that colour all over gets the same
// pixels from it as from the glyphs. A text is given a picture the second
// time it is drawn; texts seen once (names, numbers) are drawn from their
// glyphs.
bool TBarPagePainter::DrawSprite(QPainter& p, QImage& image, TCachedText& t, const QPoint& at,
                                 const QColor& pen, bool eager) {
  if (t.Runs.isEmpty()) return false;
  const QRect spot = t.Ink.adjusted(-3, -3, 3, 3);
  const QRect onPage = spot.translated(at);
  if (!image.rect().contains(onPage) || onPage.isEmpty()) return false;
  const quint32 under = reinterpret_cast<const quint32*>(image.constScanLine(onPage.top()))[onPage.left()];
  // A row of the colour to compare the cell's rows with.
  if (plain_.size() < std::size_t(onPage.width()) || (!plain_.empty() && plain_.front() != under))
    plain_.assign(std::max<std::size_t>(std::size_t(onPage.width()), 256), under);
  const std::size_t rowBytes = std::size_t(onPage.width()) * 4;
  for (int y = onPage.top(); y <= onPage.bottom(); ++y)
    if (std::memcmp(reinterpret_cast<const quint32*>(image.constScanLine(y)) + onPage.left(), plain_.data(),
                    rowBytes) != 0)
      return false;
  const quint32 penRgb = pen.rgba();
  if (t.Sprite.isNull() || t.Under != under || t.Pen != penRgb || t.Sprite.format() != image.format()) {
    if (t.Drawn++ == 0 && !eager) return false;
    t.Sprite = QImage(spot.size(), image.format());
    for (int y = 0; y < spot.height(); ++y) {
      auto* line = reinterpret_cast<quint32*>(t.Sprite.scanLine(y));
      std::fill(line, line + spot.width(), under);
    }
    QPainter sp(&t.Sprite);
    sp.setRenderHints(p.renderHints());
    sp.setPen(pen);
    sp.setFont(p.font());
    DrawCached(sp, t, QPointF(-spot.left(), -spot.top()));
    sp.end();
    t.Under = under;
    t.Pen = penRgb;
  }
  const std::size_t bytes = std::size_t(spot.width()) * 4;
  for (int y = 0; y < spot.height(); ++y)
    std::memcpy(reinterpret_cast<quint32*>(image.scanLine(onPage.top() + y)) + onPage.left(),
                t.Sprite.constScanLine(y), bytes);
  return true;
}

void TBarPagePainter::DrawGridCells(QPainter& p, TDrawSurface& surface, QImage& image,
                                    const TGridCells& cells, int after, int until) {
  const TKyFloorGrid& g = *cells.Grid;
  const double z = g.Zoom();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  bool marked = cells.MarkRow == 0;
  auto mark = [&] {
    marked = true;
    p.setClipping(false);
    surface.Pen = {surface.IsPrinter ? GreyOf(g.lineColor) : g.lineColor, TPenStyle::psSolid,
                   std::max(1, int(Round(z * g.lineWidth))), TPenMode::pmCopy};
    const double tipX = (g.left + 25) * z - area_.left(), tipY = cells.MarkTop + cells.RowHeight / 2;
    const double hl = 8 * z, hw = 4 * z;
    QPolygonF head;
    head << QPointF(tipX, tipY) << QPointF(tipX - hl, tipY - hw) << QPointF(tipX - hl, tipY + hw);
    surface.Brush = {g.VectorColor, TBrushStyle::bsSolid};
    surface.Polygon(head);
    p.setBrush(Qt::NoBrush);
    // The columns drawn after this one draw their lines over the mark (the
    // next column's left edge may cross it).
    if (after + 1 < until && !cells.MarkArea.isEmpty()) {
      p.setClipRect(cells.MarkArea);
      DrawRange(surface, after + 1, until, true);
      p.setClipping(false);
    }
    surface.Pen = TPen();
    surface.Brush = TBrush();
  };
  // The mark first: it lies in its row's first cell, under the text there
  // and apart from every other cell.
  if (!marked) mark();
  p.setFont(cells.Font);
  p.setPen(cells.Color);
  // Texts alone in their cells, unclipped, are gathered into one glyph run
  // for each font and drawn at once; cells do not meet, so the order in
  // which they are drawn does not show.
  struct TBatch {
    QRawFont Font;
    QList<quint32> Glyphs;
    QList<QPointF> Places;
  };
  std::vector<TBatch> batches;
  auto gather = [&](const TCachedText& t, const QPointF& pen) {
    if (t.Runs.size() != 1 || t.Runs.front().flags() != QGlyphRun::GlyphRunFlags()) return false;
    const QGlyphRun& run = t.Runs.front();
    const QPointF origin(pen.x(), pen.y() - t.Baseline);
    const QRawFont font = run.rawFont();
    auto it = std::find_if(batches.begin(), batches.end(), [&](const TBatch& b) { return b.Font == font; });
    if (it == batches.end()) it = batches.insert(batches.end(), TBatch{font, {}, {}});
    it->Glyphs += run.glyphIndexes();
    for (const QPointF& at : run.positions()) it->Places.push_back(origin + at);
    return true;
  };
  for (const TCellItem& item : cells.Items) {
    const QPointF pen(item.At.x(), item.At.y() + cells.Ascent);
    // A cell on whole pixels clips as a plain rectangle, the fast way.
    if (!item.Clip) {
      // The texts' places are whole pixels; the pen's fraction lies in
      // the glyph runs.
      const QPoint at(int(item.At.x()), int(item.At.y()) + cells.Ascent);
      // A column whose texts come again (dates, durations) gets each text's
      // picture the first time it is drawn.
      int& repeats = repeats_[cells.Grid];
      if (item.Text->Drawn > 0) ++repeats;
      if (QPointF(at) == pen && DrawSprite(p, image, *item.Text, at, cells.Color, repeats >= 8)) continue;
      if (!item.Shared && gather(*item.Text, pen)) continue;
      p.setClipping(false);
      DrawCached(p, *item.Text, pen);
      continue;
    }
    const QRect whole = item.Cell.toRect();
    if (QRectF(whole) == item.Cell)
      p.setClipRect(whole);
    else
      p.setClipRect(item.Cell);
    DrawCached(p, *item.Text, pen);
  }
  p.setClipping(false);
  for (const TBatch& b : batches) {
    QGlyphRun run;
    run.setRawFont(b.Font);
    run.setGlyphIndexes(b.Glyphs);
    run.setPositions(b.Places);
    p.drawGlyphRun(QPointF(0, 0), run);
  }
}

void TBarPagePainter::MarkRegion() {
  // Only the rows the last region reached hold marks.
  for (std::size_t y = 0; y < rowFirst_.size(); ++y) {
    if (rowFirst_[y] < rowEnd_[y])
      std::memset(region_.data() + y * std::size_t(stride_) + rowFirst_[y], 0,
                  std::size_t(rowEnd_[y] - rowFirst_[y]));
    rowFirst_[y] = stride_;
    rowEnd_[y] = 0;
  }
  const QRect bounds(QPoint(0, 0), area_.size());
  for (const auto* list : {&lastRects_, &nowRects_})
    for (const QRect& rect : *list) {
      const QRect r = rect & bounds;
      if (r.isEmpty()) continue;
      const int b0 = r.left() / kBlock, b1 = r.right() / kBlock + 1;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        unsigned char* row = region_.data() + std::size_t(y) * std::size_t(stride_);
        std::memset(row + b0, 1, std::size_t(b1 - b0));
        rowFirst_[std::size_t(y)] = std::min(rowFirst_[std::size_t(y)], b0);
        rowEnd_[std::size_t(y)] = std::max(rowEnd_[std::size_t(y)], b1);
      }
    }
}

namespace {

// Eight blocks of a mask row at once.
quint64 Blocks8(const unsigned char* row, int b) {
  quint64 v;
  std::memcpy(&v, row + b, sizeof v);
  return v;
}

}  // namespace

// Back to the base in the region's blocks.
void TBarPagePainter::RestoreRegion(QImage& image) {
  const int w = area_.width();
  for (int y = 0; y < area_.height(); ++y) {
    const int first = rowFirst_[std::size_t(y)], end = rowEnd_[std::size_t(y)];
    if (first >= end) continue;
    const unsigned char* row = region_.data() + std::size_t(y) * std::size_t(stride_);
    auto* to = reinterpret_cast<quint32*>(image.scanLine(y));
    const auto* from = reinterpret_cast<const quint32*>(base_.constScanLine(y));
    for (int b = first; b < end;) {
      if (!row[b]) {
        ++b;
        continue;
      }
      const int start = b;
      while (b < end && row[b]) ++b;
      const int x0 = start * kBlock, x1 = std::min(b * kBlock, w);
      std::memcpy(to + x0, from + x0, std::size_t(x1 - x0) * 4);
    }
  }
}

// A layer laid over the region as the canvas would draw its shapes there:
// its opaque pixels replace the page's, its clear ones leave them. Where it
// is partly opaque a pixel no page shape changed takes the unchanging
// picture's; the others are answered, for the layer's shapes to be drawn
// again over them.
QRegion TBarPagePainter::LayOver(QImage& image, std::size_t k) {
  const TLayer& l = layers_[k];
  const QImage& below = layers_[k - 1].Static;
  const int w = area_.width();
  std::vector<QRect> redo;
  for (int y = 0; y < area_.height(); ++y) {
    const int first = rowFirst_[std::size_t(y)], end = rowEnd_[std::size_t(y)];
    if (first >= end) continue;
    const std::size_t offset = std::size_t(y) * std::size_t(stride_);
    const unsigned char* region = region_.data() + offset;
    const unsigned char* inked = l.Inked.data() + offset;
    const unsigned char* soft = l.Soft.data() + offset;
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    const auto* picture = reinterpret_cast<const quint32*>(l.Picture.constScanLine(y));
    const auto* under = reinterpret_cast<const quint32*>(below.constScanLine(y));
    const auto* done = reinterpret_cast<const quint32*>(l.Static.constScanLine(y));
    int run = -1;  // start of pixels to draw again, -1 none
    auto close = [&](int x) {
      if (run < 0) return;
      redo.emplace_back(run, y, x - run, 1);
      run = -1;
    };
    for (int word = first & ~7; word < end; word += 8) {
      if ((Blocks8(region, word) & Blocks8(inked, word)) == 0) {
        close(word * kBlock);
        continue;
      }
      for (int b = word; b < word + 8; ++b) {
        const int x0 = b * kBlock, x1 = std::min(x0 + kBlock, w);
        if (!region[b] || !inked[b]) {
          close(x0);
          continue;
        }
        if (!soft[b]) {
          close(x0);
          for (int x = x0; x < x1; ++x)
            if ((picture[x] >> 24) == 255) line[x] = picture[x];
          continue;
        }
        for (int x = x0; x < x1; ++x) {
          if (line[x] == under[x]) {
            line[x] = done[x];
            close(x);
          } else if (run < 0) {
            run = x;
          }
        }
      }
    }
    close(std::min(end * kBlock, w));
  }
  // One pixel high runs, row by row, left to right, apart from each other:
  // a region in its own order.
  QRegion r;
  if (!redo.empty()) r.setRects(redo.data(), int(redo.size()));
  return r;
}

void TBarPagePainter::PaintPage(QImage& image) {
  canvas_.UpdateGeometry();
  if (image.size() != area_.size() || image.format() != base_.format()) {
    // The first page starts from the unchanging picture; only the page's
    // own region is drawn.
    image = layers_.back().Static.copy();
    lastRects_.clear();
  }
  PageRegion();
  MarkRegion();
  lastRects_.swap(nowRects_);
  RestoreRegion(image);
  QPainter p(&image);
  TDrawSurface surface(&p);
  surface.VisibleArea = QRectF(0, 0, area_.width(), area_.height());
  // The page's drawing in the canvas's order: page shapes drawn, layers laid
  // over the region, cell texts after the layer that holds their columns.
  const std::vector<TMyShape*>& list = canvas_.ShapeList();
  auto cells = [&](const TLayer& l) {
    for (const TGridCells& c : cells_) {
      const auto at = std::find(list.begin() + l.From, list.begin() + l.To, c.Grid);
      if (at == list.begin() + l.To) continue;
      DrawGridCells(p, surface, image, c, int(at - list.begin()), l.To);
      surface.Pen = TPen();
      surface.Brush = TBrush();
    }
  };
  cells(layers_.front());
  for (std::size_t k = 1; k < layers_.size(); ++k) {
    const TLayer& l = layers_[k];
    // The page shapes between the previous layer and this one.
    for (int i = layers_[k - 1].To; i < l.From; ++i) {
      TMyShape* s = list[std::size_t(i)];
      if (IsShown(s) && IsPageShape(s)) DrawShape(surface, s);
    }
    const QRegion redo = LayOver(image, k);
    if (!redo.isEmpty()) {
      p.setClipRegion(redo);
      const QRect bounds = redo.boundingRect().translated(area_.topLeft());
      const double z = canvas_.Zoom();
      for (int i = l.From; i < l.To; ++i) {
        TMyShape* s = list[std::size_t(i)];
        if (!IsShown(s) || IsPageShape(s)) continue;
        if (!s->Points.empty() && !Reach(s, z).intersects(QRectF(bounds))) continue;
        DrawRange(surface, i, i + 1, true);
      }
      p.setClipping(false);
    }
    cells(l);
  }
  for (std::size_t i = std::size_t(layers_.back().To); i < list.size(); ++i) {
    TMyShape* s = list[i];
    if (IsShown(s) && IsPageShape(s)) DrawShape(surface, s);
  }
}

bool TBarPagePainter::Relocate() {
  const std::vector<TMyShape*>& list = canvas_.ShapeList();
  const int count = int(layers_.size());
  std::unordered_map<const TMyShape*, int> layerOf;
  std::size_t total = 0;
  for (int k = 0; k < count; ++k) {
    total += layers_[std::size_t(k)].Shapes.size();
    for (const TMyShape* s : layers_[std::size_t(k)].Shapes) layerOf.emplace(s, k);
  }
  std::vector<int> from(std::size_t(count), -1), to(std::size_t(count), -1);
  int cur = -1;
  bool closed = false;
  if (count > 0 && layers_.front().Shapes.empty()) from[0] = to[0] = 0, cur = 0;
  std::size_t seen = 0;
  for (int i = 0; i < int(list.size()); ++i) {
    const TMyShape* s = list[std::size_t(i)];
    if (!IsShown(s)) continue;
    if (IsPageShape(s)) {
      closed = true;
      continue;
    }
    auto it = layerOf.find(s);
    if (it == layerOf.end()) return false;
    const int k = it->second;
    if (k != cur) {
      if (k != cur + 1) return false;
      cur = k;
      from[std::size_t(k)] = i;
    } else if (closed) {
      return false;
    }
    closed = false;
    to[std::size_t(k)] = i + 1;
    ++seen;
  }
  if (seen != total || cur != count - 1) return false;
  for (int k = 0; k < count; ++k) {
    layers_[std::size_t(k)].From = from[std::size_t(k)];
    layers_[std::size_t(k)].To = to[std::size_t(k)];
  }
  return true;
}

int TBarPagePainter::PaintPages(const QRect& area, const std::function<bool(int, const QImage&)>& sink,
                                int first, int last, QImage::Format format) {
  const int saved = bars_.Page;
  const int pages = bars_.PageCount();
  if (last <= 0 || last > pages) last = pages;
  first = std::max(1, first);
  int painted = 0;
  QImage image;
  bool prepared = false;
  for (int page = first; page <= last; ++page) {
    // Only the rows change from page to page; the frame stays laid out.
    // The rows are put in order for the first page and kept for the rest.
    if (page == first) {
      bars_.Page = page;
      bars_.TravInit(false);
    } else {
      bars_.TurnTo(page);
    }
    // New shapes (bars and links of a page first shown) go to the end of
    // the drawing order or to the back; the layers are made again when the
    // unchanging shapes no longer lie in the ranges they were drawn from.
    // The layers hold the shown unchanging shapes, in their order and
    // nothing between them; shapes moved in the list move their layer's
    // range along. Else the layers are drawn again.
    // A single page is drawn the plain way: the layers would cost more
    // than they save.
    bool valid = prepared && Relocate();
    if (!valid && first < last) {
      prepared = Prepare(area, format);
      image = QImage();
    }
    if (prepared) {
      PaintPage(image);
    } else {
      if (image.isNull()) image = QImage(area.size(), format);
      PaintDirect(canvas_, image, area);
    }
    ++painted;
    if (sink && !sink(page, image)) break;
  }
  // Back to the page the chart was on, from the rows this run put in order.
  if (painted > 0) {
    bars_.TurnTo(saved);
  } else {
    bars_.Page = saved;
    bars_.TravInit(false);
  }
  // What the run measured and drew goes with it.
  layers_.clear();
  base_ = QImage();
  cells_.clear();
  texts_.clear();
  repeats_.clear();
  return painted;
}

}  // namespace varuno
