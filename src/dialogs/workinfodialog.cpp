/*
 * Implements the work-information dialog, its two helper editors for the work-name list and the
 * quantity-unit list, and the list files they share. Tfm_work_info is driven in a fixed order.
 * Load copies a TWorkInfoInput into the dialog's state and widgets, and ApplyMode hides tabs and
 * disables editing according to InfoMode. On OK, btnOkClick runs Validate and then Store before
 * accepting. Dates are shown as calendar text but kept as day numbers counted from the project
 * start serial, and end days are stored one past the last day. RunWorkInfoDialog wraps this
 * sequence and copies out the edited work and the picked neighbours.
 */
#include "dialogs/workinfodialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "base/dates.h"
#include "base/gbk.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"

namespace varuno {

// The staged fonts start with an empty name, size 0 and charset 0; being static, a font staged in
// one dialog is still there for the next one unless Load or ChooseFont overwrites it.
TFontRec Tfm_work_info::StagedNameFont = [] {
  TFontRec r;
  r.name.clear();
  r.size = 0;
  r.charset = 0;
  return r;
}();
// Copies the blank record above, which is initialised first because it is defined earlier in this
// file.
TFontRec Tfm_work_info::StagedCodeFont = Tfm_work_info::StagedNameFont;

namespace {

// The index in this list is both the cb_worktype item index and the stored WorkType value.
const char* const kWorkTypes[] = {"实工作", "虚工作", "里程碑", "辅助工作", "挂起工作"};
// The order matches timeBoxes and the times array in Load: entry i goes to grid row i/2, in column
// pair i%2.
const char* const kTimeCaptions[] = {"最早开始", "最早结束", "最迟开始",   "最迟结束",
                                     "自由时差", "总时差",   "已利用时差", "剩余时差"};

// True for the combo indices of dummy works and milestones, the two types whose duration may be 0.
bool IsZeroDurationType(int index) { return index == kDummyWork || index == kMilestone; }

// Reads a whole number; false for anything else (blanks around it allowed).
bool ReadInt(const QString& text, long long* value) {
  bool ok = false;
  *value = text.trimmed().toLongLong(&ok);
  return ok;
}

std::string ReadFileBytes(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = bool(in);
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The list files are written in GBK; a file someone saved as UTF-8 (with or
// without a byte-order mark) is read as UTF-8 so that its names survive.
QString DecodeListText(const std::string& bytes) {
  // A leading UTF-8 byte-order mark is stripped and the rest is decoded as UTF-8 without further
  // checks.
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return QString::fromUtf8(bytes.substr(3));
  // A stateless decoder runs over all the bytes; any invalid sequence sets hasError and sends the
  // text to the GBK path, so only bytes that are fully valid UTF-8 are read as UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  if (!utf8.hasError()) return text;
  return Q(FromGbk(bytes));
}

QLineEdit* NamedBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  return box;
}

QLineEdit* DateBox(QWidget* parent, const char* name) {
  QLineEdit* box = NamedBox(parent, name);
  // The placeholder is only a hint; the text actually accepted is whatever ParseDate accepts.
  box->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
  // Ten characters is the length of the yyyy-mm-dd form.
  box->setMaxLength(10);
  return box;
}

QIcon CalendarIcon() {
  // Draws a 16x16 calendar glyph: an outline, a red top band and a grid of four by two dots.
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
  for (int y = 8; y <= 12; y += 3)
    for (int x = 3; x <= 12; x += 3) p.fillRect(x, y, 2, 2, QColor(60, 60, 60));
  return QIcon(pix);
}

// A small calendar that drops down from a date box and writes the chosen
// date into it; typing the date stays possible.
void AttachDatePopup(QLineEdit* box, std::function<QDate()> fallback) {
  QAction* action = box->addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  action->setToolTip(QStringLiteral("选择日期"));
  QObject::connect(action, &QAction::triggered, box, [box, fallback] {
    // Read-only or disabled boxes ignore the icon, so examine mode cannot change a date through
    // the popup.
    if (box->isReadOnly() || !box->isEnabled()) return;
    auto* popup = new QCalendarWidget(box);
    popup->setWindowFlags(Qt::Popup);
    // The popup frees itself on close, whether by a date click or a click outside the Qt::Popup
    // window; a new one is built on each trigger.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFirstDayOfWeek(Qt::Sunday);
    popup->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    QDate shown;
    // The popup opens on the box's own date when it parses, else on the fallback date, else on the
    // calendar's default.
    if (auto d = ParseDate(S(box->text().trimmed()))) shown = QDate(d->year, d->month, d->day);
    if (!shown.isValid()) shown = fallback();
    if (shown.isValid()) popup->setSelectedDate(shown);
    QObject::connect(popup, &QCalendarWidget::clicked, box, [box, popup](const QDate& date) {
      box->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
      // setText does not emit textEdited, so it is emitted by hand to run the same handlers as
      // typing, such as the durationEdited_ flag on the forced start box.
      emit box->textEdited(box->text());
      popup->close();
    });
    // Placed just below the box in global coordinates, since a Qt::Popup is a top-level window.
    popup->move(box->mapToGlobal(QPoint(0, box->height())));
    popup->show();
  });
}

QIcon PatternIcon(int pattern) {
  QPixmap pix(40, 16);
  pix.fill(Qt::white);
  QPainter p(&pix);
  p.setPen(Qt::black);
  // Pattern numbers map through BarPatternStyle; pattern 1 gives NoBrush, so its icon shows only
  // the outline.
  p.setBrush(QBrush(Qt::black, BarPatternStyle(pattern)));
  p.drawRect(0, 0, 39, 15);
  return QIcon(pix);
}

void FillGrid(QTableWidget* grid, const std::vector<TWorkInfoNeighbour>& works) {
  grid->clearContents();
  // An empty list still leaves one blank row, so the grid never shows only its header.
  grid->setRowCount(works.empty() ? 1 : int(works.size()));
  for (int i = 0; i < int(works.size()); ++i) {
    grid->setItem(i, 0, new QTableWidgetItem(QString::number(works[i].WorkID)));
    grid->setItem(i, 1, new QTableWidgetItem(Q(works[i].WorkName)));
    grid->setItem(i, 2, new QTableWidgetItem(QString::number(works[i].RunTime)));
  }
}

QTableWidget* RelationGrid(QWidget* parent, const char* name) {
  // Starts with one row; FillGrid resizes it for each Load.
  auto* grid = new QTableWidget(1, 3, parent);
  grid->setObjectName(name);
  grid->setHorizontalHeaderLabels(
      {QStringLiteral("    编码"), QStringLiteral("工作名称"), QStringLiteral("持续时间")});
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

}  // namespace

// Maps a stored bar pattern 2–8 to a Qt brush; 1 and any other value give no fill.
Qt::BrushStyle BarPatternStyle(int pattern) {
  switch (pattern) {
    case 2:
      return Qt::SolidPattern;
    case 3:
      return Qt::BDiagPattern;
    case 4:
      return Qt::FDiagPattern;
    case 5:
      return Qt::DiagCrossPattern;
    case 6:
      return Qt::HorPattern;
    case 7:
      return Qt::VerPattern;
    case 8:
      return Qt::CrossPattern;
    default:
      return Qt::NoBrush;
  }
}

std::string WorkNameListPath() { return ProgramFolder() + "workname.txt"; }
std::string WorkLoadUnitListPath() { return ProgramFolder() + "workLoadUnits.txt"; }

// Reads a list file into one string per line. A missing file is created empty and yields an empty
// list. CRLF and lone CR are both turned into LF before splitting.
std::vector<std::string> ReadListFile(const std::string& path) {
  bool exists = false;
  const std::string bytes = ReadFileBytes(path, &exists);
  if (!exists) {
    // Creates an empty file so the next read finds it.
    std::ofstream create(path, std::ios::binary);
    return {};
  }
  QString text = DecodeListText(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // Drops only the single empty entry left by a final newline; blank lines in the middle stay.
  // Example: "a", newline, "b", newline gives two items.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const QString& line : lines) out.push_back(S(line));
  return out;
}

// Writes each line as GBK followed by CRLF, including after the last line, which ReadListFile's
// trailing-entry removal undoes. Returns false when the file cannot be opened or the write fails.
bool WriteListFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += ToGbk(line) + "\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

// ---------------------------------------------------------------------------

Tfm_work_info::Tfm_work_info(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("工作信息"));
  // The dialog calls these members instead of opening the pickers directly, so they can be
  // replaced after construction.
  BuildControls();
  PickFont = [this](const QFont& initial) { return AskFont(this, initial); };
  PickColor = [this](const QColor& initial) { return AskColor(this, initial); };
  EditWorkNames = [this] {
    Tfm_workname editor(this);
    editor.exec();
  };
  // Returns nullopt when the unit editor is cancelled, so the click handler keeps the current
  // unit.
  ChooseUnit = [this](const std::string& current) -> std::optional<std::string> {
    Tfm_workLoadUnit editor(current, this);
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.Unit();
  };
  // Fills the name combo from the list file before Load sets its edit text.
  ReloadWorkNames();
}

// Builds the six tabs, their widgets and their connections; it runs from the constructor, before
// any Load writes into these widgets.
void Tfm_work_info::BuildControls() {
  tabs = new QTabWidget(this);
  tabs->setObjectName("PageControl1");

  // --- "  概况  "
  tsInfo = new QWidget;
  ed_workid = NamedBox(tsInfo, "ed_workid");
  cbbWorkName = new QComboBox(tsInfo);
  cbbWorkName->setObjectName("cbbWorkName");
  cbbWorkName->setEditable(true);
  // NoInsert keeps typed names out of the item list; names reach the file only through shift-click
  // or the name editor.
  cbbWorkName->setInsertPolicy(QComboBox::NoInsert);
  cbbWorkName->setMinimumWidth(220);
  // Caps typing by GBK byte length, the same limit Store cuts the name to.
  LimitGbkBytes(cbbWorkName->lineEdit(), limits::kWorkName);
  btnEditWorkName = new QToolButton(tsInfo);
  btnEditWorkName->setObjectName("btnEditWorkName");
  btnEditWorkName->setText(QStringLiteral("…"));
  btnEditWorkName->setToolTip(
      QStringLiteral("点击打开可以编辑工作名称列表，按Shift点击可以把当前工作名称保存"));
  // Clicks on this button are handled in eventFilter, which reads the Shift state of the mouse
  // release.
  btnEditWorkName->installEventFilter(this);
  ed_runtime = NamedBox(tsInfo, "ed_runtime");
  ed_runtime->setText(QStringLiteral("10"));
  ed_runtime->setMaxLength(5);
  // Filtered for FocusOut so that leaving the box recalculates the computed end.
  ed_runtime->installEventFilter(this);
  cb_worktype = new QComboBox(tsInfo);
  cb_worktype->setObjectName("cb_worktype");
  for (const char* t : kWorkTypes) cb_worktype->addItem(QString::fromUtf8(t));
  ed_planstarttime = DateBox(tsInfo, "ed_planstarttime");
  ed_planendtime = DateBox(tsInfo, "ed_planendtime");
  ed_realstarttime = DateBox(tsInfo, "ed_realstarttime");
  ed_realendtime = DateBox(tsInfo, "ed_realendtime");
  edForceStartTime = DateBox(tsInfo, "edForceStartTime");
  edForceEndTime = DateBox(tsInfo, "edForceEndTime");
  ed_calstarttime = DateBox(tsInfo, "ed_calstarttime");
  ed_calendtime = DateBox(tsInfo, "ed_calendtime");
  for (QLineEdit* box : {ed_planstarttime, ed_planendtime, ed_realstarttime, ed_realendtime, edForceStartTime,
                         edForceEndTime}) {
    // The popup falls back to the computed start date when a box is empty; without a valid project
    // start it offers no date.
    AttachDatePopup(box, [this]() -> QDate {
      if (!startSerial_) return QDate();
      const Date d = DateFromSerial(*startSerial_ + work_.CalStart);
      return QDate(d.year, d.month, d.day);
    });
  }
  for (QLineEdit* box : {ed_calstarttime, ed_calendtime}) {
    // Read-only boxes look like disabled ones: button-face background.
    box->setReadOnly(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    box->setPalette(pal);
  }
  ed_rate = NamedBox(tsInfo, "ed_rate");
  ed_rate->setMaxLength(6);
  Edt_WorkLoad = NamedBox(tsInfo, "Edt_WorkLoad");
  Edt_WorkLoad->setText(QStringLiteral("0"));
  btnWorkLoadUnit = new QToolButton(tsInfo);
  btnWorkLoadUnit->setObjectName("btnWorkLoadUnit");
  btnWorkLoadUnit->setText(QStringLiteral("单位…"));
  Lbl_workLoad = new QLabel(tsInfo);
  Lbl_workLoad->setObjectName("Lbl_workLoad");
  cb_holiday = new QCheckBox(QStringLiteral("休息日有效"), tsInfo);
  cb_holiday->setObjectName("cb_holiday");
  // Kept hidden; Load still sets it from work_.Holiday.
  cb_holiday->setVisible(false);
  {
    auto* g = new QGridLayout(tsInfo);
    auto label = [&](const char* text) { return new QLabel(QString::fromUtf8(text), tsInfo); };
    auto withSuffix = [&](QWidget* w, const QString& suffix) {
      auto* h = new QHBoxLayout;
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(w);
      h->addWidget(new QLabel(suffix, tsInfo));
      return h;
    };
    g->addWidget(label("工作代号"), 0, 0);
    g->addWidget(ed_workid, 0, 1);
    g->addWidget(label("工作类型"), 0, 2);
    g->addWidget(cb_worktype, 0, 3);
    g->addWidget(label("工作名称"), 1, 0);
    {
      auto* h = new QHBoxLayout;
      h->addWidget(cbbWorkName, 1);
      h->addWidget(btnEditWorkName);
      g->addLayout(h, 1, 1, 1, 3);
    }
    g->addWidget(label("持续时间"), 2, 0);
    g->addLayout(withSuffix(ed_runtime, QStringLiteral("天")), 2, 1);
    g->addWidget(label("实际完成率"), 2, 2);
    g->addLayout(withSuffix(ed_rate, QStringLiteral(" % ")), 2, 3);
    // Rows 0–2 are fixed; pair fills rows 3–6 and advances row, so the quantity goes on row 7 and
    // its label on row 8.
    int row = 3;
    auto pair = [&](const char* a, QLineEdit* boxA, const char* b, QLineEdit* boxB) {
      g->addWidget(label(a), row, 0);
      g->addWidget(boxA, row, 1);
      g->addWidget(label(b), row, 2);
      g->addWidget(boxB, row, 3);
      ++row;
    };
    pair("计划开始时间", ed_planstarttime, "计划结束时间", ed_planendtime);
    pair("实际开始时间", ed_realstarttime, "实际结束时间", ed_realendtime);
    pair("强制开始时间", edForceStartTime, "强制结束时间", edForceEndTime);
    pair("计算开始时间", ed_calstarttime, "计算结束时间", ed_calendtime);
    g->addWidget(label("工程量"), row, 0);
    {
      auto* h = new QHBoxLayout;
      h->addWidget(Edt_WorkLoad, 1);
      h->addWidget(btnWorkLoadUnit);
      g->addLayout(h, row, 1);
    }
    g->addWidget(cb_holiday, row, 3);
    ++row;
    g->addWidget(Lbl_workLoad, row, 1, 1, 3);
    g->setRowStretch(row + 1, 1);
  }
  tabs->addTab(tsInfo, QStringLiteral("  概况  "));

  // --- " 信息  "
  tsMsg = new QWidget;
  ed_leader = NamedBox(tsMsg, "ed_leader");
  LimitGbkBytes(ed_leader, limits::kLeader);
  ed_address = NamedBox(tsMsg, "ed_address");
  LimitGbkBytes(ed_address, limits::kAddress);
  memo_msg = new QPlainTextEdit(tsMsg);
  memo_msg->setObjectName("memo_msg");
  {
    auto* g = new QGridLayout(tsMsg);
    g->addWidget(new QLabel(QStringLiteral("负责人"), tsMsg), 0, 0);
    g->addWidget(ed_leader, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("施工地点"), tsMsg), 1, 0);
    g->addWidget(ed_address, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("工作记录"), tsMsg), 2, 0, Qt::AlignTop);
    g->addWidget(memo_msg, 2, 1);
  }
  tabs->addTab(tsMsg, QStringLiteral(" 信息  "));

  // --- "  风格  "
  tsStyle = new QWidget;
  cb_customColor = new QCheckBox(QStringLiteral("使用自定义颜色"), tsStyle);
  cb_customColor->setObjectName("cb_customColor");
  pn_customcolor = new QPushButton(tsStyle);
  pn_customcolor->setObjectName("pn_customcolor");
  SetPanelColor(pn_customcolor, 0);
  cb_cutomWidth = new QCheckBox(QStringLiteral("使用自定义线宽"), tsStyle);
  cb_cutomWidth->setObjectName("cb_cutomWidth");
  se_customwidth = new QSpinBox(tsStyle);
  se_customwidth->setObjectName("se_customwidth");
  se_customwidth->setRange(1, 5);
  se_customwidth->setValue(1);
  cb_CustomNameFont = new QCheckBox(QStringLiteral("使用自定义名称字体"), tsStyle);
  cb_CustomNameFont->setObjectName("cb_CustomNameFont");
  btnNameFont = new QPushButton(QStringLiteral("字体"), tsStyle);
  btnNameFont->setObjectName("btnNameFont");
  Lb_NameFont = new QLabel(QStringLiteral("示范字体 ABC"), tsStyle);
  Lb_NameFont->setObjectName("Lb_NameFont");
  cb_CustomCodeFont = new QCheckBox(QStringLiteral("使用自定义代号字体"), tsStyle);
  cb_CustomCodeFont->setObjectName("cb_CustomCodeFont");
  btnCodeFont = new QPushButton(QStringLiteral("字体"), tsStyle);
  btnCodeFont->setObjectName("btnCodeFont");
  lb_CodeFont = new QLabel(QStringLiteral("示范字体 ABC"), tsStyle);
  lb_CodeFont->setObjectName("lb_CodeFont");
  cb_customNamePos = new QCheckBox(QStringLiteral("使用自定义名称位置"), tsStyle);
  cb_customNamePos->setObjectName("cb_customNamePos");
  rg_pos = new QButtonGroup(this);
  auto* posBox = new QGroupBox(tsStyle);
  posBox->setObjectName("rg_pos");
  AddRadioRow(posBox, rg_pos, {"居左", "居中", "居右"});
  // Load and Store treat the button ids 0–2 as the stored position and style values.
  rg_pos->button(1)->setChecked(true);
  RGNameStyle = new QButtonGroup(this);
  auto* styleBox = new QGroupBox(QStringLiteral(" 长名称样式 "), tsStyle);
  styleBox->setObjectName("RGNameStyle");
  AddRadioRow(styleBox, RGNameStyle, {"仅是平行", "自动换行", "自动提出"});
  RGNameStyle->button(1)->setChecked(true);
  {
    auto* g = new QGridLayout(tsStyle);
    g->addWidget(cb_customColor, 0, 0);
    g->addWidget(pn_customcolor, 0, 1);
    g->addWidget(cb_cutomWidth, 1, 0);
    g->addWidget(se_customwidth, 1, 1);
    g->addWidget(cb_CustomNameFont, 2, 0);
    g->addWidget(btnNameFont, 2, 1);
    g->addWidget(Lb_NameFont, 2, 2);
    g->addWidget(cb_CustomCodeFont, 3, 0);
    g->addWidget(btnCodeFont, 3, 1);
    g->addWidget(lb_CodeFont, 3, 2);
    g->addWidget(cb_customNamePos, 4, 0);
    g->addWidget(posBox, 4, 1, 1, 2);
    g->addWidget(styleBox, 5, 0, 1, 3);
    g->setRowStretch(6, 1);
    g->setColumnStretch(2, 1);
  }
  tabs->addTab(tsStyle, QStringLiteral("  风格  "));

  // --- "  时间  "
  tsTime = new QWidget;
  {
    auto* g = new QGridLayout(tsTime);
    // Eight disabled boxes, two per row; Store reads the first six back outside add mode.
    for (int i = 0; i < 8; ++i) {
      timeBoxes[i] = new QLineEdit(tsTime);
      timeBoxes[i]->setObjectName(QStringLiteral("ed_time%1").arg(i));
      timeBoxes[i]->setEnabled(false);
      g->addWidget(new QLabel(QString::fromUtf8(kTimeCaptions[i]), tsTime), i / 2, (i % 2) * 2);
      g->addWidget(timeBoxes[i], i / 2, (i % 2) * 2 + 1);
    }
    g->setRowStretch(4, 1);
  }
  tabs->addTab(tsTime, QStringLiteral("  时间  "));

  // --- "  关系  "
  tsRelation = new QWidget;
  StringGrid1 = RelationGrid(tsRelation, "StringGrid1");
  StringGrid2 = RelationGrid(tsRelation, "StringGrid2");
  {
    auto* v = new QVBoxLayout(tsRelation);
    v->addWidget(new QLabel(QStringLiteral("紧前工作"), tsRelation));
    v->addWidget(StringGrid1);
    v->addWidget(new QLabel(QStringLiteral("紧后工作"), tsRelation));
    v->addWidget(StringGrid2);
  }
  tabs->addTab(tsRelation, QStringLiteral("  关系  "));

  // --- " 横道"
  tsTravShow = new QWidget;
  cbPreWork = new QComboBox(tsTravShow);
  cbPreWork->setObjectName("cbPreWork");
  cbNextWork = new QComboBox(tsTravShow);
  cbNextWork->setObjectName("cbNextWork");
  cbCustomTravColor = new QCheckBox(QStringLiteral("使用自定义颜色"), tsTravShow);
  cbCustomTravColor->setObjectName("cbCustomTravColor");
  pnTravColor = new QPushButton(tsTravShow);
  pnTravColor->setObjectName("pnTravColor");
  SetPanelColor(pnTravColor, kBlue);
  cbTravFillPattern = new QComboBox(tsTravShow);
  cbTravFillPattern->setObjectName("cbTravFillPattern");
  cbTravFillPattern->setIconSize(QSize(40, 16));
  // Item p-1 holds pattern p; Load and Store convert with this offset.
  for (int p = 1; p <= 8; ++p) cbTravFillPattern->addItem(PatternIcon(p), QString());
  {
    auto* g = new QGridLayout(tsTravShow);
    g->addWidget(new QLabel(QStringLiteral("紧前工作"), tsTravShow), 0, 0);
    g->addWidget(cbPreWork, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("紧后工作"), tsTravShow), 1, 0);
    g->addWidget(cbNextWork, 1, 1);
    g->addWidget(cbCustomTravColor, 2, 0);
    g->addWidget(pnTravColor, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("自定义图案"), tsTravShow), 3, 0);
    g->addWidget(cbTravFillPattern, 3, 1);
    g->setRowStretch(4, 1);
  }
  tabs->addTab(tsTravShow, QStringLiteral(" 横道"));

