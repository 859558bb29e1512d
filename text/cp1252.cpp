#include "text/cp1252.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace tiefbild::text {
namespace {

// Bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Everything the code page reaches lies in the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the sequence starting at text[i] and advances i past it; nullopt when malformed.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;  // below it the sequence is an overlong form
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - i < static_cast<std::size_t>(length)) return std::nullopt;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += length;
    return c;
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t{byte};
}

std::optional<unsigned char> UnicodeToCp1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == codePoint) return static_cast<unsigned char>(0x80 + k);
    }
    return std::nullopt;
}

const std::array<std::uint32_t, 256>& Cp1252Utf8Forms() {
    static const std::array<std::uint32_t, 256> forms = [] {
        std::array<std::uint32_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            std::string utf8;
            AppendUtf8(utf8, Cp1252ToUnicode(static_cast<unsigned char>(b)));
            std::uint32_t form = static_cast<std::uint32_t>(utf8.size()) << 24;
            for (std::size_t i = 0; i < utf8.size(); ++i) {
                form |= std::uint32_t{static_cast<unsigned char>(utf8[i])} << (8 * i);
            }
            table[static_cast<std::size_t>(b)] = form;
        }
        return table;
    }();
    return forms;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    const std::array<std::uint32_t, 256>& forms = Cp1252Utf8Forms();
    std::size_t length = 0;
    for (const char b : bytes) length += forms[static_cast<unsigned char>(b)] >> 24;
    std::string out;
    // Room for the four-byte store of the last character, cut off below.
    out.resize(length + 3);
    char* p = out.data();
    for (const char b : bytes) {
        const std::uint32_t form = forms[static_cast<unsigned char>(b)];
        std::uint32_t stored = form;  // the first byte first in memory
        if constexpr (std::endian::native == std::endian::big) stored = __builtin_bswap32(form);
        std::memcpy(p, &stored, sizeof stored);
        p += form >> 24;
    }
    out.resize(length);
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = NextCodePoint(utf8, i);
        if (!c) return std::nullopt;
        const auto byte = UnicodeToCp1252(*c);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (!NextCodePoint(text, i)) return false;
    }
    return true;
}

}  // namespace tiefbild::text
