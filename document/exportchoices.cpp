/*
 * Keeps the last export's choices in the settings' "Export" section. ReadExport starts from
 * ExportChoices' defaults and replaces a field only when its stored value is recognised.
 * WriteExport names the type by the same table ReadExport matches against.
 */
#include "document/exportchoices.h"

#include <array>
#include <charconv>

namespace tiefbild::document {
namespace {

constexpr const char* kSection = "Export";
// The settings' names of the types, in the order of ExportType.
constexpr std::array<const char*, kExportTypeCount> kTypeNames = {"png", "svg", "html", "txt",
                                                                  "txt1252"};

}  // namespace

const char* ExtensionOf(ExportType type) {
    // Both text types get "txt"; "txt1252" is only the settings' name for the Windows-1252 one.
    return type == ExportType::TextWindows1252 ? "txt" : kTypeNames[static_cast<int>(type)];
}

ExportChoices ReadExport(const Settings& settings) {
    ExportChoices choices;
    const std::string type = settings.ReadSetting(kSection, "Type", "");
    // An empty or unknown name matches nothing and leaves Png.
    for (int i = 0; i < kExportTypeCount; ++i) {
        if (type == kTypeNames[static_cast<std::size_t>(i)]) {
            choices.type = static_cast<ExportType>(i);
        }
    }
    // Any value but "0" keeps the guides, and only "1" turns dark on, so a stray value keeps each
    // default.
    choices.guides = settings.ReadSetting(kSection, "Guides", "1") != "0";
    choices.dark = settings.ReadSetting(kSection, "Dark", "0") == "1";
    const std::string height = settings.ReadSetting(kSection, "CellHeight", "");
    int value = 0;
    const auto [end, error] = std::from_chars(height.data(), height.data() + height.size(), value);
    // The whole text must be digits in range: "29px", "" or "300" all keep 29.
    if (error == std::errc() && end == height.data() + height.size() && value >= 8 &&
        value <= 200) {
        choices.cellHeight = value;
    }
    const std::string title = settings.ReadSetting(kSection, "Title", "");
    // An empty stored title keeps "Tiefbild".
    if (!title.empty()) choices.title = title;
    choices.folder = settings.ReadSetting(kSection, "Folder", "");
    return choices;
}

SettingsWrite WriteExport(Settings& settings, const ExportChoices& choices) {
    return settings.Update([&](const Settings&) {
        return std::vector<IniChange>{
            {kSection, "Type", kTypeNames[static_cast<std::size_t>(choices.type)]},
            {kSection, "Guides", choices.guides ? "1" : "0"},
            {kSection, "Dark", choices.dark ? "1" : "0"},
            {kSection, "CellHeight", std::to_string(choices.cellHeight)},
            {kSection, "Title", choices.title},
            {kSection, "Folder", choices.folder},
        };
    });
}

}  // namespace tiefbild::document
