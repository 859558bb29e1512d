#include "engine/reveal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/builder.h"
#include "engine/depthmap.h"

namespace tiefbild::engine {
namespace {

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

// What holds for every revealed row: one entry per column that reaches the line, and every digit
// shown is one that rebuilds its column.
void ExpectSound(const std::string& line, const RevealedRow& row) {
    ASSERT_EQ(static_cast<int>(row.depths.size()),
              RevealableColumns(static_cast<int>(line.size()), row.width));
    for (int k = 1; k <= static_cast<int>(row.depths.size()); ++k) {
        const char shown = row.depths[static_cast<std::size_t>(k - 1)];
        if (shown == kUnknownDepth) continue;
        ASSERT_TRUE(shown >= '0' && shown <= '9') << k;
        ASSERT_EQ(line[static_cast<std::size_t>(k + row.width - 1)],
                  line[static_cast<std::size_t>(k + shown - '0')])
            << "column " << k << " shows a depth that does not rebuild it";
    }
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
            const std::vector<RevealedRow> rows = Reveal(lines, w);
            ASSERT_EQ(rows.size(), lines.size());
            for (std::size_t r = 0; r < lines.size(); ++r) {
                ASSERT_EQ(rows[r].width, w);
                ExpectSound(lines[r], rows[r]);
                ASSERT_EQ(rows[r].depths.size(), static_cast<std::size_t>(std::min(64, 80 - w)));
                for (int k = 1; k <= static_cast<int>(rows[r].depths.size()); ++k) {
                    const int truth = TrueDepth(map[r], k);
                    ASSERT_TRUE(FittingDepths(lines[r], w, k) & (1u << truth)) << "column " << k;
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

// Reveals built smooth maps and counts, over all columns that reach the lines, those revealed
// right, those shown '?', and for comparison what two simpler readers make of the same lines:
// one that takes forced columns only, and one that keeps its left neighbour's depth whenever that
// still fits (else the smallest that fits).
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
                EXPECT_EQ(rows[r].width, w);
                ExpectSound(lines[r], rows[r]);
                int left = -1;
                for (int k = 1; k <= RevealableColumns(static_cast<int>(lines[r].size()), w); ++k) {
                    const char truth = map[r][static_cast<std::size_t>(k - 1)];
                    const char shown = rows[r].depths[static_cast<std::size_t>(k - 1)];
                    ++shares.columns;
                    shares.correct += shown == truth;
                    shares.unknown += shown == kUnknownDepth;
                    const DepthSet fits = FittingDepths(lines[r], w, k);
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
        {"random", {""}, 600, 97.0},
        {"word", realWords, 75, 95.0},
        {"few-letter word", fewLetterWords, 85, 92.0},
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

TEST(Reveal, InfersThePatternWidthOfEveryLine) {
    std::mt19937 gen(23);
    std::vector<std::string> words = Words(gen);
    words.push_back("");
    // A flat row with a word whose first two letters are equal also fits one width wider with
    // every depth 1; the narrower width must win.
    words.push_back("aaaabbbbccccdddd");
    for (const std::string& word : words) {
        SCOPED_TRACE("word: " + word);
        const int w = PatternWidth(word);
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            Map map = RandomMap(gen, 6);
            const Map smooth = SmoothMap(gen, static_cast<Shape>(seed % 3), 6);
            map.insert(map.end(), smooth.begin(), smooth.end());
            map.push_back(std::string(kRowCells, '0'));
            map.push_back("");
            const std::vector<std::string> lines = BuildLines(map, word, seed);
            std::vector<std::string> trimmed;
            for (std::size_t r = 0; r < lines.size(); ++r) {
                EXPECT_EQ(InferWidth(lines[r]), w) << map[r] << "\n" << lines[r];
                trimmed.push_back(lines[r].substr(0, lines[r].size() - 1));
            }
            for (const RevealedRow& row : Reveal(lines)) EXPECT_EQ(row.width, w);
            // Lines that lost their last character (say to an editor that trims them) no longer
            // tell their width by their length; a word that repeats letters then fits several
            // widths in places, and the lines that fit only one decide for the others.
            for (const RevealedRow& row : Reveal(trimmed)) EXPECT_EQ(row.width, w);
        }
    }
}

TEST(Reveal, RowsAroundDecideWhatALineLeavesOpen) {
    // A line of one character fits every depth in every column: alone it reveals nothing, between
    // two rows of level 5 it takes their level, as the eye would fill it in.
    const std::vector<std::string> built = BuildLines({std::string(kRowCells, '5')}, "", 8);
    const std::string open(80, 'x');
    EXPECT_EQ(Reveal({open})[0].depths, std::string(kRowCells, kUnknownDepth));
    const std::vector<RevealedRow> rows = Reveal({built[0], open, built[0]});
    for (const RevealedRow& row : rows) EXPECT_EQ(row.depths, std::string(kRowCells, '5'));
    EXPECT_EQ(Reveal({built[0], open})[1].depths, std::string(kRowCells, '5'));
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
    RevealStream stream(0, [&](const RevealedRow& row) { rows.push_back(row); });
    std::size_t mostHeld = 0;
    for (std::size_t fed = 1; fed <= lines.size(); ++fed) {
        stream.Feed(lines[fed - 1]);
        mostHeld = std::max(mostHeld, stream.Held());
        ASSERT_GT(rows.size() + kRevealBlock + kRevealContext, fed) << "rows held back";
    }
    EXPECT_LE(mostHeld, kRevealBlock + 2 * kRevealContext);
    stream.Finish();
    EXPECT_EQ(stream.Held(), 0u);
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].width, 14);
        ExpectSound(lines[r], rows[r]);
    }
}

TEST(RevealStream, FarLinesDecideNothing) {
    // Lines of one character fit every depth, so only the lines around them decide them: a
    // decided line at the top settles the open lines of its block, while those of the next
    // block, whose window does not reach it, stay open.
    const std::vector<std::string> built = BuildLines({std::string(kRowCells, '5')}, "", 8);
    std::vector<std::string> lines(3 * kRevealBlock, std::string(80, 'x'));
    lines[0] = built[0];
    const std::vector<RevealedRow> rows = Reveal(lines);
    ASSERT_EQ(rows.size(), lines.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].depths, std::string(kRowCells, r < kRevealBlock ? '5' : kUnknownDepth))
            << "row " << r;
    }
}

