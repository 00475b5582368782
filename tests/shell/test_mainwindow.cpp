// The main frame driven as a user drives it: commands follow the documents,
// plans open from the dialog, the command line and drops, and the frame's
// own settings (menu colours, home page, manual, calculator) behave.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "base/programfolder.h"
#include "base/prompter.h"
#include "model/plan.h"
#include "shell/calculator.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"
#include "shell/filedialogs.h"
#include "shell/mainwindow.h"
#include "shell/menustyle.h"

namespace varuno {

// Receives the addresses the frame asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Each URL passed to Open, in order. Tests register the catcher as the desktop handler for the
  // file and https schemes, so nothing is opened for real.
  QList<QUrl> urls;
 public slots:
  // Called by name through QDesktopServices::setUrlHandler with "Open". Renaming the slot silently
  // stops the catching.
  void Open(const QUrl& url) { urls << url; }
};

namespace {

// Each test gets a temporary program folder seeded with the shipped data files, scripted file and
// modal dialogs, and a shown main frame. Members initialise first, so the prompter scope is active
// before SetUp. SetUp installs every hook before the frame is built. TearDown destroys the frame
// before clearing the hooks.
class MainFrame : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Shared with PrompterScope, which installs it for the test's lifetime. Messages collect in
  // shown, and replies are taken from answers.
  std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope{prompter};
  // Each file dialog request the frame makes, in order, so tests can check the folder, filter and
  // default suffix.
  QList<TFileDialogRequest> requests;
  QList<QString> dialogAnswers;  // file names the open dialog returns, in order
  std::unique_ptr<Tfm_main> frame;
  // What to do with a modal dialog that opens during a command; the default
  // closes it as the user's "取消" would.
  std::function<void(QDialog*)> onModal = [](QDialog* d) { d->reject(); };
  // Polls every 10 ms for a modal dialog and hands it to onModal. Without it, a modal dialog's own
  // loop would block the test. Modal widgets that are not QDialogs are ignored.
  QTimer modalWatch;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Files the frame reads and writes, such as menu.ini, varuno.ini, the manual and Except.log,
    // are looked for in this temporary folder.
    SetProgramFolder(dir.path().toStdString());
    // pert.dat supplies the defaults MakePlan loads; copy failures are not checked here.
    for (const char* f : {"pert.dat", "res.kys"})
      QFile::copy(QString(VARUNO_DATA_DIR "/") + f, dir.filePath(f));
    // Each request is recorded and answered with the next queued file name. Once the queue is
    // empty the answer carries no file name, which the open tests expect to leave no window.
    InstallFileDialogHook([this](QWidget*, const TFileDialogRequest& r) {
      requests << r;
      TFileDialogAnswer a;
      if (!dialogAnswers.isEmpty()) a.fileName = dialogAnswers.takeFirst();
      return a;
    });
    QObject::connect(&modalWatch, &QTimer::timeout, [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) onModal(d);
    });
    modalWatch.start(10);
    // New plans skip the project overview (as if the user cancelled it).
    DialogHooks().ProjectOverview = [](QWidget*, TProjectHeader&) { return false; };
    // Built only after the hooks are installed, so anything it asks during startup goes through
    // them.
    frame = std::make_unique<Tfm_main>();
    frame->show();
  }
  void TearDown() override {
    // Nothing is saved on the way out.
    for (Tfm_pert* d : frame->Documents()) d->AskSave = false;
    frame.reset();
    modalWatch.stop();
    InstallFileDialogHook({});
    ResetDialogHooks();
  }

  // Windows closed with the close box go away once deferred deletes run.
  static void Settle() {
    // Closed sub-windows are removed by deferred deletion. Sending those events first makes
    // Documents() stop counting them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // A readable plan file made from the shipped defaults.
  QString MakePlan(const QString& name) {
    // Starts from the shipped defaults and sets a one-day project, so the saved file is a plan the
    // frame can read back.
    TPlan plan;
    EXPECT_TRUE(plan.LoadFromFile(dir.filePath("pert.dat").toStdString(), fmDefaults));
    plan.Header.ProjName = "测试工程";
    plan.Header.StartDate = "2024-03-01";
    plan.Header.EndDate = "2024-03-01";
    plan.Header.ProjDays = 1;
    const QString path = dir.filePath(name);
    EXPECT_TRUE(plan.SaveToFile(path.toStdString(), fmPlan)) << plan.LastError();
    return path;
  }
  // Plain text, not a plan file, used to get the wrong-format message.
  QString MakeJunk(const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a plan");
    return path;
  }
  QStringList OpenFiles() const {
    QStringList names;
    for (Tfm_pert* d : frame->Documents()) names << d->FileName();
    return names;
  }
  // Commands that need a document; they must all be enabled exactly while one is open.
  QList<QAction*> DocumentCommands() const {
    Tfm_main& f = *frame;
    return {f.tb_save,         f.tb_export,     f.tb_Longer,    f.tb_shorter,      f.tb_zoomout,
            f.tb_zoomrestore,  f.tb_zoomin,     f.tb_zoomwhole, f.tb_time_network, f.tb_time_logic,
            f.sp_drag,         f.Nfile_close,   f.Nfile_save,   f.Nfile_saveas,    f.Nfile_desc,
            f.Nview_timelogic, f.Nview_timenet, f.Nview_zoomin, f.Nview_zoomout,   f.pertdat1,
            f.Nset_output,     f.Nset_input,    f.Nwin_cascade, f.Nwin_tileh,      f.Nwin_tilev};
  }
  // Reports each command by object name, so a failure shows which one disagrees.
  void ExpectDocumentCommands(bool enabled) {
    for (QAction* a : DocumentCommands()) EXPECT_EQ(a->isEnabled(), enabled) << a->objectName().toStdString();
  }
  // A drag-enter is sent before the drop, as a real drag does. If the enter is refused, the ASSERT
  // returns from the helper and no drop is sent.
  void Drop(const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint at = frame->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drop);
  }
};

