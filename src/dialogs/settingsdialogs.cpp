/*
 * Holds five settings dialogs: general attributes, network options, time attributes, bar selection
 * and zoom. Each one edits a private copy of the settings (s_, plus h_ for the time dialog). Its
 * OK handler validates the boxes, writes s_ and accepts. The matching Run function then copies
 * back, only on acceptance, the block of fields that dialog owns, through CopyGeneralBlock,
 * CopyNetworkBlock, ApplyTimeBlock or CopyBarBlock, so fields outside that block keep the caller's
 * values. Shared helpers build number boxes, radio groups with ids equal to stored values,
 * OK/Cancel rows and date pickers.
 */
#include "dialogs/settingsdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/dates.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"

namespace varuno {
namespace {

// Indexed by role: caption i belongs to font, style or column role i, and the array sizes are
// fixed by the same count constants the dialogs loop over.
const char* const kFontCaptions[kFontCount] = {"工作名称", "工作代号", "网图标题", "网图说明",
                                               "图注内容", "时间刻标", "网图分区", "资源名称"};
const char* const kStyleCaptions[kStyleCount] = {
    "关键工作", "一般工作", "挂起工作", "辅助工作", "虚工作",     "时差线",     "边框线",  "表格线",
    "时标线",   "前锋线",   "背景色",   "里程碑",   "资源累加图", "资源分布图", "资源ss图"};
const char* const kColumnCaptions[kBarColumnCount] = {
    "工作名称", "持续时间", "开始时间", "结束时间", "工程量",   "进度比",   "最早开始",
    "最迟开始", "实际开始", "自由时差", "总时差",   "最早结束", "最迟结束", "实际结束"};

// A number box: digits only (other typed characters become "1").
QLineEdit* NumberBox(QWidget* parent, const char* name, int maxLength) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setMaxLength(maxLength);
  InstallDigitKeyFilter(box);
  return box;
}

// Reads a whole number; `fallback` when the text is not one.
long long NumberOr(const QLineEdit* box, long long fallback) {
  // Trims before parsing; an empty box or any non-integer text yields the fallback.
  bool ok = false;
  const long long v = box->text().trimmed().toLongLong(&ok);
  return ok ? v : fallback;
}

// Buttons get ids 0, 1, 2 and so on in caption order, which is the stored setting value. The
// layout is installed on the group box itself.
QButtonGroup* RadioGroup(QWidget* parent, QGroupBox* box, std::initializer_list<const char*> captions,
                         bool vertical = false) {
  auto* group = new QButtonGroup(parent);
  QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
  int id = 0;
  for (const char* c : captions) {
    auto* r = new QRadioButton(QString::fromUtf8(c), box);
    group->addButton(r, id++);
    layout->addWidget(r);
  }
  return group;
}

// A stored value with no button falls back: a WorkNamePos of 7 checks button 1. If neither id has
// a button, nothing is checked.
void Check(QButtonGroup* group, int id, int fallback = 0) {
  QAbstractButton* b = group->button(id);
  if (!b) b = group->button(fallback);
  if (b) b->setChecked(true);
}

// The row is laid out as stretch, OK, Cancel. Only Cancel is connected here, and the caller
// connects OK.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton** ok, QPushButton** cancel,
                         const char* okText = "确定") {
  *ok = new QPushButton(QString::fromUtf8(okText), dialog);
  (*ok)->setObjectName("btnOk");
  (*ok)->setDefault(true);
  *cancel = new QPushButton(QStringLiteral("取消"), dialog);
  (*cancel)->setObjectName("btnCancel");
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(*ok);
  row->addWidget(*cancel);
  QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return row;
}

// Unparseable text falls back to today's date, so the picker always shows a valid date.
QDate ToQDate(const std::string& text) {
  auto d = ParseDate(text);
  if (!d) {
    const Date t = Today();
    return QDate(t.year, t.month, t.day);
  }
  return QDate(d->year, d->month, d->day);
}

std::string FromQDate(const QDate& d) { return FormatDate(Date{d.year(), d.month(), d.day()}); }

QDateEdit* DatePicker(QWidget* parent, const char* name, const QDate& date) {
  auto* box = new QDateEdit(parent);
  box->setObjectName(name);
  box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  box->setCalendarPopup(true);
  box->setDate(date);
  return box;
}

// Pixel height of a font record on the screen.
int PixelHeight(const TFontRec& f) { return std::abs(FontHeightForSize(f.size)); }

// The largest point size whose screen height stays within `cap` pixels.
uint8_t SizeForPixelCap(int cap) {
  // Starts from the integer guess cap*72/96 (cap 40 gives 30). It steps down while that size is
  // too tall, then up while the next size still fits, and ends at the largest size within 1..255
  // whose height stays within the cap.
  int size = std::max(1, int(cap * 72 / 96));
  while (size > 1 && std::abs(FontHeightForSize(size)) > cap) --size;
  while (size < 255 && std::abs(FontHeightForSize(size + 1)) <= cap) ++size;
  return uint8_t(size);
}

}  // namespace

// ===========================================================================
// "一般属性设置"

