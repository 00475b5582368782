#pragma once
// The application object of the desktop program. Exceptions that escape an
// event handler end here: they are written to "Except.log" and not shown.
#include <QApplication>

namespace varuno {

class TVarunoApplication : public QApplication {
  Q_OBJECT
 public:
  TVarunoApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace varuno
