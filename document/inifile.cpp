#include "document/inifile.h"

#include <sys/stat.h>

#include <QFile>
#include <QLockFile>
#include <cerrno>
#include <cstdint>
#include <system_error>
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
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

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

std::string_view TrimmedEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return TrimmedEnd(s);
}

// Names as the reader compares them: ASCII letters without case, every other byte as it is.
std::string LowerName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

using Name = std::pair<std::string, std::string>;  // section, key; both in lower case

// One line of the file as the reader sees it.
struct Line {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    std::size_t begin = 0;     // its first byte
    std::size_t end = 0;       // the byte after its text, where its line end starts
    std::size_t next = 0;      // the first byte of the next line
    std::size_t valueAt = 0;   // Entry: where its value starts in the file
    std::string_view section;  // Section: its name; Entry: the name of its section
    bool inSection = true;     // Entry: false after a broken section line
    std::string_view key;      // Entry
    std::string_view value;    // Entry, without the blanks around it
};

// Calls visit(const Line&) for every line of bytes, in order. A line ends at CR LF, LF or CR.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit&& visit) {
    std::string_view section;
    bool inSection = true;
    std::size_t at = 0;
    while (at < bytes.size()) {
        Line line;
        line.begin = at;
        line.end = at;
        while (line.end < bytes.size() && !IsLineEnd(bytes[line.end])) ++line.end;
        line.next = line.end;
        if (line.next < bytes.size()) {
            line.next += bytes[line.next] == '\r' && line.next + 1 < bytes.size() &&
                                 bytes[line.next + 1] == '\n'
                             ? 2
                             : 1;
        }
        at = line.next;

        std::size_t textAt = line.begin;
        // A byte order mark is no part of the first line's text.
        if (textAt == 0 && bytes.substr(0, 3) == "\xEF\xBB\xBF") textAt = 3;
        while (textAt < line.end && IsBlank(bytes[textAt])) ++textAt;
        const std::string_view text = bytes.substr(textAt, line.end - textAt);
        if (text.empty() || text.front() == ';' || text.front() == '#') {
            visit(line);
            continue;
        }
        if (text.front() == '[') {
            const auto close = text.find(']');
            if (close == text.npos) {
                inSection = false;
                line.inSection = false;
            } else {
                section = Trimmed(text.substr(1, close - 1));
                inSection = true;
                line.kind = Line::Kind::Section;
                line.section = section;
            }
            visit(line);
            continue;
        }
        const auto equals = text.find('=');
        if (equals != text.npos && equals > 0) {
            line.kind = Line::Kind::Entry;
            line.section = section;
            line.inSection = inSection;
            line.key = TrimmedEnd(text.substr(0, equals));
            std::size_t valueAt = textAt + equals + 1;
            while (valueAt < line.end && IsBlank(bytes[valueAt])) ++valueAt;
            line.valueAt = valueAt;
            line.value = TrimmedEnd(bytes.substr(valueAt, line.end - valueAt));
        }
        visit(line);
    }
}

// The changes, one per key, in the order of their first change; each with its last value.
std::vector<IniChange> OnePerKey(const std::vector<IniChange>& changes) {
    std::vector<IniChange> result;
    std::map<Name, std::size_t> index;
    for (const IniChange& change : changes) {
        const auto [it, added] =
            index.try_emplace({LowerName(change.section), LowerName(change.key)}, result.size());
        if (added) {
            result.push_back(change);
        } else {
            result[it->second].value = change.value;
        }
    }
    return result;
}

