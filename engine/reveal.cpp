#include "engine/reveal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>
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
// Row passes over the whole map settle within a few sweeps; the cap bounds pathological input.
constexpr int kMaxSweeps = 12;

int TransitionCost(int from, int to) {
    return from == to ? 0 : kChangeCost + kStepCost * std::abs(from - to);
}

struct WidthScore {
    int width = 0;
    int misses = 0;   // columns (and column 0) where no depth fits
    int columns = 0;  // revealable columns, column 0 not counted
    bool lengthFits = false;
};

WidthScore ScoreWidth(std::string_view line, int width) {
    WidthScore score;
    score.width = width;
    score.columns = RevealableColumns(static_cast<int>(line.size()), width);
    score.lengthFits = static_cast<int>(line.size()) == std::min(width + kRowCells, kMaxLine);
    for (int k = 0; k <= score.columns; ++k) {
        if (FittingDepths(line, width, k) == 0) ++score.misses;
    }
    return score;
}

// True when a explains its line strictly better than b, before any preference between widths:
// a smaller share of columns without a fitting depth, then a line of exactly the right length.
bool FitsBetter(const WidthScore& a, const WidthScore& b) {
    const long left = static_cast<long>(a.misses) * (b.columns + 1);
    const long right = static_cast<long>(b.misses) * (a.columns + 1);
    if (left != right) return left < right;
    return a.lengthFits && !b.lengthFits;
}

// The widths that explain the line best, all equally well.
std::vector<int> BestWidths(std::string_view line) {
    std::vector<WidthScore> scores;
    for (int w = kMinRevealWidth; w <= kMaxRevealWidth; ++w) {
        if (RevealableColumns(static_cast<int>(line.size()), w) > 0)
            scores.push_back(ScoreWidth(line, w));
    }
    std::vector<int> best;
    for (const WidthScore& s : scores) {
        const bool beaten = std::any_of(scores.begin(), scores.end(),
                                        [&](const WidthScore& o) { return FitsBetter(o, s); });
        if (!beaten) best.push_back(s.width);
    }
    return best;
}

int PickWidth(const std::vector<int>& best, int preferred) {
    if (best.empty()) return 0;
    for (int w : {preferred, kRandomWidth}) {
        if (std::find(best.begin(), best.end(), w) != best.end()) return w;
    }
    return best.front();  // the smallest
}

// One line under revision: what fits each column and the depths shown so far (kNoDepth where
// nothing decides).
struct RowState {
    int width = 0;
    std::vector<DepthSet> fits;
    std::vector<int> shown;
};

using Costs = std::array<int, kDepthCount>;

// The cheapest way to arrive at depth d from a column whose depths cost c.
int CheapestInto(const Costs& c, int d) {
    int best = c[d];
    for (int e = 0; e < kDepthCount; ++e) best = std::min(best, c[e] + TransitionCost(e, d));
    return best;
}

