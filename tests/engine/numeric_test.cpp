#include "engine/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tiefbild::engine {
namespace {

struct NumberCase {
    std::string text;
    double value;
    bool overflow;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    const NumberCase cases[] = {
        {"", 0, false},
        {"   ", 0, false},
        {"abc12", 0, false},
        {"507", 507, false},
        {"  3", 3, false},
        {"12abc", 12, false},
        {"1 2", 12, false},       // blanks skipped between digits
        {"1\t2\n3", 123, false},  // tabs and LF too
        {"12\r\n34", 12, false},  // a CR ends the number
        {"\r\n5", 0, false},
        {"-5", -5, false},
        {"+5", 5, false},
        {"- 5", -5, false},
        {"--5", 0, false},
        {"-", 0, false},
        {"3.25", 3.25, false},
        {".5", 0.5, false},
        {"1.2.3", 1.2, false},
        {"0.05", 0.05, false},
        {"1E3", 1000, false},
        {"1e3", 1000, false},
        {"1D3", 1000, false},
        {"1d-2", 0.01, false},
        {"2E+2", 200, false},
        {"2.5E 1", 25, false},
        {"1E", 1, false},
        {"E5", 0, false},
        {"1E400", 0, true},
        {"-1E400", 0, true},
        {"1E-400", 0, false},  // underflow is zero, not overflow
        {"1.5E308", 1.5e308, false},
        {std::string(309, '9'), 0, true},
        {"&HA", 10, false},
        {"&hff", 255, false},
        {"&H7FFF", 32767, false},
        {"&H8000", -32768, false},  // up to four hex digits: 16-bit sign
        {"&HFFFF", -1, false},
        {"&H10000", 65536, false},
        {"&HFFFFFFFF", -1, false},  // up to eight: 32-bit sign
        {"&H100000000", 0, true},
        {"&HG", 0, false},
        {"&O17", 15, false},
        {"&o177777", -1, false},
        {"&O8", 0, false},
        {"&", 0, false},
        {"&X1", 0, false},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("text: " + c.text.substr(0, 40));
        const LeadingNumber n = ParseLeadingNumber(c.text);
        EXPECT_EQ(n.overflow, c.overflow);
        if (!c.overflow) {
            EXPECT_DOUBLE_EQ(n.value, c.value);
        }
    }
}

TEST(LeadingNumber, LongDigitRunsRoundExactly) {
    // 1 followed by 1000 zeros, scaled back: digits beyond those kept still count for the scale.
    EXPECT_EQ(ParseLeadingNumber("1" + std::string(1000, '0') + "E-1000").value, 1.0);
    EXPECT_EQ(ParseLeadingNumber("0." + std::string(1000, '0') + "1E1001").value, 1.0);
    // 2^53 + 1 is a tie between 2^53 and 2^53 + 2; a non-zero digit far beyond the kept digits
    // lifts it above the tie.
    EXPECT_EQ(ParseLeadingNumber("9007199254740993").value, 9007199254740992.0);
    EXPECT_EQ(ParseLeadingNumber("9007199254740993" + std::string(850, '0') + "1E-851").value,
              9007199254740994.0);
    // A depth map read with LF line ends is one long digit run: it overflows, never crashes.
    std::string map;
    for (int i = 0; i < 20'000; ++i) map += std::string(64, '7') + "\n";
    EXPECT_TRUE(ParseLeadingNumber(map).overflow);
}

TEST(RoundToInt16, RoundsHalfToEvenWithinRange) {
    const struct {
        double v;
        std::optional<std::int16_t> expected;
    } cases[] = {
        {7.0, 7},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32768.6, std::nullopt},
        {1e10, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(RoundToInt16(c.v), c.expected);
    }
}

}  // namespace
}  // namespace tiefbild::engine
