// What the fuzz targets share: a check that stops the run with a message naming the broken
// promise, so libFuzzer saves the input that broke it; a printable form of short texts for that
// message; and a stream over bytes, for a command's input. A check never returns when it fails;
// the input it reports reproduces the fault when passed to the target again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::fuzz {

// Control characters and bytes above 126 as \xNN, cut after limit bytes.
inline std::string Printable(std::string_view s, std::size_t limit = 120) {
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (s.size() > limit) out += "...(" + std::to_string(s.size()) + " bytes)";
    return out;
}

// A stream over the bytes, which must outlive it; fmemopen takes no empty buffer, /dev/null
// stands in.
inline std::FILE* StreamOver(const std::string& bytes) {
    if (bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

[[noreturn]] inline void Fail(const char* condition, const char* file, int line,
                              const std::string& detail) {
    std::fprintf(stderr, "\n%s:%d: broken: %s\n  %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The start of a command-line run's description in a finding: its exit code, its arguments and
// where its output failed (capacity SIZE_MAX: never).
inline std::string DescribeRun(int exit, const std::vector<std::string>& args,
                               std::size_t capacity) {
    std::string s = "exit " + std::to_string(exit) + " args";
    for (const std::string& a : args) s += " '" + Printable(a, 40) + "'";
    if (capacity != SIZE_MAX) s += " output failing after " + std::to_string(capacity);
    return s;
}

}  // namespace tiefbild::fuzz

#define FUZZ_CHECK(condition, detail)                                                       \
    do {                                                                                    \
        if (!(condition)) ::tiefbild::fuzz::Fail(#condition, __FILE__, __LINE__, (detail)); \
    } while (0)
