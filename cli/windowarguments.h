// The command line of the window program: tiefbild [FILE], tiefbild --help, tiefbild --version.
// It is read before Qt sees it, because --help, --version and a mistyped option are answered
// without a window and so without a display, which Qt's application object needs. Qt takes its
// own options (-style, -platform, -reverse, ...) with one dash, so every argument that starts
// with "--" before a lone "--" is the program's, and one it does not know is a usage fault
// (exit 2). What follows a lone "--" belongs to the file's name alone and is kept from Qt, so
// that a file named "--help" or "-style" opens as "tiefbild -- --help".
// The words of the name are joined by blanks and taken as a whole, blanks and all.
//   {"--help"} or {"-h"}       -> Help
//   {"--version"}              -> Version
//   {"--frobnicate", "m.txt"}  -> Unknown, offending "--frobnicate"
//   {"-style", "fusion", "m"}  -> Run, Qt may take its options from all three, no words after
//   {"m.txt", "--", "--help"}  -> Run, Qt may take them from {"m.txt"}, words after: {"--help"}
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tiefbild::cli {

enum class WindowRequest { Run, Help, Version, Unknown };

struct WindowArguments {
    WindowRequest request = WindowRequest::Run;
    std::string offending;           // the unknown option
    std::size_t qtCount = 0;         // the leading arguments Qt may take its options from
    std::vector<std::string> after;  // the words after a lone "--"
};

// The arguments after the program name.
WindowArguments ReadWindowArguments(const std::vector<std::string>& args);

// Answers a request that needs no window: the help or the version on out (exit 0, or 1 when out
// cannot be written), or the fault and the usage on err (exit 2). Nothing for Run.
std::optional<int> AnswerWithoutWindow(const WindowArguments& arguments, std::FILE* out,
                                       std::FILE* err);

}  // namespace tiefbild::cli
