/*
 * Decodes one UTF-8 character strictly. The lead byte fixes the length and payload bits, and each
 * continuation byte adds six bits. Any malformed, truncated, overlong, surrogate or out-of-range
 * sequence yields 0.
 */
#include "text/utf8.h"

namespace tiefbild::text {

std::size_t DecodeUtf8(std::string_view text, char32_t& code) {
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
    // Truncated input returns 0 before any byte past the end is read.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Example: \xC0\x80 builds code 0, which is below least 0x80, so it is an overlong form and
    // returns 0.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace tiefbild::text
