#include "cli/buildcommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/builder.h"
#include "engine/depthfile.h"
#include "tests/cli/failingoutput.h"
#include "tests/cli/runcommand.h"
#include "text/cp1252.h"

namespace tiefbild::cli {
namespace {

TEST(BuildCommand, ParsesArguments) {
    ParsedArguments p = ParseArguments({});
    EXPECT_EQ(p.error, ArgumentError::None);
    EXPECT_EQ(p.options.path, "-");
    EXPECT_FALSE(p.options.seed.has_value());

    p = ParseArguments({"--seed", "42", "--word", "ABCDEFGHIJKL", "--crlf", "map.txt"});
    EXPECT_EQ(p.error, ArgumentError::None);
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(p.options.word, "ABCDEFGHIJKL");
    EXPECT_TRUE(p.options.crlf);
    EXPECT_EQ(p.options.path, "map.txt");

    EXPECT_EQ(ParseArguments({"--seed=18446744073709551615"}).options.seed, 18446744073709551615u);
    EXPECT_EQ(ParseArguments({"--", "-x"}).options.path, "-x");

    const struct {
        std::vector<std::string> args;
        ArgumentError error;
    } bad[] = {
        {{"--seed", "x"}, ArgumentError::BadValue},
        {{"--seed", "-1"}, ArgumentError::BadValue},
        {{"--seed", "18446744073709551616"}, ArgumentError::BadValue},
        {{"--seed"}, ArgumentError::MissingValue},
        {{"--crlf=1"}, ArgumentError::BadValue},
        {{"--bogus"}, ArgumentError::UnknownOption},
        {{"a.txt", "b.txt"}, ArgumentError::ExtraOperand},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseArguments(c.args).error, c.error);
    }
}

// What the program's output box would hold for the file, as UTF-8 lines ending in LF.
std::string ExpectedOutput(const std::string& fileBytes, const std::string& word,
                           std::uint64_t seed) {
    engine::SeededRandom random(seed);
    const std::string box =
        engine::BuildStereogram(engine::NormaliseDepthFile(fileBytes), word, random);
    std::string lf;
    for (char c : box) {
        if (c != '\r') lf += c;
    }
    return text::Cp1252ToUtf8(lf);
}

TEST(BuildCommand, StreamsTheEngineOutputAsUtf8) {
    // Larger than the read chunk, so rows and CR LF pairs are split between chunks.
    std::mt19937 gen(8);
    std::uniform_int_distribution<int> digit(0, 9), length(0, 70), ending(0, 2);
    std::string file;
    while (file.size() < 300'000) {
        for (int c = length(gen); c > 0; --c) file += static_cast<char>('0' + digit(gen));
        file += ending(gen) == 0 ? "\r\n" : ending(gen) == 1 ? "\n" : "\r";
    }
    const RunResult random = RunCommand({"--seed", "77"}, file);
    EXPECT_EQ(random.exit, kExitOk);
    EXPECT_TRUE(random.out == ExpectedOutput(file, "", 77));  // too large to print
    EXPECT_EQ(random.err, "");

    // The word arrives as UTF-8 and is built in Windows-1252: "€" is the single byte 0x80.
    const RunResult word = RunCommand({"--word", "€BCDEFGHIJKLM", "--seed", "1", "-"}, file);
    EXPECT_EQ(word.exit, kExitOk);
    EXPECT_TRUE(word.out == ExpectedOutput(file,
                                           "\x80"
                                           "BCDEFGHIJKLM",
                                           1));

    const RunResult crlf = RunCommand({"--crlf", "--seed", "77"}, file);
    std::string withCrLf;
    for (char c : random.out) withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(crlf.out == withCrLf);
}

TEST(BuildCommand, SameSeedSameBytesAndAnyLineEnd) {
    const RunResult first = RunCommand({"--seed", "5"}, "0123\r\n4567\r\n");
    EXPECT_EQ(first.exit, kExitOk);
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 2);
    for (const std::string input :
         {"0123\r\n4567\r\n", "0123\n4567\n", "0123\r4567\r", "0123\r\n4567"}) {
        SCOPED_TRACE(testing::PrintToString(input));
        EXPECT_EQ(RunCommand({"--seed", "5"}, input).out, first.out);
    }
    EXPECT_NE(RunCommand({"--seed", "6"}, "0123\r\n4567\r\n").out, first.out);
}

