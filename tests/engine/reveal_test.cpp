#include "engine/reveal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/builder.h"
#include "engine/depthmap.h"
#include "tests/engine/fittinglevels.h"

namespace tiefbild::engine {
namespace {

using test::FittingLevels;

using Map = std::vector<std::string>;

std::vector<std::string> BuildLines(const Map& map, const std::string& word, std::uint64_t seed) {
    SeededRandom random(seed);
    LineBuilder builder(word, random);
    std::vector<std::string> lines;
    for (const std::string& row : map) {
        std::array<char, kRowCells> cells;
        cells.fill(' ');
        std::copy(row.begin(), row.begin() + std::min<std::size_t>(row.size(), kRowCells),
                  cells.begin());
        lines.push_back(builder.BuildLine(cells));
    }
    return lines;
}

int PatternWidth(const std::string& word) {
    return word.empty() ? 16 : static_cast<int>(word.size()) + 1;
}

int TrueDepth(const std::string& row, int column) {
    return column <= static_cast<int>(row.size())
               ? DepthOf(row[static_cast<std::size_t>(column - 1)])
               : 0;
}

// How many depths rebuild the character at 1-based column k, straight from the builder's rule:
// the character at position k + w was copied from position k + 1 + d.
int DepthsThatRebuild(const std::string& line, int w, int k) {
    int count = 0;
    for (int d = 0; d <= 9; ++d)
        count += line[static_cast<std::size_t>(k + w - 1)] == line[static_cast<std::size_t>(k + d)];
    return count;
}

// Words as people choose them, one of each length the program takes, and words drawn from a few
// letters, whose repeats make many columns ambiguous.
std::vector<std::string> Words(std::mt19937& gen) {
    std::vector<std::string> words = {"Stereogramme",       "Tiefenbildner",    "TextStereogram",
                                      "Dreidimensional",    "Wahrnehmungstest", "Tiefenwahrnehmung",
                                      "Stereogrammtechnik", "aardvarksaardvark"};
    std::uniform_int_distribution<int> letter(0, 7);
    for (std::size_t length = kMinWord; length <= kMaxWord; ++length) {
        std::string word;
        for (std::size_t i = 0; i < length; ++i) word += static_cast<char>('a' + letter(gen));
        words.push_back(word);
    }
    return words;
}

// Any digits, blanks and letters in rows of any length up to 64.
Map RandomMap(std::mt19937& gen, int rows) {
    std::uniform_int_distribution<int> length(0, 64), cell(0, 11);
    Map map;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = length(gen); c > 0; --c) {
            const int d = cell(gen);
            row += d < 10 ? static_cast<char>('0' + d) : (d == 10 ? ' ' : 'x');
        }
        map.push_back(row);
    }
    return map;
}

// Maps as people draw them: rectangles on a background, stepped pyramids, and bands of one level
// 5 to 20 columns wide whose edges and levels change slowly from row to row.
enum class Shape { Rectangles, Pyramid, Bands };

Map SmoothMap(std::mt19937& gen, Shape shape, int rows) {
    auto uniform = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    auto level = [](int d) { return static_cast<char>('0' + d); };
    Map map(static_cast<std::size_t>(rows), std::string(kRowCells, '0'));
    if (shape == Shape::Rectangles) {
        const char background = level(uniform(0, 2) == 0 ? uniform(0, 9) : 0);
        for (std::string& row : map) row.assign(kRowCells, background);
        for (int n = uniform(1, 4); n > 0; --n) {
            const int w = uniform(6, 40), h = uniform(2, rows);
            const int x = uniform(0, kRowCells - w), y = uniform(0, rows - h);
            const char l = level(uniform(0, 9));
            for (int r = y; r < y + h; ++r) std::fill_n(map[r].begin() + x, w, l);
        }
    } else if (shape == Shape::Pyramid) {
        const int base = uniform(0, 3), step = uniform(2, 6);
        const int cx = uniform(20, 44), cy = uniform(0, rows - 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kRowCells; ++c) {
                const int rings = std::max(std::abs(c - cx) / step, std::abs(r - cy) / 2);
                map[r][c] = level(std::clamp(base + 6 - rings, 0, 9));
            }
        }
    } else {
        std::vector<int> ends, levels;
        for (int c = 0; c < kRowCells;) {
            c = std::min(kRowCells, c + uniform(5, 20));
            ends.push_back(c);
            levels.push_back(uniform(0, 9));
        }
        for (int r = 0; r < rows; ++r) {
            int start = 0;
            for (std::size_t i = 0; i < ends.size(); ++i) {
                for (int c = start; c < ends[i]; ++c) map[r][c] = level(levels[i]);
                start = std::max(start, ends[i]);
            }
            for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
                const int lo = (i == 0 ? 0 : ends[i - 1]) + 1, hi = ends[i + 1] - 1;
                ends[i] = std::clamp(ends[i] + uniform(-1, 1), lo, std::max(lo, hi));
            }
            for (int& l : levels) {
                if (uniform(0, 9) == 0) l = uniform(0, 9);
            }
        }
    }
    return map;
}

}  // namespace

