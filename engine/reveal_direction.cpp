#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/revealstages.h"

// The direction stage: which side each character copies from, the viewing, whether rows are
// relative to their start, and which lines fit that reading.
namespace tiefbild::engine::revealing {

namespace {

// Misses at offset 0 count as next to none up to a hundredth of the columns.
constexpr std::uint64_t kFewMisses = 100;
// Side and viewing: every line counts up to this many, then one in kSampledLines.
constexpr std::uint64_t kAllLinesCounted = 1024, kSampledLines = 8;

// Bits 0..9 in reverse order: parallel viewing reads level d at separation p + o - d.
constexpr std::array<DepthSet, 1 << kRevealLevels> kReversed = [] {
    std::array<DepthSet, 1 << kRevealLevels> reversed{};
    for (int v = 0; v < (1 << kRevealLevels); ++v) {
        int r = 0;
        for (int b = 0; b < kRevealLevels; ++b) {
            if ((v & (1 << b)) != 0) r |= 1 << (kSpan - b);
        }
        reversed[static_cast<std::size_t>(v)] = static_cast<DepthSet>(r);
    }
    return reversed;
}();

// The levels whose partner lies inside [low, length) for the character at j: `room` is how far
// the line reaches on the partner's side.
DepthSet ValidLevels(const Reading& r, int room) {
    const int top = MaxRevealLevel(r.period);
    int lowest = 0, highest = top;
    if (r.viewing == Viewing::Cross) {
        highest = std::min(top, room - r.period + r.offset);
    } else {
        lowest = std::max(0, r.period + r.offset - room);
    }
    if (lowest > highest) return 0;
    return static_cast<DepthSet>(((1u << (highest + 1)) - 1) & ~((1u << lowest) - 1));
}

// The bits of a line's pairs mask (see HeldLine) that read as levels 0..top under a viewing
// and offset, and the bit of level 0.
std::uint32_t LevelWindow(Viewing viewing, int offset, int top) {
    const int low = viewing == Viewing::Cross ? kSpan - offset : kSpan + offset - top;
    return ((1u << (top + 1)) - 1) << low;
}

int LevelZeroBit(Viewing viewing, int offset) {
    return viewing == Viewing::Cross ? kSpan - offset : kSpan + offset;
}

// What one side and viewing make of the line, over the positions where every separation of
// either viewing stays inside it: the columns where no level fits and those where level 0 fits,
// at the offset the line would be read with (see CheckLine).
void CountMisses(HeldLine& line, Evidence& evidence) {
    const int p = line.pairPeriod;
    const int top = MaxRevealLevel(p);
    const int length = static_cast<int>(line.text.size());
    const int reach = p + top;
    const int n = length - line.lead - reach;
    line.counted = true;
    if (n <= 0) return;
    auto pairsOf = [&](CopySide side) {
        return side == CopySide::Right ? line.right.data() + line.lead
                                       : line.left.data() + line.lead + reach;
    };
    // Crossed, a column fits by its repeat alone where it also repeats at a shorter separation
    // that its fitting ones are multiples of (an area at separation 8 repeats at 16 as well): a
    // miss, for telling the viewing.
    auto harmonic = [&](std::uint32_t bits, std::uint32_t window, int zero) {
        const std::uint32_t below = bits & ((window & (~window + 1)) - 1);
        // The background's own separation is no harmonic, whatever repeats by chance below it.
        if (below == 0 || ((bits >> zero) & 1u) != 0) return false;
        const int shortest = p - kSpan + std::countr_zero(below);
        for (std::uint32_t m = bits & window; m != 0; m &= m - 1) {
            if ((p - kSpan + std::countr_zero(m)) % shortest != 0) return false;
        }
        return true;
    };
    auto count = [&](const std::uint32_t* pairs, Viewing viewing, int offset, int& misses,
                     int& zeros) {
        const std::uint32_t window = LevelWindow(viewing, offset, top);
        const int zero = LevelZeroBit(viewing, offset);
        const bool cross = viewing == Viewing::Cross;
        misses = zeros = 0;
        for (int i = 0; i < n; ++i) {
            const bool miss =
                (pairs[i] & window) == 0 || (cross && harmonic(pairs[i], window, zero));
            misses += miss ? 1 : 0;
            zeros += !miss && ((pairs[i] >> zero) & 1u) != 0 ? 1 : 0;
        }
    };
    std::array<int, 4> misses{}, zeros{};
    for (std::size_t i = 0; i < 4; ++i) {
        count(pairsOf(i < 2 ? CopySide::Left : CopySide::Right),
              i % 2 == 0 ? Viewing::Parallel : Viewing::Cross, 0, misses[i], zeros[i]);
    }
    // A line that misses many columns whichever way it is read is no stereogram line (a title,
    // prose) and has no say.
    if (*std::min_element(misses.begin(), misses.end()) * 10 > n * 3) return;
    for (std::size_t i = 0; i < 4; ++i) {
        evidence.missesAtZero[i] += static_cast<std::uint64_t>(misses[i]);
        if (misses[i] * 5 > n) {
            const int atZero = misses[i];
            for (int o = 1; o <= top; ++o) {
                int m = 0, z = 0;
                count(pairsOf(i < 2 ? CopySide::Left : CopySide::Right),
                      i % 2 == 0 ? Viewing::Parallel : Viewing::Cross, o, m, z);
                if (m * 2 < atZero && m < misses[i]) {
                    misses[i] = m;
                    zeros[i] = z;
                }
            }
        }
        evidence.misses[i] += static_cast<std::uint64_t>(misses[i]);
        evidence.zeros[i] += static_cast<std::uint64_t>(zeros[i]);
    }
    evidence.positions += static_cast<std::uint64_t>(n);
}

// A line fits when 1 in 5 of its columns tell something (a rule of one character fits every
// level everywhere) and either 19 in 20 have a fitting level, or 7 in 10 do and 6 in 10 share one
// with the column before (prose fits some columns by chance, but at levels that jump about; a
// map of noise makes the levels of a stereogram line jump too, but fits every column).
bool Fits(const RowCounts& c) {
    if (c.columns == 0 || c.informative * 5 < c.columns) return false;
    return c.fitting * 20 >= c.columns * 19 ||
           (c.fitting * 10 >= c.columns * 7 && c.continuing * 10 >= c.columns * 6);
}

// Decides whether the line fits the reading, read from its own first character, and at which
// offset: with rows relative to their start, the one under which the fewest columns miss (of
// equal ones the lowest), else 0.
void CheckLine(HeldLine& line, const Reading& base) {
    Reading r = base;
    r.indent = line.lead;
    if (base.relative) r.offset = 0;
    // Read at one offset, what fits each column is kept for the row.
    RowCounts counts = ReadFits(line, r, base.relative ? nullptr : &line.columnFits);
    line.hasFits = !base.relative;
    line.fitsFor = r;
    if (base.relative) {
        for (int o = 1; o <= MaxRevealLevel(r.period) && counts.Misses() > 0; ++o) {
            Reading shifted = r;
            shifted.offset = o;
            const RowCounts c = ReadFits(line, shifted, nullptr);
            if (c.Misses() < counts.Misses()) {
                counts = c;
                r.offset = o;
            }
        }
    }
    line.isChecked = true;
    line.checked = base;
    line.checked.offset = r.offset;
    line.counts = counts;
    line.fits = Fits(counts);
}

// The side: the one under which fewer columns have no fitting level (of equal ones the left).
// The viewing: at offset 0 parallel viewing misses the columns whose separation is longer than
// the period, cross viewing those whose separation is shorter. Where one of them misses next to
// nothing (a hundredth of the columns), the picture stands on one side of the period and that
// viewing reads it with the period as level 0 (of both, the parallel). Where both miss, the rows
// are relative to their start, or the text is noisy, and the viewing is the one under which, each
// line at its offset, level 0 fits more columns, as the background is the commonest level.
ViewingBasis ChooseSideAndViewing(const Evidence& evidence, const RevealOptions& options,
                                  Reading& r) {
    auto index = [](CopySide side, Viewing viewing) {
        return (side == CopySide::Right ? 2u : 0u) + (viewing == Viewing::Cross ? 1u : 0u);
    };
    auto allowed = [&](Viewing viewing) {
        return options.viewing == Viewing::Either || options.viewing == viewing;
    };
    auto sideMisses = [&](CopySide side) {
        std::uint64_t fewest = UINT64_MAX;
        for (const Viewing viewing : {Viewing::Parallel, Viewing::Cross}) {
            if (allowed(viewing)) fewest = std::min(fewest, evidence.misses[index(side, viewing)]);
        }
        return fewest;
    };
    if (options.side != CopySide::Either) {
        r.side = options.side;
    } else {
        r.side = sideMisses(CopySide::Right) < sideMisses(CopySide::Left) ? CopySide::Right
                                                                          : CopySide::Left;
    }
    if (options.viewing != Viewing::Either) {
        // Offsets only where the forced viewing misses more than next to nothing.
        r.viewing = options.viewing;
        r.relative =
            evidence.missesAtZero[index(r.side, r.viewing)] > evidence.positions / kFewMisses;
        return ViewingBasis::Told;
    }
    // Only shorter separations than the period, or only longer ones, tell the viewing.
    const std::uint64_t parallel = evidence.missesAtZero[index(r.side, Viewing::Parallel)];
    const std::uint64_t cross = evidence.missesAtZero[index(r.side, Viewing::Cross)];
    r.relative = false;
    const std::uint64_t few = evidence.positions / kFewMisses;
    const Viewing fewer = cross < parallel ? Viewing::Cross : Viewing::Parallel;
    const std::uint64_t parallelAtOffsets = evidence.misses[index(r.side, Viewing::Parallel)];
    const std::uint64_t crossAtOffsets = evidence.misses[index(r.side, Viewing::Cross)];
    if (parallel <= few) {
        r.viewing = Viewing::Parallel;
        return cross <= few ? ViewingBasis::Guess : ViewingBasis::Misses;
    }
    if (cross <= few) {
        r.viewing = Viewing::Cross;
        return ViewingBasis::Misses;
    }
    if (std::min(parallelAtOffsets, crossAtOffsets) * 2 > std::min(parallel, cross)) {
        // Offsets leave most misses as they are: noise (characters a generator wrote over, or
        // left fresh), not rows relative to their start.
        r.viewing = fewer;
        return ViewingBasis::Misses;
    }
    // Rows relative to their start: the viewing under which they miss fewer columns, and of
    // two about as good (within a hundredth of the columns) the one under which level 0 fits
    // more, as the background is the commonest level.
    r.relative = true;
    if (parallelAtOffsets + few < crossAtOffsets) {
        r.viewing = Viewing::Parallel;
    } else if (crossAtOffsets + few < parallelAtOffsets) {
        r.viewing = Viewing::Cross;
    } else {
        r.viewing = evidence.zeros[index(r.side, Viewing::Cross)] >
                            evidence.zeros[index(r.side, Viewing::Parallel)]
                        ? Viewing::Cross
                        : Viewing::Parallel;
    }
    return ViewingBasis::Offsets;
}

}  // namespace

// What fits each column of the line under the reading (into `out` unless null), read from the
// pairs worked out for the reading's period, and how many columns fit and tell anything.
RowCounts ReadFits(const HeldLine& line, const Reading& r, std::vector<DepthSet>* out) {
    RowCounts counts;
    const int length = static_cast<int>(line.text.size());
    counts.columns = RevealableColumns(length, r);
    if (out != nullptr) out->resize(static_cast<std::size_t>(counts.columns));
    const int first = FirstPosition(r);
    const bool fromRight = r.side == CopySide::Right;
    const std::uint32_t* pairs = fromRight ? line.right.data() : line.left.data();
    // Our builder's crossed lines (read at their lead, not relative) show no level above it: a
    // higher one would repeat at twice the background's separation or more, as the background
    // itself does.
    const bool cross = r.viewing == Viewing::Cross;
    const bool marked = cross && !r.relative && r.offset > 0;
    const DepthSet all = marked
                             ? static_cast<DepthSet>(AllLevels(r.period) & ((2u << r.offset) - 1))
                             : AllLevels(r.period);
    const int crossShift = kSpan - r.offset;
    DepthSet before = 0;
    for (int k = 0; k < counts.columns; ++k) {
        const int j = first + k;
        const std::uint32_t bits = pairs[j];
        DepthSet fits = cross ? static_cast<DepthSet>((bits >> crossShift) & 0x3FF)
                              : kReversed[(bits >> r.offset) & 0x3FF];
        fits &= all;
        const int room = fromRight ? length - 1 - j : j - r.indent;
        const DepthSet valid = room >= r.period + kSpan + r.offset
                                   ? all
                                   : static_cast<DepthSet>(ValidLevels(r, room) & all);
        fits &= valid;
        if (out != nullptr) (*out)[static_cast<std::size_t>(k)] = fits;
        if (fits != 0) {
            ++counts.fitting;
            counts.informative += fits != valid;
            counts.continuing += (fits & before) != 0;
        }
        before = fits;
    }
    return counts;
}

ViewingBasis ChooseReading(Evidence& evidence, const RevealOptions& options,
                           std::vector<HeldLine>& lines, Reading& base, int crossedLead,
                           std::array<double, 2>& misses) {
    if (evidence.period != base.period) {
        evidence.period = base.period;
        evidence.missesAtZero = {};
        evidence.misses = {};
        evidence.zeros = {};
        evidence.positions = 0;
        evidence.lines = 0;
    }
    for (HeldLine& line : lines) {
        if (line.pairPeriod != base.period) ComputePairs(line, base.period);
        if (!line.counted) {
            // Past the first lines, one line in kSampledLines is enough for the statistics.
            if (evidence.lines < kAllLinesCounted || evidence.lines % kSampledLines == 0) {
                RightPairs(line);
                CountMisses(line, evidence);
            }
            line.counted = true;
            ++evidence.lines;
        }
    }
    ViewingBasis basis = ChooseSideAndViewing(evidence, options, base);
    // This program's crossed lines copy from the left; a side the caller forces wins over the mark.
    const bool crossed =
        crossedLead > 0 && options.viewing != Viewing::Parallel && options.side != CopySide::Right;
    if (crossed) {
        if (options.viewing == Viewing::Either) basis = ViewingBasis::Marked;
        base.side = CopySide::Left;
        base.viewing = Viewing::Cross;
        base.relative = false;
        base.offset = crossedLead;
    }
    for (HeldLine& line : lines) {
        if (base.side == CopySide::Right) RightPairs(line);
        if (!line.isChecked || line.checked.side != base.side ||
            line.checked.viewing != base.viewing || line.checked.relative != base.relative ||
            (!base.relative && line.checked.offset != base.offset)) {
            CheckLine(line, base);
        }
        if (line.fits) evidence.indent = std::min(evidence.indent, line.lead);
    }
    base.indent = evidence.indent == INT_MAX || crossedLead > 0 ? 0 : evidence.indent;
    const std::size_t side = base.side == CopySide::Right ? 2 : 0;
    const std::size_t chosen = side + (base.viewing == Viewing::Cross ? 1 : 0);
    const double positions = static_cast<double>(std::max<std::uint64_t>(evidence.positions, 1));
    misses = {static_cast<double>(evidence.missesAtZero[chosen]) / positions,
              static_cast<double>(evidence.missesAtZero[chosen ^ 1]) / positions};
    return basis;
}

int FittingAtPeriod(const HeldLine& line, const Reading& r, int period) {
    const int top = MaxRevealLevel(period);
    const bool cross = r.viewing == Viewing::Cross;
    const int low = cross ? period : period - top, high = cross ? period + top : period;
    if (high > kMaxSeparation) return 0;
    const std::uint64_t window =
        ((std::uint64_t{2} << high) - 1) & ~((std::uint64_t{1} << low) - 1);
    const int length = static_cast<int>(line.text.size());
    const std::uint64_t* equal = line.equal.data();
    int fitting = 0;
    if (r.side != CopySide::Right) {
        // From `high` on every separation of the window reaches past the lead.
        const int first = line.lead + period + 1;
        for (int j = std::max(first, line.lead + high); j < length; ++j)
            fitting += (equal[j] & window) != 0;
        for (int j = first; j < line.lead + high && j < length; ++j) {
            const std::uint64_t reach = (std::uint64_t{2} << (j - line.lead)) - 1;
            fitting += (equal[j] & window & reach) != 0;
        }
        return fitting;
    }
    for (int j = line.lead; j + period < length; ++j) {
        bool fits = false;
        for (int s = low; s <= high && j + s < length && !fits; ++s)
            fits = ((equal[j + s] >> s) & 1u) != 0;
        fitting += fits;
    }
    return fitting;
}

}  // namespace tiefbild::engine::revealing