  btnOk = new QPushButton(QStringLiteral("确认"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  // Behaviour.
  connect(btnOk, &QPushButton::clicked, this, &Tfm_work_info::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // durationEdited_ gates RefreshCalEnd: only a typed change to the duration or the forced start
  // recalculates the computed end.
  connect(ed_runtime, &QLineEdit::textEdited, this, [this] { durationEdited_ = true; });
  connect(edForceStartTime, &QLineEdit::textEdited, this, [this] { durationEdited_ = true; });
  // editingFinished and the FocusOut filter can both fire; the second call finds durationEdited_
  // already cleared and does nothing.
  connect(ed_runtime, &QLineEdit::editingFinished, this, [this] { RefreshCalEnd(); });
  connect(cb_worktype, &QComboBox::activated, this, [this](int index) {
    // activated fires only on a user choice, not when Load sets the index; Validate zeros the
    // duration again on OK.
    if (IsZeroDurationType(index)) ed_runtime->setText(QStringLiteral("0"));
  });
  connect(Edt_WorkLoad, &QLineEdit::textEdited, this, [this](const QString& text) {
    workLoadText_ = S(text);
    RefreshWorkLoadLabel();
  });
  connect(btnWorkLoadUnit, &QToolButton::clicked, this, [this] {
    // Cancelling keeps the old unit; the label is refreshed either way.
    if (auto unit = ChooseUnit(workLoadUnit_)) workLoadUnit_ = *unit;
    workLoadText_ = S(Edt_WorkLoad->text());
    RefreshWorkLoadLabel();
  });
  // Ties each font button and sample label to its checkbox now and on every toggle; ApplyMode
  // later also disables the buttons in examine mode.
  auto enableFont = [](QCheckBox* box, QPushButton* button, QLabel* sample) {
    connect(box, &QCheckBox::toggled, button, [button, sample](bool on) {
      button->setEnabled(on);
      sample->setEnabled(on);
    });
    button->setEnabled(box->isChecked());
    sample->setEnabled(box->isChecked());
  };
  enableFont(cb_CustomNameFont, btnNameFont, Lb_NameFont);
  enableFont(cb_CustomCodeFont, btnCodeFont, lb_CodeFont);
  connect(btnNameFont, &QPushButton::clicked, this, [this] { ChooseFont(Lb_NameFont, &StagedNameFont); });
  connect(btnCodeFont, &QPushButton::clicked, this, [this] { ChooseFont(lb_CodeFont, &StagedCodeFont); });
  connect(pn_customcolor, &QPushButton::clicked, this, [this] {
    // In the modify modes the picker starts at the stored custom colour, otherwise at the panel's
    // current colour.
    ChooseColour(pn_customcolor, work_.CustomColor,
                 infoMode_ == kInfoModify || infoMode_ == kInfoModifyWithTimes);
  });
  connect(pnTravColor, &QPushButton::clicked, this,
          [this] { ChooseColour(pnTravColor, work_.BarColor, infoMode_ == kInfoModify); });
  connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    // The pickers are rebuilt each time the bar tab opens, so an earlier pick is dropped and both
    // picks reset to -1.
    if (tabs->widget(index) == tsTravShow) FillTravPickers();
  });
  connect(cbPreWork, &QComboBox::currentIndexChanged, this,
          [this] { PickerChanged(cbPreWork, cbNextWork, "不能与紧后工作选同一工作！"); });
  connect(cbNextWork, &QComboBox::currentIndexChanged, this,
          [this] { PickerChanged(cbNextWork, cbPreWork, "不能与紧前工作选同一工作！"); });
  RefreshWorkLoadLabel();
}

bool Tfm_work_info::eventFilter(QObject* watched, QEvent* event) {
  // Acts on the release of an enabled button only; the event is still passed on afterwards.
  if (watched == btnEditWorkName && event->type() == QEvent::MouseButtonRelease &&
      btnEditWorkName->isEnabled()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      if (mouse->modifiers() & Qt::ShiftModifier) {
        ShiftClickWorkName();
      } else {
        // The editor may rewrite the list file, so the combo is reloaded after it closes.
        EditWorkNames();
        ReloadWorkNames();
      }
    }
  } else if (watched == ed_runtime && event->type() == QEvent::FocusOut) {
    RefreshCalEnd();
  }
  return QDialog::eventFilter(watched, event);
}

