// tiefbild-build --reveal: stereograms the command line built come back as their depth maps,
// whatever encoding and line end they arrive in; so do other generators' (wide lines of any
// alphabet, crossed ones, aa3d's); the reading options and their faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/reveal.h"
#include "tests/cli/runcommand.h"
#include "text/cp1252.h"

namespace tiefbild::cli {
namespace {

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t stop = text.find(end, pos);
        EXPECT_NE(stop, std::string::npos) << "every line ends in the line end";
        if (stop == std::string::npos) break;
        lines.push_back(text.substr(pos, stop - pos));
        pos = stop + end.size();
    }
    return lines;
}

const std::string kPyramidPath = std::string(TIEFBILD_EXAMPLES_DIR) + "/pyramid.txt";

TEST(RevealCommand, BuiltPyramidComesBack) {
    std::ifstream file(kPyramidPath, std::ios::binary);
    ASSERT_TRUE(file) << kPyramidPath;
    const std::string fileBytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    const std::vector<std::string> map = Lines(fileBytes, "\r\n");
    ASSERT_EQ(map.size(), 20u);
    for (const std::string word : {"", "TextStereogram", "Stereogrammtechnik"}) {
        long columns = 0, correct = 0;
        for (const std::string seed : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
            SCOPED_TRACE("word '" + word + "' seed " + seed);
            std::vector<std::string> args = {"--seed", seed, kPyramidPath};
            if (!word.empty()) args.insert(args.begin(), {"--word", word});
            const RunResult built = RunCommand(args);
            ASSERT_EQ(built.exit, kExitOk);
            for (const bool crlf : {false, true}) {
                std::vector<std::string> revealArgs = {"--reveal", "-"};
                if (crlf) revealArgs.insert(revealArgs.begin(), "--crlf");
                const RunResult revealed = RunCommand(revealArgs, built.out);
                ASSERT_EQ(revealed.exit, kExitOk);
                EXPECT_EQ(revealed.err, "");
                const std::vector<std::string> rows = Lines(revealed.out, crlf ? "\r\n" : "\n");
                ASSERT_EQ(rows.size(), map.size());
                if (crlf) continue;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    const std::size_t reach = word.size() > 15 ? 80 - word.size() - 1 : 64;
                    ASSERT_EQ(rows[r].size(), reach);
                    for (std::size_t c = 0; c < reach; ++c) {
                        ++columns;
                        correct += rows[r][c] == (c < map[r].size() ? map[r][c] : '0');
                    }
                }
            }
        }
        const double share = 100.0 * static_cast<double>(correct) / static_cast<double>(columns);
        std::printf("[ reveal   ] pyramid.txt, word '%s': %.2f%% of %ld columns right\n",
                    word.c_str(), share, columns);
        EXPECT_GE(share, 99.0) << "word '" << word << "'";
    }
}

