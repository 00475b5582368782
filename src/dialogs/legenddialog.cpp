/*
 * Runs the legend properties dialog, which edits a copy of a chart note record and its cell
 * descriptions. The cells become a sheet shown in a QTableWidget, where the user edits the cells'
 * text and alignment, merges cells, and inserts or deletes rows and columns. The user also edits
 * the description text, margins, total size and placement. Every structural edit follows one path:
 * Sheet() reads the table back into a TLegendSheet, a helper changes that sheet, and LoadGrid
 * rebuilds the table from it. rowHeights_ and colWidths_ mirror the section sizes, and loading_
 * stops the resize handlers and size boxes from writing back while the table is rebuilt. OkClick
 * checks the inputs and writes them into note_ and cells_; RunLegendDialog copies these into the
 * plan only when the dialog is accepted.
 */
#include "dialogs/legenddialog.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "base/gbk.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"
#include "model/plan.h"

namespace varuno {
namespace {

// Dialog width without the macro panel; the panel gets exactly the difference to kWideWidth (192),
// so toggling it leaves the main part's width unchanged.
constexpr int kNarrowWidth = 600;
constexpr int kWideWidth = 792;
// Insert and append are refused once the content row or column count is above this, so the grid
// stops growing after it passes 16; a single insert of several lines can still carry it past that.
constexpr int kMaxInsertLines = 16;
// Compared in OkClick with the GBK length of the description after its line ends have become CRLF.
constexpr std::size_t kNoteTextBytes = 2046;  // the 2048-byte area less its two closing zeros
// Item data role holding the record's alignment value, kept beside Qt's text alignment so Sheet()
// can read back the exact value.
constexpr int kAlignRole = Qt::UserRole + 1;

// Each entry is a caption followed by a {Name} macro; TMacroList drags the text from '{' on, and
// MacroOf takes just the braced part.
const char* const kMacros[] = {
    "工程开始时间{StartTime}",
    "工程结束时间{EndTime}",
    "当前日期{Today}",
    "工程负责人{Leader}",
    "网图编制人{Author}",
    "工期{RunTime}",
    "工程名称{ProjectName}",
    "施工单位{ConstructCorp}",
    "设计单位{DesignCorp}",
    "监理单位{SuperviseCorp}",
    "描述{Desc}",
    "图例(关键工作){KeyWork}",
    "图例(一般工作){Work}",
    "图例(虚工作){VirtWork}",
    "图例(时差){TimeDiff}",
};

const char* const kTemplateFilter = "Varuno网络计划图注格式(*.tz)";

// The low three bits choose the horizontal part and the remaining bits the vertical part. Any
// value that is not left/right or top/bottom maps to centre, so 0, the value of new items, shows
// centred both ways.
Qt::Alignment QtAlignOf(int value) {
  Qt::Alignment a;
  switch (value & 7) {
    case kAlignLeft:
      a |= Qt::AlignLeft;
      break;
    case kAlignRight:
      a |= Qt::AlignRight;
      break;
    default:
      a |= Qt::AlignHCenter;
  }
  switch (value & ~7) {
    case kAlignTop:
      a |= Qt::AlignTop;
      break;
    case kAlignBottom:
      a |= Qt::AlignBottom;
      break;
    default:
      a |= Qt::AlignVCenter;
  }
  return a;
}

// The macro list: dragging an item carries its macro as text.
class TMacroList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  // Only the first dragged item counts; for "X{Name}" the drag carries "{Name}". The drop handler
  // later trims anything after the first '}'. With no items, an empty QMimeData is still returned.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    auto* m = new QMimeData;
    if (!items.isEmpty()) {
      const QString t = items.first()->text();
      const int open = t.indexOf('{');
      m->setText(open >= 0 ? t.mid(open) : t);
    }
    return m;
  }
};

// Inserting n lines before position at (0-based) and removing [from, to] in
// a sheet, keeping merged ranges whole where they can be.
void InsertLines(TLegendSheet& s, bool rows, int at, int n, int size) {
  // Sizes are 0-based while cell Row/Col are 1-based, hence the first - 1 below. The n new lines
  // all get the given size.
  auto& sizes = rows ? s.RowHeights : s.ColWidths;
  sizes.insert(sizes.begin() + at, std::size_t(n), size);
  // Cells starting at or after the insert point move down by n; a cell starting before it but
  // reaching it grows by n. Example: Row 2 with RowSpan 3 covers 1..3 (0-based); inserting at 2
  // gives RowSpan 4.
  for (auto& c : s.Cells) {
    int& first = rows ? c.Row : c.Col;
    int& span = rows ? c.RowSpan : c.ColSpan;
    if (first - 1 >= at)
      first += n;
    else if (first - 1 + span - 1 >= at)
      span += n;
  }
}

