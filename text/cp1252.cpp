#include "text/cp1252.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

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
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(utf8.substr(i), code);
        if (length == 0) return std::nullopt;
        const auto byte = UnicodeToCp1252(code);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += length;
    }
    return out;
}

std::u32string LineCharacters(std::string_view bytes) {
    std::u32string characters(bytes.size(), U'\0');
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            characters[count++] = byte;
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(bytes.substr(i), code);
        if (length == 0) {
            for (std::size_t b = 0; b < bytes.size(); ++b)
                characters[b] = Cp1252ToUnicode(static_cast<unsigned char>(bytes[b]));
            return characters;
        }
        characters[count++] = code;
        i += length;
    }
    characters.resize(count);
    return characters;
}

}  // namespace tiefbild::text
