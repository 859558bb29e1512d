// Fuzzes the settings reader and writer. The input is the settings file, NUL bytes and all.
// Every read, of the program's own keys and of the sections and keys the file holds, must come
// back without a NUL, at most 511 characters long and cut from the value a reading of the file
// line by line finds (written here apart from the program's reader), or from the default. A
// value then written under a key the file does not hold must read back as written, while every
// key read before reads the same afterwards, and the file must be the old one with lines added:
// not a byte of it lost or changed. A value written over a key the file holds changes that
// key's line only. A write that is refused (a value holding CR, LF or NUL, a name the file's
// lines cannot hold) changes nothing. The file lives in memory, as the settings' storage that
// tests may put in place of the disk's, so that no input waits for the disk or a lock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/inifile.h"
#include "document/settings.h"
#include "fuzzcheck.h"

using namespace tiefbild::document;
using tiefbild::fuzz::Printable;

namespace {

// The settings file in memory, refused beyond the cap the disk's storage has.
class MemoryIni : public IniStorage {
public:
    std::optional<std::string> bytes;  // nullopt: no file

    IniFileBytes Read(const std::filesystem::path&) override {
        if (!bytes) return {IniFileBytes::Status::Missing, {}, {}};
        if (bytes->size() > kMaxIniFileSize) return {IniFileBytes::Status::Failed, {}, "too large"};
        return {IniFileBytes::Status::Ok, *bytes, {}};
    }
    std::optional<std::string> Write(const std::filesystem::path&,
                                     std::string_view written) override {
        if (written.size() > kMaxIniFileSize) return "too large";
        bytes = std::string(written);
        return std::nullopt;
    }
    IniHold Hold(const std::filesystem::path&) override { return {}; }
};

using Entry = std::pair<std::string, std::string>;  // section, key

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string lower(s);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The file read line by line: the entries in the order of their lines (each once), and the
// value that counts for each (the last, names without regard to case). Entries after a broken
// section line ("[" without "]") belong to no section.
struct Model {
    std::vector<Entry> entries;
    std::map<Entry, std::string> values;  // names in lower case

    explicit Model(std::string_view file) {
        if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
        std::optional<std::string> section = std::string();
        std::size_t at = 0;
        while (at < file.size()) {
            std::size_t end = file.find_first_of("\r\n", at);
            if (end == std::string_view::npos) end = file.size();
            const std::string_view line = Trimmed(file.substr(at, end - at));
            at = end + 1;
            if (line.empty() || line[0] == ';' || line[0] == '#') continue;
            if (line[0] == '[') {
                const auto close = line.find(']');
                section.reset();
                if (close != std::string_view::npos) section = Trimmed(line.substr(1, close - 1));
                continue;
            }
            const auto equals = line.find('=');
            if (equals == std::string_view::npos || equals == 0 || !section) continue;
            const Entry entry{*section, std::string(Trimmed(line.substr(0, equals)))};
            const Entry lower{Lower(entry.first), Lower(entry.second)};
            if (!values.count(lower) && entries.size() < 12) entries.push_back(entry);
            values[lower] = Trimmed(line.substr(equals + 1));
        }
    }
    std::optional<std::string> Value(const Entry& entry) const {
        const auto it = values.find({Lower(entry.first), Lower(entry.second)});
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
};

std::size_t Characters(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The first 511 characters of s, cut at its first NUL: what a read gives of a stored value.
std::string AsRead(std::string_view s) {
    s = s.substr(0, s.find('\0'));
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == kReadBufferSize - 1) {
            return std::string(s.substr(0, i));
        }
    }
    return std::string(s);
}

constexpr std::string_view kDefault =
    "d\xC3\xA4"
    "fault";

std::string CheckedRead(const Settings& settings, const Model& model, const Entry& entry) {
    const std::string value = settings.ReadSetting(entry.first, entry.second, kDefault);
    const auto stored = model.Value(entry);
    const std::string_view source = stored ? std::string_view(*stored) : kDefault;
    FUZZ_CHECK(value == AsRead(source), "[" + Printable(entry.first) + "] " +
                                            Printable(entry.second) + " reads " + Printable(value) +
                                            " of " + Printable(source));
    FUZZ_CHECK(Characters(value) <= kReadBufferSize - 1, Printable(value));
    return value;
}

// Whether `now` is `old` with bytes added at one place and none changed.
bool OnlyAdded(std::string_view old, std::string_view now) {
    if (now.size() < old.size()) return false;
    std::size_t same = 0;
    while (same < old.size() && now[same] == old[same]) ++same;
    return now.substr(now.size() - (old.size() - same)) == old.substr(same);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Files near the cap, which a write may make too large, are the unit tests' part.
    if (size > kMaxIniFileSize - 2048) return 0;
    MemoryIni storage;
    storage.bytes = std::string(bytes);
    Settings settings("tiefbild.ini", storage);

    const Model before(bytes);
    std::vector<Entry> entries = {{"Tiefbild", "Language"}, {"Recent", "1"}, {"Recent", "4"}};
    entries.insert(entries.end(), before.entries.begin(), before.entries.end());
    std::vector<std::string> read;
    for (const Entry& entry : entries) read.push_back(CheckedRead(settings, before, entry));

    // A value from the middle of the input; kept as it is for every third input, which a write
    // must refuse when it holds a line break or a NUL, else without those and the blanks a read
    // drops.
    std::string value(bytes.substr(size / 2, 600));
    const bool raw = size % 3 == 0;
    if (!raw) {
        for (char& c : value) {
            if (c == '\r' || c == '\n' || c == '\0') c = '_';
        }
        value = std::string(Trimmed(value));
    }
    // Into a section the file holds (whatever its name), or a new one.
    std::string section = "Fuzz";
    if (size % 2 == 1 && entries.size() > 3) section = entries[3].first;
    std::string key = "FreshKey";
    for (int n = 0; before.Value({section, key}) && n < 10; ++n) {
        key = "FreshKey" + std::to_string(n);
    }
    if (before.Value({section, key})) return 0;

    const auto where = [&] {
        return "[" + Printable(section) + "] " + key + "=" + Printable(value) + " into " +
               Printable(bytes);
    };
    const SettingsWrite write = settings.WriteSetting(section, key, value);
    const bool writable =
        !section.empty() && !IsBlank(section.front()) && !IsBlank(section.back()) &&
        section.find_first_of(std::string_view("\r\n\0]", 4)) == std::string::npos &&
        value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
    FUZZ_CHECK(bool(write) == writable,
               "write " + std::to_string(static_cast<int>(write.outcome)) + " " + where());
    if (!write) {
        FUZZ_CHECK(storage.bytes == bytes, "refused write changed the file: " + where());
        return 0;
    }
    const std::string added = *storage.bytes;
    FUZZ_CHECK(OnlyAdded(bytes, added),
               "the file lost or changed bytes: " + where() + "; now " + Printable(added, 400));
    const Model after(added);
    const Settings fresh("tiefbild.ini", storage);
    FUZZ_CHECK(
        settings.ReadSetting(section, key, "") == AsRead(Trimmed(value)),
        "reads back " + Printable(settings.ReadSetting(section, key, "")) + " after " + where());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(CheckedRead(settings, after, entries[i]) == read[i],
                   "[" + Printable(entries[i].first) + "] " + Printable(entries[i].second) +
                       " was " + Printable(read[i]) + " before writing " + where());
        // A copy that reads the file afresh agrees with the one that wrote it.
        FUZZ_CHECK(fresh.ReadSetting(entries[i].first, entries[i].second, kDefault) == read[i],
                   "a fresh read differs after writing " + where());
    }

