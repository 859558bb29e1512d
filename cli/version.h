// The version every program of Tiefbild answers --version with: one number for all three, set
// in the top CMakeLists.txt. A tool is asked for it by "--version" as its first argument, where
// it cannot be the value of another option.
//   VersionLine("tiefbild-map") == "tiefbild-map (Tiefbild) 5.0.1"
//   {"--version"}, {"--version", "x"} ask for it; {"--title", "--version"}, {"--", "--version"}
//   do not
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::cli {

// "5.0.1"
std::string_view Version();

std::string VersionLine(std::string_view program);

bool AsksForVersion(const std::vector<std::string>& args);

// Writes the version line to out when the arguments ask for it and returns the exit status (0,
// or 1 with a line on err when out cannot be written); nothing when they do not ask for it.
std::optional<int> AnswerVersion(std::string_view program, const std::vector<std::string>& args,
                                 std::FILE* out, std::FILE* err);

// Writes `text` whole and flushes it: 0, or 1 with "<program>: standard output: <why>" on err.
int WriteAnswer(std::string_view program, std::string_view text, std::FILE* out, std::FILE* err);

}  // namespace tiefbild::cli
