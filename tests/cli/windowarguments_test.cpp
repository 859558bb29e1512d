// The command lines of the three programs: what the window program answers without a window,
// which arguments Qt may see and which belong to the file's name, and --version everywhere.
#include "cli/windowarguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/version.h"
#include "tests/cli/failingoutput.h"
#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

using Args = std::vector<std::string>;

// One row of the table: the arguments, the request expected, the option reported as offending
// (empty when none), how many leading arguments stay for Qt, and the arguments after the first
// lone "--". In the row {"-reverse", "my", "--", "--version", "--"}, qtCount is 2, the two words
// before the separator, and a second "--" is kept as part of the name.
struct WindowCase {
    Args args;
    WindowRequest request;
    std::string offending;
    std::size_t qtCount;
    Args after;
};

TEST(WindowArguments, SplitsRequestsQtOptionsAndTheFileName) {
    const WindowCase cases[] = {
        {{}, WindowRequest::Run, "", 0, {}},
        {{"--help"}, WindowRequest::Help, "", 1, {}},
        {{"-h"}, WindowRequest::Help, "", 1, {}},
        {{"--version"}, WindowRequest::Version, "", 1, {}},
        {{"map.txt", "--help"}, WindowRequest::Help, "", 2, {}},
        // The first of them decides.
        {{"--help", "--frobnicate"}, WindowRequest::Help, "", 2, {}},
        {{"--frobnicate", "--help"}, WindowRequest::Unknown, "--frobnicate", 2, {}},
        {{"--version", "--help"}, WindowRequest::Version, "", 2, {}},
        {{"--help=all"}, WindowRequest::Unknown, "--help=all", 1, {}},
        {{"--style", "fusion"}, WindowRequest::Unknown, "--style", 2, {}},
        // Qt's options take one dash and stay for Qt; so do the words of a name with blanks.
        {{"-style", "fusion", "map.txt"}, WindowRequest::Run, "", 3, {}},
        {{"my", "map.txt"}, WindowRequest::Run, "", 2, {}},
        {{"-"}, WindowRequest::Run, "", 1, {}},
        {{"./--help"}, WindowRequest::Run, "", 1, {}},
        // After a lone "--" everything is the name's, kept from Qt.
        {{"--", "--help"}, WindowRequest::Run, "", 0, {"--help"}},
        {{"--", "-style", "x"}, WindowRequest::Run, "", 0, {"-style", "x"}},
        {{"-reverse", "my", "--", "--version", "--"}, WindowRequest::Run, "", 2,
         {"--version", "--"}},
        {{"--"}, WindowRequest::Run, "", 0, {}},
        {{"--bogus", "--", "x"}, WindowRequest::Unknown, "--bogus", 1, {"x"}},
    };
    for (const WindowCase& c : cases) {
        std::string shown;
        // Each argument is shown in brackets, so a failure message makes blanks and empty
        // arguments visible: {"my", "map.txt"} prints as [my][map.txt].
        for (const std::string& a : c.args) shown += "[" + a + "]";
        const WindowArguments read = ReadWindowArguments(c.args);
        EXPECT_EQ(read.request, c.request) << shown;
        EXPECT_EQ(read.offending, c.offending) << shown;
        EXPECT_EQ(read.qtCount, c.qtCount) << shown;
        EXPECT_EQ(read.after, c.after) << shown;
    }
}

// Runs AnswerWithoutWindow with its output captured. An empty status means the window would start,
// and it becomes -1 so the tests can compare it like an exit code.
RunResult Answer(const Args& args) {
    return RunCapturing(
        [&](std::FILE*, std::FILE* out, std::FILE* err) {
            const auto status = AnswerWithoutWindow(ReadWindowArguments(args), out, err);
            return status ? *status : -1;
        },
        "");
}

