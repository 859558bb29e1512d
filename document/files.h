// The file layer: every file the program reads whole or replaces whole (depth maps, the
// settings file, the maps tiefbild-map writes, the pictures and pages tiefbild-build writes) goes
// through one careful reader and one atomic writer, behind the FileSystem interface that tests
// replace. It needs nothing but the C++ library and POSIX, so the Qt-free builder writes its
// files through it too (the window's QString paths are converted in filepath.h).
//
// Read refuses, before it reads a byte, a missing file (53), a file it may not read (70), a
// directory, device, FIFO or anything else that is not a regular file (75; a FIFO never stalls
// the open) and a file larger than its cap (7); a read that fails part-way gives 57. A file
// that grows while it is read is refused as too large, never taken beyond the cap.
//
// Write replaces a file through a temporary file beside it that takes the old file's place only
// when every byte of it reached the disk: each write, the sync and the close are checked, so a
// full disk or any other failure leaves the old file as it was and no temporary file behind.
// The new file keeps the old one's mode (and, written by root, its owner); a symbolic link is
// followed, so the link stays. It refuses an existing file the process may not write (rather
// than putting a new one in its place) and anything that is not a regular file: a device or a
// FIFO is never replaced by a regular file. A writable file in a folder that is not writable
// has no room for a temporary file: it is written in place, with its whole size reserved first
// so that a full disk is found before the old content is touched. A full disk gives 61, any
// other failure 75 with the system's reason.
//   Write("/maps/a.txt", "12\r\n")  on a full disk -> {61}, /maps/a.txt unchanged
//   Write("/dev/full", "12\r\n")                    -> {75, "Not a regular file"}
//
// StartWrite is the same writer for output too large to hold: the bytes are appended piece by
// piece to the temporary file, and Commit puts it in place, with every check Write makes; a
// writer dropped without Commit leaves the old file as it was and nothing beside it. Only in
// the in-place case above are the bytes held until Commit, which reserves their size then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
};

// The file system itself. The bytes and the sync of a write go through WriteSome and Sync, so
// a test can make a real write fail part-way (a disk that fills after so many bytes).
class DiskFileSystem : public FileSystem {
public:
    FileBytes Read(const std::filesystem::path& file, std::uint64_t maxBytes) override;
    std::optional<FileError> Write(const std::filesystem::path& file,
                                   std::string_view bytes) override;
    StartedWrite StartWrite(const std::filesystem::path& file) override;

protected:
    // As ::write and ::fsync: the count written, or -1 with errno set.
    virtual long WriteSome(int fd, const char* data, std::size_t size);
    virtual int Sync(int fd);

private:
    friend class DiskFileWriter;
    std::optional<FileError> WriteAll(int fd, std::string_view bytes);
    std::optional<FileError> SyncFile(int fd);
    std::optional<FileError> WriteInPlace(const std::filesystem::path& file,
                                          std::string_view bytes);
};

FileSystem& Disk();

}  // namespace tiefbild::document
