// Fuzzes the depth-row reader. The input is the depth-map text. ReadDepthRow from position 1
// must always move forward and end; RowReader, fed the same text in pieces whose sizes the text
// itself picks, must hand out exactly the same rows, for a second text as for the first;
// HasLevels and DepthOf must hold to what they promise on any bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/depthmap.h"
#include "fuzzcheck.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;

namespace {

using Cells = std::array<char, kRowCells>;

std::string Row(const Cells& cells) {
    return Printable(std::string_view(cells.data(), cells.size()));
}

std::vector<Cells> RowsByPosition(std::string_view text) {
    std::vector<Cells> rows;
    for (std::size_t start = 1; start <= text.size();) {
        const DepthRow row = ReadDepthRow(text, start);
        FUZZ_CHECK(row.next > start, "start " + std::to_string(start) + " next " +
                                         std::to_string(row.next) + " in " + Printable(text));
        for (char c : row.cells) {
            FUZZ_CHECK(c != '\r' && c != '\n', "line break inside row " + Row(row.cells));
            const int d = DepthOf(c);
            FUZZ_CHECK(d == (c >= '0' && c <= '9' ? c - '0' : 0),
                       "depth " + std::to_string(d) + " of " + Printable(std::string(1, c)));
        }
        rows.push_back(row.cells);
        start = row.next;
    }
    // A start past the end reads blank cells.
    const DepthRow past = ReadDepthRow(text, text.size() + 1);
    for (char c : past.cells) FUZZ_CHECK(c == ' ', "cell past the end " + Row(past.cells));
    return rows;
}

// Pieces of 0 to 70 bytes, the size of each taken from the byte where it starts.
void FeedInPieces(RowReader& reader, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t size = static_cast<unsigned char>(text[at]) % 71;
        const std::size_t piece = std::min(size, text.size() - at);
        reader.Feed(text.substr(at, piece));
        at += piece;
        // An empty piece is fed as well; then move on by one byte fed alone.
        if (piece == 0) {
            reader.Feed(text.substr(at, 1));
            ++at;
        }
    }
    reader.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Cells> expected = RowsByPosition(text);

    std::vector<Cells> streamed;
    RowReader reader([&streamed](const Cells& cells) { streamed.push_back(cells); });
    FeedInPieces(reader, text);
    // A second text right after the first starts from a clean row.
    FeedInPieces(reader, text);
    FUZZ_CHECK(streamed.size() == 2 * expected.size(),
               std::to_string(streamed.size()) + " rows streamed for two texts of " +
                   std::to_string(expected.size()) + " rows: " + Printable(text));
    FUZZ_CHECK(reader.Rows() == streamed.size(), "Rows() " + std::to_string(reader.Rows()));
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        const Cells& want = expected[i % expected.size()];
        FUZZ_CHECK(streamed[i] == want, "row " + std::to_string(i) + " streamed " +
                                            Row(streamed[i]) + " read " + Row(want) + " in " +
                                            Printable(text));
    }

    // A zero anywhere makes the level commands useful; a text without digits and without a
    // '&' (the start of &H and &O numbers) has no number and no level.
    const bool levels = HasLevels(text);
    if (text.find('0') != std::string_view::npos) FUZZ_CHECK(levels, Printable(text));
    if (text.find_first_of("0123456789&") == std::string_view::npos) {
        FUZZ_CHECK(!levels, Printable(text));
    }
    return 0;
}
