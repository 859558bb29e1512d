// The one UTF-8 decoder: the length and code point of each well-formed character, nothing for
// malformed bytes, and the encoder as its exact inverse over every code point.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tiefbild {
namespace {

// The whole text decodes, character by character.
bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = text::DecodeUtf8(text, code);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

TEST(Utf8, DecodesOneCharacterAtTheStart) {
    const struct {
        std::string bytes;
        std::size_t length;  // 0: no character
        char32_t code;
    } cases[] = {
        {"A\xE2\x82\xAC", 1, U'A'},
        {"\xE2\x82\xAC!", 3, U'\u20AC'},
        {"\xC2\xA0", 2, U'\u00A0'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"", 0, 0},
        {"\xC0\x80", 0, 0},          // overlong
        {"\xE0\x80\xAF", 0, 0},      // overlong
        {"\xC1\xBF", 0, 0},          // U+007F in two bytes
        {"\xE0\x9F\xBF", 0, 0},      // U+07FF in three
        {"\xF0\x8F\xBF\xBF", 0, 0},  // U+FFFF in four
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xE2\x82", 0, 0},          // cut short
        {"\xE2(\xAC", 0, 0},         // not a continuation byte
        {"\x80", 0, 0},
        {"\xF8\x88\x80\x80\x80", 0, 0},
    };
    for (const auto& c : cases) {
        char32_t code = 0;
        EXPECT_EQ(text::DecodeUtf8(c.bytes, code), c.length) << c.bytes;
        if (c.length > 0) {
            EXPECT_EQ(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(c.code))
                << c.bytes;
        }
    }
}

TEST(Utf8, AcceptsAnyCharacterButNoMalformedBytes) {
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"", true},
        {"Tiefbild \xE2\x82\xAC", true},
        {"\xC4\x80", true},          // outside the code page, but valid
        {"\xF0\x9F\x98\x80", true},  // an emoji
        {"\xC3", false},
        {"\xC3Z", false},
        {"\x80", false},
        {"\xC0\x80", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"ok\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(Utf8, EncodesEveryCodePointAsItDecodes) {
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        std::string bytes;
        text::AppendUtf8(bytes, code);
        char32_t back = 0;
        const auto shown = static_cast<std::uint32_t>(code);
        ASSERT_EQ(text::DecodeUtf8(bytes, back), bytes.size()) << shown;
        ASSERT_EQ(static_cast<std::uint32_t>(back), shown);
    }
}

}  // namespace
}  // namespace tiefbild
