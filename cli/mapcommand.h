// The command tiefbild-map: makes a depth map from words or from a picture (see maps/mapmaker.h)
// and writes it as rows of digits, each ending in LF, or CR LF with --crlf, to standard output or
// to the file named with -o.
//
//   tiefbild-map --text WORDS [--text WORDS]... [--level N] [--margin N] [--font FAMILY]
//                [--columns N]
//   tiefbild-map IMAGE|- [--columns N] [--rows N] [--invert] [--near L] [--far L]
//
// Both forms take [-o FILE] [--crlf] [--cross]. IMAGE "-" reads the picture from standard input.
// --cross writes the map for a stereogram seen with crossed eyes: each level d becomes
// lowest + highest - d of the map's own levels (engine::CrossedDepth), as tiefbild-build --cross
// does to a 64-column map with a level 0.
// Exit codes: 0 done (also for --help), 1 the picture could not be read (missing, unreadable,
// not a picture, too large) or the output not written, 2 bad arguments, among them a text with
// nothing to draw. Every failure is one line on standard error; bad arguments add the usage.
// Needs a QGuiApplication (fonts), which may run on the offscreen platform.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "maps/mapmaker.h"

namespace tiefbild::cli {

struct MapOptions {
    std::vector<std::string> texts;  // UTF-8, one line of letters each
    int level = maps::kDefaultTextLevel;
    int margin = maps::kDefaultTextMargin;
    std::string fontFamily;
    int columns = 0;  // 0: not given
    int rows = 0;     // 0: not given
    bool invert = false;
    int nearLevel = 9;
    int farLevel = 0;
    std::string picture;     // the IMAGE operand, "-" for standard input; empty when not given
    std::string outputPath;  // empty for standard output
    bool crlf = false;
    bool cross = false;  // the map for crossed eyes: its depth turned round within its levels
    bool help = false;
};

// Conflict: options of the two forms mixed, or --text together with a picture.
// NoInput: neither --text nor a picture.
enum class MapArgumentError {
    None,
    UnknownOption,
    MissingValue,
    BadValue,
    ExtraOperand,
    Conflict,
    NoInput,
    EmptyText,
};

using ParsedMapArguments = Parsed<MapOptions, MapArgumentError>;

// The arguments after the program name.
ParsedMapArguments ParseMapArguments(const std::vector<std::string>& args);

// The whole command; messages go to err.
int RunMap(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace tiefbild::cli
