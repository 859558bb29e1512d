#include "document/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tiefbild::document {
namespace {

namespace fs = std::filesystem;

// The system has no error number for "a device or FIFO where a file was meant"; this is the
// reason given beside error 75 then.
constexpr const char* kNotRegularFile = "Not a regular file";
constexpr const char* kReplacedMeanwhile = "The file was replaced while it was written";
constexpr const char* kNoBackup =
    "The old content could not be kept anywhere while the file is written in place";

// Temporary files and backups carry this after the file's name, then the writer's pid, so a
// later write knows them and can tell whether the process that made them is gone.
constexpr const char* kTag = ".tiefbild-";
constexpr std::size_t kTagSize = 10;
// The longest tail after the name: the tag, a pid and a counter of up to 10 digits each.
constexpr std::size_t kLongestTail = kTagSize + 10 + 1 + 10 + 4;  // ".tiefbild-P-N.tmp"
constexpr int kMostLinks = 40;                                    // as the kernel's own limit
constexpr std::size_t kCopyPiece = 1 << 20;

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

fs::path Folder(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : "."; }

// The name cut to `room` bytes, never inside a UTF-8 sequence.
std::string Shortened(const std::string& name, std::size_t room) {
    if (name.size() <= room) return name;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::size_t NameLimit(const fs::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

bool ProcessGone(long pid) {
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the writer calls its own files for one target, in one folder: "<lead><name>.tiefbild-"
// then "<pid>-<n>.tmp" for a temporary file, "<pid>.bak" for the old content of a file written
// in place. The name is shortened so that the longest such name fits the folder's limit.
struct OwnNames {
    std::string prefix;

    OwnNames(const std::string& lead, const std::string& name, const fs::path& folder) {
        const std::size_t limit = NameLimit(folder);
        const std::size_t room =
            limit > lead.size() + kLongestTail + 1 ? limit - lead.size() - kLongestTail : 1;
        prefix = lead + Shortened(name, room) + kTag;
    }
    std::string Temporary(unsigned counter) const {
        return prefix + std::to_string(::getpid()) + "-" + std::to_string(counter) + ".tmp";
    }
    std::string Backup() const { return prefix + std::to_string(::getpid()) + ".bak"; }
    // The pid of a temporary file's (or, with backup, a backup's) maker; 0 for other names.
    long Maker(const std::string& entry, bool backup) const {
        if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
        std::string_view tail(entry);
        tail.remove_prefix(prefix.size());
        const std::string_view end = backup ? ".bak" : ".tmp";
        if (tail.size() <= end.size() || tail.substr(tail.size() - end.size()) != end) return 0;
        tail.remove_suffix(end.size());
        std::string_view pid = tail;
        if (!backup) {
            const auto dash = tail.find('-');
            if (dash == std::string_view::npos || !AllDigits(tail.substr(dash + 1))) return 0;
            pid = tail.substr(0, dash);
        }
        if (!AllDigits(pid) || pid.size() > 10) return 0;
        return std::stol(std::string(pid));
    }
};

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// Where the old content of a file written in place is kept when not beside it: the user's
// cache, else the temporary folder. Names there start with a hash of the file's absolute path.
std::vector<fs::path> BackupFolders() {
    std::vector<fs::path> folders;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        folders.push_back(fs::path(cache) / "tiefbild");
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        folders.push_back(fs::path(home) / ".cache" / "tiefbild");
    }
    const char* temporary = std::getenv("TMPDIR");
    folders.push_back(temporary && *temporary == '/' ? temporary : "/tmp");
    return folders;
}

std::string PathHash(const fs::path& file) {
    std::error_code ignored;
    const std::string bytes = fs::absolute(file, ignored).lexically_normal().native();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 15];
    return text + "-";
}

// Each place a backup of `file` may be kept, as its folder and the names used there.
std::vector<std::pair<fs::path, OwnNames>> BackupPlaces(const fs::path& file) {
    const std::string name = file.filename().native();
    std::vector<std::pair<fs::path, OwnNames>> places;
    places.emplace_back(Folder(file), OwnNames(".", name, Folder(file)));
    for (const fs::path& folder : BackupFolders()) {
        places.emplace_back(folder, OwnNames(PathHash(file), name, folder));
    }
    return places;
}

// Temporary files that a process which is gone left beside `file` or among its backups
// (killed during a save, or while it copied the old content).
void RemoveLeftovers(const fs::path& file) {
    for (const auto& [folder, names] : BackupPlaces(file)) {
        for (const std::string& entry : Entries(folder)) {
            if (ProcessGone(names.Maker(entry, false))) ::unlink((folder / entry).c_str());
        }
    }
}

// The file a name stands for once symbolic links are followed, also when the last one points
// nowhere yet (it is written there, and the link stays). A loop of links gives ELOOP.
struct Target {
    fs::path path;
    bool exists = false;
    struct stat info {};
};

std::optional<FileError> Resolve(const fs::path& file, Target& target) {
    fs::path current = file;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return WriteFailure(errno);
            target.path = current;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = {current, true, info};
            return std::nullopt;
        }
        if (links == kMostLinks) return SystemFailure(kErrPathFileAccess, ELOOP);
        std::string to(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), to.data(), to.size());
        if (length < 0) return WriteFailure(errno);
        to.resize(static_cast<std::size_t>(length));
        current = fs::path(to).is_absolute() ? fs::path(to) : Folder(current) / to;
    }
}

// The names of a file's extended attributes (ACLs among them); nullopt when they cannot be
// read. A file system without them has none.
std::optional<std::vector<std::string>> AttributeNames(const char* path, int fd) {
    for (;;) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                    : ::listxattr(path, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // it grew in between
        if (got < 0) return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            names.emplace_back(list.c_str() + at);
            at += names.back().size() + 1;
        }
        return names;
    }
}

std::optional<std::string> Attribute(const char* path, int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name.c_str(), nullptr, 0)
                                     : ::getxattr(path, name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fd >= 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                                    : ::getxattr(path, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// Gives the new file (fd) exactly the old file's extended attributes: its ACL and user.*
// attributes, and none it took from its folder (a default ACL). False where that is not
// possible, for then the old file is written in place instead.
bool CopyAttributes(const fs::path& old, int fd) {
    const auto names = AttributeNames(old.c_str(), -1);
    if (!names) return false;
    for (const std::string& name : *names) {
        const auto value = Attribute(old.c_str(), -1, name);
        if (!value) return false;
        if (Attribute(nullptr, fd, name) == value) continue;
        if (::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0) return false;
    }
    const auto taken = AttributeNames(nullptr, fd);
    if (!taken) return false;
    for (const std::string& name : *taken) {
        if (std::find(names->begin(), names->end(), name) != names->end()) continue;
        if (::fremovexattr(fd, name.c_str()) != 0) return false;
    }
    return true;
}

bool WriteRaw(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

// Copies `size` bytes from the start of `from` to the start of `to`; false (and errno) when a
// read or write fails.
bool CopyBytes(int from, int to, off_t size) {
    std::string piece(static_cast<std::size_t>(std::min<off_t>(size, kCopyPiece)), '\0');
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(from, piece.data(), piece.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;  // it shrank meanwhile: what there was is copied
        if (!WriteRaw(to, piece.data(), static_cast<std::size_t>(got), at)) return false;
        at += got;
    }
    return true;
}

// Gives a finished copy its name, never over a file of that name (an older backup, of a process
// that had the same pid).
bool Publish(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename so: a second link, then the first one goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// So that the rename itself survives a crash; not every file system can sync a folder.
void SyncFolder(const fs::path& file) {
    const int fd = ::open(Folder(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
