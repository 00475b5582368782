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

// Loads Qt's own Chinese texts for the standard dialogs and buttons (file
// dialogs, the calendar, "确定"/"取消"); true when they were found.
bool InstallChineseTranslations();

}  // namespace varuno
