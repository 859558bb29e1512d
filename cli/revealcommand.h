// tiefbild-build --reveal: reads a text stereogram (ours or another generator's; UTF-8, or
// Windows-1252 bytes where a line is not UTF-8; CR LF, LF or CR) and writes the depth map that
// built it, one row of digits (and '?' where nothing decides) per line, an empty row for a line
// that is no stereogram line, ending in LF or CR LF. --verbose tells on standard error how the
// text was read (engine/reveal.h). Reveal streams: each row is decided with a bounded window of
// lines around it, and a line longer than engine::kMaxRevealLine characters ends the run with an
// error after the rows of the lines before it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/buildoptions.h"
#include "output/sink.h"

namespace tiefbild::cli {

// Writes the rows to `out` without finishing it; the exit status.
int RunReveal(const BuildOptions& options, std::FILE* input, const std::string& inputName,
              output::Sink& out, std::string_view outName, std::FILE* err);

}  // namespace tiefbild::cli
