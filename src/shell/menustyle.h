#pragma once
// The menu colour style: six colours kept in "menu.ini", section "menustyle".
#include <QColor>
#include <QDialog>
#include <QString>
#include <array>

class QPushButton;
class QWidget;

namespace varuno {

struct TMenuColors {
  enum Index { Color, IconBack, Checked, Select, SelectFont, SelectBorder, Count };
  std::array<QColor, Count> colors;
  static TMenuColors Defaults();
  friend bool operator==(const TMenuColors&, const TMenuColors&) = default;
};

// The ini keys and dialog labels, in index order.
const char* MenuColorKey(int index);
const char* MenuColorLabel(int index);

// Reads "menu.ini" (defaults for anything missing).
TMenuColors LoadMenuColors(const QString& iniPath);
// Writes the six colours as decimal colour values (red in the low byte).
bool SaveMenuColors(const QString& iniPath, const TMenuColors& colors);
// Applies the style to a menu bar and every menu below it.
void ApplyMenuColors(QWidget* menuOwner, const TMenuColors& colors);

// Colour values of the files: 32 bits with red in the low byte.
QColor ColorFromValue(unsigned value);
unsigned ValueFromColor(const QColor& color);

// "菜单风格设置": six colour panels, "恢复默认值" and "确认".
class TMenuStyleDialog : public QDialog {
  Q_OBJECT
 public:
  TMenuStyleDialog(const TMenuColors& colors, QWidget* parent = nullptr);
  const TMenuColors& Colors() const { return colors_; }
  // Chooses a colour for a panel; tests replace it.
  std::function<QColor(const QColor& current)> PickColor;
  std::array<QPushButton*, TMenuColors::Count> panels{};

 private:
  void Refresh();
  TMenuColors colors_;
};

}  // namespace varuno
