// tiefbild-build's options: what each sets, which direction (building or --reveal) it belongs to,
// what else it needs (a page, a picture, random characters) and which options it excludes, all
// declared once in its row of one table, as tiefbild-map's table does. The rules name options by
// their Option number, never by a quoted name, so a misspelt rule does not compile; every
// message names an option through the table.
//   {"--seed", "7", "map.txt"}        -> seed 7, path "map.txt"
//   {"--reveal", "--word", "x"}       -> Conflict, "--word" (no use with --reveal)
//   {"--png", "--svg"}                -> Exclusive, "--png" ("--svg" and "--png" exclude each
//   other)
//   {"-o", "x.svg"}                   -> the SVG picture, chosen by the file's name
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "engine/builder.h"
#include "engine/reveal.h"
#include "output/htmlpage.h"
#include "output/stereogramoutput.h"

namespace tiefbild::cli {

using output::PageLanguage;

struct BuildOptions {
    std::string word;  // UTF-8 as given; empty for random characters
    std::optional<std::uint64_t> seed;
    bool crlf = false;
    bool help = false;
    bool reveal = false;
    // The background period, from --period P or --width W (P + 1), the same measure in both
    // directions. Building: random characters repeat every P columns (0: the usual 15). Reveal:
    // the text is read with period P (0 finds it).
    int period = 0;
    std::string periodOption;  // the option that set it, as given ("--width 12"), for messages
    engine::CopySide side = engine::CopySide::Either;
    // Building: Cross turns the depth round for crossed eyes. Reveal: the sign of the depth.
    engine::Viewing viewing = engine::Viewing::Either;
    bool verbose = false;
    bool html = false;  // a web page instead of plain lines
    bool svg = false;   // an SVG picture instead of plain lines (see output/svgpicture.h)
    bool png = false;   // a PNG picture (see output/pngpicture.h)
    // The picture's look: light text on dark, no guide dots (the page's too), the height of a
    // cell in pixels.
    bool dark = false;
    bool guides = true;
    int cellHeight = 29;
    std::string title = "Tiefbild";        // UTF-8, the web page's title
    std::optional<PageLanguage> language;  // the page's; the environment's locale without it
    std::string output;                    // -o FILE; empty or "-" for standard output
    std::string path = "-";
    // Random characters from printable ASCII alone.
    engine::RandomAlphabet alphabet = engine::RandomAlphabet::Windows1252;
};

// Conflict: an option that makes no sense with the others (the reading options such as --verbose
// without --reveal, --word, --seed, --html, --svg or --png with it, --title and --lang without
// --html, --dark and --cell-height without a picture, --no-guides without a picture or page, a
// period or --ascii with a word, which sets its own). Exclusive: the second of two options that
// exclude each other (--width and --period, --parallel and --cross, --from-left and
// --from-right, any two of --html, --svg and --png). BuildPeriod: a period building cannot make
// (outside 10 to 40); one outside reveal's 4 to 40 is a BadValue with --reveal. OutputKind: -o
// names a file whose ending (.png, .svg, .html, .htm) says another kind than the option given;
// without such an option, the ending chooses the kind.
enum class ArgumentError {
    None,
    UnknownOption,
    MissingValue,
    BadValue,
    ExtraOperand,
    Conflict,
    Exclusive,
    BuildPeriod,
    OutputKind
};

using ParsedArguments = Parsed<BuildOptions, ArgumentError>;

// Every option of tiefbild-build, in the order of the table in buildoptions.cpp (checked by the
// compiler). The order is also the
// order in which misplaced options and excluded pairs are reported.
enum class BuildOption : std::uint8_t {
    Crlf,
    Reveal,
    Width,
    Period,
    Parallel,
    Cross,
    FromLeft,
    FromRight,
    Verbose,
    Word,
    Seed,
    Html,
    Svg,
    Png,
    OutputShort,
    Output,
    Title,
    Lang,
    Dark,
    CellHeight,
    NoGuides,
    Help,
    HelpShort,
    Ascii,
    None
};

// The option's name as given on the command line: OptionName(BuildOption::Svg) == "--svg".
std::string_view OptionName(BuildOption option);

// The arguments after the program name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The one line that says what is wrong with the arguments (without the program's name).
std::string ArgumentMessage(const ParsedArguments& parsed);

// What the build writes, chosen once from the options: text, page, SVG or PNG.
output::Form FormOf(const BuildOptions& options);

// --help's text.
std::string_view BuildUsage();

// The names of every option in the table, in its order (for tests of the help text).
std::vector<std::string_view> BuildOptionNames();

}  // namespace tiefbild::cli
