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
// none; its code point goes to `code`.
std::size_t DecodeUtf8(std::string_view text, char32_t& code);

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
