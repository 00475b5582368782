/*
 * Records QPainter calls as Windows metafile records in memory and, when painting ends, wraps them
 * in a placeable header and a metafile header to form the file bytes. Record collects one record's
 * little-endian parameters, and Emit prefixes its size in words and its function before appending
 * it to body_. The engine maps every point through the current transform itself, and keeps pens,
 * brushes and fonts as metafile objects in a table of slots, creating new ones only when the Qt
 * state changed. WmfDevice owns the engine, reports size and dpi to Qt, and hands out or saves the
 * finished bytes.
 */
#include "cad/wmfwriter.h"

#include "base/atomicfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <QImage>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include "base/gbk.h"
#include "cad/cadtypes.h"

namespace varuno {

namespace {

// Record functions.
constexpr std::uint16_t META_EOF = 0x0000;
constexpr std::uint16_t META_SETBKMODE = 0x0102;
constexpr std::uint16_t META_SETROP2 = 0x0104;
constexpr std::uint16_t META_SETPOLYFILLMODE = 0x0106;
constexpr std::uint16_t META_SETTEXTCOLOR = 0x0209;
constexpr std::uint16_t META_SETWINDOWORG = 0x020B;
constexpr std::uint16_t META_SETWINDOWEXT = 0x020C;
constexpr std::uint16_t META_SETTEXTALIGN = 0x012E;
constexpr std::uint16_t META_SELECTOBJECT = 0x012D;
constexpr std::uint16_t META_DELETEOBJECT = 0x01F0;
constexpr std::uint16_t META_ELLIPSE = 0x0418;
constexpr std::uint16_t META_POLYGON = 0x0324;
constexpr std::uint16_t META_POLYLINE = 0x0325;
constexpr std::uint16_t META_POLYPOLYGON = 0x0538;
constexpr std::uint16_t META_EXTTEXTOUT = 0x0A32;
constexpr std::uint16_t META_STRETCHDIB = 0x0F43;
constexpr std::uint16_t META_CREATEPENINDIRECT = 0x02FA;
constexpr std::uint16_t META_CREATEFONTINDIRECT = 0x02FB;
constexpr std::uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;

// Saturates the rounded value to the signed 16-bit range the records hold: 40000 becomes 32767 and
// -50000 becomes -32768.
std::int16_t Clamp16(double v) { return std::int16_t(std::clamp<long>(Round(v), -32768, 32767)); }

// Holds only the parameter bytes of one record; the size and function header is added by Emit.
class Record {
 public:
  explicit Record(std::uint16_t function) : function_(function) {}
  void U16(std::uint16_t v) {
    data_.push_back(std::uint8_t(v & 0xFF));
    data_.push_back(std::uint8_t(v >> 8));
  }
  void I16(std::int16_t v) { U16(std::uint16_t(v)); }
  // Low word first, so 0x00CC0020 is stored as the bytes 20 00 CC 00.
  void U32(std::uint32_t v) {
    U16(std::uint16_t(v & 0xFFFF));
    U16(std::uint16_t(v >> 16));
  }
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
  }
  // Brings the buffer back to a 16-bit boundary after an odd-length byte run such as text, so the
  // parameters that follow start on a word.
  void Pad() {
    if (data_.size() % 2) data_.push_back(0);
  }
  // Four bytes, red, green, blue and a zero, the layout used here by the pen, brush and
  // text-colour records.
  void Color(const QColor& c) {
    data_.push_back(std::uint8_t(c.red()));
    data_.push_back(std::uint8_t(c.green()));
    data_.push_back(std::uint8_t(c.blue()));
    data_.push_back(0);
  }
  std::uint16_t function() const { return function_; }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  std::uint16_t function_;
  std::vector<std::uint8_t> data_;
};

}  // namespace

class WmfPaintEngine : public QPaintEngine {
 public:
  // Features not listed here are emulated by QPainter before they reach this engine.
  WmfPaintEngine(QSize size, int dpi)
      : QPaintEngine(QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform |
                     QPaintEngine::PainterPaths),
        size_(size),
        dpi_(dpi) {}

