#include "document/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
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

// Why a lock file that is none cannot be made: the system's reason for what is in its place.
std::string LockFailure(const std::filesystem::path& lockFile) {
    struct stat info {};
    int error = EEXIST;
    if (::lstat(lockFile.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    return lockFile.string() + ": " + qt_error_string(error).toStdString();
}

// How long a write waits for another copy of the program to finish its own.
constexpr int kLockWaitMs = 5000;

}  // namespace

std::string CutAtNull(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

Settings::Settings(std::filesystem::path file, IniStorage& storage)
    : m_file(std::move(file)), m_storage(storage) {}

void Settings::Take(const IniFileBytes& data) const {
    m_values = data.status == IniFileBytes::Status::Ok ? IniValues(data.bytes) : IniValues();
    m_read = true;
}

void Settings::Reload() { Take(m_storage.Read(m_file)); }

std::string Settings::ReadSetting(std::string_view section, std::string_view key,
                                  std::string_view def) const {
    if (!m_read) Take(m_storage.Read(m_file));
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
    if (m_file.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(m_file.parent_path(), ignored);
    }
    const std::filesystem::path lockFile = m_file.string() + ".lock";
    if (struct stat info{}; ::lstat(lockFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return {SettingsWrite::Outcome::Failed, LockFailure(lockFile)};
    }
    QLockFile lock(QFile::decodeName(lockFile.c_str()));
    // Where no lock file can be made beside the settings file (a folder the program may not
    // write), no other copy can make one either: the write goes ahead unlocked.
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError) {
        // Only a lock that names the copy holding it is one; anything else in its place (a
        // folder, a file of other content) would block every write for ever.
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock.getLockInfo(&pid, &host, &application))
            return {SettingsWrite::Outcome::Locked, {}};
        return {SettingsWrite::Outcome::Failed, LockFailure(lockFile)};
    }
    const IniFileBytes data = m_storage.Read(m_file);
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
        return IsRegularFile(file);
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
