// Reveal: reads text stereograms back into depth maps, ours and other generators' alike.
//
// A text stereogram repeats a background pattern with a period p (the "step"); where the picture
// stands out, a character is a copy of one a little nearer or further than p columns away. Reveal
// reads any such text under four choices that generators make differently:
//   - the period p, kMinRevealPeriod..kMaxRevealPeriod, one for the whole text;
//   - the side the copy comes from: the left (our builder, aa3d: character j copies j - s, the
//     depth of j deciding s) or the right (j copies j + s; also generators that write each
//     character forward to j + s, the depth of j deciding s);
//   - the viewing, that is the sign of the depth: parallel (our builder, aa3d: nearer is a
//     shorter repeat, s = p - d) or cross (nearer is a longer one, s = p + d);
//   - depth relative to the row start: some generators shift each row by the depth of its first
//     column, so that every row starts at separation p; such a row is read with an offset o, the
//     level it starts at (s = p + o - d, or p - o + d crossed), which puts it on the one scale of
//     the picture.
// Levels come out as "nearer is higher", 0 the background (the separation p) to at most 9 (and
// at most p - 1, since a separation must stay at least 1 and below 2p).
//
// How a text was made is worked out from everything read up to the end of the window being
// solved, unless RevealOptions fix it:
//   - the period: of the separations at which (nearly) as many lines repeat their first
//     character as at the one most lines do, if 9 in 10 lines do there (our builder and aa3d
//     copy the first character of every line to the period, whatever the picture; other
//     generators start most rows on the background), else the same for the last character, else
//     the separations at which most pairs of characters of the lines held are equal: the
//     smallest that explains nearly as large a share of the lines held as the best (its
//     multiples explain as much, a word's inner repeat less), preferring those that explain
//     them read with parallel viewing, and among periods that do not divide each other the one
//     our builder's line length gives (period + 65, at most 80);
//   - the side: the one under which fewer columns have no fitting level, the left when equal;
//   - the viewing: where one viewing leaves next to no column without a fitting level (1 in 100)
//     it is that one, the parallel first; where offsets make one fit much better (they halve the
//     misses), rows are relative to their start, and the viewing is the one that then misses
//     fewer columns or, as good, fits level 0 (the background, the commonest level) in more;
//     otherwise the text is noisy and the viewing the one that misses fewer columns. A text
//     whose separations all lie beyond the period is read crossed: reveal takes the background
//     for the farthest plane. Where rows are relative to their start, each is read at the
//     offset under which the fewest of its columns miss (the lowest, of equal ones).
// Side and viewing are counted from each of the first 1024 lines, then from one line in 8;
// lines that miss many columns whichever way they are read (a title) do not count.
//
// Columns. Reading from the left, the character at position j = indent + p + 1 + k (0-based)
// gives depth column k, as our builder's and aa3d's do (position indent + p is the fixed copy of
// the row's first character); from the right, j = indent + k. A line of length L thus gives
// L - indent - p - 1 columns (from the left) or L - indent - p (from the right). The indent is
// the fewest leading blanks (U+0020) of the lines that fit so far, so an indented block reads as
// if it were not indented.
//
// Per column, the levels that fit are those whose copy partner holds the same character. A column
// is forced when exactly one fits. Where several fit (the pattern repeats a character), reveal
// picks the one that keeps the surface most continuous: it minimises the number of level
// changes along each row and between neighbouring rows, using only levels that fit, and writes
// '?' where that leaves every fitting level equally good, or where no level fits at all.
//
// This program's crossed lines (see crossedline.h) start with a lead of blanks, after which the
// seed's first character comes back at the period less the lead; where most lines held do that
// and have our line length, the text is read crossed at that period with the lead as offset,
// whatever the options say of the viewing unless they fix it parallel.
//
// Chance. Text over few symbols fits nearly every level of every reading somewhere: noise over 2
// symbols fits 999 in 1000 columns. So a block's rows are handed out only where the lines held
// fit the reading clearly better than their characters in random order would (RowFit); else they
// come out blank and RevealSummary::Found() stays false if no block does.
//
// A line that does not fit the reading comes out as a blank row, no digits at all: one too short
// for one column, one where fewer than 1 in 5 columns tell anything (every level fits them: a
// rule of dashes), one where fewer than 7 in 10 columns have a fitting level (prose, a title),
// and one where fewer than 19 in 20 do and fewer than 6 in 10 share a fitting level with the
// column before (prose that fits by chance, at levels that jump about).
//
// Streaming. What one row settles fades within a few rows of it, so reveal works through the text
// in blocks of kRevealBlock lines, each solved together with up to kRevealContext lines before and
// after it (fewer at the ends of the text): the row of line r is decided by the lines of its
// block, the 64 from 64 * floor(r / 64), and the 16 before and after them, never by lines further
// away. At most kRevealBlock + 2 * kRevealContext lines of at most kMaxRevealLine characters are
// held, each with 24 bytes of working state per character (its text, the pairs of its characters,
// what fits each column, the levels shown): some 9 MiB at the very most, so a text of any length
// streams through in the same memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tiefbild::engine {

