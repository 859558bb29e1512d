// The command-line builder: tiefbild-build [--word WORD] [--seed N] [--crlf] [FILE|-]. It reads a
// depth-map file (standard input for "-" or no FILE) the way the program opens one, builds the
// stereogram with the engine and writes its lines as UTF-8, each ending in LF, or CR LF with
// --crlf; with --html [--title TEXT] they go into a web page instead (see htmlpage.h). The map is
// streamed through in fixed-size pieces, so memory does not grow with it.
// With --reveal [--width W] it goes the other way: it reads stereogram lines (UTF-8, or
// Windows-1252 bytes where a line is not UTF-8 the code page can hold; CR LF, LF or CR) and writes
// the depth map that built them, one row of digits (and '?' where nothing decides) per line, ending
// in LF or CR LF as above. Reveal holds the whole text, as each row is decided with the rows around
// it.
// Exit codes: 0 done (also for --help), 1 the file could not be read or the output not written,
// 2 bad arguments or a word the program would refuse.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tiefbild::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitIo = 1;
inline constexpr int kExitUsage = 2;

struct BuildOptions {
    std::string word;  // UTF-8 as given; empty for random characters
    std::optional<std::uint64_t> seed;
    bool crlf = false;
    bool help = false;
    bool reveal = false;
    int width = 0;  // the pattern width for --reveal; 0 works it out per line
    bool html = false;  // a web page instead of plain lines
    std::string title = "Tiefbild";  // UTF-8, the web page's title
    std::string path = "-";
};

// Conflict: an option that makes no sense with the others (--width without --reveal, --word,
// --seed or --html with it, --title without --html).
enum class ArgumentError { None, UnknownOption, MissingValue, BadValue, ExtraOperand, Conflict };

struct ParsedArguments {
    BuildOptions options;
    ArgumentError error = ArgumentError::None;
    std::string offending;  // the argument the error is about
};

// The arguments after the program name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The whole command; messages go to err.
int RunBuild(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace tiefbild::cli
