/*
 * Picks the help folder: help/ beside the executable wins, and the copy counts as installed only
 * when that is absent and ../share/tiefbild/help exists.
 */
#include "platform/programfiles.h"

#include <QDir>
#include <QFileInfo>

namespace tiefbild::platform {

namespace {

QString Beside(const QString& programDir) {
    QString dir = programDir.trimmed();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + QStringLiteral("help");
}

QString Installed(const QString& programDir) {
    // cleanPath folds the "..": "/usr/bin" gives "/usr/share/tiefbild/help".
    return QDir::cleanPath(programDir.trimmed() + QStringLiteral("/../share/tiefbild/help"));
}

}  // namespace

bool IsInstalledCopy(const QString& programDir) {
    return !QFileInfo(Beside(programDir)).isDir() && QFileInfo(Installed(programDir)).isDir();
}

QString HelpRoot(const QString& programDir) {
    return IsInstalledCopy(programDir) ? Installed(programDir) : Beside(programDir);
}

}  // namespace tiefbild::platform
