#include "engine/reveal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/revealstages.h"

// The stream that runs the stages block by block, and the report: the rows handed out and what
// the summary counts of them.
namespace tiefbild::engine {

using revealing::AllLevels;
using revealing::FirstPosition;
using revealing::kNoDepth;
using revealing::kSpan;

int MaxRevealLevel(int period) { return std::clamp(period - 1, 0, kSpan); }

int RevealableColumns(int lineLength, const Reading& reading) {
    if (reading.period < kMinRevealPeriod) return 0;
    // From the right, the last period of the line has no partner.
    const int end = lineLength - (reading.side == CopySide::Right ? reading.period : 0);
    return std::max(0, end - FirstPosition(reading));
}

std::u32string BytesAsCharacters(std::string_view bytes) {
    std::u32string text(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

// The evidence and the working space of the solver, kept from block to block.
struct RevealStream::State {
    Evidence evidence;
    revealing::Solver solver;
    revealing::PairScratch pairs;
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
    m_lines.push_back(revealing::TakeLine(std::move(line), m_state->evidence, m_state->pairs));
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
    Reading base;
    const revealing::CrossedText crossed = revealing::FindCrossedText(m_lines, m_options.period);
    if (crossed.period != 0) {
        base.period = crossed.period;
    } else {
        base.period =
            m_options.period != 0 ? m_options.period : revealing::DetectPeriod(evidence, m_lines);
    }
    std::array<double, 2> misses{};
    if (base.period != 0) {
        m_summary.basis =
            revealing::ChooseReading(evidence, m_options, m_lines, base, crossed.lead, misses);
        m_summary.viewingMisses = misses[0];
        m_summary.otherViewingMisses = misses[1];
    }
    m_state->solver.ReadAlone(m_lines, base);
    const std::vector<revealing::RowView>& views = m_state->solver.SolveWindow(m_lines);
    m_fits.assign(rows, RowFit{});
    // Our builder's crossed lines say what they are, however few symbols they repeat.
    const bool found = base.period != 0 && (FitBlock(rows, base) || crossed.period != 0);

    if (!(base == m_lastReading)) {
        m_lastReading = base;
        if (m_onReading) m_onReading(m_firstLine + m_revealed, base);
    }
    m_summary.reading = base;
    if (found) {
        for (const RowFit& fit : m_fits) {
            m_summary.fitColumns += static_cast<std::size_t>(fit.columns);
            m_summary.fitFitting += static_cast<std::size_t>(fit.fitting);
            m_summary.fitChance += fit.chance;
        }
    }
    for (std::size_t r = m_revealed; r < m_revealed + rows; ++r) {
        HandOut(m_lines[r], found ? &views[r] : nullptr, m_fits[r - m_revealed]);
        if (!found && views[r].columns != 0) ++m_summary.chanceLines;
    }

    m_revealed += rows;
    const std::size_t drop = m_revealed > kRevealContext ? m_revealed - kRevealContext : 0;
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(drop));
    m_revealed -= drop;
    m_firstLine += drop;
}

// Works out how each line of the block fits the reading (m_fits), and whether the lines held (the
// block and its context) fit it better than chance: where their columns miss a fitting level
// clearly less often than the same characters in random order would (by three standard
// deviations and one column), counted over all lines, blank or not, so that lines chosen for
// fitting well weigh no more than the others. Noise over few symbols fits nearly every column,
// and so does chance. Leading blanks are no characters of the stereogram.
bool RevealStream::FitBlock(std::size_t rows, const Reading& base) {
    // The share of equal pairs among the block's characters, from counts in 256 buckets: a text of
    // more symbols shares buckets and seems a little less varied than it is, which only makes
    // chance fit more.
    std::array<std::uint32_t, 256> counts{};
    double characters = 0;
    for (const HeldLine& line : m_lines) {
        for (std::size_t i = static_cast<std::size_t>(line.lead); i < line.text.size(); ++i) {
            const char32_t c = line.text[i];
            ++counts[(c ^ (c >> 8) ^ (c >> 16)) & 0xFF];
        }
        characters += static_cast<double>(line.text.size() - static_cast<std::size_t>(line.lead));
    }
    double equal = 0;
    for (const std::uint32_t n : counts) equal += static_cast<double>(n) * (n - 1.0);
    const double share = characters > 1 ? equal / (characters * (characters - 1)) : 1;
    // Rows relative to their start take the offset under which they miss least: chance has the
    // separations of every offset to fit.
    const int top = MaxRevealLevel(base.period);
    const double missByChance = std::pow(1 - share, top + 1 + (base.relative ? top : 0));
    double expectedMisses = 0, observedMisses = 0;
    for (const HeldLine& line : m_lines) {
        if (!line.isChecked) continue;
        expectedMisses += line.counts.columns * missByChance;
        observedMisses += line.counts.Misses();
    }
    for (std::size_t i = 0; i < rows; ++i) {
        const HeldLine& line = m_lines[m_revealed + i];
        RowFit& fit = m_fits[i];
        if (!line.isChecked) continue;
        fit.columns = line.counts.columns;
        fit.fitting = line.counts.fitting;
        fit.chance = fit.columns * (1 - missByChance);
        if (m_options.measure) Measure(line, base, fit);
    }
    return expectedMisses - observedMisses >= 3 * std::sqrt(expectedMisses) + 1;
}

// The line's fit under the other viewing, and at the periods 10 shorter and longer than the
// reading's.
void RevealStream::Measure(const HeldLine& line, const Reading& base, RowFit& fit) const {
    Reading other = base;
    other.indent = line.lead;
    other.offset = 0;
    other.viewing = base.viewing == Viewing::Cross ? Viewing::Parallel : Viewing::Cross;
    fit.otherViewing = revealing::ReadFits(line, other, nullptr).fitting;
    // Periods 10 apart read separations the reading's do not.
    for (const int p : {base.period - kRevealLevels, base.period + kRevealLevels}) {
        if (p < kMinRevealPeriod || p > kMaxRevealPeriod) continue;
        const int fitting = revealing::FittingAtPeriod(line, base, p);
        if (fitting > fit.otherPeriodFitting) {
            fit.otherPeriodFitting = fitting;
            fit.otherPeriod = p;
        }
    }
}

// Hands out the row of one line as solved (blank without a view: its block fits no better than
// chance), and counts it into the summary.
void RevealStream::HandOut(const HeldLine& line, const revealing::RowView* solved,
                           const RowFit& fit) {
    const revealing::RowView view = solved != nullptr ? *solved : revealing::RowView{};
    RevealedRow& revealed = m_row;
    revealed.reading = solved != nullptr ? line.reading : Reading{};
    revealed.depths.clear();
    revealed.fit = fit;
    ++m_summary.lines;
    if (view.columns == 0) ++m_summary.blankLines;
    if (revealed.reading.relative && revealed.reading.offset != 0) ++m_summary.offsetLines;
    for (int k = 0; k < view.columns; ++k) {
        const int d = view.shown[k];
        revealed.depths += d == kNoDepth ? kUnknownDepth : static_cast<char>('0' + d);
        const DepthSet fits = view.fits[k];
        ++m_summary.columns;
        m_summary.fitting += fits != 0;
        m_summary.forced += revealing::IsSingle(fits);
        m_summary.unknown += d == kNoDepth;
    }
    m_onRow(revealed);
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