void PrintTo(const Reading& r, std::ostream* os) {
    *os << "{period " << r.period << (r.side == CopySide::Right ? ", right" : ", left")
        << (r.viewing == Viewing::Cross ? ", cross" : ", parallel") << ", indent " << r.indent
        << ", offset " << r.offset << "}";
}

namespace {

// The reading our builder's lines get with pattern width w.
Reading OurReading(int w) {
    Reading reading;
    reading.period = w - 1;
    return reading;
}

// What holds for every revealed row: blank, or one entry per column that reaches the line under
// its reading, and every digit shown is one that fits its column.
void ExpectSound(const std::u32string& text, const RevealedRow& row) {
    if (row.reading.period == 0) {
        ASSERT_EQ(row.depths, "");
        return;
    }
    ASSERT_EQ(static_cast<int>(row.depths.size()),
              RevealableColumns(static_cast<int>(text.size()), row.reading));
    for (int k = 0; k < static_cast<int>(row.depths.size()); ++k) {
        const char shown = row.depths[static_cast<std::size_t>(k)];
        if (shown == kUnknownDepth) continue;
        ASSERT_TRUE(shown >= '0' && shown <= '9') << k;
        ASSERT_TRUE(FittingLevels(text, row.reading, k) & (1u << (shown - '0')))
            << "column " << k << " shows a level that does not fit it";
    }
}

void ExpectSound(const std::string& line, const RevealedRow& row) {
    ExpectSound(BytesAsCharacters(line), row);
}

TEST(Reveal, ForcedColumnsComeBackExactly) {
    std::mt19937 gen(17);
    std::vector<std::string> words = Words(gen);
    words.insert(words.begin(), 4, "");  // random characters as often as all words together
    long forced = 0, columns = 0;
    for (const std::string& word : words) {
        SCOPED_TRACE("word: " + word);
        const int w = PatternWidth(word);
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            const Map map = RandomMap(gen, 12);
            const std::vector<std::string> lines = BuildLines(map, word, seed);
            const std::vector<RevealedRow> rows = Reveal(lines, RevealOptions{w - 1});
            ASSERT_EQ(rows.size(), lines.size());
            for (std::size_t r = 0; r < lines.size(); ++r) {
                ASSERT_EQ(rows[r].reading, OurReading(w));
                ExpectSound(lines[r], rows[r]);
                ASSERT_EQ(rows[r].depths.size(), static_cast<std::size_t>(std::min(64, 80 - w)));
                const std::u32string text = BytesAsCharacters(lines[r]);
                for (int k = 1; k <= static_cast<int>(rows[r].depths.size()); ++k) {
                    const int truth = TrueDepth(map[r], k);
                    ASSERT_TRUE(FittingLevels(text, rows[r].reading, k - 1) & (1u << truth))
                        << "column " << k;
                    ++columns;
                    if (DepthsThatRebuild(lines[r], w, k) != 1) continue;
                    ++forced;
                    ASSERT_EQ(rows[r].depths[static_cast<std::size_t>(k - 1)], '0' + truth)
                        << "forced column " << k << " of row " << map[r] << "\n"
                        << lines[r];
                }
            }
        }
    }
    EXPECT_GT(forced, columns / 5) << "enough forced columns to make the test worth it";
}

struct Shares {
    long columns = 0, correct = 0, unknown = 0, undecidedByForcedOnly = 0, leftGuessCorrect = 0;
    double Of(long n) const {
        return 100.0 * static_cast<double>(n) / static_cast<double>(columns);
    }
};

// Reveals built smooth maps, each as a text of its own, and counts, over all columns that reach
// the lines, those revealed right, those shown '?', and for comparison what two simpler readers
// make of the same lines: one that takes forced columns only, and one that keeps its left
// neighbour's depth whenever that still fits (else the smallest that fits).
Shares MeasureSmoothMaps(const std::vector<std::string>& words, int mapsPerWord, unsigned seed) {
    std::mt19937 gen(seed);
    Shares shares;
    int n = 0;
    for (const std::string& word : words) {
        const int w = PatternWidth(word);
        for (int m = 0; m < mapsPerWord; ++m, ++n) {
            const Map map = SmoothMap(gen, static_cast<Shape>(n % 3), 20);
            const std::vector<std::string> lines = BuildLines(map, word, seed + n);
            const std::vector<RevealedRow> rows = Reveal(lines);
            for (std::size_t r = 0; r < lines.size(); ++r) {
                EXPECT_EQ(rows[r].reading, OurReading(w));
                ExpectSound(lines[r], rows[r]);
                const std::u32string text = BytesAsCharacters(lines[r]);
                int left = -1;
                for (int k = 0; k < RevealableColumns(static_cast<int>(text.size()), OurReading(w));
                     ++k) {
                    const char truth = map[r][static_cast<std::size_t>(k)];
                    const char shown = rows[r].depths[static_cast<std::size_t>(k)];
                    ++shares.columns;
                    shares.correct += shown == truth;
                    shares.unknown += shown == kUnknownDepth;
                    const DepthSet fits = FittingLevels(text, OurReading(w), k);
                    shares.undecidedByForcedOnly += std::popcount(fits) != 1;
                    if (left < 0 || (fits & (1u << left)) == 0) left = std::countr_zero(fits);
                    shares.leftGuessCorrect += '0' + left == truth;
                }
            }
        }
    }
    return shares;
}

