/*
 * Converts between the plan's legend cell descriptions and the editable TLegendSheet, and reads
 * and writes sheets as JSON templates. SheetFromCells works in two passes: it settles row heights
 * and column widths from ranked size offers, then places the cells, dropping or shrinking ranges
 * that overlap. CellsFromSheet walks every grid position and emits one description per merged
 * range, plus one for each carrier position. The template side builds JSON in LegendTemplateBytes
 * and validates every field in ParseLegendTemplate before replacing the caller's sheet; the file
 * functions only add a bounded read or an atomic write around these.
 */
#include "dialogs/legendsheet.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <algorithm>
#include <map>

#include "base/atomicfile.h"

namespace varuno {
namespace {

// Every template carries this name and version, and the parser refuses any document whose format
// or version differs, even by version alone.
constexpr const char* kFormatName = "varuno-legend-template";
constexpr int kFormatVersion = 1;
// Far more than any legend needs; keeps a hostile file from filling memory.
constexpr std::size_t kMaxTemplateBytes = 4 * 1024 * 1024;
// Limit on one cell's text in bytes of its UTF-8 string after conversion, not in characters.
constexpr std::size_t kMaxCellText = 4000;

// Half-open test on both axes: a cell at Row 2 with RowSpan 3 holds rows 2, 3 and 4, but not row
// 5.
bool Contains(const TLegendSheetCell& c, int row, int col) {
  return row >= c.Row && row < c.Row + c.RowSpan && col >= c.Col && col < c.Col + c.ColSpan;
}

}  // namespace

// Linear scan that returns the first range holding the position. Both builders in this file keep
// ranges from overlapping, so at most one range can match.
const TLegendSheetCell* TLegendSheet::At(int row, int col) const {
  for (const TLegendSheetCell& c : Cells)
    if (Contains(c, row, col)) return &c;
  return nullptr;
}

// Reuses the const lookup; the const is cast away only on a pointer into this sheet, which is
// itself non-const here.
TLegendSheetCell* TLegendSheet::At(int row, int col) {
  return const_cast<TLegendSheetCell*>(static_cast<const TLegendSheet&>(*this).At(row, col));
}

// Adds at most one zero entry per axis. A sheet that already ends in a zero row and a zero column
// is left as it is, so repeated calls add nothing.
void TLegendSheet::EnsureCarriers() {
  if (RowHeights.empty() || RowHeights.back() != 0) RowHeights.push_back(0);
  if (ColWidths.empty() || ColWidths.back() != 0) ColWidths.push_back(0);
}

TLegendSheet SheetFromCells(const std::vector<TChartNote_CellDesc>& cells) {
  TLegendSheet sheet;
  // Positions are 1-based, so the largest Row/BottomRow seen is the row count, and likewise for
  // columns; an empty list gives a 0 by 0 grid.
  int rows = 0, cols = 0;
  for (const auto& d : cells) {
    rows = std::max({rows, int(d.Row), int(d.BottomRow)});
    cols = std::max({cols, int(d.Col), int(d.RightCol)});
  }
  // Capped at kMaxLegendLines, because cell positions must fit in one byte.
  rows = std::min(rows, kMaxLegendLines);
  cols = std::min(cols, kMaxLegendLines);
  // Sizes: a single-row cell gives its row's height (a zero-width carrier
  // cell is taken before any other); a merged cell only fills rows that
  // nothing else sized.
  std::vector<int> height(std::size_t(rows), -1), width(std::size_t(cols), -1);
  // rank holds the strength of the offer that last set each size. It is 3 for a single-row cell of
  // zero width (the carrier column), 2 for any other single-row cell, and 1 for an even share of a
  // merged cell. Only a strictly higher rank replaces a size, so among equal ranks the earliest
  // cell in the list wins.
  std::vector<int> heightRank(std::size_t(rows), 0), widthRank(std::size_t(cols), 0);
  // Indexes are 1-based; offers outside 1..size are ignored, and negative values become 0.
  auto offer = [](std::vector<int>& size, std::vector<int>& rank, int index, int value, int r) {
    if (index < 1 || index > int(size.size()) || r <= rank[std::size_t(index - 1)]) return;
    size[std::size_t(index - 1)] = std::max(0, value);
    rank[std::size_t(index - 1)] = r;
  };
  for (const auto& d : cells) {
    // A TopRow or LeftCol of 0 falls back to Row or Col, and the bottom or right edge is never
    // taken as lying before the top or left.
    const int top = d.TopRow ? d.TopRow : d.Row, bottom = std::max<int>(d.BottomRow, top);
    const int left = d.LeftCol ? d.LeftCol : d.Col, right = std::max<int>(d.RightCol, left);
    const int rs = bottom - top + 1, cs = right - left + 1;
    // A range over rows 2 to 4 with Height 61 offers 61/3 = 20 to each of those rows at rank 1. A
    // single-row cell in row 3 then overrides its row with its own height.
    if (rs == 1)
      offer(height, heightRank, top, d.Height, d.Width == 0 ? 3 : 2);
    else
      for (int r = top; r <= bottom; ++r) offer(height, heightRank, r, d.Height / rs, 1);
    if (cs == 1)
      offer(width, widthRank, left, d.Width, d.Height == 0 ? 3 : 2);
    else
      for (int c = left; c <= right; ++c) offer(width, widthRank, c, d.Width / cs, 1);
  }
  // Rows and columns that received no offer default to 18 and 72.
  for (int& h : height)
    if (h < 0) h = 18;
  for (int& w : width)
    if (w < 0) w = 72;
  sheet.RowHeights = height;
  sheet.ColWidths = width;
  for (const auto& d : cells) {
    const int top = d.TopRow ? d.TopRow : d.Row, bottom = std::max<int>(d.BottomRow, top);
    const int left = d.LeftCol ? d.LeftCol : d.Col, right = std::max<int>(d.RightCol, left);
    // Ranges that start outside the grid are skipped; spans that run past the grid are clipped to
    // its edge.
    if (top < 1 || left < 1 || top > rows || left > cols) continue;
    TLegendSheetCell c;
    c.Row = top;
    c.Col = left;
    c.RowSpan = std::min(bottom, rows) - top + 1;
    c.ColSpan = std::min(right, cols) - left + 1;
    // The horizontal part (1, 2 or 4) and the vertical part (8, 16 or 32) use separate bits, so
    // their sum keeps both.
    c.Align = int(d.HAlign) + int(d.VAlign);
    c.Text = d.Text;
    // A range that overlaps one already placed keeps only its first cell.
    bool overlaps = false;
    // Two ranges overlap when, on both axes, each one starts before the other one ends.
    for (const auto& o : sheet.Cells)
      if (c.Row < o.Row + o.RowSpan && o.Row < c.Row + c.RowSpan && c.Col < o.Col + o.ColSpan &&
          o.Col < c.Col + c.ColSpan)
        overlaps = true;
    // A plain cell that overlaps a placed range is dropped. An overlapping merged range shrinks to
    // its top-left cell, which is kept only when no placed range already covers that cell.
    if (overlaps) {
      if (c.RowSpan == 1 && c.ColSpan == 1) continue;
      c.RowSpan = c.ColSpan = 1;
      if (sheet.At(c.Row, c.Col)) continue;
    }
    // Plain cells without text or alignment are not stored; At answers null for them either way.
    if (c.RowSpan == 1 && c.ColSpan == 1 && c.Align == 0 && c.Text.empty()) continue;
    sheet.Cells.push_back(std::move(c));
  }
  // Adds the zero carrier row and column when the largest cell sizes left a non-zero last row or
  // column.
  sheet.EnsureCarriers();
  return sheet;
}

std::vector<TChartNote_CellDesc> CellsFromSheet(const TLegendSheet& sheet) {
  std::vector<TChartNote_CellDesc> out;
  // The last row and the last column found here are treated as the carriers.
  const int rows = std::min(sheet.Rows(), kMaxLegendLines), cols = std::min(sheet.Cols(), kMaxLegendLines);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      // Carrier positions always become 1x1 descriptions, even where a merged range reaches into
      // them.
      const bool carrier = r == rows || c == cols;
      const TLegendSheetCell* cell = sheet.At(r, c);
      int top = r, left = c, bottom = r, right = c;
      if (cell && !carrier) {
        // Merged ranges are clipped to stop before the carrier row and column.
        bottom = std::min(cell->Row + cell->RowSpan - 1, rows - 1);
        right = std::min(cell->Col + cell->ColSpan - 1, cols - 1);
        // One description per range, made at its last cell.
        if (r != bottom || c != right) continue;
        top = cell->Row;
        left = cell->Col;
      }
      TChartNote_CellDesc d;
      d.Row = uint8_t(top);
      d.Col = uint8_t(left);
      d.TopRow = uint8_t(top);
      d.LeftCol = uint8_t(left);
      d.BottomRow = uint8_t(bottom);
      d.RightCol = uint8_t(right);
      int h = 0, w = 0;
      // Sizes are summed over the range: rows of height 18 and 20 give a Height of 38. The sum is
      // clamped to the int16 range.
      for (int i = top; i <= bottom; ++i) h += sheet.RowHeights[std::size_t(i - 1)];
      for (int i = left; i <= right; ++i) w += sheet.ColWidths[std::size_t(i - 1)];
      d.Height = int16_t(std::clamp(h, 0, 32767));
      d.Width = int16_t(std::clamp(w, 0, 32767));
      // Text and alignment go only to the description whose top-left is the cell's own top-left;
      // other descriptions carry just their range and size.
      const bool own = cell && cell->Row == top && cell->Col == left;
      if (own) {
        // The low three bits are the horizontal part and the remaining bits of the low byte are
        // the vertical part: 9 splits into HAlign 1 and VAlign 8.
        d.HAlign = uint8_t(cell->Align & 7);
        d.VAlign = uint8_t(cell->Align & ~7 & 0xFF);
        d.Text = cell->Text;
      }
      out.push_back(std::move(d));
    }
  return out;
}

