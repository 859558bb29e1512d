// The stages of reveal, shared by its source files and nothing else: what is worked out for each
// line held (its equal pairs), the evidence gathered over the text, and the functions of each
// stage. RevealStream (reveal.cpp) runs them in order for every block of lines:
//   - period (reveal_period.cpp): the equal pairs of each line as it comes, and the period;
//   - direction (reveal_direction.cpp): the side and viewing, and which lines fit that reading;
//   - solving (reveal_solve.cpp): the levels shown, each row kept continuous with its
//     neighbours;
//   - report (reveal.cpp): the rows handed out and what the summary counts of them.
// A line "abcdabcd" read with period 4 from the left: its equal pairs are bit 4 from position 4
// on; under that period (ComputePairs) bit 9 (separation p - 9 + 9) of left[4..7]; level 0 fits
// columns 0..2 (positions 5..7).
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reveal.h"

namespace tiefbild::engine {

namespace revealing {
// Of a line's columns: those where a level fits, those where some level does not (they tell
// something), and those that share a fitting level with the column before (a surface).
struct RowCounts {
    int columns = 0, fitting = 0, informative = 0, continuing = 0;
    int Misses() const { return columns - fitting; }
};
}  // namespace revealing

// What the lines read so far say: for each separation the pairs of characters that far apart
// and how many of them are equal (for the period), and under the period the columns where no
// level fits, per side and viewing (for those two).
struct RevealStream::Evidence {
    // Line ends, for each separation: the lines that reach that far, and those whose first
    // character (after the lead) comes back that far to the right, or whose last comes back that
    // far to the left.
    std::array<std::uint64_t, kMaxRevealPeriod + 1> reaching{}, startsBack{}, endsBack{};
    int period = 0;  // the counts below are counted under it
    // Per side and viewing ([side (left, right) * 2 + viewing (parallel, cross)]): the columns
    // where no level fits at offset 0, and where no level fits and where level 0 fits at the
    // offset each line would be read with, of `positions` (see CountMisses).
    std::array<std::uint64_t, 4> missesAtZero{}, misses{}, zeros{};
    std::uint64_t positions = 0;
    std::uint64_t lines = 0;  // the lines that had their turn at CountMisses
    int indent = INT_MAX;     // the fewest leading blanks of a line that fits
};

// What is worked out for a line on its own, once, however many windows it is part of.
struct RevealStream::HeldLine {
    std::u32string text;
    int lead = 0;  // leading blanks
    // Bit s of equal[j] is set when text[j] == text[j - s], 1 <= s <= kMaxSeparation.
    std::vector<std::uint64_t> equal;
    // Under pairPeriod p, bit t of left[j] is set when text[j] == text[j - s] and bit t of
    // right[j] when text[j] == text[j + s], for s = p - 9 + t at least 1. Reading them, a partner
    // in the indent does not count.
    int pairPeriod = 0;
    bool hasRight = false;  // right is worked out only where a reading from the right needs it
    std::vector<std::uint32_t> left, right;
    bool counted = false;  // its misses are in the evidence under pairPeriod
    // Whether it fits `checked` (read with indent = lead), at which offset, and its columns there.
    bool isChecked = false, fits = false;
    Reading checked;
    revealing::RowCounts counts;
    // Its row under `reading`: what fits each column and the levels it shows solved alone.
    bool isRead = false;
    Reading reading;
    // What fits each column under `fitsFor` (which checking the line may have worked out already).
    bool hasFits = false;
    Reading fitsFor;
    std::vector<DepthSet> columnFits;
    std::vector<std::int8_t> alone;
};

namespace revealing {

using HeldLine = RevealStream::HeldLine;
using Evidence = RevealStream::Evidence;

inline constexpr int kSpan = kRevealLevels - 1;                  // 9: levels 0..9
inline constexpr int kMaxSeparation = kMaxRevealPeriod + kSpan;  // the longest separation read
inline constexpr int kNoDepth = -1;

constexpr bool IsSingle(DepthSet set) { return set != 0 && (set & (set - 1)) == 0; }

// The position of depth column 0.
inline int FirstPosition(const Reading& r) {
    return r.indent + (r.side == CopySide::Right ? 0 : r.period + 1);
}

inline DepthSet AllLevels(int period) {
    return static_cast<DepthSet>((1u << (MaxRevealLevel(period) + 1)) - 1);
}

// One row in a window: its columns, what fits them and the levels shown so far.
struct RowView {
    int columns = 0;
    DepthSet all = 0;  // every level the row's period can show
    const DepthSet* fits = nullptr;
    std::int8_t* shown = nullptr;
};

// Period.

// Working space for finding a line's pairs, kept from line to line: its characters as byte codes,
// and the table that gives the codes.
struct PairScratch {
    static constexpr std::size_t kSlots = 1024;  // a power of two, well above 255 codes
    std::vector<std::uint8_t> reversed;
    std::array<char32_t, kSlots> keys{};
    std::array<std::uint8_t, kSlots> codes{};
    std::array<std::uint32_t, kSlots> stamps{};
    std::uint32_t line = 0;
};

// Takes the line in (its lead, its equal pairs) and adds what its ends say to the evidence.
HeldLine TakeLine(std::u32string text, Evidence& evidence, PairScratch& scratch);
// The period of the lines held, from the evidence of all lines so far; 0 when nothing has pairs
// enough.
int DetectPeriod(const Evidence& evidence, const std::vector<HeldLine>& lines);
// Our builder's crossed lines (see crossedline.h), told by where their random characters start:
// most lines held start with the same lead of blanks, then the seed, whose first character comes
// back at the period, and are as long as our lines of that period. Such a text is read with that
// period, cross viewing and the lead as offset, from the line start. Period 0: not found. With a
// period given, only that one is looked for.
struct CrossedText {
    int period = 0, lead = 0;
};
CrossedText FindCrossedText(const std::vector<HeldLine>& lines, int period);
// Works out the line's pairs around the period (left and right) and clears what was decided
// for it under another.
void ComputePairs(HeldLine& line, int period);
// Works out the line's pairs to the right (from those to the left), once per period.
void RightPairs(HeldLine& line);

// Direction.

// Counts the lines not yet counted into the evidence under base.period, chooses the side and
// viewing (and whether rows are relative to their start), checks which lines fit that reading
// and sets the indent.
// With a crossed lead (CrossedLead), the viewing is cross unless the options fix it, read at
// the lead as offset, from column 0 of the line.
// Returns what the viewing was decided from; `misses` gets the share of columns without a
// fitting level at offset 0 under the chosen viewing and under the other.
ViewingBasis ChooseReading(Evidence& evidence, const RevealOptions& options,
                           std::vector<HeldLine>& lines, Reading& base, int crossedLead,
                           std::array<double, 2>& misses);
// What fits each column of the line under the reading (into `out` unless null).
RowCounts ReadFits(const HeldLine& line, const Reading& r, std::vector<DepthSet>* out);
// The columns of the line that some level fits at offset 0 under the side and viewing of `r`
// and the period `period`, worked out from the equal pairs (any period, not only pairPeriod).
int FittingAtPeriod(const HeldLine& line, const Reading& r, int period);

// Solving.

class Solver {
public:
    Solver();
    // Each line's row under the base reading (blank where it does not fit), solved alone; kept
    // where the reading is unchanged.
    void ReadAlone(std::vector<HeldLine>& lines, const Reading& base);
    // The rows of the window, each solved again while a neighbour changes; valid until the
    // next call.
    const std::vector<RowView>& SolveWindow(const std::vector<HeldLine>& lines);

private:
    using Costs = std::array<int, kRevealLevels>;
    bool SolveRow(RowView& row, const RowView* above, const RowView* below);
    bool SolveSegment(RowView& row, int u, int v, int before, int after, const RowView* above,
                      const RowView* below);
    void OwnCosts(int u, int length, const RowView* above, const RowView* below);
    void PathCosts(const RowView& row, int u, int length, int before, int after);

    std::vector<Costs> m_own, m_forward, m_backward;
    std::vector<std::vector<std::int8_t>> m_shown;  // per row of the window
    std::vector<RowView> m_views;
    std::vector<bool> m_stale;
};

}  // namespace revealing
}  // namespace tiefbild::engine