TEST(Reveal, SmoothMapsComeBackAlmostWhole) {
    std::mt19937 gen(5);
    const std::vector<std::string> allWords = Words(gen);
    const std::vector<std::string> realWords(allWords.begin(), allWords.begin() + 8);
    const std::vector<std::string> fewLetterWords(allWords.begin() + 8, allWords.end());
    const struct {
        const char* mode;
        std::vector<std::string> words;
        int mapsPerWord;
        double least;  // the share of columns that must come back right, in percent
    } cases[] = {
        // Before reveal read other generators' text: 98.57%, 97.81% and 97.27%.
        {"random", {""}, 600, 98.55},
        {"word", realWords, 75, 97.8},
        {"few-letter word", fewLetterWords, 85, 97.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const Shares s = MeasureSmoothMaps(c.words, c.mapsPerWord, 41);
        std::printf(
            "[ reveal   ] %s mode: %.2f%% of %ld columns right, %.2f%% shown '?'; forced-only "
            "leaves %.2f%% undecided, left-neighbour guess %.2f%% right\n",
            c.mode, s.Of(s.correct), s.columns, s.Of(s.unknown), s.Of(s.undecidedByForcedOnly),
            s.Of(s.leftGuessCorrect));
        RecordProperty(std::string(c.mode) + " correct %", std::to_string(s.Of(s.correct)));
        EXPECT_GE(s.Of(s.correct), c.least);
        EXPECT_GT(s.Of(s.correct), s.Of(s.leftGuessCorrect) + 2.0)
            << "well above keeping the left neighbour's depth";
    }
}

TEST(Reveal, FindsThePeriodOfEveryText) {
    std::mt19937 gen(23);
    std::vector<std::string> words = Words(gen);
    words.push_back("");
    // The first two letters equal: a flat row also fits one period longer with every level 1.
    words.push_back("aaaabbbbccccdddd");
    for (const std::string& word : words) {
        SCOPED_TRACE("word: " + word);
        const int w = PatternWidth(word);
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            Map map = RandomMap(gen, 6);
            const Map smooth = SmoothMap(gen, static_cast<Shape>(seed % 3), 6);
            map.insert(map.end(), smooth.begin(), smooth.end());
            map.push_back(std::string(kRowCells, '0'));
            const std::vector<std::string> lines = BuildLines(map, word, seed);
            std::vector<std::string> trimmed;
            for (const std::string& line : lines)
                trimmed.push_back(line.substr(0, line.size() - 1));
            // Lines that lost their last character (say to an editor that trims them) read the
            // same, one column shorter.
            for (const RevealedRow& row : Reveal(lines)) EXPECT_EQ(row.reading, OurReading(w));
            for (const RevealedRow& row : Reveal(trimmed)) EXPECT_EQ(row.reading, OurReading(w));
        }
    }
}

// A random-mode line of the given level in every column.
std::string LevelLine(int level, std::uint64_t seed) {
    return BuildLines({std::string(kRowCells, static_cast<char>('0' + level))}, "", seed)[0];
}

// A line our builder could have made at level 0 from a seed that repeats five different
// characters: it repeats every 5 columns, so levels 0 and 5 (separations 15 and 10) fit every
// column and the line alone cannot tell which. Alone it shows '?'; beside a row of level 5 or 0
// it takes that level, as the eye would fill it in.
std::string OpenLine(std::uint64_t seed) {
    std::string line;
    for (std::size_t i = 0; i < 80; ++i) line += static_cast<char>('A' + (seed + i % 5 * 7) % 26);
    return line;
}

const std::string kAlone(kRowCells, kUnknownDepth), kBesideFive(kRowCells, '5');

TEST(Reveal, RowsAroundDecideWhatALineLeavesOpen) {
    const std::string open = OpenLine(8);
    const std::string five = LevelLine(5, 9), zero = LevelLine(0, 10);
    // Enough lines for the period, far enough not to count.
    std::vector<std::string> far(kRevealBlock, "");
    for (int i = 0; i < 4; ++i) far.push_back(LevelLine(0, 20 + i));
    auto around = [&](std::vector<std::string> lines) {
        lines.insert(lines.end(), far.begin(), far.end());
        return Reveal(lines);
    };
    ASSERT_EQ(FittingLevels(BytesAsCharacters(open), OurReading(16), 30), 0x21);
    EXPECT_EQ(around({open})[0].depths, kAlone);
    EXPECT_EQ(around({five, open, five})[1].depths, kBesideFive);
    EXPECT_EQ(around({five, open})[1].depths, kBesideFive);
    EXPECT_EQ(around({open, five})[0].depths, kBesideFive);
    EXPECT_EQ(around({zero, open})[1].depths, std::string(kRowCells, '0'));
}

