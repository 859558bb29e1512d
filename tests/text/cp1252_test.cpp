/*
 * Tests the CP1252 conversions: the single-character maps between a byte and a Unicode code point
 * in both directions, and the whole-string conversions between CP1252 and UTF-8. The byte maps are
 * checked against Qt's windows-1252 decoder, by a scan of every code point, and at hand-picked
 * places such as the euro sign and the five bytes that map to themselves in the C1 range. The
 * string test round-trips all 256 bytes and lists malformed or unmappable UTF-8 that must be
 * refused.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <set>
#include <string>

#include "tests/text/allbytes.h"

namespace tiefbild {
namespace {

using test::AllBytes;

TEST(Cp1252, EveryByteRoundTripsAndAgreesWithIcu) {
    QStringDecoder icu("windows-1252");
    ASSERT_TRUE(icu.isValid());
    // Collecting the 256 code points proves no two bytes share one, which UnicodeToCp1252 needs to
    // be an exact inverse.
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<unsigned char>(b);
        const char16_t u = text::Cp1252ToUnicode(byte);
        EXPECT_EQ(text::UnicodeToCp1252(u), byte);
        const char raw = static_cast<char>(b);
        // Each byte is decoded alone, so a single-byte code page must yield exactly one UTF-16
        // unit per call.
        const QString decoded = icu(QByteArrayView(&raw, 1));
        // Fatal on purpose: indexing decoded[0] below would be out of range if the decoder
        // produced nothing.
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].unicode(), u);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp1252, OnlyTheCodePagesCharactersHaveBytes) {
    int mapped = 0;
    // Surrogates and unassigned code points are included; a count of exactly 256 together with the
    // round-trip check means no code point outside the code page gets a byte.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto byte = text::UnicodeToCp1252(c);
        if (!byte) continue;
        ++mapped;
        EXPECT_EQ(text::Cp1252ToUnicode(*byte), c) << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(mapped, 256);
}

TEST(Cp1252, MapsTheSpecialPlaces) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0x8A, 0x0160},
        {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::Cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(text::UnicodeToCp1252(c.unicode), c.byte) << int(c.byte);
    }
    // 0x0080 and 0x009F are refused because bytes 0x80 and 0x9F carry U+20AC and U+0178 instead,
    // and U+FFFD has no byte either.
    for (char32_t refused : {0x0080, 0x009F, 0x0100, 0x20AD, 0xD800, 0xFFFD, 0x1F600}) {
        EXPECT_FALSE(text::UnicodeToCp1252(refused).has_value())
            << std::hex << static_cast<unsigned>(refused);
    }
}

TEST(Cp1252, Utf8ConversionsAreExactAndStrict) {
    const std::string all = AllBytes();
    const std::string utf8 = text::Cp1252ToUtf8(all);
    // The all-bytes string begins with NUL, so this also shows embedded zeros pass through both
    // conversions.
    EXPECT_EQ(text::Utf8ToCp1252(utf8), all);

    struct Case {
        std::string utf8;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", std::string()},
        {"\xE2\x82\xAC uro", std::string("\x80 uro")},
        {"Gr\xC3\xBC\xC3\x9F!", std::string("Gr\xFC\xDF!")},
        {"\xC4\x80", std::nullopt},          // U+0100, outside the code page
        {"\xF0\x9F\x98\x80", std::nullopt},  // an emoji
        {"\xC3", std::nullopt},              // cut short
        {"\xC3Z", std::nullopt},             // missing continuation
        {"\x80", std::nullopt},              // continuation without a lead
        {"\xC0\x80", std::nullopt},          // overlong NUL
        {"\xE0\x80\xAC", std::nullopt},      // overlong
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
        {"\xFF", std::nullopt},
    };
    // A failure yields nullopt rather than a partial string, so an error anywhere in the input
    // discards the whole result.
    for (const Case& c : cases) EXPECT_EQ(text::Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
}  // namespace tiefbild