// --- commands follow the documents ------------------------------------------------

TEST_F(MainFrame, DocumentCommandsAreEnabledExactlyWhileADocumentIsOpen) {
  // Frame-wide commands such as new, open, exit and help stay enabled even with no document, as
  // the loop below checks.
  ExpectDocumentCommands(false);
  EXPECT_FALSE(frame->tbtnUndo->isEnabled());
  EXPECT_FALSE(frame->tbtnRedo->isEnabled());
  for (QAction* a : {frame->tb_new, frame->tb_open, frame->Nfile_exit, frame->tb_calendar, frame->tb_help,
                     frame->tb_home, frame->Nview_menustyle, frame->Nhelp_about})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  // Commands without a document do nothing and show nothing.
  frame->tb_zoomin->trigger();
  // Triggered with no document open, these must neither act nor show a message.
  frame->Nfile_saveClick();
  EXPECT_TRUE(prompter->shown.empty());

  frame->tb_new->trigger();
  ASSERT_EQ(frame->Documents().size(), 1);
  ExpectDocumentCommands(true);
  EXPECT_TRUE(frame->pn_chartedit->isVisible());
  EXPECT_TRUE(frame->Nview_chartedit->isChecked());
  EXPECT_FALSE(frame->tbtnUndo->isEnabled()) << "a new plan has nothing to undo";

  // With two documents open, closing the active one leaves one, and the commands stay enabled.
  frame->tb_new->trigger();
  frame->Nfile_close->trigger();
  Settle();
  ASSERT_EQ(frame->Documents().size(), 1);
  ExpectDocumentCommands(true);

  frame->Nfile_close->trigger();
  Settle();
  EXPECT_TRUE(frame->Documents().isEmpty());
  ExpectDocumentCommands(false);
  EXPECT_FALSE(frame->pn_chartedit->isVisible()) << "the editing bar goes with the last document";
  EXPECT_FALSE(frame->Nview_chartedit->isChecked());
}

