/*
 * Builds the two update windows and the two ways into them: a manual check that shows proxy
 * settings and saves them to "update.ini", and a check at start that offers a newer version. Each
 * window creates a TUpdater on demand and reacts to its signals: DescriptionRead decides between
 * up to date, failure and download, Progress drives the bar, and Done reports the outcome. In
 * Tfm_update all endings pass through Finish, which runs once thanks to finished_ and then accepts
 * the dialog. The entry points read "update.ini", copy its server, certificate file and proxy into
 * TUpdateOptions, and run the window modally.
 */
#include "update/updatedialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "base/prompter.h"

namespace varuno {

namespace {

// Number boxes take digits only: any other character typed becomes "1".
void MakeNumberBox(QLineEdit* box, int maxLength) {
  box->setMaxLength(maxLength);
  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
    QString fixed = text;
    for (QChar& c : fixed)
      if (!c.isDigit() || c.unicode() > 127) c = '1';
    // setText does not emit textEdited, so this correction does not re-enter the handler;
    // comparing first keeps the cursor where it was when nothing changed.
    if (fixed != text) {
      const int pos = box->cursorPosition();
      box->setText(fixed);
      box->setCursorPosition(pos);
    }
  });
}

void Say(const QString& text) { ShowWarning(text.toStdString()); }

// Integer percent of a transfer, e.g. 50 of 200 bytes gives "25%"; the clamp keeps a received
// count above the total at "100%", and an unknown total (0 or less) shows "0%".
QString Percent(qint64 received, qint64 total) {
  if (total <= 0) return "0%";
  return QString::number(std::clamp<qint64>(received * 100 / total, 0, 100)) + "%";
}

}  // namespace

QString UpdateIniPath(const QString& programFile) {
  return QFileInfo(programFile).absoluteDir().filePath("update.ini");
}

// --- Tfm_update --------------------------------------------------------------------

