// Fuzzes reveal. The first byte picks where the lines come from and which reading options are
// fixed (period, side, viewing); the lines are the rest of the input: taken as bytes, taken as
// code points (any of Unicode, four bytes each, so lines of any alphabet and up to a few thousand
// characters), built by our builder, or made by a small generator of another kind (a period of 4
// to 40, copies from the left or the right, parallel or crossed, lines of any length), the built
// ones with a few characters overwritten, so that reveal meets lines that fit, lines that nearly
// fit and lines that fit nothing. Checked: one row per line, handed out in order while
// RevealStream holds no more than its window; each row blank, or read with a period of 4 to 40
// and the fixed options; exactly RevealableColumns() entries for a line cut to kMaxRevealLine;
// every digit shown is a level that fits its column, a column that only one level fits shows
// that level, and a column no level fits shows '?'.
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
#include "tests/engine/fittinglevels.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;
using tiefbild::test::FittingLevels;

namespace {

// Enough for a line past kMaxRevealLine as code points and for a few windows of short lines;
// more only makes each run slower under the sanitizers.
constexpr std::size_t kMaxInput = 20'000;
constexpr std::size_t kMaxBuiltLines = 12;

void Damage(FuzzedDataProvider& in, std::vector<std::u32string>& lines) {
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0 && !lines.empty(); --i) {
        std::u32string& line = lines[in.ConsumeIntegralInRange<std::size_t>(0, lines.size() - 1)];
        if (line.empty()) continue;
        line[in.ConsumeIntegralInRange<std::size_t>(0, line.size() - 1)] =
            in.ConsumeIntegral<std::uint8_t>();
    }
}

std::vector<std::u32string> OurLines(FuzzedDataProvider& in) {
    const std::uint64_t seed = in.ConsumeIntegral<std::uint64_t>();
    std::string word;
    if (in.ConsumeBool()) {
        word = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(kMinWord, kMaxWord));
        if (word.size() < kMinWord) word.append(kMinWord - word.size(), 'w');
    }
    std::vector<std::u32string> lines;
    SeededRandom random(seed);
    LineBuilder builder(word, random);
    RowReader reader([&](const std::array<char, kRowCells>& row) {
        if (lines.size() < kMaxBuiltLines)
            lines.push_back(BytesAsCharacters(builder.BuildLine(row)));
    });
    reader.Feed(in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 400)));
    reader.Finish();
    Damage(in, lines);
    return lines;
}

// Another generator's lines: each character a copy of the one s to its left (or right), s the
// period less (or more, crossed) the level of its column, read from the input.
std::vector<std::u32string> OtherLines(FuzzedDataProvider& in) {
    const int p = in.ConsumeIntegralInRange(kMinRevealPeriod, kMaxRevealPeriod);
    const bool fromRight = in.ConsumeBool(), cross = in.ConsumeBool();
    const int length = in.ConsumeIntegralInRange(0, 300);
    const int rows = in.ConsumeIntegralInRange(0, static_cast<int>(kMaxBuiltLines));
    const char32_t first = in.ConsumeIntegralInRange<char32_t>(0x20, 0x10FF00);
    const int letters = in.ConsumeIntegralInRange(2, 200);
    std::vector<std::u32string> lines;
    std::uint32_t state = in.ConsumeIntegral<std::uint32_t>() | 1;
    auto fresh = [&] {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return first + static_cast<char32_t>(state % static_cast<std::uint32_t>(letters));
    };
    const std::string levels = in.ConsumeBytesAsString(static_cast<std::size_t>(length));
    for (int r = 0; r < rows; ++r) {
        std::u32string line(static_cast<std::size_t>(length), U' ');
        auto shift = [&](int k) {
            const int d = k >= 0 && k < static_cast<int>(levels.size())
                              ? (static_cast<unsigned char>(levels[k]) + r) % kRevealLevels
                              : 0;
            return std::min(d, p - 1);
        };
        for (int n = 0; n < length; ++n) {
            const int j = fromRight ? length - 1 - n : n;
            const int s = cross ? p + shift(j) : p - shift(j);
            const int from = fromRight ? j + s : j - s;
            line[j] = from >= 0 && from < length ? line[from] : fresh();
        }
        lines.push_back(line);
    }
    Damage(in, lines);
    return lines;
}

