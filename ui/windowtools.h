// Small helpers shared by the program's windows.
#pragma once

#include "text/strings.h"

#include <QDir>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace tiefbild::ui {

using text::Text;

// An entry of the string table in the current language.
inline QString T(Text name) { return QString::fromStdString(text::Entry(name)); }

// Puts `window` in the middle of the screen it is on.
inline void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

// `path` made absolute against the current folder (the one the program was started in); an
// absolute path comes back as it is.
inline QString AbsoluteFromStartFolder(const QString& path) {
    if (QDir::isAbsolutePath(path)) return path;
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

}  // namespace tiefbild::ui
