// The document window's flows as a user drives them: new, open, password,
// save, save as picture, close, zoom and day width limits, undo and redo,
// timed save. Message boxes, file dialogs and the project dialogs are
// scripted.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>

#include "shellfixture.h"
#include "base/dates.h"
#include "base/programfolder.h"
#include "base/prompter.h"
#include "cad/mycad.h"
#include "chart/netchart.h"
#include "chartshapes/chartshapes.h"
#include "chartshapes/nodearc.h"
#include "chartshapes/workline.h"
#include "shell/dialoghooks.h"
#include "shell/docwindow.h"
#include "shell/filedialogs.h"

namespace varuno {
namespace {

// Builds on ShellTest. The overview hook counts its calls and names the project. The password hook
// records the plan's stored password and returns passwordAnswer. The file-dialog hook records each
// request and answers from dialogAnswers in order; a default answer, used as the user's cancel, is
// given when the queue is empty.
class DocWindow : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Replaces ShellTest's overview hook, which only accepted.
    DialogHooks().ProjectOverview = [this](QWidget*, TProjectHeader& h) {
      ++overviews;
      h.ProjName = "测试工程";
      return true;
    };
    DialogHooks().OpenPassword = [this](QWidget*, const std::string& password) {
      askedPassword = password;
      return passwordAnswer;
    };
    // The previous hook is kept so TearDown can put it back.
    previousHook = InstallFileDialogHook([this](QWidget*, const TFileDialogRequest& r) {
      requests.push_back(r);
      TFileDialogAnswer a;
      if (!dialogAnswers.empty()) {
        a = dialogAnswers.front();
        dialogAnswers.erase(dialogAnswers.begin());
      }
      return a;
    });
  }
  void TearDown() override {
    InstallFileDialogHook(previousHook);
    ShellTest::TearDown();
  }

  // A small computed plan on disk: a -> b, and c beside a.
  QString WritePlan(const QString& name, const std::string& password = {}) {
    TPlan plan;
    plan.Header.StartDate = "2026-03-02";
    plan.Settings.ViewMode = 2;  // nodes exactly on their days
    plan.Header.Password = password;
    for (int i = 1; i <= 3; ++i) {
      TNodeRec* n = plan.AddNode();
      n->NodeID = i;
      n->NodeTime = (i - 1) * 4;
      n->VertPos = 1;
    }
    const int spans[][3] = {{1, 2, 4}, {2, 3, 4}, {1, 3, 5}};
    for (const auto& s : spans) {
      Twork* w = plan.NewWork();
      w->StartNode = s[0];
      w->EndNode = s[1];
      w->RunTime = s[2];
      w->CalStart = (s[0] - 1) * 4;
      // Only the 1→3 work is put on row 2.
      w->VertPos = w->VertPos1 = w->VertPos2 = s[0] == 1 && s[1] == 3 ? 2 : 1;
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(plan.SaveToFile(path.toStdString(), fmPlan));
    return path;
  }

  // Sends the close event directly and reports whether the window accepted it, so a refused close
  // is visible to the test.
  static void Close(Tfm_pert& w, bool& accepted) {
    QCloseEvent event;
    QCoreApplication::sendEvent(&w, &event);
    accepted = event.isAccepted();
  }

  // The work line of a work (the works are reordered by the computation).
  static TKyWorkLine* Line(Tfm_pert& w, int workId) {
    for (auto* line : w.Chart().WorkShapes)
      if (line && line->workid == workId) return line;
    return nullptr;
  }

  TFileDialogHook previousHook;
  std::vector<TFileDialogRequest> requests;
  std::vector<TFileDialogAnswer> dialogAnswers;
  int overviews = 0;
  std::string askedPassword;
  bool passwordAnswer = true;
};

TEST_F(DocWindow, NewPlanStartsFromTheDefaultsAndAsksForTheProject) {
  Tfm_pert w;
  // Window 3 gets the title pert3. The start date is the pinned today, and the overview is asked
  // once.
  w.NewPlan(3);
  EXPECT_EQ(w.windowTitle(), "pert3");
  EXPECT_EQ(overviews, 1);
  EXPECT_EQ(w.Plan().Header.ProjName, "测试工程");
  EXPECT_EQ(w.Plan().Header.StartDate, "2026-12-12");
  EXPECT_EQ(w.ViewMode(), 1);
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_TRUE(w.FileName().isEmpty());
}

TEST_F(DocWindow, NewPlanWithoutDefaultsSaysSoAndGoesOn) {
  // With the defaults file gone, NewPlan shows one message and still asks for the project
  // overview.
  QFile::remove(dir.filePath("pert.dat"));
  Tfm_pert w;
  w.NewPlan(1);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "初始化文件读取失败");
  EXPECT_EQ(overviews, 1);
}

