/*
 * Reads the window program's arguments and answers those that need no window. ReadWindowArguments
 * walks the arguments once and records the first --help, -h, --version or unknown double-dash
 * option. At a lone "--" it cuts off the arguments Qt may see and keeps the rest as the file's
 * words. AnswerWithoutWindow then turns the recorded request into output and an exit status, or
 * nothing for Run.
 */
#include "cli/windowarguments.h"

#include <string_view>

#include "cli/arguments.h"
#include "cli/version.h"

namespace tiefbild::cli {

namespace {

constexpr std::string_view kProgram = "tiefbild";

constexpr std::string_view kSynopsis =
    "Usage: tiefbild [FILE]\n"
    "   or: tiefbild -- FILE\n"
    "   or: tiefbild --help | --version\n";

constexpr std::string_view kHelp =
    "Open the Tiefbild window, where a depth map of digits 0-9 becomes a text\n"
    "stereogram. FILE is a depth map to open; its name is taken as a whole, so\n"
    "tiefbild my map.txt opens \"my map.txt\". A name that starts with a dash\n"
    "follows -- or is given as ./NAME: tiefbild -- --help.\n"
    "\n"
    "  --help, -h  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Qt's own options (-style NAME, -platform NAME, -reverse, ...) take one dash.\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when it cannot start (no font\n"
    "made to the measure of Courier New), 2 bad arguments.\n"
    "\n"
    "See also tiefbild-build(1) and tiefbild-map(1), which build stereograms and\n"
    "make depth maps without a window.\n";

}  // namespace

WindowArguments ReadWindowArguments(const std::vector<std::string>& args) {
    WindowArguments read;
    // qtCount starts as all the arguments; a lone "--" shortens it to those before it, so the "--"
    // itself and every word after it are kept from Qt.
    read.qtCount = args.size();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            read.qtCount = i;
            read.after.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        // The first of --help, --version or an unknown option decides the answer.
        if (read.request != WindowRequest::Run) continue;
        if (arg == "--help" || arg == "-h") {
            read.request = WindowRequest::Help;
        } else if (arg == "--version") {
            read.request = WindowRequest::Version;
        } else if (arg.starts_with("--")) {
            read.request = WindowRequest::Unknown;
            read.offending = arg;
        }
    }
    return read;
}

std::optional<int> AnswerWithoutWindow(const WindowArguments& arguments, std::FILE* out,
                                       std::FILE* err) {
    switch (arguments.request) {
        case WindowRequest::Run:
            return std::nullopt;
        case WindowRequest::Help:
            return WriteAnswer(kProgram, std::string(kSynopsis) + "\n" + std::string(kHelp), out,
                               err);
        case WindowRequest::Version:
            return WriteAnswer(kProgram, VersionLine(kProgram) + "\n", out, err);
        case WindowRequest::Unknown:
            break;
    }
    // An unknown option is named on err, followed by the synopsis and a pointer to --help, and the
    // result is the usage status.
    PrintLine(err, std::string(kProgram) + ": unknown option '" + Shown(arguments.offending) + "'");
    std::fwrite(kSynopsis.data(), 1, kSynopsis.size(), err);
    PrintLine(err, "Try 'tiefbild --help' for more.");
    return kExitUsage;
}

}  // namespace tiefbild::cli
