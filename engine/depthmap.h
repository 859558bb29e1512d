// The depth map: the text the user types, lines of digit cells separated by CR LF, read in rows
// of 64 cells. ReadDepthRow reads one row from a 1-based start position: a CR ends the row, a LF
// throws away what the row has read so far and starts it again after the LF, and after 64 cells
// the next character is passed over unexamined. "12\r\n34" gives the rows "12" and "34" (the
// remaining cells blank); a text ending in CR LF gives one extra blank row. A cell's depth is the
// value of its digit, 0 for any other character. Positions are std::size_t, so texts of any
// length work. RowReader is the same reader for text that arrives in pieces: fed the text in any
// chunks, it hands out exactly the rows that repeated ReadDepthRow calls give (from position 1
// until the start position passes the end of the text), holding no more than one row. The
// window's build (BuildStereogram) and the command line's both read their rows through it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

namespace tiefbild::engine {

inline constexpr int kRowCells = 64;

struct DepthRow {
    std::array<char, kRowCells> cells;  // cells[0] is column 1
    std::size_t next;                   // 1-based start of the following row
};

// start is 1-based; a start past the end gives a blank row.
DepthRow ReadDepthRow(std::string_view text, std::size_t start);

// The first CR or LF in [first, last), or last; many bytes at a time, as lines are long and
// line breaks rare.
const char* FindLineBreak(const char* first, const char* last);

// '0'..'9' give their value, every other character 0.
constexpr int DepthOf(char cell) { return cell >= '0' && cell <= '9' ? cell - '0' : 0; }

// True when the level commands make sense: the leading number of the text is not zero (or
// overflows), or the text holds a '0' somewhere.
bool HasLevels(std::string_view text);
// The same for a text whose '0's are counted elsewhere: `holdsZero` says whether it has one.
bool HasLevels(std::string_view text, bool holdsZero);

// True when none of the kRowCells bytes at row is below 14: no CR or LF (nor another control
// character) among them. Readers take such rows, the usual ones, in one step.
bool IsPlainRow(const char* row);

class RowReader {
public:
    using RowCallback = std::function<void(const std::array<char, kRowCells>&)>;

    explicit RowReader(RowCallback onRow);

    // Passes the next piece of the text; rows are handed out as soon as they are complete.
    void Feed(std::string_view chunk);
    // Ends the text: hands out the row that is still open, then starts over for a new text.
    void Finish();

    // Rows handed out so far, over all texts.
    std::size_t Rows() const { return m_rows; }

private:
    void Emit();

    RowCallback m_onRow;
    std::array<char, kRowCells> m_cells;
    int m_taken = 0;          // cells taken in the open row
    bool m_open = false;      // a row has started (its start position lies inside the text)
    bool m_skipNext = false;  // the character after a full row is passed over
    std::size_t m_rows = 0;
};

// Cross-eyed viewers see depth the other way round. CrossedRow turns a row into the one that
// shows them the picture the row shows parallel viewers: each depth d becomes
// lowest + highest - d, so the map keeps its range of levels and what was raised stays raised
// for them. The range must be the whole map's, blank cells counting as 0; a row's own range
// would tilt the rows against each other. With the range 0..5:
//   "0135" (and 60 blank cells) -> "5420" followed by 60 cells of '5'
struct LevelRange {
    int lowest = 9;
    int highest = 0;

    void Add(const std::array<char, kRowCells>& row);
    void Add(std::string_view cells);
};

std::array<char, kRowCells> CrossedRow(const std::array<char, kRowCells>& row,
                                       const LevelRange& range);
// The same for one depth of the range.
int CrossedDepth(int depth, const LevelRange& range);

}  // namespace tiefbild::engine
