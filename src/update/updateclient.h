#pragma once
// The network side of the online update: one https transfer at a time
// (TUpdateClient), and the whole flow of a check (TUpdater): read the
// description, decide whether it offers a newer version, download it beside
// the program, check its size and SHA-256, and only then put it in the
// program's place.
#include <QObject>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include "update/updatecore.h"

class QIODevice;
class QNetworkAccessManager;
#include <QNetworkReply>
class QFile;

namespace varuno {

class TUpdateClient : public QObject {
  Q_OBJECT
 public:
  explicit TUpdateClient(QObject* parent = nullptr);
  ~TUpdateClient() override;

  // An HTTP proxy; an empty host means none (the system's proxy is not used
  // either, so what "update.ini" says is what happens).
  void SetProxy(const QString& host, int port);
  // Extra certificates to trust, besides the system's (PEM file).
  bool SetCaFile(const QString& path);
  // A transfer that receives nothing for this long fails.
  void SetTimeout(int ms) { timeoutMs_ = ms; }

  // Fetches an https address into `sink`, at most `maxBytes`. Finished is
  // emitted once, also for an address that is refused at once.
  void Get(const QString& url, QIODevice* sink, qint64 maxBytes);
  void Abort();
  bool Busy() const { return reply_ != nullptr; }

 signals:
  void Progress(qint64 received, qint64 total);
  void Finished(bool ok, bool aborted, const QString& error);

 private:
  void OnReadyRead();
  void OnFinished();
  void Fail(const QString& error);

  QNetworkAccessManager* manager_;
  QPointer<QNetworkReply> reply_;
  QIODevice* sink_ = nullptr;
  qint64 maxBytes_ = 0;
  qint64 received_ = 0;
  bool aborted_ = false;
  QString error_;
  int timeoutMs_ = 30000;
  QList<QSslCertificate> caCertificates_;
};

struct TUpdateOptions {
  QString Server = kDefaultUpdateServer;
  QString CaFile;
  QString ProxyHost;  // empty: no proxy
  int ProxyPort = 0;
  QString RunningVersion;
  QString ProgramFile;  // the program file to replace
  bool Automatic = false;
  int TimeoutMs = 30000;
};

class TUpdater : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Installed, UpToDate, Failed, Aborted };

  explicit TUpdater(const TUpdateOptions& options, QObject* parent = nullptr);
  ~TUpdater() override;

  // Reads the description; DescriptionRead follows.
  void ReadDescription();
  // Downloads the program the description names, checks and installs it;
  // Done follows. The program file is only touched when the download is
  // complete and matches the description.
  void Install(const TUpdateInfo& info);
  void Abort();

  const QString& DownloadPath() const { return downloadPath_; }

 signals:
  void DescriptionRead(bool ok, const varuno::TUpdateInfo& info, bool newer, const QString& error);
  void Progress(qint64 received, qint64 total);
  void Done(varuno::TUpdater::Outcome outcome, const QString& message);

 private:
  void RemoveDownload();

  TUpdateOptions options_;
  TUpdateClient* client_;
  QByteArray description_;
  QIODevice* buffer_ = nullptr;
  QFile* file_ = nullptr;
  QString downloadPath_;
};

}  // namespace varuno
