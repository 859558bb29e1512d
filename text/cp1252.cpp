/*
 * Converts between Windows-1252 bytes and Unicode. Bytes 0x80-0x9F go through the 32-entry kHigh
 * table, and every other byte is its own code point. The UTF-8 helpers pass each byte or decoded
 * character through the two single-character functions.
 */
#include "text/cp1252.h"

#include <array>
#include <cstddef>

#include "text/utf8.h"

namespace tiefbild::text {
namespace {

// Bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    // The index is byte - 0x80. A byte outside that range, such as 0x41 or 0xE9, comes back
    // unchanged.
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t{byte};
}

std::optional<unsigned char> UnicodeToCp1252(char32_t codePoint) {
    // For example, U+00E9 gives byte 0xE9 directly.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    // The position k of a match is byte 0x80 + k, which reverses Cp1252ToUnicode.
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
    }
    return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(utf8.substr(i), code);
        // A length of 0 means malformed UTF-8, and it rejects the whole text rather than skipping
        // the bad character.
        if (length == 0) return std::nullopt;
        const auto byte = UnicodeToCp1252(code);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += length;
    }
    return out;
}

}  // namespace tiefbild::text