TEST(RevealStream, HoldsABoundedWindowOfLines) {
    // Rows come out in order, each block once the context after it has arrived, whatever the
    // length of the text.
    std::mt19937 gen(31);
    Map map;
    for (int part = 0; part < 20; ++part) {
        const Map smooth = SmoothMap(gen, static_cast<Shape>(part % 3), 20);
        map.insert(map.end(), smooth.begin(), smooth.end());
    }
    const std::vector<std::string> lines = BuildLines(map, "Tiefenbildner", 6);
    std::vector<RevealedRow> rows;
    RevealStream stream({}, [&](const RevealedRow& row) { rows.push_back(row); });
    std::size_t mostHeld = 0;
    for (std::size_t fed = 1; fed <= lines.size(); ++fed) {
        stream.Feed(BytesAsCharacters(lines[fed - 1]));
        mostHeld = std::max(mostHeld, stream.Held());
        ASSERT_GT(rows.size() + kRevealBlock + kRevealContext, fed) << "rows held back";
    }
    EXPECT_LE(mostHeld, kRevealBlock + 2 * kRevealContext);
    stream.Finish();
    EXPECT_EQ(stream.Held(), 0u);
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].reading, OurReading(14));
        ExpectSound(lines[r], rows[r]);
    }
}

// Blank lines, an open line at `open`, a line of level 5 at `five`, and lines of level 0
// every eight lines (not next to either), enough for every window to find the period.
std::vector<std::string> OpenBeside(std::size_t total, std::size_t open, std::size_t five) {
    std::vector<std::string> lines(total, "");
    for (std::size_t r = 0; r < total; r += 8) {
        const auto near = [&](std::size_t at) { return r + 1 >= at && r <= at + 1; };
        if (!near(open) && !near(five)) lines[r] = LevelLine(0, 1000 + r);
    }
    lines[open] = OpenLine(open + 1);
    lines[five] = LevelLine(5, five + 1);
    return lines;
}

TEST(RevealStream, BothSidesOfABlockEdgeSeeEachOther) {
    // A row next to the edge of its block is decided with the lines beyond that edge: the last
    // row of a block with the first of the next, and the first row of a block with the last of
    // the block before. With either side's context lost, it would show '?'.
    const struct {
        const char* name;
        std::size_t open, five;
    } cases[] = {
        {"last row of block 0, with the first of block 1 after it", kRevealBlock - 1, kRevealBlock},
        {"first row of block 1, with the last of block 0 before it", kRevealBlock,
         kRevealBlock - 1},
        {"last row of block 1, with the first of block 2 after it", 2 * kRevealBlock - 1,
         2 * kRevealBlock},
        {"first row of block 2, with the last of block 1 before it", 2 * kRevealBlock,
         2 * kRevealBlock - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = OpenBeside(4 * kRevealBlock, c.open, c.five);
        const std::vector<RevealedRow> rows = Reveal(lines);
        ASSERT_EQ(rows.size(), lines.size());
        EXPECT_EQ(rows[c.open].depths, kBesideFive);
        EXPECT_EQ(rows[c.five].depths, std::string(kRowCells, '5'));
    }
}

TEST(RevealStream, FarLinesDecideNothing) {
    // The window reaches 16 lines beyond its block and no further. A chain of open lines from
    // the last row of block 0 down to a line of level 5 carries that level up the chain: to the
    // last row when the line of level 5 is among the 16 after the block, not when it is the
    // 17th.
    const std::size_t last = kRevealBlock - 1;
    for (const std::size_t five : {last + kRevealContext, last + kRevealContext + 1}) {
        std::vector<std::string> lines = OpenBeside(3 * kRevealBlock, last, five);
        for (std::size_t r = last + 1; r < five; ++r) lines[r] = OpenLine(r + 1);
        const std::vector<RevealedRow> rows = Reveal(lines);
        EXPECT_EQ(rows[last].depths, five <= last + kRevealContext ? kBesideFive : kAlone)
            << "level 5 at line " << five;
        EXPECT_EQ(rows[five - 1].depths, kBesideFive);
    }
}

TEST(Reveal, TextThatIsNoStereogramComesOutBlank) {
    // Around a picture: short and empty lines reveal nothing; a line of one character over and
    // over fits every level everywhere and tells nothing; prose fits too few columns.
    std::vector<std::string> lines = {
        "",
        "abc",
        std::string(80, 'x'),
        "This is a stereogram: look through the screen until the letters swim.",
    };
    const std::size_t first = lines.size();
    for (int i = 0; i < 12; ++i) lines.push_back(LevelLine(3, 8 + i));
    lines.push_back(std::string(80, '-'));
    const std::vector<RevealedRow> rows = Reveal(lines);
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const bool picture = r >= first && r < first + 12;
        EXPECT_EQ(rows[r].reading.period, picture ? 15 : 0) << r;
        EXPECT_EQ(rows[r].depths, picture ? std::string(kRowCells, '3') : "") << r;
    }

    // Columns and levels the line does not reach fit nothing (and read nothing past its end).
    const std::u32string x17(17, U'x');
    const Reading ours = OurReading(16);
    EXPECT_EQ(RevealableColumns(17, ours), 1);
    EXPECT_EQ(FittingLevels(x17, ours, 0), 0x3FF);
    EXPECT_EQ(FittingLevels(x17, ours, 1), 0);
    EXPECT_EQ(FittingLevels(x17, ours, -1), 0);
    Reading right = ours;
    right.side = CopySide::Right;
    EXPECT_EQ(RevealableColumns(17, right), 2);
    EXPECT_EQ(FittingLevels(x17, right, 1), 0x3FF);
    right.viewing = Viewing::Cross;
    EXPECT_EQ(FittingLevels(x17, right, 1), 1) << "only level 0 reaches inside the line";
    Reading cross = ours;
    cross.viewing = Viewing::Cross;
    EXPECT_EQ(FittingLevels(x17, cross, 0), 3) << "levels 0 and 1 reach inside the line";

    // Random bytes: every row blank.
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
    std::vector<std::string> garbage;
    for (int i = 0; i < 300; ++i) {
        std::string line;
        for (int c = length(gen); c > 0; --c) line += static_cast<char>(byte(gen));
        garbage.push_back(line);
    }
    const std::vector<RevealedRow> revealed = Reveal(garbage);
    long blank = 0;
    for (std::size_t r = 0; r < garbage.size(); ++r) {
        ExpectSound(garbage[r], revealed[r]);
        blank += revealed[r].depths.empty();
    }
    EXPECT_GE(blank, 298);
}