  // Clears the record buffer and the object table (eight free slots to start, grown on demand),
  // then writes the fixed prologue: window origin 0,0, window extent equal to the picture size
  // (height before width), transparent background, copy-pen drawing and baseline-left text.
  bool begin(QPaintDevice*) override {
    body_.clear();
    slots_.assign(8, false);
    maxObjects_ = 0;
    maxRecord_ = 0;
    penSlot_ = brushSlot_ = fontSlot_ = -1;
    {
      Record r(META_SETWINDOWORG);
      r.I16(0);
      r.I16(0);
      Emit(r);
    }
    {
      Record r(META_SETWINDOWEXT);
      r.I16(Clamp16(size_.height()));
      r.I16(Clamp16(size_.width()));
      Emit(r);
    }
    {
      Record r(META_SETBKMODE);
      r.U16(1);  // transparent
      Emit(r);
    }
    {
      Record r(META_SETROP2);
      r.U16(13);  // copy pen
      Emit(r);
    }
    {
      Record r(META_SETTEXTALIGN);
      r.U16(24);  // baseline, left
      Emit(r);
    }
    return true;
  }

  // The end-of-file record must be last, and the file is built only after it, so Bytes is empty
  // until the painter has ended.
  bool end() override {
    // Leave nothing selected that could leak into a player's state.
    for (int* slot : {&penSlot_, &brushSlot_, &fontSlot_}) {
      if (*slot >= 0) Delete(*slot);
      *slot = -1;
    }
    Emit(Record(META_EOF));
    BuildFile();
    return true;
  }

  Type type() const override { return QPaintEngine::User; }

  // Only copies Qt's state; metafile objects are created lazily by the draw calls. A transform
  // change marks the pen dirty because the pen width is scaled by it. Fonts need no flag because
  // drawTextItem writes a font for every text item.
  void updateState(const QPaintEngineState& state) override {
    const auto flags = state.state();
    if (flags & DirtyTransform) transform_ = state.transform();
    if (flags & DirtyPen) pen_ = state.pen();
    if (flags & DirtyBrush) brush_ = state.brush();
    if (flags & DirtyFont) font_ = state.font();
    penDirty_ = penDirty_ || (flags & (DirtyPen | DirtyTransform));
    brushDirty_ = brushDirty_ || (flags & DirtyBrush);
  }

