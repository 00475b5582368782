// Online update: the description, version numbers, update.ini, and the whole
// download-check-install flow against a local https server that serves a
// good update, a wrong checksum, a cut-off download, one that never answers
// and descriptions that cannot be used. Whatever fails, the installed program
// stays byte for byte as it was.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "base/prompter.h"
#include "update/updateclient.h"
#include "update/updatecore.h"
#include "update/updatedialogs.h"

namespace varuno {
namespace {

// A file that cannot be opened reads as the marker text, so comparisons against expected contents
// fail instead of matching an empty array.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A fatal assertion here returns from this helper only.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Every tagged part is read back verbatim, including a 64-character checksum and a memo with a
// newline and non-ASCII text.
TEST(UpdateDescription, ReadsTheTaggedParts) {
  const QByteArray sha(64, 'a');
  TUpdateInfo info;
  QString error;
  ASSERT_TRUE(
      ParseUpdateDescription("<ver>1.0.0.26</ver><url>https://h.example/p</url><size>10</size><sha256>" +
                                 sha + "</sha256><memo>改了\n两处</memo>",
                             &info, &error))
      << error.toStdString();
  EXPECT_EQ(info.Version, "1.0.0.26");
  EXPECT_EQ(info.Url, "https://h.example/p");
  EXPECT_EQ(info.Size, 10);
  EXPECT_EQ(info.Sha256, sha);
  EXPECT_EQ(info.Memo, "改了\n两处");
}

// Each case must both fail and set an error message. The text in why names the one defect that
// case carries.
TEST(UpdateDescription, RefusesWhatCannotBeCheckedOrIsNotHttps) {
  const std::string sha(64, 'b');
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"<url>https://h/p</url><size>1</size><sha256>%S</sha256>", "no version"},
      {"<ver>garbage</ver><url>https://h/p</url><size>1</size><sha256>%S</sha256>", "version not a number"},
      {"<ver>1.0.0.2</ver><url>http://h/p</url><size>1</size><sha256>%S</sha256>", "plain http"},
      {"<ver>1.0.0.2</ver><url>file:///etc/passwd</url><size>1</size><sha256>%S</sha256>", "file address"},
      {"<ver>1.0.0.2</ver><url>https://h/p</url><sha256>%S</sha256>", "no size"},
      {"<ver>1.0.0.2</ver><url>https://h/p</url><size>-5</size><sha256>%S</sha256>", "negative size"},
      {"<ver>1.0.0.2</ver><url>https://h/p</url><size>1</size>", "no checksum"},
      {"<ver>1.0.0.2</ver><url>https://h/p</url><size>1</size><sha256>xyz</sha256>", "checksum not hex"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // Only the first %S is replaced; the cases without a checksum, or with a non-hex one, stay as
    // written.
    if (auto at = text.find("%S"); at != std::string::npos) text.replace(at, 2, sha);
    TUpdateInfo info;
    QString error;
    EXPECT_FALSE(ParseUpdateDescription(QByteArray::fromStdString(text), &info, &error)) << c.why;
    EXPECT_FALSE(error.isEmpty()) << c.why;
  }
}

TEST(UpdateVersion, ComparesTheNumberAfterTheThirdDot) {
  EXPECT_EQ(GetVerNum("1.0.0.25"), 25);
  EXPECT_EQ(GetVerNum("0.1.0"), 0);
  EXPECT_EQ(GetVerNum("1.0.0.x"), 0);
  EXPECT_TRUE(IsNewerVersion("1.0.0.26", "1.0.0.25"));
  EXPECT_FALSE(IsNewerVersion("1.0.0.25", "1.0.0.25"));
  EXPECT_FALSE(IsNewerVersion("2.0.0.3", "1.0.0.25"));  // only the last number counts
}

TEST(UpdateIni, RoundTripsAndDefaultsToThePlaceholderServer) {
  QTemporaryDir dir;
  const QString path = dir.filePath("update.ini");
  // A missing file yields the defaults: no proxy, no automatic update and the default server.
  const TUpdateIni none = ReadUpdateIni(path);
  EXPECT_FALSE(none.HaveProxy);
  EXPECT_FALSE(none.AutoUpdate);
  EXPECT_EQ(none.Server, kDefaultUpdateServer);
  TUpdateIni ini;
  ini.HaveProxy = true;
  ini.Proxy = "10.0.0.1";
  ini.ProxyPort = 8080;
  ini.AutoUpdate = true;
  ini.Server = "https://updates.example.test/";
  ASSERT_TRUE(WriteUpdateIni(path, ini));
  EXPECT_TRUE(ReadAll(path).contains("[proxy information]"));
  const TUpdateIni back = ReadUpdateIni(path);
  EXPECT_TRUE(back.HaveProxy);
  EXPECT_EQ(back.Proxy, "10.0.0.1");
  EXPECT_EQ(back.ProxyPort, 8080);
  EXPECT_TRUE(back.AutoUpdate);
  EXPECT_EQ(back.Server, "https://updates.example.test/");
}

// --- against the local server ---------------------------------------------------------

class UpdateServer : public ::testing::Test {
 protected:
  // Runs once per suite. It makes a self-signed certificate with openssl and a payload of a shell
  // script plus 200000 bytes, starts the python https server on them and reads the port from its
  // first output line. Any missing tool or failed step returns early with port_ still 0, so SetUp
  // skips every test.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const QString python = QStandardPaths::findExecutable("python3");
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (python.isEmpty() || openssl.isEmpty()) return;
    cert_ = dir_->filePath("cert.pem");
    const QString key = dir_->filePath("key.pem");
    QProcess gen;
    gen.start(openssl,
              {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert_, "-days", "2",
               "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!gen.waitForFinished(60000) || gen.exitCode() != 0) return;
    payload_ = "#!/bin/sh\necho new program\n" + QByteArray(200000, 'x');
    WriteAll(dir_->filePath("payload"), payload_);
    server_ = new QProcess;
    server_->start(python, {VARUNO_UPDATE_SERVER, cert_, key, dir_->filePath("payload")});
    if (!server_->waitForReadyRead(20000)) return;
    port_ = server_->readLine().trimmed().toInt();
  }
  // The server is killed and reaped before the temporary folder holding its certificate and
  // payload is deleted.
  static void TearDownTestSuite() {
    if (server_) {
      server_->kill();
      server_->waitForFinished();
      delete server_;
      server_ = nullptr;
    }
    delete dir_;
  }

  // Each test gets its own folder with an old program file that the owner may read, write and
  // execute; the good-update tests then check that the replacement is executable.
  void SetUp() override {
    if (port_ <= 0) GTEST_SKIP() << "python3 or openssl missing: no local https server";
    ASSERT_TRUE(folder_.isValid());
    program_ = folder_.filePath("varuno");
    WriteAll(program_, kOld);
    QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  TUpdateOptions Options(const QString& caseName) const {
    TUpdateOptions o;
    o.Server = QString("https://127.0.0.1:%1/%2/").arg(port_).arg(caseName);
    o.CaFile = cert_;
    o.RunningVersion = "1.0.0.25";
    o.ProgramFile = program_;
    o.TimeoutMs = 1500;
    return o;
  }

  // Defaults describe a run that got nowhere, so a run ended by the guard reads as undescribed and
  // Failed.
  struct Result {
    bool described = false;
    bool newer = false;
    QString error;
    TUpdater::Outcome outcome = TUpdater::Outcome::Failed;
    QString message;
  };

  // The whole flow as the windows run it: description, then the download
  // when a newer version is offered.
  Result Run(const QString& caseName, bool automatic = false) {
    Result r;
    TUpdateOptions o = Options(caseName);
    o.Automatic = automatic;
    TUpdater updater(o);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Installs only when the description is usable and newer; any other description ends the run
    // without a download.
    QObject::connect(&updater, &TUpdater::DescriptionRead, &loop,
                     [&](bool ok, const TUpdateInfo& info, bool newer, const QString& error) {
                       r.described = ok;
                       r.newer = newer;
                       r.error = error;
                       if (ok && newer)
                         updater.Install(info);
                       else
                         loop.quit();
                     });
    QObject::connect(&updater, &TUpdater::Done, &loop,
                     [&](TUpdater::Outcome outcome, const QString& message) {
                       r.outcome = outcome;
                       r.message = message;
                       loop.quit();
                     });
    updater.ReadDescription();
    // The 20 s single-shot timer ends the loop if no signal ever arrives.
    guard.start(20000);
    loop.exec();
    return r;
  }

  // Besides the unchanged contents, the folder must hold only the program: no backup, download or
  // partial file.
  void ExpectProgramUntouched() {
    EXPECT_EQ(ReadAll(program_), kOld);
    const QStringList left = QDir(folder_.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"varuno"}) << left.join(",").toStdString();
  }

  static inline const QByteArray kOld = "#!/bin/sh\necho old program\n";
  // Shared by all tests of the suite; port_ 0 means no server is running.
  static inline QTemporaryDir* dir_ = nullptr;
  static inline QProcess* server_ = nullptr;
  static inline QString cert_;
  static inline QByteArray payload_;
  static inline int port_ = 0;
  QTemporaryDir folder_;
  QString program_;
};

// The backup under the interactive name keeps the old contents, and the download file is gone
// after installing.
TEST_F(UpdateServer, AGoodUpdateReplacesTheProgramAndKeepsTheOldOne) {
  const Result r = Run("good");
  ASSERT_TRUE(r.described) << r.error.toStdString();
  EXPECT_TRUE(r.newer);
  EXPECT_EQ(r.outcome, TUpdater::Outcome::Installed) << r.message.toStdString();
  EXPECT_EQ(ReadAll(program_), payload_);
  EXPECT_TRUE(QFileInfo(program_).isExecutable());
  EXPECT_EQ(ReadAll(folder_.filePath(UpdateBackupName(false))), kOld);
  EXPECT_FALSE(QFileInfo::exists(folder_.filePath(UpdateDownloadName(false))));
}

// An automatic run keeps its backup under the name UpdateBackupName(true) gives.
TEST_F(UpdateServer, TheAutomaticCheckUsesItsOwnNames) {
  const Result r = Run("good", true);
  EXPECT_EQ(r.outcome, TUpdater::Outcome::Installed) << r.message.toStdString();
  EXPECT_EQ(ReadAll(folder_.filePath(UpdateBackupName(true))), kOld);
}

// For a usable description the install must fail with a message; otherwise the description step
// must report an error. All cases share one folder, so each case also proves the earlier ones left
// nothing behind.
TEST_F(UpdateServer, FailuresLeaveTheProgramAsItWasAndSayWhy) {
  const struct {
    const char* name;
    bool described;  // the description itself was usable
  } cases[] = {
      {"badsum", true},      // wrong SHA-256
      {"truncated", true},   // the connection ends half way
      {"longer", true},      // more bytes than the description says
      {"hang", false},       // the server never answers
      {"garbage", false},    // the version text is garbage
      {"plainhttp", false},  // the download address is not https
      {"nosum", false},      // no size and checksum to check against
      {"missing", false},    // no description at all (404)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.name);
    EXPECT_EQ(r.described, c.described) << r.error.toStdString();
    if (c.described) {
      EXPECT_EQ(r.outcome, TUpdater::Outcome::Failed);
      EXPECT_FALSE(r.message.isEmpty());
    } else {
      EXPECT_FALSE(r.error.isEmpty());
    }
    ExpectProgramUntouched();
  }
}

TEST_F(UpdateServer, StoppingADownloadLeavesNothingBehind) {
  TUpdater updater(Options("slow"));
  QEventLoop loop;
  // Starts as Installed, so a run where Done never arrives fails the check.
  TUpdater::Outcome outcome = TUpdater::Outcome::Installed;
  bool downloading = false;
  QObject::connect(&updater, &TUpdater::DescriptionRead, &loop,
                   [&](bool ok, const TUpdateInfo& info, bool, const QString&) {
                     downloading = ok;
                     if (ok)
                       updater.Install(info);
                     else
                       loop.quit();
                   });
  QObject::connect(&updater, &TUpdater::Progress, &loop, [&](qint64 received, qint64) {
    // Aborts on the first progress report with bytes received, once the description has been
    // accepted.
    if (downloading && received > 0) updater.Abort();
  });
  QObject::connect(&updater, &TUpdater::Done, &loop, [&](TUpdater::Outcome o, const QString&) {
    outcome = o;
    loop.quit();
  });
  updater.ReadDescription();
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(outcome, TUpdater::Outcome::Aborted);
  ExpectProgramUntouched();
}

TEST_F(UpdateServer, AnOlderVersionIsNotDownloaded) {
  const Result r = Run("old");
  EXPECT_TRUE(r.described);
  EXPECT_FALSE(r.newer);
  ExpectProgramUntouched();
}

TEST_F(UpdateServer, AnUntrustedCertificateIsRefused) {
  TUpdateOptions o = Options("good");
  // Without the CA file the self-signed certificate is not accepted, so reading the description
  // itself fails.
  o.CaFile.clear();
  TUpdater updater(o);
  QEventLoop loop;
  // Starts true, so a missing signal fails the check.
  bool ok = true;
  QString error;
  QObject::connect(&updater, &TUpdater::DescriptionRead, &loop,
                   [&](bool good, const TUpdateInfo&, bool, const QString& why) {
                     ok = good;
                     error = why;
                     loop.quit();
                   });
  updater.ReadDescription();
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.isEmpty());
  ExpectProgramUntouched();
}

TEST_F(UpdateServer, TheWindowSaysTheVersionIsCurrentAndSavesItsSettings) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope(prompter);
  TUpdateIni ini;
  Tfm_update dialog(ini, Options("old"));
  // The checked auto-update box must reach the saved settings.
  dialog.AutoBox()->setChecked(true);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialog.show();
  dialog.StartUpdate();
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_FALSE(prompter->shown.empty());
  // The last prompt must be the one for an up-to-date version; the dialog saves settings without
  // completing an update.
  EXPECT_EQ(prompter->shown.back(), "您现在的版本已经是最新版本!");
  EXPECT_TRUE(dialog.SettingsSaved());
  EXPECT_TRUE(dialog.Settings().AutoUpdate);
  EXPECT_FALSE(dialog.UpdateComplete());
  ExpectProgramUntouched();
}

// A plain test, so it needs no server: both checks must stop StartUpdate before anything is
// fetched.
TEST(UpdateWindow, ProxyBoxesAreCheckedBeforeAnythingIsFetched) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  PrompterScope scope(prompter);
  TUpdateOptions options;
  Tfm_update dialog(TUpdateIni{}, options);
  dialog.ProxyBox()->setChecked(true);
  dialog.StartUpdate();
  // With the proxy on and empty address boxes, exactly one prompt appears.
  ASSERT_EQ(prompter->shown.size(), 1u);
  EXPECT_EQ(prompter->shown[0], "代理服务器地址不能有空!");
  // Boxes 10, 10, 300, 10: the 300 is out of range, so the second call adds exactly one prompt for
  // that check and the status label stays hidden.
  for (int i = 0; i < 4; ++i) dialog.AddressBox(i)->setText(i == 2 ? "300" : "10");
  dialog.StartUpdate();
  ASSERT_EQ(prompter->shown.size(), 2u);
  EXPECT_EQ(prompter->shown[1], "请输入一个0-255之间的数字!");
  EXPECT_EQ(dialog.StatusLabel()->isVisible(), false);
}

}  // namespace
}  // namespace varuno
