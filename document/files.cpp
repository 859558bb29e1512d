#include "document/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tiefbild::document {
namespace {

// The system has no error number for "a device or FIFO where a file was meant"; this is the
// reason given beside error 75 then.
constexpr const char* kNotRegularFile = "Not a regular file";

// The C library's words; the window words the error number anew in its own language.
FileError SystemFailure(int number, int error) {
    return {number, std::nullopt, std::strerror(error), error};
}

FileError ReadFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return SystemFailure(kErrFileNotFound, error);
        case EACCES:
        case EPERM:
            return SystemFailure(kErrPermissionDenied, error);
        default:
            return SystemFailure(kErrPathFileAccess, error);
    }
}

// A full disk is told by its number alone: its words ("Disk full") say all there is.
FileError WriteFailure(int error) {
    if (error == ENOSPC || error == EDQUOT) return {kErrDiskFull};
    return SystemFailure(kErrPathFileAccess, error);
}

FileError NotARegularFile(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return SystemFailure(kErrPathFileAccess, EISDIR);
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
        result.error = SystemFailure(kErrFileTooLarge, EFBIG);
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
            result.error = SystemFailure(kErrDeviceIo, error);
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
    return std::nullopt;
}

std::optional<FileError> DiskFileSystem::SyncFile(int fd) {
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
    if (!error) error = SyncFile(fd);
    if (!error && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = WriteFailure(errno);
    }
    if (::close(fd) != 0 && !error) error = WriteFailure(errno);
    return error;
}

// The temporary file beside the target, or, with no room for one beside a writable file, the
// bytes held for WriteInPlace.
class DiskFileWriter : public FileWriter {
public:
    DiskFileWriter(DiskFileSystem& disk, std::filesystem::path target) :
        m_disk(disk), m_target(std::move(target)) {}
    ~DiskFileWriter() override { Discard(); }
    DiskFileWriter(const DiskFileWriter&) = delete;
    DiskFileWriter& operator=(const DiskFileWriter&) = delete;

    // Opens the temporary file; false (and errno) when there is none.
    bool Open() {
        for (unsigned attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
            m_temporary = TemporaryName(m_target, attempt);
            m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) m_temporary.clear();
        return m_fd >= 0;
    }
    void HoldInstead() { m_inPlace = true; }
    // The old file's looks for the new one.
    void TakeOver(const struct stat& old) {
        if (::geteuid() == 0) {
            // Not every file system knows owners; the content matters more than who owns it.
            [[maybe_unused]] const int owned = ::fchown(m_fd, old.st_uid, old.st_gid);
        }
        ::fchmod(m_fd, old.st_mode & 07777);
    }

    std::optional<FileError> Append(std::string_view bytes) override {
        if (m_error || m_committed) return m_error;
        if (m_inPlace) {
            m_held.append(bytes);
        } else {
            m_error = m_disk.WriteAll(m_fd, bytes);
            if (m_error) Discard();
        }
        return m_error;
    }

    std::optional<FileError> Commit() override {
        if (m_error || m_committed) return m_error;
        m_committed = true;
        if (m_inPlace) {
            m_error = m_disk.WriteInPlace(m_target, m_held);
            m_held.clear();
            return m_error;
        }
        m_error = m_disk.SyncFile(m_fd);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && !m_error) m_error = WriteFailure(errno);
        if (!m_error && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            m_error = WriteFailure(errno);
        }
        if (m_error) {
            Discard();
            return m_error;
        }
        m_temporary.clear();
        SyncFolder(m_target);
        return std::nullopt;
    }

private:
    void Discard() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
        m_temporary.clear();
        m_held.clear();
    }

    DiskFileSystem& m_disk;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_committed = false;
    std::string m_held;
    std::optional<FileError> m_error;
};

StartedWrite DiskFileSystem::StartWrite(const std::filesystem::path& file) {
    const auto refuse = [](FileError error) { return StartedWrite{nullptr, std::move(error)}; };
    if (file.empty() || !file.has_filename()) return refuse(WriteFailure(ENOENT));
    struct stat old {};
    const bool existed = ::stat(file.c_str(), &old) == 0;
    std::filesystem::path target = file;
    if (existed) {
        if (!S_ISREG(old.st_mode)) return refuse(NotARegularFile(old));
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            return refuse(WriteFailure(errno));
        }
        // A link stays a link: its target is what gets replaced.
        if (char* real = ::realpath(file.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    auto writer = std::make_unique<DiskFileWriter>(*this, target);
    if (!writer->Open()) {
        // No room for a temporary file beside a file that may be written: in place, then.
        if (!existed || (errno != EACCES && errno != EPERM)) return refuse(WriteFailure(errno));
        writer->HoldInstead();
    } else if (existed) {
        writer->TakeOver(old);
    }
    return StartedWrite{std::move(writer), std::nullopt};
}

std::optional<FileError> DiskFileSystem::Write(const std::filesystem::path& file,
                                               std::string_view bytes) {
    StartedWrite started = StartWrite(file);
    if (started.error) return started.error;
    if (auto error = started.writer->Append(bytes)) return error;
    return started.writer->Commit();
}

FileSystem& Disk() {
    static DiskFileSystem disk;
    return disk;
}

}  // namespace tiefbild::document
