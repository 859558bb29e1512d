// The file layer: every file the program reads whole or replaces whole (depth maps, the
// settings file, the maps tiefbild-map writes, the pictures and pages tiefbild-build writes) goes
// through one careful reader and one careful writer, behind the FileSystem interface that tests
// replace. It needs nothing but the C++ library and POSIX, so the Qt-free builder writes its
// files through it too (the window's QString paths are converted in filepath.h).
//
// Read refuses, before it reads a byte, a missing file (53), a file it may not read (70), a
// directory, device, FIFO or anything else that is not a regular file (75; a FIFO never stalls
// the open) and a file larger than its cap (7); a read that fails part-way gives 57. A file
// that grows while it is read is refused as too large, never taken beyond the cap.
//
// Write replaces a file so that a failure (a full disk, a failed write, sync or close) leaves
// the old file as it was, a crash leaves the old content whole somewhere, and the file keeps
// who may read or write it and where its links lead. As GLib's g_file_replace and Vim's
// 'backupcopy' (auto), it decides how:
// - Normally a new file is written to a temporary file in the same folder, synced, and renamed
//   over the old one when every byte is on the disk (a crash leaves the old or the new file).
//   First it takes the old file's owner and group (a member may give it the group; only root
//   the owner), mode, ACL and extended attributes, exactly; just before the rename it checks
//   that the name still holds a regular file.
// - Where that would lose something, the old file itself is written (in place): a second hard
//   link, an owner or group the saver cannot give back (another user's file in a shared or
//   sticky folder), an ACL or attribute that cannot be copied, a folder the saver may not
//   write. The old content is first copied whole to a backup (beside the file, else in
//   $XDG_CACHE_HOME/tiefbild or ~/.cache/tiefbild, else the temporary folder; mode 0600), put
//   back on any failure and removed after success; a crash leaves the file part new, part old,
//   and the backup. Where the size is known (Write), it is reserved first (fallocate), so a full
//   disk fails before a byte changes. With neither a backup nor a reservation the write is
//   refused and the file left alone. A file whose name led elsewhere by the end (a FIFO put in
//   its place) fails the write.
// - A symbolic link is followed, also a dangling one (its target is made), and stays; a loop of
//   links is refused (ELOOP). A device, FIFO or folder is never replaced, nor a file the
//   process may not write (70).
// - Temporary files are named ".NAME.tiefbild-PID-N.tmp", backups ".NAME.tiefbild-PID.bak"
//   (outside the file's folder led by a hash of its path instead of the dot), NAME shortened to
//   fit the folder's limit on names. Temporary files of processes that are gone are removed at
//   the next write to the same file; a backup of one that is gone (a write in place cut off by
//   a crash) is kept and named by InterruptedSaves and StartedWrite.
// A full disk gives 61, any other failure 75 with the system's reason.
//   Write("/maps/a.txt", "12\r\n")  on a full disk -> {61}, /maps/a.txt unchanged
//   Write("/dev/full", "12\r\n")                    -> {75, "Not a regular file"}
//
// StartWrite is the same writer for output too large to hold: the bytes are appended piece by
// piece (to the temporary file, or in place after the backup, never held in memory), and
// Commit puts them in place, with every check Write makes; a writer dropped without Commit
// leaves the old file as it was and nothing beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::document {

inline constexpr int kErrFileTooLarge = 7;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;

// Which of a depth map's limits a text goes beyond (see depthfile.h).
enum class DepthMapLimit { Characters, Rows, LineLength };

struct FileError {
    int number;
    std::optional<DepthMapLimit> limit = std::nullopt;  // for kErrFileTooLarge
    std::string reason = {};  // the system's reason, when it gave one; empty otherwise
    int system = 0;           // the errno behind reason, when there is one, for wording it anew
};

struct FileBytes {
    std::string bytes;  // the whole file; empty when error is set
    std::optional<FileError> error;
};

// One file being replaced piece by piece (see StartWrite).
class FileWriter {
public:
    virtual ~FileWriter() = default;
    // Adds bytes after those appended before; nullopt while all went well. After a failure
    // nothing more is written and Commit gives the same failure.
    virtual std::optional<FileError> Append(std::string_view bytes) = 0;
    // Puts the new file in place once every byte is on the disk; nullopt when it is.
    virtual std::optional<FileError> Commit() = 0;
};

struct StartedWrite {
    std::unique_ptr<FileWriter> writer;  // null when error is set
    std::optional<FileError> error;
    // Backups of the old content left by earlier writes to the same file that were cut off
    // (see InterruptedSaves).
    std::vector<std::filesystem::path> interrupted = {};
};

// What tells one state of a file from another: a file replaced or changed since has another.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The whole regular file, when it holds at most maxBytes bytes.
    virtual FileBytes Read(const std::filesystem::path& file, std::uint64_t maxBytes) = 0;
    // Replaces (or creates) the file with bytes; nullopt when every byte is on the disk.
    virtual std::optional<FileError> Write(const std::filesystem::path& file,
                                           std::string_view bytes) = 0;
    // The same, for bytes that come piece by piece. Refuses what Write refuses before it writes
    // a byte (a folder, a device, a file it may not write) at once.
    virtual StartedWrite StartWrite(const std::filesystem::path& file) = 0;
    // Backups that writes in place to this file left when their process died part-way: each
    // holds the file's content from before that write. None where the file system keeps none.
    virtual std::vector<std::filesystem::path> InterruptedSaves(const std::filesystem::path&) {
        return {};
    }
    // The file's stamp as it is now (links followed); nullopt when there is no such file or
    // the file system cannot tell.
    virtual std::optional<FileStamp> Stamp(const std::filesystem::path&) { return std::nullopt; }
};

// The file system itself. The bytes and the sync of a write go through WriteSome and Sync, so
// a test can make a real write fail part-way (a disk that fills after so many bytes).
class DiskFileSystem : public FileSystem {
public:
    FileBytes Read(const std::filesystem::path& file, std::uint64_t maxBytes) override;
    std::optional<FileError> Write(const std::filesystem::path& file,
                                   std::string_view bytes) override;
    StartedWrite StartWrite(const std::filesystem::path& file) override;
    std::vector<std::filesystem::path> InterruptedSaves(const std::filesystem::path& file) override;
    std::optional<FileStamp> Stamp(const std::filesystem::path& file) override;

protected:
    // As ::write and ::fsync: the count written, or -1 with errno set.
    virtual long WriteSome(int fd, const char* data, std::size_t size);
    virtual int Sync(int fd);

private:
    friend class DiskFileWriter;
    std::optional<FileError> WriteAll(int fd, std::string_view bytes);
    std::optional<FileError> SyncFile(int fd);
    // size: the whole size, when known.
    StartedWrite Start(const std::filesystem::path& file, std::optional<std::uint64_t> size);
};

FileSystem& Disk();

}  // namespace tiefbild::document