// Removes lines from..to (0-based, inclusive); cells are copied, changed and collected into a new
// list.
void RemoveLines(TLegendSheet& s, bool rows, int from, int to) {
  auto& sizes = rows ? s.RowHeights : s.ColWidths;
  const int n = to - from + 1;
  sizes.erase(sizes.begin() + from, sizes.begin() + to + 1);
  std::vector<TLegendSheetCell> kept;
  for (auto c : s.Cells) {
    int& first = rows ? c.Row : c.Col;
    int& span = rows ? c.RowSpan : c.ColSpan;
    const int a = first - 1, b = first - 1 + span - 1;  // 0-based range
    if (a >= from && b <= to) continue;                 // wholly removed
    // Cells wholly after the range shift up by n. Otherwise the cell only partly overlaps: it
    // loses the overlapped lines, and if it started inside the range it now starts at from.
    // Example: from 2, to 3; a cell covering 3..5 loses one line and now covers 2..3.
    if (a > to) {
      first -= n;
    } else {
      const int overlap = std::max(0, std::min(b, to) - std::max(a, from) + 1);
      span -= overlap;
      if (a >= from) first = from + 1;
    }
    kept.push_back(std::move(c));
  }
  s.Cells = std::move(kept);
}

}  // namespace

// Works on copies: note_ and cells_ change only in OkClick, and the legend font is used only for
// the table's display.
Tfm_TZAttribute::Tfm_TZAttribute(const TChartNote& note, const std::vector<TChartNote_CellDesc>& cells,
                                 const TFontRec& font, QWidget* parent)
    : QDialog(parent), note_(note), cells_(cells) {
  setObjectName("Tfm_TZAttribute");
  setWindowTitle(QStringLiteral("图注属性"));
  resize(kNarrowWidth, 520);

  // Left: the macro panel, hidden until asked for.
  pnMacros = new QWidget(this);
  pnMacros->setObjectName("pnMacros");
  auto* macroLayout = new QVBoxLayout(pnMacros);
  macroLayout->setContentsMargins(0, 0, 0, 0);
  lbMacros = new TMacroList(pnMacros);
  lbMacros->setObjectName("lbMacros");
  for (const char* m : kMacros) lbMacros->addItem(QString::fromUtf8(m));
  lbMacros->setDragEnabled(true);
  lbMacros->setDragDropMode(QAbstractItemView::DragOnly);
  auto* help = new QPlainTextEdit(pnMacros);
  help->setReadOnly(true);
  help->setPlainText(
      QStringLiteral("宏写作 {名称}，例如 {ProjectName}；图注画出时换成工程的数据。\n"
                     "双击列表中的一项，或把它拖到单元格上，即把宏填入单元格。"));
  help->setMaximumHeight(90);
  macroLayout->addWidget(lbMacros);
  macroLayout->addWidget(help);
  // The panel width equals the two dialog widths' difference, so ToggleMacros can widen the dialog
  // by exactly the panel.
  pnMacros->setFixedWidth(kWideWidth - kNarrowWidth);
  pnMacros->hide();
  // A double-click writes the item's macro into the current cell, replacing its text.
  connect(lbMacros, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { PutMacro(lbMacros->row(item)); });

  // Right: description, boxes, the grid with its tool bar, the buttons.
  auto* main = new QWidget(this);
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  auto* descBox = new QVBoxLayout;
  descBox->addWidget(new QLabel(QStringLiteral("网络图说明"), main));
  mmTzDesc = new QPlainTextEdit(main);
  mmTzDesc->setObjectName("mmTzDesc");
  mmTzDesc->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmTzDesc->setMaximumHeight(110);
  // Caps the description at 1600 characters. The blocker keeps setPlainText from re-entering this
  // handler, and the cursor is moved to the end because setPlainText moves it to the start. The
  // GBK byte limit is checked separately in OkClick.
  connect(mmTzDesc, &QPlainTextEdit::textChanged, this, [this] {
    // At most 1600 characters.
    const QString t = mmTzDesc->toPlainText();
    if (t.size() <= 1600) return;
    QSignalBlocker block(mmTzDesc);
    mmTzDesc->setPlainText(t.left(1600));
    mmTzDesc->moveCursor(QTextCursor::End);
  });
  descBox->addWidget(mmTzDesc);
  top->addLayout(descBox, 1);

  auto* form = new QGridLayout;
  // Margin boxes allow 3 digits and size boxes 4; InstallDigitKeyFilter turns other typed
  // characters into the digit 1.
  auto box = [&](const char* name, const char* caption, const char* hint, int maxLength, int row, int col) {
    auto* e = new QLineEdit(main);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setToolTip(QString::fromUtf8(hint));
    e->setFixedWidth(52);
    InstallDigitKeyFilter(e);
    form->addWidget(new QLabel(QString::fromUtf8(caption), main), row, col);
    form->addWidget(e, row, col + 1);
    return e;
  };
  edLeft = box("edLeft", "左边距", "网图说明的左边距", 3, 0, 0);
  edRight = box("edRight", "右边距", "网图说明的右边距", 3, 0, 2);
  edTop = box("edTop", "上边距", "网图说明的上边距", 3, 1, 0);
  edLine = box("edLine", "行间距", "网图说明的行间距", 3, 1, 2);
  edWidth = box("edWidth", "图注宽", "图注总宽度", 4, 2, 0);
  edHeight = box("edHeight", "图注高", "图注总高度", 4, 2, 2);
  cbShowStyle = new QComboBox(main);
  cbShowStyle->setObjectName("cbShowStyle");
  cbShowStyle->addItems({QStringLiteral("居右"), QStringLiteral("居下"), QStringLiteral("不显示")});
  form->addWidget(new QLabel(QStringLiteral("显示"), main), 3, 0);
  form->addWidget(cbShowStyle, 3, 1, 1, 3);
  top->addLayout(form);
  mainLayout->addLayout(top);

  // A box is checked when the user changed it and leaves it (or presses Enter).
  for (QLineEdit* e : {edLeft, edRight, edTop, edLine})
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      // The modified flag is cleared only when the value passes. A rejected value stays modified
      // and is checked again next time, while ReadRange has put focus back in the box.
      if (e->isModified() && CheckSpace(e)) e->setModified(false);
    });
  connect(edWidth, &QLineEdit::editingFinished, this, [this] {
    // ApplyWidth rescales the columns; ShowTotals then rewrites the box with setText, which clears
    // the modified flag again, so rewriting it does not re-trigger this handler.
    if (edWidth->isModified() && ApplyWidth()) edWidth->setModified(false);
  });
  connect(edHeight, &QLineEdit::editingFinished, this, [this] {
    if (edHeight->isModified() && ApplyHeight()) edHeight->setModified(false);
  });

  auto* bar1 = new QToolBar(main);
  auto* bar2 = new QToolBar(main);
  auto* bar3 = new QToolBar(main);
  bar1->setObjectName("tbCell");
  for (QToolBar* b : {bar1, bar2, bar3}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mainLayout->addWidget(b);
  }
  // Adds a text action to a bar; the six alignment actions are checkable so AlignButton can read
  // whether the user just pressed or released them.
  auto act = [&](QToolBar* bar, const char* name, const char* text, bool checkable = false) {
    QAction* a = bar->addAction(QString::fromUtf8(text));
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
  };
  tbLeft = act(bar1, "tbLeft", "居左", true);
  tbHCenter = act(bar1, "tbHCenter", "水平居中", true);
  tbRight = act(bar1, "tbRight", "居右", true);
  bar1->addSeparator();
  tbTop = act(bar1, "tbTop", "居上", true);
  tbVCenter = act(bar1, "tbVCenter", "垂直居中", true);
  tbBottom = act(bar1, "tbBottom", "居下", true);
  bar1->addSeparator();
  QAction* merge = act(bar1, "tbMerge", "合并单元格");
  QAction* split = act(bar1, "tbSplit", "拆分单元格");
  QAction* insCol = act(bar2, "tbInsertCol", "插入一列");
  QAction* insRow = act(bar2, "tbInsertRow", "插入一行");
  QAction* appCol = act(bar2, "tbAppendCol", "末尾追加一列");
  QAction* appRow = act(bar2, "tbAppendRow", "末尾追加一行");
  QAction* delCol = act(bar2, "tbDeleteCol", "删除一列");
  QAction* delRow = act(bar2, "tbDeleteRow", "删除一行");
  QAction* macros = act(bar3, "tbMacros", "添加工程信息到图注属性");
  QAction* saveT = act(bar3, "tbSaveTemplate", "把当前Cell样式存盘");
  QAction* openT = act(bar3, "tbOpenTemplate", "打开Cell样式模板");
  // true marks the horizontal part of the alignment value and false the vertical part.
  connect(tbLeft, &QAction::triggered, this, [this](bool) { AlignButton(tbLeft, kAlignLeft, true); });
  connect(tbHCenter, &QAction::triggered, this,
          [this](bool) { AlignButton(tbHCenter, kAlignHCenter, true); });
  connect(tbRight, &QAction::triggered, this, [this](bool) { AlignButton(tbRight, kAlignRight, true); });
  connect(tbTop, &QAction::triggered, this, [this](bool) { AlignButton(tbTop, kAlignTop, false); });
  connect(tbVCenter, &QAction::triggered, this,
          [this](bool) { AlignButton(tbVCenter, kAlignVCenter, false); });
  connect(tbBottom, &QAction::triggered, this, [this](bool) { AlignButton(tbBottom, kAlignBottom, false); });
  connect(merge, &QAction::triggered, this, &Tfm_TZAttribute::MergeCells);
  connect(split, &QAction::triggered, this, &Tfm_TZAttribute::SplitCells);
  connect(insCol, &QAction::triggered, this, &Tfm_TZAttribute::InsertColumns);
  connect(insRow, &QAction::triggered, this, &Tfm_TZAttribute::InsertRows);
  connect(appCol, &QAction::triggered, this, &Tfm_TZAttribute::AppendColumns);
  connect(appRow, &QAction::triggered, this, &Tfm_TZAttribute::AppendRows);
  connect(delCol, &QAction::triggered, this, &Tfm_TZAttribute::DeleteColumns);
  connect(delRow, &QAction::triggered, this, &Tfm_TZAttribute::DeleteRows);
  connect(macros, &QAction::triggered, this, &Tfm_TZAttribute::ToggleMacros);
  connect(saveT, &QAction::triggered, this, &Tfm_TZAttribute::SaveTemplate);
  connect(openT, &QAction::triggered, this, &Tfm_TZAttribute::OpenTemplate);

  // A minimum section size of 1 lets small stored sizes show as they are. Drops on the viewport
  // are handled in eventFilter, which the dialog installs here.
  Cell1 = new QTableWidget(main);
  Cell1->setObjectName("Cell1");
  Cell1->setFont(FontFromRec(font));
  Cell1->horizontalHeader()->setMinimumSectionSize(1);
  Cell1->verticalHeader()->setMinimumSectionSize(1);
  Cell1->setAcceptDrops(true);
  Cell1->viewport()->setAcceptDrops(true);
  Cell1->viewport()->installEventFilter(this);
  Cell1->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #404040; }"));
  // A border dragged by the user is stored in colWidths_ and the totals are refreshed. Resizes
  // made while loading_ is set come from ApplySizes and are ignored.
  connect(Cell1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    if (loading_ || i < 0 || i >= int(colWidths_.size())) return;
    colWidths_[std::size_t(i)] = size;
    ShowTotals();
  });
  connect(Cell1->verticalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    if (loading_ || i < 0 || i >= int(rowHeights_.size())) return;
    rowHeights_[std::size_t(i)] = size;
    ShowTotals();
  });
  // Both a click and keyboard movement refresh the alignment buttons from the cell now current.
  connect(Cell1, &QTableWidget::cellClicked, this, [this](int r, int c) { ShowAlignOf(r, c); });
  connect(Cell1, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
    if (r >= 0 && c >= 0) ShowAlignOf(r, c);
  });
  mainLayout->addWidget(Cell1, 1);

  auto* buttons = new QHBoxLayout;
  auto* btDefault = new QPushButton(QStringLiteral("默认格式"), main);
  btDefault->setObjectName("btDefault");
  auto* btOk = new QPushButton(QStringLiteral("确定"), main);
  btOk->setObjectName("btOk");
  btOk->setDefault(true);
  auto* btCancel = new QPushButton(QStringLiteral("取消"), main);
  btCancel->setObjectName("btCancel");
  buttons->addWidget(btDefault);
  buttons->addStretch(1);
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  mainLayout->addLayout(buttons);
  connect(btDefault, &QPushButton::clicked, this, &Tfm_TZAttribute::DefaultClick);
  connect(btOk, &QPushButton::clicked, this, &Tfm_TZAttribute::OkClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* outer = new QHBoxLayout(this);
  outer->addWidget(pnMacros);
  outer->addWidget(main, 1);

  // The record's values.
  edLeft->setText(QString::number(note_.DescLeftSpace));
  edRight->setText(QString::number(note_.DescRightSpace));
  edTop->setText(QString::number(note_.DescTopSpace));
  edLine->setText(QString::number(note_.DescLineSpace));
  // A NotePlace above 2 shows as the last choice, so the index is always valid.
  cbShowStyle->setCurrentIndex(std::min<int>(note_.NotePlace, 2));
  // The stored text is cut at its first NUL, and CRLF or lone CR become \n for the editor; OkClick
  // turns \n back into CRLF.
  const std::string text = note_.NoteText.substr(0, note_.NoteText.find('\0'));
  mmTzDesc->setPlainText(Q(text).replace("\r\n", "\n").replace('\r', '\n'));
  LoadGrid(SheetFromCells(cells_));
}