// Bytes built before the pattern width became a choice, held so that no later change of the
// builder moves the characters a seed gives: every level in every column, and a band of 9 that
// reaches the last column.
TEST(BuildCommand, SeedKeepsTheBytesItGaveBefore) {
    const std::string map =
        "0123456789012345678901234567890123456789012345678901234567899999\n"
        "0000055555555550000000000999999999900000000000000000000000000000\n";
    const std::string random =
        "i\u00B6\u2018\u00CC\\\u00BEc\u00EF\u00CD2\u201Esdk*i\u00B6\u00CC\u00BE\u00EF2ski\u00CC"
        "\u00EFski\u00CC\u00EFsi\u00EFk\u00CCsi\u00EFk\u00CCs\u00EF\u00CCiks\u00EF\u00CCiks\u00CCk"
        "\u00EFis\u00CCk\u00EFiski\u00CC\u00EFski\u00CC\u00EFsi\u00EFk\u00CC\u00EFsi\u00EF\n"
        "\u00B7\u00D9s\u2018\u00A6Wt\u02DCM\u00B5\u201D\u00FD\u00EF\u00E8)"
        "\u00B7\u00D9s\u2018\u00A6W"
        "\u00FD\u00EF\u00E8)\u00B7\u00D9s\u2018\u00A6W\u00D9s\u2018\u00A6W\u00FD\u00EF\u00E8)"
        "\u00B7W"
        "\u00FD\u00EF\u00E8)\u00B7W\u00FD\u00EF\u00E8\u00FD\u00EF\u00E8)\u00B7W\u00FD\u00EF\u00E8)"
        "\u00B7W\u00FD\u00EF\u00E8\u00FD\u00EF\u00E8)\u00B7W\u00FD\u00EF\u00E8)"
        "\u00B7W\u00FD\u00EF\n";
    const std::string word =
        "Tiefbild-WortTifidWrTfdrrTfdrfrTdffrTdfTfrdTTfrdTrTfdrrTfdrfrTdffrTdfTfrdTfrdT\n"
        "Tiefbild-WortTiefbirtTiefbirtfbirtTiefbiefbiefbieefbiefbiefbieefbiefbiefbieefb\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--seed", "2026"}, random},
        {{"--seed", "2026", "--word", "Tiefbild-Wort"}, word},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult r = RunCommand(c.args, map);
        EXPECT_EQ(r.exit, kExitOk) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

// The lines of a built text in Windows-1252, one byte a column.
std::vector<std::string> BuiltLines(const std::string& utf8) {
    std::vector<std::string> lines;
    const std::optional<std::string> bytes = text::Utf8ToCp1252(utf8);
    EXPECT_TRUE(bytes.has_value()) << "the output is UTF-8 of Windows-1252 characters";
    if (!bytes) return lines;
    for (std::size_t pos = 0, end; (end = bytes->find('\n', pos)) != std::string::npos;
         pos = end + 1)
        lines.push_back(bytes->substr(pos, end - pos));
    return lines;
}

// --period P: the background of random characters repeats every P columns on every line, each
// of the 64 depth columns still gets its place (lines of P + 65), the usual period gives the
// bytes it always gave, and reveal reads the text back with the same --period P.
TEST(BuildCommand, PeriodSetsTheRandomRepeat) {
    std::string map;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < engine::kRowCells; ++column) {
            // Two areas side by side, the nearer one reaching the last column.
            const bool raised = row >= 4 && row < 20 && column >= 8 && column < 30;
            const bool nearer = row >= 8 && row < 16 && column >= 40;
            map += nearer ? '9' : raised ? '4' : '0';
        }
        map += '\n';
    }
    const std::string usual = RunCommand({"--seed", "8"}, map).out;
    EXPECT_EQ(RunCommand({"--seed", "8", "--period", "15"}, map).out, usual);
    EXPECT_EQ(RunCommand({"--seed", "8", "--width=16"}, map).out, usual);
    EXPECT_EQ(RunCommand({"--seed", "8", "--word", "", "--period", "15"}, map).out, usual);

    for (const int period : {10, 11, 15, 16, 24, 39, 40}) {
        SCOPED_TRACE("period " + std::to_string(period));
        const std::string p = std::to_string(period);
        const RunResult built = RunCommand({"--seed", "8", "--period", p}, map);
        ASSERT_EQ(built.exit, kExitOk) << built.err;
        EXPECT_EQ(RunCommand({"--seed", "8", "--width", std::to_string(period + 1)}, map).out,
                  built.out);
        const std::vector<std::string> lines = BuiltLines(built.out);
        ASSERT_EQ(lines.size(), 24u);
        for (std::size_t r = 0; r < lines.size(); ++r) {
            ASSERT_EQ(lines[r].size(), static_cast<std::size_t>(period + 65)) << "line " << r;
            // Flat rows repeat whole; the rest repeat up to where the raised area starts.
            const std::size_t flatUpTo =
                r < 4 || r >= 20 ? lines[r].size() : static_cast<std::size_t>(period + 9);
            for (std::size_t j = static_cast<std::size_t>(period); j < flatUpTo; ++j)
                ASSERT_EQ(lines[r][j], lines[r][j - static_cast<std::size_t>(period)])
                    << "line " << r << " column " << j;
        }
        const RunResult revealed = RunCommand({"--reveal", "--period", p}, built.out);
        ASSERT_EQ(revealed.exit, kExitOk) << revealed.err;
        EXPECT_EQ(revealed.out, map);
    }
}