// Noise over a few symbols fits every level of every reading somewhere, as much as chance lets
// it: it must come out blank, and the summary must say nothing was found. Stereograms over as few
// symbols must still be read: the measure is against chance, not against a fixed share.
TEST(Reveal, NoiseFitsNoBetterThanChance) {
    std::mt19937 gen(11);
    auto noise = [&](int symbols) {
        std::uniform_int_distribution<int> pick(0, symbols - 1);
        std::vector<std::u32string> lines;
        for (int r = 0; r < 40; ++r) {
            std::u32string line;
            for (int c = 0; c < 80; ++c) line += static_cast<char32_t>(U'a' + pick(gen));
            lines.push_back(line);
        }
        return lines;
    };
    // A raised rectangle over `symbols` letters, period 15, copied from the left (as aa3d does).
    auto stereogram = [&](int symbols) {
        std::uniform_int_distribution<int> pick(0, symbols - 1);
        std::vector<std::u32string> lines;
        for (int r = 0; r < 40; ++r) {
            std::u32string line;
            for (int j = 0; j < 80; ++j) {
                const int k = j - 16, d = r >= 10 && r < 30 && k >= 20 && k < 44 ? 4 : 0;
                line += j < 15 ? static_cast<char32_t>(U'a' + pick(gen))
                               : line[static_cast<std::size_t>(j - (j == 15 ? 15 : 15 - d))];
            }
            lines.push_back(line);
        }
        return lines;
    };
    const struct {
        const char* name;
        std::vector<std::u32string> lines;
        bool found;
    } cases[] = {
        {"noise over 2 symbols", noise(2), false},
        {"noise over 4 symbols", noise(4), false},
        {"noise over 26 symbols", noise(26), false},
        {"a stereogram over 4 symbols", stereogram(4), true},
        {"a stereogram over 26 symbols", stereogram(26), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RevealedRow> rows;
        RevealStream stream({}, [&](const RevealedRow& row) { rows.push_back(row); });
        for (const std::u32string& line : c.lines) stream.Feed(line);
        stream.Finish();
        EXPECT_EQ(stream.Summary().Found(), c.found);
        long blank = 0;
        for (const RevealedRow& row : rows) blank += row.depths.empty();
        EXPECT_EQ(blank, c.found ? 0 : static_cast<long>(rows.size()));
        if (c.found && rows.size() == c.lines.size()) {
            const std::string& row = rows[20].depths;
            EXPECT_EQ(row.size() >= 44 ? row.substr(20, 24) : row, std::string(24, '4'));
        }
    }
}

// ------------------------------------------------------------------ other generators' text

// Our own small generators, one for each way text stereograms are made. Every one repeats random
// characters of an alphabet with period p where the level is 0, and shifts the copy by the level
// (or half of it) elsewhere; `levels` gives the level of each depth column.
enum class Writer {
    FromLeft,   // character j copies j - s, s from the level at j (our builder, aa3d)
    FromRight,  // character j copies j + s, built from the right end
    Forward,    // character x is written forward to x + s, s from the level at x; later writes
                // win and positions nothing wrote get a fresh character (as some Python tools do)
};

struct Style {
    Writer writer = Writer::FromLeft;
    bool cross = false;     // nearer repeats wider: s = p + level
    bool relative = false;  // the level counts from the row's first written column
    bool half = false;      // fractional shifts: whole cells of level / 2, rounded down
};

const char* WriterName(Writer w) {
    switch (w) {
        case Writer::FromLeft:
            return "from left";
        case Writer::FromRight:
            return "from right";
        case Writer::Forward:
            return "forward";
    }
    return "";
}

std::string StyleName(const Style& s) {
    std::string name = WriterName(s.writer);
    name += s.cross ? ", cross" : ", parallel";
    if (s.relative) name += ", relative";
    if (s.half) name += ", half";
    return name;
}

// The columns a line of this length carries, and where column 0 stands.
int GeneratedColumns(const Style& s, int p, int length) {
    return s.writer == Writer::FromLeft ? length - p - 1 : length - p;
}

// The shift in cells of a level: what the text can show of it.
int VisibleShift(const Style& s, int level) { return s.half ? level / 2 : level; }

// `told`, if given, gets per column whether the text still holds the column's copy: not where
// the copy would come from beyond the line (the generator writes a fresh character, as at the
// start of a crossed line), nor where a later forward write replaced it. No reader can tell
// those columns.
std::u32string Generate(const Style& style, int p, const std::vector<int>& levels, int length,
                        const std::u32string& alphabet, std::mt19937& gen,
                        std::vector<bool>* told = nullptr) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    auto fresh = [&] { return alphabet[pick(gen)]; };
    const int columns = GeneratedColumns(style, p, length);
    auto level = [&](int k) {
        return k >= 0 && k < static_cast<int>(levels.size()) ? levels[k] : 0;
    };
    const int base =
        style.relative ? level(style.writer == Writer::FromRight ? columns - 1 : 0) : 0;
    auto separation = [&](int k) {
        const int shift = VisibleShift(style, level(k)) - VisibleShift(style, base);
        return style.cross ? p + shift : p - shift;
    };
    std::u32string c(static_cast<std::size_t>(length), U'\0');
    switch (style.writer) {
        case Writer::FromLeft:
            for (int j = 0; j < length; ++j) {
                const int s = j == p ? p : separation(j - p - 1);
                c[j] = j >= p && s >= 1 && j - s >= 0 ? c[j - s] : fresh();
            }
            break;
        case Writer::FromRight:
            for (int j = length - 1; j >= 0; --j) {
                const int s = separation(j);
                c[j] = j < columns && s >= 1 && j + s < length ? c[j + s] : fresh();
            }
            break;
        case Writer::Forward: {
            std::vector<bool> written(static_cast<std::size_t>(length), false);
            for (int x = 0; x < length; ++x) {
                if (!written[x]) c[x] = fresh();
                const int s = separation(x);
                if (x < columns && s >= 1 && x + s < length) {
                    c[x + s] = c[x];
                    written[x + s] = true;
                }
            }
            break;
        }
    }
    if (told != nullptr) {
        told->assign(static_cast<std::size_t>(columns), false);
        for (int k = 0; k < columns; ++k) {
            const int s = separation(k);
            const int j = style.writer == Writer::FromLeft ? p + 1 + k : k;
            const int partner = style.writer == Writer::FromLeft ? j - s : j + s;
            (*told)[k] = s >= 1 && partner >= 0 && partner < length && c[partner] == c[j];
        }
    }
    return c;
}