void Tfm_work_info::ReloadWorkNames() {
  // The typed text is saved and restored so that reloading the items does not replace the name
  // being edited; signals stay blocked during the swap.
  const QString current = cbbWorkName->currentText();
  QSignalBlocker block(cbbWorkName);
  cbbWorkName->clear();
  for (const std::string& name : ReadListFile(WorkNameListPath())) cbbWorkName->addItem(Q(name));
  cbbWorkName->setCurrentIndex(-1);
  cbbWorkName->setEditText(current);
}

void Tfm_work_info::ShiftClickWorkName() {
  const std::string name = S(cbbWorkName->currentText());
  // An empty name, or one already in the file, leaves the file unchanged; the combo reloads either
  // way.
  if (!name.empty()) {
    std::vector<std::string> lines = ReadListFile(WorkNameListPath());
    if (std::find(lines.begin(), lines.end(), name) == lines.end()) {
      lines.push_back(name);
      WriteListFile(WorkNameListPath(), lines);
    }
  }
  ReloadWorkNames();
}

void Tfm_work_info::RefreshWorkLoadLabel() { Lbl_workLoad->setText(Q(workLoadText_ + " " + workLoadUnit_)); }

// Turns a day number into a date. End days are one past the last day, so 1 is subtracted: with the
// start serial S, end value 5 shows the date of serial S+4. Returns an empty string when the start
// date is unknown.
QString Tfm_work_info::DayText(int value, bool endType) const {
  if (!startSerial_) return QString();
  return Q(FormatDate(DateFromSerial(*startSerial_ + value - (endType ? 1 : 0))));
}