Tfm_NAttribute::Tfm_NAttribute(const TPlanSettings& settings, QWidget* parent)
    : QDialog(parent), s_(settings) {
  setWindowTitle(QStringLiteral("一般属性设置"));
  // Replaceable hooks; by default they open AskFont and AskColor with this dialog as parent.
  PickFont = [this](const QFont& initial) { return AskFont(this, initial); };
  PickColor = [this](const QColor& initial) { return AskColor(this, initial); };

  rbShow = new QRadioButton(QStringLiteral("显示属性"), this);
  rbShow->setObjectName("rbShow");
  rbPrint = new QRadioButton(QStringLiteral("打印属性"), this);
  rbPrint->setObjectName("rbPrint");
  // The show set is selected first; the LoadStyleSet call at the end of the constructor fills the
  // widgets from it.
  rbShow->setChecked(true);

  auto* styleBox = new QGroupBox(QStringLiteral(" 线型设置 "), this);
  auto* styleGrid = new QGridLayout(styleBox);
  for (int i = 0; i < kStyleCount; ++i) {
    colorPanels[i] = new QPushButton(styleBox);
    colorPanels[i]->setObjectName(QStringLiteral("pnColor%1").arg(i));
    widthBoxes[i] = NumberBox(styleBox, "", 1);
    widthBoxes[i]->setObjectName(QStringLiteral("edWidth%1").arg(i));
    widthBoxes[i]->setFixedWidth(30);
    auto* label = new QLabel(QString::fromUtf8(kStyleCaptions[i]), styleBox);
    // Styles are laid out seven per band, and each band has three columns (label, colour, width):
    // style 9 lands in row 2, column 3.
    const int row = i % 7, col = (i / 7) * 3;
    styleGrid->addWidget(label, row, col);
    styleGrid->addWidget(colorPanels[i], row, col + 1);
    styleGrid->addWidget(widthBoxes[i], row, col + 2);
    // Only the widgets are hidden; the role's colour and width are still loaded and kept like any
    // other.
    if (i == kStyleResSS) {
      // The third resource chart has no control of its own.
      label->hide();
      colorPanels[i]->hide();
      widthBoxes[i]->hide();
    }
    connect(colorPanels[i], &QPushButton::clicked, this, [this, i] { ColorClick(i); });
    // A typed width goes straight into whichever set is selected. Anything not parseable, or below
    // 1, is stored as 1; the box's one-character limit bounds the rest to 9.
    connect(widthBoxes[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
      bool ok = false;
      int w = text.trimmed().toInt(&ok);
      if (!ok || w < 1) w = 1;
      (PrintSet() ? s_.PrintStyles : s_.ShowStyles)[i].Width = uint8_t(w);
    });
  }
  // The time-scale width cannot be edited and LoadStyleSet always shows it as 1. The background
  // width box is disabled outright.
  widthBoxes[kStyleTimeScale]->setReadOnly(true);
  widthBoxes[kStyleBackground]->setEnabled(false);

  fontGroup = new QGroupBox(QStringLiteral(" 显示字体设置 "), this);
  fontGroup->setObjectName("fontGroup");
  {
    auto* g = new QGridLayout(fontGroup);
    for (int i = 0; i < kFontCount; ++i) {
      fontButtons[i] = new QPushButton(QString::fromUtf8(kFontCaptions[i]), fontGroup);
      fontButtons[i]->setObjectName(QStringLiteral("btnFont%1").arg(i));
      g->addWidget(fontButtons[i], i / 4, i % 4);
      connect(fontButtons[i], &QPushButton::clicked, this, [this, i] { FontClick(i); });
    }
  }

  auto* other = new QGroupBox(QStringLiteral(" 其它属性 "), this);
  NSlinedEd = NumberBox(other, "NSlinedEd", 3);
  NSlinedEd->setText(QString::number(s_.LineSpacing));
  // The event filter runs CheckLineSpacing whenever the box loses focus.
  NSlinedEd->installEventFilter(this);
  cbAddWorkDialog = new QCheckBox(QStringLiteral("加工作是否出对话框"), other);
  cbAddWorkDialog->setObjectName("cbAddWorkDialog");
  cbHolidayValid = new QCheckBox(QStringLiteral("休息日是否有效"), other);
  cbHolidayValid->setObjectName("cbHolidayValid");
  // The hidden checkbox is still loaded from and stored into HolidayValid.
  cbHolidayValid->setVisible(false);
  cbDrawEndFlag = new QCheckBox(QStringLiteral("是否画结束标志"), other);
  cbDrawEndFlag->setObjectName("cbDrawEndFlag");
  cbDrawVanguard = new QCheckBox(QStringLiteral("是否画前锋线"), other);
  cbDrawVanguard->setObjectName("cbDrawVanguard");
  cbAutoSave = new QCheckBox(QStringLiteral("是否定时保存"), other);
  cbAutoSave->setObjectName("cbAutoSave");
  NSsavetimeEd = NumberBox(other, "NSsavetimeEd", 2);
  lbMinutes = new QLabel(QStringLiteral("分钟"), other);
  cbTitleFrame = new QCheckBox(QStringLiteral("标题是否带框"), other);
  cbTitleFrame->setObjectName("cbTitleFrame");
  edResFrameHeight = NumberBox(other, "edResFrameHeight", 3);
  cbStateStandard = new QCheckBox(QStringLiteral("采用国标模式"), other);
  cbStateStandard->setObjectName("cbStateStandard");
  cbStaggerStyle = new QComboBox(other);
  cbStaggerStyle->setObjectName("cbStaggerStyle");
  cbStaggerStyle->addItems(
      {QStringLiteral("都用虚线"), QStringLiteral("都用实线"), QStringLiteral("仅关键工作用实线")});
  {
    auto* g = new QGridLayout(other);
    g->addWidget(new QLabel(QStringLiteral("线层距："), other), 0, 0);
    g->addWidget(NSlinedEd, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("资源图表框高："), other), 0, 2);
    g->addWidget(edResFrameHeight, 0, 3);
    g->addWidget(cbAddWorkDialog, 1, 0, 1, 2);
    g->addWidget(cbDrawEndFlag, 1, 2, 1, 2);
    g->addWidget(cbDrawVanguard, 2, 0, 1, 2);
    g->addWidget(cbTitleFrame, 2, 2, 1, 2);
    g->addWidget(cbAutoSave, 3, 0);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(NSsavetimeEd);
    minutes->addWidget(lbMinutes);
    g->addLayout(minutes, 3, 1);
    g->addWidget(cbStateStandard, 3, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("位错样式："), other), 4, 0);
    g->addWidget(cbStaggerStyle, 4, 1, 1, 3);
    g->addWidget(cbHolidayValid, 5, 0);
  }

  cbAddWorkDialog->setChecked(s_.AddWorkDialog);
  cbHolidayValid->setChecked(s_.HolidayValid);
  cbDrawEndFlag->setChecked(s_.DrawEndFlag);
  cbDrawVanguard->setChecked(s_.DrawVanguard);
  cbAutoSave->setChecked(s_.AutoSave);
  // The minutes box is filled only when auto-save is on and is left empty otherwise.
  if (s_.AutoSave) NSsavetimeEd->setText(QString::number(s_.AutoSaveMinutes));
  NSsavetimeEd->setEnabled(s_.AutoSave);
  lbMinutes->setEnabled(s_.AutoSave);
  cbTitleFrame->setChecked(s_.TitleFrame);
  edResFrameHeight->setText(QString::number(s_.ResFrameHeight));
  cbStateStandard->setChecked(s_.StateStandard);
  // Stored stagger values above 2 are shown as the first option.
  cbStaggerStyle->setCurrentIndex(s_.StaggerStyle <= 2 ? s_.StaggerStyle : 0);

  connect(cbAutoSave, &QCheckBox::toggled, this, [this](bool on) {
    NSsavetimeEd->setEnabled(on);
    lbMinutes->setEnabled(on);
  });
  // Minutes are stored as typed. An out-of-range value warns and keeps the previous minutes, while
  // text that is not a number counts as 1, so clearing the box stores 1.
  connect(NSsavetimeEd, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    if (!ok) v = 1;
    if (v >= 1 && v <= 60) {
      s_.AutoSaveMinutes = uint8_t(v);
    } else {
      ShowWarning("请输入一个1－60之间的数字！");
      NSsavetimeEd->setFocus();
    }
  });
  // Handled like the minutes box but with a range of 1 to 800; a cleared box likewise stores 1.
  connect(edResFrameHeight, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    if (!ok) v = 1;
    if (v >= 1 && v <= 800) {
      s_.ResFrameHeight = uint16_t(v);
    } else {
      ShowWarning("请输入一个1－800之间的数字！");
      edResFrameHeight->setFocus();
    }
  });
  // toggled fires both when rbShow gains its check and when it loses it, so switching in either
  // direction reloads the widgets.
  connect(rbShow, &QRadioButton::toggled, this, [this] { LoadStyleSet(); });

  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QHBoxLayout* buttons = OkCancelRow(this, &ok, &cancel);
  btnOk = ok;
  btnCancel = cancel;
  btnDefault = new QPushButton(QStringLiteral("存为默认"), this);
  btnDefault->setObjectName("btnDefault");
  // Index 1 falls right after the stretch, so the row reads stretch, save-as-default, OK, Cancel.
  buttons->insertWidget(1, btnDefault);
  connect(btnOk, &QPushButton::clicked, this, &Tfm_NAttribute::OkClick);
  connect(btnDefault, &QPushButton::clicked, this, &Tfm_NAttribute::DefaultClick);

  auto* setRow = new QHBoxLayout;
  setRow->addWidget(rbShow);
  setRow->addWidget(rbPrint);
  setRow->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(setRow);
  layout->addWidget(styleBox);
  layout->addWidget(fontGroup);
  layout->addWidget(other);
  layout->addLayout(buttons);
  LoadStyleSet();
}