std::vector<std::u32string> RawLines(FuzzedDataProvider& in, bool codePoints) {
    std::vector<std::u32string> lines(1);
    while (in.remaining_bytes() > 0) {
        const char32_t c = codePoints ? in.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF)
                                      : in.ConsumeIntegral<std::uint8_t>();
        if (c == U'\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string Shown(const std::u32string& line) {
    std::string bytes;
    for (char32_t c : line) bytes += c < 0x80 ? static_cast<char>(c) : '~';
    return Printable(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    FuzzedDataProvider in(data, size);
    const std::uint8_t mode = in.ConsumeIntegral<std::uint8_t>();
    RevealOptions options;
    options.side = static_cast<CopySide>((mode >> 2) % 3);
    options.viewing = static_cast<Viewing>((mode >> 4) % 3);
    const std::uint8_t period = in.ConsumeIntegral<std::uint8_t>();
    if (mode & 0x40) options.period = kMinRevealPeriod + period % (kMaxRevealPeriod - 3);
    std::vector<std::u32string> lines;
    switch (mode % 4) {
        case 0:
            lines = RawLines(in, false);
            break;
        case 1:
            lines = RawLines(in, true);
            break;
        case 2:
            lines = OurLines(in);
            break;
        default:
            lines = OtherLines(in);
            break;
    }

    std::vector<RevealedRow> rows;
    RevealStream stream(options, [&](const RevealedRow& row) { rows.push_back(row); });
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
        std::u32string line = lines[r];
        if (line.size() > static_cast<std::size_t>(kMaxRevealLine)) line.resize(kMaxRevealLine);
        const RevealedRow& row = rows[r];
        const Reading& reading = row.reading;
        const auto at = [&] {
            return "row " + std::to_string(r) + " period " + std::to_string(reading.period) +
                   " side " + std::to_string(static_cast<int>(reading.side)) + " viewing " +
                   std::to_string(static_cast<int>(reading.viewing)) + " indent " +
                   std::to_string(reading.indent) + " offset " + std::to_string(reading.offset) +
                   " line " + Shown(line) + " depths " + row.depths;
        };
        if (reading.period == 0) {
            FUZZ_CHECK(row.depths.empty(), "blank row with depths: " + at());
            continue;
        }
        FUZZ_CHECK(reading.period >= kMinRevealPeriod && reading.period <= kMaxRevealPeriod, at());
        FUZZ_CHECK(options.period == 0 || reading.period == options.period,
                   "not the given period: " + at());
        FUZZ_CHECK(options.side == CopySide::Either || reading.side == options.side,
                   "not the given side: " + at());
        FUZZ_CHECK(options.viewing == Viewing::Either || reading.viewing == options.viewing,
                   "not the given viewing: " + at());
        FUZZ_CHECK(reading.offset >= 0 && reading.offset <= MaxRevealLevel(reading.period), at());
        const int length = static_cast<int>(line.size());
        FUZZ_CHECK(static_cast<int>(row.depths.size()) == RevealableColumns(length, reading) &&
                       !row.depths.empty(),
                   "column count: " + at());
        for (int k = 0; k < static_cast<int>(row.depths.size()); ++k) {
            const char shown = row.depths[static_cast<std::size_t>(k)];
            const DepthSet fits = FittingLevels(line, reading, k);
            const auto column = [&] { return "column " + std::to_string(k) + ": " + at(); };
            if (shown == kUnknownDepth) {
                FUZZ_CHECK(std::popcount(fits) != 1, "forced column shows '?', " + column());
                continue;
            }
            FUZZ_CHECK(shown >= '0' && shown <= '9', column());
            FUZZ_CHECK(fits & (1u << (shown - '0')),
                       "shows a level that does not fit, " + column());
        }
    }
    return 0;
}