// The inverse of DayText: end dates get the 1 added back. Returns 0 with ok false for unparsable
// text or an unknown start date.
int Tfm_work_info::ParseDay(const QString& text, bool endType, bool* ok) const {
  *ok = false;
  auto date = ParseDate(S(text.trimmed()));
  if (!date || !startSerial_) return 0;
  *ok = true;
  return int(DaySerial(*date) - *startSerial_ + (endType ? 1 : 0));
}

void Tfm_work_info::RefreshCalEnd() {
  // Runs only after a typed edit, and the flag is cleared first so repeated triggers do nothing.
  if (!durationEdited_) return;
  durationEdited_ = false;
  auto start = ParseDate(S(ed_calstarttime->text().trimmed()));
  if (!start) return;
  long long days = 0;
  // An unreadable duration counts as 0, which puts the end on the day before the start.
  if (!ReadInt(ed_runtime->text(), &days)) days = 0;
  // The end is inclusive, at start plus duration minus one: a 10-day work starting on day d ends
  // on day d+9.
  ed_calendtime->setText(Q(FormatDate(AddDays(*start, long(days) - 1))));
}

void Tfm_work_info::ChooseFont(QLabel* sample, TFontRec* staged) {
  // Fonts can be picked only in the two modify modes.
  if (infoMode_ != kInfoModify && infoMode_ != kInfoModifyWithTimes) return;
  if (auto font = PickFont(sample->font())) sample->setFont(*font);
  // The sample's font and colour are staged even when the picker is cancelled; a staged charset of
  // 0 is replaced by the fixed default.
  const uint32_t colour = RgbFromColor(sample->palette().color(QPalette::WindowText));
  *staged = RecFromFont(sample->font(), colour, staged->charset ? staged->charset : 134);
}

