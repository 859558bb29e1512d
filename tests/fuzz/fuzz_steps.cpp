// Fuzzes the steps text. The input is the depth-map text. The steps text is read back into the
// text it came from: it must start with 16 blanks; a CR followed by LF and 15 blanks is a break
// of a long line, a CR followed by 16 blanks a line end of the map; no other CR may occur. Each
// line of the map holds at most 65 characters (its CR counted) before a break, exactly 65
// where a break follows; and what is left equals the input without the character that follows
// each CR (normally its LF, but whatever it is), in order, nothing lost and nothing added.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/steps.h"
#include "fuzzcheck.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;

namespace {

bool Blanks(std::string_view s, std::size_t at, std::size_t count) {
    return s.size() >= at + count && s.substr(at, count) == std::string(count, ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string steps = StepsText(input);
    const auto where = [&] { return " in " + Printable(steps) + " from " + Printable(input); };
    FUZZ_CHECK(Blanks(steps, 0, 16), "no indent" + where());

    std::string kept;
    std::size_t count = 0;  // characters of the current printed line, a map line end included
    for (std::size_t i = 16; i < steps.size();) {
        const char c = steps[i];
        if (c == '\r' && i + 1 < steps.size() && steps[i + 1] == '\n') {
            FUZZ_CHECK(count == 65, "break after " + std::to_string(count) + where());
            FUZZ_CHECK(Blanks(steps, i + 2, 15), "break without indent" + where());
            i += 2 + 15;
            count = 0;
            continue;
        }
        kept += c;
        ++count;
        FUZZ_CHECK(count <= 65, "line longer than 65 at " + std::to_string(i) + where());
        if (c == '\r') {
            FUZZ_CHECK(Blanks(steps, i + 1, 16), "line end without indent" + where());
            i += 1 + 16;
            count = 0;
            continue;
        }
        ++i;
    }

    std::string expected;
    for (std::size_t i = 0; i < input.size(); ++i) {
        expected += input[i];
        if (input[i] == '\r') ++i;
    }
    FUZZ_CHECK(kept == expected, "kept " + Printable(kept) + where());
    return 0;
}
