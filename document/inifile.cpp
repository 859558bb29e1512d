#include "document/inifile.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

namespace tiefbild::document {
namespace {

// The settings show the system's reason for every failure, a full disk's too.
std::string Reason(const FileError& error) {
    if (error.system != 0) return qt_error_string(error.system).toStdString();
    if (!error.reason.empty()) return error.reason;
    return qt_error_string(error.number == kErrDiskFull ? ENOSPC : EIO).toStdString();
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

DiskIni::DiskIni(FileSystem& files, std::uintmax_t maxBytes)
    : m_files(files), m_maxBytes(maxBytes) {}

IniFileBytes DiskIni::Read(const std::filesystem::path& file) {
    FileBytes read = m_files.Read(file, m_maxBytes);
    IniFileBytes result;
    if (!read.error) {
        result.status = IniFileBytes::Status::Ok;
        result.bytes = std::move(read.bytes);
    } else if (read.error->number == kErrFileNotFound) {
        result.status = IniFileBytes::Status::Missing;
    } else {
        result.reason = Reason(*read.error);
    }
    return result;
}

std::optional<std::string> DiskIni::Write(const std::filesystem::path& file,
                                          std::string_view bytes) {
    // A file the reader would refuse is not written.
    if (bytes.size() > m_maxBytes) return qt_error_string(EFBIG).toStdString();
    if (auto error = m_files.Write(file, bytes)) return Reason(*error);
    return std::nullopt;
}

IniStorage& DiskIniStorage() {
    static DiskIni disk(Disk(), kMaxIniFileSize);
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

}  // namespace tiefbild::document
