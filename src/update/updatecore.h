#pragma once
// Online update, the parts without network or widgets: the update
// description, version numbers, the "update.ini" settings, and checking and
// installing a downloaded program file.
//
// The description is a small text at <server>/kyupdate/daDava/daDavaUpdate.txt
// with tagged parts:
//   <ver>1.0.0.26</ver>
//   <url>https://host/path/program</url>
//   <size>12345678</size>
//   <sha256>64 hex digits</sha256>
//   <memo>what changed</memo>
// A download is installed only when its size and SHA-256 match the
// description, and only from https addresses.
#include <QByteArray>
#include <QString>

namespace varuno {

// The description's path below the server address.
inline constexpr const char* kUpdateDescriptionPath = "kyupdate/daDava/daDavaUpdate.txt";
// The server address used until "update.ini" names another: a placeholder
// that resolves nowhere, so a build nobody configured never reaches out.
inline constexpr const char* kDefaultUpdateServer = "https://update.varuno.invalid/";
// Largest description accepted, and largest program file.
inline constexpr qint64 kMaxDescriptionBytes = 64 * 1024;
inline constexpr qint64 kMaxProgramBytes = qint64(1) << 30;

struct TUpdateInfo {
  QString Version;
  QString Url;
  QString Memo;
  qint64 Size = -1;
  QByteArray Sha256;  // lower-case hex
};

// Reads the description. False with a message (in the program's language)
// when a part is missing or unusable: no version number, an address that is
// not https, no size or checksum.
bool ParseUpdateDescription(const QByteArray& text, TUpdateInfo* out, QString* error);

// The number after the third "." of a version text (1.0.0.25 → 25); 0 when
// there is none or it is not a number.
int GetVerNum(const QString& version);
// True when `offered` is a later version than `running`.
bool IsNewerVersion(const QString& offered, const QString& running);

// Only https addresses with a host are fetched.
bool IsSafeUpdateUrl(const QString& url);

// "update.ini" beside the program.
struct TUpdateIni {
  bool HaveProxy = false;   // "proxy information" / "have_dl"
  QString Proxy;            // "proxy information" / "proxy", dotted address
  int ProxyPort = 0;        // "proxy information" / "ProxyPort"
  bool AutoUpdate = false;  // "automatism information" / "autopdate"
  // "update information" / "server": the update server's address;
  // "cafile": extra certificates to trust (a company's own authority).
  QString Server = kDefaultUpdateServer;
  QString CaFile;
};
TUpdateIni ReadUpdateIni(const QString& path);
bool WriteUpdateIni(const QString& path, const TUpdateIni& ini);
// The description's address for a server address.
QString UpdateDescriptionUrl(const QString& server);

// The names used in the program's folder while it is replaced: the download
// and the previous program kept aside. `automatic` picks the names of the
// check at start. The platform's program suffix (".exe" on Windows) is kept.
QString UpdateDownloadName(bool automatic);
QString UpdateBackupName(bool automatic);

// Checks the downloaded file against the description: its size, then its
// SHA-256. False with the reason.
bool VerifyDownload(const QString& file, const TUpdateInfo& info, QString* error);
// Replaces `programFile` with the verified `downloaded` file: the old
// program is moved to `backupFile` (an older backup is removed first), then
// the download takes the program's name and permissions. When the second
// step fails the old program is moved back. False with the reason; the
// program file is then the old one.
bool InstallDownloadedProgram(const QString& downloaded, const QString& programFile,
                              const QString& backupFile, QString* error);

}  // namespace varuno
