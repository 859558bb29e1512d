/*
 * Tests the depth-map reader. ReadDepthRow yields fixed rows of kRowCells cells from a 1-based
 * position in the text. RowReader must deliver the same rows through its callback however the text
 * is split into chunks, and RowsByPosition serves as the reference for that. Further tests cover
 * cell depths (DepthOf), HasLevels, FindLineBreak, and CrossedRow, which turns each row's depth
 * round within a LevelRange gathered over the whole map.
 */
#include "engine/depthmap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tiefbild::engine {
namespace {

using Row = std::array<char, kRowCells>;

// The leading text is copied over a blank row, so it must not be longer than kRowCells.
Row MakeRow(std::string_view leading) {
    Row row;
    row.fill(' ');
    std::copy(leading.begin(), leading.end(), row.begin());
    return row;
}

// The rows the builder reads: from position 1 until the start passes the end of the text.
std::vector<Row> RowsByPosition(std::string_view text) {
    std::vector<Row> rows;
    // Positions are 1-based and reading stops once start passes the text size, so empty text gives
    // no rows.
    for (std::size_t start = 1; start <= text.size();) {
        const DepthRow row = ReadDepthRow(text, start);
        // Each row must move the position forward, or the loop would never end.
        EXPECT_GT(row.next, start);
        rows.push_back(row.cells);
        start = row.next;
    }
    return rows;
}

// Chunk sizes repeat in turn, and an empty list means one chunk holding the whole text. The sink
// is cleared first because the same reader and callback are reused across calls. This relies on
// Finish leaving the reader ready for a new text.
std::vector<Row> RowsByChunks(RowReader& reader, std::vector<Row>& sink, std::string_view text,
                              const std::vector<std::size_t>& chunkSizes) {
    sink.clear();
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < text.size(); ++i) {
        const std::size_t size =
            chunkSizes.empty() ? text.size() : chunkSizes[i % chunkSizes.size()];
        reader.Feed(text.substr(pos, size));
        pos += size;
    }
    reader.Finish();
    return sink;
}

struct RowCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // leading cells of each row; the rest are blank
};

std::vector<RowCase> RowCases() {
    // The first 64 digits fill a row and the remaining "67890" start the next row.
    const std::string seventy =
        "1234567890123456789012345678901234567890123456789012345678901234"
        "567890";
    const std::string sixtyFour = seventy.substr(0, 64);
    return {
        {"empty text", "", {}},
        {"two lines", "12\r\n34", {"12", "34"}},
        {"final CR LF adds a blank row", "12\r\n34\r\n", {"12", "34", ""}},
        {"empty line", "12\r\n\r\n34", {"12", "", "34"}},
        {"only line breaks", "\r\n\r\n", {"", "", ""}},
        {"70 digits", seventy, {sixtyFour, "67890"}},
        {"64 digits: the CR is passed over", sixtyFour + "\r\n5", {sixtyFour, "5"}},
        {"65th character dropped, text ends", sixtyFour + "9", {sixtyFour}},
        {"lone LF discards the line so far", "12\n34", {"34"}},
        {"lone LF at the end", "12\n", {""}},
        {"lone CR ends a row", "12\r34", {"12", "34"}},
        {"any character is a cell", std::string("a\0b", 3) + " x", {std::string("a\0b x", 5)}},
        {"full rows one after another",
         sixtyFour + "\r\n" + sixtyFour + "\r\n12",
         {sixtyFour, sixtyFour, "12"}},
        {"a full row and a final CR LF", sixtyFour + "\r\n", {sixtyFour, ""}},
        {"a full row and a lone LF",
         sixtyFour + "\n" + sixtyFour + "\r\n",
         {sixtyFour, sixtyFour, ""}},
        {"a full row holding a CR",
         "12\r" + sixtyFour.substr(3) + "\r\n5",
         {"12", sixtyFour.substr(3), "5"}},
        {"a full row holding a tab",
         "\t" + sixtyFour.substr(1) + "\r\n5",
         {"\t" + sixtyFour.substr(1), "5"}},
    };
}

// Each case's leading strings are padded into blank rows and compared with what ReadDepthRow
// yields.
TEST(DepthMap, RowsFromText) {
    for (const RowCase& c : RowCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Row> expected;
        for (const std::string& r : c.rows) expected.push_back(MakeRow(r));
        EXPECT_EQ(RowsByPosition(c.text), expected);
    }
}