// --- the grid ------------------------------------------------------------------------

QTableWidgetItem* Tfm_TZAttribute::ItemAt(int row, int col) {
  // Creates the item on demand, with alignment value 0 (centred), so text and alignment can be set
  // on cells Qt has no item for yet.
  QTableWidgetItem* item = Cell1->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    item->setTextAlignment(QtAlignOf(0));
    item->setData(kAlignRole, 0);
    Cell1->setItem(row, col, item);
  }
  return item;
}

// Rebuilds the table wholly from the sheet. loading_ stays set until the sizes are applied, so the
// section-resize handlers and ApplyWidth/ApplyHeight do not write back. Sheet cells are 1-based,
// hence the - 1, and a span is set only when the cell covers more than one line.
void Tfm_TZAttribute::LoadGrid(const TLegendSheet& sheet) {
  loading_ = true;
  Cell1->clear();
  Cell1->clearSpans();
  Cell1->setRowCount(sheet.Rows());
  Cell1->setColumnCount(sheet.Cols());
  rowHeights_ = sheet.RowHeights;
  colWidths_ = sheet.ColWidths;
  for (const auto& c : sheet.Cells) {
    if (c.RowSpan > 1 || c.ColSpan > 1) Cell1->setSpan(c.Row - 1, c.Col - 1, c.RowSpan, c.ColSpan);
    QTableWidgetItem* item = ItemAt(c.Row - 1, c.Col - 1);
    item->setText(Q(c.Text));
    SetAlign(c.Row - 1, c.Col - 1, c.Align);
  }
  ApplySizes();
  loading_ = false;
  ShowTotals();
}