// A picture of `rows` x `columns` levels: the background and one to three rectangles of levels
// 1..top, one of them on the row start's edge so that rows start raised (where the relative
// convention shows). Rectangles keep a third of every row as background.
std::vector<std::vector<int>> Picture(std::mt19937& gen, int rows, int columns,
                                      const std::vector<int>& levels, bool atRight) {
    auto uniform = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    std::vector<std::vector<int>> map(static_cast<std::size_t>(rows),
                                      std::vector<int>(static_cast<std::size_t>(columns), 0));
    const int count = uniform(1, 3);
    for (int n = 0; n < count; ++n) {
        const int w = uniform(std::max(2, columns / 8), std::max(2, columns * 2 / 3 / count));
        const int h = uniform(4, rows - 2);
        int x = uniform(0, columns - w);
        if (n == 0) x = atRight ? columns - w : 0;
        const int y = uniform(0, rows - h);
        const int l =
            levels[static_cast<std::size_t>(uniform(0, static_cast<int>(levels.size()) - 1))];
        for (int r = y; r < y + h; ++r) {
            for (int k = x; k < x + w; ++k) map[r][k] = l;
        }
    }
    return map;
}

std::u32string Range(char32_t first, char32_t last) {
    std::u32string s;
    for (char32_t c = first; c <= last; ++c) s += c;
    return s;
}

struct Alphabet {
    const char* name;
    std::u32string characters;
};

const std::vector<Alphabet>& Alphabets() {
    static const std::vector<Alphabet> alphabets = {
        {"ASCII", Range(U'!', U'~')},
        {"Cyrillic", Range(U'\u0410', U'\u044F')},
        {"box drawing", Range(U'\u2500', U'\u257F')},
        {"emoji", Range(U'\U0001F600', U'\U0001F64F')},
        {"digits", Range(U'0', U'9')},
    };
    return alphabets;
}

enum class Frame { None, TitleAndRule, Indented };

const char* FrameName(Frame f) {
    return f == Frame::None ? "bare" : f == Frame::TitleAndRule ? "title+rule" : "indented";
}

struct Scored {
    long cells = 0, right = 0;            // raised or flat state
    long exact = 0;                       // the very level (whole-cell conventions)
    long otherLines = 0, otherBlank = 0;  // title and rule lines, and those revealed blank
    long undecidable = 0;                 // pictures no reader can tell (see RevealPicture)
};

// For rows relative to their start: the level each row starts at (where the generator starts
// writing), and whether the picture can be told at all. A row that starts raised is read with an
// offset, which only its background can fix: a row without any cell of level 0 cannot be put on
// the picture's scale. And where rows start raised but (next to) no cell stands nearer than its
// row's start, (nearly) every separation is at least the period: the text is then the one a
// crossed picture without offsets makes, its depth the other way round.
struct RelativeRows {
    std::vector<int> starts;
    std::vector<bool> decidable;
    bool pictureDecidable = true;
};