void Tfm_work_info::ChooseColour(QPushButton* panel, uint32_t preset, bool usePreset) {
  const QColor initial = ColorFromRgb(usePreset ? preset : PanelColor(panel));
  if (auto c = PickColor(initial)) SetPanelColor(panel, RgbFromColor(*c));
}

void Tfm_work_info::FillTravPickers() {
  for (QComboBox* box : {cbPreWork, cbNextWork}) {
    QSignalBlocker block(box);
    box->clear();
    box->addItem(QStringLiteral("无"));
    // Item i+1 holds planWorks_[i] as "id-name", and index 0 is "无"; PickerChanged reads the id
    // back from the text before the first dash.
    for (const TWorkInfoChoice& w : planWorks_)
      box->addItem(QString::number(w.WorkID) + QLatin1Char('-') + Q(w.WorkName));
    box->setCurrentIndex(0);
  }
  pickedPre_ = pickedNext_ = -1;
}

void Tfm_work_info::PickerChanged(QComboBox* changed, QComboBox* other, const char* message) {
  // picked refers to the member that belongs to whichever combo changed.
  int& picked = changed == cbPreWork ? pickedPre_ : pickedNext_;
  const int index = changed->currentIndex();
  // The same non-zero index in both combos is refused, and the changed combo is reset with signals
  // blocked so this slot is not re-entered.
  if (index > 0 && other->currentIndex() == index) {
    ShowWarning(message);
    QSignalBlocker block(changed);
    changed->setCurrentIndex(0);
    picked = -1;
    return;
  }
  if (index <= 0) {
    picked = -1;
    return;
  }
  bool ok = false;
  // "17-name" gives 17; text whose part before the first dash is not a number gives -1.
  const int id = changed->currentText().section(QLatin1Char('-'), 0, 0).toInt(&ok);
  picked = ok ? id : -1;
}

