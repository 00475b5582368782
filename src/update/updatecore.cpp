/*
 * Holds the update logic that needs no network. It parses and checks the tagged update
 * description, compares versions on their fourth field, and builds the description address. It
 * reads and writes the hand-editable update ini, names the download and backup files, and verifies
 * a downloaded file. It then swaps that file into the program's place, keeping a backup. TUpdater
 * calls these functions in order: ParseUpdateDescription, then VerifyDownload, then
 * InstallDownloadedProgram.
 */
#include "update/updatecore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <map>

namespace varuno {

namespace {

// The text between <tag> and </tag>; null when either is missing.
QString Tagged(const QString& text, const QString& tag) {
  const QString open = "<" + tag + ">", close = "</" + tag + ">";
  const qsizetype a = text.indexOf(open, 0, Qt::CaseInsensitive);
  if (a < 0) return {};
  const qsizetype from = a + open.size();
  const qsizetype b = text.indexOf(close, from, Qt::CaseInsensitive);
  if (b < 0) return {};
  return text.mid(from, b - from);
}

QString ProgramSuffix() {
#ifdef Q_OS_WIN
  return ".exe";
#else
  return {};
#endif
}

}  // namespace

int GetVerNum(const QString& version) {
  const QStringList parts = version.trimmed().split('.');
  if (parts.size() < 4) return 0;
  bool ok = false;
  const int n = parts[3].trimmed().toInt(&ok);
  return ok && n > 0 ? n : 0;
}

bool IsNewerVersion(const QString& offered, const QString& running) {
  return GetVerNum(offered) > GetVerNum(running);
}

bool IsSafeUpdateUrl(const QString& url) {
  // The URL must parse in strict mode, use an https scheme in any case, and name a host.
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  return u.isValid() && u.scheme().compare("https", Qt::CaseInsensitive) == 0 && !u.host().isEmpty();
}

bool ParseUpdateDescription(const QByteArray& bytes, TUpdateInfo* out, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // The size is checked before decoding, so an oversized reply is rejected without being turned
  // into text.
  if (bytes.size() > kMaxDescriptionBytes) return fail("升级说明文件过大，不是有效的升级说明。");
  const QString text = QString::fromUtf8(bytes);
  TUpdateInfo info;
  info.Version = Tagged(text, "ver").trimmed();
  info.Url = Tagged(text, "url").trimmed();
  info.Memo = Tagged(text, "memo").trimmed();
  // Since GetVerNum returns 0 for anything unusable, this rejects versions with fewer than four
  // fields and non-positive builds.
  if (info.Version.isEmpty() || GetVerNum(info.Version) <= 0)
    return fail("升级说明中的版本号无法识别：" + info.Version.left(40));
  if (!IsSafeUpdateUrl(info.Url)) return fail("升级说明中的下载地址不是https地址，不能下载。");
  bool ok = false;
  const QString size = Tagged(text, "size").trimmed();
  info.Size = size.toLongLong(&ok);
  // The size must parse and lie in 1..kMaxProgramBytes, because it later serves as the download's
  // byte limit.
  if (!ok || info.Size <= 0 || info.Size > kMaxProgramBytes) return fail("升级说明中没有有效的文件大小。");
  // The digest is lowercased first, so an uppercase digest passes the 64-hex-digit check and later
  // matches the lowercase output of toHex().
  info.Sha256 = Tagged(text, "sha256").trimmed().toLower().toLatin1();
  static const QRegularExpression hex("^[0-9a-f]{64}$");
  if (!hex.match(QString::fromLatin1(info.Sha256)).hasMatch())
    return fail("升级说明中没有有效的SHA-256校验值。");
  *out = info;
  return true;
}

QString UpdateDescriptionUrl(const QString& server) {
  QString s = server.trimmed();
  if (!s.endsWith('/')) s += '/';
  return s + kUpdateDescriptionPath;
}

// A small ini reader and writer: section names here have spaces, which
// QSettings would escape, and the file must stay readable by hand.
TUpdateIni ReadUpdateIni(const QString& path) {
  TUpdateIni ini;
  QFile f(path);
  // An unreadable file, or one over 64 KiB, yields a TUpdateIni with its default values.
  if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return ini;
  std::map<QString, QString> values;  // "section/key" (lower case) → value
  QString section;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    // Section and key names are lowercased. A key before any section is stored as "/key", and a
    // later duplicate overwrites an earlier one.
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    // Lines without '=' are skipped, and so are lines whose key would be empty.
    if (eq <= 0) continue;
    values[section + "/" + line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
  }
  auto get = [&](const char* key) {
    // The lookup key is lowercased too, so "ProxyPort" matches "proxyport=8080" in the file.
    auto it = values.find(QString::fromLatin1(key).toLower());
    return it == values.end() ? QString() : it->second;
  };
  auto flag = [](const QString& v) { return v == "1" || v.compare("true", Qt::CaseInsensitive) == 0; };
  ini.HaveProxy = flag(get("proxy information/have_dl"));
  ini.Proxy = get("proxy information/proxy");
  // A missing or non-numeric port gives 0.
  ini.ProxyPort = get("proxy information/ProxyPort").toInt();
  ini.AutoUpdate = flag(get("automatism information/autopdate"));
  const QString server = get("update information/server");
  // An empty or missing server keeps the default in TUpdateIni.
  if (!server.isEmpty()) ini.Server = server;
  ini.CaFile = get("update information/cafile");
  return ini;
}

bool WriteUpdateIni(const QString& path, const TUpdateIni& ini) {
  // QSaveFile replaces the target only on commit, so a failure leaves the old file intact.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QString text;
  QTextStream s(&text);
  auto b = [](bool v) { return v ? "1" : "0"; };
  s << "[proxy information]\n"
    << "have_dl=" << b(ini.HaveProxy) << "\n"
    << "proxy=" << ini.Proxy << "\n"
    << "ProxyPort=" << ini.ProxyPort << "\n\n"
    << "[automatism information]\n"
    << "autopdate=" << b(ini.AutoUpdate) << "\n\n"
    << "[update information]\n"
    << "server=" << ini.Server << "\n"
    << "cafile=" << ini.CaFile << "\n";
  s.flush();
  f.write(text.toUtf8());
  return f.commit();
}

QString UpdateDownloadName(bool automatic) {
  return QString(automatic ? "tempduvo" : "tempdaDava") + ProgramSuffix();
}
QString UpdateBackupName(bool automatic) {
  return QString(automatic ? "kyduvobak" : "daDavaBak") + ProgramSuffix();
}

bool VerifyDownload(const QString& file, const TUpdateInfo& info, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return fail("无法读取下载的文件：" + file);
  // The size is compared first, which rejects a wrong-length file without hashing it.
  if (f.size() != info.Size)
    return fail(
        QString("下载的文件大小不对（%1 字节，应为 %2 字节），没有安装。").arg(f.size()).arg(info.Size));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return fail("无法读取下载的文件：" + file);
  if (hash.result().toHex() != info.Sha256) return fail("下载的文件校验值(SHA-256)不符，没有安装。");
  return true;
}

bool InstallDownloadedProgram(const QString& downloaded, const QString& programFile,
                              const QString& backupFile, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!QFileInfo::exists(downloaded)) return fail("找不到下载的文件：" + downloaded);
  const QFileInfo program(programFile);
  // Any old backup is removed first, because QFile::rename does not overwrite an existing target.
  if (QFileInfo::exists(backupFile) && !QFile::remove(backupFile))
    return fail("无法删除旧的备份文件：" + backupFile);
  // The download gets the program's permissions before it takes its name,
  // so the program file is never a file that cannot be started.
  if (program.exists()) QFile::setPermissions(downloaded, QFile::permissions(programFile));
  if (program.exists() && !QFile::rename(programFile, backupFile))
    return fail("无法把程序文件改名为备份：" + backupFile);
  if (!QFile::rename(downloaded, programFile)) {
    // When the download cannot take the program's name, the backup is renamed back, so the program
    // file exists again.
    if (program.exists()) QFile::rename(backupFile, programFile);
    return fail("无法安装新的程序文件：" + programFile);
  }
  return true;
}

}  // namespace varuno
