// The program's one UTF-8 decoder and encoder. Decoding is strict: overlong forms, surrogates,
// truncated sequences and values beyond U+10FFFF are not characters, so a caller that meets one
// decides what the bytes are instead (Windows-1252, an escape, a refusal). The code page
// (cp1252.h), the command-line tools' messages and arguments and the file names of the file
// layer all read UTF-8 through it.
//   DecodeUtf8("\xE2\x82\xAC!", code) == 3, code == U+20AC
//   DecodeUtf8("\xC0\x80", code) == 0 (overlong);  DecodeUtf8("", code) == 0
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tiefbild::text {

// The number of bytes of the well-formed character at the start of `text`, 0 where there is
// none; its code point goes to `code`. Inline, as the encoder below: reveal decodes every
// character of its text through it.
inline std::size_t DecodeUtf8(std::string_view text, char32_t& code) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;  // below it the sequence is an overlong form
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Appends the code point (at most U+10FFFF, no surrogate) as UTF-8. Inline: the code page
// converts whole texts a character at a time through it.
inline void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace tiefbild::text