// Where no lock is: the system's reason for what is in its place.
std::string LockFailure(const std::filesystem::path& lockFile) {
    struct stat info {};
    int error = EEXIST;
    if (::lstat(lockFile.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    return lockFile.string() + ": " + qt_error_string(error).toStdString();
}

// How long a write waits for another copy of the program to finish its own.
constexpr int kLockWaitMs = 5000;

}  // namespace

IniHold IniStorage::Hold(const std::filesystem::path& file) {
    if (file.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    const std::filesystem::path lockFile = file.string() + ".lock";
    if (struct stat info{}; ::lstat(lockFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return {IniHold::Status::Failed, LockFailure(lockFile), nullptr};
    }
    auto lock = std::make_shared<QLockFile>(QFile::decodeName(lockFile.c_str()));
    if (!lock->tryLock(kLockWaitMs) && lock->error() == QLockFile::LockFailedError) {
        // Only a lock that names the copy holding it is one; anything else in its place (a
        // file of other content) would block every write for ever.
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock->getLockInfo(&pid, &host, &application)) return {IniHold::Status::Busy, {}, {}};
        return {IniHold::Status::Failed, LockFailure(lockFile), nullptr};
    }
    return {IniHold::Status::Held, {}, std::move(lock)};
}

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
    ForEachLine(bytes, [this](const Line& line) {
        if (line.kind == Line::Kind::Entry && line.inSection) {
            m_values[{LowerName(line.section), LowerName(line.key)}] = std::string(line.value);
        }
    });
}

std::optional<std::string> IniValues::Value(std::string_view section, std::string_view key) const {
    const auto it = m_values.find({LowerName(section), LowerName(key)});
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

void IniValues::Set(const IniChange& change) {
    m_values[{LowerName(change.section), LowerName(change.key)}] =
        std::string(Trimmed(change.value));
}

std::optional<std::string> WithIniValues(std::string_view bytes,
                                         const std::vector<IniChange>& changes) {
    for (const IniChange& change : changes) {
        if (!IsWritableSection(change.section) || !IsWritableKey(change.key) ||
            HasLineBreakOrNul(change.value)) {
            return std::nullopt;
        }
    }
    const std::vector<IniChange> wanted = OnePerKey(changes);
    std::map<Name, std::size_t> byName;
    std::map<std::string, std::vector<std::size_t>> bySection;
    std::vector<std::string> sectionOrder;  // as the changes first name them
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::string section = LowerName(wanted[i].section);
        byName[{section, LowerName(wanted[i].key)}] = i;
        auto& members = bySection[section];
        if (members.empty()) sectionOrder.push_back(section);
        members.push_back(i);
    }

    // Per change, the line that holds its key (the last, which the reader takes); per section,
    // the line after which a new key goes: the last entry of its last block, or its heading.
    constexpr std::size_t kNone = SIZE_MAX;
    std::vector<Line> lines;
    std::vector<std::size_t> keyLine(wanted.size(), kNone);
    std::map<std::string, std::size_t> sectionEnd;
    std::string current;
    bool currentWanted = false;
    ForEachLine(bytes, [&](const Line& line) {
        if (line.kind == Line::Kind::Section) {
            current = LowerName(line.section);
            currentWanted = bySection.count(current) != 0;
            if (currentWanted) sectionEnd[current] = lines.size();
        } else if (line.kind == Line::Kind::Other && !line.inSection) {
            currentWanted = false;
        } else if (line.kind == Line::Kind::Entry && line.inSection && currentWanted) {
            sectionEnd[current] = lines.size();
            const auto it = byName.find({current, LowerName(line.key)});
            if (it != byName.end()) keyLine[it->second] = lines.size();
        }
        lines.push_back(line);
    });

    std::vector<std::string> replaced(lines.size());
    std::vector<std::string> added(lines.size());
    std::string appended;
    for (const std::string& section : sectionOrder) {
        const std::vector<std::size_t>& members = bySection[section];
        const auto end = sectionEnd.find(section);
        std::string newLines;
        for (std::size_t i : members) {
            const IniChange& change = wanted[i];
            if (keyLine[i] != kNone) {
                const Line& line = lines[keyLine[i]];
                replaced[keyLine[i]] =
                    std::string(bytes.substr(line.begin, line.valueAt - line.begin)) +
                    change.value + '\n';
            } else {
                newLines += change.key + '=' + change.value + '\n';
            }
        }
        if (newLines.empty()) continue;
        if (end != sectionEnd.end()) {
            added[end->second] += newLines;
        } else {
            appended += "\n[" + wanted[members.front()].section + "]\n" + newLines;
        }
    }

    std::string out;
    out.reserve(bytes.size() + appended.size() + 256);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (!replaced[i].empty()) {
            out += replaced[i];
        } else {
            out += bytes.substr(line.begin, line.next - line.begin);
            if (!added[i].empty() && line.next == line.end) out += '\n';
        }
        out += added[i];
    }
    if (!appended.empty()) {
        if (out.empty()) {
            appended.erase(0, 1);
        } else if (!IsLineEnd(out.back())) {
            out += '\n';
        }
        out += appended;
    }
    return out;
}

}  // namespace tiefbild::document
