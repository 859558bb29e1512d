#include "document/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace tiefbild::document {
namespace {

// The first maxChars characters of s, a character being one UTF-8 sequence.
std::string_view FirstChars(std::string_view s, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
        if (startsCharacter && chars++ == maxChars) return s.substr(0, i);
    }
    return s;
}

bool CanCreateFileIn(const std::filesystem::path& dir) {
    std::string probe = (dir / ".tiefbild-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Looked at, not opened: a FIFO in the file's place must not stall the start-up.
bool IsRegularFile(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string CutAtNull(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

Settings::Settings(std::filesystem::path file, IniStorage& storage,
                   std::filesystem::path startingPoint)
    : m_file(std::move(file)), m_storage(storage), m_startingPoint(std::move(startingPoint)) {
    if (m_startingPoint == m_file) m_startingPoint.clear();
}

IniFileBytes Settings::ReadFile() const {
    IniFileBytes data = m_storage.Read(m_file);
    if (data.status != IniFileBytes::Status::Missing || m_startingPoint.empty()) return data;
    // One this user may not read is no starting point: the settings start empty.
    IniFileBytes start = m_storage.Read(m_startingPoint);
    return start.status == IniFileBytes::Status::Ok ? start : data;
}

void Settings::Take(const IniFileBytes& data) const {
    m_values = data.status == IniFileBytes::Status::Ok ? IniValues(data.bytes) : IniValues();
    m_read = true;
}

void Settings::Reload() { Take(ReadFile()); }

std::string Settings::ReadSetting(std::string_view section, std::string_view key,
                                  std::string_view def) const {
    if (!m_read) Take(ReadFile());
    const auto value = m_values.Value(section, key);
    const std::string_view text = value ? std::string_view(*value) : def;
    return CutAtNull(FirstChars(text, kReadBufferSize - 1));
}

SettingsWrite Settings::WriteSetting(std::string_view section, std::string_view key,
                                     std::string_view value) {
    std::vector<IniChange> change = {{std::string(section), std::string(key), std::string(value)}};
    // Refused before anything is touched.
    if (!WithIniValues("", change)) return {SettingsWrite::Outcome::Refused, {}};
    return Update([&change](const Settings&) { return change; });
}

SettingsWrite Settings::Update(const Changes& changes) {
    const IniHold hold = m_storage.Hold(m_file);
    if (hold.status == IniHold::Status::Busy) return {SettingsWrite::Outcome::Locked, {}};
    if (hold.status == IniHold::Status::Failed) {
        return {SettingsWrite::Outcome::Failed, hold.reason};
    }
    // What another copy wrote since this one last read counts: the changes are worked out
    // from the file as it is now, never from what was read before.
    const IniFileBytes data = ReadFile();
    Take(data);
    if (data.status == IniFileBytes::Status::Failed) {
        return {SettingsWrite::Outcome::Failed, data.reason};
    }
    const std::vector<IniChange> wanted = changes(*this);
    if (wanted.empty()) return {};
    const auto bytes = WithIniValues(data.bytes, wanted);
    if (!bytes) return {SettingsWrite::Outcome::Refused, {}};
    if (auto failure = m_storage.Write(m_file, *bytes)) {
        return {SettingsWrite::Outcome::Failed, std::move(*failure)};
    }
    // Parsing a file of many entries takes time; what the written one holds is known.
    for (const IniChange& change : wanted) m_values.Set(change);
    return {};
}

bool CanKeepSettingsIn(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return false;
    const auto file = dir / kSettingsFileName;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        // Asked with the rights the program runs with, as the write will be: one left there by
        // a run as root is read only for everyone else.
        return IsRegularFile(file) && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
    }
    return ::access(dir.c_str(), W_OK | X_OK) == 0 && CanCreateFileIn(dir);
}

std::filesystem::path SettingsFileFor(
    const std::filesystem::path& programDir, const std::filesystem::path& userConfigDir,
    const std::function<bool(const std::filesystem::path&)>& canKeep) {
    if (canKeep(programDir)) return programDir / kSettingsFileName;
    return userConfigDir / "tiefbild" / kSettingsFileName;
}

std::filesystem::path UserConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config";
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir) {
        return std::filesystem::path(user->pw_dir) / ".config";
    }
    return {};
}

}  // namespace tiefbild::document
