// Level arithmetic on the depth-map text: the digits of the map are its levels. ReplaceLevel
// overwrites every occurrence of one level text with another, left to right, resuming the search
// one character after the start of each match; the text never changes its length, so replacing
// "1" by "2" in "0 1 1" gives "0 2 2" and other characters are never touched. ShiftLevels runs
// ReplaceLevel for v = from, from + step, ... to, turning level v into v - step: (8, 0, -1) raises
// every level below 9 by one ("0189" -> "1299"), (1, 9, 1) lowers every level above 0 by one
// ("0189" -> "0078"). Both work on texts of any length and always end.
//
// The window's level commands are named here: Lift ("0189" -> "1299"), Deepen ("0189" ->
// "0078") and ShiftAroundLevel, which raises or deepens every level above or below a given one:
// raise above 5 gives "4567" -> "4678", deepen below 5 gives "4567" -> "3467".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiefbild::engine {

// newLevel and oldLevel are trimmed of blanks first. An empty oldLevel matches at every position,
// so each character in turn is overwritten with newLevel.
std::string ReplaceLevel(std::string_view text, std::string_view newLevel,
                         std::string_view oldLevel);

// The level's text: 7 -> "7", -1 -> "-1".
std::string LevelText(int v);

// The passes for an empty range (in the step's direction) or step 0 change nothing.
std::string ShiftLevels(std::string_view text, int from, int to, int step);

// Every level below 9 one up.
std::string Lift(std::string_view text);
// Every level above 0 one down.
std::string Deepen(std::string_view text);

enum class Direction { None, Raise, Deepen };
enum class Place { None, Above, Below };

// The passes from `from` to `to` (inclusive) in steps of `step`, each turning level v into
// v - step.
struct ShiftCall {
    int from = 0;
    int to = 0;
    int step = 0;
    bool operator==(const ShiftCall&) const = default;
};

// The passes that move the levels on the chosen side of `level` one step in `direction`;
// nullopt when no direction or no place is chosen.
std::optional<ShiftCall> ShiftAround(Direction direction, Place place, int level);

// The text with the levels on the chosen side of `level` moved; unchanged when no direction or
// no place is chosen.
std::string ShiftAroundLevel(std::string_view text, Direction direction, Place place, int level);

// One change of levels as the change-level dialog describes it: a single level into another
// ({Single, from 3, to 7}: every 3 becomes 7), or the levels on one side of a given level moved
// ({Multiple, Raise, Above, level 5}: "4567" -> "4678").
struct LevelChange {
    enum class Kind { Single, Multiple };
    Kind kind = Kind::Single;
    int from = 0;  // single
    int to = 0;
    Direction direction = Direction::Raise;  // multiple
    Place place = Place::Above;
    int level = 0;
    bool operator==(const LevelChange&) const = default;
};

// The text with `change` applied.
std::string ApplyLevelChange(std::string_view text, const LevelChange& change);

}  // namespace tiefbild::engine
