// Runs a command-line tool in-process (the builder, or any other through RunCapturing) on a given
// standard input and collects its exit status, standard output and standard error.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/buildcommand.h"

namespace tiefbild::cli {

struct RunResult {
    int exit;
    std::string out, err;
};

inline std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    return bytes;
}

// Runs command(in, out, err) with `input` waiting on in.
template <typename Command>
RunResult RunCapturing(const Command& command, const std::string& input) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    RunResult result{command(in, out, err), ReadAll(out), ReadAll(err)};
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}

inline RunResult RunCommand(const std::vector<std::string>& args, const std::string& input = "") {
    return RunCapturing(
        [&](std::FILE* in, std::FILE* out, std::FILE* err) { return RunBuild(args, in, out, err); },
        input);
}

}  // namespace tiefbild::cli
