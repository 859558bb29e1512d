// Classic INI files: sections in brackets, one key=value per line, ';' or '#' starting a comment
// line. Section and key names are compared without regard to letter case; blanks around a value
// are dropped when it is read. Values are bytes, passed through unchanged (the program keeps
// UTF-8 in them).
//
// IniValues is what a reader sees in a file's bytes; WithIniValues changes some keys of those
// bytes and keeps everything else: other sections, keys and comment lines survive (lines that
// are neither entries nor comments are dropped). A change that would break the line structure
// of the file is refused, and then nothing changes: a value, key or section holding CR, LF or
// NUL, a key holding '=' or starting with '[', ';' or '#', a section holding ']', and an empty
// or blank-edged key or section name.
//
// The bytes come from and go to the file system through IniStorage, which tests replace to
// count or fail the calls. The disk's storage reads and writes through the file layer
// (files.h): Read refuses a file that is not a regular file or is larger than its cap (and never
// stalls on a FIFO); Write replaces the whole file atomically, keeps the mode (and, for root, the
// owner) of the file it replaces, refuses a file the process may not write instead of putting a
// new one in its place, and never writes more than its Read takes. The cap keeps every command
// that reads the settings cheap: Open with a file of kMaxIniFileSize takes about 50 ms
// (tiefbild-ui-bench --only settings), and the program itself writes a few hundred bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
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

class IniStorage {
public:
    virtual ~IniStorage() = default;
    virtual IniFileBytes Read(const std::filesystem::path& file) = 0;
    // Creates the file when it is missing (not its directory). nullopt when written, else the
    // system's reason.
    virtual std::optional<std::string> Write(const std::filesystem::path& file,
                                             std::string_view bytes) = 0;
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
    // Bytes that cannot be parsed hold no values.
    explicit IniValues(std::string_view bytes);

    // nullopt when the section or the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // What the bytes that WithIniValues made of the change would read as.
    void Set(const IniChange& change);

private:
    std::map<std::pair<std::string, std::string>, std::string> m_values;  // names in lower case
};

// nullopt when a change is refused or the bytes cannot be parsed.
std::optional<std::string> WithIniValues(std::string_view bytes,
                                         const std::vector<IniChange>& changes);

}  // namespace tiefbild::document
