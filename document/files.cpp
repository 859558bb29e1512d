#include "document/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "document/fileplaces.h"

namespace tiefbild::document {
namespace {

namespace fs = std::filesystem;
using namespace places;

constexpr const char* kReplacedMeanwhile = "The file was replaced while it was written";
constexpr const char* kNoBackup =
    "The old content could not be kept anywhere while the file is written in place";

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

// One file being replaced: either a temporary file beside it, renamed over it at Commit, or
// the file itself, written in place with its old content kept in a backup until Commit.
class DiskFileWriter : public FileWriter {
public:
    DiskFileWriter(DiskFileSystem& disk, std::filesystem::path target)
        : m_disk(disk), m_target(std::move(target)) {}
    ~DiskFileWriter() override {
        if (m_inPlace && !m_committed) Restore();
        Discard();
    }
    DiskFileWriter(const DiskFileWriter&) = delete;
    DiskFileWriter& operator=(const DiskFileWriter&) = delete;

    // Opens the temporary file; false (and errno) when there is none.
    bool OpenTemporary() {
        static std::atomic<unsigned> counter{0};
        const fs::path folder = Folder(m_target);
        const OwnNames names(".", m_target.filename().native(), folder);
        for (unsigned attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
            m_temporary = folder / names.Temporary(counter++);
            m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) m_temporary.clear();
        return m_fd >= 0;
    }

    // Gives the temporary file the old file's owner, group, mode, ACL and extended attributes;
    // false when any of them cannot be kept (the temporary file is gone then).
    bool TakeOver(const struct stat& old) {
        struct stat mine {};
        if (::fstat(m_fd, &mine) != 0) return Dropped();
        if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
            // Only root gives a file away; a member of the old group may give it that group.
            const uid_t owner = mine.st_uid != old.st_uid ? old.st_uid : static_cast<uid_t>(-1);
            const gid_t group = mine.st_gid != old.st_gid ? old.st_gid : static_cast<gid_t>(-1);
            if (::fchown(m_fd, owner, group) != 0) return Dropped();
        }
        // The mode after the ACL, which sets the group bits; both agree for a copied ACL.
        if (!CopyAttributes(m_target, m_fd)) return Dropped();
        if (::fchmod(m_fd, old.st_mode & 07777) != 0) return Dropped();
        // The system may drop what it does not allow (a set-group-ID bit, say) without a word.
        if (::fstat(m_fd, &mine) != 0 || mine.st_uid != old.st_uid || mine.st_gid != old.st_gid ||
            (mine.st_mode & 07777) != (old.st_mode & 07777)) {
            return Dropped();
        }
        return true;
    }

    // Opens the file itself and keeps its old content: in a backup file (beside it, else in
    // the user's cache or the temporary folder), and with `size` known, by reserving that much
    // space first, so a full disk is found before a byte changes. Refuses when neither way back
    // exists.
    std::optional<FileError> OpenInPlace(std::optional<std::uint64_t> size) {
        m_inPlace = true;
        m_fd = ::open(m_target.c_str(), O_RDWR | O_CLOEXEC);
        const bool readable = m_fd >= 0;
        if (!readable) m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0) return WriteFailure(errno);
        if (!S_ISREG(info.st_mode)) return NotARegularFile(info);
        m_oldSize = info.st_size;
        int backupError = readable ? 0 : EACCES;
        if (readable) backupError = KeepOldContent();
        bool reserved = false;
        if (size && *size > 0) {
            if (::fallocate(m_fd, 0, 0, static_cast<off_t>(*size)) == 0) {
                reserved = true;
            } else if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
                const FileError error = WriteFailure(errno);
                ::ftruncate(m_fd, m_oldSize);  // a reservation beyond the end is given back
                return error;
            }
        }
        if (m_backup.empty() && !reserved) {
            if (backupError == ENOSPC || backupError == EDQUOT) return FileError{kErrDiskFull};
            return FileError{kErrPathFileAccess, std::nullopt, kNoBackup, 0};
        }
        return std::nullopt;
    }

    std::optional<FileError> Append(std::string_view bytes) override {
        if (m_error || m_committed) return m_error;
        m_error = m_disk.WriteAll(m_fd, bytes);
        if (m_error) {
            if (m_inPlace) Restore();
            Discard();
        } else {
            m_written += static_cast<off_t>(bytes.size());
        }
        return m_error;
    }

    std::optional<FileError> Commit() override {
        if (m_error || m_committed) return m_error;
        if (m_inPlace) return CommitInPlace();
        m_committed = true;
        m_error = m_disk.SyncFile(m_fd);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && !m_error) m_error = WriteFailure(errno);
        // Something else may have taken the file's place during a long write (a FIFO, a
        // folder): it is not replaced.
        struct stat now {};
        if (!m_error && ::lstat(m_target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
            m_error = NotARegularFile(now);
        }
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
    bool Dropped() {
        Discard();
        return false;
    }

    // The backup of the old content; 0 when it is kept, else the errno of the last place tried.
    // It is copied under a temporary name and takes the backup's name only once whole, so a
    // backup is always all of the old content (a crash while copying leaves a leftover).
    int KeepOldContent() {
        static std::atomic<unsigned> counter{0};
        int error = 0;
        for (const auto& [folder, names] : BackupPlaces(m_target)) {
            if (folder != Folder(m_target)) {
                ::mkdir(folder.parent_path().c_str(), 0700);  // ~/.cache on a new account
                ::mkdir(folder.c_str(), 0700);
            }
            const fs::path copy = folder / names.Temporary(counter++);
            const fs::path backup = folder / names.Backup();
            const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                error = errno;
                continue;
            }
            bool kept = CopyBytes(m_fd, fd, m_oldSize) && ::fsync(fd) == 0;
            if (!kept) error = errno;
            if (::close(fd) != 0 && kept) {
                kept = false;
                error = errno;
            }
            if (kept && !Publish(copy, backup)) {
                kept = false;
                error = errno;
            }
            if (kept) {
                m_backup = backup;
                SyncFolder(backup);
                return 0;
            }
            ::unlink(copy.c_str());
        }
        return error;
    }

    std::optional<FileError> CommitInPlace() {
        m_error = m_disk.SyncFile(m_fd);
        if (!m_error && ::ftruncate(m_fd, m_written) != 0) m_error = WriteFailure(errno);
        if (!m_error) m_error = m_disk.SyncFile(m_fd);
        // The name must still lead to the file written: something put in its place meanwhile (a
        // FIFO, another file) would leave the new content where no one finds it.
        struct stat written {
        }, now{};
        if (!m_error && ::fstat(m_fd, &written) == 0 && ::stat(m_target.c_str(), &now) != 0) {
            m_error = WriteFailure(errno);
        } else if (!m_error && !S_ISREG(now.st_mode)) {
            m_error = NotARegularFile(now);
        } else if (!m_error && (now.st_dev != written.st_dev || now.st_ino != written.st_ino)) {
            m_error = FileError{kErrPathFileAccess, std::nullopt, kReplacedMeanwhile, 0};
        }
        if (m_error) {
            Restore();
            Discard();
            return m_error;
        }
        m_committed = true;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) m_error = WriteFailure(errno);
        if (!m_backup.empty()) ::unlink(m_backup.c_str());
        m_backup.clear();
        return m_error;
    }

    // Puts the old content back after a failed or dropped in-place write. The blocks it needs
    // are the old file's own, so a full disk does not stop it; where it fails all the same, the
    // backup stays where it is.
    void Restore() {
        if (m_fd < 0 || m_backup.empty()) return;
        const int from = ::open(m_backup.c_str(), O_RDONLY | O_CLOEXEC);
        if (from < 0) return;
        const bool restored = CopyBytes(from, m_fd, m_oldSize) &&
                              ::ftruncate(m_fd, m_oldSize) == 0 && ::fsync(m_fd) == 0;
        ::close(from);
        if (restored) {
            ::unlink(m_backup.c_str());
            m_backup.clear();
        }
    }

    void Discard() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }

    DiskFileSystem& m_disk;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::filesystem::path m_backup;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_committed = false;
    off_t m_oldSize = 0;
    off_t m_written = 0;
    std::optional<FileError> m_error;
};