TEST_F(DocWindow, OpenComputesAndDrawsThePlan) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  EXPECT_EQ(w.windowTitle(), path);
  EXPECT_FALSE(w.Modified());
  // ProjDays is 8, the day of the last node.
  EXPECT_EQ(w.Plan().Header.ProjDays, 8);
  ASSERT_EQ(w.Chart().WorkShapes.size(), 3u);
  for (auto* line : w.Chart().WorkShapes) ASSERT_NE(line, nullptr);
  // The work of day 4 to 8 starts 4 days right of the first.
  ASSERT_NE(Line(w, 2), nullptr);
  // Work 2 runs from day 4, so its line starts 4 × DayWidth pixels right of work 1's.
  EXPECT_EQ(Line(w, 2)->left - Line(w, 1)->left, 4 * w.Plan().Settings.DayWidth);
  EXPECT_TRUE(w.Chart().WorkShapes[0]->Visible);
}

TEST_F(DocWindow, OpenRefusalCases) {
  QFile junk(dir.filePath("junk.spt"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a plan at all, just text");
  junk.close();
  // The second plan is a valid file whose bytes from offset 1 are overwritten, and it is refused
  // with two messages in order.
  const QString newer = WritePlan("newer.spt");
  {
    QFile f(newer);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(1);
    f.write("spt00.0000.0006");
  }
  const struct {
    QString file;
    std::vector<std::string> messages;
  } cases[] = {
      {dir.filePath("junk.spt"), {"文件格式不对！"}},
      {dir.filePath("missing.spt"),
       {"找不到文件：" + QDir::toNativeSeparators(dir.filePath("missing.spt")).toStdString()}},
      {dir.path(), {"这是一个文件夹，不是网络计划文件：" + QDir::toNativeSeparators(dir.path()).toStdString()}},
      {newer, {"工程版本比软件版本更新！请升级新程序", "文件格式不对！"}},
  };
  // Each case uses a fresh window. A refused open must leave AskSave false.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    prompter->shown.clear();
    Tfm_pert w;
    EXPECT_FALSE(w.OpenPlan(c.file));
    EXPECT_EQ(prompter->shown, c.messages);
    EXPECT_FALSE(w.AskSave) << "a refused plan is closed without a question";
  }
}

TEST_F(DocWindow, ProtectedPlanAsksForItsPassword) {
  const QString path = WritePlan("p.spt", "abc");
  {
    Tfm_pert w;
    EXPECT_TRUE(w.OpenPlan(path));
    EXPECT_EQ(askedPassword, "abc");
  }
  passwordAnswer = false;
  Tfm_pert w;
  // Answering false refuses the open: no works are loaded, and the window will not ask to save.
  EXPECT_FALSE(w.OpenPlan(path));
  EXPECT_FALSE(w.AskSave);
  EXPECT_TRUE(w.Plan().Works.empty());
}

TEST_F(DocWindow, SaveAsPictureKeepsThePlansFileName) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  w.Plan().Modified = true;
  // Filter 2 with the bare name "chart" writes chart.jpg at the canvas's size. The plan's file
  // name stays, and the plan stays modified.
  dialogAnswers = {{dir.filePath("chart"), 2}};
  ASSERT_TRUE(w.SaveAs());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "文件另存为...");
  EXPECT_TRUE(requests[0].save);
  QImage jpeg(dir.filePath("chart.jpg"));
  ASSERT_FALSE(jpeg.isNull());
  EXPECT_EQ(jpeg.size(), w.Canvas().size());
  EXPECT_EQ(w.FileName(), path) << "a picture does not become the plan's file";
  EXPECT_TRUE(w.Modified()) << "the plan itself is still unsaved";
  // "保存" now writes the plan, not the picture.
  const QDateTime before = QFileInfo(path).lastModified();
  // Save afterwards writes the plan to its own path and clears the modified flag.
  ASSERT_TRUE(w.Save());
  EXPECT_FALSE(w.Modified());
  TPlan back;
  EXPECT_TRUE(back.LoadFromFile(path.toStdString(), fmPlan));
  (void)before;
  // Filters 3 and 4 write pic3.bmp and pic4.wmf. The WMF is checked only for a size over 100
  // bytes.
  for (int filter : {3, 4}) {
    dialogAnswers = {{dir.filePath("pic" + QString::number(filter)), filter}};
    ASSERT_TRUE(w.SaveAs());
  }
  EXPECT_FALSE(QImage(dir.filePath("pic3.bmp")).isNull());
  // A typed picture extension wins over the filter the dialog was left at.
  dialogAnswers = {{dir.filePath("typed.jpg"), 1}};
  ASSERT_TRUE(w.SaveAs());
  EXPECT_FALSE(QImage(dir.filePath("typed.jpg")).isNull());
  EXPECT_EQ(w.FileName(), path);
  EXPECT_GT(QFileInfo(dir.filePath("pic4.wmf")).size(), 100);
}

