#include "document/depthfile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/depthfile.h"
#include "engine/depthmap.h"

namespace tiefbild::document {
namespace {

FileError TooLarge(DepthMapLimit limit) { return {kErrFileTooLarge, limit}; }

// Stereogram lines the builder makes of one line of `length` characters: a row of 64 cells,
// then the next character passed over; a line that ends in a line break also ends a row
// there, while the last line's rows end with the text.
std::size_t RowsOfLine(std::size_t length, bool last) {
    constexpr std::size_t kStep = engine::kRowCells + 1;
    if (!last) return 1 + length / kStep;
    return (length + kStep - 1) / kStep;
}

LoadResult Failed(FileError error) { return {std::string(), std::move(error)}; }

}  // namespace

DepthMapSize MeasureLine(std::string_view line, bool last) {
    DepthMapSize size{line.size(), 0, line.size()};
    std::size_t part = 0;  // characters since the last lone break
    for (const char c : line) {
        if (c == '\r' || c == '\n') {
            ++size.characters;  // comes back as CR LF
            size.rows += RowsOfLine(part, false);
            part = 0;
        } else {
            ++part;
        }
    }
    // A text that ends in a line break still gets the row of its empty last line.
    size.rows += !last ? RowsOfLine(part, false) : part == 0 ? 1 : RowsOfLine(part, true);
    return size;
}

DepthMapSize MeasureDepthMap(std::string_view text) {
    DepthMapSize size;
    if (text.empty()) return size;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = text.find("\r\n", from);
        const bool last = to == std::string_view::npos;
        const DepthMapSize line =
            MeasureLine(text.substr(from, last ? std::string_view::npos : to - from), last);
        size.characters += line.characters + (last ? 0 : 2);
        size.rows += line.rows;
        size.longestLine = std::max(size.longestLine, line.longestLine);
        if (last) return size;
        from = to + 2;
    }
}

DepthMapSize MeasureLinesAfter(std::string_view text, std::size_t start, std::size_t length,
                               std::string_view with) {
    start = std::min(start, text.size());
    length = std::min(length, text.size() - start);
    DepthMapSize size{text.size() - length + with.size(), 1, 0};
    std::size_t line = 0;
    bool afterCr = false;
    const auto take = [&](std::string_view part) {
        for (const char c : part) {
            if (c == '\n' && afterCr) {
                afterCr = false;  // the CR already ended the line
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                size.longestLine = std::max(size.longestLine, line);
                ++size.rows;
                line = 0;
            } else {
                ++line;
            }
        }
    };
    take(text.substr(0, start));
    take(with);
    take(text.substr(start + length));
    size.longestLine = std::max(size.longestLine, line);
    return size;
}

std::optional<DepthMapLimit> ExceededLimit(const DepthMapSize& size, const DepthMapSize& limits) {
    if (size.characters > limits.characters) return DepthMapLimit::Characters;
    if (size.rows > limits.rows) return DepthMapLimit::Rows;
    if (size.longestLine > limits.longestLine) return DepthMapLimit::LineLength;
    return std::nullopt;
}

std::size_t LimitValue(DepthMapLimit limit, const DepthMapSize& limits) {
    switch (limit) {
        case DepthMapLimit::Characters:
            return limits.characters;
        case DepthMapLimit::Rows:
            return limits.rows;
        case DepthMapLimit::LineLength:
            return limits.longestLine;
    }
    return 0;
}

LoadResult ReadDepthFile(const QString& path, const DepthMapSize& limits, FileSystem& files) {
    const std::filesystem::path file = FilePath(path);
    if (file.empty() || file.native().find('\0') != std::string::npos) {
        return Failed({kErrFileNotFound});
    }
    // The file holds the text and the CR LF after it, and reading never makes a text shorter
    // than the file less that CR LF.
    const std::uint64_t maxFileSize = static_cast<std::uint64_t>(limits.characters) + 2;
    FileBytes read = files.Read(file, maxFileSize);
    if (read.error) {
        if (read.error->number == kErrFileTooLarge)
            return Failed(TooLarge(DepthMapLimit::Characters));
        // The window words these by their number alone.
        return Failed({read.error->number});
    }
    std::string text = engine::NormaliseDepthFile(read.bytes);
    if (const auto limit = ExceededLimit(MeasureDepthMap(text), limits)) {
        return Failed(TooLarge(*limit));
    }
    return {std::move(text), std::nullopt};
}

std::optional<FileError> WriteDepthFile(const QString& path, std::string_view text,
                                        const DepthMapSize& limits, FileSystem& files) {
    if (const auto limit = ExceededLimit(MeasureDepthMap(text), limits)) return TooLarge(*limit);
    std::string bytes;
    bytes.reserve(text.size() + 2);
    bytes.append(text);
    bytes += "\r\n";
    return files.Write(FilePath(path), bytes);
}

}  // namespace tiefbild::document
