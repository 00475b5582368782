// The desktop program: the start-up picture, then the main frame.
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "app/application.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "chartshapes/chartshapes.h"
#include "shell/filetype.h"
#include "shell/mainwindow.h"
#include "shell/qtprompter.h"
#include "shell/startwindow.h"

using namespace varuno;

int main(int argc, char** argv) {
  TVarunoApplication app(argc, argv);
  app.setApplicationName("varuno");
  app.setApplicationVersion(VARUNO_VERSION);
  InitProgramFolder(argv[0]);
  const QString folder = QString::fromStdString(ProgramFolder());
  app.setWindowIcon(QIcon(folder + "varuno.svg"));
  InstallChineseTranslations();
  InstallPrompter(std::make_shared<QtPrompter>());
  RegisterChartShapes();
  InstallFontSubstitutions();

  Tfm_Start start(app.applicationVersion());
  start.show();
  app.processEvents();

  Tfm_main frame;
  // Lets the desktop open ".spt" files with this program.
  RegisterPlanFileType(QCoreApplication::applicationFilePath(), folder + "varuno.svg");

  const QStringList arguments = app.arguments().mid(1);
  QTimer::singleShot(1000, &frame, [&] {
    start.close();
    // The frame fills the screen; a window manager maximises it as well.
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    // The plan named on the command line opens once the frame is on screen.
    QTimer::singleShot(0, &frame, [&frame, arguments] {
      frame.OpenStartArguments(arguments);
      frame.StartUpdateCheck(arguments);
    });
  });
  return app.exec();
}
