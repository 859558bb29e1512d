#include "document/inifile.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

namespace tiefbild::document {
namespace {

QString SystemReason(int error) { return qt_error_string(error); }

// Opened without blocking and checked to be a regular file before anything is read, so a
// FIFO or device put in the settings file's place cannot stall or flood the program.
IniFileBytes ReadWholeFile(const std::filesystem::path& file) {
    IniFileBytes result;
    const auto fail = [&result](int error) {
        result.status = IniFileBytes::Status::Failed;
        result.reason = SystemReason(error).toStdString();
        return result;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.status = IniFileBytes::Status::Missing;
            return result;
        }
        return fail(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxIniFileSize) {
        ::close(fd);
        return fail(EFBIG);
    }
    // The file may grow while it is read: never take more than the limit.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (bytes.size() > kMaxIniFileSize) break;
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, kMaxIniFileSize + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return fail(error);
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > kMaxIniFileSize) return fail(EFBIG);
    bytes.resize(length);
    result.status = IniFileBytes::Status::Ok;
    result.bytes = std::move(bytes);
    return result;
}

// The file is replaced through a temporary file beside it, which takes the old file's mode
// (and, written by root, its owner): a read-only settings file stays read-only. A file the
// process may not write is refused rather than replaced, which the folder's permissions alone
// would allow.
std::optional<std::string> WriteWholeFile(const std::filesystem::path& file,
                                          std::string_view bytes) {
    // A file the reader would refuse is not written.
    if (bytes.size() > kMaxIniFileSize) return SystemReason(EFBIG).toStdString();
    struct stat old {};
    const bool existed = ::stat(file.c_str(), &old) == 0;
    if (existed) {
        if (!S_ISREG(old.st_mode)) {
            return SystemReason(S_ISDIR(old.st_mode) ? EISDIR : EINVAL).toStdString();
        }
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            return SystemReason(errno).toStdString();
        }
    }
    QSaveFile saver(QFile::decodeName(file.c_str()));
    // A writable file in a folder that is not: written in place, the only way it can be.
    saver.setDirectWriteFallback(true);
    errno = 0;
    const auto failure = [&saver](int error) {
        const QString reason =
            saver.error() != QFileDevice::NoError ? saver.errorString() : SystemReason(error);
        return reason.toStdString();
    };
    if (!saver.open(QIODevice::WriteOnly)) return failure(errno);
    if (existed) {
        const int fd = saver.handle();
        if (::geteuid() == 0) {
            // Not every file system knows owners; the content matters more than who owns it.
            [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }
    errno = 0;
    if (saver.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        const std::string reason = failure(errno);
        saver.cancelWriting();
        return reason;
    }
    errno = 0;
    if (!saver.commit()) return failure(errno);
    return std::nullopt;
}

class Disk : public IniStorage {
public:
    IniFileBytes Read(const std::filesystem::path& file) override { return ReadWholeFile(file); }
    std::optional<std::string> Write(const std::filesystem::path& file,
                                     std::string_view bytes) override {
        return WriteWholeFile(file, bytes);
    }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

bool IsWritableName(std::string_view name) {
    return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) &&
           !HasLineBreakOrNul(name);
}

bool IsWritableSection(std::string_view section) {
    return IsWritableName(section) && section.find(']') == section.npos;
}

bool IsWritableKey(std::string_view key) {
    return IsWritableName(key) && key.find('=') == key.npos && key.front() != '[' &&
           key.front() != ';' && key.front() != '#';
}

// The parser only keeps a comment that some later section or key can carry, so comment lines
// after the last entry would be lost on saving. A section no file holds, appended while
// loading, carries them; it is taken off again before saving.
constexpr const char* kEndSection = "\x01tiefbild end of file\x01";

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    const auto lower = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), lower) != text.end();
}

// Names as the parser compares them: ASCII letters without case, up to a NUL.
std::string LowerName(std::string_view name) {
    std::string lower(name.substr(0, name.find('\0')));
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

IniStorage& DiskIniStorage() {
    static Disk disk;
    return disk;
}

IniValues::IniValues(std::string_view bytes) {
    CSimpleIniA ini;
    if (ini.LoadData(bytes.data(), bytes.size()) < 0) return;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (const auto& key : keys) {
            const char* value = ini.GetValue(section.pItem, key.pItem);
            if (value) m_values[{LowerName(section.pItem), LowerName(key.pItem)}] = value;
        }
    }
}

std::optional<std::string> IniValues::Value(std::string_view section, std::string_view key) const {
    const auto it = m_values.find({LowerName(section), LowerName(key)});
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

void IniValues::Set(const IniChange& change) {
    std::string_view value = change.value;
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    m_values[{LowerName(change.section), LowerName(change.key)}] = std::string(value);
}

std::optional<std::string> WithIniValues(std::string_view bytes,
                                         const std::vector<IniChange>& changes) {
    for (const IniChange& change : changes) {
        if (!IsWritableSection(change.section) || !IsWritableKey(change.key) ||
            HasLineBreakOrNul(change.value)) {
            return std::nullopt;
        }
    }
    CSimpleIniA ini;
    ini.SetSpaces(false);
    // A file made by hand could hold a section of that name: then a name it does not hold.
    std::string endSection = kEndSection;
    for (int n = 1; ContainsIgnoringCase(bytes, endSection); ++n) {
        endSection = kEndSection + std::to_string(n);
    }
    std::string data(bytes);
    data += "\n[";
    data += endSection;
    data += "]\n";
    if (ini.LoadData(data.data(), data.size()) < 0) return std::nullopt;

    std::string trailingComment;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& entry : sections) {
        if (std::string_view(entry.pItem) == endSection && entry.pComment) {
            trailingComment = entry.pComment;
        }
    }
    ini.Delete(endSection.c_str(), nullptr);

    for (const IniChange& change : changes) {
        if (ini.SetValue(change.section.c_str(), change.key.c_str(), change.value.c_str()) < 0) {
            return std::nullopt;
        }
    }
    std::string out;
    if (ini.Save(out, false) < 0) return std::nullopt;
    if (!trailingComment.empty()) {
        out += '\n';
        out += trailingComment;
        if (out.back() != '\n') out += '\n';
    }
    return out;
}

std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key) {
    const IniFileBytes data = ReadWholeFile(file);
    if (data.status != IniFileBytes::Status::Ok) return std::nullopt;
    return IniValues(data.bytes).Value(section, key);
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value) {
    const IniFileBytes data = ReadWholeFile(file);
    if (data.status == IniFileBytes::Status::Failed) return false;
    const auto bytes =
        WithIniValues(data.bytes, {{std::string(section), std::string(key), std::string(value)}});
    return bytes && !WriteWholeFile(file, *bytes);
}

}  // namespace tiefbild::document
