// Depth-map files: plain Windows-1252 text, lines of digits. Writing puts the text followed by
// one CR LF; reading joins the file's lines with CR LF, so a file written here reads back as
// exactly the text that was saved. A line ends at CR LF, at a lone CR or at a lone LF (the
// line end of files written by other programs on this system), and the line end of the last
// line is not part of the text:
//   "12\r\n34\r\n"     -> "12\r\n34"
//   "12\r\n34\r\n\r\n" -> "12\r\n34\r\n"
//   "12\n34\r56"       -> "12\r\n34\r\n56"
// Texts are the file's bytes, not converted; the boxes show them as Windows-1252.
//
// Failures are values: an error number and an English description, as the load and save
// messages show them. Reading refuses, before it reads a byte, a missing file (53), a file it
// may not read (70), a directory or anything else that is not a regular file (75) and a file
// larger than kMaxDepthFileSize (7); a read that fails part-way gives 57. Writing goes through
// a temporary file that replaces the old one only when complete, so a failed save leaves the
// old file intact; a full disk gives 61, any other failure 75 with the system's reason.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiefbild::document {

inline constexpr std::uint64_t kMaxDepthFileSize = 16 * 1024 * 1024;

inline constexpr int kErrFileTooLarge = 7;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;

struct FileError {
    int number;
    std::string description;
};

struct LoadResult {
    std::string text;  // empty when error is set
    std::optional<FileError> error;
};

LoadResult ReadDepthFile(const QString& path);

// Writes text and CR LF; nullopt on success.
std::optional<FileError> WriteDepthFile(const QString& path, std::string_view text);

}  // namespace tiefbild::document