    // A key the file holds, given a new value: its line changes and no other byte.
    if (entries.size() <= 3) return 0;
    const Entry& held = entries[3 + size % (entries.size() - 3)];
    const std::string_view heldKey = held.second;
    const bool heldWritable = !held.first.empty() && held.first.find('\0') == std::string::npos &&
                              held.second.find('\0') == std::string::npos;
    FUZZ_CHECK(bool(settings.WriteSetting(held.first, held.second, "x")) == heldWritable,
               "writing [" + Printable(held.first) + "] " + Printable(heldKey));
    if (!heldWritable) {
        FUZZ_CHECK(*storage.bytes == added, "refused write changed the file");
        return 0;
    }
    const std::string changed = *storage.bytes;
    std::size_t same = 0;
    while (same < added.size() && same < changed.size() && changed[same] == added[same]) ++same;
    std::size_t sameEnd = 0;
    while (sameEnd < added.size() - same && sameEnd < changed.size() - same &&
           changed[changed.size() - 1 - sameEnd] == added[added.size() - 1 - sameEnd]) {
        ++sameEnd;
    }
    // What changed lies within one line of the file as it was, its line end aside.
    std::string_view gone = std::string_view(added).substr(same, added.size() - same - sameEnd);
    if (!gone.empty() && gone.back() == '\n') gone.remove_suffix(1);
    if (!gone.empty() && gone.back() == '\r') gone.remove_suffix(1);
    FUZZ_CHECK(gone.find_first_of("\r\n") == std::string_view::npos,
               "changing [" + Printable(held.first) + "] " + Printable(heldKey) +
                   " changed more than its line: " + Printable(added, 400) + " became " +
                   Printable(changed, 400));
    const Model last(changed);
    FUZZ_CHECK(settings.ReadSetting(held.first, held.second, "") == "x",
               "[" + Printable(held.first) + "] " + Printable(heldKey) + " does not read x");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (Lower(entries[i].first) == Lower(held.first) &&
            Lower(entries[i].second) == Lower(held.second)) {
            continue;
        }
        FUZZ_CHECK(CheckedRead(settings, last, entries[i]) == read[i],
                   "[" + Printable(entries[i].first) + "] " + Printable(entries[i].second) +
                       " changed when [" + Printable(held.first) + "] " + Printable(heldKey) +
                       " did");
    }
    return 0;
}
