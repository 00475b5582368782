#pragma once
// Tfm_TZAttribute, "图注属性": the legend of a plan as an editable cell sheet
// (texts, merged cells, alignment, macros such as {ProjectName} that the
// chart fills in), the description text beside it, its margins, size and
// place. The dialog works on copies and hands them back only when accepted.
#include <QDialog>
#include <functional>
#include <vector>

#include "dialogs/legendsheet.h"
#include "model/records.h"

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace varuno {

class TPlan;

class Tfm_TZAttribute : public QDialog {
  Q_OBJECT
 public:
  // note and cells: the plan's legend record and cells; font: the screen
  // font of legend contents ("图注内容") the grid shows its texts in.
  Tfm_TZAttribute(const TChartNote& note, const std::vector<TChartNote_CellDesc>& cells, const TFontRec& font,
                  QWidget* parent = nullptr);

  // The accepted legend (meaningful after "确定").
  const TChartNote& Note() const { return note_; }
  const std::vector<TChartNote_CellDesc>& Cells() const { return cells_; }

  // The sheet as the grid shows it now.
  TLegendSheet Sheet() const;
  void SetSheet(const TLegendSheet& sheet);

  // Where the template file dialogs come from; tests put an answer here.
  // Empty means cancelled.
  std::function<QString(bool save)> AskTemplateFile;

  QPlainTextEdit* mmTzDesc;
  QLineEdit* edLeft;
  QLineEdit* edRight;
  QLineEdit* edTop;
  QLineEdit* edLine;
  QLineEdit* edWidth;
  QLineEdit* edHeight;
  QComboBox* cbShowStyle;
  QTableWidget* Cell1;
  QListWidget* lbMacros;
  QWidget* pnMacros;
  QAction* tbLeft;
  QAction* tbHCenter;
  QAction* tbRight;
  QAction* tbTop;
  QAction* tbVCenter;
  QAction* tbBottom;

 public slots:
  void OkClick();
  void DefaultClick();
  void MergeCells();
  void SplitCells();
  void InsertColumns();
  void InsertRows();
  void AppendColumns();
  void AppendRows();
  void DeleteColumns();
  void DeleteRows();
  void ToggleMacros();
  void SaveTemplate();
  void OpenTemplate();
  // Width and height boxes applied (on leaving them or Enter): false when
  // the value is refused.
  bool ApplyWidth();
  bool ApplyHeight();
  // The macro of a list row written into the current cell's range.
  void PutMacro(int listRow);
  // The macro text ("{ProjectName}") of a list row.
  QString MacroOf(int listRow) const;
  // Drops a macro on the cell at (row, col) (0-based grid position).
  void DropMacro(const QString& macro, int row, int col);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadGrid(const TLegendSheet& sheet);
  void ShowTotals();
  void AlignButton(QAction* button, int part, bool horizontal);
  void ShowAlignOf(int row, int col);
  int AlignOf(int row, int col) const;
  void SetAlign(int row, int col, int value);
  void ApplySizes();
  QTableWidgetItem* ItemAt(int row, int col);
  // The selection as 0-based (top, left, bottom, right) within the visible
  // rows and columns; false without one.
  bool SelectedRect(int& top, int& left, int& bottom, int& right) const;
  int ContentRows() const;
  int ContentCols() const;
  bool CheckSpace(QLineEdit* box);

  TChartNote note_;
  std::vector<TChartNote_CellDesc> cells_;
  std::vector<int> rowHeights_, colWidths_;
  bool loading_ = false;
};

// Opens the legend editor on a plan; on "确定" the plan's legend record and
// cells are replaced. True when accepted.
bool RunLegendDialog(QWidget* parent, TPlan& plan);

}  // namespace varuno