// --cross builds for crossed eyes: reveal reads the text back as the map when told --cross, and
// as the map turned round (the nearest level where the background was) when not; with a word
// and a chosen period as well. Maps whose background is level 0, as drawn maps have.
TEST(BuildCommand, CrossedBuildRevealsCrossed) {
    std::ifstream file(std::string(TIEFBILD_EXAMPLES_DIR) + "/pyramid.txt", std::ios::binary);
    ASSERT_TRUE(file);
    std::string pyramid;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pyramid += line +
                   std::string(static_cast<std::size_t>(engine::kRowCells) - line.size(), '0') +
                   "\n";
    }
    std::string areas;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < engine::kRowCells; ++column) {
            const bool raised = row >= 4 && row < 20 && column >= 8 && column < 30;
            const bool nearer = row >= 8 && row < 16 && column >= 40;
            areas += nearer ? '9' : raised ? '4' : '0';
        }
        areas += '\n';
    }
    const auto turnedRound = [](const std::string& map) {
        const char highest = *std::max_element(map.begin(), map.end());
        std::string turned = map;
        for (char& c : turned) {
            if (c != '\n') c = static_cast<char>('0' + (highest - c));
        }
        return turned;
    };
    // Reveal's own limits (an edge may move by a column where two levels give the same
    // characters) leave the pyramid's many edges a little short of whole.
    const auto share = [](const std::string& revealed, const std::string& map) {
        std::size_t right = 0;
        for (std::size_t i = 0; i < std::min(revealed.size(), map.size()); ++i)
            right += revealed[i] == map[i];
        return revealed.size() == map.size()
                   ? 100.0 * static_cast<double>(right) / static_cast<double>(map.size())
                   : 0.0;
    };
    const struct {
        std::string name;
        const std::string& map;
        std::vector<std::string> build;
        double least;  // percent of the cells revealed right
    } cases[] = {
        {"pyramid", pyramid, {"--seed", "4", "--cross"}, 99.0},
        {"areas", areas, {"--seed", "4", "--cross"}, 100.0},
        {"areas, period 24", areas, {"--seed", "4", "--cross", "--period", "24"}, 100.0},
        {"pyramid, word", pyramid, {"--cross", "--word", "TextStereogram"}, 98.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult built = RunCommand(c.build, c.map);
        ASSERT_EQ(built.exit, kExitOk) << built.err;
        EXPECT_NE(built.out, RunCommand({"--seed", "4"}, c.map).out);
        EXPECT_GE(share(RunCommand({"--reveal", "--cross"}, built.out).out, c.map), c.least);
        EXPECT_GE(share(RunCommand({"--reveal", "--parallel"}, built.out).out, turnedRound(c.map)),
                  c.least);
    }
    // --parallel is the usual build.
    EXPECT_EQ(RunCommand({"--seed", "4", "--parallel"}, areas).out,
              RunCommand({"--seed", "4"}, areas).out);
}