Tfm_update::Tfm_update(const TUpdateIni& ini, const TUpdateOptions& options, QWidget* parent)
    : QDialog(parent), ini_(ini), options_(options) {
  setObjectName("Tfm_update");
  setWindowTitle("在线升级...");
  auto* layout = new QVBoxLayout(this);
  settingsArea_ = new QWidget(this);
  auto* settings = new QVBoxLayout(settingsArea_);
  settings->setContentsMargins(0, 0, 0, 0);
  proxy_ = new QCheckBox("设置代理服务器", settingsArea_);
  settings->addWidget(proxy_);
  auto* addressRow = new QHBoxLayout;
  addressLabel_ = new QLabel("地址：", settingsArea_);
  addressRow->addWidget(addressLabel_);
  // The stored address fills the four boxes only when it splits into exactly four parts; anything
  // else leaves them empty.
  const QStringList parts = ini.Proxy.split('.');
  for (int i = 0; i < 4; ++i) {
    address_[i] = new QLineEdit(settingsArea_);
    address_[i]->setObjectName(QString("edtAddress%1").arg(i + 1));
    address_[i]->setFixedWidth(44);
    MakeNumberBox(address_[i], 3);
    if (parts.size() == 4) address_[i]->setText(parts[i].trimmed());
    addressRow->addWidget(address_[i]);
    if (i < 3) addressRow->addWidget(new QLabel(".", settingsArea_));
    connect(address_[i], &QLineEdit::textEdited, this, [this, i](const QString&) {
      // Typing the third digit moves on to the next box.
      if (i < 3 && address_[i]->text().size() == 3) address_[i + 1]->setFocus();
    });
  }
  portLabel_ = new QLabel("端口：", settingsArea_);
  addressRow->addWidget(portLabel_);
  port_ = new QLineEdit(settingsArea_);
  port_->setObjectName("edtPort");
  port_->setFixedWidth(64);
  MakeNumberBox(port_, 6);
  if (ini.ProxyPort > 0) port_->setText(QString::number(ini.ProxyPort));
  addressRow->addWidget(port_);
  settings->addLayout(addressRow);
  auto_ = new QCheckBox("下次运行,自动检测升级  ", settingsArea_);
  auto_->setChecked(ini.AutoUpdate);
  settings->addWidget(auto_);
  layout->addWidget(settingsArea_);

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->hide();
  layout->addWidget(status_);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setFormat("%p%");
  progress_->hide();
  layout->addWidget(progress_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  start_ = new QPushButton("升级", this);
  stop_ = new QPushButton("停止", this);
  stop_->hide();
  auto* close = new QPushButton("关闭", this);
  buttons->addWidget(start_);
  buttons->addWidget(stop_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // Greys out the address and port boxes while the proxy is off, both at start and on each toggle
  // of the box.
  auto enableProxy = [this](bool on) {
    addressLabel_->setEnabled(on);
    portLabel_->setEnabled(on);
    port_->setEnabled(on);
    for (QLineEdit* box : address_) box->setEnabled(on);
  };
  proxy_->setChecked(ini.HaveProxy);
  enableProxy(ini.HaveProxy);
  connect(proxy_, &QCheckBox::toggled, this, enableProxy);
  // Any user edit marks the settings as changed, which closeEvent uses to ask whether to save
  // them.
  auto mark = [this] { changed_ = true; };
  connect(proxy_, &QCheckBox::toggled, this, mark);
  connect(auto_, &QCheckBox::toggled, this, mark);
  for (QLineEdit* box : address_) connect(box, &QLineEdit::textEdited, this, mark);
  connect(port_, &QLineEdit::textEdited, this, mark);
  connect(start_, &QPushButton::clicked, this, &Tfm_update::StartUpdate);
  connect(stop_, &QPushButton::clicked, this, &Tfm_update::StopClick);
  connect(close, &QPushButton::clicked, this, &Tfm_update::close);
}

TUpdateIni Tfm_update::Settings() const {
  TUpdateIni ini = ini_;
  ini.HaveProxy = proxy_->isChecked();
  QStringList parts;
  for (QLineEdit* box : address_) parts << box->text().trimmed();
  ini.Proxy = parts.join('.');
  // Four empty boxes join to "...", which is stored as no address at all.
  if (ini.Proxy == "...") ini.Proxy.clear();
  bool ok = false;
  const int port = port_->text().toInt(&ok);
  // The port is kept only when it parses and the proxy is on; otherwise 0 is written.
  ini.ProxyPort = ok && ini.HaveProxy ? port : 0;
  ini.AutoUpdate = auto_->isChecked();
  return ini;
}

bool Tfm_update::CheckProxy() {
  if (!proxy_->isChecked()) return true;
  for (QLineEdit* box : address_) {
    if (box->text().trimmed().isEmpty()) {
      Say("代理服务器地址不能有空!");
      box->setFocus();
      return false;
    }
    bool ok = false;
    const int v = box->text().toInt(&ok);
    // A box may hold up to three digits, so values such as 300 get past the digit filter and are
    // refused here.
    if (!ok || v < 0 || v > 255) {
      Say("请输入一个0-255之间的数字!");
      box->setFocus();
      return false;
    }
  }
  return true;
}

void Tfm_update::StartUpdate() {
  // Returns when an updater already exists, so a second click cannot start a second check.
  if (updater_ || !CheckProxy()) return;
  // The proxy for this run comes from the boxes as they are now, not from the file read at start.
  const TUpdateIni ini = Settings();
  TUpdateOptions options = options_;
  options.ProxyHost = ini.HaveProxy ? ini.Proxy : QString();
  options.ProxyPort = ini.HaveProxy ? ini.ProxyPort : 0;
  settingsArea_->hide();
  start_->hide();
  status_->setText("读取中...");
  status_->show();
  adjustSize();
  updater_ = new TUpdater(options, this);
  connect(updater_, &TUpdater::Progress, this, [this](qint64 received, qint64 total) {
    progress_->setValue(total > 0 ? int(std::clamp<qint64>(received * 100 / total, 0, 100)) : 0);
    progress_->setFormat(Percent(received, total));
  });
  connect(updater_, &TUpdater::Done, this, &Tfm_update::Finish);
  connect(updater_, &TUpdater::DescriptionRead, this,
          [this](bool ok, const TUpdateInfo& info, bool newer, const QString& error) {
            if (!ok) {
              // A failure with no message after "停止" counts as aborted, so no error box appears.
              Finish(error.isEmpty() && stopping_ ? TUpdater::Outcome::Aborted : TUpdater::Outcome::Failed,
                     error);
              return;
            }
            if (!newer) {
              Finish(TUpdater::Outcome::UpToDate, QString());
              return;
            }
            // A moment to read "读取中..." before the download starts.
            QTimer::singleShot(1000, this, [this, info] {
              // Stop or close may have finished the dialog during the one-second pause; the
              // download is then never started.
              if (finished_) return;
              ShowDownloading();
              updater_->Install(info);
            });
          });
  updater_->ReadDescription();
}

void Tfm_update::ShowDownloading() {
  status_->setText("下载中...");
  progress_->setValue(0);
  progress_->setFormat("0%");
  progress_->show();
  stop_->show();
}

void Tfm_update::StopClick() {
  if (!updater_ || finished_) return;
  if (AskOkCancel("是否确认停止下载更新?") != Answer::Ok) return;
  // Set before Abort so that a failing DescriptionRead caused by the abort is treated as aborted;
  // Finish returns at once if it already ran.
  stopping_ = true;
  updater_->Abort();
  Finish(TUpdater::Outcome::Aborted, QString());
}

// Runs at most once: the first outcome wins and later signals from the updater are ignored.
void Tfm_update::Finish(TUpdater::Outcome outcome, const QString& message) {
  if (finished_) return;
  finished_ = true;
  switch (outcome) {
    case TUpdater::Outcome::Installed:
      complete_ = true;
      break;
    case TUpdater::Outcome::UpToDate:
      Say("您现在的版本已经是最新版本!");
      break;
    case TUpdater::Outcome::Failed:
      Say(message.isEmpty() ? "下载更新失败,请检查网络!" : "下载更新失败,请检查网络!\n" + message);
      break;
    case TUpdater::Outcome::Aborted:
      break;
  }
  // Whatever the outcome, the settings used count as saved.
  saved_ = true;
  changed_ = false;
  accept();
}

// Escape and other rejects go through close so that closeEvent can stop a running transfer and ask
// about unsaved settings.
void Tfm_update::reject() { close(); }

void Tfm_update::closeEvent(QCloseEvent* e) {
  if (updater_ && !finished_) {
    // Closing while a transfer runs is the same as "停止".
    StopClick();
    // When the user cancels the stop question, finished_ stays false and the window remains open.
    if (!finished_) e->ignore();
    return;
  }
  if (changed_ && !saved_) {
    switch (AskYesNoCancel("本窗口即将被关闭,是否需要对您所做的设置进行保存?")) {
      case Answer::Cancel:
        e->ignore();
        return;
      case Answer::Yes:
        // Saving with a bad proxy address keeps the window open with the faulty box focused.
        if (!CheckProxy()) {
          e->ignore();
          return;
        }
        saved_ = true;
        break;
      default:
        break;
    }
  }
  e->accept();
  // Ends exec with Rejected unless Finish has already accepted the dialog, whose result is kept.
  if (result() != QDialog::Accepted) QDialog::reject();
}

// --- Tfm_autoupdate ------------------------------------------------------------------

Tfm_autoupdate::Tfm_autoupdate(const TUpdateInfo& info, const TUpdateOptions& options, QWidget* parent)
    : QDialog(parent), info_(info), options_(options) {
  setObjectName("Tfm_autoupdate");
  setWindowTitle("在线升级...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("系统检测到比目前版本更新的版本是否需要更新?", this));
  layout->addWidget(new QLabel("更新内容：", this));
  notes_ = new QPlainTextEdit(info.Memo, this);
  notes_->setReadOnly(true);
  // The scroll bar is forced on when the memo has more than four lines, e.g. four newlines make
  // five lines.
  notes_->setVerticalScrollBarPolicy(info.Memo.count('\n') + 1 > 4 ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
  layout->addWidget(notes_);
  status_ = new QLabel(this);
  status_->hide();
  layout->addWidget(status_);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->hide();
  layout->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  yes_ = new QPushButton("是", this);
  no_ = new QPushButton("否", this);
  stop_ = new QPushButton("停止", this);
  stop_->hide();
  buttons->addWidget(yes_);
  buttons->addWidget(no_);
  buttons->addWidget(stop_);
  layout->addLayout(buttons);
  connect(yes_, &QPushButton::clicked, this, &Tfm_autoupdate::YesClick);
  connect(no_, &QPushButton::clicked, this, &QDialog::reject);
  connect(stop_, &QPushButton::clicked, this, &Tfm_autoupdate::StopClick);
}

void Tfm_autoupdate::YesClick() {
  if (updater_) return;
  yes_->hide();
  no_->hide();
  status_->setText("下载中...");
  status_->show();
  progress_->show();
  stop_->show();
  TUpdateOptions options = options_;
  // Automatic selects the download and backup names used for the check at start.
  options.Automatic = true;
  updater_ = new TUpdater(options, this);
  connect(updater_, &TUpdater::Progress, this, [this](qint64 received, qint64 total) {
    progress_->setValue(total > 0 ? int(std::clamp<qint64>(received * 100 / total, 0, 100)) : 0);
  });
  connect(updater_, &TUpdater::Done, this, [this](TUpdater::Outcome outcome, const QString& message) {
    if (outcome == TUpdater::Outcome::Installed) {
      complete_ = true;
      accept();
      return;
    }
    // After "停止" a failure is closed quietly; any outcome other than Installed rejects the dialog.
    if (outcome == TUpdater::Outcome::Failed && !stopping_)
      Say(message.isEmpty() ? "自动下载更新连接服务器失败,请检查网络设置!"
                            : "自动下载更新连接服务器失败,请检查网络设置!\n" + message);
    reject();
  });
  updater_->Install(info_);
}

void Tfm_autoupdate::StopClick() {
  if (!updater_) return;
  if (AskOkCancel("是否确认停止下载更新?") != Answer::Ok) return;
  stopping_ = true;
  // Unlike Tfm_update, the dialog stays open here until the updater reports Done.
  updater_->Abort();
}

// --- entry points ----------------------------------------------------------------------

bool RunManualUpdate(const QString& programFile, const QString& version, QWidget* parent) {
  const QString iniPath = UpdateIniPath(programFile);
  const TUpdateIni ini = ReadUpdateIni(iniPath);
  TUpdateOptions options;
  options.Server = ini.Server;
  options.CaFile = ini.CaFile;
  options.RunningVersion = version;
  options.ProgramFile = programFile;
  // No proxy is set in these options; StartUpdate adds it from the dialog's boxes.
  Tfm_update dialog(ini, options, parent);
  dialog.exec();
  // A write failure is reported but does not change the returned result.
  if (dialog.SettingsSaved() && !WriteUpdateIni(iniPath, dialog.Settings()))
    Say("无法保存升级设置：" + iniPath);
  return dialog.UpdateComplete();
}

void StartAutomaticUpdateCheck(const QString& programFile, const QString& version, QWidget* parent,
                               const std::function<void(bool)>& done) {
  const TUpdateIni ini = ReadUpdateIni(UpdateIniPath(programFile));
  // Returns without calling done, so callers must not wait for it when auto-check is off.
  if (!ini.AutoUpdate) return;
  TUpdateOptions options;
  options.Server = ini.Server;
  options.CaFile = ini.CaFile;
  options.ProxyHost = ini.HaveProxy ? ini.Proxy : QString();
  options.ProxyPort = ini.HaveProxy ? ini.ProxyPort : 0;
  options.RunningVersion = version;
  options.ProgramFile = programFile;
  options.Automatic = true;
  // The checker lives under parent and removes itself via deleteLater once the description
  // arrives; parent is also the connection's context, so the handler does not run after parent is
  // gone.
  auto* checker = new TUpdater(options, parent);
  QObject::connect(
      checker, &TUpdater::DescriptionRead, parent,
      [checker, options, parent, done](bool ok, const TUpdateInfo& info, bool newer, const QString&) {
        checker->deleteLater();
        if (!ok) {
          Say("在线升级连接服务器失败,请检查网络!");
          done(false);
          return;
        }
        if (!newer) {
          done(false);
          return;
        }
        // The captured options carry the proxy and Automatic flag into the offer, which runs
        // modally inside this handler before done is called.
        Tfm_autoupdate offer(info, options, parent);
        offer.exec();
        done(offer.UpdateComplete());
      });
  checker->ReadDescription();
}

}  // namespace varuno
