#include "engine/depthfile.h"

#include <gtest/gtest.h>

#include <random>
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

TEST(DepthFile, PiecesOfAnySizeGiveTheTextOfTheWholeFile) {
    // Files as maps usually are, lines of 64 cells, with every kind of line end, now and then a
    // line break or another control character among the cells, a longer or shorter line.
    std::mt19937 gen(26);
    std::uniform_int_distribution<int> rowsOf(1, 10), oddity(0, 19), cell(32, 255), place(0, 63);
    const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r", "\r\r\n"};
    std::uniform_int_distribution<int> endOf(0, 5);
    for (int t = 0; t < 300; ++t) {
        std::string bytes;
        for (int r = rowsOf(gen); r > 0; --r) {
            std::string row;
            for (int k = 0; k < 64; ++k) row += static_cast<char>(cell(gen));
            switch (oddity(gen)) {
                case 0:
                    row[static_cast<std::size_t>(place(gen))] = '\r';
                    break;
                case 1:
                    row[static_cast<std::size_t>(place(gen))] = '\n';
                    break;
                case 2:
                    row[static_cast<std::size_t>(place(gen))] = '\t';
                    break;
                case 3:
                    row += '9';
                    break;
                case 4:
                    row.pop_back();
                    break;
                default:
                    break;
            }
            bytes += row + (oddity(gen) < 12 ? "\r\n" : ends[endOf(gen)]);
        }
        SCOPED_TRACE(testing::Message() << "file #" << t);
        std::string byByte;
        DepthFileNormaliser normaliser;
        for (char b : bytes) normaliser.Feed(std::string_view(&b, 1), byByte);
        normaliser.Finish();
        ASSERT_EQ(NormaliseDepthFile(bytes), byByte);
        std::string byPieces;
        for (std::size_t at = 0; at < bytes.size(); at += 100) {
            normaliser.Feed(std::string_view(bytes).substr(at, 100), byPieces);
        }
        normaliser.Finish();
        ASSERT_EQ(byPieces, byByte);
    }
}

}  // namespace
}  // namespace tiefbild::engine