bool Tfm_NAttribute::PrintSet() const { return rbPrint->isChecked(); }

void Tfm_NAttribute::LoadStyleSet() {
  // Widths and colours are edited in place, so switching sets shows the other set's live values,
  // and no edit is lost.
  const auto& styles = PrintSet() ? s_.PrintStyles : s_.ShowStyles;
  for (int i = 0; i < kStyleCount; ++i) {
    SetPanelColor(colorPanels[i], styles[i].Color);
    widthBoxes[i]->setText(QString::number(styles[i].Width));
  }
  widthBoxes[kStyleTimeScale]->setText(QStringLiteral("1"));
  // The two titles also differ in their padding spaces.
  fontGroup->setTitle(PrintSet() ? QStringLiteral("打印字体设置") : QStringLiteral(" 显示字体设置 "));
}

void Tfm_NAttribute::ColorClick(int role) {
  auto& styles = PrintSet() ? s_.PrintStyles : s_.ShowStyles;
  // An empty answer means the picker was cancelled, and nothing changes.
  if (auto c = PickColor(ColorFromRgb(styles[role].Color))) {
    styles[role].Color = RgbFromColor(*c);
    SetPanelColor(colorPanels[role], styles[role].Color);
  }
}

void Tfm_NAttribute::FontClick(int role) {
  auto& chosen = PrintSet() ? s_.PrintFonts : s_.ShowFonts;
  auto& otherSet = PrintSet() ? s_.ShowFonts : s_.PrintFonts;
  auto picked = PickFont(FontFromRec(chosen[role]));
  if (!picked) return;
  // The new record keeps the colour and charset of the record it replaces.
  TFontRec rec = RecFromFont(*picked, chosen[role].colour, chosen[role].charset);
  // Fonts that must fit a row, a node or the title are capped at its height.
  int cap = 0;
  // The box is read here without its range check: text that is not a number uses the stored
  // spacing, and any value is clamped to 1..400.
  const int lineSpacing = int(std::clamp<long long>(NumberOr(NSlinedEd, s_.LineSpacing), 1, 400));
  switch (role) {
    case kFontWorkName:
    case kFontLegend:
    case kFontSections:
    case kFontResNames:
      cap = lineSpacing;
      break;
    case kFontWorkCode:
      // The work code font is capped at twice the first node radius.
      cap = 2 * s_.NodeRx1;
      break;
    case kFontChartTitle:
      cap = s_.TitleHeight;
      break;
    case kFontChartNotes:
      cap = 48;
      break;
    default:
      break;
  }
  // The cap only shrinks a font and never enlarges one.
  if (cap > 0 && PixelHeight(rec) > cap) rec.size = SizeForPixelCap(cap);
  chosen[role] = rec;
  // The chosen face and size are copied into the other set as well, keeping only that set's
  // colour. Picking a display font therefore changes the print font too.
  const uint32_t keep = otherSet[role].colour;
  otherSet[role] = rec;
  otherSet[role].colour = keep;
}

