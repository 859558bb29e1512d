#include "engine/depthmap.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/numeric.h"

namespace tiefbild::engine {

DepthRow ReadDepthRow(std::string_view text, std::size_t start) {
    DepthRow row;
    row.cells.fill(' ');
    std::size_t rowStart = std::max<std::size_t>(start, 1);  // positions count from 1
    for (;;) {
        // Positions past the end give empty cells, which stay blank and end nothing.
        if (rowStart > text.size()) {
            row.next = rowStart + kRowCells + 1;
            return row;
        }
        const char* const first = text.data() + (rowStart - 1);
        const auto available = static_cast<std::ptrdiff_t>(
            std::min<std::size_t>(kRowCells, text.size() - rowStart + 1));
        const char* const stop = FindLineBreak(first, first + available);
        const auto taken = static_cast<std::size_t>(stop - first);
        if (stop == first + available) {
            // No CR or LF in the row's 64 cells (those past the end stay blank); the character
            // after them is passed over unexamined.
            std::copy(first, stop, row.cells.begin());
            row.next = rowStart + kRowCells + 1;
            return row;
        }
        if (*stop == '\r') {
            std::copy(first, stop, row.cells.begin());
            row.next = rowStart + taken + 1;  // the LF that normally follows
            return row;
        }
        rowStart += taken + 1;  // a LF throws away what was read and starts the row again
    }
}

const char* FindLineBreak(const char* first, const char* last) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (last - first >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (hits != 0) return first + std::countr_zero(static_cast<unsigned>(hits));
        first += 16;
    }
#endif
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

bool HasLevels(std::string_view text) {
    return HasLevels(text, text.find('0') != std::string_view::npos);
}

bool HasLevels(std::string_view text, bool holdsZero) {
    if (holdsZero) return true;
    const LeadingNumber leading = ParseLeadingNumber(text);
    return leading.overflow || leading.value != 0;
}

RowReader::RowReader(RowCallback onRow) : m_onRow(std::move(onRow)) { m_cells.fill(' '); }

bool IsPlainRow(const char* row) {
#if defined(__SSE2__)
    __m128i least = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    for (int i = 16; i < kRowCells; i += 16) {
        least = _mm_min_epu8(least, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
    }
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(least, _mm_set1_epi8(13)), least);
    return _mm_movemask_epi8(below) == 0;
#else
    return std::all_of(row, row + kRowCells,
                       [](char c) { return static_cast<unsigned char>(c) >= 14; });
#endif
}

void RowReader::Feed(std::string_view chunk) {
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    while (p != end) {
        // The usual row, 64 cells and CR LF, in one step; it leaves the reader as the steps
        // below would: the CR passed over as the character after a full row, and the LF
        // starting an empty row.
        if (!m_skipNext && m_taken == 0 && end - p >= kRowCells + 2 && p[kRowCells] == '\r' &&
            p[kRowCells + 1] == '\n' && IsPlainRow(p)) {
            std::memcpy(m_cells.data(), p, kRowCells);
            m_onRow(m_cells);
            ++m_rows;
            m_cells.fill(' ');
            m_open = true;
            p += kRowCells + 2;
            continue;
        }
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

void LevelRange::Add(const std::array<char, kRowCells>& row) {
    Add(std::string_view(row.data(), row.size()));
}

void LevelRange::Add(std::string_view cells) {
    for (const char cell : cells) {
        lowest = std::min(lowest, DepthOf(cell));
        highest = std::max(highest, DepthOf(cell));
    }
}

int CrossedDepth(int depth, const LevelRange& range) {
    return std::clamp(range.lowest + range.highest - depth, 0, 9);
}

std::array<char, kRowCells> CrossedRow(const std::array<char, kRowCells>& row,
                                       const LevelRange& range) {
    std::array<char, kRowCells> crossed;
    for (std::size_t i = 0; i < row.size(); ++i)
        crossed[i] = static_cast<char>('0' + CrossedDepth(DepthOf(row[i]), range));
    return crossed;
}

}  // namespace tiefbild::engine
