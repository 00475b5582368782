/*
 * Routes every event through notify, so that an exception thrown while an event is handled is
 * logged against its receiver and the event counts as unhandled, instead of leaving the event
 * loop. It also loads Qt's own Chinese base translations, once per process.
 */
#include "app/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>
#include <string>

#include "base/errorlog.h"

namespace varuno {
namespace {
// Names the place of the failure: the receiver's class and object name.
std::string Where(QObject* receiver) {
  // A null receiver gets this fixed place name instead of a class name.
  if (!receiver) return "应用程序";
  std::string where = receiver->metaObject()->className();
  if (!receiver->objectName().isEmpty()) where += "(" + receiver->objectName().toStdString() + ")";
  return where;
}
}  // namespace

TVarunoApplication::TVarunoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool InstallChineseTranslations() {
  // Static across calls: once a load succeeds, later calls return true without loading again. A
  // failed load leaves it null, so the next call tries again.
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}

bool TVarunoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    LogError(Where(receiver), e.what());
  } catch (...) {
    LogError(Where(receiver), "unknown exception");
  }
  // Reached only after a caught exception; the event is then reported as not handled.
  return false;
}

}  // namespace varuno
