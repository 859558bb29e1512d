/*
 * Tests the text edits that change depth levels. ReplaceLevel overwrites each match of one level's
 * text with another's, and ShiftLevels runs such replacements over a range of levels in one sweep.
 * ShiftAroundLevel, ShiftAround, Lift, Deepen and ApplyLevelChange are checked against the results
 * of those two. ChainedShift is the reference: it runs every pass as its own full ReplaceLevel,
 * and the random tests hold ShiftLevels to it.
 */
#include "engine/levels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tiefbild::engine {
namespace {

// The passes one after another, each a full ReplaceLevel, as the level commands describe them.
std::string ChainedShift(std::string text, int from, int to, int step) {
    // Pass v turns level v into v - step. With step -1 from 8 to 0, "0189" becomes 0199, then
    // 0299, then 1299. Going down from the top, no digit moved by one pass is met again by a later
    // pass. A step of 0 takes the v >= to branch.
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
        text = ReplaceLevel(text, LevelText(v - step), LevelText(v));
    }
    return text;
}

TEST(Levels, ReplaceLevelOverwritesAndResumesAfterEachMatch) {
    // A match is overwritten and cut at the text's end, and the search resumes one after the
    // match's start. So in "yyy" with new "xy", the writes give xyy, then xxy, then a
    // one-character cut write gives xxx.
    const struct {
        std::string text, newLevel, oldLevel, expected;
    } cases[] = {
        {"0 1 1", "2", "1", "0 2 2"},
        {"555", "5", "5", "555"},     // a level replaced by itself
        {"1234", "ab", "2", "1ab4"},  // overwrites, does not insert
        {"2222", "ab", "2", "abab"},  // resumes one after the match's start
        {"aaa", "b", "aa", "bba"},
        {"yyy", "xy", "y", "xxx"},  // ... even where the new level holds the old
        {"12", "abc", "2", "1a"},   // never past the end
        {"10 10", "7", "10", "70 70"},
        {" 5 ", "  3 ", " 5", " 3 "},  // both levels trimmed of blanks
        {"abc", "", "b", "abc"},
        {"abc", "x", "", "xxx"},  // empty old level: every position
        {"", "1", "", ""},
        {"0 0", "-1", "0", "-1-"},
        {std::string(40'000, 'x') + "5", "7", "5", std::string(40'000, 'x') + "7"},
    };
    for (const auto& c : cases) {
        // Only the first 20 characters of the text go into the trace, which keeps the
        // 40,000-character case readable.
        SCOPED_TRACE("'" + c.text.substr(0, 20) + "' '" + c.newLevel + "' for '" + c.oldLevel +
                     "'");
        EXPECT_EQ(ReplaceLevel(c.text, c.newLevel, c.oldLevel), c.expected);
    }
}

TEST(Levels, LevelText) {
    EXPECT_EQ(LevelText(7), "7");
    EXPECT_EQ(LevelText(-1), "-1");
    EXPECT_EQ(LevelText(10), "10");
}

// Lifting sweeps levels 8 down to 0 by +1 and deepening sweeps 1 up to 9 by -1, so 9 and 0 stay at
// the ends of the scale.
TEST(Levels, LiftAndDeepen) {
    const struct {
        std::string text, lifted, deepened;
    } cases[] = {
        {"0189", "1299", "0078"},
        {"0 1 8 9", "1 2 9 9", "0 0 7 8"},
        {"0123456789", "1234567899", "0012345678"},
        {std::string("12\r\n3a x\0\xff\n", 11), std::string("23\r\n4a x\0\xff\n", 11),
         std::string("01\r\n2a x\0\xff\n", 11)},
        {"", "", ""},
    };
    // The byte case has an explicit length of 11, which keeps its NUL and the bytes after it; like
    // CR and LF, they must come through untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShiftLevels(c.text, 8, 0, -1), c.lifted);
        EXPECT_EQ(ShiftLevels(c.text, 1, 9, 1), c.deepened);
    }
}

