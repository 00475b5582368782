/*
 * Three dialogs for resources: the resource database (code, name, unit), the daily amount of one
 * resource over a date range, and the chart lines that draw resource demand. Each dialog edits
 * copies of the plan's records. Its Run function writes results back into the plan only after
 * acceptance, replacing the lists or, for the amount dialog, only the demand runs. The resource
 * database is read from and written to a file in the program folder before the plan's list is
 * replaced.
 */
#include "resources/resdialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/gbk.h"
#include "base/paramstring.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"
#include "model/resfile.h"
#include "resources/resdemand.h"

namespace varuno {

namespace {

// Warnings shared by the resource and chart dialogs.
const char* const kEmptyInput = "输入不能为空！请输入有效值！";
const char* const kDuplicateCode = "编码重复，请重新输入！";

bool Blank(const QLineEdit* box) { return box->text().trimmed().isEmpty(); }

// A read-only grid that selects one whole row at a time; the dialogs show their selection through
// it and load the edit boxes themselves.
QTableWidget* MakeGrid(const QStringList& header, QWidget* parent) {
  auto* g = new QTableWidget(0, int(header.size()), parent);
  g->setHorizontalHeaderLabels(header);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->setDefaultSectionSize(20);
  g->verticalHeader()->setFixedWidth(14);
  return g;
}

// Two small arrow buttons beside a number box that step its whole number
// within [min, max].
std::pair<QToolButton*, QToolButton*> AttachUpDown(QLineEdit* box, QHBoxLayout* row, int min, int max,
                                                   QWidget* parent) {
  auto* up = new QToolButton(parent);
  auto* down = new QToolButton(parent);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) b->setFixedSize(16, 11);
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  col->addWidget(up);
  col->addWidget(down);
  row->addWidget(box);
  row->addLayout(col);
  // Text that is not a number steps from min. The whole part is stepped and then clamped, so "3.7"
  // goes up to 4, and "abc" goes up to min + 1.
  auto step = [box, min, max](int delta) {
    bool ok = false;
    double v = box->text().trimmed().toDouble(&ok);
    if (!ok) v = min;
    const long next = std::clamp<long>(long(std::floor(v)) + delta, min, max);
    box->setText(QString::number(next));
  };
  QObject::connect(up, &QToolButton::clicked, box, [step] { step(1); });
  QObject::connect(down, &QToolButton::clicked, box, [step] { step(-1); });
  return {up, down};
}

// Conversions between the model's Date and QDate, field by field.
QDate ToQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date FromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

}  // namespace

std::vector<TResRecord> ResourceList(const TPlan& plan) {
  std::vector<TResRecord> out;
  // Each record is copied out of the plan's owning pointers, so a dialog never edits the plan
  // directly.
  for (const auto& r : plan.ResBase) out.push_back(*r);
  return out;
}

std::vector<Treschart> ChartList(const TPlan& plan) {
  std::vector<Treschart> out;
  for (const auto& r : plan.ResCharts) out.push_back(*r);
  return out;
}

// ===========================================================================
// TFm_res

TFm_res::TFm_res(const std::vector<TResRecord>& records, QWidget* parent) : QDialog(parent), list_(records) {
  setWindowTitle(QStringLiteral("编辑资源"));
  auto* layout = new QVBoxLayout(this);
  StringGrid1 =
      MakeGrid({QStringLiteral("资源编码"), QStringLiteral("资源名称"), QStringLiteral("单位")}, this);
  StringGrid1->setColumnWidth(0, 82);
  StringGrid1->setColumnWidth(1, 255);
  StringGrid1->setColumnWidth(2, 81);
  StringGrid1->setFixedSize(82 + 255 + 81 + 36, 260);
  layout->addWidget(StringGrid1);

  auto* boxes = new QGridLayout;
  Edit_code = new QLineEdit(this);
  Edit_name = new QLineEdit(this);
  Edit_danwei = new QLineEdit(this);
  // Besides the character limit, each box is also held to the byte length its field has in the
  // resource file.
  Edit_code->setMaxLength(20);
  Edit_name->setMaxLength(80);
  Edit_danwei->setMaxLength(10);
  LimitGbkBytes(Edit_code, limits::kResCode);
  LimitGbkBytes(Edit_name, limits::kResName);
  LimitGbkBytes(Edit_danwei, limits::kResUnit);
  const QString captions[] = {QStringLiteral("资源编码"), QStringLiteral("资源名称"), QStringLiteral("单位")};
  QLineEdit* edits[] = {Edit_code, Edit_name, Edit_danwei};
  for (int i = 0; i < 3; ++i) {
    boxes->addWidget(new QLabel(captions[i], this), 0, i);
    boxes->addWidget(edits[i], 1, i);
  }
  boxes->setColumnStretch(1, 3);
  layout->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  btnAdd = new QPushButton(QStringLiteral("添加"), this);
  btnModify = new QPushButton(QStringLiteral("修改"), this);
  btnDelete = new QPushButton(QStringLiteral("删除"), this);
  btnOk = new QPushButton(QStringLiteral("确定"), this);
  buttons->addStretch();
  for (QPushButton* b : {btnAdd, btnModify, btnDelete, btnOk}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // The dialog takes the size of its contents and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnAdd, &QPushButton::clicked, this, &TFm_res::AddClick);
  connect(btnModify, &QPushButton::clicked, this, &TFm_res::ModifyClick);
  connect(btnDelete, &QPushButton::clicked, this, &TFm_res::DeleteClick);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  // A click on any cell loads that row into the boxes and makes it the row Modify and Delete act
  // on.
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { SelectRow(row); });

  FillGrid();
  // The boxes start empty; the last row stands selected.
  if (!list_.empty()) selectedCode_ = list_.back().ResCode;
}

