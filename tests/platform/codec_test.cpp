/*
 * Checks the Qt conversions between Windows-1252 bytes and QString against the code page's own
 * tables. All 256 bytes must round-trip one to one, and each character outside the code page must
 * become exactly one '?' with the optional ok flag cleared. Multi-megabyte texts must convert
 * whole.
 */
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/text/allbytes.h"
#include "text/cp1252.h"

namespace tiefbild {
namespace {

using test::AllBytes;

TEST(Codec, ConvertsEveryByteBothWays) {
    const std::string all = AllBytes();
    const QString text = platform::FromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    // Each byte becomes exactly one UTF-16 unit, the one the code page's table gives for it.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text[b].unicode(), text::Cp1252ToUnicode(static_cast<unsigned char>(b))) << b;
    }
    bool ok = false;
    EXPECT_EQ(platform::ToCp1252(text, &ok), all);
    EXPECT_TRUE(ok);
    // The same characters as the code page's own UTF-8 conversion.
    const std::string utf8 = text::Cp1252ToUtf8(all);
    EXPECT_EQ(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), text);
}

TEST(Codec, ReplacesEachCharacterOutsideTheCodePageByOneQuestionMark) {
    struct Case {
        QString text;
        std::string bytes;
        bool exact;
    };
    const Case cases[] = {
        {QString(), "", true},
        {QStringLiteral(u"12\r\n34"), "12\r\n34", true},
        {QStringLiteral(u"\u20AC\u00FC"), "\x80\xFC", true},
        {QStringLiteral(u"a\u0100b"), "a?b", false},
        {QStringLiteral(u"a\U0001F600b"), "a?b", false},  // a surrogate pair is one character
        {QStringLiteral(u"a") + QChar(0xD800) + QStringLiteral(u"b"), "a?b", false},  // lone
        {QStringLiteral(u"a") + QChar(0xDC00), "a?", false},
        {QString(QChar(0x0080)), "?", false},
    };
    for (const Case& c : cases) {
        // ok starts at the opposite of the expected value, so the check proves ToCp1252 writes the
        // flag both ways rather than leaving it alone.
        bool ok = !c.exact;
        EXPECT_EQ(platform::ToCp1252(c.text, &ok), c.bytes) << c.text.toStdString();
        EXPECT_EQ(ok, c.exact) << c.text.toStdString();
        EXPECT_EQ(platform::ToCp1252(c.text), c.bytes);  // ok is optional
    }
}

TEST(Codec, ConvertsLargeTextsWhole) {
    std::string big;
    // 4 << 20 is 4 MiB; appending 256 bytes at a time reaches exactly 4194304 after 16384 rounds.
    big.reserve(4 << 20);
    while (big.size() < (4u << 20)) big += AllBytes();
    const QString text = platform::FromCp1252(big);
    ASSERT_EQ(static_cast<std::size_t>(text.size()), big.size());
    EXPECT_EQ(platform::ToCp1252(text), big);
}

}  // namespace
}  // namespace tiefbild
