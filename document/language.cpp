/*
 * Reads and writes the start-up language as the number in key "Language" of section "Tiefbild": 0
 * for German and 100 for English.
 */
#include "document/language.h"

#include <string>

#include "engine/numeric.h"

namespace tiefbild::document {
namespace {

constexpr const char* kSection = "Tiefbild";
constexpr const char* kKey = "Language";

}  // namespace

std::optional<Language> ReadLanguage(const Settings& settings) {
    const std::string value = settings.ReadSetting(kSection, kKey, "100");
    const engine::LeadingNumber number = engine::ParseLeadingNumber(value);
    // An overflowing leading number, or one RoundToInt16 gives no value for, yields nullopt; any
    // other nonzero value means English.
    const auto base = number.overflow ? std::nullopt : engine::RoundToInt16(number.value);
    if (!base) return std::nullopt;
    return *base != 0 ? Language::English : Language::German;
}

SettingsWrite WriteLanguage(Settings& settings, Language language) {
    return settings.WriteSetting(kSection, kKey, language == Language::German ? "0" : "100");
}

}  // namespace tiefbild::document
