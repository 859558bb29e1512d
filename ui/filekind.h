// What a file holds, judged by its first bytes and never by its name: a picture in a format the
// program reads (PNG, JPEG, GIF, BMP, PGM, ...), text (no NUL byte in its first 64 KiB, as
// depth maps and stereograms are), or something else (an archive, a program, UTF-16 text).
//   "12\r\n34\r\n" -> Text      "\x89PNG\r\n\x1a\n..." -> Picture      "PK\x03\x04\0..." -> Other
// A file that cannot be read is Unreadable; the loader then reports why in its own words.
#pragma once

#include <QString>

namespace tiefbild::ui {

enum class FileKind { Text, Picture, Other, Unreadable };

FileKind KindOfFile(const QString& path);

}  // namespace tiefbild::ui
