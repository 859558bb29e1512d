// Fuzzes the settings reader. The input is the settings file. Every read, of the program's own
// keys and of the sections and keys the file seems to hold, must come back without a NUL, at
// most 511 characters long and cut from the stored value (or the default). A value then
// written under a key the file does not hold must read back as written, while every key read
// before reads the same afterwards; a write that fails must leave the file untouched. The file
// lives in one directory per process, removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::filesystem::path g_dir;

void RemoveDir() {
    std::error_code ignored;
    std::filesystem::remove_all(g_dir, ignored);
}

using Entry = std::pair<std::string, std::string>;  // section, key

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The sections and keys the file appears to hold, by a loose reading of its lines; entries the
// INI reader sees otherwise are still read before and after, which is all that is asked.
std::vector<Entry> EntriesIn(std::string_view file) {
    std::vector<Entry> entries = {{"Tiefbild", "Language"}, {"Recent", "1"}, {"Recent", "4"}};
    std::string section;
    std::size_t at = 0;
    while (at < file.size() && entries.size() < 12) {
        std::size_t end = file.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = file.size();
        const std::string_view line = Trimmed(file.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close != std::string_view::npos) section = Trimmed(line.substr(1, close - 1));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        entries.emplace_back(section, std::string(Trimmed(line.substr(0, equals))));
    }
    return entries;
}

// Names as the INI reader matches them, without regard to letter case.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::size_t Characters(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string BytesOnDisk(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr std::string_view kDefault =
    "d\xC3\xA4"
    "fault";

// `onDisk` is the file as the INI reader parses it, read once for all the checks of one state
// of the file (reading it again for every value made this target slow).
std::string CheckedRead(const Settings& settings, const tiefbild::document::IniValues& onDisk,
                        const Entry& entry) {
    const std::string value = settings.ReadSetting(entry.first, entry.second, kDefault);
    const auto stored = onDisk.Value(entry.first, entry.second);
    const std::string_view source = stored ? std::string_view(*stored) : kDefault;
    const auto where = [&] {
        return "[" + Printable(entry.first) + "] " + Printable(entry.second) + " reads " +
               Printable(value) + " of " + Printable(source);
    };
    FUZZ_CHECK(value.find('\0') == std::string::npos, where());
    FUZZ_CHECK(Characters(value) <= kReadBufferSize - 1, where());
    FUZZ_CHECK(source.substr(0, value.size()) == value, where());
    // Cut at 511 characters or at a NUL, never short of both.
    const bool cutAtNul = value.size() < source.size() && source[value.size()] == '\0';
    FUZZ_CHECK(
        value.size() == source.size() || cutAtNul || Characters(value) == kReadBufferSize - 1,
        where());
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    g_dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
            ("tiefbild-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_dir);
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = g_dir / kSettingsFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Settings settings(file);

    const std::vector<Entry> entries = EntriesIn(bytes);
    const tiefbild::document::IniValues onDiskBefore(BytesOnDisk(file));
    std::vector<std::string> before;
    for (const Entry& entry : entries) before.push_back(CheckedRead(settings, onDiskBefore, entry));

    // A value from the middle of the input, without the characters a value cannot hold and
    // without the blanks a read drops.
    std::string value(bytes.substr(size / 2, 600));
    for (char& c : value) {
        if (c == '\r' || c == '\n' || c == '\0') c = '_';
    }
    value = std::string(Trimmed(value));
    // Into a section the file holds, or a new one.
    std::string section = "Fuzz";
    if (size % 2 == 1) {
        for (std::size_t i = 3; i < entries.size(); ++i) {
            if (!entries[i].first.empty()) {
                section = entries[i].first;
                break;
            }
        }
    }
    std::string key = "FreshKey";
    for (int n = 0; onDiskBefore.Value(section, key) && n < 10; ++n) {
        key = "FreshKey" + std::to_string(n);
    }
    if (onDiskBefore.Value(section, key)) return 0;

    const std::string old = BytesOnDisk(file);
    const auto where = [&] {
        return "[" + Printable(section) + "] " + key + "=" + Printable(value) + " into " +
               Printable(bytes);
    };
    if (!settings.WriteSetting(section, key, value)) {
        FUZZ_CHECK(BytesOnDisk(file) == old, "failed write changed the file: " + where());
        return 0;
    }
    const tiefbild::document::IniValues onDiskAfter(BytesOnDisk(file));
    const std::string back = CheckedRead(settings, onDiskAfter, {section, key});
    std::string expected = value;
    if (Characters(value) > kReadBufferSize - 1) {
        std::size_t chars = 0, i = 0;
        for (; i < value.size(); ++i) {
            if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 &&
                chars++ == kReadBufferSize - 1) {
                break;
            }
        }
        expected = value.substr(0, i);
    }
    FUZZ_CHECK(back == expected, "reads back " + Printable(back) + " after " + where());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (SameName(entries[i].first, section) && SameName(entries[i].second, key)) continue;
        const std::string after = CheckedRead(settings, onDiskAfter, entries[i]);
        FUZZ_CHECK(after == before[i], "[" + Printable(entries[i].first) + "] " +
                                           Printable(entries[i].second) + " was " +
                                           Printable(before[i]) + ", is " + Printable(after) +
                                           " after writing " + where() + "; file now " +
                                           Printable(BytesOnDisk(file), 400));
    }
    return 0;
}