// Resets the per-run state (accepted_, the picks, the start serial, durationEdited_), so the same
// dialog can be loaded again before each exec.
void Tfm_work_info::Load(const TWorkInfoInput& in) {
  work_ = in.work;
  infoMode_ = in.InfoMode;
  defaultDuration_ = in.DefaultDuration;
  barChartShown_ = in.BarChartShown;
  planWorks_ = in.PlanWorks;
  workNameIme_ = in.WorkNameIme;
  accepted_ = false;
  pickedPre_ = pickedNext_ = -1;
  startText_ = in.StartDate;
  startSerial_.reset();
  // startSerial_ stays empty when the start date does not parse; DayText, ParseDay and Validate
  // then treat every date as unusable.
  if (auto d = ParseDate(in.StartDate)) startSerial_ = DaySerial(*d);

  // 1. The bar tab belongs to the bar chart.
  tabs->setTabVisible(tabs->indexOf(tsTravShow), barChartShown_);

  // 2. Code, name, duration, type.
  ed_workid->setText(QString::number(work_.WorkCode));
  cbbWorkName->setEditText(Q(work_.WorkName));
  // With DefaultDuration the box shows 10 days instead of RunTime, and the computed end below is
  // placed 10 days on to match.
  ed_runtime->setText(defaultDuration_ ? QStringLiteral("10") : QString::number(work_.RunTime));
  // Stored types of 5 or above fall back to the first type.
  cb_worktype->setCurrentIndex(work_.WorkType < 5 ? work_.WorkType : 0);

  // 3. Dates. A forced end is shown too: it is written back from its box, and
  // an empty box would otherwise wipe it on every OK.
  for (QLineEdit* box : {ed_planstarttime, ed_planendtime, ed_realstarttime, ed_realendtime, edForceStartTime,
                         edForceEndTime, ed_calstarttime, ed_calendtime})
    box->clear();
  // With no valid start no date box is filled, and Validate refuses any date typed in later.
  if (!startSerial_) {
    ShowWarning("“" + in.StartDate + "”不是有效的日期");
  } else {
    auto show = [this](QLineEdit* box, int value, bool endType) {
      // A value of 0 means unset, so that box stays empty.
      if (value != 0) box->setText(DayText(value, endType));
    };
    show(ed_planstarttime, work_.PlanStart, false);
    show(ed_planendtime, work_.PlanEnd, true);
    show(edForceStartTime, work_.ForceStart, false);
    show(edForceEndTime, work_.ForceEnd, true);
    show(ed_realstarttime, work_.RealStart, false);
    show(ed_realendtime, work_.RealEnd, true);
    // The computed start is shown even when 0, since day 0 is the project start itself.
    ed_calstarttime->setText(DayText(work_.CalStart, false));
    // Example: CalStart 3 with the default duration passes 13 as an end day, which shows the date
    // of day 12, the last of 10 days from day 3.
    ed_calendtime->setText(defaultDuration_ ? DayText(work_.CalStart + 10, true)
                                            : DayText(work_.CalEnd, true));
  }

  // 4. Rate.
  {
    // Outside the two modify modes the box shows -1 instead of the stored rate;
    // FloatingPointShortest gives the shortest text that reads back as the same double.
    const QString rate = infoMode_ == kInfoModify || infoMode_ == kInfoModifyWithTimes
                             ? QString::number(work_.Rate, 'g', QLocale::FloatingPointShortest)
                             : QStringLiteral("-1");
    // Typing stops at six characters, but a stored rate with more digits is
    // shown whole so that accepting the dialog does not change it.
    ed_rate->setMaxLength(std::max<int>(6, rate.size()));
    ed_rate->setText(rate);
  }

  // 5. Information and style.
  ed_leader->setText(Q(work_.Leader));
  ed_address->setText(Q(work_.Address));
  {
    QString memo = Q(work_.Memo);
    // Stored memos use CRLF; the editor works with LF, and Store converts back.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_msg->setPlainText(memo);
  }
  cb_holiday->setChecked(work_.Holiday);
  cb_customColor->setChecked(work_.UseCustomColor);
  if (work_.UseCustomColor) SetPanelColor(pn_customcolor, work_.CustomColor);
  cb_cutomWidth->setChecked(work_.UseCustomWidth);
  // Clamped to the spin box's 1–5 range.
  if (work_.UseCustomWidth) se_customwidth->setValue(std::clamp<int>(work_.CustomWidth, 1, 5));
  auto loadFont = [](QCheckBox* box, bool use, const TFontRec& rec, QLabel* sample, TFontRec* staged) {
    box->setChecked(use);
    if (use) {
      sample->setFont(FontFromRec(rec));
      QPalette pal = sample->palette();
      pal.setColor(QPalette::WindowText, ColorFromRgb(rec.colour));
      sample->setPalette(pal);
      *staged = rec;
    }
  };
  loadFont(cb_CustomNameFont, work_.UseNameFont, work_.NameFont, Lb_NameFont, &StagedNameFont);
  loadFont(cb_CustomCodeFont, work_.UseCodeFont, work_.CodeFont, lb_CodeFont, &StagedCodeFont);
  // Set here as well as in the toggled handler, because setChecked emits toggled only when the
  // state actually changes.
  btnNameFont->setEnabled(cb_CustomNameFont->isChecked());
  Lb_NameFont->setEnabled(cb_CustomNameFont->isChecked());
  btnCodeFont->setEnabled(cb_CustomCodeFont->isChecked());
  lb_CodeFont->setEnabled(cb_CustomCodeFont->isChecked());

  // 6. Name position and long-name style.
  cb_customNamePos->setChecked(work_.UseNamePos);
  {
    // The low two bits hold the name position and bits 2–3 the long-name style; with no custom
    // position the middle button is used. Example: NamePosStyle 6 gives position 2 and style 1.
    const int pos = work_.UseNamePos ? (work_.NamePosStyle & 3) : 1;
    // Position 3 has no button and falls back to 1.
    rg_pos->button(pos <= 2 ? pos : 1)->setChecked(true);
    const int style = infoMode_ == kInfoAdd ? 1 : (work_.NamePosStyle >> 2) & 3;
    if (style <= 2) {
      RGNameStyle->button(style)->setChecked(true);
    } else {
      // A stored style 3 has no button: none is checked, and OK stores 0.
      RGNameStyle->setExclusive(false);
      for (QAbstractButton* b : RGNameStyle->buttons()) b->setChecked(false);
      RGNameStyle->setExclusive(true);
    }
  }

  // 7. Mode: which tabs show and whether the data can be changed.
  ApplyMode();

  // 8. Time values.
  const bool timesShown = infoMode_ == kInfoExamine || infoMode_ == kInfoModifyWithTimes;
  // The order matches kTimeCaptions and timeBoxes.
  const int times[8] = {work_.ES, work_.EF, work_.LS,        work_.LF,
                        work_.FF, work_.TF, work_.UsedFloat, work_.RestFloat};
  for (int i = 0; i < 8; ++i)
    timesShown ? timeBoxes[i]->setText(QString::number(times[i])) : timeBoxes[i]->clear();
  FillGrid(StringGrid1, in.Predecessors);
  FillGrid(StringGrid2, in.Successors);

  // 9. Bar colour and fill, quantity and unit.
  cbCustomTravColor->setChecked(work_.UseBarColor);
  SetPanelColor(pnTravColor, work_.BarColor);
  // Pattern p selects item p-1; anything outside 1–8 selects no item, and Store then writes
  // pattern 0 when the bar colour is custom.
  cbTravFillPattern->setCurrentIndex(work_.BarPattern >= 1 && work_.BarPattern <= 8 ? work_.BarPattern - 1
                                                                                    : -1);
  workLoadText_ = work_.WorkLoad;
  workLoadUnit_ = work_.WorkLoadUnit;
  Edt_WorkLoad->setText(Q(workLoadText_));
  RefreshWorkLoadLabel();
  durationEdited_ = false;
  // Always opens on the first tab.
  tabs->setCurrentWidget(tsInfo);
}

// The time and relation tabs show only in examine and modify-with-times modes. Every input is
// disabled in examine mode, and the font buttons also follow their checkboxes.
void Tfm_work_info::ApplyMode() {
  const bool timesShown = infoMode_ == kInfoExamine || infoMode_ == kInfoModifyWithTimes;
  tabs->setTabVisible(tabs->indexOf(tsTime), timesShown);
  tabs->setTabVisible(tabs->indexOf(tsRelation), timesShown);
  const bool enabled = infoMode_ != kInfoExamine;
  for (QWidget* w : std::initializer_list<QWidget*>{
           ed_workid,        cbbWorkName,       btnEditWorkName,   ed_runtime,       cb_worktype,
           ed_planstarttime, ed_planendtime,    ed_realstarttime,  ed_realendtime,   edForceStartTime,
           edForceEndTime,   ed_rate,           Edt_WorkLoad,      btnWorkLoadUnit,  ed_leader,
           ed_address,       memo_msg,          cb_customColor,    pn_customcolor,   cb_cutomWidth,
           se_customwidth,   cb_CustomNameFont, cb_CustomCodeFont, cb_customNamePos, cbPreWork,
           cbNextWork,       cbCustomTravColor, pnTravColor,       cbTravFillPattern})
    w->setEnabled(enabled);
  for (QAbstractButton* b : rg_pos->buttons()) b->setEnabled(enabled);
  for (QAbstractButton* b : RGNameStyle->buttons()) b->setEnabled(enabled);
  btnNameFont->setEnabled(enabled && cb_CustomNameFont->isChecked());
  btnCodeFont->setEnabled(enabled && cb_CustomCodeFont->isChecked());
}

