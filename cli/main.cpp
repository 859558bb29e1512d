/*
 * Answers a version request with AnswerVersion's status; otherwise runs the build on the standard
 * streams.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/buildcommand.h"
#include "cli/version.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto status = tiefbild::cli::AnswerVersion("tiefbild-build", args, stdout, stderr)) {
        return *status;
    }
    return tiefbild::cli::RunBuild(args, stdin, stdout, stderr);
}