TEST_F(MainFrame, UndoAndRedoButtonsFollowTheActiveDocument) {
  // Taking a snapshot does not notify the frame. Emitting StateChanged makes the frame re-read
  // undo and redo for its buttons.
  Tfm_pert* first = frame->NewDocument();
  first->Plan().TakeUndoSnapshot();
  emit first->StateChanged();
  EXPECT_TRUE(frame->tbtnUndo->isEnabled());
  EXPECT_TRUE(frame->Nedit_undo->isEnabled());
  EXPECT_FALSE(frame->tbtnRedo->isEnabled());

  // Undoing through the button empties the undo side and fills redo, and both the buttons and the
  // menu items follow.
  frame->tbtnUndo->trigger();
  EXPECT_FALSE(first->CanUndo());
  EXPECT_FALSE(frame->tbtnUndo->isEnabled());
  EXPECT_TRUE(frame->tbtnRedo->isEnabled());
  EXPECT_TRUE(frame->Nedit_redo->isEnabled());

  // A second document without history takes over the buttons...
  Tfm_pert* second = frame->NewDocument();
  ASSERT_EQ(frame->ActiveDocument(), second);
  EXPECT_FALSE(frame->tbtnUndo->isEnabled());
  EXPECT_FALSE(frame->tbtnRedo->isEnabled());
  // ...and the first one's state comes back with it.
  frame->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  ASSERT_EQ(frame->ActiveDocument(), first);
  EXPECT_TRUE(frame->tbtnRedo->isEnabled());
  EXPECT_FALSE(frame->tbtnUndo->isEnabled());
}

TEST_F(MainFrame, StatusBarShowsTheZoomOfTheActiveDocument) {
  Tfm_pert* doc = frame->NewDocument();
  frame->tb_zoomin->trigger();
  // One zoom-in step from 1.0 gives 1.25.
  EXPECT_DOUBLE_EQ(doc->Zoom(), 1.25);
  EXPECT_EQ(frame->StatusPanels[3]->text(), doc->ZoomText());
  EXPECT_TRUE(frame->StatusPanels[3]->text().startsWith("当前比例:1/1.250"));
  frame->tb_zoomrestore->trigger();
  EXPECT_EQ(frame->StatusPanels[3]->text(), "当前比例:1/1.000");
  // The frame shows whatever zoom text the document emits, without computing its own.
  emit doc->ZoomChanged("当前比例:1/0.800");
  EXPECT_EQ(frame->StatusPanels[3]->text(), "当前比例:1/0.800");
  frame->Nfile_close->trigger();
  Settle();
  // Closing the last document empties the zoom panel.
  EXPECT_TRUE(frame->StatusPanels[3]->text().isEmpty());
}

TEST_F(MainFrame, ViewButtonsSwitchTheDocumentsView) {
  Tfm_pert* doc = frame->NewDocument();
  // tb_time_logic gives view mode 2 and checks Nview_timenet, while Nview_timelogic gives mode 1.
  // The pairing is fixed by these assertions, not by the names.
  frame->tb_time_logic->trigger();
  EXPECT_EQ(doc->ViewMode(), 2);
  EXPECT_TRUE(frame->tb_time_logic->isChecked());
  EXPECT_TRUE(frame->Nview_timenet->isChecked());
  frame->Nview_timelogic->trigger();
  EXPECT_EQ(doc->ViewMode(), 1);
  EXPECT_TRUE(frame->tb_time_network->isChecked());
}

TEST_F(MainFrame, DragButtonSelectsDraggingInTheActiveDocument) {
  Tfm_pert* doc = frame->NewDocument();
  // A new plan opens in the add state, ready to draw.
  EXPECT_TRUE(frame->sp_add->isChecked());
  EXPECT_TRUE(frame->Nedit_add->isChecked());
  EXPECT_EQ(doc->EditState(), kStateAdd);
  frame->sp_drag->trigger();
  EXPECT_EQ(doc->EditState(), kStateDrag);
  EXPECT_TRUE(frame->Nedit_drag->isChecked());
  // Triggering the already checked drag button must not toggle it off.
  frame->sp_drag->trigger();
  EXPECT_EQ(doc->EditState(), kStateDrag);
  EXPECT_TRUE(frame->sp_drag->isChecked()) << "pressing the pressed button keeps the state";
  // A state without operations yet selects dragging.
  doc->SetEditState(kStateFlow);
  EXPECT_EQ(doc->EditState(), kStateDrag);
  frame->Nedit_add->trigger();
  EXPECT_EQ(doc->EditState(), kStateAdd);
  EXPECT_TRUE(frame->sp_add->isChecked());
}

// --- opening plans ---------------------------------------------------------------

