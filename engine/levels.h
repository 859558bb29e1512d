// Level arithmetic on the depth-map text: the digits of the map are its levels. ReplaceLevel
// overwrites every occurrence of one level text with another, left to right, resuming the search
// one character after the start of each match; the text never changes its length, so replacing
// "1" by "2" in "0 1 1" gives "0 2 2" and other characters are never touched. ShiftLevels runs
// ReplaceLevel for v = from, from + step, ... to, turning level v into v - step: (8, 0, -1) raises
// every level below 9 by one ("0189" -> "1299"), (1, 9, 1) lowers every level above 0 by one
// ("0189" -> "0078"). Both work on texts of any length and always end.
#pragma once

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

}  // namespace tiefbild::engine