bool Tfm_NAttribute::eventFilter(QObject* watched, QEvent* event) {
  // Only runs the check; the event is still passed on.
  if (watched == NSlinedEd && event->type() == QEvent::FocusOut) CheckLineSpacing();
  return QDialog::eventFilter(watched, event);
}

// The accepted range is 10 to 400. On failure the box warns and takes focus back.
bool Tfm_NAttribute::CheckLineSpacing() {
  bool ok = false;
  const int v = NSlinedEd->text().trimmed().toInt(&ok);
  if (ok && v >= 10 && v <= 400) return true;
  ShowWarning("线层距请输入一个10－400之间的数字！");
  NSlinedEd->setFocus();
  return false;
}

bool Tfm_NAttribute::Store() {
  // The box is checked on leaving it; OK checks again so that a value typed
  // just before pressing OK cannot slip through.
  if (!CheckLineSpacing()) return false;
  // The row pitch is held in one byte: larger accepted values are kept at 255.
  s_.LineSpacing = uint8_t(std::min<long long>(NumberOr(NSlinedEd, 40), 255));
  // Style widths, auto-save minutes and the resource frame height are not read here; their
  // handlers already wrote them into s_ as they were typed.
  s_.AddWorkDialog = cbAddWorkDialog->isChecked();
  s_.HolidayValid = cbHolidayValid->isChecked();
  s_.DrawEndFlag = cbDrawEndFlag->isChecked();
  s_.DrawVanguard = cbDrawVanguard->isChecked();
  s_.AutoSave = cbAutoSave->isChecked();
  s_.TitleFrame = cbTitleFrame->isChecked();
  s_.StateStandard = cbStateStandard->isChecked();
  s_.StaggerStyle = uint8_t(std::max(0, cbStaggerStyle->currentIndex()));
  return true;
}

// accepted_ tells RunNAttributeDialog that OK or save-as-default was used. Store failing keeps the
// dialog open.
void Tfm_NAttribute::OkClick() {
  if (!Store()) return;
  accepted_ = true;
  accept();
}

// Stores and accepts exactly as OK does, and also marks the settings to be saved as the default.
void Tfm_NAttribute::DefaultClick() {
  if (!Store()) return;
  accepted_ = true;
  saveAsDefault_ = true;
  accept();
}

// Copies only the block this dialog edits. Fields the dialog shows no control for, such as
// PrintLineSpacing and TitleHeight, come back unchanged from the copy it started with.
void CopyGeneralBlock(const TPlanSettings& from, TPlanSettings* to) {
  to->ShowFonts = from.ShowFonts;
  to->PrintFonts = from.PrintFonts;
  to->ShowStyles = from.ShowStyles;
  to->PrintStyles = from.PrintStyles;
  to->LineSpacing = from.LineSpacing;
  to->PrintLineSpacing = from.PrintLineSpacing;
  to->AddWorkDialog = from.AddWorkDialog;
  to->HolidayValid = from.HolidayValid;
  to->DrawEndFlag = from.DrawEndFlag;
  to->DrawVanguard = from.DrawVanguard;
  to->AutoSave = from.AutoSave;
  to->AutoSaveMinutes = from.AutoSaveMinutes;
  to->TitleFrame = from.TitleFrame;
  to->TitleDistance = from.TitleDistance;
  to->TitleHeight = from.TitleHeight;
  to->SectionNameWidth = from.SectionNameWidth;
  to->ResFrameHeight = from.ResFrameHeight;
  to->StateStandard = from.StateStandard;
  to->StaggerStyle = from.StaggerStyle;
}

bool RunNAttributeDialog(QWidget* parent, TPlanSettings* inOut, bool* saveAsDefault) {
  Tfm_NAttribute dialog(*inOut, parent);
  dialog.exec();
  // *saveAsDefault is set on every return, and is true only when the dialog was accepted through
  // save-as-default.
  if (saveAsDefault) *saveAsDefault = dialog.Accepted() && dialog.SaveAsDefault();
  if (!dialog.Accepted()) return false;
  CopyGeneralBlock(dialog.Settings(), inOut);
  return true;
}

// ===========================================================================
// "网图选项"

