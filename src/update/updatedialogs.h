#pragma once
// The two update windows: the manual check "在线升级..." with its proxy
// settings (Tfm_update), and the offer after the automatic check at start
// (Tfm_autoupdate). Both run a TUpdater and report whether the program file
// was replaced.
#include <QDialog>
#include <array>

#include "update/updateclient.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace varuno {

class Tfm_update : public QDialog {
  Q_OBJECT
 public:
  // `ini` gives the proxy and the auto-check flag shown; `options` the
  // server, version and program file to replace.
  Tfm_update(const TUpdateIni& ini, const TUpdateOptions& options, QWidget* parent = nullptr);

  // The settings as the dialog holds them (proxy, port, auto check).
  TUpdateIni Settings() const;
  // True when the settings are to be written back to "update.ini".
  bool SettingsSaved() const { return saved_; }
  // True when the program file was replaced.
  bool UpdateComplete() const { return complete_; }

  // The "升级" button: checks the proxy boxes and starts the check.
  void StartUpdate();
  // The "停止" button.
  void StopClick();

  QCheckBox* ProxyBox() const { return proxy_; }
  QLineEdit* AddressBox(int i) const { return address_[i]; }
  QLineEdit* PortBox() const { return port_; }
  QCheckBox* AutoBox() const { return auto_; }
  QLabel* StatusLabel() const { return status_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  bool CheckProxy();
  void Finish(TUpdater::Outcome outcome, const QString& message);
  void ShowDownloading();

  TUpdateIni ini_;
  TUpdateOptions options_;
  TUpdater* updater_ = nullptr;
  QCheckBox* proxy_;
  QLabel* addressLabel_;
  std::array<QLineEdit*, 4> address_{};
  QLabel* portLabel_;
  QLineEdit* port_;
  QCheckBox* auto_;
  QWidget* settingsArea_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* start_;
  QPushButton* stop_;
  bool changed_ = false;
  bool saved_ = false;
  bool complete_ = false;
  bool stopping_ = false;
  bool finished_ = false;
};

class Tfm_autoupdate : public QDialog {
  Q_OBJECT
 public:
  Tfm_autoupdate(const TUpdateInfo& info, const TUpdateOptions& options, QWidget* parent = nullptr);
  bool UpdateComplete() const { return complete_; }
  // "是": downloads and installs.
  void YesClick();
  void StopClick();
  QPlainTextEdit* Notes() const { return notes_; }

 private:
  TUpdateInfo info_;
  TUpdateOptions options_;
  TUpdater* updater_ = nullptr;
  QPlainTextEdit* notes_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* stop_;
  bool complete_ = false;
  bool stopping_ = false;
};

// The manual check from the main menu: reads "update.ini" beside the
// program, shows Tfm_update, writes the settings back when saved. True when
// the program file was replaced (the caller restarts the program).
bool RunManualUpdate(const QString& programFile, const QString& version, QWidget* parent);
// The check at start when "update.ini" asks for it: quietly reads the
// description and offers a newer version. `done(replaced)` is called at the
// end (not at all when no check runs).
void StartAutomaticUpdateCheck(const QString& programFile, const QString& version, QWidget* parent,
                               const std::function<void(bool replaced)>& done);
// "update.ini" beside the program file.
QString UpdateIniPath(const QString& programFile);

}  // namespace varuno
