/*
 * Runs the online update over HTTPS with Qt's network classes. TUpdateClient carries one transfer
 * at a time: Get streams the reply into a caller-supplied device, enforces a byte limit, and ends
 * with one Finished signal carrying ok, aborted and the first error recorded. TUpdater owns a
 * client and drives it twice. ReadDescription fills an in-memory buffer and parses it, and Install
 * downloads into a file beside the program, verifies it and swaps it in. Each step reconnects the
 * client's Finished to a fresh handler, so only the handler for the current step answers.
 */
#include "update/updateclient.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace varuno {

TUpdateClient::TUpdateClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
  // The system proxy is bypassed from the start, and SetProxy alone changes that.
  manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TUpdateClient::~TUpdateClient() {
  if (reply_) {
    // Disconnecting first keeps the finished signal that abort can raise from reaching OnFinished
    // while this object is being destroyed.
    reply_->disconnect(this);
    reply_->abort();
  }
}

void TUpdateClient::SetProxy(const QString& host, int port) {
  // A host of spaces counts as empty. The port is cast straight to quint16.
  if (host.trimmed().isEmpty())
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  else
    manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host.trimmed(), quint16(port)));
}

bool TUpdateClient::SetCaFile(const QString& path) {
  // An empty path succeeds and keeps the certificates already set. An unreadable file returns
  // false and also keeps them.
  if (path.trimmed().isEmpty()) return true;
  const QList<QSslCertificate> certs = QSslCertificate::fromPath(path.trimmed(), QSsl::Pem);
  if (certs.isEmpty()) return false;
  caCertificates_ = certs;
  return true;
}

// Per-transfer state is reset here. This expects no transfer in progress (Busy() false), since
// reply_ is simply replaced.
void TUpdateClient::Get(const QString& url, QIODevice* sink, qint64 maxBytes) {
  sink_ = sink;
  maxBytes_ = maxBytes;
  received_ = 0;
  aborted_ = false;
  error_.clear();
  // A refused address emits Finished before Get returns, so callers must connect to Finished
  // before calling Get, as TUpdater does.
  if (!IsSafeUpdateUrl(url)) {
    Fail("只能从https地址下载：" + url.left(200));
    emit Finished(false, false, error_);
    return;
  }
  QNetworkRequest request{QUrl(url.trimmed())};
  // Redirects are followed only to https.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(timeoutMs_);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  if (!caCertificates_.isEmpty()) ssl.addCaCertificates(caCertificates_);
  // Peer verification uses the system CAs plus any from SetCaFile.
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  request.setSslConfiguration(ssl);
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::readyRead, this, &TUpdateClient::OnReadyRead);
  connect(reply_, &QNetworkReply::downloadProgress, this, &TUpdateClient::Progress);
  connect(reply_, &QNetworkReply::finished, this, &TUpdateClient::OnFinished);
}

void TUpdateClient::Abort() {
  if (!reply_) return;
  // aborted_ is set before abort(), because abort can run OnFinished, which must already see the
  // flag.
  aborted_ = true;
  reply_->abort();
}

void TUpdateClient::Fail(const QString& error) {
  // The first error wins. When OnReadyRead stops an oversized reply, the cancellation error that
  // OnFinished sees afterwards does not replace the size message.
  if (error_.isEmpty()) error_ = error;
}

void TUpdateClient::OnReadyRead() {
  if (!reply_) return;
  const QByteArray chunk = reply_->readAll();
  received_ += chunk.size();
  // The limit is checked before writing. With maxBytes 100, a 20-byte chunk arriving after 90
  // bytes makes received_ 110, so that chunk never reaches the sink.
  if (received_ > maxBytes_) {
    Fail("服务器发送的数据比预期多，已停止。");
    reply_->abort();
    return;
  }
  if (sink_->write(chunk) != chunk.size()) {
    Fail("无法写入下载的文件：" + sink_->errorString());
    reply_->abort();
  }
}

void TUpdateClient::OnFinished() {
  // reply_ is cleared before Finished is emitted, so Busy() is false inside handlers and a handler
  // may start the next Get.
  QNetworkReply* reply = reply_;
  if (!reply) return;
  // Bytes still buffered in the reply are passed through the size check and written before the
  // result is judged.
  if (reply->bytesAvailable() > 0) OnReadyRead();
  reply_ = nullptr;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError)
    Fail(reply->errorString());
  else if (status != 200)
    Fail(QString("服务器回答 %1。").arg(status));
  else {
    // A transfer cut short is an error even when the connection closed
    // quietly.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without a Content-Length header this check is skipped; it then relies on maxBytes and on
    // later checks by the caller.
    if (length.isValid() && length.toLongLong() != received_)
      Fail(QString("下载不完整（收到 %1 字节，应为 %2 字节）。").arg(received_).arg(length.toLongLong()));
  }
  // deleteLater is used because this runs inside the reply's own finished signal.
  reply->deleteLater();
  const bool aborted = aborted_;
  // An aborted transfer reports neither ok nor an error text, even when Fail recorded one.
  emit Finished(error_.isEmpty() && !aborted, aborted, aborted ? QString() : error_);
}