TEST_F(DocWindow, SaveAsPlanChangesTheFileAndCancelIsRemembered) {
  Tfm_pert w;
  w.NewPlan(1);
  // An empty answer is the cancel: Save returns false and SaveCancelled is set.
  dialogAnswers = {{}};
  EXPECT_FALSE(w.Save()) << "a new plan asks for a name, and the user cancels";
  EXPECT_TRUE(w.SaveCancelled);
  // A name without a suffix under filter 1 becomes name.spt. It turns into the window's file name
  // and title and clears SaveCancelled.
  dialogAnswers = {{dir.filePath("named"), 1}};
  ASSERT_TRUE(w.Save());
  EXPECT_EQ(w.FileName(), dir.filePath("named.spt"));
  EXPECT_EQ(w.windowTitle(), dir.filePath("named.spt"));
  EXPECT_FALSE(w.SaveCancelled);
}

TEST_F(DocWindow, FailedSaveTellsTheUserAndKeepsThePlanModified) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  w.Plan().Modified = true;
  w.SaveAsFile(dir.filePath("no/such/folder/x.spt"), 1);
  ASSERT_EQ(prompter->shown.size(), 1u);
  // rfind with start 0 is a starts-with test, since the message continues past that prefix.
  EXPECT_EQ(prompter->shown[0].rfind("文件保存失败！", 0), 0u);
  EXPECT_TRUE(w.Modified());
  EXPECT_EQ(w.FileName(), path);
}

TEST_F(DocWindow, ClosingAsksOnlyAboutChangesAndHonoursTheAnswer) {
  const QString path = WritePlan("a.spt");
  struct Case {
    bool modified;
    std::vector<Answer> answers;
    bool closes;
    std::size_t questions;
  };
  // An unmodified plan closes without a question. No closes without saving, Cancel keeps the
  // window open, and Yes saves, then closes with the flag cleared.
  const Case cases[] = {
      {false, {}, true, 0},
      {true, {Answer::No}, true, 1},
      {true, {Answer::Cancel}, false, 1},
      {true, {Answer::Yes}, true, 1},
  };
  for (const Case& c : cases) {
    prompter->shown.clear();
    prompter->answers.assign(c.answers.begin(), c.answers.end());
    Tfm_pert w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.OpenPlan(path));
    w.Plan().Modified = c.modified;
    bool accepted = false;
    Close(w, accepted);
    EXPECT_EQ(accepted, c.closes);
    ASSERT_EQ(prompter->shown.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(prompter->shown[0], "是否要保存存文件 \"" + path.toStdString() + "\"");
    }
    if (c.answers == std::vector<Answer>{Answer::Yes}) {
      EXPECT_FALSE(w.Modified());
    }
  }
  // A changed new plan: yes, then the save-as dialog is cancelled: it stays.
  Tfm_pert fresh;
  fresh.setAttribute(Qt::WA_DeleteOnClose, false);
  // A new plan has no file, so Yes leads to the save-as dialog. The empty answer cancels it, and
  // the close is refused.
  fresh.NewPlan(1);
  fresh.Plan().Modified = true;
  prompter->answers = {Answer::Yes};
  dialogAnswers = {{}};
  bool accepted = true;
  Close(fresh, accepted);
  EXPECT_FALSE(accepted);
}

