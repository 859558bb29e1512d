#include "document/recent.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::document {
namespace {

constexpr const char* kSection = "Recent";

std::string Key(int entry) { return std::to_string(entry); }

// Whether two stored paths name the same file. Letter case counts where the file system
// tells it apart, so CASE.txt and case.txt stay two entries there.
bool SamePath(const std::string& a, const std::string& b) {
#if defined(_WIN32) || defined(__APPLE__)
    return QString::fromStdString(a).toUpper() == QString::fromStdString(b).toUpper();
#else
    return a == b;
#endif
}

}  // namespace

std::array<std::string, kRecentCount> ReadRecent(const Settings& settings) {
    std::array<std::string, kRecentCount> entries;
    for (int i = 1; i <= kRecentCount; ++i) {
        entries[i - 1] = settings.ReadSetting(kSection, Key(i), "");
    }
    return entries;
}

SettingsWrite RememberRecent(Settings& settings, const std::string& path) {
    // The writer would refuse the path itself, but only after the shift had been written.
    if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return {SettingsWrite::Outcome::Refused, {}};
    }

    return settings.Update([&path](const Settings& now) {
        const auto entries = ReadRecent(now);
        int position = kRecentCount;
        for (int i = 1; i <= kRecentCount; ++i) {
            if (SamePath(entries[i - 1], path)) position = i;
        }
        // In the list's order, so that keys new to the file are added in it.
        std::vector<IniChange> changes = {{kSection, Key(1), path}};
        for (int k = 1; k < position; ++k) {
            changes.push_back({kSection, Key(k + 1), entries[k - 1]});
        }
        return changes;
    });
}

}  // namespace tiefbild::document
