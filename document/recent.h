// The recent-files list: the four depth-map files loaded last, newest first, kept as keys "1"
// to "4" of the settings file's "Recent" section (an absent key is an empty entry). Loading a
// file moves its path to entry 1: the entries before its old place (or all four, when it was
// not listed) move down one, so the oldest drops out and no path is listed twice. Paths are
// matched exactly where the file system tells letter case apart (without regard to it on
// Windows and macOS, where the one found takes its new spelling):
//   A, B, C opened in turn        -> C B A
//   then B again                  -> B C A
//   /d/CASE.txt, then /d/case.txt  -> /d/case.txt /d/CASE.txt (two files here)
// Entries are used as read: not trimmed, and only the last of two equal entries is replaced.
// A path holding CR, LF or NUL cannot be stored; remembering it changes nothing. The list is
// changed in one write of the settings file, from the entries it holds at that moment, so a
// path remembered by another copy of the program meanwhile is kept.
#pragma once

#include <array>
#include <string>

#include "document/settings.h"

namespace tiefbild::document {

inline constexpr int kRecentCount = 4;

// Entry 1 is element 0.
std::array<std::string, kRecentCount> ReadRecent(const Settings& settings);

// Stored when the list was written (or the path cannot be stored at all: Refused).
SettingsWrite RememberRecent(Settings& settings, const std::string& path);

}  // namespace tiefbild::document
