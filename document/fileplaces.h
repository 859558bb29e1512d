// What the file layer's writer needs around the bytes it writes: the names of its own temporary
// files and backups (recognisable, within the folder's name limit), the places a backup may be
// kept, the leftovers of writers that are gone, the file a name stands for once symbolic links
// are followed, the copy of a file's extended attributes, and the system's errors as FileError
// values. Private to the document library; files.h is the interface.
//   OwnNames("", "map.txt", "/maps").Temporary(3) == "map.txt.tiefbild-<pid>-3.tmp"
//   Resolve("/maps/link") follows link -> missing.txt: {"/maps/missing.txt", exists = false}
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/files.h"

namespace tiefbild::document::places {

namespace fs = std::filesystem;

// The C library's words; the window words the error number anew in its own language.
FileError SystemFailure(int number, int error);
FileError ReadFailure(int error);
// A full disk is told by its number alone: its words ("Disk full") say all there is.
FileError WriteFailure(int error);
// A folder, a device, a FIFO where a regular file was meant.
FileError NotARegularFile(const struct stat& info);

fs::path Folder(const fs::path& file);

// Whether the process with this pid has ended (not this one, not one we may not signal).
bool ProcessGone(long pid);

// What the writer calls its own files for one target, in one folder: "<lead><name>.tiefbild-"
// then "<pid>-<n>.tmp" for a temporary file, "<pid>.bak" for the old content of a file written
// in place. The name is shortened so that the longest such name fits the folder's limit.
struct OwnNames {
    std::string prefix;

    OwnNames(const std::string& lead, const std::string& name, const fs::path& folder);
    std::string Temporary(unsigned counter) const;
    std::string Backup() const;
    // The pid of a temporary file's (or, with backup, a backup's) maker; 0 for other names.
    long Maker(const std::string& entry, bool backup) const;
};

// The names in a folder; none when it cannot be read.
std::vector<std::string> Entries(const fs::path& folder);

// Each place a backup of `file` may be kept, as its folder and the names used there.
std::vector<std::pair<fs::path, OwnNames>> BackupPlaces(const fs::path& file);

// Temporary files that a process which is gone left beside `file` or among its backups
// (killed during a save, or while it copied the old content).
void RemoveLeftovers(const fs::path& file);

// The file a name stands for once symbolic links are followed, also when the last one points
// nowhere yet (it is written there, and the link stays). A loop of links gives ELOOP.
struct Target {
    fs::path path;
    bool exists = false;
    struct stat info {};
};
std::optional<FileError> Resolve(const fs::path& file, Target& target);

// Gives the new file (fd) exactly the old file's extended attributes: its ACL and user.*
// attributes, and none it took from its folder (a default ACL). False where that is not
// possible, for then the old file is written in place instead.
bool CopyAttributes(const fs::path& old, int fd);

// Copies `size` bytes from the start of `from` to the start of `to`; false (and errno) when a
// read or write fails.
bool CopyBytes(int from, int to, off_t size);

// Gives a finished copy its name, never over a file of that name (an older backup, of a process
// that had the same pid).
bool Publish(const fs::path& from, const fs::path& to);

// So that the rename itself survives a crash; not every file system can sync a folder.
void SyncFolder(const fs::path& file);

}  // namespace tiefbild::document::places