TEST(BuildCommand, RefusesPeriodsItCannotBuild) {
    const std::string range =
        "': random characters repeat every 10 to 40 columns (--width 11 to 41); 15 without it";
    const struct {
        std::vector<std::string> args;
        ArgumentError error;
        std::string message;
    } cases[] = {
        {{"--period", "9"}, ArgumentError::BuildPeriod, "option '--period 9" + range},
        {{"--period", "41"}, ArgumentError::BuildPeriod, "option '--period 41" + range},
        {{"--period", "0"}, ArgumentError::BuildPeriod, "option '--period 0" + range},
        {{"--period=-15"}, ArgumentError::BuildPeriod, "option '--period -15" + range},
        {{"--period", "4"}, ArgumentError::BuildPeriod, "option '--period 4" + range},
        {{"--width", "10"}, ArgumentError::BuildPeriod, "option '--width 10" + range},
        {{"--width", "42"}, ArgumentError::BuildPeriod, "option '--width 42" + range},
        {{"--width", "-2147483648"},
         ArgumentError::BuildPeriod,
         "option '--width -2147483648" + range},
        {{"--period", "15x"}, ArgumentError::BadValue, "bad value in '--period 15x'"},
        {{"--period", "99999999999"},
         ArgumentError::BadValue,
         "bad value in '--period 99999999999'"},
        {{"--period"}, ArgumentError::MissingValue, "option '--period' needs a value"},
        {{"--word", "TextStereogram", "--period", "15"},
         ArgumentError::Conflict,
         "option '--period' works only with random characters; a word repeats at its own length"},
        {{"--period", "15", "--width", "16"},
         ArgumentError::Exclusive,
         "options '--width' and '--period' exclude each other"},
        // Reveal reads periods building cannot make, and no others.
        {{"--reveal", "--period", "40"}, ArgumentError::None, ""},
        {{"--reveal", "--period", "4"}, ArgumentError::None, ""},
        {{"--reveal", "--period", "0"}, ArgumentError::BadValue, "bad value in '--period 0'"},
        {{"--reveal", "--width", "0"}, ArgumentError::BadValue, "bad value in '--width 0'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseArguments(c.args).error, c.error);
        const RunResult r = RunCommand(c.args, "0123\n");
        if (c.error == ArgumentError::None) {
            // "0123" is a map, no stereogram: reveal reads it and says so.
            EXPECT_EQ(r.exit, c.args[0] == "--reveal" ? kExitNoStereogram : kExitOk) << r.err;
            continue;
        }
        EXPECT_EQ(r.exit, kExitUsage);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tiefbild-build: " + c.message + "\nTry 'tiefbild-build --help'.\n");
    }
}

TEST(BuildCommand, BinaryInputBuildsLikeTheProgram) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string file;
    for (int i = 0; i < 200'000; ++i) file += static_cast<char>(byte(gen));
    const RunResult r = RunCommand({"--seed", "9"}, file);
    EXPECT_EQ(r.exit, kExitOk);
    EXPECT_TRUE(r.out == ExpectedOutput(file, "", 9));
    EXPECT_FALSE(r.out.empty());
}

TEST(BuildCommand, RefusesWordsTheStereogramCannotUse) {
    // Characters that do not print as one cell would shift the columns of every line: CR and LF
    // would even break each line in two. Each refusal is one line that gives the allowed range.
    const std::string range = "the word needs 12 to 18 characters that print as one sign each";
    const struct {
        std::string word;
        std::string message;  // empty: the word is taken
    } cases[] = {
        {"short", "the word has 5 characters; it needs 12 to 18 (or none, for random characters)"},
        {std::string(11, 'x'),
         "the word has 11 characters; it needs 12 to 18 (or none, for random characters)"},
        {std::string(19, 'x'),
         "the word has 19 characters; it needs 12 to 18 (or none, for random characters)"},
        {std::string(12, 'x'), ""},
        {std::string(18, 'x'), ""},
        {std::string(12, ' '), ""},
        {"\xE2\x82\xAC\xC3\xBF !\"#$%&ABCDEF", ""},  // the euro sign, y diaeresis, blank to '&'
        {"\xC2\xA0NoBreakSpace", ""},
        {"ABCDEFGHIJ\r\nX",
         "character 11 of the word (U+000D) does not print as one sign; " + range},
        {"ABCDEFGHIJ\nXY",
         "character 11 of the word (U+000A) does not print as one sign; " + range},
        {"ABC\tDEFGHIJKL", "character 4 of the word (U+0009) does not print as one sign; " + range},
        {"ABCDEFGHIJK\x7F",
         "character 12 of the word (U+007F) does not print as one sign; " + range},
        {"ABCDEFGHIJK\xC2\x81",
         "character 12 of the word (U+0081) does not print as one sign; " + range},
        {"ABCDEFGHIJK\xC2\x9D",
         "character 12 of the word (U+009D) does not print as one sign; " + range},
        {"Silben\xC2\xADtrennung",
         "character 7 of the word (U+00AD) does not print as one sign; " + range},
        {std::string("ABCDEFGHIJK\0", 12),
         "character 12 of the word (U+0000) does not print as one sign; " + range},
        {"\xC4\x80"
         "BCDEFGHIJKL",
         "character 1 of the word is not one of Windows-1252; " + range},
        {"ABCDEFGHIJK\xFF", "character 12 of the word is not one of Windows-1252; " + range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.word));
        const RunResult r = RunCommand({"--word", c.word, "--seed", "1"}, "123");
        if (c.message.empty()) {
            EXPECT_EQ(r.exit, kExitOk);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line for one row";
            continue;
        }
        EXPECT_EQ(r.exit, kExitUsage);
        EXPECT_EQ(r.err, "tiefbild-build: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(RunCommand({"--seed", "x"}, "123").exit, kExitUsage);
}

TEST(BuildCommand, ReportsUnreadableFilesAndFailedWrites) {
    const RunResult missing = RunCommand({"/nonexistent/map.txt"});
    EXPECT_EQ(missing.exit, kExitIo);
    EXPECT_EQ(missing.err, "tiefbild-build: /nonexistent/map.txt: No such file or directory\n");
    const std::string dir = std::filesystem::temp_directory_path().string();
    const RunResult directory = RunCommand({dir});
    EXPECT_EQ(directory.exit, kExitIo);
    EXPECT_EQ(directory.err, "tiefbild-build: " + dir + ": Is a directory\n");

    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        std::FILE* in = std::tmpfile();
        std::FILE* err = std::tmpfile();
        std::fputs("123\r\n", in);
        std::rewind(in);
        EXPECT_EQ(RunBuild({}, in, full, err), kExitIo);
        EXPECT_EQ(ReadAll(err), "tiefbild-build: standard output: No space left on device\n");
        std::fclose(in);
        std::fclose(err);
        std::fclose(full);
    }
}

TEST(BuildCommand, EveryFailureSaysWhatFailed) {
    // A full disk, and an output the command may not write to (as a closed standard output is),
    // in every mode; and file names that name nothing.
    const std::string built = RunCommand({"--seed", "1"}, "0123\r\n").out;
    const std::string emptyName =
        "tiefbild-build: the file name is empty; name a file, or - for standard input\n";
    const std::string full = "tiefbild-build: standard output: No space left on device\n";
    const std::string closed = "tiefbild-build: standard output: Bad file descriptor\n";
    enum class Output { File, Full, ReadOnly };
    const struct {
        std::vector<std::string> args;
        std::string input;
        Output output;
        std::string err;
    } cases[] = {
        {{"--help"}, "", Output::Full, full},
        {{"-h"}, "", Output::ReadOnly, closed},
        {{"--seed", "1"}, "0123\r\n", Output::Full, full},
        {{"--seed", "1"}, "0123\r\n", Output::ReadOnly, closed},
        {{"--reveal"}, built, Output::Full, full},
        {{"--reveal"}, built, Output::ReadOnly, closed},
        {{""}, "0123", Output::File, emptyName},
        {{"--reveal", "--", ""}, built, Output::File, emptyName},
        {{"/nonexistent/map.txt"},
         "",
         Output::File,
         "tiefbild-build: /nonexistent/map.txt: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " output " +
                     std::to_string(static_cast<int>(c.output)));
        std::FILE* out = c.output == Output::Full       ? std::fopen("/dev/full", "w")
                         : c.output == Output::ReadOnly ? std::fopen("/dev/null", "r")
                                                        : std::tmpfile();
        if (out == nullptr) continue;  // no /dev/full here
        std::FILE* in = std::tmpfile();
        std::FILE* err = std::tmpfile();
        std::fwrite(c.input.data(), 1, c.input.size(), in);
        std::rewind(in);
        EXPECT_EQ(RunBuild(c.args, in, out, err), kExitIo);
        EXPECT_EQ(ReadAll(err), c.err);
        std::fclose(in);
        std::fclose(err);
        std::fclose(out);
    }
}

// A depth map of many random rows: its stereogram fills the builder's output buffer many times.
std::string ManyRows(int rows) {
    std::mt19937 random(17);
    std::string map;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < engine::kRowCells; ++column)
            map += static_cast<char>('0' + random() % 10);
        map += '\n';
    }
    return map;
}

