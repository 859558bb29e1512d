/*
 * Rewrites the digits of a depth-map text in place. ReplaceLevel overwrites matches in a copy,
 * never changing its length. ShiftLevels chains such passes, collapsing them into a single byte
 * map when every pass turns one digit into another digit. ShiftAround turns a direction and place
 * into a pass range, and ApplyLevelChange dispatches between a single replacement and a shift.
 */
#include "engine/levels.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tiefbild::engine {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ReplaceLevel(std::string_view text, std::string_view newLevel,
                         std::string_view oldLevel) {
    const std::string_view replacement = TrimBlanks(newLevel);
    const std::string_view wanted = TrimBlanks(oldLevel);
    std::string copy(text);
    // 0-based index of the current match; the search for the next one starts one after it, so
    // the index only ever grows and the loop ends after at most copy.size() matches.
    std::size_t match = copy.find(wanted, 0);
    while (match != std::string::npos) {
        // The overwrite is clamped so the text neither grows nor shrinks. Only replacement.size()
        // characters change, so replacing "-1" by "0" in "x-1" gives "x01", and an empty
        // replacement changes nothing.
        const std::size_t count = std::min(replacement.size(), copy.size() - match);
        copy.replace(match, count, replacement.substr(0, count));
        const std::size_t from = match + 1;
        match = from < copy.size() ? copy.find(wanted, from) : std::string::npos;
    }
    return copy;
}

std::string LevelText(int v) { return std::to_string(v); }

std::string ShiftLevels(std::string_view text, int from, int to, int step) {
    std::string result(text);
    // With step 0 the counter would never advance and the loop would not end.
    if (step == 0) return result;
    // Wide counter: a range reaching the end of int must not wrap around.
    auto forEachLevel = [&](auto&& pass) {
        for (std::int64_t v = from; step > 0 ? v <= to : v >= to; v += step) {
            if (!pass(static_cast<int>(v))) return false;
        }
        return true;
    };

    // Passes that swap single characters compose into one byte map, applied in one sweep.
    const bool singleCharacters =
        forEachLevel([step](int v) { return v >= 0 && v <= 9 && v - step >= 0 && v - step <= 9; });
    if (singleCharacters) {
        std::array<char, 256> map;
        for (int b = 0; b < 256; ++b) map[static_cast<std::size_t>(b)] = static_cast<char>(b);
        // Each pass redirects every entry that currently yields the old digit, so the map equals
        // running the passes in order. For Lift, pass 8→9 runs first, so pass 7→8 no longer
        // touches '8': "0189" gives "1299".
        forEachLevel([&](int v) {
            const char oldLevel = static_cast<char>('0' + v);
            const char newLevel = static_cast<char>('0' + v - step);
            for (char& mapped : map) {
                if (mapped == oldLevel) mapped = newLevel;
            }
            return true;
        });
        for (char& c : result) c = map[static_cast<unsigned char>(c)];
        return result;
    }

    // Levels outside 0..9 (for example -1 or 10) need text replacement, so each pass rescans the
    // whole text.
    forEachLevel([&](int v) {
        result = ReplaceLevel(result, LevelText(v - step), LevelText(v));
        return true;
    });
    return result;
}

std::string Lift(std::string_view text) { return ShiftLevels(text, 8, 0, -1); }

std::string Deepen(std::string_view text) { return ShiftLevels(text, 1, 9, 1); }

std::optional<ShiftCall> ShiftAround(Direction direction, Place place, int level) {
    // Raise above 5 gives {8, 5, -1}: the passes 8→9, 7→8, 6→7 and 5→6 turn "4567" into "4678".
    if (direction == Direction::Raise && place == Place::Above) return ShiftCall{8, level, -1};
    if (direction == Direction::Raise && place == Place::Below) return ShiftCall{level - 1, 0, -1};
    if (direction == Direction::Deepen && place == Place::Above) return ShiftCall{level + 1, 9, 1};
    if (direction == Direction::Deepen && place == Place::Below) return ShiftCall{1, level, 1};
    return std::nullopt;
}

std::string ShiftAroundLevel(std::string_view text, Direction direction, Place place, int level) {
    const auto call = ShiftAround(direction, place, level);
    if (!call) return std::string(text);
    return ShiftLevels(text, call->from, call->to, call->step);
}

std::string ApplyLevelChange(std::string_view text, const LevelChange& change) {
    if (change.kind == LevelChange::Kind::Single) {
        // Both levels are replaced as their decimal text, so multi-digit or negative levels go
        // through ReplaceLevel's length-keeping overwrite.
        return ReplaceLevel(text, LevelText(change.to), LevelText(change.from));
    }
    return ShiftAroundLevel(text, change.direction, change.place, change.level);
}

}  // namespace tiefbild::engine