namespace revealing {
struct RowView;
}

inline constexpr int kMinRevealPeriod = 4;
inline constexpr int kMaxRevealPeriod = 40;
inline constexpr int kRevealLevels = 10;
// Characters. Wider than any text stereogram meant to be looked at (a 4096-column line is four
// metres at a millimetre a column), and small enough that the lines held stay a few megabytes.
inline constexpr int kMaxRevealLine = 4096;
inline constexpr char kUnknownDepth = '?';
inline constexpr std::size_t kRevealBlock = 64;
inline constexpr std::size_t kRevealContext = 16;

// Bit d is set when level d fits.
using DepthSet = std::uint16_t;

enum class CopySide : std::uint8_t { Either, Left, Right };
enum class Viewing : std::uint8_t { Either, Parallel, Cross };

// What the user fixes; Either (and period 0) leave it to reveal.
struct RevealOptions {
    int period = 0;
    CopySide side = CopySide::Either;
    Viewing viewing = Viewing::Either;
    bool measure = false;  // work out how each row fits other readings (RowFit), for --verbose
};

// How one line is read. A period of 0 marks a blank row (a line that does not fit).
struct Reading {
    int period = 0;
    CopySide side = CopySide::Left;
    Viewing viewing = Viewing::Parallel;
    int indent = 0;         // leading characters skipped
    bool relative = false;  // rows are relative to their start: each takes its own offset
    int offset = 0;         // the level the row starts at, for depth relative to the row start

    bool operator==(const Reading&) const = default;
};

// The highest level a period can show: min(9, period - 1).
int MaxRevealLevel(int period);

// The depth columns a line of this length gives under the reading (0 for period 0).
int RevealableColumns(int lineLength, const Reading& reading);

// How well a line fits its block's reading, against chance and against other readings. Chance is
// what the same characters would fit in random order: a column whose L levels each find an equal
// partner with probability c (the share of equal pairs among the characters of the block) fits
// with 1 - (1 - c)^L. Noise over 2 symbols fits nearly every column of every reading, and so does
// chance; a stereogram of 90 symbols fits every column of its reading, and chance 1 in 10.
struct RowFit {
    int columns = 0, fitting = 0;  // under the block's reading (the line's own offset and lead)
    double chance = 0;             // fitting columns expected by chance
    // Measured only with RevealOptions::measure, else -1: fitting columns under the other
    // viewing (offset 0), and the better of the periods 10 shorter and 10 longer (same viewing),
    // whose separations are none of the reading's.
    int otherViewing = -1, otherPeriod = 0, otherPeriodFitting = -1;
};

struct RevealedRow {
    Reading reading;     // reading.period == 0: a blank row
    std::string depths;  // '0'..'9' or kUnknownDepth per column; empty for a blank row
    RowFit fit;
};