TEST(WindowArguments, AnswersHelpVersionAndFaultsWithoutAWindow) {
    const RunResult help = Answer({"--help"});
    EXPECT_EQ(help.exit, kExitOk);
    EXPECT_TRUE(help.out.starts_with("Usage: tiefbild [FILE]\n")) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");

    // The first request decides, so the file name after --version changes nothing. The line holds
    // the program's name, the project name in parentheses and the build's version macro.
    const RunResult version = Answer({"--version", "map.txt"});
    EXPECT_EQ(version.exit, kExitOk);
    EXPECT_EQ(version.out, "tiefbild (Tiefbild) " TIEFBILD_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");

    // A mistyped option: the usage on standard error, nothing on standard output, exit 2, and
    // the option shown on one line whatever bytes it holds.
    const RunResult unknown = Answer({"map.txt", "--verison\n\xff"});
    EXPECT_EQ(unknown.exit, kExitUsage);
    EXPECT_EQ(unknown.out, "");
    // Control and high bytes are written as uppercase hex escapes. Here the newline becomes \x0A
    // and the byte 0xFF becomes \xFF, so the quoted option stays on one line.
    EXPECT_TRUE(unknown.err.starts_with("tiefbild: unknown option '--verison\\x0A\\xFF'\n"))
        << unknown.err;
    EXPECT_NE(unknown.err.find("Usage: tiefbild [FILE]\n"), std::string::npos) << unknown.err;

    // Nothing to answer: the window starts.
    EXPECT_EQ(Answer({"--", "--help"}).exit, -1);
    EXPECT_EQ(Answer({"map.txt"}).exit, -1);
}

// When standard output refuses the answer, help and version both end with kExitIo. The reason goes
// to standard error as one line that names standard output.
TEST(WindowArguments, AFullOutputFailsTheAnswer) {
    for (const Args& args : {Args{"--help"}, Args{"--version"}}) {
        FailingOutput out(5);
        // Standard error goes to a temporary file, read back with ReadAll and closed at the end of
        // each round.
        std::FILE* err = std::tmpfile();
        const auto status = AnswerWithoutWindow(ReadWindowArguments(args), out.Stream(), err);
        ASSERT_TRUE(status.has_value()) << args[0];
        EXPECT_EQ(*status, kExitIo) << args[0];
        EXPECT_EQ(ReadAll(err), "tiefbild: standard output: No space left on device\n")
            << args[0];
        std::fclose(err);
    }
}

// Only an exact "--version" in first place is answered. Every other case gives an empty status (-1
// here) and no output, and no case writes to standard error.
TEST(ToolVersion, AnswersOnlyAsTheFirstArgument) {
    const struct {
        Args args;
        bool asks;
    } cases[] = {
        {{"--version"}, true},
        {{"--version", "map.txt"}, true},
        {{}, false},
        {{"map.txt", "--version"}, false},  // the tool's own parser decides
        {{"--title", "--version"}, false},  // a value, not an option
        {{"--", "--version"}, false},       // a file's name
        {{"--versions"}, false},
        {{"-v"}, false},
    };
    for (const auto& c : cases) {
        const RunResult run = RunCapturing(
            [&](std::FILE*, std::FILE* out, std::FILE* err) {
                const auto status = AnswerVersion("tiefbild-map", c.args, out, err);
                return status ? *status : -1;
            },
            "");
        // Failure messages name the case by its last argument, or "(none)" when there are no
        // arguments.
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        if (c.asks) {
            EXPECT_EQ(run.exit, kExitOk) << shown;
            EXPECT_EQ(run.out, "tiefbild-map (Tiefbild) " TIEFBILD_PROJECT_VERSION "\n") << shown;
        } else {
            EXPECT_EQ(run.exit, -1) << shown;
            EXPECT_EQ(run.out, "") << shown;
        }
        EXPECT_EQ(run.err, "") << shown;
    }
}

TEST(ToolVersion, TheBuilderAnswersFromItsExecutable) {
    // The executable's path is put in single quotes so that a path with blanks reaches the shell
    // as one word.
    const std::string command = std::string("'") + TIEFBILD_BUILD_EXE + "' --version";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    // Reads until fread returns 0, at the end of the output or on an error, and appends only the
    // bytes actually read.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    // pclose gives the builder's exit status, which must be 0 after it answers --version.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "tiefbild-build (Tiefbild) " TIEFBILD_PROJECT_VERSION "\n");
}

}  // namespace
}  // namespace tiefbild::cli
