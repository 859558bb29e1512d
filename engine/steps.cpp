#include "engine/steps.h"

namespace tiefbild::engine {

std::string StepsText(std::string_view input) {
    std::string s(16, ' ');
    s.reserve(input.size() + input.size() / 4 + 16);
    const std::size_t n = input.size();
    std::size_t b = 0;  // 1-based position where the current printed line began
    for (std::size_t i = 1; i <= n; ++i) {
        const char c = input[i - 1];
        s += c;
        if (c == '\r') {
            s.append(16, ' ');
            ++i;  // the LF after the CR is passed over
            b = i;
        }
        if (i - b > 64) {
            s += "\r\n";
            s.append(15, ' ');
            b = i;
        }
    }
    return s;
}

}  // namespace tiefbild::engine
