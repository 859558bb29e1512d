#include "document/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "platform/inifile.h"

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

bool CanOpenForWriting(const std::filesystem::path& file) {
    // O_NONBLOCK: a FIFO in the file's place must not stall the start-up.
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace

std::string CutAtNull(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

Settings::Settings(std::filesystem::path file) : m_file(std::move(file)) {}

std::string Settings::ReadSetting(std::string_view section, std::string_view key,
                                  std::string_view def) const {
    const auto value = platform::ReadIniValue(m_file, section, key);
    const std::string_view text = value ? std::string_view(*value) : def;
    return CutAtNull(FirstChars(text, kReadBufferSize - 1));
}

bool Settings::WriteSetting(std::string_view section, std::string_view key,
                            std::string_view value) {
    if (m_file.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(m_file.parent_path(), ignored);
    }
    return platform::WriteIniValue(m_file, section, key, value);
}

bool CanKeepSettingsIn(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return false;
    if (::access(dir.c_str(), W_OK | X_OK) != 0 || !CanCreateFileIn(dir)) return false;
    const auto file = dir / kSettingsFileName;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;
    return CanOpenForWriting(file);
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