StartedWrite DiskFileSystem::Start(const std::filesystem::path& file,
                                   std::optional<std::uint64_t> size) {
    const auto refuse = [](FileError error) { return StartedWrite{nullptr, std::move(error)}; };
    if (file.empty() || !file.has_filename()) return refuse(WriteFailure(ENOENT));
    Target target;
    if (auto error = Resolve(file, target)) return refuse(*error);
    if (target.exists) {
        if (!S_ISREG(target.info.st_mode)) return refuse(NotARegularFile(target.info));
        if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
            return refuse(WriteFailure(errno));
        }
    }
    RemoveLeftovers(target.path);
    StartedWrite started{std::make_unique<DiskFileWriter>(*this, target.path), std::nullopt,
                         InterruptedSaves(target.path)};
    auto& writer = static_cast<DiskFileWriter&>(*started.writer);
    if (!target.exists) {
        if (!writer.OpenTemporary()) return refuse(WriteFailure(errno));
        return started;
    }
    // A second link would be split from the file, and a new file might not get the old one's
    // owner, group, ACL or attributes, or find no room in the folder: then the file itself.
    bool inPlace = target.info.st_nlink > 1;
    if (!inPlace && !writer.OpenTemporary()) {
        if (errno != EACCES && errno != EPERM) return refuse(WriteFailure(errno));
        inPlace = true;
    }
    if (!inPlace && !writer.TakeOver(target.info)) inPlace = true;
    if (inPlace) {
        if (auto error = writer.OpenInPlace(size)) return refuse(*error);
    }
    return started;
}

StartedWrite DiskFileSystem::StartWrite(const std::filesystem::path& file) {
    return Start(file, std::nullopt);
}

std::optional<FileError> DiskFileSystem::Write(const std::filesystem::path& file,
                                               std::string_view bytes) {
    StartedWrite started = Start(file, bytes.size());
    if (started.error) return started.error;
    if (auto error = started.writer->Append(bytes)) return error;
    return started.writer->Commit();
}

std::vector<std::filesystem::path> DiskFileSystem::InterruptedSaves(
    const std::filesystem::path& file) {
    Target target;
    if (Resolve(file, target)) return {};
    std::vector<fs::path> found;
    for (const auto& [folder, names] : BackupPlaces(target.path)) {
        for (const std::string& entry : Entries(folder)) {
            if (ProcessGone(names.Maker(entry, true))) found.push_back(folder / entry);
        }
    }
    return found;
}

std::optional<FileStamp> DiskFileSystem::Stamp(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_size),
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileSystem& Disk() {
    static DiskFileSystem disk;
    return disk;
}

}  // namespace tiefbild::document
