#include "engine/reveal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/builder.h"
#include "engine/depthmap.h"

namespace tiefbild::engine {

namespace {

constexpr int kDepthCount = 10;
constexpr int kNoDepth = -1;

// The costs of the smoothness optimisation, whole numbers so that equally good choices tie
// exactly. A change of depth along a row costs about as much as disagreeing with one row above
// or below; a small step costs a little less than a large one, which only decides between
// otherwise equal choices.
constexpr int kChangeCost = 64;
constexpr int kStepCost = 1;
constexpr int kVerticalCost = 48;
constexpr int kBlocked = 1 << 24;  // a depth that does not fit; sums of these cannot overflow
// Two changes of depth and then some: what one surface may be rougher than another and still
// count as explaining its line as well.
constexpr long kRoughnessMargin = 3 * kChangeCost;
// Row passes over the whole map settle within a few sweeps; the cap bounds pathological input.
constexpr int kMaxSweeps = 12;

int TransitionCost(int from, int to) {
    return from == to ? 0 : kChangeCost + kStepCost * std::abs(from - to);
}

using Costs = std::array<int, kDepthCount>;

// One value per revealable column; a row has at most kRowCells of them.
template <typename T>
using PerColumn = std::array<T, kRowCells>;

// One line under revision: what fits each of its columns and the depths shown so far (kNoDepth
// where nothing decides). Fixed arrays rather than vectors: rows are solved again and again, and
// a row never has more than kRowCells columns. Only the first `columns` entries are ever read.
struct RowState {
    int width = 0;
    int columns = 0;
    PerColumn<DepthSet> fits;
    PerColumn<int> shown;
};

// Fills in the fitting depths of every column that reaches the line under this width.
void FillFits(RowState& row, std::string_view line, int width) {
    row.width = width;
    row.columns = RevealableColumns(static_cast<int>(line.size()), width);
    for (int k = 1; k <= row.columns; ++k) row.fits[k - 1] = FittingDepths(line, width, k);
}

// The cost of each depth at each column of a row: blocked where it does not fit, plus the
// disagreements with the depths shown in the rows above and below (either may be null). A column
// where nothing fits joins its neighbours freely (and shows '?').
void OwnCosts(const RowState& row, const RowState* above, const RowState* below,
              PerColumn<Costs>& own) {
    for (int k = 0; k < row.columns; ++k) {
        const DepthSet fits = row.fits[k];
        for (int d = 0; d < kDepthCount; ++d) {
            if (fits != 0 && (fits & (1u << d)) == 0) {
                own[k][d] = kBlocked;
                continue;
            }
            own[k][d] = 0;
            for (const RowState* other : {above, below}) {
                if (other == nullptr || k >= other->columns) continue;
                if (other->shown[k] != kNoDepth && other->shown[k] != d) own[k][d] += kVerticalCost;
            }
        }
    }
}

// The cheapest way to arrive at each depth from a column whose depths cost c: staying, or
// changing at the change cost plus the step cost per level, whose best source two sweeps find.
Costs Arrivals(const Costs& c) {
    Costs near = c;
    for (int d = 1; d < kDepthCount; ++d) near[d] = std::min(near[d], near[d - 1] + kStepCost);
    for (int d = kDepthCount - 2; d >= 0; --d) near[d] = std::min(near[d], near[d + 1] + kStepCost);
    Costs arrivals;
    for (int d = 0; d < kDepthCount; ++d) arrivals[d] = std::min(c[d], near[d] + kChangeCost);
    return arrivals;
}

// forward[k][d]: the cheapest columns 0..k with d at k, for the first `columns` columns. Every
// column leaves at least one depth unblocked, so the sums stay far below overflow.
void ForwardCosts(const PerColumn<Costs>& own, int columns, PerColumn<Costs>& forward) {
    if (columns == 0) return;
    forward[0] = own[0];
    for (int k = 1; k < columns; ++k) {
        const Costs arrivals = Arrivals(forward[k - 1]);
        for (int d = 0; d < kDepthCount; ++d) forward[k][d] = own[k][d] + arrivals[d];
    }
}

struct WidthScore {
    int width = 0;
    int misses = 0;   // columns (and column 0) where no depth fits
    int columns = 0;  // revealable columns, column 0 not counted
    bool lengthFits = false;
    int roughness = 0;  // the cost of the smoothest row of fitting depths
};

// The widths a line fits best, narrowest first.
struct Candidates {
    std::array<WidthScore, kMaxRevealWidth - kMinRevealWidth + 1> scores;
    int count = 0;