// Found by attack: after a failed write the builder kept its full buffer and went on adding lines
// past its end, a crash or a corrupted heap once the map had a thousand lines. Whatever byte the
// output fails at, in every mode: the run stops there, what reached the output is the start of
// the whole text, nothing more is tried, one line says why, and the exit status is 1.
TEST(BuildCommand, StopsWritingAtTheFirstFailedWrite) {
    const std::string map = ManyRows(2000);
    const std::string stereogram = RunCommand({"--seed", "1"}, map).out;
    const struct {
        std::vector<std::string> args;
        std::string input;
    } modes[] = {
        {{"--seed", "1"}, map},
        {{"--seed", "1", "--crlf"}, map},
        {{"--seed", "1", "--html"}, map},
        {{"--seed", "1", "--cross", "--period", "40"}, map},
        {{"--seed", "1", "--svg"}, map},
        {{"--reveal"}, stereogram},
        {{"--help"}, ""},
    };
    for (const auto& mode : modes) {
        const RunResult whole = RunCommand(mode.args, mode.input);
        ASSERT_EQ(whole.exit, kExitOk) << whole.err;
        const std::size_t size = whole.out.size();
        for (const std::size_t capacity :
             {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
              std::size_t{65537}, size / 2, size - 1, size}) {
            if (capacity > size) continue;
            SCOPED_TRACE(testing::PrintToString(mode.args) + " output failing after " +
                         std::to_string(capacity) + " of " + std::to_string(size) + " bytes");
            FailingOutput out(capacity);
            std::FILE* in = std::tmpfile();
            std::FILE* err = std::tmpfile();
            std::fwrite(mode.input.data(), 1, mode.input.size(), in);
            std::rewind(in);
            const int exit = RunBuild(mode.args, in, out.Stream(), err);
            const std::string message = ReadAll(err);
            std::fclose(in);
            std::fclose(err);
            if (capacity == size) {
                EXPECT_EQ(exit, kExitOk);
                EXPECT_EQ(message, "");
                EXPECT_EQ(out.Taken(), whole.out);
                continue;
            }
            EXPECT_EQ(exit, kExitIo);
            EXPECT_EQ(message, "tiefbild-build: standard output: No space left on device\n");
            EXPECT_EQ(out.Taken(), whole.out.substr(0, capacity));
            EXPECT_EQ(out.WritesAfterFailure(), 0);
        }
    }
}

