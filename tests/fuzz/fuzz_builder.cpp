// Fuzzes the stereogram builder. The first bytes of the input pick the mode, the seed of the
// random patterns and, in word mode, a code word of 12 to 18 characters; the rest is the depth
// map. Checked on the built text: one line per depth row, each min(W + 64, 80) characters and
// CR LF; every line obeys the builder's recurrence (the character at j >= W - 1 equals the one
// at j - W + 1 + d, d the depth of cell j - W + 1) and, as that recurrence only copies, holds
// only characters of the seed: RandomCodes() in random mode, the word in word mode, whose line
// also starts with the word. The rows taken through the row reader in pieces build, from the
// same seed, the very same text.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/builder.h"
#include "engine/depthmap.h"
#include "fuzzcheck.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;

namespace {

std::vector<DepthRow> Rows(std::string_view map) {
    std::vector<DepthRow> rows;
    for (std::size_t start = 1; start <= map.size(); start = rows.back().next) {
        rows.push_back(ReadDepthRow(map, start));
    }
    return rows;
}

int DepthOfCell(const DepthRow& row, int cell) {
    return cell >= 1 && cell <= kRowCells ? DepthOf(row.cells[static_cast<std::size_t>(cell - 1)])
                                          : 0;
}

// The rows as the program's streaming build sees them: through RowReader, in pieces of 1 to
// 100 bytes.
std::string BuildStreamed(std::string_view map, std::string_view word, std::uint64_t seed) {
    SeededRandom random(seed);
    LineBuilder builder(word, random);
    std::string out;
    RowReader reader([&](const std::array<char, kRowCells>& cells) {
        out += builder.BuildLine(cells);
        out += "\r\n";
    });
    for (std::size_t at = 0; at < map.size();) {
        const std::size_t piece = 1 + (seed + at) % 100;
        reader.Feed(map.substr(at, piece));
        at += piece;
    }
    reader.Finish();
    return out;
}

}  // namespace

// A map of some twenty rows, as the example maps are, holds every way rows begin and end and
// every split of the streamed pieces; larger maps repeat them, and each run takes longer.
constexpr std::size_t kMaxInput = 1280;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    FuzzedDataProvider in(data, size);
    const bool wordMode = in.ConsumeBool();
    const std::uint64_t seed = in.ConsumeIntegral<std::uint64_t>();
    std::string word;
    if (wordMode) {
        const std::size_t length = in.ConsumeIntegralInRange<std::size_t>(kMinWord, kMaxWord);
        word = in.ConsumeBytesAsString(length);
        if (word.size() < kMinWord) word.append(kMinWord - word.size(), 'x');
    }
    const std::string map = in.ConsumeRemainingBytesAsString();

    SeededRandom random(seed);
    const std::string built = BuildStereogram(map, word, random);
    const std::vector<DepthRow> rows = Rows(map);

    const int w = wordMode ? static_cast<int>(word.size()) + 1 : 16;
    const int length = std::min(w + kRowCells, kMaxLine);
    const std::size_t lineBytes = static_cast<std::size_t>(length) + 2;
    const auto where = [&] { return " in word '" + Printable(word) + "' map " + Printable(map); };
    FUZZ_CHECK(built.size() == rows.size() * lineBytes,
               std::to_string(built.size()) + " bytes for " + std::to_string(rows.size()) +
                   " rows" + where());

    std::array<bool, 256> isCode{};
    for (unsigned char code : RandomCodes()) isCode[code] = true;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string_view line(built.data() + r * lineBytes, static_cast<std::size_t>(length));
        const auto at = [&] {
            return "line " + std::to_string(r) + " " + Printable(line) + where();
        };
        FUZZ_CHECK(built.compare(r * lineBytes + static_cast<std::size_t>(length), 2, "\r\n") == 0,
                   "no CR LF after " + at());
        for (int j = w - 1; j < length; ++j) {
            const int d = DepthOfCell(rows[r], j - w + 1);
            const int source = j - w + 1 + d;
            FUZZ_CHECK(source < j, "reads ahead at " + std::to_string(j) + " " + at());
            FUZZ_CHECK(line[static_cast<std::size_t>(j)] == line[static_cast<std::size_t>(source)],
                       "recurrence broken at " + std::to_string(j) + " depth " + std::to_string(d) +
                           " " + at());
        }
        if (wordMode) {
            FUZZ_CHECK(line.substr(0, word.size()) == word, "word not at the start of " + at());
            for (char c : line) {
                FUZZ_CHECK(word.find(c) != std::string::npos, "foreign character in " + at());
            }
        } else {
            for (char c : line) {
                FUZZ_CHECK(isCode[static_cast<unsigned char>(c)], "not a random code in " + at());
            }
        }
    }

    FUZZ_CHECK(BuildStreamed(map, word, seed) == built, "streamed build differs" + where());
    return 0;
}
