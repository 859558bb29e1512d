/*
 * Reads and writes the four viewing choices in the settings file's "Viewing" section, and builds a
 * stereogram with them. ReadViewing starts from the ViewingChoices defaults and replaces each one
 * only when its stored value is exactly right. WriteViewing stores all four in one update.
 * BuildStereogram passes parallel viewing straight to the engine; for crossed viewing it reads the
 * map twice, first to measure the level range and then to build each crossed row.
 */
#include "document/viewing.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/crossedline.h"

namespace tiefbild::document {
namespace {

constexpr const char* kSection = "Viewing";

bool ReadFlag(const Settings& settings, const char* key) {
    // Only exactly "1" counts as set: a missing key reads as "0", and any other text, such as
    // "true", reads as false.
    return settings.ReadSetting(kSection, key, "0") == "1";
}

}  // namespace

ViewingChoices ReadViewing(const Settings& settings) {
    ViewingChoices choices;
    choices.crossed = ReadFlag(settings, "Crossed");
    choices.guideDots = ReadFlag(settings, "GuideDots");
    const std::string period = settings.ReadSetting(kSection, "Period", "");
    int value = 0;
    // The whole string must parse, so "22x" stops at 'x', end falls short and the default period
    // stays; an empty string gives an error and also keeps the default.
    const auto [end, error] = std::from_chars(period.data(), period.data() + period.size(), value);
    if (error == std::errc() && end == period.data() + period.size() &&
        value >= engine::kMinRandomPeriod && value <= engine::kMaxRandomPeriod) {
        choices.period = value;
    }
    // Any value other than exactly "ASCII", a missing key included, keeps the Windows-1252
    // default.
    if (settings.ReadSetting(kSection, "Random", "") == "ASCII") {
        choices.alphabet = engine::RandomAlphabet::Ascii;
    }
    return choices;
}

SettingsWrite WriteViewing(Settings& settings, const ViewingChoices& choices) {
    // The callback ignores the current settings and returns all four changes every time.
    return settings.Update([&](const Settings&) {
        return std::vector<IniChange>{
            {kSection, "Crossed", choices.crossed ? "1" : "0"},
            {kSection, "Period", std::to_string(choices.period)},
            {kSection, "Random",
             choices.alphabet == engine::RandomAlphabet::Ascii ? "ASCII" : "Windows-1252"},
            {kSection, "GuideDots", choices.guideDots ? "1" : "0"},
        };
    });
}

std::string BuildStereogram(std::string_view depthMap, std::string_view word,
                            engine::RandomSource& random, const ViewingChoices& choices) {
    if (!choices.crossed) {
        return engine::BuildStereogram(depthMap, word, random, choices.period, choices.alphabet);
    }
    // Blank cells count as level 0 in the range, as the command line counts them.
    engine::LevelRange range;
    // Every row is crossed within the whole map's range, so the full text must be measured before
    // the first line is built, and the map is fed through two separate readers.
    engine::RowReader measure(
        [&](const std::array<char, engine::kRowCells>& row) { range.Add(row); });
    measure.Feed(depthMap);
    measure.Finish();

    engine::LineBuilder builder(word, random, choices.period, choices.alphabet);
    std::string result;
    // kMaxBuiltLine is the longest line any period gives, so this buffer holds every line the
    // builder makes.
    char line[engine::kMaxBuiltLine];
    engine::RowReader build([&](const std::array<char, engine::kRowCells>& row) {
        const int length = engine::BuildCrossedLine(builder, row, range, line);
        result.append(line, static_cast<std::size_t>(length));
        result.append("\r\n");
    });
    build.Feed(depthMap);
    build.Finish();
    return result;
}

}  // namespace tiefbild::document
