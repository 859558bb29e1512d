#include "engine/depthfile.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tiefbild::engine {
namespace {

TEST(DepthFile, LineEndsBecomeCrLfBetweenLines) {
    using namespace std::string_literals;
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"12", "12"},
        {"12\r\n34\r\n", "12\r\n34"},
        {"12\r\n34", "12\r\n34"},
        {"12\r\n34\r\n\r\n", "12\r\n34\r\n"},  // one trailing line break survives
        {"12\n34\n", "12\r\n34"},
        {"12\r34\r", "12\r\n34"},
        {"12\n\n", "12\r\n"},
        {"12\r\n\r\n", "12\r\n"},
        {"12\n\n34", "12\r\n\r\n34"},
        {"1\r2\n3\r\n4", "1\r\n2\r\n3\r\n4"},
        {"\r\n", ""},
        {"\n", ""},
        {"\n\r", "\r\n"},    // LF, then CR: two empty lines
        {"\r\r\n", "\r\n"},  // CR, then CR LF
        {"\r\n\r\n", "\r\n"},
        {"12\n\r34", "12\r\n\r\n34"},
        {"12\r\r\n34", "12\r\n\r\n34"},
        {"12\r34\n56", "12\r\n34\r\n56"},        // only a LF right after a CR belongs to it
        {"a\0b\x1A\xFF\r\n"s, "a\0b\x1A\xFF"s},  // any other byte is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(NormaliseDepthFile(c.bytes), c.text);
        DepthFileNormaliser normaliser;
        std::string text;
        for (char b : c.bytes) normaliser.Feed(std::string_view(&b, 1), text);
        normaliser.Finish();
        EXPECT_EQ(text, c.text) << "fed one byte at a time";
    }
}

}  // namespace
}  // namespace tiefbild::engine
