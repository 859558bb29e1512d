#include "engine/reveal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/builder.h"
#include "engine/depthmap.h"

namespace tiefbild::engine {

namespace {

constexpr int kSpan = kRevealLevels - 1;                  // 9: levels 0..9
constexpr int kMaxSeparation = kMaxRevealPeriod + kSpan;  // the longest separation read
constexpr int kNoDepth = -1;

// The costs of the smoothness optimisation, whole numbers so that equally good choices tie
// exactly. A change of level along a row costs as much as disagreeing with both rows above and
// below: so a stroke one row high (the top of a letter O) survives a gap of two open columns
// with the background above and below it. A small step costs a little less than a large one,
// which only decides between otherwise equal choices.
constexpr int kChangeCost = 64;
constexpr int kStepCost = 1;
constexpr int kVerticalCost = 32;
// Row passes over the window settle within a few sweeps; the cap bounds pathological input.
constexpr int kMaxSweeps = 12;
// More than any path through a row can cost (kMaxRevealLine columns of at most 2 * 48 + 73).
constexpr int kUnreachable = 1 << 28;

// Detection. A separation needs this many pairs in all to be weighed at all.
constexpr std::uint64_t kLeastPairs = 16;
// The bits of the separations a period can be, in an equal-pairs mask.
constexpr std::uint64_t kPeriodBits =
    ((std::uint64_t{2} << kMaxRevealPeriod) - 1) & ~((std::uint64_t{1} << kMinRevealPeriod) - 1);
// Line starts (or ends): the share of lines that must repeat their first character at a
// separation for it to count as one that lines start at, and the lines needed to tell.
constexpr double kStartShare = 0.9;
// Of such separations, those that nearly as many lines repeat at (this share fewer at most) as the
// one most lines repeat at.
constexpr double kStartTolerance = 0.02;
constexpr std::uint64_t kLeastLines = 3;
// Without such separations, the periods weighed: the separations most pairs repeat at.
constexpr std::size_t kFewCandidates = 6;
// A period explains its lines as well as the best when it leaves at most this many times the
// best's share unexplained, and this share more: so the period wins over its multiples, which
// explain as much, and over a word's inner repeat, which leaves a percent or two.
constexpr double kUnexplainedFactor = 1.5;
constexpr double kUnexplainedMargin = 0.003;
// Misses at offset 0 count as next to none up to a hundredth of the columns.
constexpr std::uint64_t kFewMisses = 100;
// Side and viewing: every line counts up to this many, then one in kSampledLines.
constexpr std::uint64_t kAllLinesCounted = 1024, kSampledLines = 8;

int TransitionCost(int from, int to) {
    return from == to ? 0 : kChangeCost + kStepCost * std::abs(from - to);
}

constexpr bool IsSingle(DepthSet set) { return set != 0 && (set & (set - 1)) == 0; }

using Costs = std::array<int, kRevealLevels>;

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

int Separation(const Reading& r, int level) {
    return r.viewing == Viewing::Cross ? r.period - r.offset + level : r.period + r.offset - level;
}

// The position of depth column 0.
int FirstPosition(const Reading& r) {
    return r.indent + (r.side == CopySide::Right ? 0 : r.period + 1);
}

DepthSet AllLevels(int period) {
    return static_cast<DepthSet>((1u << (MaxRevealLevel(period) + 1)) - 1);
}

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

int LeadingBlanks(const std::u32string& text) {
    int lead = 0;
    while (lead < static_cast<int>(text.size()) && text[static_cast<std::size_t>(lead)] == U' ')
        ++lead;
    return lead;
}

// Of a line's columns: those where a level fits, those where some level does not (they tell
// something), and those that share a fitting level with the column before (a surface).
struct RowCounts {
    int columns = 0, fitting = 0, informative = 0, continuing = 0;
    int Misses() const { return columns - fitting; }
};

// One row in a window: its columns, what fits them and the levels shown so far.
struct RowView {
    int columns = 0;
    DepthSet all = 0;  // every level the row's period can show
    const DepthSet* fits = nullptr;
    std::int8_t* shown = nullptr;
};

struct Scratch {
    std::vector<Costs> own, forward, backward;
    Scratch() {
        own.resize(kMaxRevealLine);
        forward.resize(kMaxRevealLine);
        backward.resize(kMaxRevealLine);
    }
};

// Solves the columns u..v, none of them forced, between the forced levels `before` and `after`
// (kNoDepth at a row end): the cheapest path through the fitting levels by dynamic programming,
// and per column the set of levels some cheapest path takes there. A column where nothing fits
// takes any level freely (and shows '?'). Returns true when anything shown changed.
bool SolveSegment(RowView& row, int u, int v, int before, int after, const RowView* above,
                  const RowView* below, Scratch& scratch) {
    const int length = v - u + 1;
    Costs* own = scratch.own.data();
    Costs* forward = scratch.forward.data();
    Costs* backward = scratch.backward.data();
    auto allowed = [&](int i) {
        const DepthSet fits = row.fits[u + i];
        return fits != 0 ? fits : row.all;
    };
    for (int i = 0; i < length; ++i) {
        const int k = u + i;
        int shownAbove = kNoDepth, shownBelow = kNoDepth;
        if (above != nullptr && k < above->columns) shownAbove = above->shown[k];
        if (below != nullptr && k < below->columns) shownBelow = below->shown[k];
        for (DepthSet m = allowed(i); m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            own[i][d] = (shownAbove != kNoDepth && shownAbove != d ? kVerticalCost : 0) +
                        (shownBelow != kNoDepth && shownBelow != d ? kVerticalCost : 0);
        }
    }
    // forward[i][d]: the cheapest columns u..u+i with d at u+i, the forced level before included.
    for (DepthSet m = allowed(0); m != 0; m &= static_cast<DepthSet>(m - 1)) {
        const int d = std::countr_zero(m);
        forward[0][d] = own[0][d] + (before == kNoDepth ? 0 : TransitionCost(before, d));
    }
    for (int i = 1; i < length; ++i) {
        const DepthSet from = allowed(i - 1);
        for (DepthSet m = allowed(i); m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            int best = kUnreachable;
            for (DepthSet f = from; f != 0; f &= static_cast<DepthSet>(f - 1)) {
                const int e = std::countr_zero(f);
                best = std::min(best, forward[i - 1][e] + TransitionCost(e, d));
            }
            forward[i][d] = own[i][d] + best;
        }
    }
    // backward[i][d]: the cheapest columns after u+i with d at u+i, the forced level after
    // included.
    for (DepthSet m = allowed(length - 1); m != 0; m &= static_cast<DepthSet>(m - 1)) {
        const int d = std::countr_zero(m);
        backward[length - 1][d] = after == kNoDepth ? 0 : TransitionCost(d, after);
    }
    for (int i = length - 2; i >= 0; --i) {
        const DepthSet to = allowed(i + 1);
        for (DepthSet m = allowed(i); m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            int best = kUnreachable;
            for (DepthSet t = to; t != 0; t &= static_cast<DepthSet>(t - 1)) {
                const int e = std::countr_zero(t);
                best = std::min(best, TransitionCost(d, e) + own[i + 1][e] + backward[i + 1][e]);
            }
            backward[i][d] = best;
        }
    }

    bool changed = false;
    int next = after;
    for (int i = length - 1; i >= 0; --i) {
        const DepthSet choices = allowed(i);
        int least = kUnreachable;
        for (DepthSet m = choices; m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            least = std::min(least, forward[i][d] + backward[i][d]);
        }
        DepthSet best = 0;
        for (DepthSet m = choices; m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            if (forward[i][d] + backward[i][d] == least) best |= static_cast<DepthSet>(1u << d);
        }
        // Follow one cheapest path from the right; of equal choices keep the level to the right.
        int pick = kNoDepth;
        int pickCost = 0;
        for (DepthSet m = best; m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            const int cost = forward[i][d] + (next == kNoDepth ? 0 : TransitionCost(d, next));
            if (pick == kNoDepth || cost < pickCost || (cost == pickCost && d == next)) {
                pick = d;
                pickCost = cost;
            }
        }
        next = pick;
        // Several levels fit and the surroundings favour none of them over the others.
        const DepthSet fits = row.fits[u + i];
        const bool undecided = fits == 0 || (!IsSingle(best) && best == fits);
        const auto shown = static_cast<std::int8_t>(undecided ? kNoDepth : pick);
        changed |= row.shown[u + i] != shown;
        row.shown[u + i] = shown;
    }
    return changed;
}

// Chooses the row's levels given the levels shown in the rows above and below (either may be
// null). Forced columns show their level; the runs between them are solved apart, which gives
// what one pass over the whole row gives, since no cheapest path leaves a forced level.
bool SolveRow(RowView& row, const RowView* above, const RowView* below, Scratch& scratch) {
    bool changed = false;
    const int n = row.columns;
    int k = 0;
    while (k < n) {
        if (IsSingle(row.fits[k])) {
            const auto level = static_cast<std::int8_t>(std::countr_zero(row.fits[k]));
            changed |= row.shown[k] != level;
            row.shown[k] = level;
            ++k;
            continue;
        }
        const int u = k;
        while (k < n && !IsSingle(row.fits[k])) ++k;
        const int before = u > 0 ? std::countr_zero(row.fits[u - 1]) : kNoDepth;
        const int after = k < n ? std::countr_zero(row.fits[k]) : kNoDepth;
        changed |= SolveSegment(row, u, k - 1, before, after, above, below, scratch);
    }
    return changed;
}

}  // namespace

int MaxRevealLevel(int period) { return std::clamp(period - 1, 0, kSpan); }

int RevealableColumns(int lineLength, const Reading& reading) {
    if (reading.period < kMinRevealPeriod) return 0;
    // From the right, the last period of the line has no partner.
    const int end = lineLength - (reading.side == CopySide::Right ? reading.period : 0);
    return std::max(0, end - FirstPosition(reading));
}

DepthSet FittingLevels(std::u32string_view line, const Reading& reading, int column) {
    const int length = static_cast<int>(line.size());
    if (column < 0 || column >= RevealableColumns(length, reading)) return 0;
    const int j = FirstPosition(reading) + column;
    DepthSet fits = 0;
    for (int level = 0; level <= MaxRevealLevel(reading.period); ++level) {
        const int s = Separation(reading, level);
        const int partner = reading.side == CopySide::Right ? j + s : j - s;
        if (s < 1 || partner < reading.indent || partner >= length) continue;
        if (line[static_cast<std::size_t>(partner)] == line[static_cast<std::size_t>(j)])
            fits |= static_cast<DepthSet>(1u << level);
    }
    return fits;
}

std::u32string BytesAsCharacters(std::string_view bytes) {
    std::u32string text(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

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
    std::vector<std::uint32_t> left, right;
    bool counted = false;  // its misses are in the evidence under pairPeriod
    // Whether it fits `checked` (read with indent = lead), and at which offset.
    bool isChecked = false, fits = false;
    Reading checked;
    // Its row under `reading`: what fits each column and the levels it shows solved alone.
    bool isRead = false;
    Reading reading;
    std::vector<DepthSet> columnFits;
    std::vector<std::int8_t> alone;
};

namespace {

using HeldLine = RevealStream::HeldLine;
using Evidence = RevealStream::Evidence;

// Finds the equal pairs of the line and adds what its ends say to the evidence. Each character
// is compared with the 49 before it, four at a time where the machine has vector compares.
void FindPairs(HeldLine& line, Evidence& evidence) {
    const int length = static_cast<int>(line.text.size());
    const char32_t* c = line.text.data();
    line.equal.assign(line.text.size(), 0);
    std::uint64_t* equal = line.equal.data();
    for (int j = 1; j < length; ++j) {
        const int reach = std::min(kMaxSeparation, j);
        std::uint64_t mask = 0;
        int s = 1;
#if defined(__SSE2__)
        // Lane i of the four loaded holds c[j - s - 3 + i]: the separations s + 3 - i.
        static constexpr std::array<std::uint8_t, 16> kReversed4 = {0, 8, 4, 12, 2, 10, 6, 14,
                                                                    1, 9, 5, 13, 3, 11, 7, 15};
        const __m128i target = _mm_set1_epi32(static_cast<int>(c[j]));
        for (; s + 3 <= reach; s += 4) {
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j - s - 3));
            const int lanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(before, target)));
            mask |= static_cast<std::uint64_t>(kReversed4[static_cast<std::size_t>(lanes)]) << s;
        }
#endif
        for (; s <= reach; ++s) mask |= static_cast<std::uint64_t>(c[j] == c[j - s]) << s;
        equal[j] = mask;
    }
    for (int s = kMinRevealPeriod; s <= kMaxRevealPeriod && line.lead + s < length; ++s) {
        const auto i = static_cast<std::size_t>(s);
        ++evidence.reaching[i];
        evidence.startsBack[i] += c[line.lead + s] == c[line.lead] ? 1 : 0;
        evidence.endsBack[i] += c[length - 1 - s] == c[length - 1] ? 1 : 0;
    }
}

