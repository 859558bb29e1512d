#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

#include "engine/revealstages.h"

// The solving stage: the level each column shows, where several fit the one that keeps the
// surface most continuous along the row and with the rows above and below.
namespace tiefbild::engine::revealing {

namespace {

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

// What a change from one level to the next costs, looked up: the solver's innermost step.
constexpr std::array<std::array<int, kRevealLevels>, kRevealLevels> kTransitions = [] {
    std::array<std::array<int, kRevealLevels>, kRevealLevels> costs{};
    for (int from = 0; from < kRevealLevels; ++from) {
        for (int to = 0; to < kRevealLevels; ++to)
            costs[from][to] =
                from == to ? 0 : kChangeCost + kStepCost * (from > to ? from - to : to - from);
    }
    return costs;
}();

int TransitionCost(int from, int to) {
    return kTransitions[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

// The levels column k may take: those that fit, any where none does.
DepthSet Choices(const RowView& row, int k) { return row.fits[k] != 0 ? row.fits[k] : row.all; }

}  // namespace

Solver::Solver() : m_own(kMaxRevealLine), m_forward(kMaxRevealLine), m_backward(kMaxRevealLine) {}

// own[i][d]: what level d at column u + i costs against the rows above and below.
void Solver::OwnCosts(int u, int length, const RowView* above, const RowView* below) {
    // Every level costs kVerticalCost per neighbour that shows a level, less where it is that
    // level; the levels that do not fit the column are never read.
    Costs* own = m_own.data();
    for (int i = 0; i < length; ++i) {
        const int k = u + i;
        int shownAbove = kNoDepth, shownBelow = kNoDepth;
        if (above != nullptr && k < above->columns) shownAbove = above->shown[k];
        if (below != nullptr && k < below->columns) shownBelow = below->shown[k];
        own[i].fill((shownAbove != kNoDepth ? kVerticalCost : 0) +
                    (shownBelow != kNoDepth ? kVerticalCost : 0));
        if (shownAbove != kNoDepth) own[i][static_cast<std::size_t>(shownAbove)] -= kVerticalCost;
        if (shownBelow != kNoDepth) own[i][static_cast<std::size_t>(shownBelow)] -= kVerticalCost;
    }
}

// forward and backward: the cheapest paths up to and after each column, by level.
void Solver::PathCosts(const RowView& row, int u, int length, int before, int after) {
    const Costs* own = m_own.data();
    Costs* forward = m_forward.data();
    Costs* backward = m_backward.data();
    auto allowed = [&](int i) { return Choices(row, u + i); };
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
}

// Solves the columns u..v, none of them forced, between the forced levels `before` and `after`
// (kNoDepth at a row end): the cheapest path through the fitting levels by dynamic programming,
// and per column the set of levels some cheapest path takes there. A column where nothing fits
// takes any level freely (and shows '?'). Returns true when anything shown changed.
bool Solver::SolveSegment(RowView& row, int u, int v, int before, int after, const RowView* above,
                          const RowView* below) {
    const int length = v - u + 1;
    OwnCosts(u, length, above, below);
    PathCosts(row, u, length, before, after);
    const Costs* forward = m_forward.data();
    const Costs* backward = m_backward.data();
    auto allowed = [&](int i) { return Choices(row, u + i); };
    bool changed = false;
    int next = after;
    for (int i = length - 1; i >= 0; --i) {
        const DepthSet choices = allowed(i);
        // The levels some cheapest path takes here, in one pass.
        int least = kUnreachable;
        DepthSet best = 0;
        for (DepthSet m = choices; m != 0; m &= static_cast<DepthSet>(m - 1)) {
            const int d = std::countr_zero(m);
            const int cost = forward[i][d] + backward[i][d];
            if (cost < least) {
                least = cost;
                best = 0;
            }
            if (cost == least) best |= static_cast<DepthSet>(1u << d);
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
bool Solver::SolveRow(RowView& row, const RowView* above, const RowView* below) {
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
        changed |= SolveSegment(row, u, k - 1, before, after, above, below);
    }
    return changed;
}

void Solver::ReadAlone(std::vector<HeldLine>& lines, const Reading& base) {
    for (HeldLine& line : lines) {
        Reading r;  // blank
        if (base.period != 0 && line.fits) {
            r = base;
            r.offset = line.checked.offset;
        }
        // Checking the line may have read it again since, under another indent.
        const bool fitsKept =
            r.period == 0 ? line.columnFits.empty() : line.hasFits && line.fitsFor == r;
        if (line.isRead && line.reading == r && fitsKept) continue;
        line.isRead = true;
        line.reading = r;
        if (r.period == 0) {
            line.columnFits.clear();
            line.hasFits = false;
        } else if (!line.hasFits || !(line.fitsFor == r)) {
            ReadFits(line, r, &line.columnFits);
            line.hasFits = true;
            line.fitsFor = r;
        }
        line.alone.assign(line.columnFits.size(), static_cast<std::int8_t>(kNoDepth));
        RowView alone{static_cast<int>(line.columnFits.size()), AllLevels(r.period),
                      line.columnFits.data(), line.alone.data()};
        SolveRow(alone, nullptr, nullptr);
    }
}

// Sweeps down and up that solve again every row whose neighbour changed, until nothing changes.
const std::vector<RowView>& Solver::SolveWindow(const std::vector<HeldLine>& lines) {
    const std::size_t size = lines.size();
    if (m_shown.size() < size) m_shown.resize(size);
    m_views.resize(size);
    for (std::size_t r = 0; r < size; ++r) {
        const HeldLine& line = lines[r];
        m_shown[r].assign(line.alone.begin(), line.alone.end());
        m_views[r] =
            RowView{static_cast<int>(line.columnFits.size()), AllLevels(line.reading.period),
                    line.columnFits.data(), m_shown[r].data()};
    }
    m_stale.assign(size, true);
    for (int sweep = 0; sweep < kMaxSweeps && size > 1; ++sweep) {
        bool changed = false;
        for (std::size_t i = 0; i < 2 * size; ++i) {
            const std::size_t r = i < size ? i : 2 * size - 1 - i;
            if (!m_stale[r]) continue;
            m_stale[r] = false;
            if (m_views[r].columns == 0) continue;
            const RowView* above = r > 0 ? &m_views[r - 1] : nullptr;
            const RowView* below = r + 1 < size ? &m_views[r + 1] : nullptr;
            if (SolveRow(m_views[r], above, below)) {
                changed = true;
                if (r > 0) m_stale[r - 1] = true;
                if (r + 1 < size) m_stale[r + 1] = true;
            }
        }
        if (!changed) break;
    }
    return m_views;
}

}  // namespace tiefbild::engine::revealing
