/*
 * Registers the plan file type with a freedesktop desktop by writing a shared-mime-info package
 * and a desktop entry under the data folder. Each file is written only when its bytes differ from
 * what is on disk. The cache refresh tools run only when a file was actually written.
 */
#include "shell/filetype.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace varuno {
namespace {

// Returns true without touching the file when it already holds exactly these bytes, so repeated
// starts cause no writes. Otherwise it creates the folder, rewrites the file, sets changed and
// returns whether every byte was written; changed is only ever set, never cleared.
bool WriteIfChanged(const QString& path, const QByteArray& content, bool& changed) {
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) return true;
  existing.close();
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  changed = true;
  return out.write(content) == content.size();
}

// A desktop entry's Exec value: the path quoted, with the characters the
// format reserves escaped.
QString QuoteExec(const QString& path) {
  QString p = path;
  // There are two levels of escaping: the Exec quoting puts a backslash before each reserved
  // character, and the file's string escaping then doubles every backslash. So one backslash
  // becomes four, and /opt/a$b is written as "/opt/a\\$b".
  p.replace("\\", "\\\\\\\\").replace("\"", "\\\\\"").replace("`", "\\\\`").replace("$", "\\\\$");
  return "\"" + p + "\"";
}

}  // namespace

bool RegisterPlanFileType(const QString& programPath, const QString& iconPath, QString dataHome) {
  // An empty dataHome falls back to the user's writable generic data folder; when there is none,
  // nothing is written.
  if (dataHome.isEmpty()) dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty()) return false;
  const QByteArray mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/x-varuno-plan\">\n"
      "    <comment>Varuno network plan</comment>\n"
      "    <comment xml:lang=\"zh_CN\">Varuno网络计划文件</comment>\n"
      "    <magic priority=\"60\"><match type=\"string\" offset=\"1\" value=\"spt\"/></magic>\n"
      "    <glob pattern=\"*.spt\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  QByteArray desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Varuno\n"
      "Name[zh_CN]=Varuno智能网络计划编制与管理软件\n"
      "Comment=Time-scaled network plans for construction projects\n"
      "Exec=" +
      QuoteExec(programPath).toUtf8() +
      " %f\n"
      "Icon=" +
      iconPath.toUtf8() +
      "\n"
      "MimeType=application/x-varuno-plan;\n"
      "Categories=Office;ProjectManagement;\n"
      "Terminal=false\n";
  bool changed = false;
  const QString mimeDir = dataHome + "/mime";
  const QString appDir = dataHome + "/applications";
  // A failure of either write returns at once, before any refresh tool is launched.
  if (!WriteIfChanged(mimeDir + "/packages/varuno-spt.xml", mime, changed)) return false;
  if (!WriteIfChanged(appDir + "/varuno.desktop", desktop, changed)) return false;
  if (changed) {
    // Refresh the desktop's caches when the tools are installed; not waited for.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
      QProcess::startDetached("update-mime-database", {mimeDir});
    if (!QStandardPaths::findExecutable("update-desktop-database").isEmpty())
      QProcess::startDetached("update-desktop-database", {appDir});
  }
  return true;
}

}  // namespace varuno