// The bits of separations p - 9 .. p + 9 of an equal-pairs mask, bit t for p - 9 + t.
std::uint32_t AroundPeriod(std::uint64_t equal, int p) {
    const std::uint64_t bits = p >= kSpan ? equal >> (p - kSpan) : equal << (kSpan - p);
    return static_cast<std::uint32_t>(bits & ((1u << (2 * kSpan + 1)) - 1));
}

// Which line end a period candidate was found at.
enum class StartsOrEnds { Neither, Starts, Ends };

// True when the line's first (or last) character comes back p columns further in.
bool RepeatsAt(const HeldLine& line, int p, StartsOrEnds which) {
    const int length = static_cast<int>(line.text.size());
    if (line.lead + p >= length) return false;
    const char32_t* c = line.text.data();
    return which == StartsOrEnds::Starts ? c[line.lead + p] == c[line.lead]
                                         : c[length - 1 - p] == c[length - 1];
}

// The share of the characters of the lines held that a period explains read with one viewing
// (the better): of those past the first period (and the lead), the ones with an equal character
// 0 to 9 columns less (parallel) or more (cross) than the period to their left. A repeat inside the
// pattern (a word that repeats its first letter) explains fewer, as the picture's separations lie
// beyond it. Where the candidate comes from line ends, only the lines that repeat there count, so
// that a title or other prose around the picture weighs nothing.
struct ExplainedShare {
    double parallel = 0, cross = 0;
    double Better() const { return std::max(parallel, cross); }
};