// --- templates -----------------------------------------------------------------

std::string LegendTemplateBytes(const TLegendSheet& sheet) {
  // Spans of 1 and an alignment of 0 are left out of the JSON. The parser supplies the same values
  // when these keys are missing, so a save followed by a load restores them.
  QJsonObject root;
  root["format"] = kFormatName;
  root["version"] = kFormatVersion;
  QJsonArray heights, widths, cells;
  for (int h : sheet.RowHeights) heights.append(h);
  for (int w : sheet.ColWidths) widths.append(w);
  for (const auto& c : sheet.Cells) {
    QJsonObject o;
    o["row"] = c.Row;
    o["col"] = c.Col;
    if (c.RowSpan != 1) o["rowSpan"] = c.RowSpan;
    if (c.ColSpan != 1) o["colSpan"] = c.ColSpan;
    if (c.Align != 0) o["align"] = c.Align;
    o["text"] = QString::fromStdString(c.Text);
    cells.append(o);
  }
  root["rowHeights"] = heights;
  root["colWidths"] = widths;
  root["cells"] = cells;
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

bool ParseLegendTemplate(const std::string& bytes, TLegendSheet* sheet, std::string* error) {
  // *sheet is assigned only after every check passes, so any failure leaves the caller's sheet
  // untouched.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The size limit is checked before parsing, so oversized input is never handed to the JSON
  // parser.
  if (bytes.size() > kMaxTemplateBytes) return fail("file too large");
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) return fail("not a legend template");
  const QJsonObject root = doc.object();
  if (root["format"].toString() != kFormatName) return fail("not a legend template");
  // toInt(-1) makes a missing or non-integer version read as -1, which fails the check.
  if (root["version"].toInt(-1) != kFormatVersion) return fail("unknown template version");
  // Each size array must be non-empty, hold at most kMaxLegendLines entries, and hold only whole
  // numbers from 0 to kMaxLegendSize: 18.5, -1 and 2001 are all refused.
  auto sizes = [&](const char* key, std::vector<int>& out) {
    const QJsonValue v = root[key];
    if (!v.isArray()) return false;
    const QJsonArray a = v.toArray();
    if (a.isEmpty() || a.size() > kMaxLegendLines) return false;
    for (const QJsonValue& x : a) {
      if (!x.isDouble()) return false;
      const double d = x.toDouble();
      if (d != int(d) || d < 0 || d > kMaxLegendSize) return false;
      out.push_back(int(d));
    }
    return true;
  };
  TLegendSheet s;
  if (!sizes("rowHeights", s.RowHeights) || !sizes("colWidths", s.ColWidths))
    return fail("bad row or column sizes");
  const QJsonValue cv = root["cells"];
  if (!cv.isArray()) return fail("no cell list");
  const QJsonArray cells = cv.toArray();
  // Non-overlapping cells cannot outnumber the grid positions, so a longer list is refused before
  // any cell is read.
  if (cells.size() > s.Rows() * s.Cols()) return fail("too many cells");
  // A missing key takes its fallback, while a present key must be a whole number. Row and col fall
  // back to -1, so a cell without them fails the range check below.
  auto whole = [](const QJsonObject& o, const char* key, int fallback, int* out) {
    const QJsonValue v = o[key];
    if (v.isUndefined()) {
      *out = fallback;
      return true;
    }
    if (!v.isDouble() || v.toDouble() != int(v.toDouble())) return false;
    *out = int(v.toDouble());
    return true;
  };
  for (const QJsonValue& x : cells) {
    if (!x.isObject()) return fail("bad cell");
    const QJsonObject o = x.toObject();
    TLegendSheetCell c;
    if (!whole(o, "row", -1, &c.Row) || !whole(o, "col", -1, &c.Col) || !whole(o, "rowSpan", 1, &c.RowSpan) ||
        !whole(o, "colSpan", 1, &c.ColSpan) || !whole(o, "align", 0, &c.Align))
      return fail("bad cell");
    // The range must lie fully inside the sheet as read, including its carrier row and column.
    if (c.Row < 1 || c.Col < 1 || c.RowSpan < 1 || c.ColSpan < 1 || c.Row + c.RowSpan - 1 > s.Rows() ||
        c.Col + c.ColSpan - 1 > s.Cols())
      return fail("cell outside the sheet");
    // An alignment of 9 (left plus top) passes. An alignment of 3 fails, because the left and
    // right bits together form no single horizontal part.
    const int h = c.Align & 7, v = c.Align & ~7;
    if (c.Align < 0 || (h != 0 && h != kAlignLeft && h != kAlignRight && h != kAlignHCenter) ||
        (v != 0 && v != kAlignTop && v != kAlignBottom && v != kAlignVCenter))
      return fail("bad alignment");
    // The text key is optional and reads as an empty string when missing, but any non-string value
    // is refused.
    if (!o["text"].isUndefined() && !o["text"].isString()) return fail("bad cell text");
    c.Text = o["text"].toString().toStdString();
    if (c.Text.size() > kMaxCellText) return fail("cell text too long");
    // Overlaps are refused here, whereas SheetFromCells shrinks or drops overlapping ranges.
    for (const auto& other : s.Cells)
      if (c.Row < other.Row + other.RowSpan && other.Row < c.Row + c.RowSpan &&
          c.Col < other.Col + other.ColSpan && other.Col < c.Col + c.ColSpan)
        return fail("overlapping cells");
    s.Cells.push_back(std::move(c));
  }
  // EnsureCarriers can add a row or column, so 255 sizes with a non-zero last entry become 256;
  // the limit is therefore checked again afterwards.
  s.EnsureCarriers();
  if (s.Rows() > kMaxLegendLines || s.Cols() > kMaxLegendLines) return fail("too many rows or columns");
  *sheet = std::move(s);
  return true;
}

bool SaveLegendTemplate(const std::string& path, const TLegendSheet& sheet, std::string* error) {
  // The bytes written are exactly what LegendTemplateBytes produces, so anything saved here parses
  // back through ParseLegendTemplate.
  return WriteFileAtomically(path, LegendTemplateBytes(sheet), error);
}

bool LoadLegendTemplate(const std::string& path, TLegendSheet* sheet, std::string* error) {
  std::string bytes;
  // The file is read under the same byte limit that the parser enforces, and a failed read leaves
  // *sheet unchanged.
  if (!ReadWholeFile(path, bytes, kMaxTemplateBytes, error)) return false;
  return ParseLegendTemplate(bytes, sheet, error);
}

}  // namespace varuno
