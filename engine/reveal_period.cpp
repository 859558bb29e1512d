#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/builder.h"
#include "engine/depthmap.h"
#include "engine/revealstages.h"

// The period stage: the equal pairs of each line as it comes, and the period they show.
namespace tiefbild::engine::revealing {

namespace {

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

int LeadingBlanks(const std::u32string& text) {
    int lead = 0;
    while (lead < static_cast<int>(text.size()) && text[static_cast<std::size_t>(lead)] == U' ')
        ++lead;
    return lead;
}

// The line's characters coded as bytes 1..255, one code per distinct character, back to front
// (reversed[x] holds the code of text[length - 1 - x]) and followed by 64 zeros; false where the
// line has more than 255 distinct characters. The table's slots belong to the line whose stamp
// they carry, so no line clears it.
bool CodeReversed(const std::u32string& text, PairScratch& scratch) {
    constexpr std::size_t kSlots = PairScratch::kSlots;
    if (++scratch.line == 0) {
        scratch.stamps.fill(0);
        scratch.line = 1;
    }
    const std::size_t length = text.size();
    scratch.reversed.resize(length + 64);
    std::fill(scratch.reversed.begin() + static_cast<std::ptrdiff_t>(length),
              scratch.reversed.end(), 0);
    std::uint8_t* reversed = scratch.reversed.data();
    int next = 1;
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t c = text[i];
        std::size_t slot = ((c * 0x9E3779B1u) >> 22) & (kSlots - 1);
        while (scratch.stamps[slot] == scratch.line && scratch.keys[slot] != c)
            slot = (slot + 1) & (kSlots - 1);
        if (scratch.stamps[slot] != scratch.line) {
            if (next > 255) return false;
            scratch.stamps[slot] = scratch.line;
            scratch.keys[slot] = c;
            scratch.codes[slot] = static_cast<std::uint8_t>(next++);
        }
        reversed[length - 1 - i] = scratch.codes[slot];
    }
    return true;
}

// Finds the equal pairs of the line and adds what its ends say to the evidence. Each character
// is compared with the 49 before it: as byte codes sixteen at a time where the machine has
// vector compares and the line few enough distinct characters, else four at a time.
void FindPairs(HeldLine& line, Evidence& evidence, PairScratch& scratch) {
    const int length = static_cast<int>(line.text.size());
    const char32_t* c = line.text.data();
    line.equal.assign(line.text.size(), 0);
    std::uint64_t* equal = line.equal.data();
#if defined(__SSE2__)
    if (CodeReversed(line.text, scratch)) {
        // At x = length - 1 - j the characters before j follow in order: lane i of a load from
        // x + s holds the one s + i columns back, and past the line start the zeros match nothing.
        constexpr std::uint64_t kSeparations = (std::uint64_t{2} << kMaxSeparation) - 2;
        const std::uint8_t* r = scratch.reversed.data();
        for (int j = 1; j < length; ++j) {
            const std::uint8_t* at = r + (length - 1 - j);
            const __m128i target = _mm_set1_epi8(static_cast<char>(*at));
            std::uint64_t mask = 0;
            for (int s = 1; s < kMaxSeparation; s += 16) {
                const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + s));
                mask |= static_cast<std::uint64_t>(static_cast<unsigned>(
                            _mm_movemask_epi8(_mm_cmpeq_epi8(before, target))))
                        << s;
            }
            mask |= static_cast<std::uint64_t>(at[kMaxSeparation] == *at) << kMaxSeparation;
            equal[j] = mask & kSeparations;
        }
    } else
#endif
    {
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
                const __m128i before =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j - s - 3));
                const int lanes =
                    _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(before, target)));
                mask |= static_cast<std::uint64_t>(kReversed4[static_cast<std::size_t>(lanes)])
                        << s;
            }
#endif
            for (; s <= reach; ++s) mask |= static_cast<std::uint64_t>(c[j] == c[j - s]) << s;
            equal[j] = mask;
        }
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

// The separations nearly as many lines repeat their first (else last) character at as the one
// most lines do, if 9 in 10 of the lines that reach that one do; `from` tells which end.
std::vector<int> CandidatesFromEnds(const Evidence& evidence, StartsOrEnds& from) {
    std::vector<int> candidates;
    from = StartsOrEnds::Starts;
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
    return candidates;
}

// The kFewCandidates separations at which the largest shares of the pairs of the lines held
// are equal, in order.
std::vector<int> CandidatesFromPairs(const std::vector<HeldLine>& lines) {
    std::vector<int> candidates;
    // How many pairs there are at each separation, and how many equal.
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
    return candidates;
}

// Of several candidates, those that explain nearly the largest share of the lines held, no
// multiple of a smaller one kept, and of them those read with parallel viewing if any.
std::vector<int> ExplainingCandidates(const std::vector<HeldLine>& lines,
                                      const std::vector<int>& candidates, StartsOrEnds from) {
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
    return kept;
}