ExplainedShare Explained(const std::vector<HeldLine>& lines, int p, StartsOrEnds repeating) {
    auto window = [](int low, int high) {
        return ((std::uint64_t{2} << high) - 1) & ~((std::uint64_t{1} << std::max(1, low)) - 1);
    };
    const std::uint64_t parallel = window(p - kSpan, p), cross = window(p, p + kSpan);
    std::uint64_t positions = 0, byParallel = 0, byCross = 0;
    for (const HeldLine& line : lines) {
        const int length = static_cast<int>(line.text.size());
        if (repeating != StartsOrEnds::Neither && !RepeatsAt(line, p, repeating)) continue;
        for (int j = line.lead + p + 1; j < length; ++j) {
            const std::uint64_t equal = line.equal[static_cast<std::size_t>(j)];
            ++positions;
            byParallel += (equal & parallel) != 0 ? 1 : 0;
            byCross += (equal & cross) != 0 ? 1 : 0;
        }
    }
    if (positions == 0) return {};
    return {static_cast<double>(byParallel) / static_cast<double>(positions),
            static_cast<double>(byCross) / static_cast<double>(positions)};
}

// The period. Our builder and aa3d copy the first character of every line to the period,
// whatever the picture; other generators start (or end) most rows on the background. So the
// separations at which nearly as many lines repeat their first character as at the one most do
// (counted, so that a title line too short to reach far weighs nothing) are the candidates, if 9
// in 10 of the lines that reach that one do, else the same for their last character, else the
// kFewCandidates at which the largest shares of the pairs of the lines held are equal. Of several,
// the smallest of those that explain nearly the largest share of the lines held (Explained): twice
// the period explains as much, but a word's inner repeat less. Line starts keep pictures that are
// no background with objects in front right (a pyramid on level 2, a staircase of every level). 0
// when nothing has pairs enough.
int DetectPeriod(const Evidence& evidence, const std::vector<HeldLine>& lines) {
    std::vector<int> candidates;
    StartsOrEnds from = StartsOrEnds::Starts;
    for (const auto* back : {&evidence.startsBack, &evidence.endsBack}) {
        // The separation most lines repeat at, and whether 9 in 10 of the lines that reach it do.
        std::uint64_t most = 0;
        bool share = false;
        for (int s = kMinRevealPeriod; s <= kMaxRevealPeriod; ++s) {
            const auto i = static_cast<std::size_t>(s);
            if (evidence.reaching[i] < kLeastLines || (*back)[i] <= most) continue;
            most = (*back)[i];
            share = static_cast<double>(most) >=
                    kStartShare * static_cast<double>(evidence.reaching[i]);
        }
        if (!share) {
            from = StartsOrEnds::Ends;
            continue;
        }
        // A sum of the period and a separation of the picture repeats the first character only
        // where the picture has that level, so fewer lines do it than for the period itself.
        for (int s = kMinRevealPeriod; s <= kMaxRevealPeriod; ++s) {
            const auto i = static_cast<std::size_t>(s);
            if (evidence.reaching[i] >= kLeastLines &&
                static_cast<double>((*back)[i]) >=
                    static_cast<double>(most) * (1 - kStartTolerance))
                candidates.push_back(s);
        }
        break;
    }
    if (candidates.empty()) {
        // The pairs of the lines held: how many there are at each separation, and how many equal.
        from = StartsOrEnds::Neither;
        std::array<std::uint64_t, kMaxRevealPeriod + 1> pairs{}, equal{};
        for (const HeldLine& line : lines) {
            const int length = static_cast<int>(line.text.size());
            for (int s = kMinRevealPeriod; s <= kMaxRevealPeriod && line.lead + s < length; ++s)
                pairs[static_cast<std::size_t>(s)] +=
                    static_cast<std::uint64_t>(length - line.lead - s);
            for (const std::uint64_t mask : line.equal) {
                for (std::uint64_t m = mask & kPeriodBits; m != 0; m &= m - 1)
                    ++equal[static_cast<std::size_t>(std::countr_zero(m))];
            }
        }
        auto rate = [&](int s) {
            const auto i = static_cast<std::size_t>(s);
            return static_cast<double>(equal[i]) / static_cast<double>(pairs[i]);
        };
        for (int s = kMinRevealPeriod; s <= kMaxRevealPeriod; ++s) {
            if (pairs[static_cast<std::size_t>(s)] >= kLeastPairs) candidates.push_back(s);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](int a, int b) { return rate(a) > rate(b); });
        if (candidates.size() > kFewCandidates) candidates.resize(kFewCandidates);
        std::sort(candidates.begin(), candidates.end());
    }
    if (candidates.size() <= 1) return candidates.empty() ? 0 : candidates.front();
    std::vector<ExplainedShare> explained;
    for (int s : candidates) explained.push_back(Explained(lines, s, from));
    double most = 0;
    for (const ExplainedShare& e : explained) most = std::max(most, e.Better());
    auto asWell = [&](double share) {
        return 1 - share <= kUnexplainedFactor * (1 - most) + kUnexplainedMargin;
    };
    std::vector<int> kept;
    bool parallel = false;  // some kept period explains as well read with parallel viewing
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const bool multiple =
            std::any_of(kept.begin(), kept.end(), [&](int k) { return candidates[i] % k == 0; });
        if (!multiple && asWell(explained[i].Better())) {
            kept.push_back(candidates[i]);
            parallel |= asWell(explained[i].parallel);
        }
    }
    // A word's inner repeat explains the text only crossed, with every level shifted.
    if (parallel) {
        std::vector<int> byParallel;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (std::find(kept.begin(), kept.end(), candidates[i]) != kept.end() &&
                asWell(explained[i].parallel))
                byParallel.push_back(candidates[i]);
        }
        kept = byParallel;
    }
    if (kept.size() > 1) {
        // Our builder's lines are period + 65 characters long, at most 80.
        std::array<std::uint64_t, kMaxLine + 1> lengths{};
        for (const HeldLine& line : lines) {
            if (line.text.size() <= static_cast<std::size_t>(kMaxLine)) ++lengths[line.text.size()];
        }
        const auto common = std::max_element(lengths.begin(), lengths.end()) - lengths.begin();
        std::vector<int> ours;
        for (int k : kept) {
            if (std::min(k + kRowCells + 1, kMaxLine) == common) ours.push_back(k);
        }
        if (!ours.empty() && lengths[static_cast<std::size_t>(common)] * 2 > lines.size())
            kept = ours;
    }
    return kept.front();
}

