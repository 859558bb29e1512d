// Conversion between the program's Windows-1252 byte texts and QString. Both directions are
// table-driven and linear, so multi-megabyte depth maps and stereograms convert in
// milliseconds. FromCp1252 is exact for every byte; ToCp1252 is exact for every character of
// the code page and writes '?' for each character outside it (a surrogate pair counts as one
// character), reporting that through *ok.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tiefbild::platform {

QString FromCp1252(std::string_view bytes);

// *ok (when given) becomes false when at least one character had to be replaced by '?'.
std::string ToCp1252(const QString& text, bool* ok = nullptr);

// A text with its line breaks as the desktop writes them: every CR LF becomes LF; a lone CR or
// LF stays as it is.
QString ToDesktopLineEnds(const QString& text);

}  // namespace tiefbild::platform
