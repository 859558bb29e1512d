#include "ui/filekind.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace tiefbild::ui {

FileKind KindOfFile(const QString& path) {
    constexpr qint64 kLookAt = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileKind::Unreadable;
    QByteArray head = file.read(kLookAt);
    if (head.isEmpty() && file.error() != QFileDevice::NoError) return FileKind::Unreadable;
    // Formats Qt recognises by their content alone; a text picture format (a plain PGM or XPM)
    // counts as a picture too, since it is one.
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    if (!QImageReader::imageFormat(&buffer).isEmpty()) return FileKind::Picture;
    return head.contains('\0') ? FileKind::Other : FileKind::Text;
}

}  // namespace tiefbild::ui
