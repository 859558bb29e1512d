#include "document/depthfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/depthfile.h"
#include "engine/depthmap.h"

namespace tiefbild::document {
namespace {

FileError OpenFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {kErrFileNotFound};
        case EACCES:
        case EPERM:
            return {kErrPermissionDenied};
        default:
            return {kErrPathFileAccess};
    }
}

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

bool IsDiskFull(int error, const QString& reason) {
    return error == ENOSPC || error == EDQUOT || reason == qt_error_string(ENOSPC) ||
           reason == qt_error_string(EDQUOT);
}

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

LoadResult ReadDepthFile(const QString& path, const DepthMapSize& limits) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0')) return Failed({kErrFileNotFound});

    // Not blocking, so a FIFO is turned away by the check below instead of stalling the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(OpenFailure(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failed({kErrPathFileAccess});
    }
    // The file holds the text and the CR LF after it, and reading never makes a text shorter
    // than the file less that CR LF.
    const std::uint64_t maxFileSize = static_cast<std::uint64_t>(limits.characters) + 2;
    if (static_cast<std::uint64_t>(info.st_size) > maxFileSize) {
        ::close(fd);
        return Failed(TooLarge(DepthMapLimit::Characters));
    }

    // Read up to one byte beyond the limit, to notice a file that grew since it was measured.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > maxFileSize) break;
            bytes.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(2 * length, maxFileSize + 1)));
        }
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return Failed({kErrDeviceIo});
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > maxFileSize) return Failed(TooLarge(DepthMapLimit::Characters));
    bytes.resize(length);
    std::string text = engine::NormaliseDepthFile(bytes);
    if (const auto limit = ExceededLimit(MeasureDepthMap(text), limits)) {
        return Failed(TooLarge(*limit));
    }
    return {std::move(text), std::nullopt};
}

std::optional<FileError> WriteDepthFile(const QString& path, std::string_view text,
                                        const DepthMapSize& limits) {
    if (const auto limit = ExceededLimit(MeasureDepthMap(text), limits)) return TooLarge(*limit);
    QSaveFile file(path);
    // A file the user may write in a folder the user may not write has no room for the
    // temporary file beside it; writing in place is then the only way to save it.
    file.setDirectWriteFallback(true);
    // A short write leaves the device without an error of its own; errno then tells why.
    const auto failure = [&file](int error) -> FileError {
        QString reason = file.errorString();
        if (file.error() == QFileDevice::NoError || reason.isEmpty()) {
            reason = error != 0 ? qt_error_string(error) : QString();
        }
        if (IsDiskFull(error, reason)) return {kErrDiskFull};
        return {kErrPathFileAccess, std::nullopt, reason.toStdString()};
    };

    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return failure(errno);
    std::string bytes;
    bytes.reserve(text.size() + 2);
    bytes.append(text);
    bytes += "\r\n";
    errno = 0;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        const FileError error = failure(errno);
        file.cancelWriting();
        return error;
    }
    errno = 0;
    if (!file.commit()) return failure(errno);
    return std::nullopt;
}

}  // namespace tiefbild::document