void ComputePairs(HeldLine& line, int period) {
    line.pairPeriod = period;
    line.counted = false;
    line.isChecked = false;
    line.isRead = false;
    line.left.resize(line.text.size());
    line.right.assign(line.text.size(), 0);
    std::uint32_t* left = line.left.data();
    std::uint32_t* right = line.right.data();
    const int length = static_cast<int>(line.text.size());
    for (int j = 0; j < length; ++j) {
        left[j] = AroundPeriod(line.equal[static_cast<std::size_t>(j)], period);
        for (std::uint32_t m = left[j]; m != 0; m &= m - 1) {
            const int t = std::countr_zero(m);
            right[j - (period - kSpan + t)] |= 1u << t;
        }
    }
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
    const DepthSet all = AllLevels(r.period);
    const bool cross = r.viewing == Viewing::Cross;
    const int crossShift = kSpan - r.offset;
    DepthSet before = 0;
    for (int k = 0; k < counts.columns; ++k) {
        const int j = first + k;
        const std::uint32_t bits = pairs[j];
        DepthSet fits = cross ? static_cast<DepthSet>((bits >> crossShift) & 0x3FF)
                              : kReversed[(bits >> r.offset) & 0x3FF];
        fits &= all;
        const int room = fromRight ? length - 1 - j : j - r.indent;
        const DepthSet valid = room >= r.period + kSpan + r.offset ? all : ValidLevels(r, room);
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
    r.offset = 0;
    RowCounts counts = ReadFits(line, r, nullptr);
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
    line.fits = Fits(counts);
}

// The side: the one under which fewer columns have no fitting level (of equal ones the left).
// The viewing: at offset 0 parallel viewing misses the columns whose separation is longer than
// the period, cross viewing those whose separation is shorter. Where one of them misses next to
// nothing (a hundredth of the columns), the picture stands on one side of the period and that
// viewing reads it with the period as level 0 (of both, the parallel). Where both miss, the rows
// are relative to their start, or the text is noisy, and the viewing is the one under which, each
// line at its offset, level 0 fits more columns, as the background is the commonest level.
void ChooseSideAndViewing(const Evidence& evidence, const RevealOptions& options, Reading& r) {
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
        return;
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
    } else if (cross <= few) {
        r.viewing = Viewing::Cross;
    } else if (std::min(parallelAtOffsets, crossAtOffsets) * 2 > std::min(parallel, cross)) {
        // Offsets leave most misses as they are: noise (characters a generator wrote over, or
        // left fresh), not rows relative to their start.
        r.viewing = fewer;
    } else {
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
    }
}

}  // namespace

