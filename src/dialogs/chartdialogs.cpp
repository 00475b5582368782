/*
 * Builds the chart title dialog and the section settings dialog, each with a 确定/取消 row from
 * AddButtons. Both read their widgets only in their own OkClick. Tfm_SetTitle copies the values
 * into members, which Store later writes into the header and settings records. TfmSectionDivSet
 * checks its number boxes with CheckIntRange, stays open when a check fails, and keeps the result
 * in its own section copy and width. Without a section, the section fields are disabled and only
 * the caption width is taken.
 */
#include "dialogs/chartdialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/gbk.h"
#include "base/prompter.h"
#include "dialogs/dialoghelpers.h"

namespace varuno {

namespace {

// Only cancel is wired here. The caller connects the returned 确定 button to its own OkClick; the
// box's accepted signal stays unconnected, so acceptance comes only from that OkClick.
QPushButton* AddButtons(QDialog* dialog, QVBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
  ok->setObjectName("btnOk");
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
  cancel->setObjectName("btnCancel");
  auto* box = new QDialogButtonBox(dialog);
  box->addButton(ok, QDialogButtonBox::AcceptRole);
  box->addButton(cancel, QDialogButtonBox::RejectRole);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(box);
  return ok;
}

// A whole number of the box, or none.
bool ReadInt(const QLineEdit* box, int& value) {
  bool ok = false;
  const int v = box->text().trimmed().toInt(&ok);
  // value is left untouched on failure, so it keeps whatever the caller stored before the call.
  if (ok) value = v;
  return ok;
}

}  // namespace

// --- titles ------------------------------------------------------------------

Tfm_SetTitle::Tfm_SetTitle(const TProjectHeader& header, const TPlanSettings& settings, QWidget* parent)
    : QDialog(parent) {
  setObjectName("Tfm_SetTitle");
  setWindowTitle(QStringLiteral("网络图标题设置"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edNetTitle = new QLineEdit(this);
  edNetTitle->setObjectName("edNetTitle");
  // Empty stored titles are shown as the default titles, so accepting without edits writes those
  // defaults back.
  edNetTitle->setText(header.NetTitle.empty() ? QStringLiteral("Varuno网络计划施工图") : Q(header.NetTitle));
  edBarTitle = new QLineEdit(this);
  edBarTitle->setObjectName("edBarTitle");
  edNetTitle->setMinimumWidth(320);
  edBarTitle->setText(header.BarTitle.empty() ? QStringLiteral("Varuno网络计划横道施工图")
                                              : Q(header.BarTitle));
  cbFrame = new QCheckBox(QStringLiteral("标题是否带框"), this);
  cbFrame->setObjectName("cbFrame");
  cbFrame->setChecked(settings.TitleFrame);
  udDistance = new QSpinBox(this);
  udDistance->setObjectName("udDistance");
  udDistance->setRange(0, 200);
  // Stored values outside the spin ranges are clamped, so each box opens on a value it can hold.
  udDistance->setValue(std::clamp<int>(settings.TitleDistance, 0, 200));
  udHeight = new QSpinBox(this);
  udHeight->setObjectName("udHeight");
  udHeight->setRange(0, 300);
  udHeight->setValue(std::clamp<int>(settings.TitleHeight, 0, 300));
  form->addRow(QStringLiteral("网络计划标题"), edNetTitle);
  form->addRow(QStringLiteral("横道图标题"), edBarTitle);
  form->addRow(QString(), cbFrame);
  form->addRow(QStringLiteral(" 标题距图间距"), udDistance);
  form->addRow(QStringLiteral("标题高度"), udHeight);
  layout->addLayout(form);
  connect(AddButtons(this, layout), &QPushButton::clicked, this, &Tfm_SetTitle::OkClick);
}

void Tfm_SetTitle::OkClick() {
  netTitle_ = CutToGbkBytes(S(edNetTitle->text()), 80);
  barTitle_ = CutToGbkBytes(S(edBarTitle->text()), 80);
  frame_ = cbFrame->isChecked();
  distance_ = udDistance->value();
  height_ = udHeight->value();
  accept();
}

// Store uses the values taken in OkClick. Called before that, it writes the member defaults: empty
// titles, a frame, a distance of 10 and a height of 60.
void Tfm_SetTitle::Store(TProjectHeader& header, TPlanSettings& settings) const {
  header.NetTitle = netTitle_;
  header.BarTitle = barTitle_;
  settings.TitleFrame = frame_;
  // The spin ranges keep both values between 0 and 300, which fits uint16_t.
  settings.TitleDistance = static_cast<uint16_t>(distance_);
  settings.TitleHeight = static_cast<uint16_t>(height_);
}

// --- sections ------------------------------------------------------------------

TfmSectionDivSet::TfmSectionDivSet(const TSectionDiv* section, int sectionNameWidth, QWidget* parent)
    : QDialog(parent), hasSection_(section != nullptr), width_(sectionNameWidth) {
  setObjectName("TfmSectionDivSet");
  setWindowTitle(QStringLiteral("网图分区设置"));
  if (section) section_ = *section;
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto box = [this](const char* name, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(name);
    return e;
  };
  // A width of 0 or less opens as 70.
  edWidth = box("edWidth", QString::number(sectionNameWidth > 0 ? sectionNameWidth : 70));
  edName = box("edName", section ? Q(section->SectionName) : QStringLiteral("网图分区"));
  edHeight = box("edHeight", QString::number(section ? section->SectionHeight : 100));
  edDistance = box("edDistance", QString::number(section ? section->TextDistance : 50));
  for (QLineEdit* e : {edWidth, edHeight, edDistance}) InstallDigitKeyFilter(e);
  cbLine = new QCheckBox(QStringLiteral("显示分割线"), this);
  cbLine->setObjectName("cbLine");
  cbLine->setChecked(section && section->ShowLine);
  // Without a section only the width box stays enabled, and OkClick ignores the other fields.
  if (!section) {
    edName->setText(QStringLiteral("网图分区"));
    for (QWidget* w : std::initializer_list<QWidget*>{edName, edHeight, edDistance, cbLine})
      w->setEnabled(false);
  }
  form->addRow(QStringLiteral("名称宽度"), edWidth);
  form->addRow(QStringLiteral("分区名称"), edName);
  form->addRow(QStringLiteral("分区高度"), edHeight);
  form->addRow(QStringLiteral("文字离线距"), edDistance);
  form->addRow(QString(), cbLine);
  layout->addLayout(form);
  // Leaving a box checks its range, as the boxes have always done.
  connect(edWidth, &QLineEdit::editingFinished, this, [this] { CheckIntRange(edWidth, 1, 500); });
  connect(edHeight, &QLineEdit::editingFinished, this, [this] { CheckIntRange(edHeight, 1, 500); });
  connect(AddButtons(this, layout), &QPushButton::clicked, this, &TfmSectionDivSet::OkClick);
}

void TfmSectionDivSet::OkClick() {
  // A failed check has already warned and reset the box, and the dialog stays open. An empty width
  // box passes, because CheckIntRange reads it as 50, but ReadInt then fails and the width becomes
  // 70.
  if (!CheckIntRange(edWidth, 1, 500)) return;
  int width = 70;
  if (!ReadInt(edWidth, width)) width = 70;
  if (hasSection_) {
    if (!CheckIntRange(edHeight, 1, 500)) return;
    // An empty height passes its check as 50 and is stored as 1000. The distance is then checked
    // against 0 up to that height. An empty distance box reads as 50 in the check and is stored as
    // 10.
    int height = 1000, distance = 10;
    if (!ReadInt(edHeight, height)) height = 1000;
    if (!CheckIntRange(edDistance, 0, height)) return;
    if (!ReadInt(edDistance, distance)) distance = 10;
    section_.SectionName = CutToGbkBytes(S(edName->text()), 80);
    section_.ShowLine = cbLine->isChecked();
    section_.NameWidth = static_cast<int16_t>(width);
    section_.TextDistance = static_cast<int16_t>(distance);
    // The checks and fallbacks keep width and height at 1000 or less, and the distance no larger
    // than the height, all inside int16_t.
    section_.SectionHeight = static_cast<int16_t>(height);
  }
  // The width is kept whether or not there is a section.
  width_ = width;
  accept();
}

}  // namespace varuno
