// Fuzzes the whole command-line builder in-process: arguments made of the options, file names
// and values it knows and of made-up strings, and the rest of the input as standard input and as
// the one file there is, "map.txt". Checked: the exit status is 0, 1 or 2; a run that fails says
// so in exactly one line starting "tiefbild-build: " (argument errors add one line pointing to
// --help), and a run that succeeds says nothing on standard error. What a successful run writes:
// --help its usage; a build with a seed the very text the engine builds for the map, in UTF-8
// with the line ends asked for; any build one line per depth row, each as long as the pattern
// width makes it; --reveal one row of digits and '?' per line, no longer than 64.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/buildcommand.h"
#include "engine/builder.h"
#include "engine/depthfile.h"
#include "engine/depthmap.h"
#include "fuzzcheck.h"
#include "text/cp1252.h"

using namespace tiefbild;
using fuzz::Printable;

namespace {

// Enough for several stereogram lines and for a line too long to reveal; larger inputs only
// repeat what these reach and make each run slower.
constexpr std::size_t kMaxInput = 600;

const char* const kWords[] = {
    "--word",
    "--seed",
    "--crlf",
    "--reveal",
    "--width",
    "--help",
    "-h",
    "--",
    "-",
    "map.txt",
    "",
    "missing",
    "--word=",
    "--seed=",
    "--width=16",
    "16",
    "13",
    "19",
    "0",
    "18446744073709551615",
    "ABCDEFGHIJKL",
    "--bogus",
    "-x",
};

// A known option or name, any short string, or any bytes of a length a code word may have.
std::string Argument(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return kWords[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWords) - 1)];
        case 1:
            return in.ConsumeRandomLengthString(24);
        default:
            return in.ConsumeBytesAsString(
                in.ConsumeIntegralInRange<std::size_t>(engine::kMinWord, engine::kMaxWord));
    }
}

// A stream over a copy of the bytes; fmemopen takes no empty buffer, /dev/null stands in.
std::FILE* ReadFrom(const std::string& bytes) {
    if (bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

struct Capture {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);

    std::string Close() {
        std::fclose(file);
        std::string text(data, size);
        std::free(data);
        return text;
    }
};

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        FUZZ_CHECK(end != std::string_view::npos, "last line without LF: " + Printable(text));
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// One run of the builder: what it was given and what it gave back.
struct Run {
    std::vector<std::string> args;
    std::string input;
    int exit = 0;
    std::string output;
    std::string errors;

    std::string Where() const {
        std::string s = "exit " + std::to_string(exit) + " args";
        for (const std::string& a : args) s += " '" + Printable(a, 40) + "'";
        return s + " input " + Printable(input, 80) + " err " + Printable(errors, 200);
    }
};

Run RunBuilder(FuzzedDataProvider& in) {
    Run run;
    run.args.resize(in.ConsumeIntegralInRange(0, 6));
    for (std::string& arg : run.args) arg = Argument(in);
    run.input = in.ConsumeRemainingBytesAsString();

    std::FILE* stdinStream = ReadFrom(run.input);
    Capture out, err;
    run.exit = cli::RunBuild(run.args, stdinStream, out.file, err.file,
                             [&](const std::string& path) -> std::FILE* {
                                 if (path == "map.txt") return ReadFrom(run.input);
                                 errno = ENOENT;
                                 return nullptr;
                             });
    std::fclose(stdinStream);
    run.output = out.Close();
    run.errors = err.Close();
    return run;
}

void CheckFailureMessage(const Run& run) {
    const std::vector<std::string> lines = Lines(run.errors);
    const bool pointsToHelp = lines.size() == 2 && lines[1] == "Try 'tiefbild-build --help'.";
    FUZZ_CHECK(lines.size() == 1 || (run.exit == cli::kExitUsage && pointsToHelp),
               "not one line: " + run.Where());
    FUZZ_CHECK(lines[0].starts_with("tiefbild-build: ") && lines[0].size() > 16,
               "no cause: " + run.Where());
    FUZZ_CHECK(lines[0].find('\r') == std::string::npos, "CR in the message: " + run.Where());
}

// The output with LF line ends; every line end in it must be the one asked for.
std::string WithLfLineEnds(const Run& run, std::string_view lineEnd) {
    const std::string& output = run.output;
    std::string lf;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output.compare(i, lineEnd.size(), lineEnd) == 0) {
            lf += '\n';
            i += lineEnd.size() - 1;
        } else {
            FUZZ_CHECK(output[i] != '\n', "LF where CR LF was asked for: " + run.Where());
            lf += output[i];
        }
    }
    return lf;
}

void CheckRevealedRows(const Run& run, const std::vector<std::string>& lines) {
    for (const std::string& row : lines) {
        FUZZ_CHECK(row.size() <= static_cast<std::size_t>(engine::kRowCells),
                   "row too long: " + run.Where());
        for (char c : row)
            FUZZ_CHECK(c == '?' || (c >= '0' && c <= '9'), "not a depth: " + run.Where());
    }
}

void CheckStereogram(const Run& run, const cli::BuildOptions& options, const std::string& lf,
                     const std::vector<std::string>& lines) {
    const std::string word = *text::Utf8ToCp1252(options.word);
    const std::string map = engine::NormaliseDepthFile(run.input);
    std::size_t rows = 0;
    engine::RowReader counter([&](const std::array<char, engine::kRowCells>&) { ++rows; });
    counter.Feed(map);
    counter.Finish();
    FUZZ_CHECK(lines.size() == rows, std::to_string(lines.size()) + " lines for " +
                                         std::to_string(rows) + " rows: " + run.Where());
    const int width = word.empty() ? 16 : static_cast<int>(word.size()) + 1;
    const std::size_t length = static_cast<std::size_t>(std::min(width + engine::kRowCells, 80));
    for (const std::string& line : lines)
        FUZZ_CHECK(Utf8Length(line) == length, "line length: " + run.Where());
    if (options.seed) {
        engine::SeededRandom random(*options.seed);
        std::string expected;
        for (char c : engine::BuildStereogram(map, word, random)) {
            if (c != '\r') expected += c;
        }
        FUZZ_CHECK(lf == text::Cp1252ToUtf8(expected), "not the engine's text: " + run.Where());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    FuzzedDataProvider in(data, size);
    const Run run = RunBuilder(in);

    FUZZ_CHECK(run.exit == cli::kExitOk || run.exit == cli::kExitIo || run.exit == cli::kExitUsage,
               run.Where());
    if (run.exit != cli::kExitOk) {
        CheckFailureMessage(run);
        return 0;
    }
    FUZZ_CHECK(run.errors.empty(), "message on success: " + run.Where());

    const cli::ParsedArguments parsed = cli::ParseArguments(run.args);
    const cli::BuildOptions& options = parsed.options;
    if (options.help) {
        FUZZ_CHECK(run.output.starts_with("Usage: tiefbild-build"), run.Where());
        return 0;
    }
    const std::string lf = WithLfLineEnds(run, options.crlf ? "\r\n" : "\n");
    const std::vector<std::string> lines = Lines(lf);
    if (options.reveal) {
        CheckRevealedRows(run, lines);
    } else {
        CheckStereogram(run, options, lf, lines);
    }
    return 0;
}
