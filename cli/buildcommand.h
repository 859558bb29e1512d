// The command-line builder: tiefbild-build [--word WORD] [--seed N] [--crlf] [-o FILE] [FILE|-].
// It reads a depth-map file (standard input for "-" or no FILE) the way the program opens one,
// builds the stereogram with the engine and writes its lines as UTF-8, each ending in LF, or CR LF
// with --crlf; with --html [--title TEXT] [--lang de|en] they go into a web page instead (see
// htmlpage.h), with --svg into an SVG picture (svgpicture.h), with --png into a PNG picture drawn
// by tiefbild-picture (pngpicture.h, picturerenderer.h). -o FILE writes the output to FILE
// through the file layer's atomic writer (document/files.h) instead of standard output: FILE is
// replaced only once all of it is on the disk. --period P sets the random characters' period (10
// to 40, 15 without it). The map is streamed through in fixed-size pieces, so memory does not
// grow with it. A picture's size, and --cross, which builds for crossed eyes the map turned
// round within its levels (engine::CrossedRow), need the whole map first: a map read from a
// regular file is then read twice, first for its rows and levels, then for the lines; one from a
// pipe or terminal is held, 64 bytes a row (for PNG at most the rows a picture can take).
// With --reveal it goes the other way: it reads a text stereogram (ours or another generator's;
// UTF-8, or Windows-1252 bytes where a line is not UTF-8; CR LF, LF or CR) and writes the depth
// map that built it, one row of digits (and '?' where nothing decides) per line, an empty row for
// a line that is no stereogram line, ending in LF or CR LF as above. --width W or --period P fix
// the period (W = P + 1), --parallel/--cross the sign of the depth, --from-left/--from-right the
// side each character's copy comes from; --verbose tells on standard error how the text was read
// (engine/reveal.h). Reveal streams too: each row is decided with a bounded window of lines
// around it, and a line longer than engine::kMaxRevealLine characters ends the run with an error
// after the rows of the lines before it.
// Exit codes: 0 done (also for --help), 1 the file could not be read (or held a line too long to
// reveal) or the output not written, 2 bad arguments or a word the stereogram cannot use (not 12
// to 18 characters, or one that does not print as one cell).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/htmlpage.h"
#include "document/files.h"
#include "engine/reveal.h"

namespace tiefbild::cli {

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
    bool svg = false;   // an SVG picture instead of plain lines (see svgpicture.h)
    bool png = false;   // a PNG picture (see pngpicture.h)
    // The picture's look: light text on dark, no guide dots (the page's too), the height of a
    // cell in pixels.
    bool dark = false;
    bool guides = true;
    int cellHeight = 29;
    std::string title = "Tiefbild";  // UTF-8, the web page's title
    std::optional<PageLanguage> language;  // the page's; the environment's locale without it
    std::string output;                    // -o FILE; empty or "-" for standard output
    std::string path = "-";
};

// Conflict: an option that makes no sense with the others (the reading options such as --verbose
// without --reveal, --word, --seed, --html, --svg or --png with it, --title and --lang without
// --html, --dark and --cell-height without a picture, --no-guides without a picture or page, a
// period with a word, which sets its own). Exclusive: the second given of two options that
// exclude each other (--width and --period, --parallel and --cross, --from-left and --from-right,
// any two of --html, --svg and --png). BuildPeriod: a period building cannot make (outside 10 to
// 40); one outside reveal's 4 to 40 is a BadValue with --reveal. OutputKind: -o names a file
// whose ending (.png, .svg, .html, .htm) says another kind than the option given; without such
// an option, the ending chooses the kind.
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

// The arguments after the program name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// Opens the FILE named on the command line for reading: nullptr, with errno set, when it cannot.
// The command reaches the file system only through it, so tests and fuzzers can serve files of
// their own.
using FileOpener = std::function<std::FILE*(const std::string& path)>;

std::FILE* OpenForReading(const std::string& path);

// The whole command; every failure is one line on err that starts with "tiefbild-build: ".
// -o FILE is written through `files`.
int RunBuild(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err,
             const FileOpener& open = OpenForReading,
             document::FileSystem& files = document::Disk());

}  // namespace tiefbild::cli
