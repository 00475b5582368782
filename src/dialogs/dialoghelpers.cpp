/*
 * Collects widget helpers the dialogs share, mostly converting between stored records and Qt types
 * and keeping typed input within the limits the records allow. Number boxes are either checked on
 * demand or filtered key by key, and text boxes are cut to a GBK byte count as the user types.
 * Colours and fonts move between packed values or TFontRec and QColor or QFont. Colour panels keep
 * their packed value in a widget property so it reads back unchanged, and the picker wrappers
 * answer nothing when the user cancels.
 */
#include "dialogs/dialoghelpers.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "base/gbk.h"
#include "base/prompter.h"

namespace varuno {

bool CheckIntRange(QLineEdit* box, int min, int max) {
  bool ok = false;
  long long value = box->text().trimmed().toLongLong(&ok);
  // Unparsable text counts as 50, so an empty box passes any range that contains 50. Out of range,
  // the nearer bound replaces the text: with range 1 to 500, "900" warns, becomes "500" and
  // returns false.
  if (!ok) value = 50;
  if (value >= min && value <= max) return true;
  ShowWarning("请输入一个" + std::to_string(min) + "－" + std::to_string(max) + "之间的数！");
  box->setFocus();
  box->setText(QString::number(value < min ? min : max));
  return false;
}

namespace {
class DigitKeyFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without text, such as arrows, pass through untouched, as do Backspace, control
    // characters and digits.
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || !text.at(0).isPrint()) return false;
    if (text.at(0).isDigit()) return false;
    // Any other character is entered as "1".
    static_cast<QLineEdit*>(watched)->insert(QStringLiteral("1"));
    return true;
  }
};
}  // namespace

// The filter is parented to the box, so it is deleted with it. Its handler casts the watched
// object to QLineEdit, which holds because it is only installed here on a line edit.
void InstallDigitKeyFilter(QLineEdit* box) { box->installEventFilter(new DigitKeyFilter(box)); }

// The low byte is red, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ColorFromRgb(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

uint32_t RgbFromColor(const QColor& c) {
  return Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QFont FontFromRec(const TFontRec& rec) {
  QFont f;
  if (!rec.name.empty()) f.setFamily(Q(rec.name));
  // A size of 0 falls back to 9 points.
  f.setPointSize(rec.size > 0 ? rec.size : 9);
  f.setBold(rec.style & kFontBold);
  f.setItalic(rec.style & kFontItalic);
  f.setUnderline(rec.style & kFontUnderline);
  f.setStrikeOut(rec.style & kFontStrikeOut);
  return f;
}

TFontRec RecFromFont(const QFont& font, uint32_t colour, uint8_t charset) {
  TFontRec rec;
  rec.name = CutToGbkBytes(S(font.family()), limits::kFontName);
  double points = font.pointSizeF();
  // Pixel-sized fonts report no point size, so pixels are converted at 96 per inch: 12 px becomes
  // 9 points. The result is rounded and clamped to 1 through 255 to fit the byte.
  if (points <= 0) points = font.pixelSize() * 72.0 / 96.0;
  rec.size = uint8_t(std::clamp(int(std::lround(points)), 1, 255));
  rec.colour = colour;
  rec.charset = charset;
  rec.style = (font.bold() ? kFontBold : 0) | (font.italic() ? kFontItalic : 0) |
              (font.underline() ? kFontUnderline : 0) | (font.strikeOut() ? kFontStrikeOut : 0);
  return rec;
}

void SetPanelColor(QPushButton* panel, uint32_t rgb) {
  // The packed value is kept as a property, so PanelColor returns exactly what was set rather than
  // the stylesheet colour. A panel never set reads 0.
  panel->setProperty("rgb", QVariant::fromValue<uint>(rgb));
  const QColor c = ColorFromRgb(rgb);
  panel->setStyleSheet(
      QStringLiteral("QPushButton{background-color:%1;border:1px solid gray;min-width:40px;}").arg(c.name()));
}

uint32_t PanelColor(const QPushButton* panel) { return panel->property("rgb").toUInt(); }

void LimitGbkBytes(QLineEdit* box, std::size_t maxBytes) {
  // textEdited fires only for user edits, so the setText below does not re-run this handler. The
  // cursor stays where it was, limited to the new length.
  QObject::connect(box, &QLineEdit::textEdited, box, [box, maxBytes](const QString& text) {
    const std::string utf8 = S(text);
    if (GbkLength(utf8) <= maxBytes) return;
    const int cursor = box->cursorPosition();
    box->setText(Q(CutToGbkBytes(utf8, maxBytes)));
    box->setCursorPosition(std::min(cursor, int(box->text().size())));
  });
}

std::optional<QFont> AskFont(QWidget* parent, const QFont& initial) {
  bool ok = false;
  // Cancelling either picker yields nullopt. getColor signals a cancel with an invalid colour.
  QFont f = QFontDialog::getFont(&ok, initial, parent);
  if (!ok) return std::nullopt;
  return f;
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial) {
  QColor c = QColorDialog::getColor(initial, parent);
  if (!c.isValid()) return std::nullopt;
  return c;
}

// Button ids are 0, 1, 2 and so on in the order of texts, and the new row becomes the box's
// layout.
void AddRadioRow(QWidget* box, QButtonGroup* group, std::initializer_list<const char*> texts) {
  auto* row = new QHBoxLayout(box);
  int id = 0;
  for (const char* t : texts) {
    auto* r = new QRadioButton(QString::fromUtf8(t), box);
    group->addButton(r, id++);
    row->addWidget(r);
  }
}

}  // namespace varuno