// The evidence and the working space of the solver, kept from block to block.
struct RevealStream::State {
    Evidence evidence;
    Scratch scratch;
    std::vector<std::vector<std::int8_t>> shown;  // per row of the window
    std::vector<RowView> views;
    std::vector<bool> stale;
};

RevealStream::RevealStream(RevealOptions options, RowCallback onRow, ReadingCallback onReading)
    : m_options(options),
      m_onRow(std::move(onRow)),
      m_onReading(std::move(onReading)),
      m_state(std::make_unique<State>()) {
    if (m_options.period != 0)
        m_options.period = std::clamp(m_options.period, kMinRevealPeriod, kMaxRevealPeriod);
    m_lines.reserve(kRevealBlock + 2 * kRevealContext);
}

RevealStream::~RevealStream() = default;

std::size_t RevealStream::Held() const { return m_lines.size(); }

const RevealSummary& RevealStream::Summary() const { return m_summary; }

void RevealStream::Feed(std::u32string line) {
    if (line.size() > static_cast<std::size_t>(kMaxRevealLine)) line.resize(kMaxRevealLine);
    HeldLine held;
    held.text = std::move(line);
    held.lead = LeadingBlanks(held.text);
    FindPairs(held, m_state->evidence);
    m_lines.push_back(std::move(held));
    if (m_lines.size() - m_revealed >= kRevealBlock + kRevealContext) RevealBlock(kRevealBlock);
}

