/*
 * Builds a dialog that lets the user slide a work's start within its free or total float and
 * reports the resulting start day. The constructor shows the work's earliest start, latest finish
 * and duration as read-only boxes. KindChanged then sets the slider range from the chosen float
 * kind and places the slider at the float already used. Each slider move goes through Track, which
 * refreshes the used and remaining float and the start and end dates. NewStart turns the slider's
 * offset from its initial position into a start day relative to calStart. Day numbers are offsets
 * from the project start date, which DateOf turns into dates.
 */
#include "dialogs/timediffdialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "base/dates.h"

namespace varuno {

Tfm_TimeDiff::Tfm_TimeDiff(const Twork& work, const std::string& startDate, int calStart, QWidget* parent)
    : QDialog(parent), work_(work), startDate_(startDate), calStart_(calStart) {
  setObjectName("Tfm_TimeDiff");
  setWindowTitle(QStringLiteral("工作时差调整"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto readOnly = [](const QString& text) {
    auto* e = new QLineEdit(text);
    e->setReadOnly(true);
    return e;
  };
  edEarliest = readOnly(QString::fromStdString(DateOf(work.ES)));
  edLatest = readOnly(QString::fromStdString(DateOf(work.LF)));
  edDays = readOnly(QString::number(work.RunTime));
  form->addRow(QStringLiteral("最早开始"), edEarliest);
  form->addRow(QStringLiteral("最晚结束"), edLatest);
  form->addRow(QStringLiteral("持续天数"), edDays);
  layout->addLayout(form);

  auto* kind = new QGroupBox;
  auto* kindRow = new QHBoxLayout(kind);
  rbFree = new QRadioButton(QStringLiteral("自由时差"));
  rbTotal = new QRadioButton(QStringLiteral("总时差"));
  rbFree->setChecked(true);
  kindRow->addWidget(rbFree);
  kindRow->addWidget(rbTotal);
  layout->addWidget(kind);

  tbFloat = new QSlider(Qt::Horizontal);
  tbFloat->setObjectName("tbFloat");
  tbFloat->setTickPosition(QSlider::TicksBelow);
  layout->addWidget(tbFloat);
  auto* values = new QFormLayout;
  lbUsed = new QLabel;
  lbRest = new QLabel;
  lbStart = new QLabel;
  lbEnd = new QLabel;
  values->addRow(QStringLiteral("利用时差"), lbUsed);
  values->addRow(QStringLiteral("剩余时差"), lbRest);
  values->addRow(QStringLiteral("开始时间"), lbStart);
  values->addRow(QStringLiteral("结束时间"), lbEnd);
  layout->addLayout(values);

  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Only rbFree is connected: both radio buttons share the group box, so they are auto-exclusive
  // and checking either one toggles rbFree, and this one signal covers both kinds.
  connect(rbFree, &QRadioButton::toggled, this, [this] { KindChanged(); });
  connect(tbFloat, &QSlider::valueChanged, this, [this](int v) { Track(v); });
  // Run once so the slider range and the labels are filled before the dialog is shown.
  KindChanged();
}

// Returns an empty string when the project start date does not parse, so every date box and label
// stays blank rather than showing a wrong date.
std::string Tfm_TimeDiff::DateOf(int day) const {
  const auto start = ParseDate(startDate_);
  return start ? FormatDate(AddDays(*start, day)) : std::string();
}

void Tfm_TimeDiff::KindChanged() {
  const bool free = rbFree->isChecked();
  const int range = free ? work_.FF : work_.TF;
  const int used = free ? work_.UsedFloat : work_.UsedTotalFloat;
  // A float above 50000 is a wrapped negative: no room.
  const int max = range > 50000 ? 0 : range;
  // Signals are blocked so setRange and setValue cannot reach Track before startPosition_ is
  // updated; Track is called once explicitly afterwards.
  tbFloat->blockSignals(true);
  tbFloat->setRange(0, max);
  // Example: FF 5 with UsedFloat 7 puts the slider at 5; a negative used value puts it at 0.
  tbFloat->setValue(std::clamp(used, 0, max));
  tbFloat->blockSignals(false);
  // startPosition_ is the baseline NewStart measures from; because it is reset on each kind
  // switch, moves made under the other kind are dropped.
  startPosition_ = tbFloat->value();
  Track(tbFloat->value());
}

void Tfm_TimeDiff::Track(int position) {
  const int range = tbFloat->maximum();
  lbUsed->setText(QString::number(position));
  lbRest->setText(QString::number(range - position));
  // Example: ES 12, slider at 3 and RunTime 4 give start day 15 and end day 18.
  const int start = work_.ES + position;
  lbStart->setText(QString::fromStdString(DateOf(start)));
  // The last day of the work (its end day counts exclusively).
  lbEnd->setText(QString::fromStdString(DateOf(start + std::max(0, work_.RunTime - 1))));
}

// Example: calStart 20, slider opened at 2 and moved to 5 gives 23; moving left of the opening
// position gives a day before calStart.
int Tfm_TimeDiff::NewStart() const { return calStart_ + (tbFloat->value() - startPosition_); }

}  // namespace varuno
