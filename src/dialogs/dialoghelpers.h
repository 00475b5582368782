#pragma once
// Small helpers shared by the dialogs.
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "model/records.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QWidget;

namespace varuno {

// Reads the box as a whole number (50 when it is not one). Inside
// [min, max] it answers true; otherwise it says "请输入一个<min>－<max>之间的数！",
// focuses the box, puts the nearer bound into it and answers false.
bool CheckIntRange(QLineEdit* box, int min, int max);

// Makes a line edit accept digits only: any other typed character is entered
// as the digit 1, as the number boxes of the program have always done.
void InstallDigitKeyFilter(QLineEdit* box);

// UTF-8 <-> QString.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// Colours of records (red in the low byte) <-> QColor.
QColor ColorFromRgb(uint32_t rgb);
uint32_t RgbFromColor(const QColor& c);

// The font form of records <-> QFont. The record's colour is not part of a
// QFont; RecFromFont takes it separately. Face names are cut to 40 GBK bytes.
QFont FontFromRec(const TFontRec& rec);
TFontRec RecFromFont(const QFont& font, uint32_t colour, uint8_t charset = 134);

// A push button used as a colour panel: it shows the colour it holds.
void SetPanelColor(QPushButton* panel, uint32_t rgb);
uint32_t PanelColor(const QPushButton* panel);

// The standard font and colour dialogs over `parent`; nothing when cancelled.
std::optional<QFont> AskFont(QWidget* parent, const QFont& initial);
std::optional<QColor> AskColor(QWidget* parent, const QColor& initial);

// Puts one radio button per text side by side into `box` and adds them to
// `group` with ids 0, 1, 2, ... in the order given.
void AddRadioRow(QWidget* box, QButtonGroup* group, std::initializer_list<const char*> texts);

// Keeps a line edit's text within maxBytes GBK bytes while the user types:
// an edit that would pass the limit is cut back without splitting a character.
void LimitGbkBytes(QLineEdit* box, std::size_t maxBytes);

}  // namespace varuno
