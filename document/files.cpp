#include "document/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace tiefbild::document {
namespace {

// The system has no error number for "a device or FIFO where a file was meant"; this is the
// reason given beside error 75 then.
constexpr const char* kNotRegularFile = "Not a regular file";

std::string SystemReason(int error) { return qt_error_string(error).toStdString(); }

FileError ReadFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {kErrFileNotFound, std::nullopt, SystemReason(error)};
        case EACCES:
        case EPERM:
            return {kErrPermissionDenied, std::nullopt, SystemReason(error)};
        default:
            return {kErrPathFileAccess, std::nullopt, SystemReason(error)};
    }
}

// A full disk is told by its number alone: its words ("Disk full") say all there is.
FileError WriteFailure(int error) {
    if (error == ENOSPC || error == EDQUOT) return {kErrDiskFull};
    return {kErrPathFileAccess, std::nullopt, SystemReason(error)};
}

FileError NotARegularFile(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return {kErrPathFileAccess, std::nullopt, SystemReason(EISDIR)};
    return {kErrPathFileAccess, std::nullopt, kNotRegularFile};
}

// A new name beside the file for each attempt: the pid tells copies of the program apart, the
// counter writes within one.
std::filesystem::path TemporaryName(const std::filesystem::path& file, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + file.filename().string() + ".tiefbild-" + std::to_string(::getpid()) +
                       "-" + std::to_string(counter++) + "-" + std::to_string(attempt);
    return file.parent_path() / name;
}

// So that the rename itself survives a crash; not every file system can sync a folder.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileBytes DiskFileSystem::Read(const std::filesystem::path& file, std::uint64_t maxBytes) {
    FileBytes result;
    if (file.empty()) {
        result.error = ReadFailure(ENOENT);
        return result;
    }
    // Not blocking, so a FIFO is turned away by the check below instead of stalling the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = ReadFailure(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.error = NotARegularFile(info);
        return result;
    }
    const auto tooLarge = [&result] {
        result.error = FileError{kErrFileTooLarge, std::nullopt, SystemReason(EFBIG)};
        return result;
    };
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    // Read up to one byte beyond the cap, to notice a file that grew since it was measured.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > maxBytes) break;
            bytes.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(2 * static_cast<std::uint64_t>(length), maxBytes + 1)));
        }
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            result.error = FileError{kErrDeviceIo, std::nullopt, SystemReason(error)};
            return result;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > maxBytes) return tooLarge();
    bytes.resize(length);
    result.bytes = std::move(bytes);
    return result;
}

long DiskFileSystem::WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
}

int DiskFileSystem::Sync(int fd) { return ::fsync(fd); }

std::optional<FileError> DiskFileSystem::WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        errno = 0;
        const long written = WriteSome(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return WriteFailure(written < 0 ? errno : EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // A file system that cannot sync (some pseudo file systems) says so with EINVAL; the data
    // was written all the same. Any other failure means it may not be on the disk.
    if (Sync(fd) != 0 && errno != EINVAL) return WriteFailure(errno);
    return std::nullopt;
}

std::optional<FileError> DiskFileSystem::WriteInPlace(const std::filesystem::path& file,
                                                      std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return WriteFailure(errno);
    // Space for the new content is taken before the old is overwritten, so a full disk fails
    // here with the old file intact. File systems that cannot reserve space are written anyway.
    if (!bytes.empty() && ::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        const FileError error = WriteFailure(errno);
        ::close(fd);
        return error;
    }
    auto error = WriteAll(fd, bytes);
    if (!error && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = WriteFailure(errno);
    }
    if (::close(fd) != 0 && !error) error = WriteFailure(errno);
    return error;
}

std::optional<FileError> DiskFileSystem::Write(const std::filesystem::path& file,
                                               std::string_view bytes) {
    if (file.empty() || !file.has_filename()) return WriteFailure(ENOENT);
    struct stat old {};
    const bool existed = ::stat(file.c_str(), &old) == 0;
    std::filesystem::path target = file;
    if (existed) {
        if (!S_ISREG(old.st_mode)) return NotARegularFile(old);
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            return WriteFailure(errno);
        }
        // A link stays a link: its target is what gets replaced.
        if (char* real = ::realpath(file.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }

    std::filesystem::path temporary;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = TemporaryName(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // No room for a temporary file beside a file that may be written: in place, then.
        if (existed && (errno == EACCES || errno == EPERM)) return WriteInPlace(target, bytes);
        return WriteFailure(errno);
    }
    if (existed) {
        if (::geteuid() == 0) {
            // Not every file system knows owners; the content matters more than who owns it.
            [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
    auto error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !error) error = WriteFailure(errno);
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = WriteFailure(errno);
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    SyncFolder(target);
    return std::nullopt;
}

FileSystem& Disk() {
    static DiskFileSystem disk;
    return disk;
}

// A byte that is not part of valid UTF-8 travels in the text as the lone surrogate U+DC80 +
// (byte - 0x80): no real character, and one a valid name never holds, so the way back is
// exact.
constexpr char16_t kEscapedByte = 0xDC00;

std::filesystem::path FilePath(const QString& path) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
            bytes += static_cast<char>(unit - kEscapedByte);
            continue;
        }
        // Everything else (a surrogate pair among it) as UTF-8.
        const qsizetype length =
            QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        bytes += path.mid(i, length).toUtf8().toStdString();
        i += length - 1;
    }
    return std::filesystem::path(std::move(bytes));
}

QString PathText(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not valid UTF-8.
        const bool valid = length == 1 || (length == 2) ||
                           (length == 3 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) ||
                           (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
        if (length == 0 || !valid) {
            text += QChar(static_cast<char16_t>(kEscapedByte + lead));
            ++i;
            continue;
        }
        const char32_t one[] = {code};
        text += QString::fromUcs4(one, 1);
        i += length;
    }
    return text;
}

}  // namespace tiefbild::document
