#include "engine/depthmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/numeric.h"

namespace tiefbild::engine {

DepthRow ReadDepthRow(std::string_view text, std::size_t start) {
    DepthRow row;
    row.cells.fill(' ');
    std::size_t rowStart = start;
    int k = 1;
    while (k <= kRowCells) {
        const std::size_t p = rowStart + static_cast<std::size_t>(k) - 1;
        if (p > text.size()) break;  // every later cell is past the end, and stays blank
        const char c = text[p - 1];
        if (c == '\r') {
            row.next = p + 1;
            return row;
        }
        if (c == '\n') {
            row.cells.fill(' ');
            rowStart = p + 1;
            k = 1;
            continue;
        }
        row.cells[static_cast<std::size_t>(k - 1)] = c;
        ++k;
    }
    row.next = rowStart + kRowCells + 1;
    return row;
}

const char* FindLineBreak(const char* first, const char* last) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    while (last - first >= 8) {
        std::uint64_t word;
        std::memcpy(&word, first, sizeof word);
        // (x - ones) & ~x & highs is non-zero exactly when some byte of x is zero.
        const std::uint64_t cr = word ^ (kOnes * '\r');
        const std::uint64_t lf = word ^ (kOnes * '\n');
        if ((((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs) break;
        first += 8;
    }
    while (first != last && *first != '\r' && *first != '\n') ++first;
    return first;
}

int DepthOf(char cell) { return cell >= '0' && cell <= '9' ? cell - '0' : 0; }

bool HasLevels(std::string_view text) {
    const LeadingNumber leading = ParseLeadingNumber(text);
    if (leading.overflow || leading.value != 0) return true;
    return text.find('0') != std::string_view::npos;
}

RowReader::RowReader(RowCallback onRow) : m_onRow(std::move(onRow)) { m_cells.fill(' '); }

void RowReader::Feed(std::string_view chunk) {
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    while (p != end) {
        if (m_skipNext) {
            m_skipNext = false;
            ++p;
            continue;
        }
        m_open = true;
        // Copy plain cells in one run up to the next CR or LF or the end of the row.
        const char* const limit = p + std::min<std::ptrdiff_t>(end - p, kRowCells - m_taken);
        const char* const q = FindLineBreak(p, limit);
        std::copy(p, q, m_cells.begin() + m_taken);
        m_taken += static_cast<int>(q - p);
        p = q;
        if (m_taken == kRowCells) {
            Emit();
            m_skipNext = true;
            continue;
        }
        if (p == end) break;
        if (*p == '\r') {
            Emit();
        } else {
            std::fill(m_cells.begin(), m_cells.begin() + m_taken, ' ');
            m_taken = 0;
        }
        ++p;
    }
}

void RowReader::Finish() {
    if (m_open) Emit();
    m_skipNext = false;
}

void RowReader::Emit() {
    m_onRow(m_cells);
    ++m_rows;
    std::fill(m_cells.begin(), m_cells.begin() + m_taken, ' ');
    m_taken = 0;
    m_open = false;
}

}  // namespace tiefbild::engine