void TFm_res::FillGrid() {
  // Signals are blocked while rows are rebuilt, so repopulating does not act as a user click.
  QSignalBlocker block(StringGrid1);
  // At least one row is kept, so an empty list still shows a blank row. The selection set at the
  // end is only visual: selectedCode_ and the boxes are left unchanged.
  StringGrid1->setRowCount(std::max<int>(1, int(list_.size())));
  StringGrid1->clearContents();
  for (int i = 0; i < int(list_.size()); ++i) {
    const TResRecord& r = list_[std::size_t(i)];
    StringGrid1->setItem(i, 0, new QTableWidgetItem(Q(r.ResCode)));
    StringGrid1->setItem(i, 1, new QTableWidgetItem(Q(r.ResName)));
    StringGrid1->setItem(i, 2, new QTableWidgetItem(Q(r.ResUnit)));
  }
  if (!list_.empty()) StringGrid1->selectRow(int(list_.size()) - 1);
}

void TFm_res::SelectRow(int row) {
  // Rows outside the list, such as the blank row of an empty list, are ignored.
  if (row < 0 || row >= int(list_.size())) return;
  StringGrid1->selectRow(row);
  const TResRecord& r = list_[std::size_t(row)];
  // The selection is held by resource code rather than by row, so it still finds the record after
  // the grid is rebuilt.
  selectedCode_ = r.ResCode;
  Edit_code->setText(Q(r.ResCode));
  Edit_name->setText(Q(r.ResName));
  Edit_danwei->setText(Q(r.ResUnit));
}

// Blank boxes and a code that another row already has are refused with their
// message; `ignoreRow` is the row being modified (its own code may stay).
bool TFm_res::CheckBoxes(int ignoreRow) {
  if (Blank(Edit_code) || Blank(Edit_name) || Blank(Edit_danwei)) {
    ShowWarning(kEmptyInput);
    return false;
  }
  const std::string code = S(Edit_code->text());
  for (int i = 0; i < int(list_.size()); ++i) {
    if (i != ignoreRow && list_[std::size_t(i)].ResCode == code) {
      ShowWarning(kDuplicateCode);
      // When adding, the row that already holds the code is highlighted; this does not change
      // selectedCode_.
      if (ignoreRow < 0) StringGrid1->selectRow(i);
      Edit_code->setFocus();
      return false;
    }
  }
  return true;
}

void TFm_res::AddClick() {
  if (!CheckBoxes(-1)) return;
  TResRecord r;
  // Text is cut to the file's byte limits before storing. SelectRow then puts the stored, possibly
  // shortened, values back into the boxes.
  r.ResCode = CutToGbkBytes(S(Edit_code->text()), limits::kResCode);
  r.ResName = CutToGbkBytes(S(Edit_name->text()), limits::kResName);
  r.ResUnit = CutToGbkBytes(S(Edit_danwei->text()), limits::kResUnit);
  list_.push_back(std::move(r));
  FillGrid();
  SelectRow(int(list_.size()) - 1);
  Edit_code->setFocus();
}

void TFm_res::ModifyClick() {
  // Codes are unique in the list, so the first row with the selected code is the one to modify.
  int row = -1;
  for (int i = 0; i < int(list_.size()); ++i)
    if (list_[std::size_t(i)].ResCode == selectedCode_) {
      row = i;
      break;
    }
  if (row < 0) return;  // no row selected
  if (!CheckBoxes(row)) return;
  TResRecord& r = list_[std::size_t(row)];
  r.ResCode = CutToGbkBytes(S(Edit_code->text()), limits::kResCode);
  r.ResName = CutToGbkBytes(S(Edit_name->text()), limits::kResName);
  r.ResUnit = CutToGbkBytes(S(Edit_danwei->text()), limits::kResUnit);
  // The selection follows the new code, so a later Modify or Delete still finds this row.
  selectedCode_ = r.ResCode;
  FillGrid();
  StringGrid1->selectRow(row);
}

void TFm_res::DeleteClick() {
  auto it = std::find_if(list_.begin(), list_.end(),
                         [this](const TResRecord& r) { return r.ResCode == selectedCode_; });
  if (it == list_.end()) return;  // nothing selected: nothing to delete
  // A "No" answer leaves the list and the selection unchanged.
  if (AskYesNo("确定要删除吗?") != Answer::Yes) return;
  list_.erase(it);
  FillGrid();
  selectedCode_.clear();
  Edit_code->clear();
  Edit_name->clear();
  Edit_danwei->clear();
  // Afterwards the last row becomes selected and fills the boxes again.
  if (!list_.empty()) SelectRow(int(list_.size()) - 1);
}

bool RunResourceDatabaseDialog(QWidget* parent, TPlan& plan) {
  const std::string path = ProgramFolder() + "res.kys";
  std::vector<TResRecord> records;
  std::error_code ec;
  // A failed read while the file is absent means a new, empty database. A file that exists but
  // cannot be read stops the dialog before anything is shown.
  if (!ReadResFile(path, records) && std::filesystem::exists(path, ec)) {
    ShowWarning("资源数据库文件无法读取：" + path);
    return false;  // never overwrite a database that could not be read
  }
  TFm_res dialog(records, parent);
  // Only "确定" accepts; closing the window leaves the file and the plan untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  std::string error;
  // The file is written first, and the plan's list is replaced only when that write succeeds.
  if (!WriteResFile(path, dialog.Records(), &error)) {
    ShowWarning("资源数据库保存失败：" + error);
    return false;
  }
  plan.ResBase.clear();
  for (const TResRecord& r : dialog.Records()) plan.ResBase.push_back(std::make_unique<TResRecord>(r));
  return true;
}

// ===========================================================================
// Tfm_ResMount

