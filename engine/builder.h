// The stereogram builder: turns each depth row into one line that repeats a short pattern, either
// random characters or a code word, with the repeat distance shortened by the depth under it.
// The pattern width W is the random period plus one in random mode (16 for the usual period of
// 15; periods of 10 to 40 can be chosen) and the word's length plus one in word mode; a line is
// W + 64 characters long in random mode (80 for the usual period) and min(W + 64, 80) with a
// word, and for every line index j >= W - 1 (0-based) the character
// at j equals the one at j - W + 1 + d, where d is the depth of depth cell j - W + 1 (cell 0 and
// cells past 64 having depth 0). With all depths 0 a line is the seed repeated with period W - 1:
// a 12-letter word "ABCDEFGHIJKL" gives "ABCDEFGHIJKLABCDEFGHIJKL...ABCDE" (77 characters).
// Random cells are drawn uniformly from RandomCodes(), the Windows-1252 codes 39..254 that print
// as exactly one visible cell (127, 129, 141, 143, 144, 157 and the soft hyphen 173 are left out
// because they would shift the columns). A code word must print that way too, or its lines would
// not keep their columns: CheckWord() refuses "ABCDEFGHIJ\r\nX" at its CR. Text is single bytes
// of Windows-1252; lines in the built text end in CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/depthmap.h"

namespace tiefbild::engine {

inline constexpr std::size_t kMinWord = 12, kMaxWord = 18;
inline constexpr std::size_t kRandomCodeCount = 209;
inline constexpr int kMaxLine = 80;  // the longest line of a word, or of the usual period
// The background period of random characters: the usual one, and the range that still leaves
// every level 0 to 9 a copy distance of at least one column.
inline constexpr int kRandomPeriod = 15, kMinRandomPeriod = 10, kMaxRandomPeriod = 40;
// The longest line any period gives.
inline constexpr int kMaxBuiltLine = kMaxRandomPeriod + 1 + kRowCells;

// The Windows-1252 codes that print as exactly one visible cell: 32 to 255 less DEL (127), the
// five the code page leaves undefined (129, 141, 143, 144, 157) and the soft hyphen (173).
constexpr bool PrintsAsOneCell(unsigned char code) {
    switch (code) {
        case 127:
        case 129:
        case 141:
        case 143:
        case 144:
        case 157:
        case 173:
            return false;
        default:
            return code >= 32;
    }
}

enum class WordProblem { None, Length, Unprintable };

struct WordCheck {
    WordProblem problem = WordProblem::None;
    std::size_t position = 0;  // Unprintable: the 0-based index of the first such character
};

// Whether a code word in Windows-1252 can be used: empty (random mode), or kMinWord to kMaxWord
// characters that all print as one cell. The length is checked first.
WordCheck CheckWord(std::string_view word);

// Uniform draws in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double Next() = 0;
    // count draws in a row, the same as count calls of Next(); sources may do it faster.
    virtual void Fill(double* draws, int count) {
        for (int i = 0; i < count; ++i) draws[i] = Next();
    }
    // The same count draws, read where the source keeps them when it can (valid until the next
    // draw), else written into spare, which holds count of them.
    virtual const double* Draws(int count, double* spare) {
        Fill(spare, count);
        return spare;
    }
};

// The draws of std::mt19937_64 with this seed, each the top 53 bits of one output scaled to
// [0, 1). The generator is our own copy of the same algorithm, free of the data-dependent branch
// that makes the library's twist slow on every other word, and it turns each block of 312 words
// into draws in one pass.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    double Next() override;
    void Fill(double* draws, int count) override;
    const double* Draws(int count, double* spare) override;

private:
    static constexpr std::size_t kStateWords = 312;

    void Refill();

    std::array<std::uint64_t, kStateWords> m_state;
    std::array<double, kStateWords> m_draws;
    std::size_t m_index;  // next unused entry of m_draws
};

// A seed that differs from build to build, taken from the clock.
std::uint64_t TimeOfDaySeed();

const std::array<unsigned char, kRandomCodeCount>& RandomCodes();

// Where random cells come from: every code above, or printable ASCII alone (the codes 39..126),
// for mail, chat and forums that mangle the other bytes.
enum class RandomAlphabet : std::uint8_t { Windows1252, Ascii };
inline constexpr std::size_t kAsciiCodeCount = 126 - 39 + 1;
std::string_view RandomCodes(RandomAlphabet alphabet);

// How each code is written out: up to three bytes, the first in the lowest byte, and their
// number in the top byte. In UTF-8 'A' (0x41) is 0x01000041, and the euro sign of Windows-1252
// (0x80, U+20AC, E2 82 AC) is 0x03AC82E2.
using CodeForms = std::array<std::uint32_t, 256>;
// The same with up to seven bytes, their count in the top 8 bits of 64.
using WideCodeForms = std::array<std::uint64_t, 256>;

// Builds one line per depth row. The pattern cells are kept from row to row, as a cell that is
// read before it is written in a row (possible only for words shorter than 10 characters, which
// the program never passes) takes what the previous row left there. A word longer than 79
// characters is cut to 79.
class LineBuilder {
public:
    // An empty word means random mode, whose background repeats every randomPeriod columns
    // (kMinRandomPeriod..kMaxRandomPeriod; a value outside is taken to the nearer end). A word
    // sets its own period, its length, and randomPeriod and alphabet are not used.
    LineBuilder(std::string_view word, RandomSource& random, int randomPeriod = kRandomPeriod,
                RandomAlphabet alphabet = RandomAlphabet::Windows1252);

    int Width() const { return m_width; }
    int LineLength() const { return m_lineLength; }

    std::string BuildLine(const std::array<char, kRowCells>& row);
    // The same, written into a buffer of at least LineLength() characters; returns the length.
    int BuildLine(const std::array<char, kRowCells>& row, char* out);
    // The same line with every code written in its form (its UTF-8, say), made in the same pass:
    // out must hold LineLength() times the longest form, and 8 bytes more (forms are stored
    // several bytes at a time, of which their lengths count). Returns the number of bytes.
    int BuildLine(const std::array<char, kRowCells>& row, const CodeForms& forms, char* out);
    // The same with forms of up to seven bytes (a web page's "&amp;").
    int BuildLine(const std::array<char, kRowCells>& row, const WideCodeForms& forms, char* out);

private:
    template <typename Put>
    char* Build(const std::array<char, kRowCells>& row, char* out, Put put);
    template <typename Form>
    int BuildInForms(const std::array<char, kRowCells>& row, const std::array<Form, 256>& forms,
                     char* out);

    std::string m_word;
    RandomSource& m_random;
    std::string_view m_codes;  // the alphabet random cells are drawn from
    int m_width;
    int m_lineLength;
    int m_patternEnd;  // the last pattern cell kept up to date: the line's, and at least 80
    std::array<char, kMaxBuiltLine + 1> m_pattern;  // index 0 unused
};

// All lines of the depth map, each followed by CR LF; the empty map gives the empty text.
std::string BuildStereogram(std::string_view depthMap, std::string_view word, RandomSource& random,
                            int randomPeriod = kRandomPeriod,
                            RandomAlphabet alphabet = RandomAlphabet::Windows1252);

}  // namespace tiefbild::engine
