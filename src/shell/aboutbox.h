#pragma once
// TAboutBox: "关于", the program's name, version and a few words about it.
#include <QDialog>

class QLabel;

namespace varuno {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(const QString& version, QWidget* parent = nullptr);
  QLabel* lb_ver = nullptr;
};

}  // namespace varuno
