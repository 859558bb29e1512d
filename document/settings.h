// The settings file: the interface language and the recent-files list, kept between runs in
// "tiefbild.ini", a classic INI file. Settings reads and writes single values of it; every read
// goes to the file afresh, so a change by another copy of the program is seen at once.
//
// A read behaves as the classic 512-character read buffer did: the value (or the default, when
// the file, section or key is missing or unreadable) comes back cut to 511 characters and then
// cut at its first NUL. Characters are counted as UTF-8 sequences, so a cut never splits one.
// Section and key names are matched without regard to letter case.
//
// The file lives in the program's directory when the program may write there; otherwise (an
// installed copy) in "tiefbild/tiefbild.ini" under the user's configuration directory, which is
// created on the first write. SettingsFileFor makes that choice once, at start-up.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tiefbild::document {

inline constexpr std::size_t kReadBufferSize = 512;
inline constexpr const char* kSettingsFileName = "tiefbild.ini";

// The part of s before its first NUL (all of s when it holds none).
std::string CutAtNull(std::string_view s);

class Settings {
public:
    explicit Settings(std::filesystem::path file);

    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view def) const;

    // Creates the file's directory when it is missing. Values that would break the file's
    // line structure (holding CR, LF or NUL) are refused and change nothing. False when
    // nothing was written; the program itself goes on either way.
    bool WriteSetting(std::string_view section, std::string_view key, std::string_view value);

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;
};

// True when the settings file can be kept in dir: the directory exists, a new file can really
// be created in it (permission bits alone say nothing for root or on a read-only file system),
// and an existing "tiefbild.ini" there can be opened for writing.
bool CanKeepSettingsIn(const std::filesystem::path& dir);

// programDir / "tiefbild.ini" when canKeep(programDir), else
// userConfigDir / "tiefbild" / "tiefbild.ini".
std::filesystem::path SettingsFileFor(
    const std::filesystem::path& programDir, const std::filesystem::path& userConfigDir,
    const std::function<bool(const std::filesystem::path&)>& canKeep = CanKeepSettingsIn);

// $XDG_CONFIG_HOME when it is an absolute path, else the home directory's ".config".
std::filesystem::path UserConfigDir();

}  // namespace tiefbild::document
