#pragma once
// Makes ".spt" plan files open in Varuno from the desktop's file manager: a
// freedesktop MIME type and a desktop entry in the user's data folder.
#include <QString>

namespace varuno {

// Writes (when missing or different) "mime/packages/varuno-spt.xml" and
// "applications/varuno.desktop" under dataHome (the user's XDG data folder
// when empty) and asks the desktop databases to refresh. Returns false when
// the files could not be written.
bool RegisterPlanFileType(const QString& programPath, const QString& iconPath, QString dataHome = QString());

}  // namespace varuno
