// Reading and writing one value of a classic INI file: sections in brackets, one key=value per
// line, ';' or '#' starting a comment line. Section and key names are compared without regard
// to letter case; blanks around a value are dropped when it is read. Values are bytes, passed
// through unchanged (the program keeps UTF-8 in them).
//
// A write loads the whole file, changes or adds the one key and writes the whole file back
// atomically, so a failed write leaves the old file as it was. Other sections, keys and comment
// lines survive a write (lines that are neither entries nor comments are dropped). A file that
// is not text, cannot be read, is not a regular file or is larger than kMaxIniFileSize reads as
// if the key were absent and is never overwritten. A write that would break the line structure
// of the file is refused and changes nothing: a value, key or section holding CR, LF or NUL, a
// key holding '=' or starting with '[', ';' or '#', a section holding ']', and an empty or
// blank-edged key or section name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tiefbild::platform {

inline constexpr std::uintmax_t kMaxIniFileSize = 16 * 1024 * 1024;

// nullopt when the file, the section or the key is missing (or the file cannot be read).
std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key);

// Creates the file when it is missing (not its directory). False when nothing was written.
bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value);

}  // namespace tiefbild::platform
