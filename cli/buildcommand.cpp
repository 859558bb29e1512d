/*
 * The command-line builder's wiring. RunBuild reads the arguments, answers --help, converts and
 * checks the word, opens the input, opens the destination, and then either calls Build or hands
 * the input to RunReveal. Build sets up a seeded LineBuilder and the StereogramFacts, surveys the
 * whole map first when crossed depth or the output form needs it, finds tiefbild-picture for PNG,
 * and streams each row into the output that MakeOutput chose. Each failure prints a line on err
 * and returns one of the exit codes from arguments.h. The input is opened before the destination,
 * so an input that cannot be read never gets the output opened.
 */
#include "cli/buildcommand.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "cli/buildio.h"
#include "cli/revealcommand.h"
#include "engine/builder.h"
#include "engine/crossedline.h"
#include "engine/depthmap.h"
#include "output/picturerenderer.h"
#include "output/pngpicture.h"
#include "output/stereogramoutput.h"
#include "text/cp1252.h"

namespace tiefbild::cli {

namespace {

using output::kMaxPngSide;
using output::kMinCellHeight;
using output::PngHeight;
using output::PngLayout;
using output::PngMaxRows;

// The number of bytes of the character at the start of a UTF-8 text, 0 where it is not
// well-formed or has no byte in Windows-1252. Utf8ToCp1252 is strict, so the shortest prefix it
// takes is one whole character.
std::size_t FirstCharacterLength(std::string_view utf8) {
    // The search stops at 4 bytes and at the text's end, so a sequence cut short at the end gives
    // 0. Because a strict converter rejects a partial character, the first prefix it accepts is
    // the whole character: "ü" (C3 BC) fails at length 1 and passes at 2.
    for (std::size_t length = 1; length <= 4 && length <= utf8.size(); ++length) {
        if (text::Utf8ToCp1252(utf8.substr(0, length))) return length;
    }
    return 0;
}

// The word in Windows-1252, or the one line that says why it cannot be used.
struct WordResult {
    std::string word;
    // Empty exactly when the word can be used; RunBuild tests only this.
    std::string problem;
};

// The word is converted one character at a time so that the message can name the first character
// Windows-1252 lacks, counting characters from 1 rather than bytes; after that, engine::CheckWord
// judges the length and whether each character prints.
WordResult CheckCommandLineWord(std::string_view utf8) {
    const std::string range = "the word needs " + std::to_string(engine::kMinWord) + " to " +
                              std::to_string(engine::kMaxWord) +
                              " characters that print as one sign each";
    WordResult result;
    std::size_t position = 1;
    for (std::string_view rest = utf8; !rest.empty(); ++position) {
        const std::size_t length = FirstCharacterLength(rest);
        if (length == 0) {
            result.problem = "character " + std::to_string(position) +
                             " of the word is not one of Windows-1252; " + range;
            return result;
        }
        result.word += *text::Utf8ToCp1252(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    const engine::WordCheck check = engine::CheckWord(result.word);
    if (check.problem == engine::WordProblem::Length) {
        // Each Windows-1252 character is one byte, so the word's size is its character count.
        result.problem = "the word has " + std::to_string(result.word.size()) +
                         " characters; it needs " + std::to_string(engine::kMinWord) + " to " +
                         std::to_string(engine::kMaxWord) + " (or none, for random characters)";
    } else if (check.problem == engine::WordProblem::Unprintable) {
        // check.position indexes the converted bytes, which is also the character index. The byte
        // is mapped back to Unicode for display, and 16 bytes hold "U+" plus up to eight hex
        // digits.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X",
                      static_cast<unsigned>(text::Cp1252ToUnicode(
                          static_cast<unsigned char>(result.word[check.position]))));
        result.problem = "character " + std::to_string(check.position + 1) + " of the word (" +
                         code + ") does not print as one sign; " + range;
    }
    return result;
}

// `counted`: rows is the map's; else the map has more rows than a picture takes.
std::string PictureTooLarge(const PngLayout& layout, std::size_t rows, bool counted) {
    PngLayout tall = layout;
    // The row count is capped before it becomes an int, so that a huge count cannot overflow the
    // height computed for the message.
    tall.rows = static_cast<int>(std::min<std::size_t>(rows, 1'000'000'000));
    PngLayout smallest = layout;
    // With the smallest cell height a picture takes the most rows, so the message can give both
    // this limit and the current one.
    smallest.cellHeight = kMinCellHeight;
    const std::string cellHeight = " at " + std::string(OptionName(BuildOption::CellHeight)) + " ";
    const std::string most = std::to_string(PngMaxRows(layout)) + " rows" + cellHeight +
                             std::to_string(layout.cellHeight) + " (" +
                             std::to_string(PngMaxRows(smallest)) + cellHeight +
                             std::to_string(kMinCellHeight) + ")";
    const std::string advice =
        ": split the map, or use " + std::string(OptionName(BuildOption::Svg));
    // Without an exact count, the message only says the map has too many rows.
    if (!counted) {
        return std::string(kProgram) + ": the map has too many rows for a PNG, which is at most " +
               std::to_string(kMaxPngSide) + " pixels high: " + most + advice;
    }
    return std::string(kProgram) + ": the map's " + std::to_string(rows) +
           " rows would make a PNG " + std::to_string(PngHeight(tall)) +
           " pixels high; a PNG is at most " + std::to_string(kMaxPngSide) + ", " + most + advice;
}

PageLanguage LanguageOfEnvironment() {
    // The locale variables are passed in POSIX order of precedence; any of them may be null when
    // unset.
    return output::PageLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                          std::getenv("LANG"));
}

// Reads the whole map once before building; 0, or the exit status of a map that cannot be
// built.
int SurveyForBuild(MapInput& map, const output::FormNeeds& needs, const PngLayout& layout,
                   std::FILE* err) {
    // Only a map held from a pipe or terminal can end with TooManyRows; a regular file is only
    // counted.
    switch (map.SurveyMap(needs.maxRows)) {
        case MapInput::Survey::ReadError:
            PrintLine(err, InputError(map.Name(), errno));
            return kExitIo;
        case MapInput::Survey::TooManyRows:
            PrintLine(err, std::string(kProgram) + ": " + Shown(map.Name()) +
                               ": the map has more than " + std::to_string(kMaxHeldRows) +
                               " rows, more than a map on a pipe is held for " +
                               std::string(OptionName(BuildOption::Cross)) +
                               " or a picture; give it as a FILE, which is read twice instead");
            return kExitIo;
        case MapInput::Survey::Done:
            break;
    }
    // A map larger than the picture is a usage problem (exit 2), not an input fault.
    if (map.Rows() > needs.maxRows) {
        PrintLine(err, PictureTooLarge(layout, map.Rows(), map.Counted()));
        return kExitUsage;
    }
    // For a regular file this seeks back to where the survey began; a held map replays from memory
    // and needs no seek.
    if (!map.Rewind()) {
        PrintLine(err, InputError(map.Name(), errno));
        return kExitIo;
    }
    return kExitOk;
}

// Where tiefbild-picture was sought, for the message that it is missing.
std::string MissingPictureProgram(const output::PictureProgram& found) {
    // A non-empty unknownFolder means the builder's own location could not be found, so there was
    // no folder to look in.
    if (!found.unknownFolder.empty()) {
        return "which is sought beside tiefbild-build, whose own path is unknown (" +
               Shown(found.unknownFolder) + ")";
    }
    return "which is not at " + Shown(found.looked);
}

// The output: a file replaced whole only when everything reached it, or the stream.
struct Destination {
    // The file sink and the stream sink sit behind one Sink interface.
    std::unique_ptr<output::Sink> sink;
    std::string name = "standard output";
};

Destination OpenDestination(const BuildOptions& options, std::FILE* out, std::FILE* err,
                            document::FileSystem& files) {
    Destination destination;
    // Both "" and "-" mean standard output; RunBuild's toFile repeats this test, and the two must
    // agree.
    if (!options.output.empty() && options.output != "-") {
        auto sink = std::make_unique<output::FileSink>(files, options.output);
        // Copies left by earlier interrupted saves are reported as soon as the file sink exists,
        // before anything is written.
        TellInterruptedSaves(err, kProgram, options.output, sink->Interrupted());
        destination.sink = std::move(sink);
        destination.name = Shown(options.output);
    } else {
        destination.sink = std::make_unique<output::StreamSink>(out);
    }
    return destination;
}

// Builds the lines of the map into the chosen form; the exit status.
int Build(const BuildOptions& options, output::Form form, const std::string& word, MapInput& map,
          Destination& destination, std::FILE* err) {
    // Without --seed the time of day seeds the random characters, so runs differ; a period of 0
    // takes engine::kRandomPeriod.
    engine::SeededRandom random(options.seed.value_or(engine::TimeOfDaySeed()));
    engine::LineBuilder builder(word, random,
                                options.period == 0 ? engine::kRandomPeriod : options.period,
                                options.alphabet);
    output::StereogramFacts facts;
    facts.columns = builder.LineLength();
    // The background repeats every Width() - 1 columns: the period, or a word's length.
    facts.period = builder.Width() - 1;
    facts.crossed = options.viewing == engine::Viewing::Cross;
    facts.guides = options.guides;
    facts.title = options.title;
    facts.language = options.language.value_or(LanguageOfEnvironment());
    facts.dark = options.dark;
    facts.cellHeight = options.cellHeight;
    facts.crlf = options.crlf;

    // Crossed depth is turned round within the whole map's levels, known only at its end, and a
    // picture's size, too, is known only there: the map is surveyed before building.
    const output::FormNeeds needs = output::NeedsOf(form, output::LayoutOf(facts));
    // facts.rows is set only after a survey; otherwise the row count stays unknown while lines
    // stream.
    const bool wholeMapFirst = facts.crossed || needs.rowsFirst;
    if (wholeMapFirst) {
        if (const int status = SurveyForBuild(map, needs, output::LayoutOf(facts), err))
            return status;
        facts.rows = static_cast<int>(map.Rows());
    }
    std::unique_ptr<output::PngDrawer> drawer;
    // Only forms that need a drawer look for the external program; otherwise drawer stays null and
    // MakeOutput gets nullptr.
    if (needs.drawer) {
        const output::PictureProgram program = output::FindPictureProgram();
        if (program.path.empty()) {
            PrintLine(err, std::string(kProgram) + ": PNG pictures need tiefbild-picture, " +
                               MissingPictureProgram(program) + "; " +
                               std::string(OptionName(BuildOption::Svg)) +
                               " makes a picture without it");
            return kExitIo;
        }
        drawer = std::make_unique<output::PictureRenderer>(program.path);
    }
    output::Sink& sink = *destination.sink;
    // The output's own Problem is preferred; when it is empty, the sink's failure is reported.
    const auto failed = [&](const output::StereogramOutput& out) {
        PrintLine(err, out.Problem().empty() ? SinkFailure(sink, destination.name)
                                             : std::string(kProgram) + ": " + out.Problem());
        return kExitIo;
    };
    const auto out = output::MakeOutput(form, facts, sink, drawer.get());
    if (!out->Begin()) return failed(*out);
    const bool crossed = facts.crossed;
    const engine::LevelRange& range = map.Levels();
    // The stop callback ends reading as soon as the output has failed. read is still true then,
    // and the run goes on to Finish; read is false only for an input error.
    const bool read = map.EachRow(
        [&](const Row& depths) {
            if (crossed) {
                // The crossed line's lead is laid out in codes first, so it goes the slower way.
                char line[engine::kMaxBuiltLine];
                const int length = engine::BuildCrossedLine(builder, depths, range, line);
                out->Line(std::string_view(line, static_cast<std::size_t>(length)));
            } else {
                out->BuiltLine(builder, depths);
            }
        },
        [&] { return out->Failed(); });
    if (!read) {
        // errno here is left by the failed fread in ReadRows.
        PrintLine(err, InputError(map.Name(), errno));
        return kExitIo;
    }
    if (!out->Finish()) return failed(*out);
    return kExitOk;
}

}  // namespace

// The file is opened in binary mode, so no newline translation happens before the depth-file
// normaliser sees the bytes.
std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

int RunBuild(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err,
             const FileOpener& open, document::FileSystem& files) {
    const ParsedArguments parsed = ParseArguments(args);
    // Argument faults print a second line pointing to --help and exit with kExitUsage.
    if (parsed.error != ArgumentError::None) {
        PrintLine(err, std::string(kProgram) + ": " + ArgumentMessage(parsed));
        PrintLine(err, "Try 'tiefbild-build " + std::string(OptionName(BuildOption::Help)) + "'.");
        return kExitUsage;
    }
    const BuildOptions& options = parsed.options;
    if (options.help) {
        const std::string_view usage = BuildUsage();
        // The flush is checked as well, so a write error still held in the buffer is reported too.
        if (std::fwrite(usage.data(), 1, usage.size(), out) != usage.size() ||
            std::fflush(out) != 0) {
            PrintLine(err, OutputError("standard output", errno));
            return kExitIo;
        }
        return kExitOk;
    }
    const WordResult word = CheckCommandLineWord(options.word);
    if (!word.problem.empty()) {
        PrintLine(err, std::string(kProgram) + ": " + word.problem);
        return kExitUsage;
    }

    // opened owns the FILE only when a path was named; standard input is never handed to the
    // FileCloser.
    std::FILE* input = in;
    std::string inputName = "standard input";
    std::unique_ptr<std::FILE, FileCloser> opened;
    // An empty path is refused with kExitIo rather than a usage status.
    if (options.path.empty()) {
        PrintLine(err, std::string(kProgram) +
                           ": the file name is empty; name a file, or - for standard input");
        return kExitIo;
    }
    if (options.path != "-") {
        inputName = options.path;
        // errno is cleared first so the message reflects the opener's own failure.
        errno = 0;
        opened.reset(open(options.path));
        if (!opened) {
            PrintLine(err, InputError(inputName, errno));
            return kExitIo;
        }
        input = opened.get();
    }

    Destination destination = OpenDestination(options, out, err, files);
    if (destination.sink->Failure()) {
        PrintLine(err, SinkFailure(*destination.sink, destination.name));
        return kExitIo;
    }
    // The one place the output's form is chosen.
    const output::Form form = FormOf(options);
    const bool toFile = !options.output.empty() && options.output != "-";
    // NeedsOf with a default layout is asked only whether the form is binary; PNG to a terminal is
    // refused, while a pipe or a named file is allowed.
    if (!toFile && output::NeedsOf(form, {}).binary && ::isatty(::fileno(out))) {
        PrintLine(err, std::string(kProgram) +
                           ": a PNG picture is no text for the terminal; name a file with " +
                           std::string(OptionName(BuildOption::OutputShort)) + " FILE");
        return kExitUsage;
    }
    MapInput map(input, inputName);
    // The build path finishes its own sink inside Build.
    if (!options.reveal) return Build(options, form, word.word, map, destination, err);
    // Every failure returns before the sink is finished, and the file that was there stays.
    const int status =
        RunReveal(options, input, inputName, *destination.sink, destination.name, err);
    if (status != kExitOk) return status;
    if (!destination.sink->Finish()) {
        PrintLine(err, SinkFailure(*destination.sink, destination.name));
        return kExitIo;
    }
    return kExitOk;
}

}  // namespace tiefbild::cli
