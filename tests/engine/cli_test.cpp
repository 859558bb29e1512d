/*
 * Tests the build command end to end. The depth-file line-end normaliser is checked whole and one
 * byte at a time, and argument parsing is checked for defaults and for each error kind. Commands
 * run through RunCommand with given input bytes. Their output is compared with ExpectedOutput,
 * which chains the engine calls directly. Exit codes and error text are checked for bad words,
 * unreadable paths and failed writes. The built executable is run through the shell to confirm it
 * writes the same bytes.
 */
#include "tests/engine/runcommand.h"
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/buildcommand.h"
#include "engine/depthfile.h"
#include "engine/builder.h"
#include "text/cp1252.h"

namespace tiefbild::cli {
namespace {

// A single trailing line break is dropped, so "12\r\n34\r\n" gives "12\r\n34". Feeding one byte at
// a time checks that the normaliser carries a pending CR across Feed calls.
TEST(DepthFile, LineEndsBecomeCrLfBetweenLines) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"12", "12"},
        {"12\r\n34\r\n", "12\r\n34"},
        {"12\n34\n", "12\r\n34"},
        {"12\r34\r", "12\r\n34"},
        {"12\r\n34", "12\r\n34"},
        {"12\n\n", "12\r\n"},
        {"12\r\n\r\n", "12\r\n"},
        {"\n", ""},
        {"\r\n\r\n", "\r\n"},
        {"12\n\r34", "12\r\n\r\n34"},
        {"12\r\r\n34", "12\r\n\r\n34"},
        {"12\r34\n56", "12\r\n34\r\n56"},  // only a LF right after a CR belongs to it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(engine::NormaliseDepthFile(c.bytes), c.text);
        engine::DepthFileNormaliser normaliser;
        std::string text;
        for (char b : c.bytes) normaliser.Feed(std::string_view(&b, 1), text);
        // The text is compared only after Finish has marked the end of input.
        normaliser.Finish();
        EXPECT_EQ(text, c.text) << "fed one byte at a time";
    }
}

TEST(BuildCommand, ParsesArguments) {
    // With no arguments the path defaults to "-" and no seed is set.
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

    // The largest 64-bit value is accepted in the "--seed=" form; one more, 18446744073709551616,
    // is a BadValue below.
    EXPECT_EQ(ParseArguments({"--seed=18446744073709551615"}).options.seed, 18446744073709551615u);
    // "--" ends option parsing, so "-x" is taken as the path.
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
    // Normalises the file, builds with a SeededRandom from the seed, drops every CR and converts
    // Windows-1252 to UTF-8, so each line ends in a bare LF.
    engine::SeededRandom random(seed);
    const std::string box = engine::BuildStereogram(engine::NormaliseDepthFile(fileBytes), word, random);
    std::string lf;
    for (char c : box) {
        if (c != '\r') lf += c;
    }
    return text::Cp1252ToUtf8(lf);
}

TEST(BuildCommand, StreamsTheEngineOutputAsUtf8) {
    // Larger than the read chunk, so rows and CR LF pairs are split between chunks.
    std::mt19937 gen(8);
    // ending is drawn a second time when the first draw is not 0, so CR LF comes 1/3 of the time,
    // LF 2/9 and a lone CR 4/9.
    std::uniform_int_distribution<int> digit(0, 9), length(0, 70), ending(0, 2);
    std::string file;
    while (file.size() < 300'000) {
        for (int c = length(gen); c > 0; --c) file += static_cast<char>('0' + digit(gen));
        file += ending(gen) == 0 ? "\r\n" : ending(gen) == 1 ? "\n" : "\r";
    }
    const RunResult random = RunCommand({"--seed", "77"}, file);
    EXPECT_EQ(random.exit, kExitOk);
    // EXPECT_TRUE instead of EXPECT_EQ, so that a failure does not print both 300,000-byte
    // strings.
    EXPECT_TRUE(random.out == ExpectedOutput(file, "", 77));  // too large to print
    EXPECT_EQ(random.err, "");

    // The word arrives as UTF-8 and is built in Windows-1252: "€" is the single byte 0x80.
    const RunResult word = RunCommand({"--word", "€BCDEFGHIJKLM", "--seed", "1", "-"}, file);
    EXPECT_EQ(word.exit, kExitOk);
    // The literal is split so that "\x80" does not swallow the following hex letters B, C, D, E
    // and F into one escape.
    EXPECT_TRUE(word.out == ExpectedOutput(file,
                                           "\x80"
                                           "BCDEFGHIJKLM",
                                           1));

    const RunResult crlf = RunCommand({"--crlf", "--seed", "77"}, file);
    std::string withCrLf;
    // --crlf must equal the default output with every LF replaced by CR LF.
    for (char c : random.out) withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(crlf.out == withCrLf);
}