RelativeRows TellRelativeRows(const Style& style, const std::vector<std::vector<int>>& map) {
    RelativeRows rows;
    bool raisedStart = false;
    long nearer = 0, cells = 0;
    for (const auto& row : map) {
        const int start = style.writer == Writer::FromRight ? row.back() : row.front();
        rows.starts.push_back(start);
        raisedStart |= start > 0;
        for (int level : row) nearer += level > start;
        cells += static_cast<long>(row.size());
        rows.decidable.push_back(start == 0 || std::find(row.begin(), row.end(), 0) != row.end());
    }
    // Reveal reads rows relative to their start where both viewings miss more than a hundredth
    // of the columns; below twice that the picture is taken as crossed.
    rows.pictureDecidable = !raisedStart || nearer * 50 >= cells;
    return rows;
}

// The levels a text of period p can show in the style. Left out: an area whose separation
// divides the period (p - d with parallel viewing) repeats with that separation, and so does the
// background after it, since it copies the area's characters a whole number of times that
// separation further on: the rest of the row fits both levels, and no reader can tell them apart.
// A separation of 1 is the extreme: one character repeated, which fits every level.
std::vector<int> DecidableLevels(const Style& style, int p) {
    std::vector<int> levels;
    for (int d = 1; d <= MaxRevealLevel(p); ++d) {
        const int shift = VisibleShift(style, d);
        if (shift == 0) continue;  // shown only by levels that do shift
        const int s = style.cross ? p + shift : p - shift;
        if (s >= 2 && p % s != 0) levels.push_back(d);
    }
    return levels;
}

// Builds one picture in the style, reveals it and scores it. The revealed map aligns with the
// original column for column: reveal skips the block's indent and starts its columns where the
// generator starts them (from the left: after the p + 1 characters of the seed and the fixed
// copy of the first; from the right and forward: at the line start).
Scored RevealPicture(const Style& style, int p, int length, const Alphabet& alphabet, Frame frame,
                     std::string* shownRows = nullptr) {
    // Each picture from its own seed, so that any one can be made again alone.
    std::seed_seq seed{static_cast<int>(style.writer),
                       int{style.cross},
                       int{style.relative},
                       int{style.half},
                       p,
                       length,
                       static_cast<int>(alphabet.characters.size()),
                       static_cast<int>(frame)};
    std::mt19937 gen(seed);
    constexpr int kRows = 24;
    const int columns = GeneratedColumns(style, p, length);
    const auto map =
        Picture(gen, kRows, columns, DecidableLevels(style, p), style.writer != Writer::FromLeft);
    std::vector<std::u32string> lines;
    const std::u32string title = U"A hidden picture \u2014 look through the screen to see it!";
    if (frame == Frame::TitleAndRule) lines.push_back(title);
    if (frame == Frame::Indented) lines.push_back(title);
    const std::size_t first = lines.size();
    std::vector<std::vector<bool>> told(map.size());
    for (std::size_t r = 0; r < map.size(); ++r) {
        const auto& row = map[r];
        std::u32string line = Generate(style, p, row, length, alphabet.characters, gen, &told[r]);
        if (frame == Frame::Indented) line = U"    " + line;
        lines.push_back(line);
    }
    if (frame == Frame::TitleAndRule) lines.push_back(std::u32string(length, U'='));
    const std::vector<RevealedRow> rows = Reveal(lines);
    Scored score;
    const RelativeRows relative = TellRelativeRows(style, map);
    if (style.relative && !relative.pictureDecidable) {
        score.undecidable = 1;
        return score;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Rows read relative to their start hold the reference to offsets as well.
        ExpectSound(lines[i], rows[i]);
        if (i < first || i >= first + kRows) {
            ++score.otherLines;
            score.otherBlank += rows[i].depths.empty();
            continue;
        }
        if (style.relative && !relative.decidable[i - first]) continue;
        const std::string& shown = rows[i].depths;
        if (shownRows != nullptr) {
            std::string truth;
            for (int k = 0; k < columns; ++k)
                truth += static_cast<char>('0' + VisibleShift(style, map[i - first][k]));
            *shownRows += truth + "  " + shown + "  o" + std::to_string(rows[i].reading.offset) +
                          " p" + std::to_string(rows[i].reading.period) +
                          (rows[i].reading.viewing == Viewing::Cross ? "x" : "") +
                          (rows[i].reading.side == CopySide::Right ? "R" : "") + "\n";
        }
        for (int k = 0; k < columns; ++k) {
            if (!told[i - first][k]) continue;
            const int truth = VisibleShift(style, map[i - first][k]);
            const char seen = k < static_cast<int>(shown.size()) ? shown[k] : kUnknownDepth;
            ++score.cells;
            score.right += seen != kUnknownDepth && (seen != '0') == (truth != 0);
            score.exact += seen == '0' + truth;
        }
    }
    return score;
}

