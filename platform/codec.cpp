/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 strings, and drops the CR of each CR LF.
 * Decoding looks up each byte in a table built once. Encoding passes ASCII and 0xA0–0xFF straight
 * through, asks the code page for the rest, and writes '?' for anything it cannot hold. A caller
 * learns through ok whether the encoding was exact.
 */
#include "platform/codec.h"

#include <array>
#include <optional>

#include "text/cp1252.h"

namespace tiefbild::platform {
namespace {

const std::array<char16_t, 256>& DecodeTable() {
    // A function-local static is built once, on first use.
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = text::Cp1252ToUnicode(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

}  // namespace

QString FromCp1252(std::string_view bytes) {
    const auto& table = DecodeTable();
    // Each byte gives exactly one UTF-16 unit, and every slot is written below, so leaving the
    // string uninitialised is fine.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char b : bytes) *dst++ = QChar(table[static_cast<unsigned char>(b)]);
    return out;
}

std::string ToCp1252(const QString& text, bool* ok) {
    std::string out;
    // Each UTF-16 unit yields at most one byte, so this size is enough. A surrogate pair yields
    // one byte, which makes the result shorter; the resize at the end trims it.
    out.resize(static_cast<std::size_t>(text.size()));
    std::size_t length = 0;
    bool exact = true;
    const char16_t* src = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = src + text.size();
    while (src != end) {
        const char16_t u = *src++;
        // ASCII and Latin-1's upper half are the same bytes in the code page.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out[length++] = static_cast<char>(u);
            continue;
        }
        const auto byte = text::UnicodeToCp1252(u);
        if (byte) {
            out[length++] = static_cast<char>(*byte);
            continue;
        }
        exact = false;
        out[length++] = '?';
        // A pair such as D83D DE00 becomes a single '?', not two. A lone surrogate also becomes
        // '?'.
        if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) ++src;
    }
    out.resize(length);
    if (ok) *ok = exact;
    return out;
}

QString ToDesktopLineEnds(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "a\r\nb" becomes "a\nb", while a CR not followed by LF is kept.
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') continue;
        result.append(text.at(i));
    }
    return result;
}

}  // namespace tiefbild::platform
