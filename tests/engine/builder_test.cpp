/*
 * Tests the stereogram engine: its seeded source of draws, the line builder that turns a row of
 * depth digits into a line of characters, and the whole-map build. Small helpers split built text
 * on CR LF, pad a row into cells, and make random maps of digits, blanks and a stray letter. The
 * central rule checked is that each output column copies the column one period back, shortened by
 * the depth of the cell driving it. Lines are one period plus 65 long, or at most 80 characters
 * with a word. Other tests pin down the random codes, the alphabets and the byte forms a line can
 * be written in.
 */
#include "engine/builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tiefbild::engine {
namespace {

// Hands out draws that pick the random codes in order, so every seed character differs.
class CountingRandom : public RandomSource {
public:
    // (k + 0.5) / N lands in the middle of the k-th of N equal slices of [0, 1), so scaling by N
    // and truncating gives k without any rounding doubt. The count runs 0 to N-1 and then wraps.
    double Next() override {
        return (static_cast<double>(m_n++ % kRandomCodeCount) + 0.5) / kRandomCodeCount;
    }

private:
    int m_n = 0;
};

// Each line must end in CR LF. A final CR LF ends the last line and adds no empty one, so text of
// three bare breaks gives three empty lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Pads the row with blanks to a full row of cells and builds one line with a fresh builder. The
// builder starts anew on each call, while random keeps its state across calls.
std::string Line(std::string_view row, std::string_view word, RandomSource& random) {
    std::array<char, kRowCells> cells;
    cells.fill(' ');
    std::copy(row.begin(), row.end(), cells.begin());
    return LineBuilder(word, random).BuildLine(cells);
}

// Rows of 0 to 64 cells, each a digit, a blank or 'x', joined by CR LF with none after the last
// row.
std::string RandomMap(std::mt19937& gen, int rows) {
    std::uniform_int_distribution<int> length(0, 64), digit(0, 11);
    std::string map;
    for (int r = 0; r < rows; ++r) {
        const int n = length(gen);
        for (int c = 0; c < n; ++c) {
            const int d = digit(gen);
            map += d < 10 ? static_cast<char>('0' + d) : (d == 10 ? ' ' : 'x');
        }
        if (r + 1 < rows) map += "\r\n";
    }
    return map;
}

TEST(SeededRandom, DrawsTheSequenceOfStdMt19937_64) {
    // Each expected draw is the 53 high bits of the 64-bit output times 2^-53, which also keeps it
    // in [0, 1). The seeds include 0 and all ones.
    for (std::uint64_t seed : {0ull, 5489ull, 1234567890123ull, ~0ull}) {
        SeededRandom random(seed);
        std::mt19937_64 reference(seed);
        std::array<double, 7> filled;
        for (int i = 0; i < 2000; ++i) {  // several twists of the 312-word state
            const double expected = static_cast<double>(reference() >> 11) * 0x1.0p-53;
            double drawn = 0;
            // Every hundredth draw goes through Fill instead of Next, so both must share one
            // sequence.
            if (i % 100 == 50) {
                random.Fill(filled.data(), 1);
                drawn = filled[0];
            } else {
                drawn = random.Next();
            }
            ASSERT_EQ(drawn, expected) << "seed " << seed << " draw " << i;
            // The draws stay in [0, 1), as every user of a draw assumes.
            ASSERT_GE(drawn, 0.0);
            ASSERT_LT(drawn, 1.0);
        }
    }
}

TEST(Builder, EveryColumnCopiesFromItsDepthShortenedDistance) {
    std::mt19937 gen(11);
    const struct {
        std::string word;
        int period;  // of random characters
    } cases[] = {
        {"", kRandomPeriod},
        {"ABCDEFGHIJKL", kRandomPeriod},
        {"abcdefghijklmno", kRandomPeriod},
        {"ABCDEFGHIJKLMNOPQR", kRandomPeriod},
        // Every column keeps its place whatever the random period: lines grow with it.
        {"", kMinRandomPeriod},
        {"", 23},
        {"", kMaxRandomPeriod},
        // A word sets its own period.
        {"ABCDEFGHIJKL", kMaxRandomPeriod},
    };
    for (const auto& c : cases) {
        const std::string& word = c.word;
        SCOPED_TRACE("word: " + word + ", period " + std::to_string(c.period));
        const std::string map = RandomMap(gen, 200);
        SeededRandom random(5);
        std::vector<std::string> lines;
        // The classic period goes through the whole-map build, and other periods through a builder
        // fed row by row. Row positions start at 1 and stop once past the map's size.
        if (c.period == kRandomPeriod) {
            lines = SplitLines(BuildStereogram(map, word, random));
        } else {
            LineBuilder builder(word, random, c.period);
            for (std::size_t start = 1; start <= map.size();) {
                const DepthRow row = ReadDepthRow(map, start);
                start = row.next;
                lines.push_back(builder.BuildLine(row.cells));
            }
        }
        // w is one more than the period, which is the word's length when there is a word. A word
        // of 12 gives w 13 and lines of 77, a word of 18 gives w 19 and lines cut to 80, and
        // period 40 gives w 41 and lines of 105.
        const int w = word.empty() ? c.period + 1 : static_cast<int>(word.size()) + 1;
        const int length = word.empty() ? w + 64 : std::min(w + 64, 80);
        std::size_t start = 1;
        for (const std::string& line : lines) {
            ASSERT_LE(start, map.size());
            const DepthRow row = ReadDepthRow(map, start);
            start = row.next;
            ASSERT_EQ(line.size(), static_cast<std::size_t>(length));
            // Each column from w - 1 on equals the one a period back, moved forward by its depth
            // d. With period 15 and a 5 in cell 1, j 16 (column 17) copies j 16 - 15 + 5 = 6,
            // which is column 7. Columns outside the 64 cells count as depth 0.
            for (int j = w - 1; j < static_cast<int>(line.size()); ++j) {
                const int cell = j - w + 1;  // 1-based depth column driving this output column
                const int d = cell >= 1 && cell <= kRowCells ? DepthOf(row.cells[cell - 1]) : 0;
                ASSERT_EQ(line[j], line[j - w + 1 + d]) << "column " << j + 1;
            }
        }
        // Passing the map's end shows that every row gave exactly one line.
        EXPECT_GT(start, map.size()) << "one line per row";
    }
}

TEST(Builder, FlatMapRepeatsTheWord) {
    CountingRandom random;
    // A 12-letter word gives 13 + 64 = 77 characters of the word repeated; the blanks padding the
    // row add no space.
    const std::string line = Line("0000000000", "ABCDEFGHIJKL", random);
    std::string expected;
    while (expected.size() < 77) expected += "ABCDEFGHIJKL";
    expected.resize(77);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(line.find(' '), std::string::npos);
}

TEST(Builder, FlatMapRepeatsTheRandomSeedEveryFifteenColumns) {
    SeededRandom random(3);
    // 64 cells and period 15 give 16 + 64 = 80 characters, of which the first 15 are the drawn
    // seed. The binary search needs the codes sorted, which another test checks.
    const std::string line = Line(std::string(64, '0'), "", random);
    ASSERT_EQ(line.size(), 80u);
    for (std::size_t j = 15; j < line.size(); ++j) EXPECT_EQ(line[j], line[j - 15]) << j;
    const auto& codes = RandomCodes();
    for (std::size_t j = 0; j < 15; ++j) {
        EXPECT_TRUE(
            std::binary_search(codes.begin(), codes.end(), static_cast<unsigned char>(line[j])));
    }
}

TEST(Builder, DigitInColumnOneShiftsFromColumnSeventeen) {
    CountingRandom flatRandom, shiftedRandom;
    // Two fresh counting sources give both lines the same seed.
    const std::string flat = Line(std::string(64, '0'), "", flatRandom);
    const std::string shifted = Line("5" + std::string(63, '0'), "", shiftedRandom);
    EXPECT_EQ(shifted.substr(0, 16), flat.substr(0, 16));
    // Depth 5 in cell 1 drives column 17, which copies 15 - 5 columns back. From column 18 on the
    // depth is 0 again and the plain 15-column repeat resumes.
    EXPECT_EQ(shifted[16], shifted[6]) << "column 17 copies column 7";
    EXPECT_NE(shifted[16], flat[16]);
    for (std::size_t j = 17; j < shifted.size(); ++j) EXPECT_EQ(shifted[j], shifted[j - 15]) << j;
}

TEST(Builder, EighteenCharacterWordUsesColumnsUpTo61) {
    const std::string word = "ABCDEFGHIJKLMNOPQR";
    CountingRandom random;
    const std::string flat = Line(std::string(64, '0'), word, random);
    // w is 19, and 19 + 64 = 83 is cut to 80, so the last column is driven by cell 80 - 19 = 61.
    EXPECT_EQ(flat.size(), 80u);
    std::string deep = std::string(61, '0') + "999";
    EXPECT_EQ(Line(deep, word, random), flat) << "columns 62 to 64 have no effect";
    deep[60] = '9';
    EXPECT_NE(Line(deep, word, random), flat) << "column 61 has";
}

TEST(Builder, RandomCodesArePrintableSingleCells) {
    const auto& codes = RandomCodes();
    const std::set<int> excluded = {127, 129, 141, 143, 144, 157, 173};
    EXPECT_EQ(codes.front(), 39);
    EXPECT_EQ(codes.back(), 254);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(std::set<unsigned char>(codes.begin(), codes.end()).size(), kRandomCodeCount);
    for (unsigned char c : codes) EXPECT_EQ(excluded.count(c), 0u) << int(c);

    // Many builds draw every allowed code and never an excluded one.
    SeededRandom random(99);
    std::string map;
    // Many flat rows draw many seeds, so every allowed code should turn up and the set seen must
    // equal the set allowed.
    for (int r = 0; r < 3000; ++r) map += std::string(64, '0') + "\r\n";
    const std::string text = BuildStereogram(map, "", random);
    std::set<int> seen;
    for (char c : text) {
        if (c != '\r' && c != '\n') seen.insert(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(seen, std::set<int>(codes.begin(), codes.end()));
}

// Each alphabet is drawn whole and alone, at any period: ASCII text must survive mail untouched.
TEST(Builder, EveryAlphabetIsDrawnWholeAndAloneAtAnyPeriod) {
    struct Case {
        RandomAlphabet alphabet;
        int period;
        int first, last;
        std::size_t count;
    };
    // ASCII spans 39 to 126, all 88 codes between. Lines are period + 65 long: 80 at period 15 and
    // 105 at period 40.
    const Case cases[] = {{RandomAlphabet::Ascii, 15, 39, 126, 88},
                          {RandomAlphabet::Ascii, 40, 39, 126, 88},
                          {RandomAlphabet::Windows1252, 23, 39, 254, kRandomCodeCount}};
    for (const Case& c : cases) {
        const std::string_view codes = RandomCodes(c.alphabet);
        // Reads the codes as unsigned bytes so that codes above 127 compare as 128 to 255.
        const std::set<int> allowed(reinterpret_cast<const unsigned char*>(codes.data()),
                                    reinterpret_cast<const unsigned char*>(codes.data()) +
                                        codes.size());
        EXPECT_EQ(allowed.size(), c.count);
        EXPECT_EQ(*allowed.begin(), c.first);
        EXPECT_EQ(*allowed.rbegin(), c.last);
        SeededRandom random(5);
        std::string map;
        for (int r = 0; r < 2000; ++r) map += std::string(64, '0') + "\r\n";
        const std::string text = BuildStereogram(map, "", random, c.period, c.alphabet);
        std::set<int> seen;
        for (const std::string& line : SplitLines(text)) {
            if (line.empty()) continue;
            ASSERT_EQ(line.size(), static_cast<std::size_t>(c.period + 65));
            for (char ch : line) seen.insert(static_cast<unsigned char>(ch));
        }
        EXPECT_EQ(seen, allowed) << c.period;
    }
}

// A made-up encoding of one to three bytes a code, each byte telling its code and place apart, so
// that a form taken from the wrong cell, cut short or run on shows in the bytes.
CodeForms MadeUpForms() {
    // The top byte holds the length, 1 + b % 3, and the low bytes hold the form, byte i being (b +
    // 85 i) mod 256. For example, b = 1 gives length 2 and bytes 1, 86.
    CodeForms forms{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        const std::uint32_t length = 1 + b % 3;
        std::uint32_t form = length << 24;
        for (std::uint32_t i = 0; i < length; ++i) form |= ((b + 85 * i) & 0xFF) << (8 * i);
        forms[b] = form;
    }
    return forms;
}

// The same with one to seven bytes a code, as a web page's escapes need.
WideCodeForms MadeUpWideForms() {
    // The length, 1 + b % 7, sits in the top byte, and byte i is (b + 37 i) mod 256. For example,
    // b = 2 gives bytes 2, 39, 76.
    WideCodeForms forms{};
    for (std::uint64_t b = 0; b < 256; ++b) {
        const std::uint64_t length = 1 + b % 7;
        std::uint64_t form = length << 56;
        for (std::uint64_t i = 0; i < length; ++i) form |= ((b + 37 * i) & 0xFF) << (8 * i);
        forms[b] = form;
    }
    return forms;
}

template <typename Form>
std::string Encoded(std::string_view codes, const std::array<Form, 256>& forms) {
    // The length sits in the top byte: a shift of 24 for four-byte forms and 56 for eight-byte
    // ones. Bytes are emitted low byte first.
    constexpr int kShift = 8 * (sizeof(Form) - 1);
    std::string bytes;
    for (const char c : codes) {
        const Form form = forms[static_cast<unsigned char>(c)];
        for (Form i = 0; i < form >> kShift; ++i) {
            bytes += static_cast<char>((form >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

TEST(Builder, LinesWrittenInFormsAreTheCodesLinesEncoded) {
    const struct {
        const char* word;
        int period;
        RandomAlphabet alphabet;
    } cases[] = {
        {"", kRandomPeriod, RandomAlphabet::Windows1252},
        {"", kMinRandomPeriod, RandomAlphabet::Windows1252},
        {"", kMaxRandomPeriod, RandomAlphabet::Ascii},
        {"ABCDEFGHIJKL", kRandomPeriod, RandomAlphabet::Windows1252},
        {"\x80\xE9\xFF"
         "A\x9F\xA0"
         "BCDEFGHIJKLM",
         kRandomPeriod, RandomAlphabet::Windows1252},
        // Shorter than the program allows: such a word reads cells the row before left.
        {"QRSTU", kRandomPeriod, RandomAlphabet::Windows1252},
    };
    const CodeForms forms = MadeUpForms();
    const WideCodeForms wideForms = MadeUpWideForms();
    std::mt19937 gen(11);
    // 60 random rows, a deepest row, a flat row and a last row holding one 9 with no break after
    // it make 63 rows.
    std::string map = RandomMap(gen, 60) + "\r\n" + std::string(64, '9') + "\r\n" +
                      std::string(64, '0') + "\r\n9";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("word \"") + c.word + "\" period " + std::to_string(c.period));
        // Three sources on seed 7 give the three builders the same draws, so their output differs
        // only in how it is written.
        SeededRandom randomA(7), randomB(7), randomC(7);
        LineBuilder codes(c.word, randomA, c.period, c.alphabet);
        LineBuilder written(c.word, randomB, c.period, c.alphabet);
        LineBuilder writtenWide(c.word, randomC, c.period, c.alphabet);
        int rows = 0;
        RowReader reader([&](const std::array<char, kRowCells>& row) {
            const std::string line = codes.BuildLine(row);
            // Leaves room for three bytes a code plus slack. BuildLine returns how many bytes it
            // wrote, and the string is cut to that.
            std::string bytes(static_cast<std::size_t>(3 * written.LineLength() + 8), '\0');
            bytes.resize(static_cast<std::size_t>(written.BuildLine(row, forms, bytes.data())));
            ASSERT_EQ(bytes, Encoded(line, forms)) << "row " << rows;
            std::string wide(static_cast<std::size_t>(7 * writtenWide.LineLength() + 8), '\0');
            wide.resize(
                static_cast<std::size_t>(writtenWide.BuildLine(row, wideForms, wide.data())));
            ASSERT_EQ(wide, Encoded(line, wideForms)) << "row " << rows;
            ++rows;
        });
        reader.Feed(map);
        reader.Finish();
        // The count of 63 includes the final 9 row even though no break follows it; rows restarts
        // at 0 for each case.
        EXPECT_EQ(rows, 63);
    }
}

TEST(Builder, StereogramHasOneLinePerRow) {
    SeededRandom random(1);
    // An empty map has no rows and gives empty text, while two breaks make three rows.
    EXPECT_EQ(BuildStereogram("", "", random), "");
    const std::string breaksOnly = BuildStereogram("\r\n\r\n", "ABCDEFGHIJKL", random);
    EXPECT_EQ(SplitLines(breaksOnly).size(), 3u);
    SeededRandom a(42), b(42), c(43);
    const std::string map = "0123456789\r\n9876543210";
    // The same seed builds the same text. The next line reuses a, already advanced past one build,
    // against a fresh source on seed 43.
    EXPECT_EQ(BuildStereogram(map, "", a), BuildStereogram(map, "", b));
    EXPECT_NE(BuildStereogram(map, "", a), BuildStereogram(map, "", c));
}

}  // namespace
}  // namespace tiefbild::engine
