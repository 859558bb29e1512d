/*
 * Checks StepsText against a table of inputs and the exact text expected for each. The
 * expectations fix the rules: every line starts with 16 blanks, and each run of 65 characters is
 * followed by CR LF and 15 blanks. A CR ends a line, and the character right after it is skipped,
 * which is why an LF after a CR vanishes.
 */
#include "engine/steps.h"

#include <gtest/gtest.h>

#include <string>

namespace tiefbild::engine {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(Steps, IndentsLinesAndBreaksAfterSixtyFiveCharacters) {
    std::string digits;
    // Cycling digits show where each break fell. For example, 70 digits give the first 65 digits,
    // then CR LF, then 15 blanks, then "56789".
    for (int i = 0; i < 130; ++i) digits += static_cast<char>('0' + i % 10);
    const std::string d64 = digits.substr(0, 64);
    const struct {
        const char* name;
        std::string input, expected;
    } cases[] = {
        {"empty", "", Blanks(16)},
        {"two lines: lone CR, LF dropped", "12\r\n34", Blanks(16) + "12\r" + Blanks(16) + "34"},
        {"70 digits", digits.substr(0, 70),
         Blanks(16) + digits.substr(0, 65) + "\r\n" + Blanks(15) + digits.substr(65, 5)},
        {"65 digits break at their end", digits.substr(0, 65),
         Blanks(16) + digits.substr(0, 65) + "\r\n" + Blanks(15)},
        {"130 digits break twice", digits,
         Blanks(16) + digits.substr(0, 65) + "\r\n" + Blanks(15) + digits.substr(65) + "\r\n" +
             Blanks(15)},
        {"64-digit lines stay whole", d64 + "\r\n" + d64,
         Blanks(16) + d64 + "\r" + Blanks(16) + d64},
        {"the character after a lone CR is passed over", "12\r34",
         Blanks(16) + "12\r" + Blanks(16) + "4"},
        {"CR at the end", "1\r", Blanks(16) + "1\r" + Blanks(16)},
    };
    for (const auto& c : cases) {
        // Names the failing case in each failure message, since all cases share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepsText(c.input), c.expected);
    }
}

}  // namespace
}  // namespace tiefbild::engine