Tfm_NetWAttribute::Tfm_NetWAttribute(const TPlanSettings& settings, QWidget* parent)
    : QDialog(parent), s_(settings) {
  setWindowTitle(QStringLiteral("网图选项"));
  auto* workBox = new QGroupBox(QStringLiteral(" 工作风格 "), this);
  // Vertical groups with ids 0 and 1, matching the stored WorkNoCode values.
  rgWorkStyle = RadioGroup(this, workBox, {"含代码", "不含代码"}, true);
  auto* nodeBox = new QGroupBox(QStringLiteral(" 节点风格 "), this);
  auto* nodeLayout = new QGridLayout(nodeBox);
  rgNodeStyle = new QButtonGroup(this);
  auto* withCode = new QRadioButton(QStringLiteral("含代号"), nodeBox);
  auto* withoutCode = new QRadioButton(QStringLiteral("不含代号"), nodeBox);
  // Id 0 is the node style with code and id 1 the style without, matching NodeNoCode.
  rgNodeStyle->addButton(withCode, 0);
  rgNodeStyle->addButton(withoutCode, 1);
  edRx1 = NumberBox(nodeBox, "edRx1", 2);
  edRy1 = NumberBox(nodeBox, "edRy1", 2);
  edRx2 = NumberBox(nodeBox, "edRx2", 2);
  edRy2 = NumberBox(nodeBox, "edRy2", 2);
  nodeLayout->addWidget(withCode, 0, 0);
  nodeLayout->addWidget(new QLabel(QStringLiteral("X:"), nodeBox), 0, 1);
  nodeLayout->addWidget(edRx1, 0, 2);
  nodeLayout->addWidget(new QLabel(QStringLiteral("Y:"), nodeBox), 0, 3);
  nodeLayout->addWidget(edRy1, 0, 4);
  nodeLayout->addWidget(withoutCode, 1, 0);
  nodeLayout->addWidget(new QLabel(QStringLiteral("X:"), nodeBox), 1, 1);
  nodeLayout->addWidget(edRx2, 1, 2);
  nodeLayout->addWidget(new QLabel(QStringLiteral("Y:"), nodeBox), 1, 3);
  nodeLayout->addWidget(edRy2, 1, 4);
  auto* arrowBox = new QGroupBox(QStringLiteral(" 箭头形式 "), this);
  rgArrow = RadioGroup(this, arrowBox, {"实心箭头", "空心箭头", "双线箭头"}, true);
  auto* posBox = new QGroupBox(QStringLiteral(" 工作名位置 "), this);
  rgNamePos = RadioGroup(this, posBox, {"居左", "居中", "居右"}, true);

  Check(rgWorkStyle, s_.WorkNoCode);
  Check(rgNodeStyle, s_.NodeNoCode);
  Check(rgArrow, s_.ArrowStyle);
  // A position with no button falls back to 1, the middle option.
  Check(rgNamePos, s_.WorkNamePos, 1);
  // Both pairs of radii show their stored values, so that accepting the
  // dialog never overwrites the pair of the style not in use.
  edRx1->setText(QString::number(s_.NodeRx1));
  edRy1->setText(QString::number(s_.NodeRy1));
  edRx2->setText(QString::number(s_.NodeRx2));
  edRy2->setText(QString::number(s_.NodeRy2));
  NodeStyleChanged();
  // idToggled fires for the button being checked and for the one being unchecked, and
  // NodeStyleChanged reads only the final state.
  connect(rgNodeStyle, &QButtonGroup::idToggled, this, [this] { NodeStyleChanged(); });
  for (QLineEdit* box : {edRx1, edRy1, edRx2, edRy2}) {
    // Warns and refocuses while a value is outside 1..30, but stores nothing; OkClick reads all
    // four boxes itself.
    connect(box, &QLineEdit::textEdited, this, [box](const QString& text) {
      bool ok = false;
      const int v = text.trimmed().toInt(&ok);
      if (ok && v >= 1 && v <= 30) return;
      ShowWarning("请输入一个1－30之间的数！");
      box->setFocus();
    });
  }

  QHBoxLayout* buttons = OkCancelRow(this, &btnOk, &btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &Tfm_NetWAttribute::OkClick);
  auto* grid = new QGridLayout;
  grid->addWidget(workBox, 0, 0);
  grid->addWidget(nodeBox, 0, 1);
  grid->addWidget(arrowBox, 1, 0);
  grid->addWidget(posBox, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
}

void Tfm_NetWAttribute::NodeStyleChanged() {
  // Only the pair belonging to the selected style can be edited; with no button checked (-1) the
  // style counts as with code.
  const bool withCode = rgNodeStyle->checkedId() != 1;
  edRx1->setEnabled(withCode);
  edRy1->setEnabled(withCode);
  edRx2->setEnabled(!withCode);
  edRy2->setEnabled(!withCode);
}

void Tfm_NetWAttribute::OkClick() {
  // This order matches the values indexes assigned below. All four boxes are checked, including
  // the disabled pair. Any non-number stops with a warning first, then the first box out of 1..30
  // takes focus.
  QLineEdit* order[4] = {edRx1, edRx2, edRy1, edRy2};
  int values[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = order[i]->text().trimmed().toInt(&ok);
    if (!ok) {
      ShowWarning("请输入有效值！");
      return;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (values[i] < 1 || values[i] > 30) {
      ShowWarning("请输入一个1－30之间的数！");
      order[i]->setFocus();
      return;
    }
  }
  // A group with nothing checked gives -1, which is stored as 0.
  s_.WorkNoCode = uint8_t(std::max(0, rgWorkStyle->checkedId()));
  s_.NodeNoCode = uint8_t(std::max(0, rgNodeStyle->checkedId()));
  s_.ArrowStyle = uint8_t(std::max(0, rgArrow->checkedId()));
  s_.WorkNamePos = uint8_t(std::max(0, rgNamePos->checkedId()));
  s_.NodeRx1 = uint8_t(values[0]);
  s_.NodeRx2 = uint8_t(values[1]);
  s_.NodeRy1 = uint8_t(values[2]);
  s_.NodeRy2 = uint8_t(values[3]);
  accept();
}

void CopyNetworkBlock(const TPlanSettings& from, TPlanSettings* to) {
  to->WorkNoCode = from.WorkNoCode;
  to->NodeNoCode = from.NodeNoCode;
  to->NodeRx1 = from.NodeRx1;
  to->NodeRy1 = from.NodeRy1;
  to->NodeRx2 = from.NodeRx2;
  to->NodeRy2 = from.NodeRy2;
  to->ArrowStyle = from.ArrowStyle;
  to->WorkNamePos = from.WorkNamePos;
}

bool RunNetWAttributeDialog(QWidget* parent, TPlanSettings* inOut) {
  Tfm_NetWAttribute dialog(*inOut, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  CopyNetworkBlock(dialog.Settings(), inOut);
  return true;
}

// ===========================================================================
// "时间属性设置"

Tfm_TAttribute::Tfm_TAttribute(const TPlanSettings& settings, const TProjectHeader& header, QWidget* parent)
    : QDialog(parent), s_(settings), h_(header) {
  setWindowTitle(QStringLiteral("时间属性设置"));
  // The freeze picker shows the start plus FreezeDay days, so freeze dates are counted from the
  // start.
  const QDate start = ToQDate(h_.StartDate);
  dtpStart = DatePicker(this, "dtpStart", start);
  dtpEnd = DatePicker(this, "dtpEnd", ToQDate(h_.EndDate));
  dtpFreeze = DatePicker(this, "dtpFreeze", start.addDays(s_.FreezeDay));
  cbStep = new QComboBox(this);
  cbStep->setObjectName("cbStep");
  for (int i = 1; i <= 15; ++i) cbStep->addItem(QString::number(i));
  // The combo holds steps 1 to 15 at index value-1, and stored values outside that range are
  // clamped first.
  cbStep->setCurrentIndex(std::clamp<int>(s_.RulerStep, 1, 15) - 1);
  lbStepUnit = new QLabel(this);
  lbStepUnit->setObjectName("lbStepUnit");
  cbNatural = new QComboBox(this);
  cbNatural->setObjectName("cbNatural");
  cbNatural->addItems({QStringLiteral("月－日"), QStringLiteral("年－月"), QStringLiteral("不显示")});
  cbNatural->setCurrentIndex(std::clamp<int>(s_.NaturalRuler, 1, 3) - 1);
  cbProject = new QComboBox(this);
  cbProject->setObjectName("cbProject");
  cbProject->addItems({QStringLiteral("工程周"), QStringLiteral("工程月"), QStringLiteral("不显示")});
  cbProject->setCurrentIndex(std::clamp<int>(s_.ProjectRuler, 1, 3) - 1);
  auto* lineBox = new QGroupBox(QStringLiteral("历线刻度"), this);
  rgCalendarLine = new QButtonGroup(this);
  {
    auto* v = new QVBoxLayout(lineBox);
    // Button ids are the stored values.
    const std::pair<int, const char*> lines[] = {
        {1, "画日历线"}, {2, "画月历线"}, {3, "画工程历线"}, {0, "不画历线"}};
    for (const auto& [id, caption] : lines) {
      auto* r = new QRadioButton(QString::fromUtf8(caption), lineBox);
      rgCalendarLine->addButton(r, id);
      v->addWidget(r);
    }
  }
  Check(rgCalendarLine, s_.CalendarLine);
  // Called once so the labels match the loaded ruler before any change signal is connected.
  NaturalChanged();
  connect(cbNatural, &QComboBox::currentIndexChanged, this, [this] { NaturalChanged(); });

  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("开始时间："), this), 0, 0);
  g->addWidget(dtpStart, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("要求结束时间："), this), 1, 0);
  g->addWidget(dtpEnd, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("冻结时间："), this), 2, 0);
  g->addWidget(dtpFreeze, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("自然标尺："), this), 3, 0);
  g->addWidget(cbNatural, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("工程标尺："), this), 4, 0);
  g->addWidget(cbProject, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("步长："), this), 5, 0);
  auto* step = new QHBoxLayout;
  step->addWidget(cbStep);
  step->addWidget(lbStepUnit);
  g->addLayout(step, 5, 1);
  g->addWidget(lineBox, 0, 2, 6, 1);
  QHBoxLayout* buttons = OkCancelRow(this, &btnOk, &btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &Tfm_TAttribute::OkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(g);
  layout->addLayout(buttons);
}