// A zero size hides its line (the carrier line); other sizes are applied. loading_ is saved and
// restored, so a call from LoadGrid stays in loading mode and a call from ApplyWidth ends with it
// cleared.
void Tfm_TZAttribute::ApplySizes() {
  const bool was = loading_;
  loading_ = true;
  for (int r = 0; r < int(rowHeights_.size()); ++r) {
    const int h = rowHeights_[std::size_t(r)];
    Cell1->setRowHidden(r, h == 0);
    if (h > 0) Cell1->setRowHeight(r, h);
  }
  for (int c = 0; c < int(colWidths_.size()); ++c) {
    const int w = colWidths_[std::size_t(c)];
    Cell1->setColumnHidden(c, w == 0);
    if (w > 0) Cell1->setColumnWidth(c, w);
  }
  loading_ = was;
}

// Reads the table row by row. The top-left cell of each span yields one sheet cell, and `covered`
// marks the other cells of the span so they are skipped. Example: a 2x3 span at (0,0) marks six
// cells and yields only Row 1, Col 1, RowSpan 2, ColSpan 3.
TLegendSheet Tfm_TZAttribute::Sheet() const {
  TLegendSheet s;
  s.RowHeights = rowHeights_;
  s.ColWidths = colWidths_;
  const int rows = Cell1->rowCount(), cols = Cell1->columnCount();
  std::vector<char> covered(std::size_t(rows * cols), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (covered[std::size_t(r * cols + c)]) continue;
      const int rs = std::max(1, Cell1->rowSpan(r, c)), cs = std::max(1, Cell1->columnSpan(r, c));
      for (int i = r; i < std::min(rows, r + rs); ++i)
        for (int j = c; j < std::min(cols, c + cs); ++j) covered[std::size_t(i * cols + j)] = 1;
      const QTableWidgetItem* item = Cell1->item(r, c);
      TLegendSheetCell cell;
      cell.Row = r + 1;
      cell.Col = c + 1;
      // Spans are clipped to the grid so a cell never reaches past the last row or column.
      cell.RowSpan = std::min(rs, rows - r);
      cell.ColSpan = std::min(cs, cols - c);
      if (item) {
        cell.Text = S(item->text());
        cell.Align = item->data(kAlignRole).toInt();
      }
      // A single cell with no text and alignment 0 is left out of the sheet.
      if (cell.RowSpan == 1 && cell.ColSpan == 1 && cell.Text.empty() && cell.Align == 0) continue;
      s.Cells.push_back(std::move(cell));
    }
  s.EnsureCarriers();
  return s;
}

