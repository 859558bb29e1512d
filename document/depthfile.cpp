#include "document/depthfile.h"

#include "engine/depthfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace tiefbild::document {
namespace {

FileError OpenFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {kErrFileNotFound, "File not found"};
        case EACCES:
        case EPERM:
            return {kErrPermissionDenied, "Permission denied"};
        default:
            return {kErrPathFileAccess, "Path/File access error"};
    }
}

FileError TooLarge() {
    return {kErrFileTooLarge, "File too large for a depth map (more than 16 MiB)"};
}

LoadResult Failed(FileError error) { return {std::string(), std::move(error)}; }

bool IsDiskFull(int error, const QString& reason) {
    return error == ENOSPC || error == EDQUOT || reason == qt_error_string(ENOSPC) ||
           reason == qt_error_string(EDQUOT);
}

}  // namespace

LoadResult ReadDepthFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || name.contains('\0')) return Failed({kErrFileNotFound, "File not found"});

    // Not blocking, so a FIFO is turned away by the check below instead of stalling the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(OpenFailure(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failed({kErrPathFileAccess, "Path/File access error"});
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxDepthFileSize) {
        ::close(fd);
        return Failed(TooLarge());
    }

    // Read up to one byte beyond the limit, to notice a file that grew since it was measured.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > kMaxDepthFileSize) break;
            bytes.resize(std::min<std::size_t>(2 * length, kMaxDepthFileSize + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return Failed({kErrDeviceIo, "Device I/O error"});
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > kMaxDepthFileSize) return Failed(TooLarge());
    bytes.resize(length);
    return {engine::NormaliseDepthFile(bytes), std::nullopt};
}

std::optional<FileError> WriteDepthFile(const QString& path, std::string_view text) {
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
        if (IsDiskFull(error, reason)) return {kErrDiskFull, "Disk full"};
        if (reason.isEmpty()) return {kErrPathFileAccess, "Path/File access error"};
        return {kErrPathFileAccess, reason.toStdString()};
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