TEST(RevealCommand, WidthOptionAndArguments) {
    const std::string map = "0000000000000000\r\n0001111222233334444\r\n0055555500000000\r\n";
    const RunResult built = RunCommand({"--word", "TextStereogram", "--seed", "1"}, map);
    ASSERT_EQ(built.exit, kExitOk);
    const RunResult inferred = RunCommand({"--reveal"}, built.out);
    ASSERT_EQ(inferred.exit, kExitOk);
    ASSERT_EQ(Lines(inferred.out).size(), 3u);
    EXPECT_EQ(Lines(inferred.out)[1].substr(0, 19), "0001111222233334444");
    EXPECT_EQ(RunCommand({"--reveal", "--width", "15"}, built.out).out, inferred.out);
    EXPECT_EQ(RunCommand({"--reveal", "--period", "14"}, built.out).out, inferred.out);
    EXPECT_EQ(RunCommand({"--reveal", "--parallel", "--from-left"}, built.out).out, inferred.out);
    // The same lines read with the width of an 18-letter word: 60 columns, other depths.
    const RunResult wide = RunCommand({"--reveal", "--width=19"}, built.out);
    EXPECT_EQ(wide.exit, kExitOk);
    for (const std::string& row : Lines(wide.out)) {
        if (!row.empty()) {
            EXPECT_EQ(row.size(), 79u - 19u);
        }
    }
    EXPECT_NE(wide.out, inferred.out);

    const struct {
        std::vector<std::string> args;
        ArgumentError error;
        std::string message;
    } bad[] = {
        {{"--reveal", "--width", "4"}, ArgumentError::BadValue, "bad value in '--width 4'"},
        {{"--reveal", "--width", "42"}, ArgumentError::BadValue, "bad value in '--width 42'"},
        {{"--reveal", "--width", "16x"}, ArgumentError::BadValue, "bad value in '--width 16x'"},
        {{"--reveal", "--period", "3"}, ArgumentError::BadValue, "bad value in '--period 3'"},
        {{"--reveal", "--period", "41"}, ArgumentError::BadValue, "bad value in '--period 41'"},
        {{"--reveal", "--width"}, ArgumentError::MissingValue, "option '--width' needs a value"},
        {{"--reveal=1"}, ArgumentError::BadValue, "bad value in '--reveal=1'"},
        {{"--cross=1", "--reveal"}, ArgumentError::BadValue, "bad value in '--cross=1'"},
        // A period shapes building too (see BuildCommand.PeriodSetsTheRandomRepeat), but not a
        // word's stereogram.
        {{"--width", "16", "--word", "TextStereogram"},
         ArgumentError::Conflict,
         "option '--width' works only with random characters; a word repeats at its own length"},
        {{"--period", "16", "--word", "TextStereogram"},
         ArgumentError::Conflict,
         "option '--period' works only with random characters; a word repeats at its own length"},
        // The viewing shapes building too (see BuildCommand.CrossedBuildRevealsCrossed).
        {{"--cross", "--parallel"},
         ArgumentError::Exclusive,
         "options '--parallel' and '--cross' exclude each other"},
        {{"--from-right"},
         ArgumentError::Conflict,
         "option '--from-right' works only with --reveal"},
        {{"--verbose"}, ArgumentError::Conflict, "option '--verbose' works only with --reveal"},
        {{"--reveal", "--width", "16", "--period", "15"},
         ArgumentError::Exclusive,
         "options '--width' and '--period' exclude each other"},
        {{"--reveal", "--cross", "--parallel"},
         ArgumentError::Exclusive,
         "options '--parallel' and '--cross' exclude each other"},
        {{"--from-right", "--reveal", "--from-left"},
         ArgumentError::Exclusive,
         "options '--from-left' and '--from-right' exclude each other"},
        {{"--reveal", "--word", "TextStereogram"},
         ArgumentError::Conflict,
         "option '--word' has no use with --reveal"},
        {{"--seed", "3", "--reveal"},
         ArgumentError::Conflict,
         "option '--seed' has no use with --reveal"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseArguments(c.args).error, c.error);
        const RunResult r = RunCommand(c.args, built.out);
        EXPECT_EQ(r.exit, kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tiefbild-build: " + c.message + "\nTry 'tiefbild-build --help'.\n");
    }
    const ParsedArguments ok = ParseArguments(
        {"--reveal", "--width", "13", "--crlf", "--cross", "--from-right", "--verbose", "s.txt"});
    EXPECT_EQ(ok.error, ArgumentError::None);
    EXPECT_TRUE(ok.options.reveal);
    EXPECT_EQ(ok.options.period, 12);
    EXPECT_EQ(ok.options.viewing, engine::Viewing::Cross);
    EXPECT_EQ(ok.options.side, engine::CopySide::Right);
    EXPECT_TRUE(ok.options.verbose);
    EXPECT_EQ(ok.options.path, "s.txt");
    const RunResult help = RunCommand({"--help"});
    for (const char* option : {"--reveal", "--width W", "--period P", "--cross", "--parallel",
                               "--from-left", "--from-right", "--verbose"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

// A text stereogram another generator could have made: the background repeats `pattern` (of
// period characters, UTF-8) and each row has the rectangle [from, to) at level `level`, copied
// from the left with parallel viewing, `width` characters to a line.
std::string OtherGenerator(const std::vector<std::string>& pattern, int width, int rows, int from,
                           int to, int level) {
    const int p = static_cast<int>(pattern.size());
    std::string text;
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::size_t> pick(0, pattern.size() - 1);
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> line;
        for (int j = 0; j < width; ++j) {
            const int k = j - p - 1;  // the depth column
            const int d = r > 0 && r + 1 < rows && k >= from && k < to ? level : 0;
            line.push_back(j < p ? pattern[pick(gen)] : line[static_cast<std::size_t>(j - p + d)]);
        }
        for (const std::string& c : line) text += c;
        text += "\n";
    }
    return text;
}

TEST(RevealCommand, ReadsWideLinesOfAnyAlphabet) {
    // Cyrillic, box drawing and emoji, none of them in Windows-1252, in lines of 120 to 4000
    // characters, with a title above: the rows come back as wide as the lines allow, the title
    // blank.
    const struct {
        const char* name;
        std::vector<std::string> alphabet;
        int width, period;
    } cases[] = {
        {"Cyrillic",
         {"\u0416", "\u0411", "\u042F", "\u0448", "\u0444", "\u0429", "\u0434", "\u0436", "\u043B",
          "\u042E", "\u0446", "\u0413"},
         120,
         12},
        {"box drawing",
         {"\u2500", "\u2502", "\u250C", "\u2510", "\u2514", "\u2518", "\u251C", "\u2524", "\u252C",
          "\u2534", "\u253C", "\u2550", "\u2551", "\u2554", "\u2557", "\u255A", "\u255D", "\u256C"},
         200,
         18},
        {"emoji",
         {"\U0001F600", "\U0001F601", "\U0001F602", "\U0001F603", "\U0001F604", "\U0001F605",
          "\U0001F606", "\U0001F607", "\U0001F608", "\U0001F609", "\U0001F60A", "\U0001F60B",
          "\U0001F60C", "\U0001F60D"},
         4000,
         14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int p = static_cast<int>(c.alphabet.size());
        const std::string text = "Can you see it?\n" + OtherGenerator(c.alphabet, c.width, 12,
                                                                      c.width / 4, c.width / 2, 3);
        const RunResult r = RunCommand({"--reveal", "--verbose"}, text);
        ASSERT_EQ(r.exit, kExitOk) << r.err;
        const std::vector<std::string> rows = Lines(r.out);
        ASSERT_EQ(rows.size(), 13u);
        EXPECT_EQ(rows[0], "") << "the title";
        const std::size_t columns = static_cast<std::size_t>(c.width - p - 1);
        long right = 0, cells = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), columns);
            for (std::size_t k = 0; k < columns; ++k) {
                const int row = static_cast<int>(i) - 1;
                const bool raised = row > 0 && row + 1 < 12 && static_cast<int>(k) >= c.width / 4 &&
                                    static_cast<int>(k) < c.width / 2;
                right += rows[i][k] == (raised ? '3' : '0');
                ++cells;
            }
        }
        EXPECT_GE(right * 100, cells * 99) << right << " of " << cells;
        EXPECT_NE(r.err.find("period " + std::to_string(p) + " "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("copies from the left, parallel viewing"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("13 lines, 1 blank"), std::string::npos) << r.err;
    }
}

// This program's --cross output reads back crossed without --cross: its lines start with blanks
// where the random characters would, which no parallel text of ours has. A map of strokes at level
// 4 and a rectangle at level 7, with random characters, a word and another period. (A raised area
// at the very left edge loses the first few columns: their copies came from where the blanks are.)
TEST(RevealCommand, OwnCrossedTextReadsBackUntold) {
    std::string map;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 64; ++column) {
            const bool letter =
                row >= 4 && row < 20 && column % 16 >= 6 && column % 16 < 11 && column < 36;
            const bool box = row >= 6 && row < 18 && column >= 42 && column < 60;
            map += box ? '7' : letter ? '4' : '0';
        }
        map += '\n';
    }
    for (const std::vector<std::string>& build :
         {std::vector<std::string>{"--seed", "5", "--cross"},
          std::vector<std::string>{"--seed", "5", "--cross", "--word", "Tiefenbildner"},
          std::vector<std::string>{"--seed", "5", "--cross", "--period", "24"}}) {
        SCOPED_TRACE(testing::PrintToString(build));
        const RunResult built = RunCommand(build, map);
        ASSERT_EQ(built.exit, kExitOk);
        const RunResult untold = RunCommand({"--reveal", "--verbose"}, built.out);
        ASSERT_EQ(untold.exit, kExitOk) << untold.err;
        const std::vector<std::string> rows = Lines(untold.out), truth = Lines(map);
        ASSERT_EQ(rows.size(), truth.size());
        long right = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t k = 0; k < 64; ++k)
                right += k < rows[r].size() && rows[r][k] == truth[r][k];
        }
        // Where two levels give the very same characters an edge can move (92.7% with period 24,
        // as --reveal --cross read this text before it was marked); read as parallel, 25%.
        EXPECT_GE(right * 100, 24 * 64 * 92) << untold.out;
        EXPECT_NE(untold.err.find("cross viewing (nearer repeats wider), levels counted from 7 "
                                  "(viewing sure: this program's crossed lines"),
                  std::string::npos)
            << untold.err;
    }
}

