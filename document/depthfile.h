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
// The window takes depth maps up to kWindowLimits: so many characters, so many stereogram lines
// built from them, and so long a line (bench/ui_bench.cpp shows what the largest of each kind
// cost). A depth map is measured as it will read back from its file, where a lone CR or LF has
// become CR LF, so a text within the limits saves to a file that opens again.
//
// Failures are values (FileError, files.h): an error number, the limit a text goes beyond and,
// where the system gave one, its reason; the window puts them into words. Files are read and
// written through the file layer (files.h), with its refusals and its atomic replacement; a file
// too large for the limits is refused with 7 naming the limit. Writing refuses a text beyond the
// limits (7), so the program never writes a file it would not open.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/filepath.h"
#include "document/files.h"

namespace tiefbild::document {

struct DepthMapSize {
    std::size_t characters = 0;   // lone CRs and LFs counted as CR LF
    std::size_t rows = 0;         // the stereogram lines the builder makes of it
    std::size_t longestLine = 0;  // characters between two CR LF, lone CRs and LFs included
};

// "12\r\n345" -> {7, 2, 3}; "" -> {0, 0, 0}; "1\n2" -> {4, 2, 3}; 130 digits -> {130, 2, 130}.
DepthMapSize MeasureDepthMap(std::string_view text);

// One line of a depth map, without CR LF (lone CRs and LFs may be in it); `last` when it ends
// the text. "12\r3" -> {5, 2, 4}.
DepthMapSize MeasureLine(std::string_view line, bool last);

inline constexpr DepthMapSize kWindowLimits = {4 * 1024 * 1024, 65536, 256 * 1024};

// The stereogram box takes as many lines as the window builds, each as long as a depth map's
// line may be, and as many characters as the largest stereogram the window builds holds (lines
// of at most 80 characters and their CR LF): whatever a build put there can be pasted back.
inline constexpr DepthMapSize kStereogramLimits = {65536 * 82, 65536, 256 * 1024};

// A text as the stereogram box holds it, with `length` characters at `start` replaced by `with`:
// its characters, its lines (`rows`; a line ends at CR LF, LF or a lone CR, and the text after
// the last break is a line of its own) and its longest line.
//   ("12\r\n34", 0, 0, "5\n") -> {8, 3, 2}
DepthMapSize MeasureLinesAfter(std::string_view text, std::size_t start, std::size_t length,
                               std::string_view with);

// The first limit `size` goes beyond, if any.
std::optional<DepthMapLimit> ExceededLimit(const DepthMapSize& size,
                                           const DepthMapSize& limits = kWindowLimits);

// The allowed value of one limit.
std::size_t LimitValue(DepthMapLimit limit, const DepthMapSize& limits = kWindowLimits);

struct LoadResult {
    std::string text;  // empty when error is set
    std::optional<FileError> error;
};

LoadResult ReadDepthFile(const QString& path, const DepthMapSize& limits = kWindowLimits,
                         FileSystem& files = Disk());

// Writes text and CR LF; nullopt on success.
std::optional<FileError> WriteDepthFile(const QString& path, std::string_view text,
                                        const DepthMapSize& limits = kWindowLimits,
                                        FileSystem& files = Disk());

}  // namespace tiefbild::document