double Percent(long part, long whole) {
    return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The goal of a cell of the table: the share of raised/flat cells right, over all its pictures,
// that what the text tells allows (0: none). Periods of 4 to 8 repeat their few characters so
// often, and have so few levels, that many columns fit several levels and the side and the
// viewing show in few of them. With rows relative to their start, a raised row start shifts its
// separations past the period: below a period of 19 the separations of such rows, their
// harmonics and those of the crossed reading overlap so much that the text often reads as well
// as a crossed picture (or, crossed, as a parallel one) without offsets; there the table only
// reports.
double Goal(const Style& style, int p) {
    if (style.relative) return p >= 19 ? 85 : 0;
    return p >= 10 ? 92 : 70;
}

// Every combination of writer, viewing, relative levels and fractional shifts with periods 4 to
// 40, lines of 40 to 200 characters, five alphabets and three frames, one picture each (5775,
// less the pictures too narrow for 8 columns and the relative ones no reader can tell): each
// cell of the table (a style and a period, over all widths, alphabets and frames) must reach its
// goal, and every title and rule line must come back blank. The pictures that fall below 75%
// on their own are counted for the record.
TEST(RevealConventions, Table) {
    const std::vector<Style> styles = {
        {Writer::FromLeft, false, false, false},  {Writer::FromLeft, true, false, false},
        {Writer::FromRight, false, false, false}, {Writer::FromRight, true, false, false},
        {Writer::Forward, false, false, false},   {Writer::Forward, true, false, false},
        {Writer::FromLeft, false, true, false},   {Writer::FromLeft, true, true, false},
        {Writer::FromRight, false, true, false},  {Writer::FromLeft, false, false, true},
    };
    const std::vector<int> periods = {4, 6, 8, 10, 12, 15, 19, 24, 32, 40};
    const std::vector<int> lengths = {40, 80, 120, 200};
    const std::vector<Frame> frames = {Frame::None, Frame::TitleAndRule, Frame::Indented};
    std::printf("[ table    ] raised/flat cells right, %% (exact level in brackets), per period\n");
    std::printf("[ table    ] %-30s", "convention");
    for (int p : periods) std::printf(" %11d", p);
    std::printf("\n");
    Scored all;
    long pictures = 0, weakPictures = 0;
    std::vector<std::string> failures;
    std::map<std::string, Scored> byAlphabet, byFrame, byLength;
    auto add = [](Scored& t, const Scored& s) {
        t.cells += s.cells;
        t.right += s.right;
        t.exact += s.exact;
        t.otherLines += s.otherLines;
        t.otherBlank += s.otherBlank;
        t.undecidable += s.undecidable;
    };
    for (const Style& style : styles) {
        std::printf("[ table    ] %-30s", StyleName(style).c_str());
        for (int p : periods) {
            Scored cell;
            for (int length : lengths) {
                if (GeneratedColumns(style, p, length) < 8) continue;
                for (const Alphabet& alphabet : Alphabets()) {
                    for (const Frame frame : frames) {
                        const Scored s = RevealPicture(style, p, length, alphabet, frame);
                        ++pictures;
                        add(cell, s);
                        add(all, s);
                        if (s.undecidable != 0) continue;
                        add(byAlphabet[alphabet.name], s);
                        add(byFrame[FrameName(frame)], s);
                        add(byLength[std::to_string(length)], s);
                        const double share = Percent(s.right, s.cells);
                        weakPictures += share < 75;
                        if (std::getenv("REVEAL_TABLE_ALL")) {
                            std::printf("[ picture  ] %s|%d|%d|%s|%s|%.2f\n",
                                        StyleName(style).c_str(), p, length, alphabet.name,
                                        FrameName(frame), share);
                        }
                        if (s.otherBlank != s.otherLines) {
                            failures.push_back(StyleName(style) + ", period " + std::to_string(p) +
                                               ", length " + std::to_string(length) + ", " +
                                               alphabet.name + ", " + FrameName(frame) +
                                               ": a title or rule line not blank");
                        }
                    }
                }
            }
            const double share = Percent(cell.right, cell.cells);
            std::printf(" %5.1f(%4.1f)", share, Percent(cell.exact, cell.cells));
            if (share < Goal(style, p)) {
                failures.push_back(StyleName(style) + ", period " + std::to_string(p) + ": " +
                                   std::to_string(share) + "% right, goal " +
                                   std::to_string(Goal(style, p)) + "%");
            }
        }
        std::printf("\n");
    }
    for (const auto* group : {&byAlphabet, &byFrame, &byLength}) {
        std::printf("[ table    ]");
        for (const auto& [name, s] : *group) {
            std::printf(" %s %.1f%% (other lines blank %ld/%ld);", name.c_str(),
                        Percent(s.right, s.cells), s.otherBlank, s.otherLines);
        }
        std::printf("\n");
    }
    std::printf(
        "[ table    ] %ld pictures (%ld relative ones no reader can tell, left out), %.2f%% of %ld "
        "cells right, %ld of %ld title and rule lines blank; %ld pictures below 75%% on their "
        "own\n",
        pictures, all.undecidable, Percent(all.right, all.cells), all.cells, all.otherBlank,
        all.otherLines, weakPictures);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace tiefbild::engine