// Noise over two symbols fits every reading about as well as chance: no map, and the exit status
// and one line say no stereogram was found; --verbose tells per row how it fits against chance.
TEST(RevealCommand, NoiseIsNoStereogram) {
    std::mt19937 gen(2);
    std::string noise;
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 80; ++column) noise += "ab"[gen() % 2];
        noise += '\n';
    }
    const RunResult r = RunCommand({"--reveal"}, noise);
    EXPECT_EQ(r.exit, kExitNoStereogram);
    EXPECT_EQ(r.out, std::string(40, '\n'));
    EXPECT_EQ(r.err,
              "tiefbild-build: standard input: no stereogram found: no line fits a reading better "
              "than chance\n");
    const RunResult verbose = RunCommand({"--reveal", "--verbose"}, noise);
    EXPECT_EQ(verbose.exit, kExitNoStereogram);
    const std::vector<std::string> told = Lines(verbose.err);
    const long rowLines = std::count_if(told.begin(), told.end(), [](const std::string& line) {
        return line.starts_with("tiefbild-build: row ") && line.ends_with(" (blank)") &&
               line.find(" by chance, ") != std::string::npos;
    });
    EXPECT_EQ(rowLines, 40) << verbose.err;
    EXPECT_NE(verbose.err.find("40 left blank as fitting no better than chance"), std::string::npos)
        << verbose.err;
}