Tfm_ResMount::Tfm_ResMount(const std::vector<TResRecord>& resources, const std::vector<Treschart>& charts,
                           const Date& projectStart, const Date& projectEnd, int fromDay, int toDay,
                           const std::string& resourceName, QWidget* parent)
    : QDialog(parent),
      charts_(charts),
      start_(projectStart),
      end_(projectEnd),
      fromDay_(fromDay),
      toDay_(toDay) {
  setWindowTitle(QStringLiteral("指定时间范围内资源用量"));
  auto* layout = new QGridLayout(this);
  date1 = new QDateEdit(this);
  Date2 = new QDateEdit(this);
  for (QDateEdit* d : {date1, Date2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
  }
  cb_code = new QComboBox(this);
  cb_name = new QComboBox(this);
  cb_name->setMinimumWidth(160);
  Label6 = new QLabel(this);
  // The amount box starts at 5. Its arrows step it within 0..1000000000, the same upper bound
  // ParseDailyAmount accepts.
  ed_Mount = new QLineEdit(QStringLiteral("5"), this);
  ed_Mount->setFixedWidth(110);
  btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);

  layout->addWidget(new QLabel(QStringLiteral("从"), this), 0, 0);
  layout->addWidget(date1, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
  layout->addWidget(Date2, 0, 3);
  layout->addWidget(new QLabel(QStringLiteral("编码"), this), 1, 0);
  layout->addWidget(cb_code, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("资源名称"), this), 1, 2);
  layout->addWidget(cb_name, 1, 3);
  layout->addWidget(Label6, 2, 0, 1, 4);
  layout->addWidget(new QLabel(QStringLiteral("每天需求量"), this), 3, 0);
  auto* mountRow = new QHBoxLayout;
  std::tie(udMountUp, udMountDown) = AttachUpDown(ed_Mount, mountRow, 0, 1000000000, this);
  mountRow->addStretch();
  layout->addLayout(mountRow, 3, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons, 4, 0, 1, 4);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  btnOk->setDefault(true);

  // Show.
  for (const TResRecord& r : resources) {
    cb_code->addItem(Q(r.ResCode));
    cb_name->addItem(Q(r.ResName));
  }
  // A range passed in reverse order is turned round, so fromDay_ never exceeds toDay_ at this
  // point.
  if (toDay_ < fromDay_) std::swap(fromDay_, toDay_);
  // The resource whose name matches is preselected, otherwise the first one. An empty list leaves
  // both lists with no current entry.
  int index = 0;
  for (int i = 0; i < int(resources.size()); ++i)
    if (resources[std::size_t(i)].ResName == resourceName) {
      index = i;
      break;
    }
  cb_code->setCurrentIndex(resources.empty() ? -1 : index);
  cb_name->setCurrentIndex(resources.empty() ? -1 : index);
  // Day 1 is the project start, so day n is shown as start + n - 1.
  date1->setDate(ToQDate(AddDays(start_, fromDay_ - 1)));
  Date2->setDate(ToQDate(AddDays(start_, toDay_ - 1)));
  ShowDays();

  // The date signals are connected only after the first dates are set, so setting them here does
  // not run Date1Changed or Date2Changed.
  connect(date1, &QDateEdit::dateChanged, this, &Tfm_ResMount::Date1Changed);
  connect(Date2, &QDateEdit::dateChanged, this, &Tfm_ResMount::Date2Changed);
  // The code and name lists move together. Each handler blocks the other list, so the two do not
  // call each other back and forth.
  connect(cb_code, &QComboBox::currentIndexChanged, this, [this](int i) {
    QSignalBlocker b(cb_name);
    cb_name->setCurrentIndex(i);
    // resourceChanged_ makes OkClick take both days afresh from the shown dates.
    resourceChanged_ = true;
  });
  connect(cb_name, &QComboBox::currentIndexChanged, this, [this](int i) {
    QSignalBlocker b(cb_code);
    cb_code->setCurrentIndex(i);
    resourceChanged_ = true;
  });
  connect(btnOk, &QPushButton::clicked, this, &Tfm_ResMount::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_ResMount::ShowDays() {
  Label6->setText(QStringLiteral("从第    %1     天 到 第     %2     天").arg(fromDay_).arg(toDay_));
}

void Tfm_ResMount::Date1Changed() {
  const long d = DaysBetween(start_, FromQDate(date1->date()));
  // A date on or before the start gives day 1. A later date gives its offset + 1, capped at
  // 100000: four days after the start gives day 5.
  fromDay_ = d > 0 ? int(std::min<long>(d + 1, 100000)) : 1;
  ShowDays();
}

void Tfm_ResMount::Date2Changed() {
  const Date to = FromQDate(Date2->date());
  // A date after the project end gives the last project day. Otherwise it gives the offset from
  // the start + 1, with a floor of -100000. A date three days before the start gives day -2, which
  // OkClick then refuses.
  const long d = DaysBetween(end_, to) > 0 ? DaysBetween(start_, end_) : DaysBetween(start_, to);
  toDay_ = int(std::max<long>(d + 1, -100000));
  ShowDays();
}

void Tfm_ResMount::OkClick() {
  // The project length comes from the start and end dates passed in, and is at least 1 day.
  const int days = int(std::max<long>(DaysBetween(start_, end_) + 1, 1));
  const Date from = FromQDate(date1->date()), to = FromQDate(Date2->date());
  if (resourceChanged_) {
    fromDay_ = int(std::clamp<long>(DaysBetween(start_, from) + 1, -100000, 100000));
    toDay_ = int(std::clamp<long>(DaysBetween(start_, to) + 1, -100000, 100000));
  }
  // Dates before the start or after the end are pulled back into the project before the range is
  // checked.
  if (DaysBetween(start_, from) < 0) fromDay_ = 1;
  if (DaysBetween(end_, to) > 0) toDay_ = days;
  // A range that lies wholly before the start or after the end of the
  // project has no day to set.
  if (toDay_ < 1 || fromDay_ > days) {
    ShowWarning("指定的时间范围不在工程工期内，请重新选择！");
    Date2->setFocus();
    return;
  }
  // An emptied amount box counts as 0, which sets the range to no demand.
  if (ed_Mount->text().trimmed().isEmpty()) ed_Mount->setText(QStringLiteral("0"));
  const std::optional<double> amount = ParseDailyAmount(S(ed_Mount->text()));
  if (!amount) {
    ed_Mount->selectAll();
    ed_Mount->setFocus();
    ShowWarning("资源用量请输入有效数值 ！");
    return;
  }
  const std::string code = S(cb_code->currentText());
  // With no chart lines there is nothing to change: the dialog closes as not applied.
  if (charts_.empty()) {
    applied_ = false;
    reject();
    return;
  }
  // Only the first chart line with the chosen code is read for the new runs. When no line has that
  // code, the dialog still closes as applied, with nothing changed.
  auto first =
      std::find_if(charts_.begin(), charts_.end(), [&](const Treschart& c) { return c.ResCode == code; });
  if (first != charts_.end()) {
    std::string runs, error;
    if (!SetDemandRange(first->LinePara, days, fromDay_, toDay_, *amount, runs, &error)) {
      // The stored demand cannot be read: say so and change nothing.
      ShowWarning("出现以下错误\r\n" + error);
      applied_ = false;
      reject();
      return;
    }
    // Every line with the same code gets the same runs. For example, two lines with code A both
    // receive the runs computed from the first one.
    for (Treschart& c : charts_)
      if (c.ResCode == code) c.LinePara = runs;
  }
  applied_ = true;
  accept();
}

bool RunResMountDialog(QWidget* parent, TPlan& plan, const std::string& resourceName, int fromDay,
                       int toDay) {
  const int days = ProjectDayCount(plan.Header);
  // An unreadable start date falls back to today. The end is taken from the day count rather than
  // from the header's end date.
  const Date start = ParseDate(plan.Header.StartDate).value_or(Today());
  const Date end = AddDays(start, days - 1);
  // The incoming days are clamped into 1..days before the dialog sees them.
  fromDay = std::clamp(fromDay, 1, days);
  toDay = std::clamp(toDay, 1, days);
  Tfm_ResMount dialog(ResourceList(plan), ChartList(plan), start, end, fromDay, toDay,
                      CutToGbkBytes(resourceName, 10), parent);
  dialog.exec();
  if (!dialog.Applied()) return false;
  const auto& charts = dialog.Charts();
  // The dialog changes only LinePara and keeps the order of its copy, so lines are matched back by
  // position, limited to the shorter of the two lists.
  for (std::size_t i = 0; i < charts.size() && i < plan.ResCharts.size(); ++i)
    plan.ResCharts[i]->LinePara = charts[i].LinePara;
  plan.Modified = true;
  return true;
}

// ===========================================================================
// TFm_ResChart

namespace {

// Default panel colours: distribution line, cumulative line, SS line, and histogram fill.
constexpr uint32_t kDarkRed = Rgb(128, 0, 0);
constexpr uint32_t kGreen = Rgb(0, 128, 0);
constexpr uint32_t kRed = Rgb(255, 0, 0);
constexpr uint32_t kLime = Rgb(0, 255, 0);

// Grid text for a chart kind: 1 draws a line, 2 a histogram, and any other value no line. The
// cumulative kind is passed as 0 or 1.
QString DisKindText(int kind) {
  return kind == 1   ? QStringLiteral("画线")
         : kind == 2 ? QStringLiteral("画直方图")
                     : QStringLiteral("不画线");
}

TFontRec DialogFont() {
  TFontRec f;
  f.name = "宋体";
  f.size = 9;  // 12 pixels high
  return f;
}

// The eight fill patterns as small pictures, in pattern order 1..8.
QIcon PatternIcon(int pattern) {
  // Pattern 1 is an empty box. Out-of-range patterns show the nearest end, 1 or 8.
  static const Qt::BrushStyle styles[] = {Qt::NoBrush,      Qt::SolidPattern,     Qt::BDiagPattern,
                                          Qt::FDiagPattern, Qt::DiagCrossPattern, Qt::HorPattern,
                                          Qt::VerPattern,   Qt::CrossPattern};
  QPixmap pm(40, 14);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(QBrush(Qt::black, styles[std::clamp(pattern, 1, 8) - 1]));
  p.drawRect(0, 0, 39, 13);
  return QIcon(pm);
}

}  // namespace

TFm_ResChart::TFm_ResChart(const std::vector<TResRecord>& resources, const std::vector<Treschart>& charts,
                           QWidget* parent)
    : QDialog(parent),
      resources_(resources),
      charts_(charts),
      disFont_(DialogFont()),
      progFont_(DialogFont()),
      ssFont_(DialogFont()) {
  setWindowTitle(QStringLiteral("资源图表设置"));
  // Both pickers answer nothing when the user cancels; QColorDialog marks a cancel by returning an
  // invalid colour.
  PickFont = [this](const QFont& initial) -> std::optional<QFont> {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, initial, this);
    return ok ? std::optional<QFont>(f) : std::nullopt;
  };
  PickColor = [this](const QColor& initial) -> std::optional<QColor> {
    QColor c = QColorDialog::getColor(initial, this);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
  };

  auto* layout = new QVBoxLayout(this);
  StringGrid1 =
      MakeGrid({QStringLiteral("资源编码"), QStringLiteral("资源名称"), QStringLiteral("分布图类型"),
                QStringLiteral("累加图类型"), QStringLiteral("单位"), QStringLiteral("记录编号")},
               this);
  // The hidden column holds each line's RecNo, which SelectedIndex uses to find the record behind
  // a grid row.
  StringGrid1->setColumnHidden(5, true);
  const int widths[] = {80, 160, 80, 80, 60};
  for (int i = 0; i < 5; ++i) StringGrid1->setColumnWidth(i, widths[i]);
  StringGrid1->setFixedSize(80 + 160 + 80 + 80 + 60 + 36, 170);
  layout->addWidget(StringGrid1);

  // The record's resource and chart kinds.
  auto* rec = new QGridLayout;
  edCode = new QLineEdit(this);
  // Code and unit are read-only; NameChanged fills them from the resource chosen by name.
  edCode->setReadOnly(true);
  CBox_name = new QComboBox(this);
  CBox_name->setMinimumWidth(150);
  CBox_dis = new QComboBox(this);
  CBox_dis->addItems({QStringLiteral("不画"), QStringLiteral("画线"), QStringLiteral("画直方图")});
  CBox_dis->setCurrentIndex(1);
  CBox_prog = new QComboBox(this);
  CBox_prog->addItems({QStringLiteral("不画"), QStringLiteral("画线")});
  CBox_prog->setCurrentIndex(0);
  edUnit = new QLineEdit(this);
  edUnit->setReadOnly(true);
  edUnit->setMaximumWidth(70);
  const QString recCaptions[] = {QStringLiteral("资源编码"), QStringLiteral("资源名称"),
                                 QStringLiteral("分布图类型"), QStringLiteral("累加图类型"),
                                 QStringLiteral("单位")};
  QWidget* recWidgets[] = {edCode, CBox_name, CBox_dis, CBox_prog, edUnit};
  for (int i = 0; i < 5; ++i) {
    rec->addWidget(new QLabel(recCaptions[i], this), 0, i);
    rec->addWidget(recWidgets[i], 1, i);
  }
  layout->addLayout(rec);

  // Own colours, fonts and widths of the record.
  auto* custom = new QGroupBox(this);
  auto* cl = new QGridLayout(custom);
  cbCustomPara = new QCheckBox(QStringLiteral("是否自定义图表参数"), custom);
  cl->addWidget(cbCustomPara, 0, 0, 1, 4);
  // One row per chart kind: colour panel, font button, width box with its
  // up-down, all in one widget so that a row can be hidden whole.
  auto makeRow = [&](int row, const QString& caption, QPushButton*& panel, QPushButton*& font,
                     QLineEdit*& width, uint32_t colour) {
    auto* line = new QWidget(custom);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, line);
    label->setMinimumWidth(44);
    panel = new QPushButton(line);
    panel->setFixedWidth(48);
    SetPanelColor(panel, colour);
    font = new QPushButton(QStringLiteral("字体"), line);
    width = new QLineEdit(QStringLiteral("1"), line);
    // A width box takes one character. Its arrows step it within 1..5, and the event filter allows
    // only digits.
    width->setMaxLength(1);
    width->setFixedWidth(24);
    width->installEventFilter(this);
    h->addWidget(label);
    h->addWidget(panel);
    h->addWidget(font);
    h->addWidget(new QLabel(QStringLiteral("线宽 "), line));
    auto [up, down] = AttachUpDown(width, h, 1, 5, line);
    // The arrow buttons are kept so that SetCustomEnabled can switch them along with their boxes.
    customUpDowns_.push_back(up);
    customUpDowns_.push_back(down);
    h->addStretch();
    cl->addWidget(line, row, 0, 1, 4);
    return line;
  };
  makeRow(1, QStringLiteral("分布图"), pnDisColor, btnDisFont, edDisWidth, kDarkRed);
  makeRow(2, QStringLiteral("累加图"), pnProgColor, btnProgFont, edProgWidth, kGreen);
  // The SS row is built but hidden. Its colour, font and width are still loaded and stored like
  // the others.
  makeRow(3, QStringLiteral("SS图"), pnSSColor, btnSSFont, edSSWidth, kRed)->hide();

  // Histogram fill.
  auto* fill = new QGroupBox(this);
  auto* fl = new QGridLayout(fill);
  cb_zhifang = new QCheckBox(QStringLiteral("填充直方图"), fill);
  Cbox_FillType = new QComboBox(fill);
  Cbox_FillType->setIconSize(QSize(40, 14));
  // A fill list row is the pattern number minus one.
  for (int p = 1; p <= 8; ++p) Cbox_FillType->addItem(PatternIcon(p), QString());
  Pn_SquareColor = new QPushButton(fill);
  Pn_SquareColor->setFixedWidth(48);
  SetPanelColor(Pn_SquareColor, kLime);
  fl->addWidget(cb_zhifang, 0, 0, 1, 2);
  fl->addWidget(new QLabel(QStringLiteral("填充类型"), fill), 1, 0);
  fl->addWidget(Cbox_FillType, 1, 1);
  fl->addWidget(new QLabel(QStringLiteral("填充颜色"), fill), 2, 0);
  fl->addWidget(Pn_SquareColor, 2, 1);
  auto* height = new QHBoxLayout;
  // The frame height starts at 110. Its arrows stay within 1..500, while a typed value is accepted
  // up to 32767 by CheckInput.
  edFrameHeight = new QLineEdit(QStringLiteral("110"), fill);
  edFrameHeight->setFixedWidth(48);
  edFrameHeight->installEventFilter(this);
  height->addWidget(new QLabel(QStringLiteral("框高   "), fill));
  AttachUpDown(edFrameHeight, height, 1, 500, fill);
  height->addStretch();
  fl->addLayout(height, 3, 0, 1, 2);

  auto* groups = new QHBoxLayout;
  groups->addWidget(custom, 3);
  groups->addWidget(fill, 2);
  layout->addLayout(groups);

  auto* buttons = new QHBoxLayout;
  btnAdd = new QPushButton(QStringLiteral("添 加"), this);
  btnModify = new QPushButton(QStringLiteral("修 改"), this);
  btnDelete = new QPushButton(QStringLiteral("删 除"), this);
  btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  for (QPushButton* b : {btnAdd, btnModify, btnDelete}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  // No button becomes the default when it takes focus, so Enter in a box does not click Add,
  // Modify or Delete.
  for (QPushButton* b : {btnAdd, btnModify, btnDelete, btnOk, btnCancel}) b->setAutoDefault(false);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnAdd, &QPushButton::clicked, this, &TFm_ResChart::AddClick);
  connect(btnModify, &QPushButton::clicked, this, &TFm_ResChart::ModifyClick);
  connect(btnDelete, &QPushButton::clicked, this, &TFm_ResChart::DeleteClick);
  connect(btnOk, &QPushButton::clicked, this, &TFm_ResChart::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { SelectRow(row); });
  connect(CBox_name, &QComboBox::currentIndexChanged, this, &TFm_ResChart::NameChanged);
  connect(CBox_dis, &QComboBox::currentIndexChanged, this, &TFm_ResChart::DisKindChanged);
  connect(cbCustomPara, &QCheckBox::toggled, this, &TFm_ResChart::SetCustomEnabled);
  // Turning the fill on resets the pattern to the first entry.
  connect(cb_zhifang, &QCheckBox::toggled, this, [this](bool on) {
    Cbox_FillType->setEnabled(on);
    Pn_SquareColor->setEnabled(on);
    if (on) Cbox_FillType->setCurrentIndex(0);
  });
  connect(pnDisColor, &QPushButton::clicked, this, [this] { ColorClick(pnDisColor); });
  connect(pnProgColor, &QPushButton::clicked, this, [this] { ColorClick(pnProgColor); });
  connect(pnSSColor, &QPushButton::clicked, this, [this] { ColorClick(pnSSColor); });
  connect(Pn_SquareColor, &QPushButton::clicked, this, [this] { ColorClick(Pn_SquareColor); });
  connect(btnDisFont, &QPushButton::clicked, this, [this] { FontClick(&disFont_); });
  connect(btnProgFont, &QPushButton::clicked, this, [this] { FontClick(&progFont_); });
  connect(btnSSFont, &QPushButton::clicked, this, [this] { FontClick(&ssFont_); });

  // Show.
  {
    QSignalBlocker b(cb_zhifang);
    // The default kind (a line) leaves the fill unchecked. The signal is blocked so the fill
    // handler does not reset the pattern at start.
    cb_zhifang->setChecked(CBox_dis->currentIndex() == 2);
  }
  DisKindChanged();
  {
    // Names are listed with no current entry, so the code and unit stay empty until a name is
    // picked or a row is selected.
    QSignalBlocker b(CBox_name);
    for (const TResRecord& r : resources_) CBox_name->addItem(Q(r.ResName));
    CBox_name->setCurrentIndex(-1);
  }
  FillGrid();
  // The fill panel starts with the colour of the last chart line. The SelectRow call at the end
  // then loads every field of that line.
  if (!charts_.empty()) SetPanelColor(Pn_SquareColor, charts_.back().FillColor);
  cbCustomPara->setChecked(false);
  SetCustomEnabled(false);
  edFrameHeight->setText(QStringLiteral("110"));
  for (QLineEdit* w : {edDisWidth, edProgWidth, edSSWidth}) w->setText(QStringLiteral("1"));
  if (!charts_.empty()) SelectRow(int(charts_.size()) - 1);
}