// Checks the inputs in order and stops at the first failure, warning and focusing that box. For
// dummy works and milestones it also sets the duration box to 0 before the duration check.
bool Tfm_work_info::Validate() {
  // 1. The six editable dates.
  struct DateField {
    QLineEdit* box;
    bool endType;
    int max;  // the largest day number the field holds
  };
  // The forced end's limit is 32767 because Store keeps it in a signed 16-bit field; the other
  // five fields are unsigned 16-bit.
  const DateField dates[] = {{ed_planstarttime, false, 65535}, {ed_planendtime, true, 65535},
                             {ed_realstarttime, false, 65535}, {ed_realendtime, true, 65535},
                             {edForceStartTime, false, 65535}, {edForceEndTime, true, 32767}};
  int days[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    const QString text = dates[i].box->text().trimmed();
    if (text.isEmpty()) continue;
    auto date = ParseDate(S(text));
    long day = 0;
    // Example: a plan end typed as the project start date gives day 1, and a start on that date
    // gives day 0.
    if (date && startSerial_) day = DaySerial(*date) - *startSerial_ + (dates[i].endType ? 1 : 0);
    // A date the day field cannot hold is as unusable as one that is not a date.
    if (!date || !startSerial_ || day > dates[i].max) {
      ShowWarning("输入时间格式不对：" + S(text) + "不是有效的时间格式或值！");
      dates[i].box->setFocus();
      return false;
    }
    if (DaySerial(*date) < *startSerial_) {
      ShowWarning("输入时间不能小于工期开始时间！");
      dates[i].box->setFocus();
      return false;
    }
    days[i] = int(day);
  }
  // An end before its own start cannot be meant: planned, actual and forced
  // ends are refused when they lie before the start given beside them.
  const struct {
    int start, end;
    const char* message;
  } pairs[] = {{0, 1, "计划结束时间不能早于计划开始时间！"},
               {2, 3, "实际结束时间不能早于实际开始时间！"},
               {4, 5, "强制结束时间不能早于强制开始时间！"}};
  for (const auto& p : pairs) {
    if (dates[p.start].box->text().trimmed().isEmpty() || dates[p.end].box->text().trimmed().isEmpty())
      continue;
    // End days carry the +1, so an end on the same date as its start gives start + 1 and passes;
    // only an end date strictly earlier fails.
    if (days[p.end] <= days[p.start]) {
      ShowWarning(p.message);
      dates[p.end].box->setFocus();
      return false;
    }
  }

  // 2. Dummy works and milestones take no time.
  const int type = cb_worktype->currentIndex();
  if (IsZeroDurationType(type)) ed_runtime->setText(QStringLiteral("0"));

  // 3. Quantity.
  {
    bool ok = false;
    // Empty or non-numeric text, infinity and NaN become -1 and fail.
    double q = Edt_WorkLoad->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(q)) q = -1;
    if (q < 0) {
      ShowWarning("工程量请输入大于等于0的数！");
      Edt_WorkLoad->setFocus();
      return false;
    }
  }

  // 4. Code: a 16-bit number.
  {
    long long code = 0;
    if (!ReadInt(ed_workid->text(), &code)) code = -1;
    if (code < 0) {
      ShowWarning("工作代码请输入大于等于0的整数！");
      ed_workid->setFocus();
      return false;
    }
    if (code > 65535) {
      ShowWarning("请输入一个0－65535之间的数！");
      ed_workid->setFocus();
      return false;
    }
  }

  // 5. Duration: the end day must stay a 16-bit day number.
  {
    long long duration = 0;
    // An unreadable duration counts as 0 and fails unless the type allows zero.
    if (!ReadInt(ed_runtime->text(), &duration)) duration = 0;
    const bool zeroAllowed = IsZeroDurationType(type);
    if (!(duration > 0 || (zeroAllowed && duration == 0))) {
      ShowWarning("持续时间请输入大于0的整数！");
      ed_runtime->setFocus();
      return false;
    }
    // Example: CalStart 65000 allows at most 535 days.
    const int max = 65535 - work_.CalStart;
    if (duration > max) {
      ShowWarning("请输入一个" + std::string(zeroAllowed ? "0" : "1") + "－" + std::to_string(max) +
                  "之间的数！");
      ed_runtime->setFocus();
      return false;
    }
  }

  // The completion rate, when given, must be a number.
  {
    const QString text = ed_rate->text().trimmed();
    bool ok = true;
    // An empty rate is accepted as 0.
    double rate = text.isEmpty() ? 0 : text.toDouble(&ok);
    if (!ok || !std::isfinite(rate)) {
      ShowWarning("“" + S(text) + "”不是有效的数值");
      ed_rate->setFocus();
      return false;
    }
  }
  return true;
}

// Writes the widget contents back into work_. It relies on Validate having passed, since
// unreadable numbers become 0 and values are cast to the record's field widths.
void Tfm_work_info::Store() {
  Twork& w = work_;
  // Text fields are cut to their GBK byte limits, matching the typing limits set in BuildControls.
  w.WorkName = CutToGbkBytes(S(cbbWorkName->currentText()), limits::kWorkName);
  long long v = 0;
  ReadInt(ed_workid->text(), &v);
  w.WorkCode = uint16_t(v);
  v = 0;
  ReadInt(ed_runtime->text(), &v);
  w.RunTime = uint16_t(v);
  w.WorkType = uint8_t(std::max(0, cb_worktype->currentIndex()));

  auto day = [this](QLineEdit* box, bool endType) {
    bool ok = false;
    const int d = ParseDay(box->text(), endType, &ok);
    return ok ? d : 0;
  };
  w.PlanStart = uint16_t(day(ed_planstarttime, false));
  w.PlanEnd = uint16_t(day(ed_planendtime, true));
  w.RealStart = uint16_t(day(ed_realstarttime, false));
  w.RealEnd = uint16_t(day(ed_realendtime, true));
  // The computed end day is not read from its box; the loaded CalEnd stays unless the box is
  // empty.
  w.CalStart = uint16_t(day(ed_calstarttime, false));
  if (ed_calendtime->text().trimmed().isEmpty()) w.CalEnd = 0;
  w.ForceStart = uint16_t(day(edForceStartTime, false));
  // The forced end is kept signed, matching the 32767 limit in Validate.
  w.ForceEnd = int16_t(day(edForceEndTime, true));

  {
    const QString text = ed_rate->text().trimmed();
    w.Rate = text.isEmpty() ? 0 : text.toDouble();
  }
  w.Leader = CutToGbkBytes(S(ed_leader->text()), limits::kLeader);
  w.Address = CutToGbkBytes(S(ed_address->text()), limits::kAddress);
  {
    QString memo = memo_msg->toPlainText();
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Changed to LF first so that existing CRLF pairs do not become CR, CR, LF.
    memo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    w.Memo = CutToGbkBytes(S(memo), limits::kMemo);
  }
  // A new work starts with all scheduling values at zero. Otherwise the first six time boxes are
  // read back, and a box left empty because times are hidden leaves its field unchanged.
  if (infoMode_ == kInfoAdd) {
    w.ES = w.EF = w.LS = w.LF = w.FF = w.TF = 0;
  } else {
    uint16_t* fields[6] = {&w.ES, &w.EF, &w.LS, &w.LF, &w.FF, &w.TF};
    for (int i = 0; i < 6; ++i) {
      long long t = 0;
      if (ReadInt(timeBoxes[i]->text(), &t)) *fields[i] = uint16_t(t);
    }
  }
  w.UseCustomColor = cb_customColor->isChecked();
  if (w.UseCustomColor) w.CustomColor = PanelColor(pn_customcolor);
  w.UseCustomWidth = cb_cutomWidth->isChecked();
  if (w.UseCustomWidth) w.CustomWidth = uint8_t(se_customwidth->value());
  w.UseNameFont = cb_CustomNameFont->isChecked();
  if (w.UseNameFont) w.NameFont = StagedNameFont;
  w.UseCodeFont = cb_CustomCodeFont->isChecked();
  if (w.UseCodeFont) w.CodeFont = StagedCodeFont;
  w.UseNamePos = cb_customNamePos->isChecked();
  // With no custom position the middle value 1 is stored; a checkedId of -1 becomes 0.
  const int pos = w.UseNamePos ? std::max(0, rg_pos->checkedId()) : 1;
  // Only bits 0–1 are replaced here; bits 2–3 are rewritten below.
  w.NamePosStyle = uint8_t((w.NamePosStyle & ~3) | pos);
  w.UseBarColor = cbCustomTravColor->isChecked();
  if (w.UseBarColor) {
    w.BarColor = PanelColor(pnTravColor);
    // Combo index i maps back to pattern i+1.
    w.BarPattern = uint8_t(cbTravFillPattern->currentIndex() + 1);
  }
  // No checked style or id 0 stores 0, id 1 sets bit 2 and id 2 sets bit 3. Example: position 2
  // with style 1 gives 2 + 4 = 6.
  w.NamePosStyle = uint8_t(w.NamePosStyle & ~0x0C);
  if (RGNameStyle->checkedId() == 1) w.NamePosStyle += 4;
  if (RGNameStyle->checkedId() == 2) w.NamePosStyle += 8;
  workLoadText_ = S(Edt_WorkLoad->text().trimmed());
  w.WorkLoad = CutToGbkBytes(workLoadText_, limits::kShort255);
  w.WorkLoadUnit = CutToGbkBytes(workLoadUnit_, limits::kShort255);
}

