// Reveal on the text of real generators, without reading options: this program's builder (random
// characters, a word, crossed, periods 10 to 40, ASCII) and aa3d (steps 8 to 30, its -t, -d and
// -r; skipped with a message where it is not installed), each from maps of rectangles, words,
// a ramp and a sphere. Each reading's share of cells at the very level and of cells raised or
// flat as in the map is printed and held as a floor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/builder.h"
#include "engine/crossedline.h"
#include "engine/depthmap.h"
#include "engine/reveal.h"

namespace tiefbild::engine::generators {
namespace {

using Map = std::vector<std::string>;  // rows of kRowCells digits

constexpr int kMapRows = 30;

Map Flat() { return Map(kMapRows, std::string(kRowCells, '0')); }

void Fill(Map& map, int top, int left, int height, int width, int level) {
    for (int r = top; r < top + height && r < kMapRows; ++r) {
        for (int c = left; c < left + width && c < kRowCells; ++c)
            map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                static_cast<char>('0' + level);
    }
}

Map Rectangles() {
    Map map = Flat();
    Fill(map, 4, 6, 20, 24, 3);
    Fill(map, 10, 36, 14, 22, 6);
    return map;
}

// "HI" in letters 15 rows high, strokes 3 columns wide.
Map Word(int level) {
    Map map = Flat();
    Fill(map, 6, 8, 15, 3, level);
    Fill(map, 6, 20, 15, 3, level);
    Fill(map, 12, 8, 3, 15, level);
    Fill(map, 6, 28, 3, 15, level);
    Fill(map, 18, 28, 3, 15, level);
    Fill(map, 6, 34, 15, 3, level);
    return map;
}

// Levels 0 to 9 from left to right.
Map Ramp() {
    Map map = Flat();
    for (std::string& row : map) {
        for (int c = 0; c < kRowCells; ++c)
            row[static_cast<std::size_t>(c)] = static_cast<char>('0' + c * 10 / kRowCells);
    }
    return map;
}

// A sphere of radius 24 columns and 12 rows, 7 levels high at its centre.
Map Sphere() {
    Map map = Flat();
    for (int r = 0; r < kMapRows; ++r) {
        for (int c = 0; c < kRowCells; ++c) {
            const double x = (c - 32) / 24.0, y = (r - 15) / 12.0, z = 1 - x * x - y * y;
            if (z > 0)
                map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    static_cast<char>('0' + static_cast<int>(std::lround(7 * std::sqrt(z))));
        }
    }
    return map;
}

struct NamedMap {
    const char* name;
    Map map;
};

const std::vector<NamedMap>& Maps() {
    static const std::vector<NamedMap> maps = {
        {"rectangles", Rectangles()}, {"HI at 4", Word(4)}, {"HI at 1", Word(1)}, {"ramp", Ramp()},
        {"sphere", Sphere()},
    };
    return maps;
}

// Our builder, as tiefbild-build makes it: crossed, each depth turned round within the map's
// range first.
struct Ours {
    std::string word;
    int period = kRandomPeriod;
    RandomAlphabet alphabet = RandomAlphabet::Windows1252;
    bool cross = false;
};

std::vector<std::string> BuildOurs(const Ours& ours, const Map& map, std::uint64_t seed) {
    SeededRandom random(seed);
    LineBuilder builder(ours.word, random, ours.period, ours.alphabet);
    LevelRange range;
    for (const std::string& row : map) range.Add(row);
    std::vector<std::string> lines;
    for (const std::string& row : map) {
        std::array<char, kRowCells> cells;
        std::copy(row.begin(), row.end(), cells.begin());
        if (!ours.cross) {
            lines.push_back(builder.BuildLine(cells));
            continue;
        }
        char line[kMaxBuiltLine];
        lines.emplace_back(line,
                           static_cast<std::size_t>(BuildCrossedLine(builder, cells, range, line)));
    }
    return lines;
}

const char* const kAa3d = "/usr/bin/aa3d";

// aa3d's text of the map: step `step`, lines of step + 1 + 64 characters, and the options given.
// It writes one flat row more than the map has.
std::vector<std::string> BuildAa3d(const Map& map, int step, const std::string& options) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tiefbild-generators-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto mapPath = dir / "map.txt", outPath = dir / "out.txt";
    {
        std::ofstream file(mapPath);
        for (const std::string& row : map) file << row << "\n";
    }
    const std::string command = std::string(kAa3d) + " -s " + std::to_string(step) + " -w " +
                                std::to_string(step + 1 + kRowCells) + " " + options + " < '" +
                                mapPath.string() + "' > '" + outPath.string() + "'";
    std::vector<std::string> lines;
    if (std::system(command.c_str()) == 0) {
        std::ifstream out(outPath, std::ios::binary);
        for (std::string line; std::getline(out, line);) lines.push_back(line);
    }
    std::filesystem::remove_all(dir);
    return lines;
}

struct Shares {
    long cells = 0, exact = 0, raised = 0;  // raised: raised or flat as in the map
    long crossedRead = 0, rows = 0;         // rows read with cross viewing
    double Exact() const { return cells == 0 ? 0 : 100.0 * exact / static_cast<double>(cells); }
    double Raised() const { return cells == 0 ? 0 : 100.0 * raised / static_cast<double>(cells); }
    void Add(const Shares& s) {
        cells += s.cells;
        exact += s.exact;
        raised += s.raised;
        crossedRead += s.crossedRead;
        rows += s.rows;
    }
};

// Reveals the lines and scores the rows against the map, column k of both aligned: our builder
// and aa3d both write depth column k at character period + 1 + k. '?' and blank rows count wrong.
Shares Score(const std::vector<std::string>& lines, const Map& map, RevealOptions options = {}) {
    const std::vector<RevealedRow> rows = Reveal(lines, options);
    Shares s;
    for (std::size_t r = 0; r < map.size() && r < rows.size(); ++r) {
        ++s.rows;
        s.crossedRead += rows[r].reading.viewing == Viewing::Cross;
        for (int k = 0; k < kRowCells; ++k) {
            const char truth = map[r][static_cast<std::size_t>(k)];
            const std::string& shown = rows[r].depths;
            const char seen = k < static_cast<int>(shown.size())
                                  ? shown[static_cast<std::size_t>(k)]
                                  : kUnknownDepth;
            ++s.cells;
            s.exact += seen == truth;
            s.raised += seen != kUnknownDepth && (seen != '0') == (truth != '0');
        }
    }
    return s;
}

struct Floor {
    double exact, raised;
};

// One generator's way of writing, and the floors of its readings per map (in the order of
// Maps()).
struct Generator {
    const char* name;
    Ours ours;
    int step = 0;  // aa3d's, 0 for our builder
    std::string options;
    std::array<Floor, 5> floors;
};

void PrintRow(const char* name, const std::vector<Shares>& perMap) {
    std::printf("[ readings ] %-26s", name);
    for (const Shares& s : perMap) std::printf(" %5.1f (%5.1f)", s.Exact(), s.Raised());
    std::printf("\n");
}

std::vector<Generator> OurGenerators() {
    const Ours random, word{"Stereogramme"}, ascii{"", kRandomPeriod, RandomAlphabet::Ascii};
    auto crossed = [](Ours o) {
        o.cross = true;
        return o;
    };
    auto period = [](int p) { return Ours{"", p}; };
    return {
        {"ours random", random, 0, "", {{{94, 94}, {97, 97}, {98, 98}, {99, 99}, {98, 98}}}},
        {"ours word", word, 0, "", {{{94, 94}, {95, 95}, {97, 97}, {97, 97}, {96, 98}}}},
        {"ours --period 10",
         period(10),
         0,
         "",
         {{{94, 94}, {97, 97}, {98, 98}, {99, 99}, {97, 98}}}},
        {"ours --period 24",
         period(24),
         0,
         "",
         {{{99, 99}, {98, 98}, {99, 99}, {99, 99}, {98, 98}}}},
        {"ours --period 40",
         period(40),
         0,
         "",
         {{{99, 99}, {99, 99}, {99, 99}, {99, 99}, {98, 98}}}},
        {"ours ASCII", ascii, 0, "", {{{94, 94}, {97, 97}, {98, 98}, {99, 99}, {97, 98}}}},
        {"ours --cross",
         crossed(random),
         0,
         "",
         {{{95, 95}, {95, 95}, {97, 97}, {95, 97}, {95, 97}}}},
        {"ours --cross word",
         crossed(word),
         0,
         "",
         {{{83, 83}, {92, 93}, {96, 96}, {81, 95}, {91, 97}}}},
        {"ours --cross --period 10",
         crossed(period(10)),
         0,
         "",
         {{{99, 99}, {95, 96}, {99, 99}, {0, 0}, {93, 98}}}},
        {"ours --cross --period 24",
         crossed(period(24)),
         0,
         "",
         {{{96, 96}, {97, 97}, {99, 99}, {96, 98}, {96, 98}}}},
        {"ours --cross --period 40",
         crossed(period(40)),
         0,
         "",
         {{{99, 99}, {99, 99}, {99, 99}, {95, 99}, {98, 98}}}},
        {"ours --cross ASCII",
         crossed(ascii),
         0,
         "",
         {{{95, 95}, {95, 95}, {97, 97}, {96, 98}, {95, 97}}}},
    };
}

std::vector<Generator> Aa3dGenerators() {
    return {
        {"aa3d -s 8", {}, 8, "", {{{94, 94}, {74, 74}, {99, 99}, {80, 97}, {85, 94}}}},
        {"aa3d -s 10", {}, 10, "", {{{94, 94}, {98, 98}, {98, 98}, {99, 99}, {97, 98}}}},
        {"aa3d -s 12", {}, 12, "", {{{94, 94}, {95, 95}, {98, 98}, {99, 99}, {97, 98}}}},
        {"aa3d -s 16", {}, 16, "", {{{99, 99}, {98, 98}, {98, 98}, {99, 99}, {97, 98}}}},
        {"aa3d -s 20", {}, 20, "", {{{99, 99}, {97, 97}, {98, 98}, {99, 99}, {98, 98}}}},
        {"aa3d -s 30", {}, 30, "", {{{99, 99}, {98, 98}, {99, 99}, {99, 99}, {98, 98}}}},
        {"aa3d -s 12 -t",
         {},
         12,
         "-t Tiefbild",
         {{{94, 94}, {92, 92}, {98, 98}, {99, 99}, {97, 98}}}},
        {"aa3d -s 12 -d", {}, 12, "-d", {{{94, 94}, {95, 95}, {97, 97}, {99, 99}, {96, 98}}}},
        {"aa3d -s 12 -r", {}, 12, "-r", {{{94, 94}, {95, 95}, {98, 98}, {99, 99}, {97, 98}}}},
    };
}

void PrintHead() {
    std::printf("[ readings ] exact level %% (raised or flat %%), without reading options\n");
    std::printf("[ readings ] %-26s", "text");
    for (const NamedMap& m : Maps()) std::printf(" %13s", m.name);
    std::printf("\n");
}

void CheckGenerators(const std::vector<Generator>& generators, bool aa3d) {
    for (const Generator& g : generators) {
        std::vector<Shares> perMap;
        for (std::size_t m = 0; m < Maps().size(); ++m) {
            const Map& map = Maps()[m].map;
            Shares s;
            if (aa3d) {
                s = Score(BuildAa3d(map, g.step, g.options), map);
            } else {
                for (std::uint64_t seed = 1; seed <= 3; ++seed)
                    s.Add(Score(BuildOurs(g.ours, map, seed), map));
            }
            perMap.push_back(s);
            const Floor& floor = g.floors[m];
            EXPECT_GE(s.Exact(), floor.exact) << g.name << ", " << Maps()[m].name;
            EXPECT_GE(s.Raised(), floor.raised) << g.name << ", " << Maps()[m].name;
        }
        PrintRow(g.name, perMap);
    }
}

// A marked crossed line keeps the builder's rule, character j a copy of j - P + d (d the depth of
// cell j - P), with cell 0 at the lead instead of flat, and blanks in place of the lead's seed;
// only the columns whose copy came from there differ from what they copy.
TEST(RevealGenerators, MarkedCrossedLinesKeepTheBuildersRule) {
    std::mt19937 gen(8);
    std::uniform_int_distribution<int> level(0, 9), lead(1, 9);
    for (const int period : {10, 15, 24, 40}) {
        for (int trial = 0; trial < 50; ++trial) {
            SeededRandom random(static_cast<std::uint64_t>(trial));
            LineBuilder builder("", random, period);
            std::array<char, kRowCells> row;
            for (char& cell : row) cell = static_cast<char>('0' + level(gen));
            const int l = lead(gen);
            std::string line = builder.BuildLine(row);
            MarkCrossedLine(line.data(), static_cast<int>(line.size()), period, row, l);
            SCOPED_TRACE("period " + std::to_string(period) + ", lead " + std::to_string(l));
            ASSERT_EQ(line.substr(0, static_cast<std::size_t>(l)), std::string(l, ' '));
            ASSERT_NE(line[static_cast<std::size_t>(l)], ' ');
            ASSERT_EQ(line[static_cast<std::size_t>(period)], line[static_cast<std::size_t>(l)]);
            for (int j = period + 1; j < static_cast<int>(line.size()); ++j) {
                const int source =
                    j - period + DepthOf(row[static_cast<std::size_t>(j - period - 1)]);
                if (source < l) continue;
                ASSERT_EQ(line[static_cast<std::size_t>(j)], line[static_cast<std::size_t>(source)])
                    << "column " << j;
            }
        }
    }
}

TEST(RevealGenerators, OurTextReadsBack) {
    PrintHead();
    CheckGenerators(OurGenerators(), false);
}

TEST(RevealGenerators, Aa3dTextReadsBack) {
    if (access(kAa3d, X_OK) != 0) GTEST_SKIP() << kAa3d << " not installed (Debian: aa3d)";
    PrintHead();
    CheckGenerators(Aa3dGenerators(), true);
}

// Our crossed text read without --cross: a case reads back right when it is read with cross
// viewing and its raised-or-flat share is within a point of what --cross gives.
TEST(RevealGenerators, OurCrossedTextReadsBackCrossedUntold) {
    long cases = 0, right = 0;
    for (const Generator& g : OurGenerators()) {
        if (!g.ours.cross) continue;
        for (const NamedMap& m : Maps()) {
            for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                const std::vector<std::string> lines = BuildOurs(g.ours, m.map, seed);
                const Shares untold = Score(lines, m.map);
                const Shares told =
                    Score(lines, m.map, RevealOptions{0, CopySide::Either, Viewing::Cross});
                ++cases;
                const bool ok =
                    untold.crossedRead * 2 > untold.rows && untold.Raised() + 1 >= told.Raised();
                right += ok;
                if (!ok)
                    std::printf(
                        "[ crossed  ] %s, %s, seed %d: %.1f%% (%.1f%% told), %ld of %ld rows "
                        "crossed\n",
                        g.name, m.name, static_cast<int>(seed), untold.Raised(), told.Raised(),
                        untold.crossedRead, untold.rows);
            }
        }
    }
    std::printf("[ crossed  ] %ld of %ld crossed texts read back right without --cross\n", right,
                cases);
    EXPECT_GE(right * 100, cases * 95);
}

}  // namespace
}  // namespace tiefbild::engine::generators