TEST(RevealCommand, ReadsTheOtherConventionsWhenTold) {
    // A crossed stereogram read as one: the raised rectangle comes back raised, whether reveal
    // finds the viewing itself or is told; told the other viewing, it cannot read the rectangle.
    std::vector<std::string> letters;
    for (char c = 'A'; c < 'A' + 16; ++c) letters.push_back(std::string(1, c));
    std::string crossed;
    {
        const int p = 16;
        std::mt19937 gen(9);
        std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
        for (int r = 0; r < 10; ++r) {
            std::string line;
            for (int j = 0; j < 90; ++j) {
                const int k = j - p - 1;
                const int d = r >= 2 && r < 8 && k >= 20 && k < 50 ? 4 : 0;
                const int from = j - (p + d);
                line += j < p || from < 0 ? letters[pick(gen)][0]
                                          : line[static_cast<std::size_t>(from)];
            }
            crossed += line + "\n";
        }
    }
    const RunResult found = RunCommand({"--reveal", "--verbose"}, crossed);
    EXPECT_NE(found.err.find("cross viewing"), std::string::npos) << found.err;
    EXPECT_EQ(RunCommand({"--reveal", "--cross"}, crossed).out, found.out);
    EXPECT_EQ(Lines(found.out)[4].substr(20, 30), std::string(30, '4'));
    const RunResult parallel = RunCommand({"--reveal", "--parallel"}, crossed);
    EXPECT_EQ(parallel.exit, kExitOk);
    EXPECT_NE(Lines(parallel.out)[4].substr(20, 30), std::string(30, '4'));
}

TEST(RevealCommand, ReadsAnyEncodingAndLineEnd) {
    const RunResult built =
        RunCommand({"--seed", "12"}, "0000\r\n0123456789\r\n\r\n5555555555555555\r\n");
    ASSERT_EQ(built.exit, kExitOk);
    const RunResult plain = RunCommand({"--reveal"}, built.out);
    ASSERT_EQ(plain.exit, kExitOk);
    ASSERT_EQ(Lines(plain.out).size(), 4u);
    EXPECT_EQ(Lines(plain.out)[1].substr(0, 10), "0123456789");

    std::string crlf, cr, cp1252;
    for (char c : built.out) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const std::string& line : Lines(built.out)) cp1252 += *text::Utf8ToCp1252(line) + "\n";
    for (const std::string& input : {crlf, cr, cp1252, "\xEF\xBB\xBF" + built.out,
                                     built.out.substr(0, built.out.size() - 1)}) {
        SCOPED_TRACE(testing::PrintToString(input));
        EXPECT_EQ(RunCommand({"--reveal"}, input).out, plain.out);
    }

    // Input is read in pieces of 64 KiB; a CR LF split between two pieces is still one line end.
    std::string split = std::string(17, 'x') + "\r\n", lfOnly = std::string(17, 'x') + "\n";
    while (split.size() < 70'000) {
        split += std::string(80, 'x') + "\r\n";
        lfOnly += std::string(80, 'x') + "\n";
    }
    ASSERT_EQ(split.substr(65535, 2), "\r\n");
    EXPECT_EQ(RunCommand({"--reveal"}, split).out, RunCommand({"--reveal"}, lfOnly).out);
}