void Tfm_work_info::btnOkClick() {
  // Examining writes nothing, so there is nothing to check either: a stored
  // value the checks would refuse must not keep a read-only dialog open.
  if (infoMode_ != kInfoExamine) {
    if (!Validate()) return;
    // A pending typed duration change updates the computed end after Validate has zeroed the
    // duration of zero-length types.
    RefreshCalEnd();
    Store();
  }
  // accepted_ records that OK closed the dialog; Load clears it for the next run.
  accepted_ = true;
  accept();
}

bool RunWorkInfoDialog(QWidget* parent, const TWorkInfoInput& in, TWorkInfoResult* out) {
  Tfm_work_info dialog(parent);
  dialog.Load(in);
  dialog.exec();
  // Examine mode always returns false, so callers get results only from an accepted edit.
  if (!dialog.Accepted() || in.InfoMode == kInfoExamine) return false;
  // out may be null, in which case only the return value reports acceptance.
  if (out) {
    out->work = dialog.Result();
    out->PickedPredecessor = dialog.PickedPredecessor();
    out->PickedSuccessor = dialog.PickedSuccessor();
    out->WorkNameIme = dialog.WorkNameIme();
  }
  return true;
}

// Returns only the edited work and drops the picks and the other result fields.
bool RunWorkInfoDialog(QWidget* parent, const TWorkInfoInput& in, Twork* out) {
  TWorkInfoResult result;
  if (!RunWorkInfoDialog(parent, in, &result)) return false;
  if (out) *out = result.work;
  return true;
}

// ---------------------------------------------------------------------------

Tfm_workname::Tfm_workname(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("工作名称列表"));
  memo = new QPlainTextEdit(this);
  memo->setObjectName("memo");
  QString text;
  // Joined with LF and the trailing LF removed, so the editor shows no empty last line.
  for (const std::string& line : ReadListFile(WorkNameListPath())) text += Q(line) + QLatin1Char('\n');
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  memo->setPlainText(text);
  btnOk = new QPushButton(QStringLiteral("确认"), this);
  btnOk->setObjectName("btnOk");
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo);
  layout->addLayout(buttons);
  resize(320, 400);
  // Connected after the text is set, so loading does not count as a change.
  connect(memo, &QPlainTextEdit::textChanged, this, [this] { changed_ = true; });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Splits the editor text on LF, drops trailing blank lines and writes the file; changed_ is
// cleared only when the write succeeds.
bool Tfm_workname::Save() {
  std::vector<std::string> lines;
  for (const QString& line : memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(S(line));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  const bool ok = WriteListFile(WorkNameListPath(), lines);
  if (ok) changed_ = false;
  return ok;
}

// OK always saves; cancelling or closing asks about saving only when the text changed.
void Tfm_workname::done(int r) {
  if (r == QDialog::Accepted) {
    Save();
  } else if (changed_ && AskYesNo("您需要保存所做的修改吗") == Answer::Yes) {
    Save();
  }
  changed_ = false;
  QDialog::done(r);
}

Tfm_workLoadUnit::Tfm_workLoadUnit(const std::string& currentUnit, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("工程量单位"));
  list = new QListWidget(this);
  list->setObjectName("list");
  // Items are edited in place by the edit key or by clicking an already selected item.
  list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // Built-in starting items, replaced by the file's contents.
  list->addItems({QStringLiteral("立方米"), QStringLiteral("平方米")});
  {
    const std::string path = WorkLoadUnitListPath();
    const std::vector<std::string> units = ReadListFile(path);
    // ReadListFile creates a missing file, so this probe usually finds it; the two built-in units
    // remain only when the file cannot be opened.
    std::ifstream probe(path);
    if (probe) {
      list->clear();
      for (const std::string& u : units) list->addItem(Q(u));
    }
  }
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setFlags(list->item(i)->flags() | Qt::ItemIsEditable);
  // Nothing is selected unless an item matches the current unit exactly.
  list->setCurrentRow(-1);
  for (int i = 0; i < list->count(); ++i)
    if (S(list->item(i)->text()) == currentUnit) {
      list->setCurrentRow(i);
      break;
    }
  btnAdd = new QPushButton(QStringLiteral("添加"), this);
  btnAdd->setObjectName("btnAdd");
  btnDelete = new QPushButton(QStringLiteral("删除"), this);
  btnDelete->setObjectName("btnDelete");
  btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);
  connect(btnAdd, &QPushButton::clicked, this, &Tfm_workLoadUnit::AddClick);
  connect(btnDelete, &QPushButton::clicked, this, &Tfm_workLoadUnit::DeleteClick);
  connect(btnOk, &QPushButton::clicked, this, &Tfm_workLoadUnit::OkClick);
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { OkClick(); });
}

void Tfm_workLoadUnit::AddClick() {
  // A new blank item is appended, made current and opened for editing at once.
  auto* item = new QListWidgetItem(QString(), list);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  list->setCurrentRow(list->count() - 1);
  list->editItem(item);
}

void Tfm_workLoadUnit::DeleteClick() {
  const int row = list->currentRow();
  if (row < 0) return;
  // The selection moves to the next row, or to the previous one when the last row is deleted,
  // before the item is removed.
  const int next = row + 1 < list->count() ? row + 1 : row - 1;
  list->setCurrentRow(next);
  delete list->takeItem(row);
  if (list->count() == 0) list->setCurrentRow(-1);
}

void Tfm_workLoadUnit::OkClick() {
  // Close an open in-place editor so that its text counts.
  if (list->currentItem() && list->isPersistentEditorOpen(list->currentItem()))
    list->closePersistentEditor(list->currentItem());
  list->setFocus();
  QListWidgetItem* item = list->currentItem();
  // The chosen unit is the current item only if it is also selected; otherwise the unit is empty,
  // and ChooseUnit passes that back, so the work's unit is cleared.
  unit_ = item && item->isSelected() ? S(item->text()) : std::string();
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) lines.push_back(S(list->item(i)->text()));
  // The whole list, blank items included, is written back before accepting.
  WriteListFile(WorkLoadUnitListPath(), lines);
  accept();
}

}  // namespace varuno