TEST(BuildCommand, SameSeedSameBytesAndAnyLineEnd) {
    const RunResult first = RunCommand({"--seed", "5"}, "0123\r\n4567\r\n");
    EXPECT_EQ(first.exit, kExitOk);
    // Two input lines give exactly two LF-terminated output lines.
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 2);
    // Each line-end variant, with or without a final break, must give the same bytes for the same
    // seed, while seed 6 must differ.
    for (const std::string input :
         {"0123\r\n4567\r\n", "0123\n4567\n", "0123\r4567\r", "0123\r\n4567"}) {
        SCOPED_TRACE(testing::PrintToString(input));
        EXPECT_EQ(RunCommand({"--seed", "5"}, input).out, first.out);
    }
    EXPECT_NE(RunCommand({"--seed", "6"}, "0123\r\n4567\r\n").out, first.out);
}

TEST(BuildCommand, BinaryInputBuildsLikeTheProgram) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string file;
    // 200,000 bytes of any value, CR and LF included, must still build exactly as the engine path
    // does and give some output.
    for (int i = 0; i < 200'000; ++i) file += static_cast<char>(byte(gen));
    const RunResult r = RunCommand({"--seed", "9"}, file);
    EXPECT_EQ(r.exit, kExitOk);
    EXPECT_TRUE(r.out == ExpectedOutput(file, "", 9));
    EXPECT_FALSE(r.out.empty());
}

TEST(BuildCommand, RefusesBadWords) {
    // Words of 12 to 18 characters are accepted and 5, 11 or 19 are refused with kExitUsage. The
    // message reports the length, and nothing is written to standard output.
    const RunResult shortWord = RunCommand({"--word", "short", "--seed", "1"}, "123");
    EXPECT_EQ(shortWord.exit, kExitUsage);
    EXPECT_EQ(shortWord.err, "The word is to short or to long.\nLength: 5\n");
    EXPECT_EQ(shortWord.out, "");
    EXPECT_EQ(RunCommand({"--word", std::string(19, 'x')}, "123").exit, kExitUsage);
    EXPECT_EQ(RunCommand({"--word", std::string(11, 'x')}, "123").exit, kExitUsage);
    EXPECT_EQ(RunCommand({"--word", std::string(12, 'x')}, "123").exit, kExitOk);
    EXPECT_EQ(RunCommand({"--word", std::string(18, 'x')}, "123").exit, kExitOk);
    // Twelve characters, but U+0100 has no byte in Windows-1252.
    const RunResult unshowable = RunCommand({"--word",
                                             "\xC4\x80"
                                             "BCDEFGHIJKL"},
                                            "123");
    EXPECT_EQ(unshowable.exit, kExitUsage);
    EXPECT_NE(unshowable.err, "");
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

    // Every write to /dev/full fails with ENOSPC. RunBuild is called directly with these streams,
    // and the check is skipped where /dev/full cannot be opened.
    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        std::FILE* in = std::tmpfile();
        std::FILE* err = std::tmpfile();
        std::fputs("123\r\n", in);
        // The rewind makes RunBuild read the written line from its start.
        std::rewind(in);
        EXPECT_EQ(RunBuild({}, in, full, err), kExitIo);
        // The error names "standard output" rather than a path.
        EXPECT_EQ(ReadAll(err), "tiefbild-build: standard output: No space left on device\n");
        std::fclose(in);
        std::fclose(err);
        std::fclose(full);
    }
}

// The executable path is single-quoted for the shell. The result is the exit status, or -1 when
// the process did not exit normally.
int RunExecutable(const std::string& arguments) {
    const int status =
        std::system((std::string("'") + TIEFBILD_BUILD_EXE + "' " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BuildCommand, ExecutableWritesTheSameBytes) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tiefbild-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string map = "0000000000\r\n0055555500\r\n0000000000\r\n";
    // Binary mode keeps the CR LF bytes unchanged.
    std::ofstream((dir / "map.txt").string(), std::ios::binary) << map;
    const std::string outPath = (dir / "out.txt").string();
    EXPECT_EQ(RunExecutable("--seed 4 '" + (dir / "map.txt").string() + "' > '" + outPath + "'"),
              0);
    std::ifstream out(outPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(out)),
                            std::istreambuf_iterator<char>());
    // The file written by the executable must equal RunCommand's output for the same seed and map.
    EXPECT_EQ(bytes, RunCommand({"--seed", "4"}, map).out);
    EXPECT_EQ(RunExecutable("--help > /dev/null"), 0);
    // A missing file must exit with 1 and a refused word with 2, matching the kExitIo and
    // kExitUsage cases above.
    EXPECT_EQ(RunExecutable("'" + (dir / "missing.txt").string() + "' 2> /dev/null"), 1);
    // Standard input comes from /dev/null so the run never waits on the terminal.
    EXPECT_EQ(RunExecutable("--word short < /dev/null 2> /dev/null"), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tiefbild::cli