// Chooses the row's depths given the depths shown in the rows above and below (either may be
// null): the cheapest path through the fitting depths by dynamic programming, and per column the
// set of depths that some cheapest path takes there. Returns true when anything shown changed.
bool SolveRow(RowState& row, const std::vector<int>* above, const std::vector<int>* below) {
    const std::size_t n = row.fits.size();
    if (n == 0) return false;
    std::vector<Costs> own(n), forward(n), backward(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (int d = 0; d < kDepthCount; ++d) {
            // A column where nothing fits joins its neighbours freely and shows '?'.
            if (row.fits[k] != 0 && (row.fits[k] & (1u << d)) == 0) {
                own[k][d] = kBlocked;
                continue;
            }
            own[k][d] = 0;
            for (const std::vector<int>* other : {above, below}) {
                if (other == nullptr || k >= other->size()) continue;
                const int theirs = (*other)[k];
                if (theirs != kNoDepth && theirs != d) own[k][d] += kVerticalCost;
            }
        }
    }
    // forward[k][d]: the cheapest columns 0..k with d at k; backward[k][d]: the cheapest columns
    // k+1..n-1 after d at k. Every column leaves at least one depth unblocked, so the sums stay
    // far below overflow.
    forward[0] = own[0];
    for (std::size_t k = 1; k < n; ++k) {
        for (int d = 0; d < kDepthCount; ++d)
            forward[k][d] = own[k][d] + CheapestInto(forward[k - 1], d);
    }
    backward[n - 1].fill(0);
    for (std::size_t k = n - 1; k-- > 0;) {
        Costs after;
        for (int e = 0; e < kDepthCount; ++e) after[e] = own[k + 1][e] + backward[k + 1][e];
        for (int d = 0; d < kDepthCount; ++d) backward[k][d] = CheapestInto(after, d);
    }

    bool changed = false;
    int next = kNoDepth;
    for (std::size_t k = n; k-- > 0;) {
        int least = forward[k][0] + backward[k][0];
        for (int d = 1; d < kDepthCount; ++d) least = std::min(least, forward[k][d] + backward[k][d]);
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

int RevealableColumns(int lineLength, int width) {
    if (width <= 0) return 0;
    return std::clamp(lineLength - width, 0, kRowCells);
}

DepthSet FittingDepths(std::string_view line, int width, int column) {
    const int length = static_cast<int>(line.size());
    if (column < 0 || column > RevealableColumns(length, width)) return 0;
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
    return PickWidth(BestWidths(line), preferred);
}

std::vector<RevealedRow> Reveal(const std::vector<std::string>& lines, int width) {
    const bool given = width >= kMinRevealWidth && width <= kMaxRevealWidth;
    int preferred = kRandomWidth;
    std::vector<std::vector<int>> best(lines.size());
    if (!given) {
        std::array<int, kMaxRevealWidth + 1> votes{};
        for (std::size_t r = 0; r < lines.size(); ++r) {
            best[r] = BestWidths(lines[r]);
            if (best[r].size() == 1) ++votes[static_cast<std::size_t>(best[r].front())];
        }
        for (int w = kMinRevealWidth; w <= kMaxRevealWidth; ++w) {
            if (votes[static_cast<std::size_t>(w)] > votes[static_cast<std::size_t>(preferred)])
                preferred = w;
        }
    }

    const std::size_t count = lines.size();
    std::vector<RowState> rows(count);
    for (std::size_t r = 0; r < count; ++r) {
        RowState& row = rows[r];
        const std::string_view line = lines[r];
        row.width = given ? width : PickWidth(best[r], preferred);
        const int n = RevealableColumns(static_cast<int>(line.size()), row.width);
        if (n == 0) row.width = 0;
        for (int k = 1; k <= n; ++k) row.fits.push_back(FittingDepths(line, row.width, k));
        row.shown.assign(row.fits.size(), kNoDepth);
    }

    // Each row alone first, then sweeps down and up that solve again every row whose neighbour
    // changed, until nothing changes.
    for (RowState& row : rows) SolveRow(row, nullptr, nullptr);
    std::vector<bool> stale(count, true);
    for (int sweep = 0; sweep < kMaxSweeps && count > 1; ++sweep) {
        bool changed = false;
        for (std::size_t i = 0; i < 2 * count; ++i) {
            const std::size_t r = i < count ? i : 2 * count - 1 - i;
            if (!stale[r]) continue;
            stale[r] = false;
            const std::vector<int>* above = r > 0 ? &rows[r - 1].shown : nullptr;
            const std::vector<int>* below = r + 1 < count ? &rows[r + 1].shown : nullptr;
            if (SolveRow(rows[r], above, below)) {
                changed = true;
                if (r > 0) stale[r - 1] = true;
                if (r + 1 < count) stale[r + 1] = true;
            }
        }
        if (!changed) break;
    }

    std::vector<RevealedRow> revealed(count);
    for (std::size_t r = 0; r < count; ++r) {
        revealed[r].width = rows[r].width;
        for (int d : rows[r].shown)
            revealed[r].depths += d == kNoDepth ? kUnknownDepth : static_cast<char>('0' + d);
    }
    return revealed;
}

}  // namespace tiefbild::engine
