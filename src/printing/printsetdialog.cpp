/*
 * Provides the print settings dialog, the custom paper size dialog it opens, and helpers the
 * preview also uses. Tfm_PrintSet edits a copy s_ of the settings. The margin and distance boxes
 * carry their own allowed range and are checked when they lose focus and again at OK. Fonts and a
 * custom paper size are held in members until OK, which builds a new record from s_ and the
 * controls and refuses it when CheckPrintSettings objects. RunPrintSettings hands the result back
 * only when the dialog is accepted.
 */
#include "printing/printsetdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"
#include "printing/pagecomposer.h"

namespace varuno {
namespace {

// Each box keeps its allowed range in the dynamic properties "lo" and "hi", which CheckBox reads;
// four characters cover every range used.
QLineEdit* Box(QWidget* parent, const char* name, int value, int lo, int hi) {
  auto* e = new QLineEdit(QString::number(value), parent);
  e->setObjectName(name);
  e->setMaxLength(4);
  e->setFixedWidth(60);
  e->setProperty("lo", lo);
  e->setProperty("hi", hi);
  return e;
}

// The rows are left, centre and right; the stored code is translated through AlignToRow rather
// than used as the row.
QComboBox* AlignList(QWidget* parent, const char* name, int stored) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->addItems({QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右")});
  c->setCurrentIndex(AlignToRow(stored));
  return c;
}

// A font without a name is shown as 宋体, e.g. "字体... (宋体 10)" for size 10.
QString FontCaption(const TFontRec& f) {
  return QStringLiteral("字体... (%1 %2)").arg(Q(f.name.empty() ? std::string("宋体") : f.name)).arg(f.size);
}

}  // namespace

// Stored 2 is the centre row 1 and stored 1 the right row 2; every other code shows as left.
// RowToAlign undoes this for rows 0..2, so "居右" is stored as 1.
int AlignToRow(int stored) { return stored == 2 ? 1 : stored == 1 ? 2 : 0; }
int RowToAlign(int row) { return row == 1 ? 2 : row == 2 ? 1 : 0; }

// Copies only the paper, margin, border, header and footer fields. Line styles, chart fonts, the
// stretch and the kept print scale stay as they are in to.
void CopyPrintOptions(const TPlanSettings& from, TPlanSettings& to) {
  to.TopMargin = from.TopMargin;
  to.LeftMargin = from.LeftMargin;
  to.RightMargin = from.RightMargin;
  to.BottomMargin = from.BottomMargin;
  to.HeadText = from.HeadText;
  to.HeadFont = from.HeadFont;
  to.HeadDistance = from.HeadDistance;
  to.HeadAlign = from.HeadAlign;
  to.FootText = from.FootText;
  to.FootFont = from.FootFont;
  to.FootDistance = from.FootDistance;
  to.FootAlign = from.FootAlign;
  to.PageSize = from.PageSize;
  to.DrawBorder = from.DrawBorder;
  to.Landscape = from.Landscape;
  to.PageWidth = from.PageWidth;
  to.PageHeight = from.PageHeight;
}

// --- custom paper -------------------------------------------------------------

TFm_CustomPageSize::TFm_CustomPageSize(int widthMm, int heightMm, QWidget* parent)
    : QDialog(parent), width_(widthMm), height_(heightMm) {
  setObjectName("Fm_CustomPageSize");
  setWindowTitle(QStringLiteral("自定义纸张大小"));
  // A single validator, owned by the dialog, serves both boxes and accepts up to four digits and
  // nothing else.
  auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), this);
  edWidth = new QLineEdit(QString::number(widthMm), this);
  edWidth->setObjectName("edWidth");
  edWidth->setValidator(digits);
  edHeight = new QLineEdit(QString::number(heightMm), this);
  edHeight->setObjectName("edHeight");
  edHeight->setValidator(digits);
  auto* ref = new QGroupBox(QStringLiteral("参考（单位：mm）"), this);
  auto* refText = new QLabel(QStringLiteral("纸张方向为纵向时的宽度和高度\nA4：210 × 297\nA3：297 × 420\n"
                                            "A2：420 × 594\n最大：1000 × 1000"),
                             ref);
  (new QVBoxLayout(ref))->addWidget(refText);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("宽度(mm)："), this), 0, 0);
  grid->addWidget(edWidth, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("高度(mm)："), this), 1, 0);
  grid->addWidget(edHeight, 1, 1);
  btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* v = new QVBoxLayout(this);
  v->addWidget(ref);
  v->addLayout(grid);
  v->addLayout(buttons);
  connect(btnOk, &QPushButton::clicked, this, &TFm_CustomPageSize::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFm_CustomPageSize::OkClick() {
  // Both sizes must lie in 50..1000 mm. An empty box converts to 0 and is refused, and focus goes
  // to the first bad box. The stored size changes only when both boxes pass.
  for (QLineEdit* box : {edWidth, edHeight}) {
    const int v = box->text().toInt();  // not a number counts as 0
    if (v < 50 || v > 1000) {
      ShowWarning("数值超出范围");
      box->setFocus();
      return;
    }
  }
  width_ = edWidth->text().toInt();
  height_ = edHeight->text().toInt();
  accept();
}

// --- print settings -----------------------------------------------------------

Tfm_PrintSet::Tfm_PrintSet(const TPlanSettings& settings, QWidget* parent)
    : QDialog(parent), s_(settings), headFont_(settings.HeadFont), footFont_(settings.FootFont) {
  setObjectName("fm_PrintSet");
  setWindowTitle(QStringLiteral("打印设置"));
  // AskCustomSize gives no value when the size dialog is cancelled; PickFont wraps the font
  // picker. Both may be replaced before exec.
  AskCustomSize = [this](int w, int h) -> std::optional<std::pair<int, int>> {
    TFm_CustomPageSize d(w, h, this);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return std::make_pair(d.PageWidth(), d.PageHeight());
  };
  PickFont = [this](const QFont& initial) { return AskFont(this, initial); };

  auto* paper = new QGroupBox(QStringLiteral("纸张"), this);
  style_cb1 = new QComboBox(paper);
  style_cb1->setObjectName("style_cb1");
  // Nine named papers take rows 0..8 and the custom row is 9, matching kCustomPaper; a stored code
  // above 9 shows as custom.
  for (int i = 0; i < 9; ++i) style_cb1->addItem(PaperName(i));
  style_cb1->addItem(QStringLiteral("自定义"));
  style_cb1->setCurrentIndex(std::min<int>(s_.PageSize, kCustomPaper));
  cbb3 = new QComboBox(paper);
  cbb3->setObjectName("cbb3");
  cbb3->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
  cbb3->setCurrentIndex(s_.Landscape ? 1 : 0);
  Border_chk1 = new QCheckBox(QStringLiteral("画边框"), paper);
  Border_chk1->setObjectName("Border_chk1");
  Border_chk1->setChecked(s_.DrawBorder);
  auto* pg = new QGridLayout(paper);
  pg->addWidget(new QLabel(QStringLiteral("纸张大小："), paper), 0, 0);
  pg->addWidget(style_cb1, 0, 1);
  pg->addWidget(new QLabel(QStringLiteral("纸张方向："), paper), 1, 0);
  pg->addWidget(cbb3, 1, 1);
  pg->addWidget(Border_chk1, 2, 0, 1, 2);

  auto* margins = new QGroupBox(QStringLiteral("页边距"), this);
  // Top and left margins accept 0..100, bottom and right margins 0..300, and the header and footer
  // distances 0..100.
  top_se1 = Box(margins, "top_se1", s_.TopMargin, 0, 100);
  bottom_se1 = Box(margins, "bottom_se1", s_.BottomMargin, 0, 300);
  Left_se1 = Box(margins, "Left_se1", s_.LeftMargin, 0, 100);
  right_se1 = Box(margins, "right_se1", s_.RightMargin, 0, 300);
  auto* mg = new QGridLayout(margins);
  mg->addWidget(new QLabel(QStringLiteral("上边留空："), margins), 0, 0);
  mg->addWidget(top_se1, 0, 1);
  mg->addWidget(new QLabel(QStringLiteral("下边留空："), margins), 0, 2);
  mg->addWidget(bottom_se1, 0, 3);
  mg->addWidget(new QLabel(QStringLiteral("左边留空："), margins), 1, 0);
  mg->addWidget(Left_se1, 1, 1);
  mg->addWidget(new QLabel(QStringLiteral("右边留空："), margins), 1, 2);
  mg->addWidget(right_se1, 1, 3);

  auto* head = new QGroupBox(QStringLiteral("页眉页脚"), this);
  head_se1 = new QLineEdit(Q(s_.HeadText), head);
  head_se1->setObjectName("head_se1");
  LimitGbkBytes(head_se1, 255);
  btnHeadFont = new QPushButton(FontCaption(headFont_), head);
  headtoTop_se1 = Box(head, "headtoTop_se1", s_.HeadDistance, 0, 100);
  cbb2 = AlignList(head, "cbb2", s_.HeadAlign);
  foot_se1 = new QLineEdit(Q(s_.FootText), head);
  foot_se1->setObjectName("foot_se1");
  LimitGbkBytes(foot_se1, 255);
  btnFootFont = new QPushButton(FontCaption(footFont_), head);
  foottobottom_se1 = Box(head, "foottobottom_se1", s_.FootDistance, 0, 100);
  cbb1 = AlignList(head, "cbb1", s_.FootAlign);
  auto* hg = new QGridLayout(head);
  hg->addWidget(new QLabel(QStringLiteral("页眉："), head), 0, 0);
  hg->addWidget(head_se1, 0, 1, 1, 3);
  hg->addWidget(btnHeadFont, 0, 4);
  hg->addWidget(new QLabel(QStringLiteral("页眉距顶端："), head), 1, 0);
  hg->addWidget(headtoTop_se1, 1, 1);
  hg->addWidget(new QLabel(QStringLiteral("页眉对齐方式："), head), 1, 2);
  hg->addWidget(cbb2, 1, 3);
  hg->addWidget(new QLabel(QStringLiteral("页脚："), head), 2, 0);
  hg->addWidget(foot_se1, 2, 1, 1, 3);
  hg->addWidget(btnFootFont, 2, 4);
  hg->addWidget(new QLabel(QStringLiteral("页脚距底端："), head), 3, 0);
  hg->addWidget(foottobottom_se1, 3, 1);
  hg->addWidget(new QLabel(QStringLiteral("页脚对齐方式："), head), 3, 2);
  hg->addWidget(cbb1, 3, 3);
  auto* hint = new QLabel(
      QStringLiteral("页眉页脚中可用：{Page} 页码，{Pages} 总页数，{projectName} 工程名称，{Today} 日期"),
      head);
  hint->setWordWrap(true);
  hg->addWidget(hint, 4, 0, 1, 5);

  btnOk = new QPushButton(QStringLiteral("确定"), this);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* v = new QVBoxLayout(this);
  v->addWidget(paper);
  v->addWidget(margins);
  v->addWidget(head);
  v->addLayout(buttons);

  // The six numeric boxes are checked through eventFilter whenever they lose focus.
  for (QLineEdit* b : {top_se1, bottom_se1, Left_se1, right_se1, headtoTop_se1, foottobottom_se1})
    b->installEventFilter(this);
  connect(style_cb1, &QComboBox::activated, this, &Tfm_PrintSet::PaperChosen);
  // A new font keeps the colour and charset of the old record; a cancelled picker changes nothing.
  connect(btnHeadFont, &QPushButton::clicked, this, [this] {
    if (auto f = PickFont(FontFromRec(headFont_))) {
      headFont_ = RecFromFont(*f, headFont_.colour, headFont_.charset);
      btnHeadFont->setText(FontCaption(headFont_));
    }
  });
  connect(btnFootFont, &QPushButton::clicked, this, [this] {
    if (auto f = PickFont(FontFromRec(footFont_))) {
      footFont_ = RecFromFont(*f, footFont_.colour, footFont_.charset);
      btnFootFont->setText(FontCaption(footFont_));
    }
  });
  connect(btnOk, &QPushButton::clicked, this, &Tfm_PrintSet::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfm_PrintSet::CheckBox(QLineEdit* box) {
  // Accepts a trimmed integer within the box's range. Otherwise the warning names the range, the
  // text becomes 40, which lies inside every range used here, and focus returns. For example,
  // "150" in the top margin gives "请输入一个0－100之间的数！" and the text becomes 40.
  const int lo = box->property("lo").toInt(), hi = box->property("hi").toInt();
  bool ok = false;
  const int v = box->text().trimmed().toInt(&ok);
  if (ok && v >= lo && v <= hi) return true;
  ShowWarning("请输入一个" + std::to_string(lo) + "－" + std::to_string(hi) + "之间的数！");
  box->setText(QStringLiteral("40"));
  box->setFocus();
  return false;
}

bool Tfm_PrintSet::eventFilter(QObject* watched, QEvent* event) {
  // The check's result is ignored here and the event goes on, so focus can still leave; OkClick
  // checks again.
  if (event->type() == QEvent::FocusOut)
    if (auto* box = qobject_cast<QLineEdit*>(watched)) CheckBox(box);
  return QDialog::eventFilter(watched, event);
}

void Tfm_PrintSet::PaperChosen(int index) {
  // Only the custom choice asks for a size. It starts from the size entered earlier in this
  // dialog, or else the stored one, raised to at least 210 × 297: a stored 500 × 200 opens as 500
  // × 297. A cancel keeps the earlier entry, and the custom row stays selected.
  if (index != kCustomPaper) return;
  const int w = std::max<int>(customW_ ? customW_ : s_.PageWidth, 210);
  const int h = std::max<int>(customH_ ? customH_ : s_.PageHeight, 297);
  if (auto size = AskCustomSize(w, h)) {
    customW_ = size->first;
    customH_ = size->second;
  }
}

void Tfm_PrintSet::OkClick() {
  // Stops at the first box out of range, which CheckBox has already reset and focused.
  for (QLineEdit* b : {top_se1, bottom_se1, Left_se1, right_se1, headtoTop_se1, foottobottom_se1})
    if (!CheckBox(b)) return;
  // Starting from s_ keeps every field the dialog does not show.
  TPlanSettings s = s_;
  s.PageSize = uint8_t(style_cb1->currentIndex());
  // A custom size entered here replaces the stored one; without an entry, the stored size stays.
  if (s.PageSize == kCustomPaper) {
    if (customW_ != 0) s.PageWidth = uint16_t(customW_);
    if (customH_ != 0) s.PageHeight = uint16_t(customH_);
  }
  s.DrawBorder = Border_chk1->isChecked();
  s.Landscape = cbb3->currentIndex() == 1;
  s.HeadText = S(head_se1->text());
  // The casts cannot overflow, since every box was just held within its range.
  s.HeadDistance = uint16_t(headtoTop_se1->text().toInt());
  s.HeadFont = headFont_;
  s.HeadAlign = uint8_t(RowToAlign(cbb2->currentIndex()));
  s.TopMargin = uint16_t(top_se1->text().toInt());
  s.BottomMargin = uint16_t(bottom_se1->text().toInt());
  s.LeftMargin = uint16_t(Left_se1->text().toInt());
  s.RightMargin = uint16_t(right_se1->text().toInt());
  s.FootText = S(foot_se1->text());
  s.FootDistance = uint16_t(foottobottom_se1->text().toInt());
  s.FootFont = footFont_;
  s.FootAlign = uint8_t(RowToAlign(cbb1->currentIndex()));
  // A custom paper never given a size, or margins that leave no room for
  // the chart, cannot be printed: say so and keep the dialog open.
  if (const std::string bad = CheckPrintSettings(s); !bad.empty()) {
    ShowWarning(bad);
    return;
  }
  // s_ takes the new record only after it passes every check.
  s_ = s;
  accept();
}

bool RunPrintSettings(TPlanSettings& settings, QWidget* parent) {
  Tfm_PrintSet d(settings, parent);
  if (d.exec() != QDialog::Accepted) return false;
  // The caller's settings are replaced as a whole, and only when the dialog is accepted.
  settings = d.Settings();
  return true;
}

}  // namespace varuno
