// Windows-1252, the single-byte code page of depth maps, stereograms and the code word, and its
// exact mapping to and from Unicode. Every one of the 256 bytes maps to one code point and back
// to the same byte: 0x00-0x7F and 0xA0-0xFF are the Latin-1 code points of the same value, 0x80
// is the euro sign U+20AC, and so on; the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number (0x81 <-> U+0081). A code point
// outside the code page (U+0100, or U+0080 whose byte is taken by the euro sign) has no byte.
//
// The UTF-8 conversions are strict (utf8.h): Utf8ToCp1252 refuses malformed input (overlong
// forms, surrogates, truncated sequences, values beyond U+10FFFF) as it refuses unmappable
// characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiefbild::text {

char16_t Cp1252ToUnicode(unsigned char byte);

std::optional<unsigned char> UnicodeToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view bytes);

// nullopt when a character has no byte in the code page or the text is not valid UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

}  // namespace tiefbild::text