TEST(Reveal, TextTheBuilderDidNotMake) {
    // Short and empty lines reveal nothing; one character over and over fits every depth
    // everywhere, so nothing decides.
    const std::vector<RevealedRow> rows =
        Reveal({"", "abc", std::string(13, 'x'), std::string(80, 'x'), std::string(14, 'x')});
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t r : {0, 1, 2}) {
        EXPECT_EQ(rows[r].width, 0);
        EXPECT_EQ(rows[r].depths, "");
    }
    EXPECT_EQ(rows[3].depths, std::string(64, kUnknownDepth));
    EXPECT_EQ(rows[4].depths, std::string(1, kUnknownDepth));
    // Columns and widths the line does not reach fit nothing (and read nothing past its end).
    const std::string x14(14, 'x');
    EXPECT_EQ(FittingDepths(x14, 13, 1), 0x3FF);
    EXPECT_EQ(FittingDepths(x14, 13, 0), 1);
    for (const auto& [width, column] : {std::pair{13, 2}, {14, 1}, {15, 0}, {10, 1}, {13, -1}})
        EXPECT_EQ(FittingDepths(x14, width, column), 0) << width << " " << column;
    EXPECT_EQ(FittingDepths(std::string(200, 'x'), 16, 65), 0);

    // Random bytes: nearly every column has no fitting depth and shows '?'.
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 120);
    std::vector<std::string> garbage;
    for (int i = 0; i < 300; ++i) {
        std::string line;
        for (int c = length(gen); c > 0; --c) line += static_cast<char>(byte(gen));
        garbage.push_back(line);
    }
    long columns = 0, unknown = 0;
    const std::vector<RevealedRow> revealed = Reveal(garbage);
    for (std::size_t r = 0; r < garbage.size(); ++r) {
        ExpectSound(garbage[r], revealed[r]);
        columns += static_cast<long>(revealed[r].depths.size());
        unknown += std::count(revealed[r].depths.begin(), revealed[r].depths.end(), kUnknownDepth);
    }
    EXPECT_GT(unknown, columns * 8 / 10);
}

}  // namespace
}  // namespace tiefbild::engine