void TFm_ResChart::FillGrid() {
  QSignalBlocker block(StringGrid1);
  // As in the resource grid, an empty list keeps one blank row. No row is selected here; the
  // callers select one themselves.
  StringGrid1->setRowCount(std::max<int>(1, int(charts_.size())));
  StringGrid1->clearContents();
  for (int i = 0; i < int(charts_.size()); ++i) {
    const Treschart& r = charts_[std::size_t(i)];
    const QString cells[] = {Q(r.ResCode),           Q(r.ResName),
                             DisKindText(r.DisKind), DisKindText(r.ProgKind ? 1 : 0),
                             Q(r.ResUnit),           QString::number(r.RecNo)};
    for (int c = 0; c < 6; ++c) StringGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
}

int TFm_ResChart::SelectedIndex() const {
  const int row = StringGrid1->currentRow();
  // A missing current row, the blank row, or a RecNo that matches no line all give -1, so Modify,
  // Delete and OK then do nothing to the records.
  const QTableWidgetItem* item = row >= 0 ? StringGrid1->item(row, 5) : nullptr;
  if (!item) return -1;
  const int recNo = item->text().toInt();
  for (int i = 0; i < int(charts_.size()); ++i)
    if (charts_[std::size_t(i)].RecNo == recNo) return i;
  return -1;
}

void TFm_ResChart::SetCustomEnabled(bool on) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{pnDisColor, btnDisFont, edDisWidth, pnProgColor, btnProgFont,
                                       edProgWidth, pnSSColor, btnSSFont, edSSWidth})
    w->setEnabled(on);
  for (QToolButton* b : customUpDowns_) b->setEnabled(on);
}