TEST_F(DocWindow, ZoomLimits) {
  Tfm_pert w;
  w.NewPlan(1);
  // ZoomIn multiplies by 1.25.
  w.ZoomRestore();
  EXPECT_EQ(w.ZoomText(), "当前比例:1/1.000");
  // 1.25^6 = 3.81 is allowed, the next step (4.77) not.
  for (int i = 0; i < 7; ++i) w.ZoomIn();
  EXPECT_NEAR(w.Zoom(), 3.8147, 1e-3);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "对不起，倍数不能放大得太大");
  prompter->shown.clear();
  // From 3.2, × 1.25 = 4 is refused.
  w.Canvas().SetZoom(3.2);
  w.ZoomIn();
  EXPECT_DOUBLE_EQ(w.Zoom(), 3.2);
  EXPECT_EQ(prompter->shown.size(), 1u);
  prompter->shown.clear();
  // From 0.33: 0.264, then refused (0.2112).
  w.Canvas().SetZoom(0.33);
  w.ZoomOut();
  EXPECT_NEAR(w.Zoom(), 0.264, 1e-9);
  EXPECT_TRUE(prompter->shown.empty());
  w.ZoomOut();
  EXPECT_NEAR(w.Zoom(), 0.264, 1e-9);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "对不起，倍数不能缩得太小");
  // The wheel is refused silently.
  prompter->shown.clear();
  // The wheel steps by 0.99. 0.266 × 0.99 = 0.26334 is allowed, and the next step, 0.2607, is
  // refused with no message.
  w.Canvas().SetZoom(0.266);
  w.ZoomWheel(false);
  EXPECT_NEAR(w.Zoom(), 0.266 * 0.99, 1e-9);
  w.ZoomWheel(false);
  EXPECT_NEAR(w.Zoom(), 0.266 * 0.99, 1e-9);
  // The wheel's step up from 3.95 is refused, also silently.
  w.Canvas().SetZoom(3.95);
  w.ZoomWheel(true);
  EXPECT_DOUBLE_EQ(w.Zoom(), 3.95);
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(DocWindow, DayWidthLimitsAndRelayout) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  w.Plan().Settings.DayWidth = 25;
  w.DayWidthLonger();
  EXPECT_EQ(w.Plan().Settings.DayWidth, 26);
  EXPECT_EQ(Line(w, 2)->left - Line(w, 1)->left, 4 * 26) << "the chart follows";
  w.DayWidthLonger();
  EXPECT_EQ(w.Plan().Settings.DayWidth, 26);
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "不能撑长得太大");
  // From 1, DayWidthShorter is refused, and the width stays 1.
  w.Plan().Settings.DayWidth = 1;
  w.DayWidthShorter();
  EXPECT_EQ(w.Plan().Settings.DayWidth, 1);
  EXPECT_EQ(prompter->shown.back(), "不能压缩得太小");
}

TEST_F(DocWindow, UndoAndRedoFollowModelEdits) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  int signals_ = 0;
  // Counts StateChanged emissions, so the rebuild after an edit must signal at least once.
  QObject::connect(&w, &Tfm_pert::StateChanged, [&] { ++signals_; });
  EXPECT_FALSE(w.CanUndo());
  EXPECT_FALSE(w.CanRedo());
  // An edit as the editing operations make it: snapshot, change, rebuild.
  w.Plan().TakeUndoSnapshot();
  w.Plan().FindWork(1)->RunTime = 2;
  w.Rebuild(true);
  EXPECT_TRUE(w.CanUndo());
  EXPECT_FALSE(w.CanRedo());
  EXPECT_GT(signals_, 0);
  w.Undo();
  EXPECT_EQ(w.Plan().FindWork(1)->RunTime, 4);
  EXPECT_FALSE(w.CanUndo());
  EXPECT_TRUE(w.CanRedo());
  // Undo also rebuilds the chart: three lines again, with work 1 back at 4 days.
  ASSERT_EQ(w.Chart().WorkShapes.size(), 3u);
  EXPECT_EQ(Line(w, 1)->runtime, 4) << "the chart shows the restored plan";
  w.Redo();
  EXPECT_EQ(w.Plan().FindWork(1)->RunTime, 2);
  EXPECT_TRUE(w.CanUndo());
  EXPECT_FALSE(w.CanRedo());
  // A new edit after an undo empties the redo stack.
  w.Undo();
  w.Plan().TakeUndoSnapshot();
  EXPECT_FALSE(w.CanRedo());
}