TEST(BuildCommand, MessagesStayOnOneLineWhateverWasTyped) {
    // Found by fuzzing: a line break inside an argument or a file name broke the message.
    const struct {
        std::vector<std::string> args;
        int exit;
        std::string err;
    } cases[] = {
        {{"--bogus\nx"},
         kExitUsage,
         "tiefbild-build: unknown option '--bogus\\x0Ax'\nTry 'tiefbild-build --help'.\n"},
        {{"a.txt", "b\r\n.txt"},
         kExitUsage,
         "tiefbild-build: only one FILE may be given, not also 'b\\x0D\\x0A.txt'\n"
         "Try 'tiefbild-build --help'.\n"},
        {{"--seed", "1\t2"},
         kExitUsage,
         "tiefbild-build: bad value in '--seed 1\\x092'\nTry 'tiefbild-build --help'.\n"},
        {{"/nonexistent/a\nb\x7F"},
         kExitIo,
         "tiefbild-build: /nonexistent/a\\x0Ab\\x7F: No such file or directory\n"},
        {{"--reveal", "/nonexistent/\x1B[2J"},
         kExitIo,
         "tiefbild-build: /nonexistent/\\x1B[2J: No such file or directory\n"},
        // A name that is not UTF-8 is shown in bytes the terminal can show; UTF-8 stays.
        {{"/nonexistent/\xFF\xFEmap.txt"},
         kExitIo,
         "tiefbild-build: /nonexistent/\\xFF\\xFEmap.txt: No such file or directory\n"},
        {{"/nonexistent/Gr\xC3\xBC\xC3\x9F"
          "e.txt"},
         kExitIo,
         "tiefbild-build: /nonexistent/Gr\xC3\xBC\xC3\x9F"
         "e.txt: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult r = RunCommand(c.args, "123");
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.err, c.err);
    }
}