void TFm_ResChart::DisKindChanged() {
  const bool histogram = CBox_dis->currentIndex() == 2;
  cb_zhifang->setEnabled(histogram);
  Cbox_FillType->setEnabled(histogram && cb_zhifang->isChecked());
  Pn_SquareColor->setEnabled(histogram && cb_zhifang->isChecked());
}

void TFm_ResChart::NameChanged() {
  const int i = CBox_name->currentIndex();
  if (i < 0 || i >= int(resources_.size())) return;
  edCode->setText(Q(resources_[std::size_t(i)].ResCode));
  edUnit->setText(Q(resources_[std::size_t(i)].ResUnit));
}

void TFm_ResChart::SelectRow(int row) {
  if (row < 0 || row >= StringGrid1->rowCount()) return;
  // The current cell must be set as well, because SelectedIndex reads currentRow rather than the
  // selection.
  StringGrid1->setCurrentCell(row, 0);
  StringGrid1->selectRow(row);
  const int index = SelectedIndex();
  if (index < 0) return;
  const Treschart& r = charts_[std::size_t(index)];
  edCode->setText(Q(r.ResCode));
  // Kinds above 2 are shown as a histogram. This change is not blocked, so DisKindChanged runs
  // with the record's kind.
  CBox_dis->setCurrentIndex(std::min<int>(r.DisKind, 2));
  CBox_prog->setCurrentIndex(r.ProgKind ? 1 : 0);
  edUnit->setText(Q(r.ResUnit));
  auto res = std::find_if(resources_.begin(), resources_.end(),
                          [&](const TResRecord& x) { return x.ResCode == r.ResCode; });
  // A resource since deleted from the database: the rest stays as it was.
  if (res == resources_.end() || res->ResName.empty()) return;
  {
    QSignalBlocker b(CBox_name);
    // Blocked so that NameChanged does not run; the code and unit boxes already hold the record's
    // values.
    CBox_name->setCurrentIndex(int(res - resources_.begin()));
  }
  const bool histogram = r.DisKind == 2;
  cb_zhifang->setEnabled(histogram);
  edFrameHeight->setText(QString::number(r.FrameHeight));
  {
    QSignalBlocker b(cbCustomPara);
    cbCustomPara->setChecked(r.CustomPara);
  }
  SetCustomEnabled(r.CustomPara);
  {
    QSignalBlocker b(cb_zhifang);
    cb_zhifang->setChecked(r.FillType != 0);
  }
  // The fill controls follow the stored FillType alone, even when the line is not drawn as a
  // histogram.
  Cbox_FillType->setEnabled(r.FillType != 0);
  Pn_SquareColor->setEnabled(r.FillType != 0);
  // FillType 1..8 selects its pattern row; any other value shows the first pattern.
  Cbox_FillType->setCurrentIndex(r.FillType >= 1 && r.FillType <= 8 ? r.FillType - 1 : 0);
  SetPanelColor(Pn_SquareColor, r.FillColor);
  // The staged fonts are replaced by the record's fonts; FontClick changes only these copies until
  // StoreInto writes them.
  disFont_ = r.DisFont;
  progFont_ = r.ProgFont;
  ssFont_ = r.SSFont;
  SetPanelColor(pnDisColor, r.DisColor);
  SetPanelColor(pnProgColor, r.ProgColor);
  SetPanelColor(pnSSColor, r.SSColor);
  edDisWidth->setText(QString::number(r.DisWidth));
  edProgWidth->setText(QString::number(r.ProgWidth));
  edSSWidth->setText(QString::number(r.SSWidth));
}

