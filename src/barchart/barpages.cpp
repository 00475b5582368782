#include "barchart/barpages.h"

#include <QFontMetrics>
#include <QPainter>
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

// Blocks of a transparent layer that hold anything, and those holding
// pixels drawn partly opaque (smoothed text and lines). Laying a layer over
// a page is exact only where it is fully opaque or fully clear; the soft
// blocks are drawn again instead.
void InkedBlocks(const QImage& picture, QRegion& inked, QRegion& soft) {
  // Blocks are 8 pixels wide and one pixel high: a layer's smoothed text
  // right above the rows is not taken for the rows' own.
  constexpr int kBlock = 8, kBlockHeight = 1;
  std::vector<QRect> any, partial;
  const int w = picture.width(), h = picture.height();
  std::vector<char> a, b;
  for (int ty = 0; ty < h; ty += kBlockHeight) {
    const int th = std::min(kBlockHeight, h - ty);
    const int blocks = (w + kBlock - 1) / kBlock;
    a.assign(std::size_t(blocks), 0);
    b.assign(std::size_t(blocks), 0);
    for (int y = ty; y < ty + th; ++y) {
      const auto* line = reinterpret_cast<const quint32*>(picture.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const quint32 px = line[x];
        if (px == 0) continue;
        a[std::size_t(x / kBlock)] = 1;
        const quint32 alpha = px >> 24;
        if (alpha != 255) b[std::size_t(x / kBlock)] = 1;
      }
    }
    auto runs = [&](const std::vector<char>& flags, std::vector<QRect>& out) {
      int start = -1;
      for (int i = 0; i <= blocks; ++i) {
        const bool on = i < blocks && flags[std::size_t(i)];
        if (on && start < 0) start = i;
        if (!on && start >= 0) {
          out.emplace_back(start * kBlock, ty, std::min(i * kBlock, w) - start * kBlock, th);
          start = -1;
        }
      }
    };
    runs(a, any);
    runs(b, partial);
  }
  inked.setRects(any.data(), int(any.size()));
  soft.setRects(partial.data(), int(partial.size()));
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
  lastRegion_ = QRegion();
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
    if (k > 0) InkedBlocks(l.Picture, l.Inked, l.Soft);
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
QRegion TBarPagePainter::PageRegion() {
  QRegion r;
  cells_.clear();
  const double z = canvas_.Zoom();
  const QRect bounds(QPoint(0, 0), area_.size());
  for (TMyShape* s : canvas_.ShapeList()) {
    if (!IsShown(s)) continue;
    if (auto* bar = dynamic_cast<const TKyTraverseLine*>(s)) {
      // A bar inks its box and half its border (or, thin, half its line)
      // around it; the canvas's reach is wider than that.
      const double d = std::max<double>(std::max(0, bar->borderWidth), z * bar->Height) / 2 + 2;
      r +=
          bar->ScreenExtent().adjusted(-d, -d, d, d).translated(-area_.left(), -area_.top()).toAlignedRect() &
          bounds;
    } else if (auto* link = dynamic_cast<const TkyTraverselinkline*>(s); link && link->PointCount() == 6) {
      // A link inks its five segments and its arrow head at the end, not
      // the box round its path (which may span most of the page).
      const double d = z * std::max(1, link->Linewidth) + 2;
      const double head = std::ceil(z * 10) + d;
      for (int i = 0; i < 5; ++i) {
        // The head may stand back from the end along the last segment.
        const double e = i == 4 ? head : d;
        const TPointF a = link->ScreenPoint(i), b = link->ScreenPoint(i + 1);
        r += QRectF(QPointF(std::min(a.X, b.X) - e, std::min(a.Y, b.Y) - e),
                    QPointF(std::max(a.X, b.X) + e, std::max(a.Y, b.Y) + e))
                 .translated(-area_.left(), -area_.top())
                 .toAlignedRect() &
             bounds;
      }
      const TPointF tip = link->ScreenPoint(5);
      r += QRectF(tip.X - head, tip.Y - head, 2 * head, 2 * head)
               .translated(-area_.left(), -area_.top())
               .toAlignedRect() &
           bounds;
    } else if (IsPageShape(s)) {
      r +=
          Reach(s, z).translated(-area_.left(), -area_.top()).toAlignedRect().adjusted(-1, -1, 1, 1) & bounds;
    } else if (auto* g = dynamic_cast<TKyFloorGrid*>(s)) {
      LayoutGridCells(*g, r);
    }
  }
  return r;
}

// The cell texts and the row mark of a table column, placed as the column
// places them: centred (or left, right) in the cell, clipped to the cell
// less its margin, the last digit of a quantity raised.
void TBarPagePainter::LayoutGridCells(TKyFloorGrid& g, QRegion& region) {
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
  auto text = [&](const QString& q) -> const TCachedText& {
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
  auto place = [&](const TCachedText& t, double x, double y, const QRectF& cell) {
    // The glyphs' bounds with room for smoothing and for the pen's
    // fraction of a pixel. Text whose ink lies inside its cell needs no
    // clipping; only where it inks is restored for the next page.
    const QRectF ink = QRectF(t.Ink.translated(QPoint(int(x), int(y) + cells.Ascent))).adjusted(-3, -3, 3, 3);
    cells.Items.push_back({&t, QPointF(x, y), cell, !cell.contains(ink)});
    region += (ink & cell).toAlignedRect() & bounds;
  };
  for (int k = 1; k <= g.UnitCount; ++k) {
    const double yk = p4.Y + (k - 1) * uh;
    if (g.RowSelected == k) {
      cells.MarkRow = k;
      cells.MarkTop = yk;
      cells.RowHeight = uh;
      const double tipX = (g.left + 25) * z + g.DrawOffsetX, tipY = yk + uh / 2;
      const double hl = 8 * z, hw = 4 * z, pen = std::max(1.0, double(Round(z * g.lineWidth))) + 1;
      region +=
          QRectF(tipX - hl - pen, tipY - hw - pen, hl + 2 * pen, 2 * hw + 2 * pen).toAlignedRect() & bounds;
    }
    if (std::size_t(k) >= g.Labels.size() || g.Labels[std::size_t(k)].empty()) continue;
    const QString q = QString::fromStdString(g.Labels[std::size_t(k)]);
    const TCachedText& t = text(q);
    double x = double(Round(p0.X + (z * g.width - t.Width) / 2));
    if (g.Alignment == 0) x = double(Round(p0.X + 5 * z));
    if (g.Alignment == 1) x = double(Round(p1.X - t.Width - 5 * z));
    const double y = double(Round(yk + (uh - textHeight) / 2));
    const QRectF cell(QPointF(p0.X + m, yk + m), QPointF(p1.X - m, yk + uh - m));
    if (g.RaiseLastDigit && q.size() >= 2 && q.back().isDigit() && !q[q.size() - 2].isDigit()) {
      const TCachedText& head = text(q.left(q.size() - 1));
      const TCachedText& digit = text(q.right(1));
      place(head, x, y, cell);
      place(digit, x + t.Width - digit.Width, y - z, cell);
    } else {
      place(t, x, y, cell);
    }
  }
  g.DrawOffsetX = g.DrawOffsetY = 0;
  cells_.push_back(std::move(cells));
}

void TBarPagePainter::DrawGridCells(QPainter& p, TDrawSurface& surface, const TGridCells& cells) {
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
  };
  p.setFont(cells.Font);
  p.setPen(cells.Color);
  for (const TCellItem& item : cells.Items) {
    // The row mark goes under its row's text.
    if (!marked && item.Cell.top() >= cells.MarkTop - 0.5) {
      mark();
      p.setFont(cells.Font);
      p.setPen(cells.Color);
    }
    // A cell on whole pixels clips as a plain rectangle, the fast way.
    if (!item.Clip) {
      p.setClipping(false);
      DrawCached(p, *item.Text, QPointF(item.At.x(), item.At.y() + cells.Ascent));
      continue;
    }
    const QRect whole = item.Cell.toRect();
    if (QRectF(whole) == item.Cell)
      p.setClipRect(whole);
    else
      p.setClipRect(item.Cell);
    DrawCached(p, *item.Text, QPointF(item.At.x(), item.At.y() + cells.Ascent));
  }
  if (!marked) mark();
  p.setClipping(false);
}

void TBarPagePainter::PaintPage(QImage& image) {
  canvas_.UpdateGeometry();
  const QRegion now = PageRegion();
  const bool fresh = image.isNull() || image.size() != area_.size() || lastRegion_.isEmpty();
  const QRegion region = fresh ? QRegion(QRect(QPoint(0, 0), area_.size())) : now + lastRegion_;
  lastRegion_ = now;
  if (fresh) {
    // The first page is drawn whole, shape by shape. The layers are laid
    // only over the page's rows later, where they hold lines: text laid
    // over from a transparent layer may blend a shade off.
    if (image.size() != area_.size() || image.format() != base_.format())
      image = QImage(area_.size(), base_.format());
    PaintDirect(canvas_, image, area_);
    return;
  } else {
    // Back to the base where the last page drew or this one will.
    const int bpp = base_.depth() / 8;
    for (const QRect& r : region) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(image.scanLine(y) + r.left() * bpp, base_.constScanLine(y) + r.left() * bpp,
                    std::size_t(r.width() * bpp));
    }
  }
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
      DrawGridCells(p, surface, c);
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
    const QRegion soft = region & l.Soft;
    for (const QRect& r : (region & l.Inked) - soft) p.drawImage(r.topLeft(), l.Picture, r);
    // Where the layer is partly opaque: a pixel no page shape changed takes
    // the unchanging picture's; over the others the layer's shapes are
    // drawn again, as the canvas draws them.
    QRegion redo;
    const QImage& below = layers_[k - 1].Static;
    for (const QRect& r : soft) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        const auto* under = reinterpret_cast<const quint32*>(below.constScanLine(y));
        const auto* done = reinterpret_cast<const quint32*>(l.Static.constScanLine(y));
        int run = -1;
        for (int x = r.left(); x <= r.right() + 1; ++x) {
          const bool changed = x <= r.right() && line[x] != under[x];
          if (x <= r.right() && !changed) line[x] = done[x];
          if (changed && run < 0) run = x;
          if (!changed && run >= 0) {
            redo += QRect(run, y, x - run, 1);
            run = -1;
          }
        }
      }
    }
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
    bars_.Page = page;
    bars_.TravInit(false);
    // New shapes (bars and links of a page first shown) go to the end of
    // the drawing order or to the back; the layers are made again when the
    // unchanging shapes no longer lie in the ranges they were drawn from.
    // The layers hold the shown unchanging shapes, in their order and
    // nothing between them; shapes moved in the list move their layer's
    // range along. Else the layers are drawn again.
    bool valid = prepared && Relocate();
    if (!valid) {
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
  bars_.Page = saved;
  bars_.TravInit(false);
  layers_.clear();
  base_ = QImage();
  return painted;
}

}  // namespace varuno