TEST(Levels, ShiftLevelsRanges) {
    // From 7 to 5 with step -1, the passes make 7→8, 6→7 and 5→6, which gives 0123467889.
    const std::string digits = "0123456789";
    const struct {
        std::string text;
        int from, to, step;
        std::string expected;
    } cases[] = {
        {digits, 3, 3, 1, "0122456789"},
        {digits, 7, 5, -1, "0123467889"},
        {digits, 5, 7, -1, digits},  // empty in the step's direction
        {digits, 9, 0, 1, digits},
        {digits, 0, 9, 0, digits},          // step 0 ends at once
        {"10 5 10", 10, 10, 1, "90 5 90"},  // multi-character levels
        {"0 0", 0, 0, 1, "-1-"},
        {digits, 2147483640, 2147483647, 1, digits},  // no wrap-around at the end of int
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.text << " " << c.from << ".." << c.to << " step " << c.step);
        EXPECT_EQ(ShiftLevels(c.text, c.from, c.to, c.step), c.expected);
    }
}

// About a quarter of the characters are arbitrary bytes. Step -3 turns each level v into v + 3, so
// a sweep's passes overlap more than one level apart.
TEST(Levels, OneSweepEqualsChainedPasses) {
    std::mt19937 gen(31);
    std::uniform_int_distribution<int> byte(0, 255), digit(0, 9), kind(0, 3);
    for (int t = 0; t < 40; ++t) {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text +=
                kind(gen) == 0 ? static_cast<char>(byte(gen)) : static_cast<char>('0' + digit(gen));
        }
        for (int from = 0; from <= 9; ++from) {
            for (int to = 0; to <= 9; ++to) {
                for (int step : {-3, -1, 1, 2}) {
                    ASSERT_EQ(ShiftLevels(text, from, to, step), ChainedShift(text, from, to, step))
                        << from << ".." << to << " step " << step;
                }
            }
        }
    }
}

// In 64-digit CR LF lines, every digit moves by one, capped at 9 or floored at 0, and the length
// never changes.
TEST(Levels, LongTextsKeepLengthAndShiftEveryDigit) {
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    while (text.size() < 200'000) {
        for (int c = 0; c < 64; ++c) text += static_cast<char>('0' + digit(gen));
        text += "\r\n";
    }
    const std::string lifted = ShiftLevels(text, 8, 0, -1);
    const std::string deepened = ShiftLevels(text, 1, 9, 1);
    ASSERT_EQ(lifted.size(), text.size());
    ASSERT_EQ(deepened.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool isDigit = c >= '0' && c <= '9';
        ASSERT_EQ(lifted[i], isDigit ? std::min<char>(c + 1, '9') : c) << i;
        ASSERT_EQ(deepened[i], isDigit ? std::max<char>(c - 1, '0') : c) << i;
    }
    EXPECT_EQ(lifted, ChainedShift(text, 8, 0, -1));
}

// One ShiftAroundLevel call: the level, the side of it to move and the way to move it, with the
// text before and the text expected.
struct ShiftCase {
    Direction direction;
    Place place;
    int level;
    const char* before;
    const char* after;
};

// RaiseAbove5_On4567
std::string ShiftCaseName(const ::testing::TestParamInfo<ShiftCase>& info) {
    // Both arrays are indexed by enum values, so their order must match the enums'. Names like
    // RaiseAbove5_On4567 must differ between cases.
    static const char* const kDirections[] = {"NoDirection", "Raise", "Deepen"};
    static const char* const kPlaces[] = {"Nowhere", "Above", "Below"};
    const ShiftCase& c = info.param;
    return std::string(kDirections[static_cast<int>(c.direction)]) +
           kPlaces[static_cast<int>(c.place)] + std::to_string(c.level) + "_On" + c.before;
}

class ShiftAroundLevelTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftAroundLevelTest, MovesTheLevelsOnTheChosenSide) {
    const ShiftCase& c = GetParam();
    EXPECT_EQ(ShiftAroundLevel(c.before, c.direction, c.place, c.level), c.after);
}

