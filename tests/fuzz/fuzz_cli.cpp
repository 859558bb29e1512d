// Fuzzes the whole command-line builder in-process: arguments made of the options, file names
// and values it knows and of made-up strings, the rest of the input (taken once, or many times
// over up to some 70 KiB) as standard input and as the one file there is, "map.txt", and a standard
// output that takes a fuzzed number of bytes and then fails as a full disk does, or never fails.
// -o FILE writes into a file system held in memory, whose file stands for standard output in the
// checks (PNG needs a helper program the fuzzer does not have: a one-line failure).
// Checked: the exit status is 0, 1 or 2 (or 3 when --reveal finds no stereogram); a run that fails
// says so in exactly one line starting "tiefbild-build: " (argument errors add one line pointing to
// --help), and a run that succeeds says nothing on standard error. A run whose output failed exits
// 1 with the one line about standard output, tries no write after the failed one, and what it wrote
// is the start of what the same run writes to an output that takes everything (where the run's text
// is decided: --help, --seed, --reveal). What a successful run writes: --help its usage; a build
// with a seed the very text the engine builds for the map, in UTF-8 with the line ends asked for;
// any build one line per depth row, each as long as the pattern width makes it, with --html
// inside the page's head and tail and escaped;
// --reveal one row of digits and '?' per line (an empty one for a line that is no stereogram
// line), no longer than reveal's longest line.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/buildcommand.h"
#include "document/files.h"
#include "engine/builder.h"
#include "engine/crossedline.h"
#include "engine/depthfile.h"
#include "engine/depthmap.h"
#include "fuzzcheck.h"
#include "output/htmlpage.h"
#include "tests/cli/failingoutput.h"
#include "tests/cli/runcommand.h"
#include "text/cp1252.h"

using namespace tiefbild;
using fuzz::Printable;

namespace {

// Enough for several stereogram lines and for a line too long to reveal; larger inputs only
// repeat what these reach and make each run slower.
constexpr std::size_t kMaxInput = 600;

// Every option, in both spellings, and values of each kind.
const char* const kWords[] = {
    "--word",
    "--seed",
    "--crlf",
    "--reveal",
    "--width",
    "--period",
    "--parallel",
    "--cross",
    "--from-left",
    "--from-right",
    "--verbose",
    "--html",
    "--svg",
    "--dark",
    "--no-guides",
    "--cell-height",
    "--title",
    "--help",
    "-h",
    "--",
    "-",
    "map.txt",
    "",
    "missing",
    "--word=",
    "--seed=",
    "--seed=1",
    "--width=16",
    "--period=40",
    "--period=10",
    "--title=",
    "--title=A & <B>",
    "--html=1",
    "--png",
    "-o",
    "--output",
    "--output=picture.svg",
    "page.html",
    "--lang",
    "de",
    "en",
    "16",
    "13",
    "19",
    "0",
    "18446744073709551615",
    "ABCDEFGHIJKL",
    "Gr\u00FC\u00DFe \"&\" <Tiefe>",
    "\x01\xFF",
    "--bogus",
    "-x",
};

// The input may be taken many times over, up to a little more than the command's 64 KiB reading
// block, so that the map crosses it and the stereogram the 64 KiB writing block. Revealing a
// line costs some hundred microseconds, so what --reveal reads is kept to a few hundred lines:
// its writer's blocks are reached by failing outputs of any size.
constexpr int kMaxRepeat = 256;
constexpr std::size_t kMaxRepeatedInput = 70 * 1024;
constexpr std::size_t kMaxRepeatedRevealInput = 16 * 1024;
// An output that fails anywhere in the first few blocks reaches every place a write can fail.
constexpr std::size_t kMaxFailingOutput = 256 * 1024;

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

// The files -o writes, in memory; only whole files, once committed, are kept.
class MemoryFiles : public document::FileSystem {
public:
    document::FileBytes Read(const std::filesystem::path&, std::uint64_t) override {
        return {{}, document::FileError{document::kErrFileNotFound}};
    }
    std::optional<document::FileError> Write(const std::filesystem::path& file,
                                             std::string_view bytes) override {
        m_files[file.native()] = bytes;
        return std::nullopt;
    }
    document::StartedWrite StartWrite(const std::filesystem::path& file) override {
        if (file.empty()) return {nullptr, document::FileError{document::kErrFileNotFound}};
        return {std::make_unique<Writer>(*this, file.native()), std::nullopt};
    }
    // The one file written, or nullopt for none.
    std::optional<std::string> Written() const {
        FUZZ_CHECK(m_files.size() <= 1, "more than one file written");
        if (m_files.empty()) return std::nullopt;
        return m_files.begin()->second;
    }

private:
    struct Writer : document::FileWriter {
        Writer(MemoryFiles& files, std::string name) : files(files), name(std::move(name)) {}
        std::optional<document::FileError> Append(std::string_view more) override {
            bytes += more;
            return std::nullopt;
        }
        std::optional<document::FileError> Commit() override {
            files.m_files[name] = bytes;
            return std::nullopt;
        }
        MemoryFiles& files;
        std::string name;
        std::string bytes;
    };
    std::map<std::string, std::string> m_files;
};

// One run of the builder: what it was given and what it gave back.
struct Run {
    std::vector<std::string> args;
    std::string input;
    std::size_t capacity = SIZE_MAX;  // what standard output takes before it fails
    int exit = 0;
    std::string output;
    std::string errors;
    bool outputFailed = false;
    int writesAfterFailure = 0;

