#include "engine/depthfile.h"

#include "engine/depthmap.h"

namespace tiefbild::engine {

void DepthFileNormaliser::Feed(std::string_view chunk, std::string& out) {
    std::size_t i = 0;
    while (i < chunk.size()) {
        const char c = chunk[i];
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            ++i;
            continue;
        }
        m_afterCr = false;
        if (c == '\r' || c == '\n') {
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
        const std::size_t stop = static_cast<std::size_t>(
            engine::FindLineBreak(chunk.data() + i, chunk.data() + chunk.size()) - chunk.data());
        out.append(chunk.data() + i, stop - i);
        i = stop;
    }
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
