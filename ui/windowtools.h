// Small helpers shared by the program's windows.
#pragma once

#include "text/strings.h"

#include <QScreen>
#include <QString>
#include <QWidget>

namespace tiefbild::ui {

// Text n of the string table in the current language.
inline QString T(int n) { return QString::fromStdString(text::Text(n)); }

// Puts `window` in the middle of the screen it is on.
inline void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

}  // namespace tiefbild::ui
