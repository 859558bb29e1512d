#include <cstdio>
#include <string>
#include <vector>

#include "cli/buildcommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tiefbild::cli::RunBuild(args, stdin, stdout, stderr);
}
