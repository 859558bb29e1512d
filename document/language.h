// The language the program starts in, as the settings file keeps it: key "Language" of the
// "Tiefbild" section holds a number, 0 for German and 100 for English. Any number is read the
// way it was always read: its leading number, rounded to the nearest 16-bit integer (halves to
// even), and anything but 0 means English; a missing key is English.
//   "100" -> English      "0" -> German      "0.4" -> German      "7abc" -> English
//   "abc" -> German (no number)      "99999" -> nullopt (too large: the start keeps German)
#pragma once

#include <optional>

#include "document/settings.h"

namespace tiefbild::document {

enum class Language { German, English };

// Nullopt when the value is a number too large for 16 bits.
std::optional<Language> ReadLanguage(const Settings& settings);

SettingsWrite WriteLanguage(Settings& settings, Language language);

}  // namespace tiefbild::document
