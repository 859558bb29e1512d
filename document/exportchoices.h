// What the last export chose, kept in the settings file so the next one starts from it: section
// "Export", keys "Type" (png, svg, html, txt or txt1252), "Guides" and "Dark" (1 or 0),
// "CellHeight" (8 to 200 pixels), "Title" (the page's, UTF-8) and "Folder" (where the file was
// written). A missing or unreadable value reads as tiefbild-build's default:
//   no section -> PNG, guide dots, dark text on light, cell height 29, title "Tiefbild"
#pragma once

#include <string>

#include "document/settings.h"

namespace tiefbild::document {

// In the order the export dialog offers them.
enum class ExportType { Png, Svg, Page, TextUtf8, TextWindows1252 };
inline constexpr int kExportTypeCount = 5;

struct ExportChoices {
    ExportType type = ExportType::Png;
    bool guides = true;
    bool dark = false;
    int cellHeight = 29;
    std::string title = "Tiefbild";
    std::string folder;

    bool operator==(const ExportChoices&) const = default;
};

// The file name extension of a type, without the dot.
const char* ExtensionOf(ExportType type);

ExportChoices ReadExport(const Settings& settings);
SettingsWrite WriteExport(Settings& settings, const ExportChoices& choices);

}  // namespace tiefbild::document
