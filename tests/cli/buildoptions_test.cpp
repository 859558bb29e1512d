// tiefbild-build's option table: every option is in the help and every option the help names is
// in the table, the rules between options name the options given, and --ascii builds from
// printable ASCII alone, which reveal reads back.
#include "cli/buildoptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

// The example map is given by path, so the builder reads it as a file rather than from standard
// input.
const std::string kAsciiMapPath = std::string(TIEFBILD_EXAMPLES_DIR) + "/pyramid.txt";

TEST(BuildOptions, TheHelpAndTheTableNameTheSameOptions) {
    const std::vector<std::string_view> table = BuildOptionNames();
    const std::string help(BuildUsage());
    std::set<std::string> inHelp;
    // Group 2 is the option; the prefix group keeps a hyphen inside a word from counting, and a
    // long name must end in a letter, so "(-o FILE, --output FILE)" yields "-o" and "--output".
    const std::regex option(R"((^|[ ,(\[])(--[a-z][a-z-]*[a-z]|-[a-z])\b)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
        inHelp.insert((*it)[2]);
    }
    inHelp.erase("--version");  // answered before the table, as the first argument only
    for (const std::string& name : inHelp) {
        EXPECT_NE(std::find(table.begin(), table.end(), name), table.end())
            << name << " is in the help but not in the table";
    }
    // The check runs both ways, so an option missing from either side fails under its own name.
    for (const std::string_view name : table) {
        if (name == "-h") continue;  // the short form of --help, which the help names
        EXPECT_TRUE(inHelp.count(std::string(name))) << name << " is not in the help";
    }
}

// Messages name the options in an order of their own, not that of the command line: "--png --html"
// is reported as '--html' and '--png'.
TEST(BuildOptions, RulesNameTheOptionsGiven) {
    const std::string word = "ABCDEFGHIJKL";
    const struct Case {
        std::vector<std::string> args;
        ArgumentError error;
        std::string message;
    } cases[] = {
        {{"--svg", "--png"},
         ArgumentError::Exclusive,
         "options '--svg' and '--png' exclude each other"},
        {{"--png", "--html"},
         ArgumentError::Exclusive,
         "options '--html' and '--png' exclude each other"},
        {{"--cross", "--parallel"},
         ArgumentError::Exclusive,
         "options '--parallel' and '--cross' exclude each other"},
        {{"--ascii", "--word", word},
         ArgumentError::Conflict,
         "option '--ascii' works only with random characters; a word brings its own characters"},
        {{"--reveal", "--ascii"},
         ArgumentError::Conflict,
         "option '--ascii' has no use with --reveal"},
        {{"--title", "x"}, ArgumentError::Conflict, "option '--title' works only with --html"},
        {{"--dark", "--html"},
         ArgumentError::Conflict,
         "option '--dark' works only with --svg or --png"},
        {{"--reveal", "--no-guides"},
         ArgumentError::Conflict,
         "option '--no-guides' works only with --svg, --png or --html"},
        {{"--from-right"},
         ArgumentError::Conflict,
         "option '--from-right' works only with --reveal"},
        {{"--word", word, "--width", "13"},
         ArgumentError::Conflict,
         "option '--width' works only with random characters; a word repeats at its own length"},
        {{"--html", "-o", "x.png"},
         ArgumentError::OutputKind,
         "the name of the output file 'x.png' asks for --png, but --html was given; give the "
         "matching option or another name"},
        {{"--ascii", "--period", "20", "-o", "x.svg", "--dark"}, ArgumentError::None, ""},
    };
    // The shown arguments label each case, so a failing case can be told from the others.
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        SCOPED_TRACE(shown);
        const ParsedArguments parsed = ParseArguments(c.args);
        EXPECT_EQ(parsed.error, c.error);
        // Each refused case is checked twice: the parser's message alone, then the running
        // program, which prefixes the tool's name, adds the help hint and exits with kExitUsage.
        if (c.error != ArgumentError::None) {
            EXPECT_EQ(ArgumentMessage(parsed), c.message);
        }
        if (c.error != ArgumentError::None) {
            // The map on standard input is valid, so any failure here comes from the arguments
            // alone.
            const RunResult run = RunCommand(c.args, "0000\n");
            EXPECT_EQ(run.exit, kExitUsage);
            EXPECT_EQ(run.err, "tiefbild-build: " + c.message + "\nTry 'tiefbild-build --help'.\n");
        }
    }
}

// Every character of the lines, as bytes of the UTF-8 output.
std::string LineBytes(const std::string& out) {
    // Only LF is removed; a CR from CR LF output would stay among the bytes.
    std::string bytes = out;
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\n'), bytes.end());
    return bytes;
}

TEST(BuildOptions, AsciiBuildsFromPrintableAsciiAloneAndRevealsBack) {
    std::ifstream file(kAsciiMapPath, std::ios::binary);
    const std::string map((std::istreambuf_iterator<char>(file)), {});
    // The baseline is a build without --ascii at the same seed, read back by reveal, which the
    // ASCII build's reveal is compared with below.
    const std::string revealedPlain =
        RunCommand({"--reveal"}, RunCommand({"--seed", "4", kAsciiMapPath}).out).out;
    // Three builds: plain ASCII, ASCII with a different period, and ASCII crossed.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--period", "23"}, {"--cross"}}) {
        std::vector<std::string> args = {"--seed", "4", "--ascii", kAsciiMapPath};
        args.insert(args.end(), extra.begin(), extra.end());
        SCOPED_TRACE(extra.empty() ? "ascii" : extra.front());
        const RunResult built = RunCommand(args);
        ASSERT_EQ(built.exit, kExitOk) << built.err;
        const std::string bytes = LineBytes(built.out);
        ASSERT_FALSE(bytes.empty());
        // Crossed lines start with blanks that tell reveal they are crossed.
        const bool crossed = !extra.empty() && extra.front() == "--cross";
        // Every byte must lie between 39 and 126; a blank is allowed only in crossed lines.
        for (const char c : bytes)
            ASSERT_TRUE((c >= 39 && c <= 126) || (crossed && c == ' ')) << int(c);
        std::set<char> drawn(bytes.begin(), bytes.end());
        // With at least 80 distinct bytes, a build that drew from a handful of characters fails
        // even though each of them is printable.
        EXPECT_GE(drawn.size(), 80u);  // the whole alphabet, not a few characters of it
        // Only the plain ASCII build is read back; the period and crossed builds are checked for
        // their characters alone.
        if (extra.empty()) {
            const RunResult revealed = RunCommand({"--reveal"}, built.out);
            ASSERT_EQ(revealed.exit, kExitOk);
            const std::string original = LineBytes(revealedPlain);
            const std::string again = LineBytes(revealed.out);
            // Both reveals must give the same number of bytes, so the comparison is position by
            // position.
            ASSERT_EQ(again.size(), original.size());
            std::size_t same = 0;
            for (std::size_t i = 0; i < again.size(); ++i) same += again[i] == original[i];
            // The reveals may differ in a few places: 970 equal bytes out of 1000 pass, 969 fail.
            EXPECT_GE(100.0 * static_cast<double>(same) / static_cast<double>(again.size()), 97.0);
        }
    }
    // At the same seed, --ascii must change the output, so the option cannot be silently ignored.
    EXPECT_NE(RunCommand({"--seed", "4", "--ascii", kAsciiMapPath}).out,
              RunCommand({"--seed", "4", kAsciiMapPath}).out);
}

}  // namespace
}  // namespace tiefbild::cli