void Tfm_TZAttribute::SetSheet(const TLegendSheet& sheet) { LoadGrid(sheet); }

// A trailing zero-height row is the carrier and is not counted. Example: heights {18, 18, 0} give
// 2.
int Tfm_TZAttribute::ContentRows() const {
  int n = int(rowHeights_.size());
  return n > 0 && rowHeights_.back() == 0 ? n - 1 : n;
}

int Tfm_TZAttribute::ContentCols() const {
  int n = int(colWidths_.size());
  return n > 0 && colWidths_.back() == 0 ? n - 1 : n;
}

// Zero-size carriers add nothing to the sums. setText clears each box's modified flag, so these
// totals are never taken as user input.
void Tfm_TZAttribute::ShowTotals() {
  int w = 0, h = 0;
  for (int x : colWidths_) w += x;
  for (int x : rowHeights_) h += x;
  edWidth->setText(QString::number(w));
  edHeight->setText(QString::number(h));
}

// Uses the bounding box of all selected ranges, or the current cell when nothing is selected. The
// box is then clipped to the content lines. Example: with 5 content columns, a selection reaching
// the carrier column 5 ends at 4. Returns false when nothing or only the carrier is selected.
bool Tfm_TZAttribute::SelectedRect(int& top, int& left, int& bottom, int& right) const {
  const auto ranges = Cell1->selectedRanges();
  if (ranges.isEmpty()) {
    const int r = Cell1->currentRow(), c = Cell1->currentColumn();
    if (r < 0 || c < 0) return false;
    top = bottom = r;
    left = right = c;
  } else {
    top = left = INT_MAX;
    bottom = right = -1;
    for (const auto& g : ranges) {
      top = std::min(top, g.topRow());
      left = std::min(left, g.leftColumn());
      bottom = std::max(bottom, g.bottomRow());
      right = std::max(right, g.rightColumn());
    }
  }
  // The carrier row and column are not part of what the user edits.
  bottom = std::min(bottom, ContentRows() - 1);
  right = std::min(right, ContentCols() - 1);
  return top <= bottom && left <= right;
}

// --- alignment -------------------------------------------------------------------------

int Tfm_TZAttribute::AlignOf(int row, int col) const {
  const QTableWidgetItem* item = Cell1->item(row, col);
  return item ? item->data(kAlignRole).toInt() : 0;
}

void Tfm_TZAttribute::SetAlign(int row, int col, int value) {
  QTableWidgetItem* item = ItemAt(row, col);
  item->setData(kAlignRole, value);
  item->setTextAlignment(QtAlignOf(value));
}

void Tfm_TZAttribute::ShowAlignOf(int row, int col) {
  const int v = AlignOf(row, col);
  const int h = v & 7, vv = v & ~7;
  tbLeft->setChecked(h == kAlignLeft);
  tbHCenter->setChecked(h == kAlignHCenter);
  tbRight->setChecked(h == kAlignRight);
  tbTop->setChecked(vv == kAlignTop);
  tbVCenter->setChecked(vv == kAlignVCenter);
  tbBottom->setChecked(vv == kAlignBottom);
}

// For each cell in the selection, pressing replaces that axis's part with `part`; releasing clears
// it only if the cell has that very part. mask is 7 for horizontal and ~7 for vertical. Example:
// top|left with Right pressed becomes top|right.
void Tfm_TZAttribute::AlignButton(QAction* button, int part, bool horizontal) {
  int top, left, bottom, right;
  if (!SelectedRect(top, left, bottom, right)) return;
  const bool pressed = button->isChecked();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      // A merged range keeps its alignment on its first cell.
      if (Cell1->rowSpan(r, c) == 0 || Cell1->columnSpan(r, c) == 0) continue;
      int v = AlignOf(r, c);
      const int mask = horizontal ? 7 : ~7;
      if (pressed)
        v = (v & ~mask) + part;
      else if ((v & mask) == part)
        v -= part;
      SetAlign(r, c, v);
    }
  // The buttons then show the top-left cell's alignment.
  ShowAlignOf(top, left);
}

