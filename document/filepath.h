// The window's paths (QString) as the bytes the file layer (files.h) and the file system know
// them by, and back. Names are UTF-8; a byte that is not valid UTF-8 (a name written in another
// encoding) is carried in the text as one lone surrogate (U+DC80-U+DCFF), so every name survives
// the way there and back:
//   PathText("/maps/h\xC3\xB6he.txt") -> "/maps/höhe.txt"
//   PathText("/maps/\xFF.txt")        -> "/maps/\uDCFF.txt", and FilePath gives the bytes back
#pragma once

#include <QString>
#include <filesystem>

namespace tiefbild::document {

std::filesystem::path FilePath(const QString& path);
QString PathText(const std::filesystem::path& path);

}  // namespace tiefbild::document