// --- the whole flow --------------------------------------------------------------

TUpdater::TUpdater(const TUpdateOptions& options, QObject* parent)
    : QObject(parent), options_(options), client_(new TUpdateClient(this)) {
  client_->SetProxy(options.ProxyHost, options.ProxyPort);
  client_->SetCaFile(options.CaFile);
  client_->SetTimeout(options.TimeoutMs);
  connect(client_, &TUpdateClient::Progress, this, &TUpdater::Progress);
  // For a program at /opt/app/prog, the download goes to /opt/app/ plus the name
  // UpdateDownloadName picks.
  downloadPath_ =
      QFileInfo(options.ProgramFile).absoluteDir().filePath(UpdateDownloadName(options.Automatic));
}

TUpdater::~TUpdater() {
  // Disconnecting before the abort keeps handlers from emitting DescriptionRead or Done from a
  // half-destroyed object. RemoveDownload then deletes any partial file.
  client_->disconnect(this);
  client_->Abort();
  RemoveDownload();
}

void TUpdater::ReadDescription() {
  description_.clear();
  // Any buffer from an earlier read is deleted here. The new QBuffer writes into description_,
  // which was cleared just above.
  delete buffer_;
  auto* buffer = new QBuffer(&description_);
  buffer->open(QIODevice::WriteOnly);
  buffer_ = buffer;
  // This drops the handler left by an earlier ReadDescription or Install, so exactly one handler
  // answers this transfer.
  disconnect(client_, &TUpdateClient::Finished, this, nullptr);
  connect(client_, &TUpdateClient::Finished, this, [this](bool ok, bool aborted, const QString& error) {
    TUpdateInfo info;
    if (!ok) {
      emit DescriptionRead(false, info, false, aborted ? QString() : error);
      return;
    }
    QString why;
    if (!ParseUpdateDescription(description_, &info, &why)) {
      // A description without a readable version offers nothing newer.
      emit DescriptionRead(false, info, false, why);
      return;
    }
    // A newer version is judged on the fourth version field alone; see GetVerNum.
    emit DescriptionRead(true, info, IsNewerVersion(info.Version, options_.RunningVersion), QString());
  });
  client_->Get(UpdateDescriptionUrl(options_.Server), buffer_, kMaxDescriptionBytes);
}

void TUpdater::RemoveDownload() {
  if (file_) {
    file_->close();
    delete file_;
    file_ = nullptr;
  }
  // The file on disk is removed whether or not it was opened in this run, so a leftover from an
  // earlier run goes too.
  if (!downloadPath_.isEmpty() && QFileInfo::exists(downloadPath_)) QFile::remove(downloadPath_);
}

void TUpdater::Install(const TUpdateInfo& info) {
  // The step starts from no file, so Truncate opens a fresh file at the fixed path.
  RemoveDownload();
  file_ = new QFile(downloadPath_);
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    const QString why = "无法在程序文件夹中写入下载文件：" + downloadPath_;
    delete file_;
    file_ = nullptr;
    emit Done(Outcome::Failed, why);
    return;
  }
  disconnect(client_, &TUpdateClient::Finished, this, nullptr);
  connect(client_, &TUpdateClient::Finished, this, [this, info](bool ok, bool aborted, const QString& error) {
    // The flush comes before close, so a write failure still waiting in the buffer turns into a
    // failure. Otherwise a successful transfer would go on to verification.
    const bool flushed = file_ && file_->flush();
    if (file_) file_->close();
    delete file_;
    file_ = nullptr;
    if (aborted) {
      RemoveDownload();
      emit Done(Outcome::Aborted, QString());
      return;
    }
    if (!ok || !flushed) {
      RemoveDownload();
      emit Done(Outcome::Failed, ok ? "无法写入下载的文件。" : error);
      return;
    }
    QString why;
    // The program file is touched only after size and SHA-256 match. Any failure removes the
    // download and leaves the program as it was.
    if (!VerifyDownload(downloadPath_, info, &why) ||
        !InstallDownloadedProgram(
            downloadPath_, options_.ProgramFile,
            QFileInfo(options_.ProgramFile).absoluteDir().filePath(UpdateBackupName(options_.Automatic)),
            &why)) {
      RemoveDownload();
      emit Done(Outcome::Failed, why);
      return;
    }
    emit Done(Outcome::Installed, QString());
  });
  // The described size is the byte limit, so a server that sends more is stopped before the extra
  // bytes reach the file.
  client_->Get(info.Url, file_, info.Size);
}

void TUpdater::Abort() { client_->Abort(); }

}  // namespace varuno
