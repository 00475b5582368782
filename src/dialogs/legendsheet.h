#pragma once
// The legend as a cell sheet: rows and columns with their sizes, merged
// ranges, texts and alignment values. The legend editor shows a sheet in its
// grid; this file turns the plan's legend cells into a sheet and back, and
// reads and writes legend templates (".tz", a small JSON document described
// in docs/legend-template.md).
//
// The plan keeps the column widths in a row of zero height and the row
// heights in a column of zero width (the "carriers", the last row and the
// last column of the sheet); the chart lays the legend out from them. A
// sheet always ends in such a row and column.
#include <string>
#include <vector>

#include "model/records.h"

namespace varuno {

// Alignment value of a cell as the legend stores it: one horizontal part
// (1 left, 2 right, 4 centre) plus one vertical part (8 top, 16 bottom,
// 32 middle). 0 means centred both ways.
constexpr int kAlignLeft = 1, kAlignRight = 2, kAlignHCenter = 4;
constexpr int kAlignTop = 8, kAlignBottom = 16, kAlignVCenter = 32;

struct TLegendSheetCell {
  int Row = 1, Col = 1;  // 1-based top-left of the cell or merged range
  int RowSpan = 1, ColSpan = 1;
  int Align = 0;
  std::string Text;
  friend bool operator==(const TLegendSheetCell&, const TLegendSheetCell&) = default;
};

struct TLegendSheet {
  std::vector<int> RowHeights;  // one per row; the last is the carrier (0)
  std::vector<int> ColWidths;   // one per column; the last is the carrier (0)
  // Cells with a text, an alignment or a span; the others are empty.
  std::vector<TLegendSheetCell> Cells;

  int Rows() const { return int(RowHeights.size()); }
  int Cols() const { return int(ColWidths.size()); }
  // The cell whose range holds (row, col); null for a plain empty cell.
  const TLegendSheetCell* At(int row, int col) const;
  TLegendSheetCell* At(int row, int col);
  // Appends a zero row or column when the last one is not a carrier.
  void EnsureCarriers();
  friend bool operator==(const TLegendSheet&, const TLegendSheet&) = default;
};

// Largest number of rows or columns a sheet may have (the plan keeps cell
// positions in one byte).
constexpr int kMaxLegendLines = 255;
// Largest row height or column width accepted from a template, in pixels.
constexpr int kMaxLegendSize = 2000;

// The sheet of the plan's legend cells. Row heights come from the cells of
// one row (the carrier column first), column widths likewise; a size found
// only on merged cells is shared out evenly.
TLegendSheet SheetFromCells(const std::vector<TChartNote_CellDesc>& cells);
// The plan's legend cells of a sheet: one per merged range or plain cell,
// in row order, with its range, its size (sums over a merged range), its
// alignment parts and its text. Cells of the carrier row and column count
// one by one.
std::vector<TChartNote_CellDesc> CellsFromSheet(const TLegendSheet& sheet);

// Legend templates. Both answer false with a reason in *error; a template
// that cannot be read leaves *sheet as it was.
bool SaveLegendTemplate(const std::string& path, const TLegendSheet& sheet, std::string* error);
bool LoadLegendTemplate(const std::string& path, TLegendSheet* sheet, std::string* error);
// The same on bytes (what the files hold).
std::string LegendTemplateBytes(const TLegendSheet& sheet);
bool ParseLegendTemplate(const std::string& bytes, TLegendSheet* sheet, std::string* error);

}  // namespace varuno
