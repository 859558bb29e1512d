// tiefbild-build --reveal: stereograms the command line built come back as their depth maps,
// whatever encoding and line end they arrive in.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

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
    // The same lines read with the width of an 18-letter word: 61 columns, other depths.
    const RunResult wide = RunCommand({"--reveal", "--width=19"}, built.out);
    EXPECT_EQ(wide.exit, kExitOk);
    for (const std::string& row : Lines(wide.out)) EXPECT_EQ(row.size(), 79u - 19u);
    EXPECT_NE(wide.out, inferred.out);

    const struct {
        std::vector<std::string> args;
        ArgumentError error;
        std::string message;
    } bad[] = {
        {{"--reveal", "--width", "12"}, ArgumentError::BadValue, "bad value in '--width 12'"},
        {{"--reveal", "--width", "20"}, ArgumentError::BadValue, "bad value in '--width 20'"},
        {{"--reveal", "--width", "16x"}, ArgumentError::BadValue, "bad value in '--width 16x'"},
        {{"--reveal", "--width"}, ArgumentError::MissingValue, "option '--width' needs a value"},
        {{"--reveal=1"}, ArgumentError::BadValue, "bad value in '--reveal=1'"},
        {{"--width", "16"}, ArgumentError::Conflict, "option '--width' works only with --reveal"},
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
    const ParsedArguments ok = ParseArguments({"--reveal", "--width", "13", "--crlf", "s.txt"});
    EXPECT_EQ(ok.error, ArgumentError::None);
    EXPECT_TRUE(ok.options.reveal);
    EXPECT_EQ(ok.options.width, 13);
    EXPECT_EQ(ok.options.path, "s.txt");
    const RunResult help = RunCommand({"--help"});
    EXPECT_NE(help.out.find("--reveal"), std::string::npos);
    EXPECT_NE(help.out.find("--width W"), std::string::npos);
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

TEST(RevealCommand, GarbageGivesQuestionMarksNotACrash) {
    // Noise in lines no longer than a stereogram line.
    std::mt19937 gen(4);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string garbage;
    for (int i = 0, run = 0; i < 100'000; ++i) {
        const char c = run == 80 ? '\n' : static_cast<char>(byte(gen));
        run = c == '\n' || c == '\r' ? 0 : run + 1;
        garbage += c;
    }
    const RunResult r = RunCommand({"--reveal"}, garbage);
    EXPECT_EQ(r.exit, kExitOk);
    EXPECT_EQ(r.err, "");
    const long lineEnds = std::count(garbage.begin(), garbage.end(), '\n') +
                          std::count(garbage.begin(), garbage.end(), '\r');
    const std::vector<std::string> rows = Lines(r.out);
    EXPECT_LE(static_cast<long>(rows.size()), lineEnds + 1);
    EXPECT_GT(static_cast<long>(rows.size()), lineEnds / 2) << "CR LF pairs are rare in noise";
    long columns = 0, unknown = 0;
    for (const std::string& row : rows) {
        for (char c : row) {
            ASSERT_TRUE(c == '?' || (c >= '0' && c <= '9')) << static_cast<int>(c);
            ++columns;
            unknown += c == '?';
        }
    }
    EXPECT_GT(unknown, columns * 8 / 10);
    EXPECT_EQ(RunCommand({"--reveal"}, "").out, "");
    EXPECT_EQ(RunCommand({"--reveal"}, "\n\n").out, "\n\n");

    const RunResult missing = RunCommand({"--reveal", "/nonexistent/stereo.txt"});
    EXPECT_EQ(missing.exit, kExitIo);
    EXPECT_EQ(missing.err, "tiefbild-build: /nonexistent/stereo.txt: No such file or directory\n");
}

TEST(RevealCommand, LineLongerThanAnyStereogramLineEndsTheRun) {
    // No stereogram line has more than 80 characters; a longer one is no stereogram, and text
    // without line ends (/dev/zero) must not be gathered in memory. The lines before it are
    // revealed as if the text ended there.
    const RunResult built = RunCommand({"--seed", "3"}, "0123\r\n5555\r\n");
    ASSERT_EQ(built.exit, kExitOk);
    const std::string rows = RunCommand({"--reveal"}, built.out).out;
    ASSERT_EQ(Lines(rows).size(), 2u);
    const std::string euro = "\xE2\x82\xAC";  // one character, three bytes of UTF-8
    std::string euros80, euros81;
    for (int i = 0; i < 80; ++i) euros80 += euro;
    euros81 = euros80 + euro;
    auto tooLong = [](int line) {
        return "tiefbild-build: standard input: line " + std::to_string(line) +
               " has more than 80 characters; no stereogram line is that long\n";
    };
    const struct {
        const char* name;
        std::string input;
        int exit;
        std::string out, err;
    } cases[] = {
        {"80 characters", std::string(80, 'x') + "\n", kExitOk, std::string(64, '?') + "\n", ""},
        {"81 characters", std::string(81, 'x') + "\n", kExitIo, "", tooLong(1)},
        {"80 in UTF-8", euros80, kExitOk, std::string(64, '?') + "\n", ""},
        {"80 after a byte order mark", "\xEF\xBB\xBF" + euros80, kExitOk,
         std::string(64, '?') + "\n", ""},
        {"81 in UTF-8", euros81 + "\r\n", kExitIo, "", tooLong(1)},
        {"81 bytes of Windows-1252", std::string(81, '\x80'), kExitIo, "", tooLong(1)},
        {"after built lines", built.out + std::string(81, 'x') + "\n" + built.out, kExitIo, rows,
         tooLong(3)},
        {"lines counted across CR LF", "\r\n\r\r\n" + std::string(200, 'y'), kExitIo, "\n\n\n",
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

}  // namespace
}  // namespace tiefbild::cli