// Raise Above 5 moves 5 too (4567 to 4678), but Raise Below 5 moves only 4, which joins 5. Deepen
// Above 5 keeps 5, while Deepen Below 5 lowers it.
INSTANTIATE_TEST_SUITE_P(
    Levels, ShiftAroundLevelTest,
    ::testing::Values(ShiftCase{Direction::Raise, Place::Above, 5, "4567", "4678"},
                      ShiftCase{Direction::Raise, Place::Below, 5, "4567", "5567"},
                      ShiftCase{Direction::Deepen, Place::Above, 5, "4567", "4556"},
                      ShiftCase{Direction::Deepen, Place::Below, 5, "4567", "3467"},
                      ShiftCase{Direction::Deepen, Place::Above, 5, "456789", "455678"},
                      ShiftCase{Direction::Raise, Place::Above, 0, "0123456789", "1234567899"},
                      ShiftCase{Direction::Deepen, Place::Below, 9, "0123456789", "0012345678"},
                      // Nothing to move at the ends of the scale.
                      ShiftCase{Direction::Raise, Place::Above, 9, "0123456789", "0123456789"},
                      ShiftCase{Direction::Deepen, Place::Below, 0, "0123456789", "0123456789"},
                      ShiftCase{Direction::Raise, Place::Below, 0, "0123456789", "0123456789"},
                      ShiftCase{Direction::Deepen, Place::Above, 9, "0123456789", "0123456789"},
                      // Without a direction or a place nothing moves.
                      ShiftCase{Direction::None, Place::Above, 5, "4567", "4567"},
                      ShiftCase{Direction::Raise, Place::None, 5, "4567", "4567"}),
    ShiftCaseName);

// Raise Above 5 becomes the descending sweep from 8 to 5, so levels 5 to 8 rise by one.
TEST(Levels, ShiftAroundNamesItsPasses) {
    EXPECT_FALSE(ShiftAround(Direction::None, Place::Above, 5));
    EXPECT_FALSE(ShiftAround(Direction::Raise, Place::None, 5));
    EXPECT_EQ(ShiftAround(Direction::Raise, Place::Above, 5), (ShiftCall{8, 5, -1}));
}

TEST(Levels, LiftAndDeepenMoveEveryLevelByOne) {
    EXPECT_EQ(Lift("0189 \r\n9"), "1299 \r\n9");
    EXPECT_EQ(Deepen("0189 \r\n0"), "0078 \r\n0");
}

// The dialog's value carries everything the change needs; single and multiple changes reach the
// same results as the functions they name.
TEST(Levels, ApplyLevelChange) {
    using K = LevelChange::Kind;
    // The last case uses Raise Above 9, which moves nothing. Its text stays 4567 only if the from
    // and to fields, which would turn 4 into 9, are ignored.
    const struct {
        LevelChange change;
        const char* text;
        const char* expected;
    } cases[] = {
        {{.kind = K::Single, .from = 3, .to = 7}, "3 37\r\n73", "7 77\r\n77"},
        {{.kind = K::Single, .from = 0, .to = 9}, "0 1", "9 1"},
        {{.kind = K::Multiple, .direction = Direction::Raise, .place = Place::Above, .level = 5},
         "4567", "4678"},
        {{.kind = K::Multiple, .direction = Direction::Raise, .place = Place::Below, .level = 5},
         "4567", "5567"},
        {{.kind = K::Multiple, .direction = Direction::Deepen, .place = Place::Above, .level = 5},
         "4567", "4556"},
        {{.kind = K::Multiple, .direction = Direction::Deepen, .place = Place::Below, .level = 5},
         "4567", "3467"},
        // The single fields mean nothing to a multiple change, and the other way round.
        {{.kind = K::Multiple, .from = 4, .to = 9, .direction = Direction::Raise,
          .place = Place::Above, .level = 9},
         "4567", "4567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyLevelChange(c.text, c.change), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace tiefbild::engine