  // Points are mapped here since the records take device coordinates. A polyline gets a hollow
  // brush; a polygon uses the current brush and fill mode 2 for winding or 1 for odd-even.
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPolygonF poly;
    for (int i = 0; i < count; ++i) poly << transform_.map(points[i]);
    if (mode == PolylineMode) {
      SelectPen();
      SelectBrush(true);
      Poly(META_POLYLINE, poly);
      return;
    }
    SelectPen();
    SelectBrush(false);
    SetFillMode(mode == WindingMode ? 2 : 1);
    Poly(META_POLYGON, poly);
  }

  // The path is flattened with the transform applied, one polygon per subpath. Without a brush
  // each subpath becomes its own polyline; with a brush a single subpath becomes one polygon, and
  // several go into one poly-polygon holding the polygon count, then every point count, then all
  // points in order.
  void drawPath(const QPainterPath& path) override {
    const QList<QPolygonF> polys = path.toSubpathPolygons(transform_);
    if (polys.isEmpty()) return;
    const bool filled = brush_.style() != Qt::NoBrush;
    SelectPen();
    if (!filled) {
      SelectBrush(true);
      for (const QPolygonF& p : polys) Poly(META_POLYLINE, p);
      return;
    }
    SelectBrush(false);
    SetFillMode(path.fillRule() == Qt::WindingFill ? 2 : 1);
    if (polys.size() == 1) {
      Poly(META_POLYGON, polys.first());
      return;
    }
    Record r(META_POLYPOLYGON);
    r.U16(std::uint16_t(polys.size()));
    for (const QPolygonF& p : polys) r.U16(std::uint16_t(p.size()));
    for (const QPolygonF& p : polys)
      for (const QPointF& q : p) {
        r.I16(Clamp16(q.x()));
        r.I16(Clamp16(q.y()));
      }
    Emit(r);
  }

  void drawEllipse(const QRectF& rect) override {
    // Once rotation or shear is present the mapped bounding rectangle no longer describes the
    // ellipse, so QPaintEngine's default handles it and passes it on through the other draw calls.
    if (transform_.type() > QTransform::TxScale) {
      QPaintEngine::drawEllipse(rect);
      return;
    }
    const QRectF r = transform_.mapRect(rect);
    SelectPen();
    SelectBrush(false);
    // The ellipse parameters are written in reverse order: bottom, right, top, left.
    Record rec(META_ELLIPSE);
    rec.I16(Clamp16(r.bottom()));
    rec.I16(Clamp16(r.right()));
    rec.I16(Clamp16(r.top()));
    rec.I16(Clamp16(r.left()));
    Emit(rec);
  }

  // Each line becomes its own two-point polyline record.
  void drawLines(const QLineF* lines, int count) override {
    SelectPen();
    for (int i = 0; i < count; ++i) {
      QPolygonF p;
      p << transform_.map(lines[i].p1()) << transform_.map(lines[i].p2());
      Poly(META_POLYLINE, p);
    }
  }

  // Rectangles go through drawPolygon in odd-even mode, which maps the corners and fills them with
  // the current brush.
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRectF& r = rects[i];
      const QPointF pts[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
      drawPolygon(pts, 4, OddEvenMode);
    }
  }

  // A point is written as a polyline one unit long in x, because Poly writes nothing for fewer
  // than two points.
  void drawPoints(const QPointF* points, int count) override {
    SelectPen();
    for (int i = 0; i < count; ++i) {
      const QPointF p = transform_.map(points[i]);
      QPolygonF l;
      l << p << p + QPointF(1, 0);
      Poly(META_POLYLINE, l);
    }
  }

  // Writes a new font for every text item: height from the pixel size, or points times dpi over
  // 72, scaled by the square root of the transform's determinant, and escapement and orientation
  // from the rotation angle, negated, in tenths of a degree. For example 12 pt at 96 dpi without a
  // transform gives 16 pixels, stored as -16; a 30 degree rotation gives -300.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QFont f = item.font();
    const double angle = std::atan2(transform_.m12(), transform_.m11());
    const double scale = std::sqrt(std::abs(transform_.determinant()));
    double pixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpi_ / 72.0;
    pixels *= scale;
    // ASCII-only text is written as its own bytes with charset 0; any other text is converted to
    // GBK and given charset 134.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    const std::string bytes = ascii ? text.toStdString() : ToGbk(text.toStdString());

    Record font(META_CREATEFONTINDIRECT);
    font.I16(Clamp16(-pixels));  // negative: character height
    font.I16(0);
    const auto esc = std::int16_t(Round(-angle * 1800.0 / M_PI));
    font.I16(esc);
    font.I16(esc);
    font.I16(std::int16_t(f.bold() ? 700 : 400));
    const std::uint8_t flags[8] = {std::uint8_t(f.italic()),
                                   std::uint8_t(f.underline()),
                                   std::uint8_t(f.strikeOut()),
                                   std::uint8_t(ascii ? 0 : 134),
                                   0,
                                   0,
                                   0,
                                   0};
    font.Bytes(flags, 8);
    // At most 31 bytes of the face name are copied, so the zero-filled 32-byte field always ends
    // with a zero.
    char face[32] = {};
    const std::string family = ToGbk(f.family().toStdString());
    std::memcpy(face, family.data(), std::min<std::size_t>(family.size(), 31));
    font.Bytes(face, 32);
    ReplaceObject(fontSlot_, font);

    {
      // The text takes the pen's colour.
      Record r(META_SETTEXTCOLOR);
      r.Color(pen_.color());
      Emit(r);
    }
    // Character advances, so that a player with other font metrics
    // still places every character where Qt did: one entry per byte, a
    // two-byte character's advance on its first byte.
    std::vector<std::int16_t> dx;
    {
      const QFontMetricsF fm(f);
      // Advances add up unrounded in pen, and each step is the rounded distance from what has been
      // placed so far, so rounding errors do not accumulate: three advances of 6.4 give steps 6,
      // 7, 6. A surrogate pair is measured as one character.
      double pen = 0, placed = 0;
      for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        pen += fm.horizontalAdvance(ch) * scale;
        const auto step = std::int16_t(Round(pen - placed));
        placed += step;
        // Each character is converted to GBK on its own to learn how many bytes it takes in the
        // written string.
        const std::size_t bytesOfChar = ascii ? 1 : std::max<std::size_t>(1, ToGbk(ch.toStdString()).size());
        dx.push_back(step);
        for (std::size_t k = 1; k < bytesOfChar; ++k) dx.push_back(0);
      }
    }
    // Text beyond 16000 bytes is cut, and dx is cut or padded with zeros to exactly one entry per
    // written byte.
    const std::size_t length = std::min<std::size_t>(bytes.size(), 16000);
    dx.resize(length, 0);
    const QPointF at = transform_.map(p);
    Record r(META_EXTTEXTOUT);
    // y comes before x, then the byte count and an options word of 0; the string is padded to a
    // word before the advances follow.
    r.I16(Clamp16(at.y()));
    r.I16(Clamp16(at.x()));
    r.I16(std::int16_t(length));
    r.U16(0);
    r.Bytes(bytes.data(), length);
    r.Pad();
    for (std::int16_t d : dx) r.I16(d);
    Emit(r);
  }

  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    // Pixmaps are converted to an image and written like one.
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
  }

  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
    // Only the source rectangle is copied, as 24-bit RGB; a null result, such as from an empty
    // source rectangle, draws nothing.
    const QImage src = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB888);
    if (src.isNull()) return;
    const QRectF dst = transform_.mapRect(r);
    const int w = src.width(), h = src.height();
    // DIB rows are padded to a multiple of four bytes: width 5 needs 15 bytes, rounded up to 16.
    const int stride = (w * 3 + 3) & ~3;
    Record rec(META_STRETCHDIB);
    // After the raster operation and colour usage come source height, width, y and x, then
    // destination height, width, top and left, in this reverse order.
    rec.U32(0x00CC0020);  // SRCCOPY
    rec.U16(0);           // RGB colours
    rec.I16(std::int16_t(h));
    rec.I16(std::int16_t(w));
    rec.I16(0);
    rec.I16(0);
    rec.I16(Clamp16(dst.height()));
    rec.I16(Clamp16(dst.width()));
    rec.I16(Clamp16(dst.top()));
    rec.I16(Clamp16(dst.left()));
    // BITMAPINFOHEADER, 24 bits, bottom-up rows of BGR.
    rec.U32(40);
    rec.U32(std::uint32_t(w));
    rec.U32(std::uint32_t(h));
    rec.U16(1);
    rec.U16(24);
    rec.U32(0);
    rec.U32(std::uint32_t(stride * h));
    rec.U32(0);
    rec.U32(0);
    rec.U32(0);
    rec.U32(0);
    std::vector<std::uint8_t> row(std::size_t(stride), 0);
    // The last scan line is written first, and bytes 0 and 2 of each pixel are swapped; the
    // padding bytes of row stay zero from its construction.
    for (int y = h - 1; y >= 0; --y) {
      const std::uint8_t* s = src.constScanLine(y);
      for (int x = 0; x < w; ++x) {
        row[std::size_t(x * 3)] = s[x * 3 + 2];
        row[std::size_t(x * 3 + 1)] = s[x * 3 + 1];
        row[std::size_t(x * 3 + 2)] = s[x * 3];
      }
      rec.Bytes(row.data(), row.size());
    }
    Emit(rec);
  }

  // The finished file, filled by end() and read directly by WmfDevice.
  std::vector<unsigned char> file;

 private:
  void Emit(const Record& r) {
    // Size in 16-bit words: three for the 32-bit size and the function, plus the data rounded up;
    // five parameter bytes give 3 + 3 = 6 words and one zero pad byte. The largest size seen goes
    // into the header.
    const std::size_t words = 3 + (r.data().size() + 1) / 2;
    const std::size_t at = body_.size();
    body_.resize(at + 6);
    const std::uint32_t w32 = std::uint32_t(words);
    body_[at] = std::uint8_t(w32);
    body_[at + 1] = std::uint8_t(w32 >> 8);
    body_[at + 2] = std::uint8_t(w32 >> 16);
    body_[at + 3] = std::uint8_t(w32 >> 24);
    body_[at + 4] = std::uint8_t(r.function() & 0xFF);
    body_[at + 5] = std::uint8_t(r.function() >> 8);
    body_.insert(body_.end(), r.data().begin(), r.data().end());
    if (r.data().size() % 2) body_.push_back(0);
    maxRecord_ = std::max<std::uint32_t>(maxRecord_, w32);
  }

  void Poly(std::uint16_t function, const QPolygonF& poly) {
    // Fewer than two points write nothing; more than 8000 are cut to the first 8000, so the count
    // word and the points written agree.
    if (poly.size() < 2) return;
    Record r(function);
    r.I16(std::int16_t(std::min<qsizetype>(poly.size(), 8000)));
    for (qsizetype i = 0; i < std::min<qsizetype>(poly.size(), 8000); ++i) {
      r.I16(Clamp16(poly[i].x()));
      r.I16(Clamp16(poly[i].y()));
    }
    Emit(r);
  }

  void SetFillMode(std::uint16_t mode) {
    // Cached so that a run of shapes with one fill rule writes the mode once; fillMode_ starts at
    // 0, which no call passes, so the first filled shape always writes it.
    if (mode == fillMode_) return;
    fillMode_ = mode;
    Record r(META_SETPOLYFILLMODE);
    r.U16(mode);
    Emit(r);
  }

  // A new object takes the lowest free index of the object table, as in a
  // player; the object it replaces is deleted after the new one is selected.
  void ReplaceObject(int& slot, const Record& create) {
    int free = 0;
    while (free < int(slots_.size()) && slots_[std::size_t(free)]) ++free;
    // When every slot is taken the table grows by one; maxObjects_ keeps the highest slot ever
    // used plus one for the header's object count.
    if (free == int(slots_.size())) slots_.push_back(false);
    slots_[std::size_t(free)] = true;
    maxObjects_ = std::max(maxObjects_, free + 1);
    Emit(create);
    Record sel(META_SELECTOBJECT);
    sel.U16(std::uint16_t(free));
    Emit(sel);
    // The old object's slot is freed only after the new object is selected, so it can be reused by
    // the next object created.
    if (slot >= 0) Delete(slot);
    slot = free;
  }

  void Delete(int slot) {
    Record del(META_DELETEOBJECT);
    del.U16(std::uint16_t(slot));
    Emit(del);
    // Marking the slot free lets ReplaceObject hand out this index again.
    slots_[std::size_t(slot)] = false;
  }

  void SelectPen() {
    // A pen is created only when the Qt pen or the transform changed, or none exists yet. Qt
    // styles without a case here, such as custom dashes, become style 0.
    if (!penDirty_ && penSlot_ >= 0) return;
    penDirty_ = false;
    Record r(META_CREATEPENINDIRECT);
    std::uint16_t style = 0;
    switch (pen_.style()) {
      case Qt::NoPen:
        style = 5;
        break;
      case Qt::DashLine:
        style = 1;
        break;
      case Qt::DotLine:
        style = 2;
        break;
      case Qt::DashDotLine:
        style = 3;
        break;
      case Qt::DashDotDotLine:
        style = 4;
        break;
      default:
        style = 0;
        break;
    }
    const double scale = std::sqrt(std::abs(transform_.determinant()));
    const std::int16_t width =
        pen_.isCosmetic() ? std::int16_t(Round(pen_.widthF())) : Clamp16(pen_.widthF() * scale);
    r.U16(style);
    r.I16(width);
    r.I16(0);
    r.Color(pen_.color());
    ReplaceObject(penSlot_, r);
  }

  void SelectBrush(bool hollow) {
    const int wanted = hollow ? 1 : 0;
    // A brush is reused only if unchanged and of the same hollow kind, so switching between filled
    // shapes and polylines writes a new brush even for the same Qt brush. Hollow forces the
    // NoBrush case; styles without a case, such as gradients, become style 0 in the brush colour.
    if (!brushDirty_ && brushSlot_ >= 0 && brushHollow_ == wanted) return;
    brushDirty_ = false;
    brushHollow_ = wanted;
    Record r(META_CREATEBRUSHINDIRECT);
    std::uint16_t style = 0, hatch = 0;
    switch (hollow ? Qt::NoBrush : brush_.style()) {
      case Qt::NoBrush:
        style = 1;
        break;
      case Qt::HorPattern:
        style = 2;
        hatch = 0;
        break;
      case Qt::VerPattern:
        style = 2;
        hatch = 1;
        break;
      case Qt::FDiagPattern:
        style = 2;
        hatch = 2;
        break;
      case Qt::BDiagPattern:
        style = 2;
        hatch = 3;
        break;
      case Qt::CrossPattern:
        style = 2;
        hatch = 4;
        break;
      case Qt::DiagCrossPattern:
        style = 2;
        hatch = 5;
        break;
      default:
        style = 0;
        break;
    }
    r.U16(style);
    r.Color(brush_.color());
    r.U16(hatch);
    ReplaceObject(brushSlot_, r);
  }

  void BuildFile() {
    // The placeable header comes first: a fixed 32-bit value, a zero word, the box from 0,0 to
    // width,height, the dpi and a zero 32-bit field; its checksum is the XOR of those ten 16-bit
    // words. The metafile header then gives its own size of 9 words, the file size in words
    // counting its 18 bytes and all records, the object count (at least 1) and the largest record
    // size.
    file.clear();
    auto u16 = [this](std::uint16_t v) {
      file.push_back(std::uint8_t(v & 0xFF));
      file.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(std::uint16_t(v & 0xFFFF));
      u16(std::uint16_t(v >> 16));
    };
    // Placeable header.
    u32(0x9AC6CDD7);
    u16(0);
    u16(0);
    u16(0);
    u16(std::uint16_t(Clamp16(size_.width())));
    u16(std::uint16_t(Clamp16(size_.height())));
    u16(std::uint16_t(dpi_));
    u32(0);
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i)
      checksum ^= std::uint16_t(file[std::size_t(2 * i)] | (file[std::size_t(2 * i + 1)] << 8));
    u16(checksum);
    // Metafile header.
    u16(1);
    u16(9);
    u16(0x0300);
    u32(std::uint32_t((18 + body_.size()) / 2));
    u16(std::uint16_t(std::max(maxObjects_, 1)));
    u32(maxRecord_);
    u16(0);
    file.insert(file.end(), body_.begin(), body_.end());
  }

  QSize size_;
  int dpi_;
  std::vector<std::uint8_t> body_;
  // True for each index of the object table that holds an object.
  std::vector<bool> slots_;
  int maxObjects_ = 0;
  std::uint32_t maxRecord_ = 0;
  int penSlot_ = -1, brushSlot_ = -1, fontSlot_ = -1;
  // -1 until the first brush, then 1 while the selected brush is hollow and 0 otherwise.
  int brushHollow_ = -1;
  std::uint16_t fillMode_ = 0;
  bool penDirty_ = true, brushDirty_ = true;
  QTransform transform_;
  QPen pen_;
  QBrush brush_;
  QFont font_;
};

WmfDevice::WmfDevice(QSize size, int dpi)
    : size_(size), dpi_(dpi), engine_(std::make_unique<WmfPaintEngine>(size, dpi)) {}

WmfDevice::~WmfDevice() = default;

QPaintEngine* WmfDevice::paintEngine() const { return engine_.get(); }

int WmfDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      // Millimetres come from pixels and dpi: 800 pixels at 96 dpi give 212 mm.
      return int(Round(size_.width() * 25.4 / dpi_));
    case PdmHeightMM:
      return int(Round(size_.height() * 25.4 / dpi_));
    case PdmNumColors:
      return 0x7fffffff;
    case PdmDepth:
      return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return dpi_;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(QPaintDevice::devicePixelRatioFScale());
    default:
      return 0;
  }
}

// Returns a copy of the engine's buffer, empty before the painter has ended.
std::vector<unsigned char> WmfDevice::Bytes() const { return engine_->file; }

bool WmfDevice::SaveToFile(const std::string& fileName, std::string* error) const {
  // A failed or killed write leaves the old file as it was.
  const std::string_view bytes(reinterpret_cast<const char*>(engine_->file.data()), engine_->file.size());
  return WriteFileAtomically(fileName, bytes, error);
}

}  // namespace varuno
