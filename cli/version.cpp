/*
 * Answers --version for the programs: the version line is built from TIEFBILD_VERSION, which the
 * build must define; AsksForVersion checks only the first argument; and WriteAnswer writes the
 * text, flushes it, and turns a failed write or flush into an error line on err and the I/O exit
 * status.
 */
#include "cli/version.h"

#include <cerrno>
#include <cstring>

#include "cli/arguments.h"

#ifndef TIEFBILD_VERSION
#error "The build must define TIEFBILD_VERSION"
#endif

namespace tiefbild::cli {

std::string_view Version() { return TIEFBILD_VERSION; }

std::string VersionLine(std::string_view program) {
    return std::string(program) + " (Tiefbild) " + std::string(Version());
}

bool AsksForVersion(const std::vector<std::string>& args) {
    return !args.empty() && args.front() == "--version";
}

std::optional<int> AnswerVersion(std::string_view program, const std::vector<std::string>& args,
                                 std::FILE* out, std::FILE* err) {
    if (!AsksForVersion(args)) return std::nullopt;
    return WriteAnswer(program, VersionLine(program) + "\n", out, err);
}

int WriteAnswer(std::string_view program, std::string_view text, std::FILE* out, std::FILE* err) {
    // errno is cleared first, so a failed write or flush that sets no errno is reported as EIO
    // rather than as an older, unrelated error.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) {
        return kExitOk;
    }
    const int error = errno != 0 ? errno : EIO;
    PrintLine(err, std::string(program) + ": standard output: " + std::strerror(error));
    return kExitIo;
}

}  // namespace tiefbild::cli
