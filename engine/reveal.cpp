#include "engine/reveal.h"

#include <algorithm>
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
    m_lines.push_back(revealing::TakeLine(std::move(line), m_state->evidence));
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
    if (base.period != 0)
        revealing::ChooseReading(evidence, m_options, m_lines, base, crossed.lead);
    m_state->solver.ReadAlone(m_lines, base);
    const std::vector<revealing::RowView>& views = m_state->solver.SolveWindow(m_lines);

    if (!(base == m_lastReading)) {
        m_lastReading = base;
        if (m_onReading) m_onReading(m_firstLine + m_revealed, base);
    }
    m_summary.reading = base;
    for (std::size_t r = m_revealed; r < m_revealed + rows; ++r) HandOut(m_lines[r], views[r]);

    m_revealed += rows;
    const std::size_t drop = m_revealed > kRevealContext ? m_revealed - kRevealContext : 0;
    m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(drop));
    m_revealed -= drop;
    m_firstLine += drop;
}

// Hands out the row of one line as solved, and counts it into the summary.
void RevealStream::HandOut(const HeldLine& line, const revealing::RowView& view) {
    RevealedRow& revealed = m_row;
    revealed.reading = line.reading;
    revealed.depths.clear();
    ++m_summary.lines;
    if (view.columns == 0) ++m_summary.blankLines;
    if (line.reading.offset != 0) ++m_summary.offsetLines;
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