// --- merging, rows and columns ---------------------------------------------------------

void Tfm_TZAttribute::MergeCells() {
  // Works on a sheet copy and reloads it, so the table's spans are rebuilt from the result.
  int top, left, bottom, right;
  if (!SelectedRect(top, left, bottom, right)) return;
  TLegendSheet s = Sheet();
  // Ranges reaching into the selection are taken in whole.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& c : s.Cells) {
      const int a = c.Row - 1, b = c.Row - 1 + c.RowSpan - 1, l = c.Col - 1, r = c.Col - 1 + c.ColSpan - 1;
      if (a > bottom || b < top || l > right || r < left) continue;
      if (a < top || b > bottom || l < left || r > right) {
        top = std::min(top, a);
        bottom = std::max(bottom, b);
        left = std::min(left, l);
        right = std::max(right, r);
        grew = true;
      }
    }
  }
  // Nothing to merge when the grown rectangle is still one cell.
  if (top == bottom && left == right) return;
  // The merged cell keeps the first text found in it, and the first cell's alignment.
  TLegendSheetCell merged;
  merged.Row = top + 1;
  merged.Col = left + 1;
  merged.RowSpan = bottom - top + 1;
  merged.ColSpan = right - left + 1;
  if (const TLegendSheetCell* first = s.At(top + 1, left + 1)) merged.Align = first->Align;
  std::vector<TLegendSheetCell> kept;
  // Cells whose top-left lies inside the rectangle are dropped; their first non-empty text, in
  // Sheet()'s row-by-row order, goes to the merged cell.
  for (auto& c : s.Cells) {
    const bool inside = c.Row - 1 >= top && c.Row - 1 <= bottom && c.Col - 1 >= left && c.Col - 1 <= right;
    if (!inside) {
      kept.push_back(std::move(c));
      continue;
    }
    if (merged.Text.empty()) merged.Text = c.Text;
  }
  kept.push_back(std::move(merged));
  s.Cells = std::move(kept);
  LoadGrid(s);
  Cell1->setCurrentCell(top, left);
}

// Every range touching the selection becomes 1x1. Its text stays on its top-left cell, and the
// cells it covered come back empty.
void Tfm_TZAttribute::SplitCells() {
  int top, left, bottom, right;
  if (!SelectedRect(top, left, bottom, right)) return;
  TLegendSheet s = Sheet();
  for (auto& c : s.Cells) {
    const int a = c.Row - 1, b = c.Row - 1 + c.RowSpan - 1, l = c.Col - 1, r = c.Col - 1 + c.ColSpan - 1;
    if (a > bottom || b < top || l > right || r < left) continue;
    c.RowSpan = c.ColSpan = 1;
  }
  LoadGrid(s);
}

// Inserts as many columns as are selected, before the leftmost one. Each new column takes that
// column's width, but at least 20. Example: selecting columns 2..3 inserts 2 columns at index 2.
void Tfm_TZAttribute::InsertColumns() {
  int top, left, bottom, right;
  if (ContentCols() > kMaxInsertLines || !SelectedRect(top, left, bottom, right)) return;
  TLegendSheet s = Sheet();
  InsertLines(s, false, left, right - left + 1, std::max(20, colWidths_[std::size_t(left)]));
  LoadGrid(s);
}

// Same as InsertColumns for rows, with a minimum new height of 10.
void Tfm_TZAttribute::InsertRows() {
  int top, left, bottom, right;
  if (ContentRows() > kMaxInsertLines || !SelectedRect(top, left, bottom, right)) return;
  TLegendSheet s = Sheet();
  InsertLines(s, true, top, bottom - top + 1, std::max(10, rowHeights_[std::size_t(top)]));
  LoadGrid(s);
}

// Adds as many columns as are selected, or 1 with no selection, each 72 wide.
void Tfm_TZAttribute::AppendColumns() {
  if (ContentCols() > kMaxInsertLines) return;
  int top, left, bottom, right;
  const int n = SelectedRect(top, left, bottom, right) ? right - left + 1 : 1;
  TLegendSheet s = Sheet();
  // New columns go before the carrier column, which stays last.
  InsertLines(s, false, ContentCols(), n, 72);
  LoadGrid(s);
}

// Adds as many rows as are selected, or 1, each 18 high, before the carrier row.
void Tfm_TZAttribute::AppendRows() {
  if (ContentRows() > kMaxInsertLines) return;
  int top, left, bottom, right;
  const int n = SelectedRect(top, left, bottom, right) ? bottom - top + 1 : 1;
  TLegendSheet s = Sheet();
  InsertLines(s, true, ContentRows(), n, 18);
  LoadGrid(s);
}

void Tfm_TZAttribute::DeleteColumns() {
  int top, left, bottom, right;
  if (!SelectedRect(top, left, bottom, right)) return;
  // One column is always left to write in.
  if (right - left + 1 >= ContentCols()) return;
  TLegendSheet s = Sheet();
  // Ranges crossing the removed columns shrink instead of disappearing; see RemoveLines.
  RemoveLines(s, false, left, right);
  LoadGrid(s);
}

