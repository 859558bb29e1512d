// Classic INI files: sections in brackets, one key=value per line, ';' or '#' starting a comment
// line. Section and key names are compared without regard to letter case (ASCII letters only);
// blanks around a value are dropped when it is read; where a key appears more than once in a
// section, the last one counts. Names and values are bytes, passed through unchanged (the
// program keeps UTF-8 in them); a NUL byte is a byte like any other, and a line that is neither
// an entry, a section nor a comment is simply not read.
//
//   [Recent]            section "Recent"
//   1 = /home/a.txt     key "1", value "/home/a.txt"
//   [Broken             no section: the entries up to the next good one belong to none
//
// IniValues is what a reader sees in a file's bytes. WithIniValues changes some keys of those
// bytes and keeps every other byte as it was, whatever the file holds: it replaces the line of
// a key the file holds (the one that counts), adds a new key after the last entry of its
// section, and appends a new section at the end. New and replaced lines end in LF; every other
// line keeps its bytes, its line end included, so a file the reader understands only in part
// loses nothing when the program writes it. A change that would break the line structure of
// the file is refused, and then nothing changes: a value, key or section holding CR, LF or
// NUL, a key holding '=' or starting with '[', ';' or '#', a section holding ']', and an empty
// or blank-edged key or section name.
//
// The bytes come from and go to the file system through IniStorage, which tests replace to
// count or fail the calls (or, in the fuzz target, to keep the file in memory). The disk's
// storage reads and writes through the file layer (files.h): Read refuses a file that is not a
// regular file or is larger than its cap (and never stalls on a FIFO); Write replaces the whole
// file atomically, keeps the mode (and, for root, the owner) of the file it replaces, refuses a
// file the process may not write instead of putting a new one in its place, and never writes
// more than its Read takes. Hold locks the file against other copies of the program for one
// write. The cap keeps every command that reads the settings cheap: Open with a file of
// kMaxIniFileSize takes about 20 ms (tiefbild-ui-bench --only settings), and the program itself
// writes a few hundred bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/files.h"

namespace tiefbild::document {

inline constexpr std::uintmax_t kMaxIniFileSize = 256 * 1024;

struct IniFileBytes {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Failed;
    std::string bytes;   // the whole file when Ok
    std::string reason;  // the system's reason when Failed
};

// The file held for one write, against other copies of the program writing it too.
struct IniHold {
    enum class Status {
        Held,
        Busy,    // another copy held it for too long
        Failed,  // something that is no lock is in the lock's place; `reason` says what
    };
    Status status = Status::Held;
    std::string reason;
    std::shared_ptr<void> lock;  // released when the last copy of the hold goes
};

class IniStorage {
public:
    virtual ~IniStorage() = default;
    virtual IniFileBytes Read(const std::filesystem::path& file) = 0;
    // Creates the file when it is missing (not its directory). nullopt when written, else the
    // system's reason.
    virtual std::optional<std::string> Write(const std::filesystem::path& file,
                                             std::string_view bytes) = 0;
    // Creates the file's directory when it is missing, then takes a lock beside the file
    // ("FILE.lock"), waiting up to five seconds for another copy to finish its write. Where no
    // lock file can be made there (a folder the program may not write), no other copy can make
    // one either, and the write goes ahead unlocked.
    virtual IniHold Hold(const std::filesystem::path& file);
};

// The settings file on a FileSystem, refused beyond maxBytes.
class DiskIni : public IniStorage {
public:
    DiskIni(FileSystem& files, std::uintmax_t maxBytes);
    IniFileBytes Read(const std::filesystem::path& file) override;
    std::optional<std::string> Write(const std::filesystem::path& file,
                                     std::string_view bytes) override;

private:
    FileSystem& m_files;
    std::uintmax_t m_maxBytes;
};

// The file system, with the cap kMaxIniFileSize.
IniStorage& DiskIniStorage();

struct IniChange {
    std::string section;
    std::string key;
    std::string value;
};

class IniValues {
public:
    IniValues() = default;
    explicit IniValues(std::string_view bytes);

    // nullopt when the section or the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // What the bytes that WithIniValues made of the change would read as.
    void Set(const IniChange& change);

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;  // names in lower case
};

// nullopt when a change is refused. Changes to one key (without regard to case) count once, the
// last one winning.
std::optional<std::string> WithIniValues(std::string_view bytes,
                                         const std::vector<IniChange>& changes);

}  // namespace tiefbild::document
