// The levels that fit a column of a line, worked out straight from what a reading means, one
// character pair at a time: the reference the reveal tests and the fuzz target hold every shown
// digit against. Reveal reads the same from its precomputed pair masks; a sign slip there (a
// separation of p - o + d for p + o - d) shows here as a digit that does not fit.
// Our reading of period 15, from the left, parallel: the column 0 character sits at position 16
// and level d copies it from 16 - (15 - d), so "0123456789ABCDEF0" has level 0 fit column 0.
#pragma once

#include <string_view>

#include "engine/reveal.h"

namespace tiefbild::test {

// The levels of depth column `column` (0-based) whose copy partner, inside the line and not in
// its indent, holds the same character. Empty outside the line's columns.
inline engine::DepthSet FittingLevels(std::u32string_view line, const engine::Reading& reading,
                                      int column) {
    using engine::CopySide;
    const int length = static_cast<int>(line.size());
    if (column < 0 || column >= engine::RevealableColumns(length, reading)) return 0;
    const bool fromRight = reading.side == CopySide::Right;
    const int j = reading.indent + (fromRight ? 0 : reading.period + 1) + column;
    engine::DepthSet fits = 0;
    for (int level = 0; level <= engine::MaxRevealLevel(reading.period); ++level) {
        const int s = reading.viewing == engine::Viewing::Cross
                          ? reading.period - reading.offset + level
                          : reading.period + reading.offset - level;
        const int partner = fromRight ? j + s : j - s;
        if (s < 1 || partner < reading.indent || partner >= length) continue;
        if (line[static_cast<std::size_t>(partner)] == line[static_cast<std::size_t>(j)])
            fits |= static_cast<engine::DepthSet>(1u << level);
    }
    return fits;
}

}  // namespace tiefbild::test
