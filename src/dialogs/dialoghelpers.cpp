#include "dialogs/dialoghelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include "base/prompter.h"

namespace varuno {

bool CheckIntRange(QLineEdit* box, int min, int max) {
  bool ok = false;
  long long value = box->text().trimmed().toLongLong(&ok);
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
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || !text.at(0).isPrint()) return false;
    if (text.at(0).isDigit()) return false;
    // Any other character is entered as "1".
    static_cast<QLineEdit*>(watched)->insert(QStringLiteral("1"));
    return true;
  }
};
}  // namespace

void InstallDigitKeyFilter(QLineEdit* box) { box->installEventFilter(new DigitKeyFilter(box)); }

}  // namespace varuno