TEST_F(DocWindow, TimedSaveWritesThePlanOrARecoveryCopy) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  w.Plan().Settings.AutoSave = true;
  w.Plan().Settings.AutoSaveMinutes = 5;
  w.ApplyAutoSave();
  EXPECT_TRUE(w.SaveTimer().isActive());
  // Five minutes give 5 × 60 × 1000 = 300000 ms.
  EXPECT_EQ(w.SaveTimer().interval(), 300000);
  w.Plan().Header.ProjName = "改过的名称";
  w.Plan().Modified = true;
  // With a file, the timed save writes the plan in place, clears the modified flag and asks no
  // file dialog.
  w.timeSaveBackTimer();
  EXPECT_FALSE(w.Modified());
  TPlan back;
  ASSERT_TRUE(back.LoadFromFile(path.toStdString(), fmPlan));
  EXPECT_EQ(back.Header.ProjName, "改过的名称");
  EXPECT_TRUE(requests.empty()) << "no dialog";

  // A plan that has no file yet goes to a recovery copy, without a dialog,
  // and stays marked modified.
  Tfm_pert fresh;
  // A new plan has no file name, so the timed save writes RecoveryFileName() instead, and the plan
  // stays modified.
  fresh.NewPlan(7);
  fresh.Plan().Settings.AutoSave = true;
  fresh.Plan().Modified = true;
  fresh.timeSaveBackTimer();
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(QFileInfo::exists(fresh.RecoveryFileName()));
  EXPECT_TRUE(fresh.Modified());
  EXPECT_TRUE(fresh.FileName().isEmpty());
}

TEST_F(DocWindow, CanvasFillsTheWindowWhenItGrows) {
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(WritePlan("a.spt")));
  w.resize(1800, 1200);
  w.show();
  // Processing events lets the resize reach the scroll area before the canvas is compared with its
  // viewport.
  QCoreApplication::processEvents();
  const QSize view = w.ScrollBox()->viewport()->size();
  EXPECT_GE(w.Canvas().width(), view.width());
  EXPECT_GE(w.Canvas().height(), view.height());
}

TEST_F(DocWindow, ViewSwitchMovesOnlySpreadNodes) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  // View 1 spreads the day-4 node, so SpreadList is not empty.
  w.SetViewMode(1);
  EXPECT_EQ(w.ViewMode(), 1);
  EXPECT_FALSE(w.Plan().SpreadList.empty()) << "the logic view spreads the node of day 4";
  // View 2 clears every spread: each node's x is ChartLeft + NodeTime × DayWidth, e.g. day 8 at
  // DayWidth 20 lies 160 pixels right of the chart's left edge.
  w.SetViewMode(2);
  EXPECT_EQ(w.ViewMode(), 2);
  EXPECT_TRUE(w.Plan().SpreadList.empty());
  for (const auto& n : w.Plan().Nodes) EXPECT_EQ(n->SpreadOffset, 0);
  for (auto* arc : w.Chart().NodeShapes) {
    const TNodeRec* n = w.Plan().FindNode(arc->NodeId);
    EXPECT_EQ(arc->Xpos, w.Chart().ChartLeft + n->NodeTime * w.Plan().Settings.DayWidth);
  }
}

TEST_F(DocWindow, SettingsFilesRoundTrip) {
  const QString path = WritePlan("a.spt");
  Tfm_pert w;
  ASSERT_TRUE(w.OpenPlan(path));
  w.Plan().Settings.LineSpacing = 55;
  dialogAnswers = {{dir.filePath("mine"), 1}};
  // The dialog's bare name gets the .ss suffix.
  w.SaveParameters();
  ASSERT_TRUE(QFileInfo::exists(dir.filePath("mine.ss")));
  Tfm_pert other;
  ASSERT_TRUE(other.OpenPlan(path));
  dialogAnswers = {{dir.filePath("mine.ss"), 1}};
  // Loading a parameter file changes the settings, here LineSpacing 55, but leaves the plan's
  // works alone.
  other.LoadParameters();
  EXPECT_EQ(other.Plan().Settings.LineSpacing, 55);
  EXPECT_EQ(other.Plan().Works.size(), 3u);
  // A file that is not a parameter file.
  dialogAnswers = {{path + ".txt", 1}};
  other.LoadParameters();
  EXPECT_EQ(prompter->shown.back(), "读取参数文件失败,可能是文件格式不对！");
  // "存为默认设置" answered no writes nothing.
  QFile::remove(dir.filePath("pert.dat"));
  prompter->answers = {Answer::No};
  w.SaveDefaults();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("pert.dat")));
  prompter->answers = {Answer::Yes};
  w.SaveDefaults();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("pert.dat")));
}

}  // namespace
}  // namespace varuno