int RunExecutable(const std::string& arguments) {
    const int status =
        std::system((std::string("'") + TIEFBILD_BUILD_EXE + "' " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file whose name is not UTF-8 is opened by its bytes, as the system names it.
TEST(BuildCommand, OpensFilesByTheBytesOfTheirNames) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tiefbild-cli-name-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string map = "0000000000\n0055555500\n0000000000\n";
    const std::string path = (dir / "\xFF\xFE map.txt").string();
    std::ofstream(path, std::ios::binary) << map;
    const RunResult run = RunCommand({"--seed", "3", path});
    EXPECT_EQ(run.exit, kExitOk) << run.err;
    EXPECT_EQ(run.out, RunCommand({"--seed", "3"}, map).out);
    EXPECT_EQ(RunExecutable("--seed 3 '" + path + "' > /dev/null"), 0);
    std::filesystem::remove_all(dir);
}

TEST(BuildCommand, ExecutableWritesTheSameBytes) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tiefbild-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string map = "0000000000\r\n0055555500\r\n0000000000\r\n";
    std::ofstream((dir / "map.txt").string(), std::ios::binary) << map;
    const std::string outPath = (dir / "out.txt").string();
    EXPECT_EQ(RunExecutable("--seed 4 '" + (dir / "map.txt").string() + "' > '" + outPath + "'"),
              0);
    std::ifstream out(outPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(out)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, RunCommand({"--seed", "4"}, map).out);
    EXPECT_EQ(RunExecutable("--help > /dev/null"), 0);
    // A closed standard output, and text without line ends that reveal must not gather.
    const std::string errPath = (dir / "err.txt").string();
    auto errText = [&] {
        std::ifstream file(errPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(RunExecutable("--help >&- 2> '" + errPath + "'"), 1);
    EXPECT_EQ(errText(), "tiefbild-build: standard output: Bad file descriptor\n");
    if (std::filesystem::exists("/dev/zero")) {
        EXPECT_EQ(RunExecutable("--reveal < /dev/zero > /dev/null 2> '" + errPath + "'"), 1);
        EXPECT_EQ(errText(),
                  "tiefbild-build: standard input: line 1 has more than 4096 "
                  "characters; reveal reads lines of at most that many\n");
    }
    EXPECT_EQ(RunExecutable("'" + (dir / "missing.txt").string() + "' 2> /dev/null"), 1);
    EXPECT_EQ(RunExecutable("--word short < /dev/null 2> /dev/null"), 2);
    std::filesystem::remove_all(dir);
}

// The executable's standard output at a full disk, closed, and a pipe whose reader is gone while
// SIGPIPE is ignored, with maps of many lines in every mode: one line and exit status 1, where
// the run used to abort with a corrupted heap.
TEST(BuildCommand, ExecutableStopsAtAFailingOutput) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tiefbild-cli-out-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string map = ManyRows(2000);
    const std::string mapPath = (dir / "map.txt").string();
    const std::string stereogramPath = (dir / "stereogram.txt").string();
    std::ofstream(mapPath, std::ios::binary) << map;
    std::ofstream(stereogramPath, std::ios::binary) << RunCommand({"--seed", "1"}, map).out;
    const std::string errPath = (dir / "err.txt").string();
    const std::string statusPath = (dir / "status.txt").string();
    const struct {
        const char* output;
        std::string message;
    } outputs[] = {
        {"> /dev/full", "No space left on device"},
        {">&-", "Bad file descriptor"},
        {"| true", "Broken pipe"},
    };
    for (const auto& output : outputs) {
        if (std::string(output.output) == "> /dev/full" && !std::filesystem::exists("/dev/full"))
            continue;
        for (const std::string& arguments :
             {"--seed 1 '" + mapPath + "'", "--html '" + mapPath + "'",
              "--reveal '" + stereogramPath + "'"}) {
            SCOPED_TRACE(arguments + " " + output.output);
            const std::string command = "trap '' PIPE; { '" + std::string(TIEFBILD_BUILD_EXE) +
                                        "' " + arguments + " 2> '" + errPath + "'; echo $? > '" +
                                        statusPath + "'; } " + output.output;
            std::system(command.c_str());
            std::ifstream status(statusPath);
            int exit = -1;
            status >> exit;
            EXPECT_EQ(exit, 1);
            std::ifstream err(errPath, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}),
                      "tiefbild-build: standard output: " + output.message + "\n");
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tiefbild::cli
