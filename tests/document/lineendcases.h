// Depth-map files as other programs write them, with every kind of line end, and the text the
// program holds after opening each: the file tests read them directly, the window tests through
// File > Open.
#pragma once

namespace tiefbild::test {

struct LineEndCase {
    const char* file;
    const char* text;
};

inline constexpr LineEndCase kLineEndCases[] = {
    {"", ""},
    {"12\r\n34\r\n", "12\r\n34"},
    {"12\n34\n", "12\r\n34"},
    {"12\r34\r", "12\r\n34"},
    {"12\n34", "12\r\n34"},
    {"12\r\n34\r\n\r\n", "12\r\n34\r\n"},  // one trailing line break survives
};

}  // namespace tiefbild::test
