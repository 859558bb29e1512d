#include "platform/inifile.h"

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

namespace tiefbild::platform {
namespace {

enum class ReadStatus { Ok, Missing, Failed };

struct FileBytes {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};

// Opened without blocking and checked to be a regular file before anything is read, so a
// FIFO or device put in the settings file's place cannot stall or flood the program.
FileBytes ReadWholeFile(const std::filesystem::path& file) {
    FileBytes result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) result.status = ReadStatus::Missing;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > kMaxIniFileSize) {
        ::close(fd);
        return result;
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
            ::close(fd);
            return result;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > kMaxIniFileSize) return result;
    bytes.resize(length);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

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
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), lower) != text.end();
}

}  // namespace

std::optional<std::string> ReadIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key) {
    const FileBytes data = ReadWholeFile(file);
    if (data.status != ReadStatus::Ok) return std::nullopt;
    CSimpleIniA ini;
    if (ini.LoadData(data.bytes.data(), data.bytes.size()) < 0) return std::nullopt;
    const char* value = ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value) {
    if (!IsWritableSection(section) || !IsWritableKey(key) || HasLineBreakOrNul(value)) {
        return false;
    }
    FileBytes data = ReadWholeFile(file);
    if (data.status == ReadStatus::Failed) return false;

    CSimpleIniA ini;
    ini.SetSpaces(false);
    // A file made by hand could hold a section of that name: then a name it does not hold.
    std::string endSection = kEndSection;
    for (int n = 1; ContainsIgnoringCase(data.bytes, endSection); ++n) {
        endSection = kEndSection + std::to_string(n);
    }
    data.bytes += "\n[";
    data.bytes += endSection;
    data.bytes += "]\n";
    if (ini.LoadData(data.bytes.data(), data.bytes.size()) < 0) return false;

    std::string trailingComment;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& entry : sections) {
        if (std::string_view(entry.pItem) == endSection && entry.pComment) {
            trailingComment = entry.pComment;
        }
    }
    ini.Delete(endSection.c_str(), nullptr);

    if (ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                     std::string(value).c_str()) < 0) {
        return false;
    }
    std::string out;
    if (ini.Save(out, false) < 0) return false;
    if (!trailingComment.empty()) {
        out += '\n';
        out += trailingComment;
        if (out.back() != '\n') out += '\n';
    }

    QSaveFile saver(QFile::decodeName(file.c_str()));
    if (!saver.open(QIODevice::WriteOnly)) return false;
    if (saver.write(out.data(), static_cast<qint64>(out.size())) !=
        static_cast<qint64>(out.size())) {
        saver.cancelWriting();
        return false;
    }
    return saver.commit();
}

}  // namespace tiefbild::platform