void RevealStream::Finish() {
    while (m_lines.size() > m_revealed)
        RevealBlock(std::min(kRevealBlock, m_lines.size() - m_revealed));
    m_lines.clear();
    m_revealed = 0;
    m_firstLine = 0;
    m_state->evidence = Evidence{};
    m_lastReading = Reading{};
}

// Reveals the next `rows` lines with all lines held around them, hands them out and keeps the
// last kRevealContext of them as the context before the next block.
void RevealStream::RevealBlock(std::size_t rows) {
    Evidence& evidence = m_state->evidence;
    Scratch& scratch = m_state->scratch;
    Reading base;
    base.period = m_options.period != 0 ? m_options.period : DetectPeriod(evidence, m_lines);
    const std::size_t size = m_lines.size();

    if (base.period != 0) {
        if (evidence.period != base.period) {
            evidence.period = base.period;
            evidence.missesAtZero = {};
            evidence.misses = {};
            evidence.zeros = {};
            evidence.positions = 0;
            evidence.lines = 0;
        }
        for (HeldLine& line : m_lines) {
            if (line.pairPeriod != base.period) ComputePairs(line, base.period);
            if (!line.counted) {
                // Past the first lines, one line in kSampledLines is enough for the statistics.
                if (evidence.lines < kAllLinesCounted || evidence.lines % kSampledLines == 0)
                    CountMisses(line, evidence);
                line.counted = true;
                ++evidence.lines;
            }
        }
        ChooseSideAndViewing(evidence, m_options, base);
        for (HeldLine& line : m_lines) {
            if (!line.isChecked || line.checked.side != base.side ||
                line.checked.viewing != base.viewing || line.checked.relative != base.relative) {
                CheckLine(line, base);
            }
            if (line.fits) evidence.indent = std::min(evidence.indent, line.lead);
        }
        base.indent = evidence.indent == INT_MAX ? 0 : evidence.indent;
    }

    // Each row alone first (kept from an earlier window where the reading is the same)...
    for (HeldLine& line : m_lines) {
        Reading r;  // blank
        if (base.period != 0 && line.fits) {
            r = base;
            r.offset = line.checked.offset;
        }
        if (line.isRead && line.reading == r) continue;
        line.isRead = true;
        line.reading = r;
        if (r.period == 0) {
            line.columnFits.clear();
        } else {
            ReadFits(line, r, &line.columnFits);
        }
        line.alone.assign(line.columnFits.size(), static_cast<std::int8_t>(kNoDepth));
        RowView alone{static_cast<int>(line.columnFits.size()), AllLevels(r.period),
                      line.columnFits.data(), line.alone.data()};
        SolveRow(alone, nullptr, nullptr, scratch);
    }

    // ...then sweeps down and up that solve again every row whose neighbour changed, until
    // nothing changes.
    std::vector<std::vector<std::int8_t>>& shown = m_state->shown;
    if (shown.size() < size) shown.resize(size);
    std::vector<RowView>& views = m_state->views;
    views.resize(size);
    for (std::size_t r = 0; r < size; ++r) {
        const HeldLine& line = m_lines[r];
        shown[r].assign(line.alone.begin(), line.alone.end());
        views[r] = RowView{static_cast<int>(line.columnFits.size()), AllLevels(line.reading.period),
                           line.columnFits.data(), shown[r].data()};
    }
    std::vector<bool>& stale = m_state->stale;
    stale.assign(size, true);
    for (int sweep = 0; sweep < kMaxSweeps && size > 1; ++sweep) {
        bool changed = false;
        for (std::size_t i = 0; i < 2 * size; ++i) {
            const std::size_t r = i < size ? i : 2 * size - 1 - i;
            if (!stale[r]) continue;
            stale[r] = false;
            if (views[r].columns == 0) continue;
            const RowView* above = r > 0 ? &views[r - 1] : nullptr;
            const RowView* below = r + 1 < size ? &views[r + 1] : nullptr;
            if (SolveRow(views[r], above, below, scratch)) {
                changed = true;
                if (r > 0) stale[r - 1] = true;
                if (r + 1 < size) stale[r + 1] = true;
            }
        }
        if (!changed) break;
    }

    if (!(base == m_lastReading)) {
        m_lastReading = base;
        if (m_onReading) m_onReading(m_firstLine + m_revealed, base);
    }
    m_summary.reading = base;

    RevealedRow revealed;
    for (std::size_t r = m_revealed; r < m_revealed + rows; ++r) {
        const HeldLine& line = m_lines[r];
        revealed.reading = line.reading;
        revealed.depths.clear();
        const RowView& view = views[r];
        ++m_summary.lines;
        if (view.columns == 0) ++m_summary.blankLines;
        if (line.reading.offset != 0) ++m_summary.offsetLines;
        for (int k = 0; k < view.columns; ++k) {
            const int d = view.shown[k];
            revealed.depths += d == kNoDepth ? kUnknownDepth : static_cast<char>('0' + d);
            const DepthSet fits = view.fits[k];
            ++m_summary.columns;
            m_summary.fitting += fits != 0;
            m_summary.forced += IsSingle(fits);
            m_summary.unknown += d == kNoDepth;
        }
        m_onRow(revealed);
    }

    m_revealed += rows;
    const std::size_t drop = m_revealed > kRevealContext ? m_revealed - kRevealContext : 0;
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(drop));
    m_revealed -= drop;
    m_firstLine += drop;
}

std::vector<RevealedRow> Reveal(const std::vector<std::u32string>& lines, RevealOptions options) {
    std::vector<RevealedRow> rows;
    rows.reserve(lines.size());
    RevealStream stream(options, [&](const RevealedRow& row) { rows.push_back(row); });
    for (const std::u32string& line : lines) stream.Feed(line);
    stream.Finish();
    return rows;
}

std::vector<RevealedRow> Reveal(const std::vector<std::string>& lines, RevealOptions options) {
    std::vector<RevealedRow> rows;
    rows.reserve(lines.size());
    RevealStream stream(options, [&](const RevealedRow& row) { rows.push_back(row); });
    for (const std::string& line : lines) stream.Feed(BytesAsCharacters(line));
    stream.Finish();
    return rows;
}

}  // namespace tiefbild::engine