TEST(RevealCommand, GarbageGivesBlankRowsNotACrash) {
    // Noise, in lines of up to 200 bytes: no line fits a stereogram, every row comes out blank,
    // and the exit status and one line say that no stereogram was found.
    std::mt19937 gen(4);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage;
    for (int i = 0, run = 0; i < 100'000; ++i) {
        const char c = run == 200 ? '\n' : static_cast<char>(byte(gen));
        run = c == '\n' || c == '\r' ? 0 : run + 1;
        garbage += c;
    }
    const RunResult r = RunCommand({"--reveal"}, garbage);
    EXPECT_EQ(r.exit, kExitNoStereogram);
    EXPECT_EQ(r.err,
              "tiefbild-build: standard input: no stereogram found: no line fits a reading better "
              "than chance\n");
    const long lineEnds = std::count(garbage.begin(), garbage.end(), '\n') +
                          std::count(garbage.begin(), garbage.end(), '\r');
    const std::vector<std::string> rows = Lines(r.out);
    EXPECT_LE(static_cast<long>(rows.size()), lineEnds + 1);
    EXPECT_GT(static_cast<long>(rows.size()), lineEnds / 2) << "CR LF pairs are rare in noise";
    long blank = 0;
    for (const std::string& row : rows) {
        for (char c : row) ASSERT_TRUE(c == '?' || (c >= '0' && c <= '9')) << static_cast<int>(c);
        blank += row.empty();
    }
    EXPECT_GE(blank * 100, static_cast<long>(rows.size()) * 99);
    EXPECT_EQ(RunCommand({"--reveal"}, "").out, "");
    EXPECT_EQ(RunCommand({"--reveal"}, "\n\n").out, "\n\n");

    const RunResult missing = RunCommand({"--reveal", "/nonexistent/stereo.txt"});
    EXPECT_EQ(missing.exit, kExitIo);
    EXPECT_EQ(missing.err, "tiefbild-build: /nonexistent/stereo.txt: No such file or directory\n");
}