void Tfm_TAttribute::NaturalChanged() {
  const int natural = cbNatural->currentIndex();
  // Ruler index 1 makes the step unit a month, index 2 shows no unit, and any other index uses
  // days. The first two line buttons are relabelled to match.
  lbStepUnit->setText(natural == 1 ? QStringLiteral("月") : natural == 2 ? QString() : QStringLiteral("日"));
  rgCalendarLine->button(1)->setText(natural == 1 ? QStringLiteral("画月历线") : QStringLiteral("画日历线"));
  rgCalendarLine->button(2)->setText(natural == 1 ? QStringLiteral("画年历线") : QStringLiteral("画月历线"));
}

void Tfm_TAttribute::OkClick() {
  const QDate start = dtpStart->date();
  h_.StartDate = FromQDate(start);
  h_.EndDate = FromQDate(dtpEnd->date());
  QDate freeze = dtpFreeze->date();
  // A freeze date before the start counts as the start, giving FreezeDay 0. The day count is
  // capped at 65535.
  if (freeze < start) freeze = start;
  s_.FreezeDay = uint16_t(std::min<qint64>(start.daysTo(freeze), 65535));
  s_.CalendarLine = uint8_t(std::max(0, rgCalendarLine->checkedId()));
  s_.RulerStep = uint8_t(cbStep->currentIndex() + 1);
  s_.NaturalRuler = uint8_t(cbNatural->currentIndex() + 1);
  s_.ProjectRuler = uint8_t(cbProject->currentIndex() + 1);
  accept();
}

void ApplyTimeBlock(const TPlanSettings& fromSettings, const TProjectHeader& fromHeader,
                    TPlanSettings* settings, TProjectHeader* header) {
  // FreezeDay cannot exceed the project's length: with ProjDays 100, a FreezeDay of 120 is stored
  // as 100.
  settings->FreezeDay = std::min(fromSettings.FreezeDay, header->ProjDays);
  settings->CalendarLine = fromSettings.CalendarLine;
  settings->ProjectRuler = fromSettings.ProjectRuler;
  settings->RulerStep = fromSettings.RulerStep;
  settings->NaturalRuler = fromSettings.NaturalRuler;
  header->StartDate = fromHeader.StartDate;
  // The required end date is shown but not kept: the end follows the start
  // and the duration.
  if (auto start = ParseDate(header->StartDate)) {
    // With ProjDays 10, the end falls 9 days after the start. If the start does not parse, both
    // end dates keep their previous values.
    header->EndDate = FormatDate(AddDays(*start, long(header->ProjDays) - 1));
    header->CalcEndDate = header->EndDate;
  }
}