// Of periods that explain the text as well, the one our builder's line length gives (period +
// 65, at most 80), where most lines have that length; else the smallest.
int OursOrSmallest(const std::vector<HeldLine>& lines, const std::vector<int>& kept) {
    std::array<std::uint64_t, kMaxLine + 1> lengths{};
    for (const HeldLine& line : lines) {
        if (line.text.size() <= static_cast<std::size_t>(kMaxLine)) ++lengths[line.text.size()];
    }
    const auto common = std::max_element(lengths.begin(), lengths.end()) - lengths.begin();
    std::vector<int> ours;
    for (int k : kept) {
        if (std::min(k + kRowCells + 1, kMaxLine) == common) ours.push_back(k);
    }
    return !ours.empty() && lengths[static_cast<std::size_t>(common)] * 2 > lines.size()
               ? ours.front()
               : kept.front();
}

}  // namespace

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
    StartsOrEnds from = StartsOrEnds::Starts;
    std::vector<int> candidates = CandidatesFromEnds(evidence, from);
    if (candidates.empty()) {
        from = StartsOrEnds::Neither;
        candidates = CandidatesFromPairs(lines);
    }
    if (candidates.size() <= 1) return candidates.empty() ? 0 : candidates.front();
    const std::vector<int> kept = ExplainingCandidates(lines, candidates, from);
    return kept.size() > 1 ? OursOrSmallest(lines, kept) : kept.front();
}

CrossedText FindCrossedText(const std::vector<HeldLine>& lines, int period) {
    // Votes per period and lead: lines of our length for the period whose lead of blanks is
    // followed by the seed's first character, which comes back at the period.
    std::array<std::array<std::size_t, kSpan + 1>, kMaxRevealPeriod + 1> votes{};
    std::size_t counted = 0;
    for (const HeldLine& line : lines) {
        if (line.text.empty()) continue;
        ++counted;
        const int lead = line.lead, length = static_cast<int>(line.text.size());
        if (lead < 1 || lead > kSpan) continue;
        // Random characters make lines of period + 65; a word of 15 to 18 letters, 80.
        for (int p = std::max(kMinRevealPeriod, lead + 1); p <= kMaxRevealPeriod; ++p) {
            if (period != 0 && p != period) continue;
            const int ours = p + kRowCells + 1;
            if (length != ours && length != std::min(ours, kMaxLine)) continue;
            if (line.text[static_cast<std::size_t>(p)] == line.text[static_cast<std::size_t>(lead)])
                ++votes[static_cast<std::size_t>(p)][static_cast<std::size_t>(lead)];
        }
    }
    CrossedText found;
    std::size_t most = 0;
    for (int p = kMinRevealPeriod; p <= kMaxRevealPeriod; ++p) {
        for (int lead = 1; lead <= kSpan; ++lead) {
            const std::size_t n =
                votes[static_cast<std::size_t>(p)][static_cast<std::size_t>(lead)];
            if (n > most) {
                most = n;
                found = {p, lead};
            }
        }
    }
    if (most * 2 <= counted) return {};
    // Other text can have the same lead and lengths: an indented one of period 15 behind 4 blanks
    // in lines of 84 looks like ours crossed at period 19. Ours repeats its characters at the
    // background's separation (the period less the lead) or at most the lead further, never
    // nearer (parallel text repeats its nearer areas there) nor further (a crossed picture of
    // more levels than the lead): the text is taken for ours where those separations leave no
    // more columns without a repeat than the readings around them, to a hundredth of the columns.
    const int background = found.period - found.lead;
    auto window = [](int low, int high) {
        return ((std::uint64_t{2} << high) - 1) & ~((std::uint64_t{1} << std::max(1, low)) - 1);
    };
    const std::array<std::uint64_t, 3> windows = {window(background, found.period),
                                                  window(background - kSpan, background),
                                                  window(background, background + kSpan)};
    std::array<long, 3> misses{};
    long columns = 0;
    for (const HeldLine& line : lines) {
        if (line.lead != found.lead) continue;
        for (std::size_t j = static_cast<std::size_t>(found.period) + 1; j < line.equal.size();
             ++j) {
            ++columns;
            for (std::size_t w = 0; w < windows.size(); ++w)
                misses[w] += (line.equal[j] & windows[w]) == 0;
        }
    }
    const bool ours = misses[0] <= misses[1] && misses[0] <= misses[2] + columns / 100;
    return ours ? found : CrossedText{};
}

HeldLine TakeLine(std::u32string text, Evidence& evidence, PairScratch& scratch) {
    HeldLine line;
    line.text = std::move(text);
    line.lead = LeadingBlanks(line.text);
    FindPairs(line, evidence, scratch);
    return line;
}

void ComputePairs(HeldLine& line, int period) {
    line.pairPeriod = period;
    line.counted = false;
    line.isChecked = false;
    line.isRead = false;
    line.hasFits = false;
    line.hasRight = false;
    line.left.resize(line.text.size());
    std::uint32_t* left = line.left.data();
    const std::uint64_t* equal = line.equal.data();
    const int length = static_cast<int>(line.text.size());
    for (int j = 0; j < length; ++j) left[j] = AroundPeriod(equal[j], period);
}

void RightPairs(HeldLine& line) {
    if (line.hasRight) return;
    line.hasRight = true;
    line.right.assign(line.text.size(), 0);
    const std::uint32_t* left = line.left.data();
    std::uint32_t* right = line.right.data();
    const int length = static_cast<int>(line.text.size());
    for (int j = 0; j < length; ++j) {
        for (std::uint32_t m = left[j]; m != 0; m &= m - 1) {
            const int t = std::countr_zero(m);
            right[j - (line.pairPeriod - kSpan + t)] |= 1u << t;
        }
    }
}

}  // namespace tiefbild::engine::revealing
