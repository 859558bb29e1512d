// Reveal: reads stereogram lines back into the depth map that built them. The builder makes every
// character of a line from depth column k = i - W (i the 1-based position, W the pattern width)
// a copy of the character at i - W + 1 + d, d being that column's depth, so a depth d "fits" a
// column when those two characters are equal. A column is forced when exactly one depth fits.
// Where several fit (the pattern repeats a character, so the line is the same whichever of them
// was drawn), reveal picks the one that keeps the surface most continuous: it minimises the number
// of depth changes along each row and between neighbouring rows, using only depths that fit, and
// writes '?' where that leaves every fitting depth equally good, or where no depth fits at all
// (lines the builder did not make). A line of length L reveals min(64, L - W) columns: "AB..." of
// 80 random characters gives 64 digits, a line of an 18-letter word 61. The pattern width is
// inferred per line (see InferWidth) unless it is given. Lines are Windows-1252 bytes without
// their line ends; an empty line gives an empty row.
//
// What one row settles fades within a few rows of it, so reveal works through the text in blocks
// of kRevealBlock lines, each solved together with up to kRevealContext lines before and after it
// (fewer at the ends of the text): the row of line r is decided by the lines of its block, the
// 64 from 64 * floor(r / 64), and the 16 before and after them, never by lines further away. On
// tall built maps this gives the very rows that solving the whole text at once gives. It keeps
// what is held bounded, so a text of any length streams through RevealStream in the same memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::engine {

inline constexpr int kMinRevealWidth = 13;  // a 12-character word
inline constexpr int kMaxRevealWidth = 19;  // an 18-character word
inline constexpr int kRandomWidth = 16;
inline constexpr char kUnknownDepth = '?';

// Bit d is set when depth d fits.
using DepthSet = std::uint16_t;

// The depth columns that reach a line of this length: min(64, length - width), never negative,
// and 0 for a width below kMinRevealWidth.
int RevealableColumns(int lineLength, int width);

// The depths of 1-based depth column `column` that reproduce the line's character there. Column 0
// stands for the builder's fixed copy of the first character to position W: {0} when the line
// holds it, else nothing. Columns beyond RevealableColumns() and widths below kMinRevealWidth give
// the empty set.
DepthSet FittingDepths(std::string_view line, int width, int column);

// The pattern width (kMinRevealWidth..kMaxRevealWidth) that explains the line best. With the true
// width every column of a built line has a fitting depth; of the widths that leave the fewest
// columns without one, `preferred` wins if it is among them (0: none), then a width whose line
// length min(W + 64, 80) matches, then one under which the surface is clearly smoother, then 16,
// then the smallest (a line that fits W may also fit W + 1 with every depth one higher). Returns 0
// for a line shorter than kMinRevealWidth + 1.
int InferWidth(std::string_view line, int preferred = 0);

struct RevealedRow {
    int width = 0;       // the pattern width used, 0 for a line too short to reveal anything
    std::string depths;  // '0'..'9' or kUnknownDepth per revealable column
};

inline constexpr std::size_t kRevealBlock = 64;
inline constexpr std::size_t kRevealContext = 16;

// Reveals lines as they come. With a width outside kMinRevealWidth..kMaxRevealWidth (0, say) each
// line's width is inferred, preferring the width that most lines of its block and context decide
// alone (those whose fitting columns allow only one width). Rows are handed out in order, each
// once the kRevealContext lines after its block have arrived, so at most
// kRevealBlock + 2 * kRevealContext lines are held at any time.
class RevealStream {
public:
    using RowCallback = std::function<void(const RevealedRow&)>;

    RevealStream(int width, RowCallback onRow);
    ~RevealStream();
    RevealStream(const RevealStream&) = delete;
    RevealStream& operator=(const RevealStream&) = delete;

    void Feed(std::string line);
    // Ends the text: reveals and hands out the rows still held, then starts over for a new text.
    void Finish();

    // Lines held now, for tests of the bound.
    std::size_t Held() const;

    struct HeldLine;  // a line with what is worked out for it alone

private:
    void RevealBlock(std::size_t rows);

    int m_width;
    RowCallback m_onRow;
    std::vector<HeldLine> m_lines;  // the context before the next block, then lines to reveal
    std::size_t m_revealed = 0;     // leading lines of m_lines already handed out
};

// One row per line, as RevealStream hands them out.
std::vector<RevealedRow> Reveal(const std::vector<std::string>& lines, int width = 0);

}  // namespace tiefbild::engine
