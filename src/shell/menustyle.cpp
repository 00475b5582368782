/*
 * Handles the six menu colours: their defaults, reading and writing them as decimal values in the
 * "menustyle" group of an ini file, building a style sheet for a menu bar and its menus, and a
 * dialog for editing them. kKeys, kLabels, TMenuColors::colors and the dialog's panels all share
 * the order of TMenuColors::Index, so one index selects the ini key, label, colour and panel
 * together. The dialog edits its own copy of the colours, and the caller reads Colors() after the
 * dialog is accepted.
 */
#include "shell/menustyle.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace varuno {
namespace {
// The order must match TMenuColors::Index, because every loop here uses the same index for the key
// and the colour.
const char* const kKeys[] = {"color",       "iconbackColor",   "checkedColor",
                             "selectColor", "selectfontColor", "selectborderColor"};
const char* const kLabels[] = {"菜单区域颜色", "图标竖栏颜色", "可选边框颜色",
                               "当前区域颜色", "当前字体颜色", "当前边框颜色"};
}  // namespace

// Red is in the low byte, so the value 255 gives QColor(255, 0, 0) and 255 << 16 gives blue;
// ValueFromColor packs the colour back in the same order.
QColor ColorFromValue(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
unsigned ValueFromColor(const QColor& c) {
  return unsigned(c.red()) | (unsigned(c.green()) << 8) | (unsigned(c.blue()) << 16);
}

// The index must be in 0..Count-1, since both arrays are read directly.
const char* MenuColorKey(int i) { return kKeys[i]; }
const char* MenuColorLabel(int i) { return kLabels[i]; }

TMenuColors TMenuColors::Defaults() {
  TMenuColors c;
  c.colors[Color] = ColorFromValue(16777215);
  c.colors[IconBack] = ColorFromValue(15780518);
  c.colors[Checked] = ColorFromValue(255);
  c.colors[Select] = ColorFromValue(12639424);
  // This default comes from the application palette at the moment of the call, so it follows the
  // platform theme instead of using a fixed value.
  c.colors[SelectFont] = QApplication::palette().color(QPalette::Active, QPalette::WindowText);
  c.colors[SelectBorder] = ColorFromValue(4227327);
  return c;
}

TMenuColors LoadMenuColors(const QString& iniPath) {
  TMenuColors c = TMenuColors::Defaults();
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup("menustyle");
  for (int i = 0; i < TMenuColors::Count; ++i) {
    bool ok = false;
    // The value is read as text and parsed. A missing key, or text that is not an unsigned number
    // (for example "-1"), leaves that colour at its default.
    unsigned v = ini.value(kKeys[i]).toString().toUInt(&ok);
    if (ok) c.colors[i] = ColorFromValue(v);
  }
  return c;
}

bool SaveMenuColors(const QString& iniPath, const TMenuColors& c) {
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup("menustyle");
  for (int i = 0; i < TMenuColors::Count; ++i)
    ini.setValue(kKeys[i], QString::number(ValueFromColor(c.colors[i])));
  ini.endGroup();
  // sync writes to the file now, so status() reports write errors before this function returns.
  ini.sync();
  return ini.status() == QSettings::NoError;
}

void ApplyMenuColors(QWidget* owner, const TMenuColors& c) {
  const auto name = [&](int i) { return c.colors[i].name(); };
  // The placeholders %1 to %6 follow the Index order of the arg() call, so %6, the border, is used
  // both for the menu frame and for the selected item.
  const QString sheet =
      QStringLiteral(
          "QMenuBar, QMenu { background: %1; }"
          "QMenu { border: 1px solid %6; }"
          "QMenu::item:selected, QMenuBar::item:selected { background: %4; color: %5; border: 1px solid %6; }"
          "QMenu::icon { background: %2; }"
          "QMenu::item:checked { border-left: 3px solid %3; }")
          .arg(name(TMenuColors::Color), name(TMenuColors::IconBack), name(TMenuColors::Checked),
               name(TMenuColors::Select), name(TMenuColors::SelectFont), name(TMenuColors::SelectBorder));
  // Only the first menu bar found is styled. Menus created after this call are not styled until it
  // runs again.
  if (auto* bar = owner->findChild<QMenuBar*>()) bar->setStyleSheet(sheet);
  for (QMenu* menu : owner->findChildren<QMenu*>()) menu->setStyleSheet(sheet);
}

TMenuStyleDialog::TMenuStyleDialog(const TMenuColors& colors, QWidget* parent)
    : QDialog(parent), colors_(colors) {
  setWindowTitle(QStringLiteral("菜单风格设置"));
  auto* form = new QFormLayout;
  for (int i = 0; i < TMenuColors::Count; ++i) {
    panels[i] = new QPushButton(this);
    panels[i]->setObjectName(kKeys[i]);
    panels[i]->setFixedSize(80, 22);
    form->addRow(QString::fromUtf8(kLabels[i]), panels[i]);
    // If the colour dialog is cancelled, PickColor returns an invalid colour, and the panel and
    // colour stay unchanged.
    connect(panels[i], &QPushButton::clicked, this, [this, i] {
      QColor chosen = PickColor(colors_.colors[i]);
      if (chosen.isValid()) {
        colors_.colors[i] = chosen;
        Refresh();
      }
    });
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* reset = buttons->addButton(QStringLiteral("恢复默认值"), QDialogButtonBox::ResetRole);
  reset->setObjectName("btnDefaults");
  QPushButton* ok = buttons->addButton(QStringLiteral("确认"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(reset, &QPushButton::clicked, this, [this] {
    colors_ = TMenuColors::Defaults();
    Refresh();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // PickColor is assigned last, so code that replaces it after construction determines what a
  // panel click does.
  PickColor = [this](const QColor& current) { return QColorDialog::getColor(current, this); };
  Refresh();
}

// Each panel shows its colour as its background, and this runs again after every change and after
// a reset.
void TMenuStyleDialog::Refresh() {
  for (int i = 0; i < TMenuColors::Count; ++i)
    panels[i]->setStyleSheet(QStringLiteral("background: %1;").arg(colors_.colors[i].name()));
}

}  // namespace varuno