    std::string Where() const {
        return fuzz::DescribeRun(exit, args, capacity) + " input " + Printable(input, 80) +
               " err " + Printable(errors, 200);
    }
};

void Execute(Run& run) {
    std::FILE* stdinStream = fuzz::StreamOver(run.input);
    cli::FailingOutput out(run.capacity);
    std::FILE* err = std::tmpfile();
    MemoryFiles files;
    run.exit = cli::RunBuild(
        run.args, stdinStream, out.Stream(), err,
        [&](const std::string& path) -> std::FILE* {
            if (path == "map.txt") return fuzz::StreamOver(run.input);
            errno = ENOENT;
            return nullptr;
        },
        files);
    std::fclose(stdinStream);
    run.output = out.Taken();
    // What went to a file did not go to standard output; a failed run leaves no file.
    if (const std::optional<std::string> file = files.Written()) {
        FUZZ_CHECK(run.exit == cli::kExitOk, "a file left by a failed run: " + run.Where());
        FUZZ_CHECK(run.output.empty(), "output to a file and standard output: " + run.Where());
        run.output = *file;
    }
    run.outputFailed = out.Failed();
    run.writesAfterFailure = out.WritesAfterFailure();
    run.errors = cli::ReadAll(err);
    std::fclose(err);
}

Run RunBuilder(FuzzedDataProvider& in) {
    Run run;
    run.args.resize(in.ConsumeIntegralInRange(0, 6));
    for (std::string& arg : run.args) arg = Argument(in);
    if (in.ConsumeBool())
        run.capacity = in.ConsumeIntegralInRange<std::size_t>(0, kMaxFailingOutput);
    const int repeat = in.ConsumeBool() ? in.ConsumeIntegralInRange(2, kMaxRepeat) : 1;
    const std::string once = in.ConsumeRemainingBytesAsString();
    const bool reveal = std::find(run.args.begin(), run.args.end(), "--reveal") != run.args.end();
    const std::size_t most = reveal ? kMaxRepeatedRevealInput : kMaxRepeatedInput;
    for (int i = 0; i < repeat && (i == 0 || run.input.size() + once.size() <= most); ++i)
        run.input += once;
    Execute(run);
    return run;
}

// A run whose output failed stops there: it wrote all the output took and nothing after, says so
// once, and what it wrote is the start of the longer whole text where that is decided.
// What --verbose tells of a reveal is no message about a failure: the lines "tiefbild-build: line
// N on: ...", "tiefbild-build: row N: ..." and "tiefbild-build: N lines, ..." are taken out of the
// run's standard error.
void DropVerboseLines(Run& run, const cli::BuildOptions& options) {
    if (!options.reveal || !options.verbose) return;
    std::string kept;
    for (const std::string& line : Lines(run.errors)) {
        const bool reading =
            line.starts_with("tiefbild-build: line ") && line.find(" on: ") != std::string::npos;
        const bool row = line.starts_with("tiefbild-build: row ");
        const bool summary = line.starts_with("tiefbild-build: ") && line.size() > 16 &&
                             line[16] >= '0' && line[16] <= '9' &&
                             line.find(" lines, ") != std::string::npos;
        if (!reading && !summary && !row) kept += line + "\n";
    }
    run.errors = kept;
}

void CheckFailedOutput(const Run& run, const cli::BuildOptions& options) {
    FUZZ_CHECK(run.exit == cli::kExitIo, "failed output not reported: " + run.Where());
    FUZZ_CHECK(run.errors == "tiefbild-build: standard output: No space left on device\n",
               "not the output's failure: " + run.Where());
    FUZZ_CHECK(run.writesAfterFailure == 0, "wrote on after the failure: " + run.Where());
    if (options.help || options.reveal || options.seed) {
        Run whole = run;
        whole.capacity = SIZE_MAX;
        Execute(whole);
        FUZZ_CHECK(whole.output.size() > run.output.size() && whole.output.starts_with(run.output),
                   "not the start of the whole text: " + run.Where());
    }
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
        FUZZ_CHECK(row.size() <= static_cast<std::size_t>(engine::kMaxRevealLine),
                   "row too long: " + run.Where());
        for (char c : row)
            FUZZ_CHECK(c == '?' || (c >= '0' && c <= '9'), "not a depth: " + run.Where());
    }
}