// The name to store: the chosen resource's, unless the name list does not
// stand on the record's resource (a resource since removed from the
// database, or one this computer's database lacks), when a record being
// modified keeps its own name.
QString TFm_ResChart::NameForStore(const Treschart* existing) const {
  const int i = CBox_name->currentIndex();
  // The name list stands on the record only while its resource code equals the code box. After
  // selecting a line whose resource is not in the database, the list still shows the earlier name
  // and the codes differ.
  const bool matches =
      i >= 0 && i < int(resources_.size()) && Q(resources_[std::size_t(i)].ResCode) == edCode->text();
  if (existing && !matches) return Q(existing->ResName);
  return CBox_name->currentText();
}

bool TFm_ResChart::CheckInput(const Treschart* existing) {
  if (NameForStore(existing).trimmed().isEmpty() || CBox_dis->currentText().isEmpty() ||
      CBox_prog->currentText().isEmpty()) {
    ShowWarning(kEmptyInput);
    return false;
  }
  // A blank frame height is refused before the range check, with its own message and focus.
  if (edFrameHeight->text().trimmed().isEmpty()) {
    ShowWarning("请输入框高！");
    edFrameHeight->setFocus();
    return false;
  }
  if (Blank(edDisWidth) || Blank(edProgWidth) || Blank(edSSWidth)) {
    ShowWarning("请输入线宽!");
    edDisWidth->setFocus();
    return false;
  }
  // The frame height is stored as typed, in a 16-bit number.
  return CheckIntRange(edFrameHeight, 0, 32767);
}