TEST_F(MainFrame, OpenDialogAsksInThePlanFolderAndCancellingLeavesNoWindow) {
  // No answer is queued, so the dialog returns no file name and no window may appear.
  frame->tb_open->trigger();
  ASSERT_EQ(requests.size(), 1);
  // Both paths are canonicalised because the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QDir(requests[0].folder).canonicalPath(), QDir(PlanFolder()).canonicalPath());
  EXPECT_TRUE(QDir(requests[0].folder).exists());
  EXPECT_EQ(requests[0].filter, "网络计划文件(*.spt)|*.spt|所有文件(*.*)|*.*");
  EXPECT_EQ(requests[0].defaultSuffix, "spt");
  EXPECT_FALSE(requests[0].save);
  EXPECT_TRUE(frame->Documents().isEmpty());
  EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(MainFrame, OpeningAPlanThatCannotBeReadLeavesNoWindow) {
  // Two opens are queued: a file with the wrong contents, then a path that does not exist. Each
  // must leave no sub-window.
  dialogAnswers = {MakeJunk("junk.spt"), dir.filePath("missing.spt")};
  for (int i = 0; i < 2; ++i) {
    frame->Nfile_open->trigger();
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
  }
  // The missing file's path appears with native separators in the message.
  EXPECT_EQ(prompter->shown,
            (std::vector<std::string>{
                "文件格式不对！",
                "找不到文件：" + QDir::toNativeSeparators(dir.filePath("missing.spt")).toStdString()}));
  ExpectDocumentCommands(false);
  EXPECT_FALSE(frame->pn_chartedit->isVisible());
}

TEST_F(MainFrame, OpeningAPlanShowsItInADocumentWindow) {
  const QString plan = MakePlan("a.spt");
  dialogAnswers = {plan};
  frame->tb_open->trigger();
  EXPECT_EQ(OpenFiles(), QStringList{plan});
  EXPECT_EQ(frame->ActiveDocument()->Plan().Header.ProjName, "测试工程");
  ExpectDocumentCommands(true);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(MainFrame, DroppedFilesOpenOnlyTheLastThatExists) {
  const QString a = MakePlan("a.spt"), b = MakePlan("b.spt");
  const QString missing = dir.filePath("gone.spt");
  struct Case {
    QStringList dropped;
    QStringList opened;
  };
  // Only the last dropped path that exists opens. A missing path after it does not stop b, and a
  // folder opens nothing.
  const Case cases[] = {
      {{a, b}, {b}}, {{a, b, missing}, {b}}, {{missing}, {}}, {{dir.path()}, {}},  // a folder is not a plan
  };
  for (const Case& c : cases) {
    Drop(c.dropped);
    EXPECT_EQ(OpenFiles(), c.opened) << c.dropped.join(", ").toStdString();
    // Sub-windows are deleted directly so the next case starts with none, without any save
    // question.
    for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList()) delete sub;
  }
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(MainFrame, CommandLinePlanArgumentSkipsOptions) {
  struct Case {
    QStringList args;
    QString plan;
  };
  // Leading options are skipped and the first other argument wins; "--" ends the options, so a
  // name starting with "-" is still taken.
  const Case cases[] = {
      {{}, ""},
      {{"-s"}, ""},
      {{"plan.spt"}, "plan.spt"},
      {{"-s", "plan.spt"}, "plan.spt"},
      {{"plan.spt", "other.spt"}, "plan.spt"},
      {{"--", "-odd name.spt"}, "-odd name.spt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tfm_main::PlanArgument(c.args), c.plan) << c.args.join(" ").toStdString();
}

TEST_F(MainFrame, CommandLineOpensThePlanButNotTheRestartOption) {
  // A bare "-s" must neither open anything nor report a missing plan.
  frame->OpenStartArguments({"-s"});
  EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(prompter->shown.empty()) << "a restart must not complain about a plan named -s";

  const QString plan = MakePlan("start.spt");
  frame->OpenStartArguments({"-s", plan});
  EXPECT_EQ(OpenFiles(), QStringList{plan});
}

// --- closing -------------------------------------------------------------------

TEST_F(MainFrame, ExitStopsWhenAChangedPlanIsNotLetGo) {
  Tfm_pert* doc = frame->NewDocument();
  // A modified plan makes closing ask about saving. Cancel keeps the frame and its document; No
  // then lets it close without saving.
  doc->Plan().Modified = true;
  prompter->answers = {Answer::Cancel};
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(frame->Documents().size(), 1);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_TRUE(prompter->shown[0].starts_with("是否要保存存文件"));

  prompter->answers = {Answer::No};
  EXPECT_TRUE(frame->close());
  Settle();
  EXPECT_TRUE(frame->Documents().isEmpty());
}

// --- editing bar and windows --------------------------------------------------------

TEST_F(MainFrame, EditingBarMenuItemAndCloseBoxAgree) {
  frame->NewDocument();
  // The menu item toggles the editing bar, and its check mark follows the bar's visibility.
  frame->Nview_chartedit->trigger();
  EXPECT_FALSE(frame->pn_chartedit->isVisible());
  EXPECT_FALSE(frame->Nview_chartedit->isChecked());
  frame->Nview_chartedit->trigger();
  EXPECT_TRUE(frame->pn_chartedit->isVisible());

  // Closing the bar's own window switches it off like the menu item.
  frame->pn_chartedit->close();
  EXPECT_FALSE(frame->pn_chartedit->isVisible());
  EXPECT_FALSE(frame->Nview_chartedit->isChecked());
  // After closing, the bar stays assigned to the left toolbar area.
  EXPECT_EQ(frame->toolBarArea(frame->pn_chartedit), Qt::LeftToolBarArea);
}

// The frame is resized first so the MDI viewport has a known size. Horizontal tiling gives each
// window the full width and splits the height; vertical tiling does the reverse.
TEST_F(MainFrame, TilingSharesTheAreaAmongTheWindows) {
  frame->resize(1000, 700);
  frame->NewDocument();
  frame->NewDocument();
  const QRect area = frame->MdiArea()->viewport()->rect();
  frame->Nwin_tileh->trigger();
  QList<QMdiSubWindow*> subs = frame->MdiArea()->subWindowList();
  ASSERT_EQ(subs.size(), 2);
  for (QMdiSubWindow* s : subs) EXPECT_EQ(s->width(), area.width());
  EXPECT_EQ(subs[0]->height() + subs[1]->height(), area.height());
  EXPECT_NE(subs[0]->y(), subs[1]->y());
  frame->Nwin_tilev->trigger();
  for (QMdiSubWindow* s : subs) EXPECT_EQ(s->height(), area.height());
  EXPECT_EQ(subs[0]->width() + subs[1]->width(), area.width());
}

// --- menu colours ---------------------------------------------------------------------

TEST_F(MainFrame, MenuStyleDialogConfirmWritesMenuIni) {
  const QString ini = dir.filePath("menu.ini");
  ASSERT_FALSE(QFile::exists(ini));
  EXPECT_EQ(frame->MenuColors(), TMenuColors::Defaults()) << "no menu.ini: the default colours";

  // Only the style dialog is scripted; any other modal dialog is rejected. PickColor is replaced
  // so no colour chooser opens, the Select panel takes 0x112233, and OK writes the file.
  onModal = [](QDialog* d) {
    auto* style = qobject_cast<TMenuStyleDialog*>(d);
    if (!style) return d->reject();
    style->PickColor = [](const QColor&) { return QColor(0x11, 0x22, 0x33); };
    style->panels[TMenuColors::Select]->click();
    style->findChild<QPushButton*>("btnOk")->click();
  };
  frame->Nview_menustyle->trigger();
  ASSERT_TRUE(QFile::exists(ini));
  QSettings written(ini, QSettings::IniFormat);
  // Colours are stored as decimal integers with red in the lowest byte, so 0x112233 is written as
  // 0x332211.
  EXPECT_EQ(written.value("menustyle/selectColor").toString(), QString::number(0x332211));
  EXPECT_EQ(written.value("menustyle/color").toString(), "16777215");
  EXPECT_EQ(frame->MenuColors().colors[TMenuColors::Select], QColor(0x11, 0x22, 0x33));
  // A new frame starts with the saved colours.
  Tfm_main again;
  EXPECT_EQ(again.MenuColors(), frame->MenuColors());

  // Cancelling the dialog changes nothing.
  QFile::remove(ini);
  onModal = [](QDialog* d) { d->reject(); };
  frame->Nview_menustyle->trigger();
  EXPECT_FALSE(QFile::exists(ini));
}

// --- help, home page, calculator -----------------------------------------------------------

TEST_F(MainFrame, HelpOpensTheManualAndHomeOpensTheConfiguredPage) {
  UrlCatcher catcher;
  // Both handlers are removed at the end so later code does not reach this catcher once it is
  // destroyed.
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  QDesktopServices::setUrlHandler("https", &catcher, "Open");

  // No manual in the program folder: nothing is opened and the user gets one message.
  frame->tb_help->trigger();
  EXPECT_TRUE(catcher.urls.isEmpty());
  ASSERT_EQ(prompter->shown.size(), 1u) << "no manual: the user is told";

  // An empty index.html is enough. The opened file is compared by canonical path because the
  // temporary folder may resolve through links.
  QDir(dir.path()).mkpath("docs/manual");
  QFile page(dir.filePath("docs/manual/index.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  frame->Nhelp_topics->trigger();
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].toLocalFile(), QFileInfo(page).canonicalFilePath());

  catcher.urls.clear();
  // With no varuno.ini, the home command still opens an https address.
  frame->tb_home->trigger();
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].scheme(), "https") << "a sensible default without varuno.ini";
  {
    QSettings ini(dir.filePath("varuno.ini"), QSettings::IniFormat);
    ini.setValue("HomePage", "https://plans.example.net/varuno");
  }
  frame->Nhelp_home->trigger();
  ASSERT_EQ(catcher.urls.size(), 2);
  EXPECT_EQ(catcher.urls[1], QUrl("https://plans.example.net/varuno"));

  QDesktopServices::unsetUrlHandler("file");
  QDesktopServices::unsetUrlHandler("https");
}

// Puts executable scripts into a private bin folder that the tests make the whole PATH. TearDown
// restores the old PATH before the base teardown.
class Calculator : public MainFrame {
 protected:
  QTemporaryDir bin;
  QByteArray oldPath = qgetenv("PATH");
  void TearDown() override {
    qputenv("PATH", oldPath);
    MainFrame::TearDown();
  }
  // Writes an owner-executable script that creates the marker file when run, so a test can tell
  // which program was started.
  QString Install(const QString& name, const QString& marker) {
    const QString path = bin.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n: > '" + marker + "'\n").toUtf8());  // a shell builtin: PATH holds nothing else
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
};

TEST_F(Calculator, MissingCalculatorIsReportedClearly) {
  // PATH holds only the empty bin folder, so no calculator can be found and the frame must say
  // which ones to install.
  qputenv("PATH", bin.path().toUtf8());
  EXPECT_TRUE(FindCalculator().isEmpty());
  frame->tb_calendar->trigger();
  EXPECT_EQ(prompter->shown,
            std::vector<std::string>{"没有找到计算器程序，请安装 gnome-calculator 或 galculator。"});
}

TEST_F(Calculator, ThePreferredInstalledCalculatorIsStarted) {
  qputenv("PATH", bin.path().toUtf8());
  const QString marker = dir.filePath("started");
  // Two candidates are installed. FindCalculator must pick the script named kcalc, and only its
  // marker may appear.
  Install("xcalc", dir.filePath("xcalc-started"));
  const QString kcalc = Install("kcalc", marker);
  EXPECT_EQ(FindCalculator(), kcalc);
  frame->tb_calendar->trigger();
  EXPECT_TRUE(prompter->shown.empty());
  // Starting the program is asynchronous, so the test waits up to 5 seconds for the marker.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
  EXPECT_FALSE(QFile::exists(dir.filePath("xcalc-started")));
}

// --- exceptions that reach the application ------------------------------------------------

class Throwing : public QObject {
 public:
  // Only User events throw; all others take QObject's normal path.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("boom in a handler");
    return QObject::event(e);
  }
};

TEST_F(MainFrame, ExceptionsFromEventHandlersGoToTheLogNotTheUser) {
  Throwing target;
  target.setObjectName("target");
  QEvent e(QEvent::User);
  // sendEvent returns false once the exception is caught. The message goes to Except.log in the
  // program folder, tagged with the object's class and name, and the prompter stays silent.
  EXPECT_FALSE(QCoreApplication::sendEvent(&target, &e));
  QFile log(dir.filePath("Except.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains("---在QObject(target)中出现以下错误boom in a handler")) << text.toStdString();
  EXPECT_TRUE(prompter->shown.empty());
}

}  // namespace
}  // namespace varuno

#include "test_mainwindow.moc"