void Tfm_TZAttribute::DeleteRows() {
  int top, left, bottom, right;
  if (!SelectedRect(top, left, bottom, right)) return;
  if (bottom - top + 1 >= ContentRows()) return;
  TLegendSheet s = Sheet();
  RemoveLines(s, true, top, bottom);
  LoadGrid(s);
}

// --- sizes -----------------------------------------------------------------------------

namespace {
// Scales the non-zero sizes to add up to total; the last of them takes the
// remainder. Zero sizes (the carriers) stay zero.
void ScaleSizes(std::vector<int>& sizes, int total) {
  // Example: {50, 30, 20, 0} scaled to 200 gives 100 and 60; the last non-zero takes the remaining
  // 40, and the carrier stays 0. {1, 1, 1} scaled to 100 gives 33, 33, 34.
  int sum = 0, last = -1;
  for (int i = 0; i < int(sizes.size()); ++i)
    if (sizes[std::size_t(i)] > 0) {
      sum += sizes[std::size_t(i)];
      last = i;
    }
  if (sum <= 0 || last < 0) return;
  int used = 0;
  for (int i = 0; i < last; ++i) {
    int& s = sizes[std::size_t(i)];
    if (s == 0) continue;
    s = int(std::lround(double(total) / sum * s));
    // A size that rounds to 0 becomes 20; this can use up more than total, and then the last size
    // is held at 1.
    if (s == 0) s = 20;
    used += s;
  }
  sizes[std::size_t(last)] = std::max(1, total - used);
}

// Reads a trimmed integer. If it is not a number or lies outside [min, max], a warning gives the
// range, the box gets focus with its text selected, and *value is left unchanged.
bool ReadRange(QLineEdit* box, int min, int max, int* value) {
  bool ok = false;
  const int v = box->text().trimmed().toInt(&ok);
  if (!ok || v < min || v > max) {
    ShowWarning("请输入一个" + std::to_string(min) + "－" + std::to_string(max) + "之间的数！");
    box->setFocus();
    box->selectAll();
    return false;
  }
  *value = v;
  return true;
}
}  // namespace

// Accepts 1 to 100; its callers use only the pass/fail result.
bool Tfm_TZAttribute::CheckSpace(QLineEdit* box) {
  int v = 0;
  return ReadRange(box, 1, 100, &v);
}

// Returns true during loading_ so the caller clears the modified flag. Otherwise, after checking
// 100..1000, it scales the columns to the new total and applies them. ShowTotals writes back the
// real sum, which can differ from the entry after ScaleSizes' rounding or its minimum sizes.
bool Tfm_TZAttribute::ApplyWidth() {
  if (loading_) return true;
  int w = 0;
  if (!ReadRange(edWidth, 100, 1000, &w)) return false;
  ScaleSizes(colWidths_, w);
  ApplySizes();
  ShowTotals();
  return true;
}

bool Tfm_TZAttribute::ApplyHeight() {
  if (loading_) return true;
  int h = 0;
  if (!ReadRange(edHeight, 100, 1000, &h)) return false;
  ScaleSizes(rowHeights_, h);
  ApplySizes();
  ShowTotals();
  return true;
}

// --- macros and templates ---------------------------------------------------------------

QString Tfm_TZAttribute::MacroOf(int listRow) const {
  if (listRow < 0 || listRow >= lbMacros->count()) return {};
  const QString t = lbMacros->item(listRow)->text();
  const int open = t.indexOf('{'), close = t.indexOf('}', open);
  if (open < 0 || close < open) return {};
  return t.mid(open, close - open + 1);
}

// Needs a current cell; the macro replaces that cell's text.
void Tfm_TZAttribute::PutMacro(int listRow) {
  const int r = Cell1->currentRow(), c = Cell1->currentColumn();
  if (r < 0 || c < 0) return;
  DropMacro(MacroOf(listRow), r, c);
}

// Bad positions and empty macros are ignored. The macro replaces the whole text of the target
// cell, which then becomes current.
void Tfm_TZAttribute::DropMacro(const QString& macro, int row, int col) {
  if (macro.isEmpty() || row < 0 || col < 0 || row >= Cell1->rowCount() || col >= Cell1->columnCount())
    return;
  // Into the first cell of the merged range the cell belongs to.
  const TLegendSheet s = Sheet();
  if (const TLegendSheetCell* cell = s.At(row + 1, col + 1)) {
    row = cell->Row - 1;
    col = cell->Col - 1;
  }
  ItemAt(row, col)->setText(macro);
  Cell1->setCurrentCell(row, col);
}

// While text is dragged over the table, the cell under the pointer becomes current, so the user
// sees the target. A drop keeps only a leading "{...}" part. All other events go to the base
// class.
bool Tfm_TZAttribute::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Cell1->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasText()) return false;
        const QModelIndex at = Cell1->indexAt(e->position().toPoint());
        if (at.isValid()) Cell1->setCurrentCell(at.row(), at.column());
        e->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QModelIndex at = Cell1->indexAt(e->position().toPoint());
        if (!e->mimeData()->hasText() || !at.isValid()) return false;
        QString macro = e->mimeData()->text();
        const int close = macro.indexOf('}');
        if (macro.startsWith('{') && close > 0) macro = macro.left(close + 1);
        DropMacro(macro, at.row(), at.column());
        e->acceptProposedAction();
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The panel sits on the left, so showing it widens the dialog and moves it left by the same
// amount; the main part stays in place on screen.
void Tfm_TZAttribute::ToggleMacros() {
  const bool show = pnMacros->isHidden();
  pnMacros->setVisible(show);
  const int shift = kWideWidth - kNarrowWidth;
  resize(show ? kWideWidth : kNarrowWidth, height());
  move(x() + (show ? -shift : shift), y());
}