// fresh is true for a new record and false for one being modified. Callers run CheckInput first,
// so the frame height fits in int16_t.
void TFm_ResChart::StoreInto(Treschart& r, bool fresh) {
  r.ResCode = CutToGbkBytes(S(edCode->text()), limits::kResCode);
  r.ResName = CutToGbkBytes(S(NameForStore(fresh ? nullptr : &r)), limits::kResName);
  r.ResUnit = CutToGbkBytes(S(edUnit->text()), limits::kResUnit);
  // An empty list (index -1) is stored as kind 0.
  r.DisKind = uint8_t(std::max(CBox_dis->currentIndex(), 0));
  r.ProgKind = uint8_t(std::max(CBox_prog->currentIndex(), 0));
  r.SSKind = 0;
  // The fill pattern is stored as the list row + 1. With the fill off, a new record gets blue as
  // its fill colour, and a modified record keeps its own.
  if (cb_zhifang->isChecked()) {
    r.FillType = uint8_t(Cbox_FillType->currentIndex() + 1);
    r.FillColor = PanelColor(Pn_SquareColor);
  } else {
    r.FillType = 0;
    if (fresh) r.FillColor = kBlue;
  }
  r.CustomPara = cbCustomPara->isChecked();
  // A modified record always takes the panel values, so its earlier custom settings survive. A new
  // record without custom parameters gets the default font, blue, and width 1 instead.
  if (r.CustomPara || !fresh) {
    r.DisFont = disFont_;
    r.ProgFont = progFont_;
    r.SSFont = ssFont_;
    r.DisColor = PanelColor(pnDisColor);
    r.ProgColor = PanelColor(pnProgColor);
    r.SSColor = PanelColor(pnSSColor);
    // Width boxes hold one digit; an empty box would give 0 through toInt, but CheckInput refuses
    // blank widths.
    r.DisWidth = uint8_t(edDisWidth->text().toInt());
    r.ProgWidth = uint8_t(edProgWidth->text().toInt());
    r.SSWidth = uint8_t(edSSWidth->text().toInt());
  } else {
    r.DisFont = r.ProgFont = r.SSFont = DialogFont();
    r.DisColor = r.ProgColor = r.SSColor = kBlue;
    r.DisWidth = r.ProgWidth = r.SSWidth = 1;
  }
  r.FrameHeight = int16_t(edFrameHeight->text().trimmed().toInt());
}

