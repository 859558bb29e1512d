// Every byte once, 0x00 to 0xFF in order: the whole code page as one text.
#pragma once

#include <string>

namespace tiefbild::test {

inline std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

}  // namespace tiefbild::test