namespace {
// Dialogs start in the program folder; a saved name with no suffix gets ".tz" added.
QString AskTemplate(QWidget* parent, bool save) {
  const QString folder = QString::fromStdString(ProgramFolder());
  const QString filter = QString::fromUtf8(kTemplateFilter);
  if (!save) return QFileDialog::getOpenFileName(parent, QStringLiteral("打开Cell样式模板"), folder, filter);
  QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("把当前Cell样式存盘"), folder, filter);
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += ".tz";
  return name;
}
}  // namespace

// When the AskTemplateFile member is set, it supplies the file name in place of the file dialog;
// an empty name cancels. The save error text follows the warning.
void Tfm_TZAttribute::SaveTemplate() {
  const QString name = AskTemplateFile ? AskTemplateFile(true) : AskTemplate(this, true);
  if (name.isEmpty()) return;
  std::string error;
  if (!SaveLegendTemplate(S(name), Sheet(), &error)) ShowWarning("对不起,文件保存失败\n" + error);
}

// On failure the grid stays unchanged and the error detail is not shown. On success the template
// replaces the cells and sizes; the note's other fields stay as they are.
void Tfm_TZAttribute::OpenTemplate() {
  const QString name = AskTemplateFile ? AskTemplateFile(false) : AskTemplate(this, false);
  if (name.isEmpty()) return;
  TLegendSheet sheet;
  std::string error;
  if (!LoadLegendTemplate(S(name), &sheet, &error)) {
    ShowWarning("对不起,文件打开失败");
    return;
  }
  LoadGrid(sheet);
}

// --- buttons -----------------------------------------------------------------------------

void Tfm_TZAttribute::DefaultClick() {
  // After confirmation, a scratch plan holding a copy of the note builds the default legend. Only
  // its labels and cells are taken back. OkClick then closes the dialog if the margin boxes and
  // description pass its checks.
  if (AskOkCancel("图注将被设置成为默认格式！您确定要恢复吗？") != Answer::Ok) return;
  TPlan scratch;
  scratch.Settings.Note = note_;
  scratch.BuildDefaultLegend(false, 18);
  note_.NoteLabels = scratch.Settings.Note.NoteLabels;
  std::vector<TChartNote_CellDesc> cells;
  for (const auto& c : scratch.NoteCells) cells.push_back(*c);
  LoadGrid(SheetFromCells(cells));
  OkClick();
}

// Stops at the first margin box outside 1..100, in the order left, right, top, line spacing, or at
// a description over 2046 GBK bytes after converting it to CRLF. Only when all checks pass are
// note_ and cells_ written and the dialog accepted.
void Tfm_TZAttribute::OkClick() {
  int spaces[4];
  QLineEdit* boxes[4] = {edLeft, edRight, edTop, edLine};
  for (int i = 0; i < 4; ++i)
    if (!ReadRange(boxes[i], 1, 100, &spaces[i])) return;
  QString desc = mmTzDesc->toPlainText();
  desc.replace('\n', "\r\n");
  if (GbkLength(S(desc)) > kNoteTextBytes) {
    ShowWarning("网图说明太长，最多" + std::to_string(kNoteTextBytes) + "个字节（约" +
                std::to_string(kNoteTextBytes / 2) + "个汉字）！");
    mmTzDesc->setFocus();
    return;
  }
  cells_ = CellsFromSheet(Sheet());
  ShowTotals();
  int w = 0, h = 0;
  for (int x : colWidths_) w += x;
  for (int x : rowHeights_) h += x;
  // Totals are clamped to 100..65535, so they fit the record's 16-bit fields.
  note_.NoteWidth = uint16_t(std::clamp(w, 100, 65535));
  note_.NoteHeight = uint16_t(std::clamp(h, 100, 65535));
  note_.DescLeftSpace = uint8_t(spaces[0]);
  note_.DescRightSpace = uint8_t(spaces[1]);
  note_.DescTopSpace = uint8_t(spaces[2]);
  note_.DescLineSpace = uint8_t(spaces[3]);
  note_.NotePlace = uint8_t(std::clamp(cbShowStyle->currentIndex(), 0, 2));
  note_.NoteText = S(desc);
  accept();
}

// The plan's cells are copied into values for the dialog. Returns true and replaces the plan's
// note and cells only when the dialog is accepted; on cancel the plan is untouched.
bool RunLegendDialog(QWidget* parent, TPlan& plan) {
  std::vector<TChartNote_CellDesc> cells;
  for (const auto& c : plan.NoteCells) cells.push_back(*c);
  Tfm_TZAttribute dialog(plan.Settings.Note, cells, plan.Settings.ShowFonts[kFontLegend], parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  plan.Settings.Note = dialog.Note();
  plan.NoteCells.clear();
  for (const auto& c : dialog.Cells()) plan.NoteCells.push_back(std::make_unique<TChartNote_CellDesc>(c));
  return true;
}

}  // namespace varuno
