// The settings file: the interface language and the recent-files list, kept between runs in
// "tiefbild.ini", a classic INI file.
//
// Settings reads the whole file once and answers every read from what it held then, until
// Reload() reads it again (the window does so once per command that shows settings) or a
// write reads it afresh. A write changes only its own keys: it takes a lock beside the file
// ("tiefbild.ini.lock"), reads the file again under it, works out its changes from what the
// file holds now (never from what this copy read before) and writes the file once, so two
// copies of the program writing at the same time never undo each other's change. Every byte
// of the file that a write does not change stays as it was (inifile.h); a file that cannot be
// read whole (too large, unreadable) is not written at all, and the write says why.
//
// A read behaves as the classic 512-character read buffer did: the value (or the default, when
// the file, section or key is missing or unreadable) comes back cut to 511 characters and then
// cut at its first NUL. Characters are counted as UTF-8 sequences, so a cut never splits one.
// Section and key names are matched without regard to letter case.
//
// The file lives in the program's directory when a settings file there can be written by this
// user, or one can be created there; otherwise (an installed copy, or a file left beside the
// program by a run as root) in "tiefbild/tiefbild.ini" under the user's configuration
// directory, which is created on the first write. SettingsFileFor makes that choice once, at
// start-up. Until the user's own file exists, the one beside the program (when there is one)
// is read in its place, as the starting point the first write copies.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/inifile.h"

namespace tiefbild::document {

inline constexpr std::size_t kReadBufferSize = 512;
inline constexpr const char* kSettingsFileName = "tiefbild.ini";

// The part of s before its first NUL (all of s when it holds none).
std::string CutAtNull(std::string_view s);

// The outcome of a write.
struct SettingsWrite {
    enum class Outcome {
        Stored,
        Refused,  // a value, key or section that would break the file's lines: nothing written
        Locked,   // another program held the lock for too long
        Failed,   // the file could not be read or written; `reason` says why
    };
    Outcome outcome = Outcome::Stored;
    std::string reason;

    explicit operator bool() const { return outcome == Outcome::Stored; }
};

class Settings {
public:
    // While `file` is missing, `startingPoint` (when given, and readable) is read in its place.
    explicit Settings(std::filesystem::path file, IniStorage& storage = DiskIniStorage(),
                      std::filesystem::path startingPoint = {});

    // Reads the file afresh.
    void Reload();

    // From what the file held when it was read last (read first, when it never was).
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view def) const;

    // Creates the file's directory when it is missing. Values that would break the file's line
    // structure (holding CR, LF or NUL) are refused and change nothing.
    SettingsWrite WriteSetting(std::string_view section, std::string_view key,
                               std::string_view value);

    // Several keys in one write: under the lock the file is read afresh, `changes` is asked what
    // to change, reading the file's present values through the Settings it is given, and the
    // file is written once (not at all when there is nothing to change).
    using Changes = std::function<std::vector<IniChange>(const Settings& now)>;
    SettingsWrite Update(const Changes& changes);

    const std::filesystem::path& File() const { return m_file; }

private:
    IniFileBytes ReadFile() const;
    void Take(const IniFileBytes& data) const;

    std::filesystem::path m_file;
    IniStorage& m_storage;
    std::filesystem::path m_startingPoint;
    mutable IniValues m_values;
    mutable bool m_read = false;
};

// True when the settings file is kept in dir: dir holds a regular "tiefbild.ini" this user may
// write, or it holds none and a new file can really be created in it (permission bits alone
// say nothing for root or on a read-only file system).
bool CanKeepSettingsIn(const std::filesystem::path& dir);

// programDir / "tiefbild.ini" when canKeep(programDir), else
// userConfigDir / "tiefbild" / "tiefbild.ini".
std::filesystem::path SettingsFileFor(
    const std::filesystem::path& programDir, const std::filesystem::path& userConfigDir,
    const std::function<bool(const std::filesystem::path&)>& canKeep = CanKeepSettingsIn);

// $XDG_CONFIG_HOME when it is an absolute path, else the home directory's ".config".
std::filesystem::path UserConfigDir();

}  // namespace tiefbild::document
