// Small helpers shared by the program's windows.
#pragma once

#include <QDir>
#include <QFont>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "text/strings.h"

namespace tiefbild::ui {

using text::Text;

// An entry of the string table in the current language.
inline QString T(Text name) { return QString::fromStdString(text::Entry(name)); }

// The look the program's dialogs share: a tool window with a title and a close box, in the
// bold 8.25-point face the dialogs were drawn for.
inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

inline void StyleDialog(QWidget& dialog, const QString& name) {
    dialog.setObjectName(name);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    dialog.setFont(font);
}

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