TEST(DepthMap, DepthOfCells) {
    // Only '0' to '9' carry depth 0 to 9; blanks, letters, control bytes and high bytes such as
    // 0xB9 and 0xFF all give 0.
    for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(DepthOf(d), d - '0');
    for (char c : {' ', 'a', '/', ':', '\0', '\r', '\xff', '\xb9'})
        EXPECT_EQ(DepthOf(c), 0) << int(c);
}

TEST(DepthMap, HasLevels) {
    // Text before a number still counts ("a0", "  3"), but a digit only after the first line break
    // does not ("\r\n5").
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"0", true},
        {"507", true},
        {"  3", true},
        {"1\r\n0", true},
        {"a0", true},
        {"&HA", true},
        {"1E400", true},  // overflow counts as levels
        {"   ", false},
        {"", false},
        {"\r\n5", false},
        {"abc", false},
        {"-", false},
        {"5", true},
        // A negative leading number is a number too.
        {"-5", true},
        {" -3\r\n", true},
        {"&HFFFF", true},
        {"-.5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HasLevels(c.text), c.expected);
    }
}

TEST(DepthMap, FindLineBreakFindsTheFirstCrOrLf) {
    // Bytes one bit away from CR and LF, and bytes whose high bit is set, around the breaks.
    const char kNear[] = {'\x0c', '\x0e', '\x0b', '\x09', '\x8a', '\x8d', '\x00', '\xff', '5', ' '};
    std::mt19937 gen(17);
    std::uniform_int_distribution<int> near(0, sizeof kNear - 1), length(0, 80), breakAt(0, 100);
    for (int t = 0; t < 2000; ++t) {
        std::string text;
        for (int n = length(gen); n > 0; --n) text += kNear[near(gen)];
        const std::size_t at = static_cast<std::size_t>(breakAt(gen));
        // A break position at or beyond the length leaves the text without any break; even t
        // plants LF and odd t plants CR.
        if (at < text.size()) text[at] = t % 2 ? '\r' : '\n';
        // find_first_of returns npos when there is no break, and min turns that into the size,
        // which is where FindLineBreak must point, at the end pointer.
        const std::size_t expected = std::min(text.find_first_of("\r\n"), text.size());
        ASSERT_EQ(FindLineBreak(text.data(), text.data() + text.size()) - text.data(),
                  static_cast<std::ptrdiff_t>(expected))
            << testing::PrintToString(text);
    }
}

// Texts made of what matters to the reader: digits, blanks, CR, LF, other bytes; lines long and
// short so that rows fill up, break and restart.
std::string RandomText(std::mt19937& gen, std::size_t length) {
    // sizeof counts the terminating NUL, so pick stops at size - 2 and still reaches the embedded
    // NUL, 'x' and 0xFF.
    static const char kAlphabet[] = "0123456789 \r\n\0x\xff";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
    std::uniform_int_distribution<int> breakChance(0, 79);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        char c = kAlphabet[pick(gen)];
        // Keep line breaks rare enough for rows of 64 cells and more to occur.
        if ((c == '\r' || c == '\n') && breakChance(gen) > 4) c = '5';
        text += c;
    }
    return text;
}

// The range is the whole map's, so rows keep their depth against each other; blank cells are
// the background, level 0.
TEST(DepthMap, CrossedRowTurnsDepthRoundWithinTheMapsLevels) {
    const std::string full(kRowCells, '3');
    // A cell becomes min + max - depth over the whole map. With "0135" the range is 0..5, so 0→5,
    // 1→4, 3→2, 5→0, and blanks, level 0, become '5'. With a 3..7 range, 3 and 7 swap.
    const struct {
        std::vector<std::string> map;
        std::vector<std::string> crossed;
    } cases[] = {
        {{"0135"}, {"5420" + std::string(60, '5')}},
        {{"0000", "0990"}, {std::string(kRowCells, '9'), "9009" + std::string(60, '9')}},
        // A flat row in a map with depth elsewhere is turned round too.
        {{"", "22"}, {std::string(kRowCells, '2'), "00" + std::string(62, '2')}},
        // Every cell raised: the lowest level is 3, and only the range is turned round.
        {{full, "7777" + full.substr(4)},
         {std::string(kRowCells, '7'), "3333" + std::string(60, '7')}},
        {{"x9"}, {"90" + std::string(62, '9')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.map));
        LevelRange range;
        // The range must be gathered from every row before any row is crossed.
        for (const std::string& row : c.map) range.Add(MakeRow(row));
        for (std::size_t r = 0; r < c.map.size(); ++r) {
            const Row crossed = CrossedRow(MakeRow(c.map[r]), range);
            EXPECT_EQ(std::string(crossed.begin(), crossed.end()), c.crossed[r]) << "row " << r;
            // Turned round twice, the depth is back.
            const Row twice = CrossedRow(crossed, range);
            for (int i = 0; i < kRowCells; ++i)
                EXPECT_EQ(DepthOf(twice[static_cast<std::size_t>(i)]),
                          DepthOf(MakeRow(c.map[r])[static_cast<std::size_t>(i)]));
        }
    }
}