bool RunTAttributeDialog(QWidget* parent, TPlanSettings* settings, TProjectHeader* header) {
  Tfm_TAttribute dialog(*settings, *header, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  ApplyTimeBlock(dialog.Settings(), dialog.Header(), settings, header);
  return true;
}

// ===========================================================================
// "横道选择"

TFm_TraverseAttribute::TFm_TraverseAttribute(const TPlanSettings& settings, QWidget* parent)
    : QDialog(parent), s_(settings) {
  setWindowTitle(QStringLiteral("横道选择"));
  auto* pageBox = new QGroupBox(this);
  rbPaged = new QRadioButton(QStringLiteral("每页显示"), pageBox);
  rbPaged->setChecked(true);
  rbNoPages = new QRadioButton(QStringLiteral("不分页"), pageBox);
  // Paging is the only usable mode, because the no-pages option is disabled.
  rbNoPages->setEnabled(false);
  edRowsPerPage = NumberBox(pageBox, "edRowsPerPage", 3);
  {
    auto* h = new QHBoxLayout(pageBox);
    h->addWidget(rbPaged);
    h->addWidget(edRowsPerPage);
    h->addWidget(new QLabel(QStringLiteral("行"), pageBox));
    h->addWidget(rbNoPages);
  }
  cbSeparator = new QCheckBox(QStringLiteral("显示横道间隔线"), this);
  cbSeparator->setObjectName("cbSeparator");
  cbWorkMark = new QCheckBox(QStringLiteral("工作标志"), this);
  cbWorkMark->setObjectName("cbWorkMark");
  cbWorkMark->setEnabled(false);
  cbEndMark = new QCheckBox(QStringLiteral("端点标志"), this);
  cbEndMark->setObjectName("cbEndMark");
  cbEndMark->setEnabled(false);
  cbShowLinks = new QCheckBox(QStringLiteral("显示关系连线"), this);
  cbShowLinks->setObjectName("cbShowLinks");
  edNumberWidth = NumberBox(this, "edNumberWidth", 3);
  auto* timeBox = new QGroupBox(this);
  rgTimeShow = RadioGroup(this, timeBox, {"计划值", "实际值"});
  // The actual-value option is disabled, so only planned values can be chosen.
  rgTimeShow->button(1)->setEnabled(false);
  auto* columnBox = new QGroupBox(QStringLiteral(" 显示列 "), this);
  {
    auto* g = new QGridLayout(columnBox);
    for (int i = 0; i < kBarColumnCount; ++i) {
      columnChecks[i] = new QCheckBox(QString::fromUtf8(kColumnCaptions[i]), columnBox);
      columnChecks[i]->setObjectName(QStringLiteral("cbColumn%1").arg(i));
      columnWidths[i] = NumberBox(columnBox, "", 3);
      columnWidths[i]->setObjectName(QStringLiteral("edColumn%1").arg(i));
      columnWidths[i]->setFixedWidth(50);
      // Columns are laid out seven per band, two grid columns each (checkbox, width): column 10
      // lands in row 3, grid column 2.
      const int row = i % 7, col = (i / 7) * 2;
      g->addWidget(columnChecks[i], row, col);
      g->addWidget(columnWidths[i], row, col + 1);
    }
  }
  edBarHeight = NumberBox(this, "edBarHeight", 3);
  edKeyBarHeight = NumberBox(this, "edKeyBarHeight", 3);
  cbShowAux = new QCheckBox(QStringLiteral("显示辅助工作"), this);
  cbShowAux->setObjectName("cbShowAux");
  cbShowSuspend = new QCheckBox(QStringLiteral("显示挂起工作"), this);
  cbShowSuspend->setObjectName("cbShowSuspend");

  edRowsPerPage->setText(QString::number(s_.RowsPerPage));
  cbSeparator->setChecked(s_.ShowSeparator);
  cbWorkMark->setChecked(s_.WorkMark);
  cbEndMark->setChecked(s_.EndMark);
  cbShowLinks->setChecked(s_.ShowLinks);
  edNumberWidth->setText(QString::number(s_.NumberWidth));
  Check(rgTimeShow, s_.TimeShow);
  for (int i = 0; i < kBarColumnCount; ++i) {
    columnChecks[i]->setChecked(s_.BarColumns[i].Show);
    // A width is shown only for shown columns; checking a column whose box is empty fills in 50.
    if (s_.BarColumns[i].Show) columnWidths[i]->setText(QString::number(s_.BarColumns[i].Width));
    connect(columnChecks[i], &QCheckBox::toggled, this, [this, i](bool on) {
      if (on && columnWidths[i]->text().isEmpty()) columnWidths[i]->setText(QStringLiteral("50"));
    });
  }
  edBarHeight->setText(QString::number(s_.BarHeight));
  edKeyBarHeight->setText(QString::number(s_.KeyBarHeight));
  cbShowAux->setChecked(s_.ShowAuxWorks);
  cbShowSuspend->setChecked(s_.ShowSuspendWorks);

  auto* g = new QGridLayout;
  g->addWidget(pageBox, 0, 0, 1, 4);
  g->addWidget(cbSeparator, 1, 0);
  g->addWidget(cbShowLinks, 1, 1);
  g->addWidget(cbWorkMark, 1, 2);
  g->addWidget(cbEndMark, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("序号宽度："), this), 2, 0);
  g->addWidget(edNumberWidth, 2, 1);
  g->addWidget(timeBox, 2, 2, 1, 2);
  g->addWidget(columnBox, 3, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("一般工作高度："), this), 4, 0);
  g->addWidget(edBarHeight, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("关键工作高度："), this), 4, 2);
  g->addWidget(edKeyBarHeight, 4, 3);
  g->addWidget(cbShowAux, 5, 0);
  g->addWidget(cbShowSuspend, 5, 1);
  QHBoxLayout* buttons = OkCancelRow(this, &btnOk, &btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &TFm_TraverseAttribute::OkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(g);
  layout->addLayout(buttons);
}

