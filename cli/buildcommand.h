// The command-line builder: tiefbild-build [--word WORD] [--seed N] [--crlf] [FILE|-]. It reads a
// depth-map file (standard input for "-" or no FILE) the way the program opens one, builds the
// stereogram with the engine and writes its lines as UTF-8, each ending in LF, or CR LF with
// --crlf; with --html [--title TEXT] they go into a web page instead (see htmlpage.h). The map is
// streamed through in fixed-size pieces, so memory does not grow with it.
// With --reveal [--width W] it goes the other way: it reads stereogram lines (UTF-8, or
// Windows-1252 bytes where a line is not UTF-8 the code page can hold; CR LF, LF or CR) and writes
// the depth map that built them, one row of digits (and '?' where nothing decides) per line, ending
// in LF or CR LF as above. Reveal streams too: each row is decided with a bounded window of lines
// around it (engine/reveal.h), and a line longer than any stereogram line (80 characters) ends the
// run with an error after the rows of the lines before it.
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

namespace tiefbild::cli {

struct BuildOptions {
    std::string word;  // UTF-8 as given; empty for random characters
    std::optional<std::uint64_t> seed;
    bool crlf = false;
    bool help = false;
    bool reveal = false;
    int width = 0;                   // the pattern width for --reveal; 0 works it out per line
    bool html = false;               // a web page instead of plain lines
    std::string title = "Tiefbild";  // UTF-8, the web page's title
    std::string path = "-";
};

// Conflict: an option that makes no sense with the others (--width without --reveal, --word,
// --seed or --html with it, --title without --html).
enum class ArgumentError { None, UnknownOption, MissingValue, BadValue, ExtraOperand, Conflict };

using ParsedArguments = Parsed<BuildOptions, ArgumentError>;

// The arguments after the program name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// Opens the FILE named on the command line for reading: nullptr, with errno set, when it cannot.
// The command reaches the file system only through it, so tests and fuzzers can serve files of
// their own.
using FileOpener = std::function<std::FILE*(const std::string& path)>;

std::FILE* OpenForReading(const std::string& path);

// The whole command; every failure is one line on err that starts with "tiefbild-build: ".
int RunBuild(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err,
             const FileOpener& open = OpenForReading);

}  // namespace tiefbild::cli
