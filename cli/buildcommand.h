// The command-line builder: tiefbild-build [--word WORD] [--seed N] [--crlf] [-o FILE] [FILE|-].
// It reads a depth-map file (standard input for "-" or no FILE) the way the program opens one,
// builds the stereogram with the engine and writes its lines as UTF-8, each ending in LF, or CR LF
// with --crlf; with --html [--title TEXT] [--lang de|en] they go into a web page instead (see
// output/htmlpage.h), with --svg into an SVG picture (output/svgpicture.h), with --png into a PNG
// picture drawn by tiefbild-picture (output/pngpicture.h, output/picturerenderer.h). -o FILE
// writes the output to FILE through the file layer's streaming writer (output/sink.h) instead of
// standard output: FILE is replaced only once all of it is on the disk. --period P sets the random
// characters' period (10 to 40, 15 without it). The map is streamed through in fixed-size pieces,
// so memory does not grow with it. A picture's size, and --cross, which builds for crossed eyes the
// map turned round within its levels (engine::CrossedRow), need the whole map first: a map read
// from a regular file is then read twice, first for its rows and levels, then for the lines; one
// from a pipe or terminal is held, 64 bytes a row (for PNG at most the rows a picture can take;
// else at most cli::kMaxHeldRows rows, beyond which the run ends with one line and exit status 1).
// --ascii draws the random characters from printable ASCII alone.
// With --reveal it goes the other way (revealcommand.h): --width W or --period P fix the period
// (W = P + 1), --parallel/--cross the sign of the depth, --from-left/--from-right the side each
// character's copy comes from; --verbose tells on standard error how the text was read.
// The options and their rules are buildoptions.h; this unit only wires them to the input, the
// engine, the outputs (output/stereogramoutput.h) and reveal.
// Exit codes: 0 done (also for --help), 1 the file could not be read (or held a line too long to
// reveal) or the output not written, 2 bad arguments or a word the stereogram cannot use (not 12
// to 18 characters, or one that does not print as one cell).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/buildoptions.h"
#include "document/files.h"

namespace tiefbild::cli {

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