void TFm_TraverseAttribute::OkClick() {
  // A value left as it was stored is taken as it is: the shipped defaults
  // hold a number column of 20, below the range a typed width must meet, and
  // accepting the dialog unchanged must not be refused.
  auto check = [](QLineEdit* box, int min, int max, int stored) {
    // CheckIntRange is consulted only when the text differs from the stored number.
    return box->text().trimmed() == QString::number(stored) || CheckIntRange(box, min, max);
  };
  // The checks run in on-screen order and stop at the first box refused.
  if (!check(edRowsPerPage, 10, 200, s_.RowsPerPage)) return;
  if (!check(edNumberWidth, 30, 500, s_.NumberWidth)) return;
  for (int i = 0; i < kBarColumnCount; ++i) {
    if (!columnChecks[i]->isChecked()) continue;
    // The name column may be as wide as 800; the other columns allow up to 500.
    if (!check(columnWidths[i], 30, i == kColName ? 800 : 500, s_.BarColumns[i].Width)) return;
  }
  if (!check(edBarHeight, 1, 100, s_.BarHeight)) return;
  if (!check(edKeyBarHeight, 1, 100, s_.KeyBarHeight)) return;
  // A box that is not a number passed its check as 50 and is stored so.
  s_.RowsPerPage = uint8_t(NumberOr(edRowsPerPage, 50));
  s_.ShowSeparator = cbSeparator->isChecked();
  s_.WorkMark = cbWorkMark->isChecked();
  s_.EndMark = cbEndMark->isChecked();
  s_.ShowLinks = cbShowLinks->isChecked();
  // The number column width is held in one byte: larger accepted values are
  // kept at 255 rather than wrapping.
  s_.NumberWidth = uint8_t(std::min<long long>(NumberOr(edNumberWidth, 50), 255));
  s_.TimeShow = uint8_t(std::max(0, rgTimeShow->checkedId()));
  for (int i = 0; i < kBarColumnCount; ++i) {
    s_.BarColumns[i].Show = columnChecks[i]->isChecked();
    // Widths of hidden columns are not read, so their stored widths stay as they were.
    if (s_.BarColumns[i].Show) s_.BarColumns[i].Width = uint16_t(NumberOr(columnWidths[i], 50));
  }
  // Bar heights pass the range check of 1 to 100 before being stored in int16.
  s_.BarHeight = int16_t(NumberOr(edBarHeight, 50));
  s_.KeyBarHeight = int16_t(NumberOr(edKeyBarHeight, 50));
  s_.ShowAuxWorks = cbShowAux->isChecked();
  s_.ShowSuspendWorks = cbShowSuspend->isChecked();
  accept();
}

void CopyBarBlock(const TPlanSettings& from, TPlanSettings* to) {
  to->RowsPerPage = from.RowsPerPage;
  to->ShowSeparator = from.ShowSeparator;
  to->WorkMark = from.WorkMark;
  to->EndMark = from.EndMark;
  to->ShowLinks = from.ShowLinks;
  to->NumberWidth = from.NumberWidth;
  to->TimeShow = from.TimeShow;
  to->BarColumns = from.BarColumns;
  to->BarHeight = from.BarHeight;
  to->KeyBarHeight = from.KeyBarHeight;
  to->ShowAuxWorks = from.ShowAuxWorks;
  to->ShowSuspendWorks = from.ShowSuspendWorks;
}

bool RunTraverseAttributeDialog(QWidget* parent, TPlanSettings* inOut) {
  TFm_TraverseAttribute dialog(*inOut, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  CopyBarBlock(dialog.Settings(), inOut);
  return true;
}

// ===========================================================================
// "显示比例"

Tfm_PertScale::Tfm_PertScale(double zoom, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("显示比例"));
  spScale = new QSpinBox(this);
  spScale->setObjectName("spScale");
  // Percent values from 25 to 400, in steps of 5.
  spScale->setRange(25, 400);
  spScale->setSingleStep(5);
  spScale->setSuffix(QStringLiteral(" % "));
  // The box only steps (arrows, wheel, up and down keys); typing is not offered.
  spScale->setReadOnly(false);
  // The spin box stays enabled for stepping, while its inner line edit is made read-only, so keys
  // and the wheel change the value but typing does not.
  spScale->findChild<QLineEdit*>()->setReadOnly(true);
  // Rounding to five decimals first keeps near-values on their percent: 0.7499999 becomes 0.75 and
  // then 75.
  const double rounded = std::round(zoom * 100000.0) / 100000.0;
  spScale->setValue(int(std::lround(rounded * 100)));
  QHBoxLayout* buttons = OkCancelRow(this, &btnOk, &btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("显示比例："), this));
  row->addWidget(spScale);
  layout->addLayout(row);
  layout->addLayout(buttons);
}

// Percent to factor: 75 gives 0.75.
double Tfm_PertScale::Scale() const { return spScale->value() / 100.0; }

bool AcceptPertScale(double scale) {
  // With the box's range, the lowest step of 25 (0.25) is refused and 30 (0.30) passes.
  if (scale <= 0.263) {
    ShowWarning("对不起，倍数不能缩得太小");
    return false;
  }
  return true;
}

// *zoom changes only when the dialog is accepted and the scale passes AcceptPertScale.
bool RunPertScaleDialog(QWidget* parent, double* zoom) {
  Tfm_PertScale dialog(*zoom, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const double scale = dialog.Scale();
  if (!AcceptPertScale(scale)) return false;
  *zoom = scale;
  return true;
}

}  // namespace varuno