void TFm_ResChart::AddClick() {
  if (!CheckInput(nullptr)) return;
  if (charts_.size() >= 255) {
    // The plan file keeps at most 255 chart lines.
    ShowWarning("资源图表最多255个！");
    return;
  }
  Treschart r;
  // The smallest RecNo not yet in use is taken: with lines numbered 0, 1 and 3 the new line gets
  // 2. At most 254 lines exist here, so a free number below 255 is always found.
  int recNo = 0;
  while (recNo < 256 && std::any_of(charts_.begin(), charts_.end(),
                                    [recNo](const Treschart& c) { return c.RecNo == recNo; }))
    ++recNo;
  r.RecNo = uint8_t(recNo < 256 ? recNo : 0);
  StoreInto(r, true);
  // A new line has no demand runs; SetDemandRange later reads an empty LinePara as zero on every
  // day.
  r.LinePara.clear();
  charts_.push_back(std::move(r));
  FillGrid();
  SelectRow(int(charts_.size()) - 1);
}

void TFm_ResChart::ModifyClick() {
  const int index = SelectedIndex();
  if (index < 0) return;
  if (!CheckInput(&charts_[std::size_t(index)])) return;
  StoreInto(charts_[std::size_t(index)], false);
  FillGrid();
  // After a change the last row is selected, not the modified one.
  SelectRow(int(charts_.size()) - 1);
}

void TFm_ResChart::DeleteClick() {
  const int index = SelectedIndex();
  if (index < 0) return;
  // Anything but "Ok" leaves the list unchanged.
  if (AskOkCancel("确定要删除吗？") != Answer::Ok) return;
  charts_.erase(charts_.begin() + index);
  FillGrid();
  if (!charts_.empty()) SelectRow(int(charts_.size()) - 1);
}

void TFm_ResChart::OkClick() {
  const int index = SelectedIndex();
  // The boxes are stored into the selected line before closing, so edits made without pressing
  // Modify are kept. A failed check keeps the dialog open.
  if (!charts_.empty() && index >= 0) {
    if (!CheckInput(&charts_[std::size_t(index)])) return;
    StoreInto(charts_[std::size_t(index)], false);
  }
  applied_ = true;
  accept();
}

void TFm_ResChart::FontClick(TFontRec* staging) {
  if (!PickFont) return;
  // A picked font keeps the staged record's colour and character set. A cancel leaves the staged
  // font as it was.
  if (auto f = PickFont(FontFromRec(*staging))) *staging = RecFromFont(*f, staging->colour, staging->charset);
}

void TFm_ResChart::ColorClick(QPushButton* panel) {
  if (!PickColor) return;
  // The panel itself holds the colour until StoreInto reads it back with PanelColor.
  if (auto c = PickColor(ColorFromRgb(PanelColor(panel)))) SetPanelColor(panel, RgbFromColor(*c));
}

// Digits only in the number boxes: any other character, and Backspace,
// says "请输入数字！"; the frame-height box keeps its text, a width box is
// emptied. The keys that move focus or close the dialog pass.
bool TFm_ResChart::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int k = key->key();
  // Keys that move focus or close the dialog reach the dialog as usual.
  if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
      k == Qt::Key_Backtab)
    return false;
  const QString text = key->text();
  // Keys without text pass, except Backspace, which is refused like a non-digit.
  if (text.isEmpty() && k != Qt::Key_Backspace) return false;  // arrows, Delete, modifiers
  // Only ASCII digits pass; other digits, such as full-width ones, are refused.
  if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128) return false;
  ShowWarning("请输入数字！");
  box->setFocus();
  if (box != edFrameHeight) box->clear();
  // Returning true swallows the key, so the refused character never reaches the box.
  return true;
}

bool RunResChartDialog(QWidget* parent, TPlan& plan) {
  // Only "确定" sets Applied; a cancel or a closed window leaves the plan as it was.
  TFm_ResChart dialog(ResourceList(plan), ChartList(plan), parent);
  dialog.exec();
  if (!dialog.Applied()) return false;
  // All chart lines are replaced by the dialog's list, including the LinePara each line carried
  // through its copy.
  plan.ResCharts.clear();
  for (const Treschart& r : dialog.Charts()) plan.ResCharts.push_back(std::make_unique<Treschart>(r));
  plan.Modified = true;
  return true;
}

}  // namespace varuno