// The background period of a build, and the length of its lines: random characters repeat with
// the period asked for, and their lines grow with it; a word's lines stay within 80 characters.
int BackgroundPeriod(const cli::BuildOptions& options) {
    const std::string word = *text::Utf8ToCp1252(options.word);
    if (!word.empty()) return static_cast<int>(word.size());
    return options.period == 0 ? engine::kRandomPeriod : options.period;
}

std::size_t LineLength(const cli::BuildOptions& options) {
    const bool word = !options.word.empty();
    const int width = BackgroundPeriod(options) + 1;
    return static_cast<std::size_t>(word ? std::min(width + engine::kRowCells, 80)
                                         : width + engine::kRowCells);
}

// The lines of a web page's <pre> as the plain output would have them: the page's head and tail
// cut off and the three escaped characters back.
std::string PagePre(const Run& run, const cli::BuildOptions& options, const std::string& lf) {
    output::HtmlPage page;
    page.title = options.title;
    page.language = options.language.value_or(output::PageLanguageFromLocale(
        std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    page.period = BackgroundPeriod(options);
    page.columns = static_cast<int>(LineLength(options));
    page.guides = options.guides;
    page.crossed = options.viewing == engine::Viewing::Cross;
    const std::string head = output::HtmlPageHead(page, "\n");
    const std::string tail = output::HtmlPageTail("\n");
    FUZZ_CHECK(lf.starts_with(head) && lf.ends_with(tail) && lf.size() >= head.size() + tail.size(),
               "not the page's head and tail: " + run.Where());
    const std::string_view pre =
        std::string_view(lf).substr(head.size(), lf.size() - head.size() - tail.size());
    std::string plain;
    for (std::size_t i = 0; i < pre.size(); ++i) {
        FUZZ_CHECK(pre[i] != '<' && pre[i] != '>', "unescaped in the page: " + run.Where());
        if (pre[i] != '&') {
            plain += pre[i];
            continue;
        }
        bool known = false;
        for (const auto& [entity, character] :
             {std::pair<std::string_view, char>{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}}) {
            if (pre.substr(i).starts_with(entity)) {
                plain += character;
                i += entity.size() - 1;
                known = true;
                break;
            }
        }
        FUZZ_CHECK(known, "stray '&' in the page: " + run.Where());
    }
    return plain;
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
    const int period = options.period == 0 ? engine::kRandomPeriod : options.period;
    const std::size_t length = LineLength(options);
    for (const std::string& line : lines)
        FUZZ_CHECK(Utf8Length(line) == length, "line length: " + run.Where());
    if (options.seed) {
        std::vector<std::array<char, engine::kRowCells>> mapRows;
        engine::LevelRange range;
        engine::RowReader reader([&](const std::array<char, engine::kRowCells>& row) {
            mapRows.push_back(row);
            range.Add(row);
        });
        reader.Feed(map);
        reader.Finish();
        engine::SeededRandom random(*options.seed);
        engine::LineBuilder builder(word, random, period);
        std::string expected;
        char line[engine::kMaxBuiltLine];
        for (const auto& row : mapRows) {
            const int length = options.viewing == engine::Viewing::Cross
                                   ? engine::BuildCrossedLine(builder, row, range, line)
                                   : builder.BuildLine(row, line);
            expected.append(line, static_cast<std::size_t>(length));
            expected += '\n';
        }
        FUZZ_CHECK(lf == text::Cp1252ToUtf8(expected), "not the engine's text: " + run.Where());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    FuzzedDataProvider in(data, size);
    Run run = RunBuilder(in);

    const cli::ParsedArguments parsed = cli::ParseArguments(run.args);
    const cli::BuildOptions& options = parsed.options;
    DropVerboseLines(run, options);
    if (run.outputFailed) {
        CheckFailedOutput(run, options);
        return 0;
    }
    FUZZ_CHECK(run.exit == cli::kExitOk || run.exit == cli::kExitIo ||
                   run.exit == cli::kExitUsage ||
                   (options.reveal && run.exit == cli::kExitNoStereogram),
               run.Where());
    if (run.exit != cli::kExitOk) {
        CheckFailureMessage(run);
        return 0;
    }
    FUZZ_CHECK(run.errors.empty(), "message on success: " + run.Where());

    if (options.help) {
        FUZZ_CHECK(run.output.starts_with("Usage: tiefbild-build"), run.Where());
        return 0;
    }
    // The picture's lines are checked by the SVG tests; here only that it is one, whole.
    if (options.svg) {
        FUZZ_CHECK(run.output.starts_with("<?xml") && run.output.ends_with("</svg>\n"),
                   run.Where());
        return 0;
    }
    std::string lf = WithLfLineEnds(run, options.crlf ? "\r\n" : "\n");
    if (options.html) lf = PagePre(run, options, lf);
    const std::vector<std::string> lines = Lines(lf);
    if (options.reveal) {
        CheckRevealedRows(run, lines);
    } else {
        CheckStereogram(run, options, lf, lines);
    }
    return 0;
}
