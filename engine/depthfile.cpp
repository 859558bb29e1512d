/*
 * Turns raw depth-file bytes into CR LF-separated text, one chunk at a time. Feed takes a whole
 * 64-cell plain line with its line end in one step, gathering such lines in a local block.
 * Everything else is handled byte by byte or run by run, writing straight to out. The two flags
 * carry a pending line end, and a CR whose LF may come in the next chunk, from one Feed call to
 * the next. Finish clears them, so a trailing line end is never written.
 */
#include "engine/depthfile.h"

#include <array>
#include <cstring>

#include "engine/depthmap.h"

namespace tiefbild::engine {

void DepthFileNormaliser::Feed(std::string_view chunk, std::string& out) {
    // Lines of 64 plain cells, as maps usually are, are gathered here and appended in blocks.
    constexpr std::size_t kLine = kRowCells + 2;
    // Each gathered line takes at most kLine bytes (the CR LF owed to the previous line plus 64
    // cells), so the block holds 64 lines before it must be flushed.
    std::array<char, 64 * kLine> block;
    std::size_t gathered = 0;
    const auto appendGathered = [&] {
        out.append(block.data(), gathered);
        gathered = 0;
    };
    std::size_t i = 0;
    while (i < chunk.size()) {
        const char c = chunk[i];
        // The usual line: 64 cells, none a line break, and its line end. It leaves the same text
        // and state as the steps below.
        if (c != '\r' && c != '\n' && chunk.size() - i > static_cast<std::size_t>(kRowCells)) {
            const char* const row = chunk.data() + i;
            const char end = row[kRowCells];
            // IsPlainRow rules out a CR or LF among the cells, so row[kRowCells] is the line's
            // first line end.
            if ((end == '\r' || end == '\n') && IsPlainRow(row)) {
                if (gathered + kLine > block.size()) appendGathered();
                if (m_lineEnded) {
                    block[gathered++] = '\r';
                    block[gathered++] = '\n';
                }
                std::memcpy(block.data() + gathered, row, kRowCells);
                gathered += kRowCells;
                m_lineEnded = true;
                // A LF that follows this CR is then swallowed at the check below, even when it
                // arrives in the next chunk.
                m_afterCr = end == '\r';
                i += kRowCells + 1;
                continue;
            }
        }
        // Gathered lines go out before anything is appended directly, which keeps the output in
        // order.
        if (gathered > 0) appendGathered();
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            ++i;
            continue;
        }
        m_afterCr = false;
        if (c == '\r' || c == '\n') {
            // The previous line's CR LF is written only now, once something follows it. For
            // "12\n\n" the second LF writes it, and the file end adds nothing, giving "12\r\n".
            if (m_lineEnded) out += "\r\n";
            m_lineEnded = true;
            m_afterCr = c == '\r';
            ++i;
            continue;
        }
        if (m_lineEnded) {
            out += "\r\n";
            m_lineEnded = false;
        }
        // A run without line breaks is appended in one piece; if it reaches the chunk end, the
        // next Feed simply continues it.
        const std::size_t stop = static_cast<std::size_t>(
            engine::FindLineBreak(chunk.data() + i, chunk.data() + chunk.size()) - chunk.data());
        out.append(chunk.data() + i, stop - i);
        i = stop;
    }
    appendGathered();
}

void DepthFileNormaliser::Finish() {
    m_lineEnded = false;
    m_afterCr = false;
}

std::string NormaliseDepthFile(std::string_view bytes) {
    DepthFileNormaliser normaliser;
    std::string text;
    normaliser.Feed(bytes, text);
    normaliser.Finish();
    return text;
}

}  // namespace tiefbild::engine
