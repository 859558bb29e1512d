#include "document/fileplaces.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tiefbild::document::places {

// The system has no error number for "a device or FIFO where a file was meant"; this is the
// reason given beside error 75 then.
constexpr const char* kNotRegularFile = "Not a regular file";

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
static std::string Shortened(const std::string& name, std::size_t room) {
    if (name.size() <= room) return name;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

static std::size_t NameLimit(const fs::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

bool ProcessGone(long pid) {
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
           errno == ESRCH;
}

static bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

OwnNames::OwnNames(const std::string& lead, const std::string& name, const fs::path& folder) {
    const std::size_t limit = NameLimit(folder);
    const std::size_t room =
        limit > lead.size() + kLongestTail + 1 ? limit - lead.size() - kLongestTail : 1;
    prefix = lead + Shortened(name, room) + kTag;
}

std::string OwnNames::Temporary(unsigned counter) const {
    return prefix + std::to_string(::getpid()) + "-" + std::to_string(counter) + ".tmp";
}

std::string OwnNames::Backup() const { return prefix + std::to_string(::getpid()) + ".bak"; }

long OwnNames::Maker(const std::string& entry, bool backup) const {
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
static std::vector<fs::path> BackupFolders() {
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

static std::string PathHash(const fs::path& file) {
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
static std::optional<std::vector<std::string>> AttributeNames(const char* path, int fd) {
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

static std::optional<std::string> Attribute(const char* path, int fd, const std::string& name) {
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

static bool WriteRaw(int fd, const char* data, std::size_t size, off_t at) {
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

}  // namespace tiefbild::document::places