TEST(RevealCommand, LineLongerThanRevealReadsEndsTheRun) {
    // Reveal reads lines of up to 4096 characters; a longer one ends the run, so that text
    // without line ends (/dev/zero) is never gathered in memory. The lines before it are
    // revealed as if the text ended there.
    const RunResult built = RunCommand({"--seed", "3"}, "0123\r\n5555\r\n");
    ASSERT_EQ(built.exit, kExitOk);
    const std::string rows = RunCommand({"--reveal"}, built.out).out;
    ASSERT_EQ(Lines(rows).size(), 2u);
    const std::string euro = "\xE2\x82\xAC";       // one character, three bytes of UTF-8
    const std::string emoji = "\xF0\x9F\x98\x80";  // one character, four bytes
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    auto tooLong = [](int line) {
        return "tiefbild-build: standard input: line " + std::to_string(line) +
               " has more than 4096 characters; reveal reads lines of at most that many\n";
    };
    // A line of one character repeated is no stereogram: read whole, reveal says so.
    const std::string none =
        "tiefbild-build: standard input: no stereogram found: no line fits a reading better than "
        "chance\n";
    const struct {
        const char* name;
        std::string input;
        int exit;
        std::string out, err;
    } cases[] = {
        {"4096 characters", std::string(4096, 'x') + "\n", kExitNoStereogram, "\n", none},
        {"4097 characters", std::string(4097, 'x') + "\n", kExitIo, "", tooLong(1)},
        {"4096 in UTF-8", times(euro, 4096), kExitNoStereogram, "\n", none},
        {"4096 emoji after a byte order mark", "\xEF\xBB\xBF" + times(emoji, 4096),
         kExitNoStereogram, "\n", none},
        {"4097 in UTF-8", times(euro, 4097) + "\r\n", kExitIo, "", tooLong(1)},
        {"4097 bytes of Windows-1252", std::string(4097, '\x80'), kExitIo, "", tooLong(1)},
        {"after built lines", built.out + std::string(5000, 'x') + "\n" + built.out, kExitIo, rows,
         tooLong(3)},
        {"lines counted across CR LF", "\r\n\r\r\n" + std::string(20000, 'y'), kExitIo, "\n\n\n",
         tooLong(4)},
        {"a megabyte of NUL", std::string(1 << 20, '\0'), kExitIo, "", tooLong(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = RunCommand({"--reveal"}, c.input);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// aa3d, Debian's ASCII-art stereogram generator (installed by ./test; skipped without it), over
// steps 8 to 24 and widths 40 to 160: maps of one to three raised rectangles of the levels a
// step can show (below the step, and not one whose repeat divides the step, which no reader can
// tell from the background after it). aa3d copies from the left with parallel viewing and reads
// depth column k at character step + 1 + k, as reveal counts its columns, so the maps align as
// they are. It writes one flat row more than the map has, which is left out.
TEST(RevealCommand, ReadsAa3d) {
    const std::string aa3d = "/usr/bin/aa3d";
    if (access(aa3d.c_str(), X_OK) != 0) GTEST_SKIP() << aa3d << " not installed (Debian: aa3d)";
    const auto dir =
        std::filesystem::temp_directory_path() / ("tiefbild-aa3d-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937 gen(12);
    auto uniform = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    long allRight = 0, allCells = 0;
    std::printf("[ aa3d     ] raised/flat cells right by step (rows) and width (columns), %%\n");
    std::printf("[ aa3d     ] step");
    const int widths[] = {40, 80, 120, 160};
    for (int width : widths) std::printf(" %6d", width);
    std::printf("\n");
    for (const int step : {8, 10, 12, 14, 16, 18, 20, 24}) {
        std::vector<int> levels;
        for (int d = 1; d <= std::min(9, step - 2); ++d) {
            if (step % (step - d) != 0) levels.push_back(d);
        }
        std::printf("[ aa3d     ] %4d", step);
        for (const int width : widths) {
            const int columns = width - step - 1;
            std::vector<std::string> map(20, std::string(static_cast<std::size_t>(columns), '0'));
            for (int n = uniform(1, 3); n > 0; --n) {
                const int w = uniform(std::max(2, columns / 6), std::max(2, columns / 2));
                const int h = uniform(4, 16), x = uniform(0, columns - w), y = uniform(0, 20 - h);
                const char level = static_cast<char>(
                    '0' + levels[static_cast<std::size_t>(uniform(0, levels.size() - 1))]);
                for (int r = y; r < y + h; ++r) map[r].replace(x, w, w, level);
            }
            const auto mapPath = dir / "map.txt", outPath = dir / "out.txt";
            {
                std::ofstream file(mapPath);
                for (const std::string& row : map) file << row << "\n";
            }
            const std::string command = aa3d + " -s " + std::to_string(step) + " -w " +
                                        std::to_string(width) + " < '" + mapPath.string() +
                                        "' > '" + outPath.string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            std::ifstream out(outPath, std::ios::binary);
            const std::string stereogram((std::istreambuf_iterator<char>(out)),
                                         std::istreambuf_iterator<char>());
            const RunResult revealed = RunCommand({"--reveal"}, stereogram);
            ASSERT_EQ(revealed.exit, kExitOk);
            const std::vector<std::string> rows = Lines(revealed.out);
            ASSERT_GE(rows.size(), map.size());
            long right = 0, cells = 0;
            for (std::size_t r = 0; r < map.size(); ++r) {
                for (int k = 0; k < columns; ++k) {
                    const char shown = k < static_cast<int>(rows[r].size()) ? rows[r][k] : '?';
                    right += shown != '?' && (shown != '0') == (map[r][k] != '0');
                    ++cells;
                }
            }
            std::printf(" %6.1f", 100.0 * static_cast<double>(right) / static_cast<double>(cells));
            EXPECT_GE(right * 100, cells * 90) << "step " << step << ", width " << width;
            allRight += right;
            allCells += cells;
        }
        std::printf("\n");
    }
    std::printf("[ aa3d     ] all: %.2f%% of %ld cells right\n",
                100.0 * static_cast<double>(allRight) / static_cast<double>(allCells), allCells);
    EXPECT_GE(allRight * 100, allCells * 97);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tiefbild::cli
