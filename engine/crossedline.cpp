/*
 * Builds lines for crossed-eye viewing. Each row is turned round within the map's level range,
 * then built as usual. If CrossedLead finds a lead, the cells from the period on are remade from
 * that lead column with the crossed depths, and the cells before it are blanked.
 */
#include "engine/crossedline.h"

#include <algorithm>

namespace tiefbild::engine {

namespace {

// The deepest level reveal reads.
constexpr int kDeepest = 9;

}  // namespace

// The lead is the lowest level plus the highest, so levels 2 to 5 give 7. It is 0 when the range
// is empty, when the sum passes 9, or when it reaches the period.
int CrossedLead(const LevelRange& range, int period) {
    const int lead = range.lowest + range.highest;
    if (range.lowest > range.highest || lead > kDeepest || lead >= period) return 0;
    return lead;
}

void MarkCrossedLine(char* line, int length, int period,
                     const std::array<char, kRowCells>& crossedRow, int lead) {
    // Without a lead, with a lead of a period or more, or with a line no longer than the period,
    // the built line stays as it is.
    if (lead <= 0 || lead >= period || length <= period) return;
    line[period] = line[lead];
    for (int j = period + 1; j < length; ++j) {
        const int cell = j - period;
        const int depth =
            cell <= kRowCells ? DepthOf(crossedRow[static_cast<std::size_t>(cell - 1)]) : 0;
        line[j] = line[j - period + depth];
    }
    std::fill(line, line + lead, ' ');
}

int BuildCrossedLine(LineBuilder& builder, const std::array<char, kRowCells>& row,
                     const LevelRange& range, char* out) {
    const std::array<char, kRowCells> crossed = CrossedRow(row, range);
    const int length = builder.BuildLine(crossed, out);
    const int period = builder.Width() - 1;
    MarkCrossedLine(out, length, period, crossed, CrossedLead(range, period));
    return length;
}

}  // namespace tiefbild::engine