TEST(RowReader, GivesTheRowsOfReadDepthRowForAnyChunking) {
    std::vector<Row> sink;
    // One reader serves every case, so its state must reset between texts.
    RowReader reader([&sink](const Row& row) { sink.push_back(row); });
    for (const RowCase& c : RowCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Row> expected = RowsByPosition(c.text);
        EXPECT_EQ(RowsByChunks(reader, sink, c.text, {}), expected);
        EXPECT_EQ(RowsByChunks(reader, sink, c.text, {1}), expected);
    }

    std::mt19937 gen(20240611);
    std::uniform_int_distribution<std::size_t> lengthOf(0, 600);
    std::uniform_int_distribution<std::size_t> chunkOf(1, 100);
    for (int t = 0; t < 400; ++t) {
        const std::string text = RandomText(gen, lengthOf(gen));
        // Seven chunk sizes of 1 to 100 bytes repeat across texts of up to 600 bytes.
        std::vector<std::size_t> chunks(7);
        for (auto& size : chunks) size = chunkOf(gen);
        SCOPED_TRACE(testing::Message() << "text #" << t);
        ASSERT_EQ(RowsByChunks(reader, sink, text, chunks), RowsByPosition(text));
    }
    // Files as they usually are, rows of 64 cells and CR LF, now and then broken.
    std::uniform_int_distribution<int> rowsOf(1, 12), oddity(0, 15);
    for (int t = 0; t < 300; ++t) {
        std::string text;
        for (int r = rowsOf(gen); r > 0; --r) {
            std::string row = RandomText(gen, 64);
            for (char& c : row) {
                // CR and LF are taken out of the 64 cells so that only the chosen oddity breaks a
                // row. oddity also serves as the position, so the odd byte lands in the first 16
                // cells.
                if (c == '\r' || c == '\n') c = '7';
            }
            switch (oddity(gen)) {
                case 0:
                    row[static_cast<std::size_t>(oddity(gen))] = '\r';
                    break;
                case 1:
                    row[static_cast<std::size_t>(oddity(gen))] = '\n';
                    break;
                case 2:
                    row[static_cast<std::size_t>(oddity(gen))] = '\x01';
                    break;
                case 3:
                    row += '9';
                    break;
                case 4:
                    row.pop_back();
                    break;
                default:
                    break;
            }
            text += row + (oddity(gen) == 0 ? "\n" : "\r\n");
        }
        std::vector<std::size_t> chunks(5);
        for (auto& size : chunks) size = chunkOf(gen) * 2;
        SCOPED_TRACE(testing::Message() << "file #" << t);
        const std::vector<Row> expected = RowsByPosition(text);
        ASSERT_EQ(RowsByChunks(reader, sink, text, {}), expected);
        ASSERT_EQ(RowsByChunks(reader, sink, text, chunks), expected);
    }
}

TEST(RowReader, HandlesTextsBeyondSixteenBitPositions) {
    std::mt19937 gen(7);
    // 300,000 bytes runs past what 16-bit positions could address.
    const std::string text = RandomText(gen, 300'000);
    std::vector<Row> sink;
    RowReader reader([&sink](const Row& row) { sink.push_back(row); });
    const std::vector<Row> expected = RowsByPosition(text);
    // More than 300,000 / 66 ≈ 4545 rows are expected.
    EXPECT_GT(expected.size(), 300'000u / 66);
    EXPECT_EQ(RowsByChunks(reader, sink, text, {4096, 13, 65536}), expected);
    // Rows() must count every row the reader delivered.
    EXPECT_EQ(reader.Rows(), expected.size());
}

}  // namespace
}  // namespace tiefbild::engine