// What the viewing was decided from, most sure first.
enum class ViewingBasis : std::uint8_t {
    Told,     // the options fix it
    Marked,   // our builder's crossed lines, told by the blanks they start with
    Misses,   // the other viewing leaves columns without a fitting level
    Offsets,  // rows relative to their start: the viewing under which fewer miss, or level 0
              // (the background, the commonest level) fits more
    Guess,    // both fit alike: the background taken for the farthest plane
};

// What a text was read as, for --verbose: counted over the rows handed out.
struct RevealSummary {
    Reading reading;  // the reading of the last block (offset 0)
    ViewingBasis basis = ViewingBasis::Guess;
    // Of the columns with the other viewing at offset 0 (the last block's evidence), the share
    // without a fitting level, and the same for the chosen viewing.
    double otherViewingMisses = 0, viewingMisses = 0;
    std::size_t lines = 0, blankLines = 0, offsetLines = 0;
    std::size_t columns = 0, forced = 0, fitting = 0, unknown = 0;
    // Rows left blank because their block fits its reading no better than chance (included in
    // blankLines), and over the rows of the other blocks: their columns, those that fit, and
    // those expected to fit by chance.
    std::size_t chanceLines = 0;
    std::size_t fitColumns = 0, fitFitting = 0;
    double fitChance = 0;
    // Whether any row was read: false when every line was blank, or fit no better than chance.
    bool Found() const { return lines > blankLines; }
};

// Reveals lines (Unicode code points, without their line ends) as they come. Rows are handed out
// in order, each once the kRevealContext lines after its block have arrived, so at most
// kRevealBlock + 2 * kRevealContext lines are held at any time. onReading, if set, is called
// before the rows of a block whose reading (offset aside) differs from the block before, with the
// 0-based number of its first line.
class RevealStream {
public:
    using RowCallback = std::function<void(const RevealedRow&)>;
    using ReadingCallback = std::function<void(std::size_t firstLine, const Reading&)>;

    RevealStream(RevealOptions options, RowCallback onRow, ReadingCallback onReading = {});
    ~RevealStream();
    RevealStream(const RevealStream&) = delete;
    RevealStream& operator=(const RevealStream&) = delete;

    // A line of more than kMaxRevealLine characters is cut to that length.
    void Feed(std::u32string line);
    // Ends the text: reveals and hands out the rows still held, then starts over for a new text.
    void Finish();

    // Lines held now, for tests of the bound.
    std::size_t Held() const;
    // Of the rows handed out since the start (Finish does not clear it).
    const RevealSummary& Summary() const;

    struct HeldLine;  // a line with what is worked out for it alone
    struct Evidence;  // what the lines read so far say about the reading
    struct State;     // the evidence and the solver's working space

private:
    void RevealBlock(std::size_t rows);
    bool FitBlock(std::size_t rows, const Reading& base);
    void Measure(const HeldLine& line, const Reading& base, RowFit& fit) const;
    void HandOut(const HeldLine& line, const revealing::RowView* solved, const RowFit& fit);

    RevealOptions m_options;
    RowCallback m_onRow;
    ReadingCallback m_onReading;
    std::vector<HeldLine> m_lines;  // the context before the next block, then lines to reveal
    std::size_t m_revealed = 0;     // leading lines of m_lines already handed out
    std::size_t m_firstLine = 0;    // the number of m_lines[0] in the text
    std::unique_ptr<State> m_state;
    Reading m_lastReading;
    RevealSummary m_summary;
    RevealedRow m_row;           // the row handed out, its text kept to save allocations
    std::vector<RowFit> m_fits;  // of the block's rows
};

// One row per line, as RevealStream hands them out. The byte version takes each byte as one
// character (Windows-1252, as our builder writes).
std::vector<RevealedRow> Reveal(const std::vector<std::u32string>& lines,
                                RevealOptions options = {});
std::vector<RevealedRow> Reveal(const std::vector<std::string>& lines, RevealOptions options = {});

std::u32string BytesAsCharacters(std::string_view bytes);

}  // namespace tiefbild::engine