    const WidthScore* begin() const { return scores.data(); }
    const WidthScore* end() const { return scores.data() + count; }
};

// The misses only: the roughness takes a pass of dynamic programming, worked out for the widths
// that remain.
WidthScore ScoreWidth(std::string_view line, const RowState& row) {
    WidthScore score;
    score.width = row.width;
    score.columns = row.columns;
    score.lengthFits = static_cast<int>(line.size()) == std::min(row.width + kRowCells, kMaxLine);
    score.misses = FittingDepths(line, row.width, 0) == 0 ? 1 : 0;
    score.misses +=
        static_cast<int>(std::count(row.fits.begin(), row.fits.begin() + row.columns, DepthSet{0}));
    return score;
}

// The widths under which the smallest share of columns has no fitting depth. With the true width
// every column of a built line fits, so only widths the line fits just as well remain.
Candidates LeastMissing(std::string_view line) {
    constexpr int kWidths = kMaxRevealWidth - kMinRevealWidth + 1;
    std::array<RowState, kWidths> rows;
    std::array<WidthScore, kWidths> scores;
    int count = 0;
    for (int w = kMinRevealWidth; w <= kMaxRevealWidth; ++w) {
        if (RevealableColumns(static_cast<int>(line.size()), w) == 0) continue;
        FillFits(rows[count], line, w);
        scores[count] = ScoreWidth(line, rows[count]);
        ++count;
    }
    auto fewerMisses = [](const WidthScore& a, const WidthScore& b) {
        return static_cast<long>(a.misses) * (b.columns + 1) <
               static_cast<long>(b.misses) * (a.columns + 1);
    };
    Candidates least;
    if (count == 0) return least;
    const WidthScore fewest =
        *std::min_element(scores.begin(), scores.begin() + count, fewerMisses);
    PerColumn<Costs> own, forward;
    for (int i = 0; i < count; ++i) {
        if (fewerMisses(fewest, scores[i])) continue;
        OwnCosts(rows[i], nullptr, nullptr, own);
        ForwardCosts(own, rows[i].columns, forward);
        const Costs& last = forward[rows[i].columns - 1];
        scores[i].roughness = *std::min_element(last.begin(), last.end());
        least.scores[least.count++] = scores[i];
    }
    return least;
}

// True when a explains its line clearly better than b, which misses as many columns: a line of
// exactly the right length, then a clearly smoother surface (words that repeat letters let a wrong
// width fit many columns by chance, but the depths it needs then jump about). The margin keeps a
// line that also fits one width wider, every depth one higher and a column fewer, from being
// read that way.
bool ClearlyBetter(const WidthScore& a, const WidthScore& b) {
    if (a.lengthFits != b.lengthFits) return a.lengthFits;
    auto perRow = [](const WidthScore& s) {
        return s.columns == 0 ? 0L : static_cast<long>(s.roughness) * kRowCells / s.columns;
    };
    return perRow(a) + kRoughnessMargin < perRow(b);
}

int PickWidth(const Candidates& candidates, int preferred) {
    int smallest = 0;
    for (const WidthScore& s : candidates) {
        if (s.width == preferred) return preferred;
    }
    for (const WidthScore& s : candidates) {
        const bool beaten = std::any_of(candidates.begin(), candidates.end(),
                                        [&](const WidthScore& o) { return ClearlyBetter(o, s); });
        if (beaten) continue;
        if (s.width == kRandomWidth) return kRandomWidth;
        if (smallest == 0) smallest = s.width;
    }
    return smallest;
}

// Chooses the row's depths given the depths shown in the rows above and below (either may be
// null): the cheapest path through the fitting depths by dynamic programming, and per column the
// set of depths that some cheapest path takes there. Returns true when anything shown changed.
bool SolveRow(RowState& row, const RowState* above, const RowState* below) {
    const int n = row.columns;
    if (n == 0) return false;
    PerColumn<Costs> own, forward, backward;
    OwnCosts(row, above, below, own);
    ForwardCosts(own, n, forward);
    // backward[k][d]: the cheapest columns k+1..n-1 after d at k.
    backward[n - 1].fill(0);
    for (int k = n - 2; k >= 0; --k) {
        Costs after;
        for (int e = 0; e < kDepthCount; ++e) after[e] = own[k + 1][e] + backward[k + 1][e];
        backward[k] = Arrivals(after);
    }

    bool changed = false;
    int next = kNoDepth;
    for (int k = n - 1; k >= 0; --k) {
        int least = forward[k][0] + backward[k][0];
        for (int d = 1; d < kDepthCount; ++d)
            least = std::min(least, forward[k][d] + backward[k][d]);
        DepthSet best = 0;
        for (int d = 0; d < kDepthCount; ++d) {
            if (forward[k][d] + backward[k][d] == least) best |= static_cast<DepthSet>(1u << d);
        }
        // Follow one cheapest path from the right; of equal choices keep the depth to the right.
        int pick = kNoDepth;
        int pickCost = 0;
        for (int d = 0; d < kDepthCount; ++d) {
            if ((best & (1u << d)) == 0) continue;
            const int cost = forward[k][d] + (next == kNoDepth ? 0 : TransitionCost(d, next));
            if (pick == kNoDepth || cost < pickCost || (cost == pickCost && d == next)) {
                pick = d;
                pickCost = cost;
            }
        }
        next = pick;
        // Several depths fit and the surroundings favour none of them over the others.
        const bool undecided = row.fits[k] == 0 || (std::popcount(best) > 1 && best == row.fits[k]);
        const int shown = undecided ? kNoDepth : pick;
        changed |= row.shown[k] != shown;
        row.shown[k] = shown;
    }
    return changed;
}

}  // namespace

// What is worked out for a line on its own, once, however many windows it is part of: the widths
// it fits best, and its row solved alone under the width it took last.
struct RevealStream::HeldLine {
    std::string text;
    Candidates candidates;  // none when the width is given
    bool solvedAlone = false;
    RowState alone;
};

namespace {

// A window of lines solved together; hands out the rows of lines[first, first + count).
void RevealWindow(std::vector<RevealStream::HeldLine>& lines, int width, std::size_t first,
                  std::size_t count, const RevealStream::RowCallback& onRow) {
    const bool given = width >= kMinRevealWidth && width <= kMaxRevealWidth;
    // The lines whose width their fitting columns alone decide vote for the width of the others.
    std::array<int, kMaxRevealWidth + 1> votes{};
    for (const RevealStream::HeldLine& line : lines) {
        if (line.candidates.count == 1)
            ++votes[static_cast<std::size_t>(line.candidates.scores[0].width)];
    }
    const auto mostVoted = std::max_element(votes.begin(), votes.end());
    const int preferred = *mostVoted > 0 ? static_cast<int>(mostVoted - votes.begin()) : 0;

    // Each row alone first (kept from an earlier window where the width is the same)...
    const std::size_t size = lines.size();
    std::vector<RowState> rows;
    rows.reserve(size);
    for (std::size_t r = 0; r < size; ++r) {
        RevealStream::HeldLine& line = lines[r];
        const int w = given ? width : PickWidth(line.candidates, preferred);
        if (!line.solvedAlone || line.alone.width != w) {
            RowState& alone = line.alone;
            FillFits(alone, line.text, w);
            if (alone.columns == 0) alone.width = 0;
            alone.shown.fill(kNoDepth);
            SolveRow(alone, nullptr, nullptr);
            line.solvedAlone = true;
        }
        rows.push_back(line.alone);
    }

    // ...then sweeps down and up that solve again every row whose neighbour changed, until
    // nothing changes.
    std::vector<bool> stale(size, true);
    for (int sweep = 0; sweep < kMaxSweeps && size > 1; ++sweep) {
        bool changed = false;
        for (std::size_t i = 0; i < 2 * size; ++i) {
            const std::size_t r = i < size ? i : 2 * size - 1 - i;
            if (!stale[r]) continue;
            stale[r] = false;
            const RowState* above = r > 0 ? &rows[r - 1] : nullptr;
            const RowState* below = r + 1 < size ? &rows[r + 1] : nullptr;
            if (SolveRow(rows[r], above, below)) {
                changed = true;
                if (r > 0) stale[r - 1] = true;
                if (r + 1 < size) stale[r + 1] = true;
            }
        }
        if (!changed) break;
    }

    RevealedRow revealed;
    for (std::size_t r = first; r < first + count; ++r) {
        revealed.width = rows[r].width;
        revealed.depths.clear();
        for (int k = 0; k < rows[r].columns; ++k) {
            const int d = rows[r].shown[k];
            revealed.depths += d == kNoDepth ? kUnknownDepth : static_cast<char>('0' + d);
        }
        onRow(revealed);
    }
}

}  // namespace

int RevealableColumns(int lineLength, int width) {
    if (width < kMinRevealWidth) return 0;
    return std::clamp(lineLength - width, 0, kRowCells);
}

DepthSet FittingDepths(std::string_view line, int width, int column) {
    const int length = static_cast<int>(line.size());
    // Column k needs the line to reach position k + W; narrower widths would copy from ahead.
    if (width < kMinRevealWidth || column < 0 || column > kRowCells || column + width > length)
        return 0;
    // 0-based: the character at column + width - 1 copies the one at column + d.
    const char target = line[static_cast<std::size_t>(column + width - 1)];
    if (column == 0) return line[0] == target ? 1 : 0;
    DepthSet fits = 0;
    for (int d = 0; d < kDepthCount; ++d) {
        if (line[static_cast<std::size_t>(column + d)] == target)
            fits |= static_cast<DepthSet>(1u << d);
    }
    return fits;
}

int InferWidth(std::string_view line, int preferred) {
    return PickWidth(LeastMissing(line), preferred);
}

RevealStream::RevealStream(int width, RowCallback onRow)
    : m_width(width), m_onRow(std::move(onRow)) {
    m_lines.reserve(kRevealBlock + 2 * kRevealContext);
}

RevealStream::~RevealStream() = default;

std::size_t RevealStream::Held() const { return m_lines.size(); }

void RevealStream::Feed(std::string line) {
    HeldLine held;
    if (m_width < kMinRevealWidth || m_width > kMaxRevealWidth)
        held.candidates = LeastMissing(line);
    held.text = std::move(line);
    m_lines.push_back(std::move(held));
    if (m_lines.size() - m_revealed >= kRevealBlock + kRevealContext) RevealBlock(kRevealBlock);
}

void RevealStream::Finish() {
    while (m_lines.size() > m_revealed)
        RevealBlock(std::min(kRevealBlock, m_lines.size() - m_revealed));
    m_lines.clear();
    m_revealed = 0;
}

// Reveals the next `rows` lines with all lines held around them, hands them out and keeps the
// last kRevealContext of them as the context before the next block.
void RevealStream::RevealBlock(std::size_t rows) {
    RevealWindow(m_lines, m_width, m_revealed, rows, m_onRow);
    m_revealed += rows;
    const std::size_t drop = m_revealed > kRevealContext ? m_revealed - kRevealContext : 0;
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(drop));
    m_revealed -= drop;
}

std::vector<RevealedRow> Reveal(const std::vector<std::string>& lines, int width) {
    std::vector<RevealedRow> rows;
    rows.reserve(lines.size());
    RevealStream stream(width, [&](const RevealedRow& row) { rows.push_back(row); });
    for (const std::string& line : lines) stream.Feed(line);
    stream.Finish();
    return rows;
}

}  // namespace tiefbild::engine
