// Lines for viewers who cross their eyes, marked so that reveal can tell them from parallel ones.
// The builder makes a crossed line as a parallel line of the crossed row (CrossedRow): read as
// parallel, that is the same text with its depth turned round, and nothing in the characters
// alone says which was meant. So the crossed line states its background where the random
// characters start: the copy of the line's first character at the period (which the builder
// makes at level 0) is made instead at the crossed reading's level 0, `lead` columns shorter, and
// the line starts with `lead` blanks in place of the seed characters nothing else needs. The
// background, the first period and the margins then stand on one plane behind the picture under
// cross viewing, as they do in a parallel line under parallel viewing. Columns keep their places.
// With period 15 and the map's levels 0..5, every line starts with 5 blanks and character 15
// repeats character 5, so the text repeats every 10 columns where the picture is flat.
#pragma once

#include <array>

#include "engine/builder.h"
#include "engine/depthmap.h"

namespace tiefbild::engine {

// The blanks a crossed line of the map starts with: lowest + highest, where that is a level reveal
// reads (at most 9) and less than the period; else 0, and the line is left as the builder made
// it.
int CrossedLead(const LevelRange& range, int period);

// Marks a line the builder made of `crossedRow` (period P: line[j] copies line[j - P + d] for
// j >= P, d the depth of cell j - P, cell 0 flat) as crossed with the lead: cell 0 copies at
// depth `lead`, what follows it is copied again, and line[0..lead) becomes blanks. The few
// columns at the line start whose copy came from there keep the character they had.
void MarkCrossedLine(char* line, int length, int period,
                     const std::array<char, kRowCells>& crossedRow, int lead);

// The crossed line of a depth row, as every crossed output builds it: the row turned round within
// the map's range (CrossedRow), built, and marked with the range's lead. Returns the length.
int BuildCrossedLine(LineBuilder& builder, const std::array<char, kRowCells>& row,
                     const LevelRange& range, char* out);

}  // namespace tiefbild::engine
