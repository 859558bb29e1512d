// Fuzzes reveal. The first byte picks the pattern width (0: inferred) and whether the lines are
// taken as they stand or built first: built lines come from the rest of the input read as a seed,
// a code word and a depth map, and then have a few characters overwritten, so that reveal meets
// lines that fit, lines that nearly fit and lines that fit nothing. Checked: one row per line,
// handed out in order while RevealStream holds no more than its window; each row's width is 0 or
// one reveal can take (the given one whenever the line reaches past it); each row has exactly
// RevealableColumns() entries; every digit shown is one that rebuilds its column, and a column
// that only one depth rebuilds shows that depth; a column no depth rebuilds shows '?'.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/builder.h"
#include "engine/depthmap.h"
#include "engine/reveal.h"
#include "fuzzcheck.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;

namespace {

// A few lines are enough to reach every way rows decide each other; more only make each run
// slower (a line costs some hundred microseconds under the sanitizers). Raw input may still
// hold more lines than a window, most of them short, which cost little.
constexpr std::size_t kMaxInput = 700;
constexpr std::size_t kMaxBuiltLines = 10;

std::vector<std::string> BuiltLines(FuzzedDataProvider& in) {
    const std::uint64_t seed = in.ConsumeIntegral<std::uint64_t>();
    std::string word;
    if (in.ConsumeBool()) {
        word = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(kMinWord, kMaxWord));
        if (word.size() < kMinWord) word.append(kMinWord - word.size(), 'w');
    }
    const int damage = in.ConsumeIntegralInRange(0, 3);
    std::vector<std::string> lines;
    SeededRandom random(seed);
    LineBuilder builder(word, random);
    RowReader reader([&](const std::array<char, kRowCells>& row) {
        if (lines.size() < kMaxBuiltLines) lines.push_back(builder.BuildLine(row));
    });
    reader.Feed(in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 400)));
    reader.Finish();
    for (int i = 0; i < damage && !lines.empty(); ++i) {
        std::string& line = lines[in.ConsumeIntegralInRange<std::size_t>(0, lines.size() - 1)];
        line[in.ConsumeIntegralInRange<std::size_t>(0, line.size() - 1)] =
            in.ConsumeIntegral<char>();
    }
    return lines;
}

std::vector<std::string> RawLines(FuzzedDataProvider& in) {
    std::vector<std::string> lines;
    const std::string text = in.ConsumeRemainingBytesAsString();
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    FuzzedDataProvider in(data, size);
    const std::uint8_t mode = in.ConsumeIntegral<std::uint8_t>();
    const int width = mode % 8 == 0 ? 0 : kMinRevealWidth + mode % 8 - 1;  // 0 or 13..19
    const std::vector<std::string> lines = mode & 8 ? BuiltLines(in) : RawLines(in);

    std::vector<RevealedRow> rows;
    RevealStream stream(width, [&](const RevealedRow& row) { rows.push_back(row); });
    for (std::size_t fed = 0; fed < lines.size(); ++fed) {
        stream.Feed(lines[fed]);
        FUZZ_CHECK(stream.Held() <= kRevealBlock + 2 * kRevealContext,
                   std::to_string(stream.Held()) + " lines held");
        FUZZ_CHECK(rows.size() + kRevealBlock + kRevealContext > fed + 1,
                   std::to_string(rows.size()) + " rows out after " + std::to_string(fed + 1));
    }
    stream.Finish();
    FUZZ_CHECK(rows.size() == lines.size(), std::to_string(rows.size()) + " rows for " +
                                                std::to_string(lines.size()) + " lines");

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& line = lines[r];
        const RevealedRow& row = rows[r];
        const auto at = [&] {
            return "row " + std::to_string(r) + " width " + std::to_string(row.width) + " given " +
                   std::to_string(width) + " line " + Printable(line) + " depths " + row.depths;
        };
        const int length = static_cast<int>(line.size());
        FUZZ_CHECK(row.width == 0 || (row.width >= kMinRevealWidth && row.width <= kMaxRevealWidth),
                   at());
        if (width != 0 && RevealableColumns(length, width) > 0)
            FUZZ_CHECK(row.width == width, "not the given width: " + at());
        if (row.width == 0) {
            FUZZ_CHECK(row.depths.empty(), at());
            continue;
        }
        FUZZ_CHECK(static_cast<int>(row.depths.size()) == RevealableColumns(length, row.width) &&
                       !row.depths.empty(),
                   "column count: " + at());
        for (int k = 1; k <= static_cast<int>(row.depths.size()); ++k) {
            const char shown = row.depths[static_cast<std::size_t>(k - 1)];
            const DepthSet fits = FittingDepths(line, row.width, k);
            const auto column = [&] { return "column " + std::to_string(k) + ": " + at(); };
            if (shown == kUnknownDepth) {
                FUZZ_CHECK(std::popcount(fits) != 1, "forced column shows '?', " + column());
                continue;
            }
            FUZZ_CHECK(shown >= '0' && shown <= '9', column());
            FUZZ_CHECK(fits & (1u << (shown - '0')),
                       "shows a depth that does not fit, " + column());
        }
    }
    return 0;
}
