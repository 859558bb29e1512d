#include "engine/builder.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tiefbild::engine {

namespace {

constexpr std::array<unsigned char, kRandomCodeCount> MakeRandomCodes() {
    std::array<unsigned char, kRandomCodeCount> codes{};
    std::size_t n = 0;
    for (int code = 39; code <= 254; ++code) {
        if (PrintsAsOneCell(static_cast<unsigned char>(code)))
            codes[n++] = static_cast<unsigned char>(code);
    }
    return codes;
}

constexpr std::array<unsigned char, kRandomCodeCount> kRandomCodes = MakeRandomCodes();
static_assert(kRandomCodes[kRandomCodeCount - 1] == 254, "209 codes from 39 to 254");
// The Windows-1252 codes begin with the ASCII ones, so ASCII is their first part.
static_assert(kRandomCodes[kAsciiCodeCount - 1] == 126 && kRandomCodes[kAsciiCodeCount] > 127,
              "codes 39 to 126 come first");

// DepthOf of every byte, looked up in the inner loop.
constexpr std::array<unsigned char, 256> MakeDepths() {
    std::array<unsigned char, 256> depths{};
    for (int b = 0; b < 256; ++b) {
        depths[b] = static_cast<unsigned char>(DepthOf(static_cast<char>(b)));
    }
    return depths;
}

constexpr std::array<unsigned char, 256> kDepths = MakeDepths();

// k + DepthOf(row[k]) for every depth cell k, sixteen at a time where the processor can.
void SourceColumns(const std::array<char, kRowCells>& row,
                   std::array<unsigned char, kRowCells>& from) {
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    __m128i column = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i sixteen = _mm_set1_epi8(16);
    static_assert(kRowCells % 16 == 0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kRowCells); k += 16) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + k));
        // A digit's depth is its value; anything else, below '0' or above '9', has depth 0.
        const __m128i digit = _mm_sub_epi8(cells, zero);
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
        const __m128i depth = _mm_and_si128(digit, isDigit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from.data() + k), _mm_add_epi8(depth, column));
        column = _mm_add_epi8(column, sixteen);
    }
#else
    for (std::size_t k = 0; k < static_cast<std::size_t>(kRowCells); ++k) {
        from[k] = static_cast<unsigned char>(k + kDepths[static_cast<unsigned char>(row[k])]);
    }
#endif
}

}  // namespace

namespace {

constexpr std::size_t kMtWords = 312;

// Where the processor has AVX2, a second copy of the refill below uses it (chosen once, when the
// program is loaded); the vectors of four words are then one register instead of two.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TIEFBILD_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define TIEFBILD_AVX2_CLONE
#endif

// The next 312 words of std::mt19937_64 from its state, twisted in place, and each word's draw:
// its top 53 bits scaled by 2^-53. Four words at a time, in GCC's and Clang's generic vectors,
// which the compiler maps to the registers the processor has (two SSE2 registers on any
// x86-64). Vectors are only ever locals here: passed by value they would change the calling
// convention between the two copies.
TIEFBILD_AVX2_CLONE void NextWords(std::uint64_t* state, double* draws) {
    using Words = std::uint64_t __attribute__((vector_size(32)));
    using Doubles = double __attribute__((vector_size(32)));
    constexpr std::size_t kLanes = 4;
    constexpr std::size_t kShift = 156;
    constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ull;
    constexpr std::uint64_t kUpper = ~0ull << 31;
    constexpr std::uint64_t kLower = ~kUpper;
    static_assert(kShift % kLanes == 0 && kMtWords % kLanes == 0);
    const auto twist = [state](std::size_t k, std::size_t next, std::size_t far) {
        const std::uint64_t y = (state[k] & kUpper) | (state[next] & kLower);
        state[k] = state[far] ^ (y >> 1) ^ ((0 - (y & 1)) & kMatrix);
    };
    // Word k takes words k + 1 and k + 156 (k - 156 past the middle, already new), so
    // neighbours never depend on each other and are twisted together.
    std::size_t k = 0;
    for (; k + kLanes <= kMtWords - 1; k += kLanes) {
        const std::size_t far = k < kMtWords - kShift ? k + kShift : k + kShift - kMtWords;
        Words here, next, away;
        std::memcpy(&here, state + k, sizeof here);
        std::memcpy(&next, state + k + 1, sizeof next);
        std::memcpy(&away, state + far, sizeof away);
        const Words y = (here & kUpper) | (next & kLower);
        const Words odd = Words{} - (y & std::uint64_t{1});
        const Words twisted = away ^ (y >> 1) ^ (odd & kMatrix);
        std::memcpy(state + k, &twisted, sizeof twisted);
    }
    for (; k < kMtWords - 1; ++k) twist(k, k + 1, k + kShift - kMtWords);
    twist(kMtWords - 1, 0, kShift - 1);

    for (std::size_t i = 0; i < kMtWords; i += kLanes) {
        Words y;
        std::memcpy(&y, state + i, sizeof y);
        y ^= (y >> 29) & 0x5555555555555555ull;
        y ^= (y << 17) & 0x71D67FFFEDA60000ull;
        y ^= (y << 37) & 0xFFF7EEE000000000ull;
        y ^= y >> 43;
        y >>= 11;
        // 53 random bits scaled by 2^-53: never 1, unlike generate_canonical on some libraries.
        // Converted exactly, four at a time: the low 52 bits under the exponent of 2^52 give
        // 2^52 + low, which is the number itself when its top bit is set, and 2^52 too much
        // when it is not.
        constexpr std::uint64_t kTwoTo52 = 0x4330000000000000ull;
        const Words withExponent = (y & ((std::uint64_t{1} << 52) - 1)) | kTwoTo52;
        const Words excess = (((y >> 52) & std::uint64_t{1}) - std::uint64_t{1}) & kTwoTo52;
        Doubles number, tooMuch;
        std::memcpy(&number, &withExponent, sizeof number);
        std::memcpy(&tooMuch, &excess, sizeof tooMuch);
        const Doubles scaled = (number - tooMuch) * 0x1.0p-53;
        std::memcpy(draws + i, &scaled, sizeof scaled);
    }
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
    m_state[0] = seed;
    for (std::size_t i = 1; i < kStateWords; ++i) {
        const std::uint64_t previous = m_state[i - 1];
        m_state[i] = 6364136223846793005ull * (previous ^ (previous >> 62)) + i;
    }
    m_index = kStateWords;
}

void SeededRandom::Refill() {
    static_assert(kStateWords == kMtWords);
    NextWords(m_state.data(), m_draws.data());
    m_index = 0;
}

double SeededRandom::Next() {
    if (m_index >= kStateWords) Refill();
    return m_draws[m_index++];
}

void SeededRandom::Fill(double* draws, int count) {
    auto left = static_cast<std::size_t>(std::max(count, 0));
    while (left > 0) {
        if (m_index >= kStateWords) Refill();
        const std::size_t n = std::min(left, kStateWords - m_index);
        std::copy_n(m_draws.begin() + static_cast<std::ptrdiff_t>(m_index), n, draws);
        m_index += n;
        draws += n;
        left -= n;
    }
}

const double* SeededRandom::Draws(int count, double* spare) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    if (kStateWords - m_index < n) {
        Fill(spare, count);
        return spare;
    }
    const double* const draws = m_draws.data() + m_index;
    m_index += n;
    return draws;
}

std::uint64_t TimeOfDaySeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

const std::array<unsigned char, kRandomCodeCount>& RandomCodes() { return kRandomCodes; }

std::string_view RandomCodes(RandomAlphabet alphabet) {
    const auto* codes = reinterpret_cast<const char*>(kRandomCodes.data());
    return {codes, alphabet == RandomAlphabet::Ascii ? kAsciiCodeCount : kRandomCodeCount};
}

WordCheck CheckWord(std::string_view word) {
    if (word.empty()) return {};
    if (word.size() < kMinWord || word.size() > kMaxWord) return {WordProblem::Length, 0};
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (!PrintsAsOneCell(static_cast<unsigned char>(word[i])))
            return {WordProblem::Unprintable, i};
    }
    return {};
}

LineBuilder::LineBuilder(std::string_view word, RandomSource& random, int randomPeriod,
                         RandomAlphabet alphabet)
    : m_word(word.substr(0, kMaxLine - 1)), m_random(random), m_codes(RandomCodes(alphabet)) {
    if (m_word.empty()) {
        // Every depth column gets its place: a wider period makes the line longer, never the
        // picture narrower.
        m_width = std::clamp(randomPeriod, kMinRandomPeriod, kMaxRandomPeriod) + 1;
        m_lineLength = m_width + kRowCells;
    } else {
        // Words keep the 80-column lines they always had, even where that drops the last columns.
        m_width = static_cast<int>(m_word.size()) + 1;
        m_lineLength = std::min(m_width + kRowCells, kMaxLine);
    }
    // A short word reads cells past its line that the row before left there, so they are kept
    // up to date as they always were.
    m_patternEnd = std::max(m_lineLength, kMaxLine);
    m_pattern.fill(' ');
}

std::string LineBuilder::BuildLine(const std::array<char, kRowCells>& row) {
    std::string line(static_cast<std::size_t>(m_lineLength), ' ');
    BuildLine(row, line.data());
    return line;
}

// Makes the line in the pattern cells and writes each cell to out as soon as it is known, as
// put(out, cell) does, which returns where the next one goes; so a caller that encodes the cells
// reads each one once. The output position lives in a local, out of reach of the stores through
// char pointers, which could otherwise alias it and send every cell through memory.
template <typename Put>
char* LineBuilder::Build(const std::array<char, kRowCells>& row, char* out, Put put) {
    const int w = m_width;
    char* const cells = m_pattern.data();
    if (m_word.empty()) {
        std::array<double, kMaxBuiltLine> draws;
        m_random.Fill(draws.data(), w);
        const int count = static_cast<int>(m_codes.size());
        const char* const codes = m_codes.data();
        for (int i = 1; i <= w; ++i) {
            // A source that slips to 1 must not read past the table.
            const int index = std::min(
                static_cast<int>(draws[static_cast<std::size_t>(i - 1)] * count), count - 1);
            cells[i] = codes[index];
        }
    } else {
        std::copy(m_word.begin(), m_word.end(), cells + 1);
    }
    // Cell w copies cell 1 (depth cell 0 is always flat), so what was seeded there is lost;
    // then depth cell k drives cell k + w, and the cells past depth cell 64 are flat again.
    cells[w] = cells[1];
    for (int i = 1; i <= w; ++i) out = put(out, cells[i]);
    const int lastDeep = std::min(m_lineLength - w, kRowCells);
    const auto* const depthCells = reinterpret_cast<const unsigned char*>(row.data());
    char* const target = cells + w + 1;    // cell k + w for depth cell k = 1
    const char* const source = cells + 2;  // cell k + 1, before the depth is added
#pragma GCC unroll 8
    for (int k = 0; k < lastDeep; ++k) {
        const char cell = source[k + kDepths[depthCells[k]]];
        target[k] = cell;
        out = put(out, cell);
    }
    const int lineLength = m_lineLength;
    for (int i = lastDeep + w + 1; i <= m_patternEnd; ++i) cells[i] = cells[i - w + 1];
    for (int i = lastDeep + w + 1; i <= lineLength; ++i) out = put(out, cells[i]);
    return out;
}

int LineBuilder::BuildLine(const std::array<char, kRowCells>& row, char* out) {
    return static_cast<int>(Build(row, out,
                                  [](char* p, char cell) {
                                      *p = cell;
                                      return p + 1;
                                  }) -
                            out);
}

template <typename Form>
int LineBuilder::BuildInForms(const std::array<char, kRowCells>& row,
                              const std::array<Form, 256>& forms, char* out) {
    constexpr int kLengthShift = 8 * (sizeof(Form) - 1);
    const Form* const table = forms.data();
    const auto put = [](char* p, Form form) {
        Form bytes = form;  // the first byte first in memory
        if constexpr (std::endian::native == std::endian::big) {
            if constexpr (sizeof(Form) == 8) {
                bytes = __builtin_bswap64(form);
            } else {
                bytes = __builtin_bswap32(form);
            }
        }
        std::memcpy(p, &bytes, sizeof bytes);
        return p + (form >> kLengthShift);
    };
    const int w = m_width;
    // A pattern of at least 11 cells reads only cells made in the same line (depth 9 reads 10
    // cells back), so nothing is kept from the row before and the line is made in the cells'
    // written forms, each read once. Only a shorter word (never passed by the program) takes
    // the cells of the row before, kept as codes.
    if (w <= 10) {
        return static_cast<int>(Build(row, out,
                                      [&](char* p, char cell) {
                                          return put(p, table[static_cast<unsigned char>(cell)]);
                                      }) -
                                out);
    }
    std::array<Form, kMaxBuiltLine + 1> cells;  // index 0 unused, as in m_pattern
    char* p = out;
    if (m_word.empty()) {
        std::array<double, kMaxBuiltLine> spare;
        const double* const draws = m_random.Draws(w, spare.data());
        const int count = static_cast<int>(m_codes.size());
        const char* const codes = m_codes.data();
        Form* const seeded = cells.data() + 1;
        const auto formOf = [table, codes](int index) {
            return table[static_cast<unsigned char>(codes[index])];
        };
        // Each cell written as it is drawn. The last cell's draw is taken but not looked up:
        // cell w is cell 1 again.
        int i = 0;
#if defined(__SSE2__)
        // Two cells at a time, with the same product and truncation as below.
        const __m128d scale = _mm_set1_pd(count);
        const __m128i last = _mm_set1_epi32(count - 1);
        for (; i + 2 <= w - 1; i += 2) {
            const __m128i index = _mm_cvttpd_epi32(_mm_mul_pd(_mm_loadu_pd(draws + i), scale));
            const __m128i over = _mm_cmpgt_epi32(index, last);
            const __m128i kept =
                _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, index));
            const Form first = formOf(_mm_cvtsi128_si32(kept));
            const Form second = formOf(_mm_cvtsi128_si32(_mm_srli_si128(kept, 4)));
            seeded[i] = first;
            seeded[i + 1] = second;
            p = put(put(p, first), second);
        }
#endif
        for (; i < w - 1; ++i) {
            // A source that slips to 1 must not read past the table.
            seeded[i] = formOf(std::min(static_cast<int>(draws[i] * count), count - 1));
            p = put(p, seeded[i]);
        }
        cells[static_cast<std::size_t>(w)] = cells[1];
        p = put(p, cells[1]);
    } else {
        for (int i = 1; i <= w; ++i) {
            cells[static_cast<std::size_t>(i)] =
                table[static_cast<unsigned char>(m_word[static_cast<std::size_t>(i - 1)])];
        }
        cells[static_cast<std::size_t>(w)] = cells[1];
        for (int i = 1; i <= w; ++i) p = put(p, cells[static_cast<std::size_t>(i)]);
    }
    // Where each depth cell's copy comes from: its own column plus its depth.
    std::array<unsigned char, kRowCells> from;
    SourceColumns(row, from);
    const int lastDeep = std::min(m_lineLength - w, kRowCells);
    Form* const target = cells.data() + w + 1;
    const Form* const source = cells.data() + 2;
#pragma GCC unroll 8
    for (int k = 0; k < lastDeep; ++k) {
        const Form form = source[from[static_cast<std::size_t>(k)]];
        target[k] = form;
        p = put(p, form);
    }
    for (int i = lastDeep + w + 1; i <= m_lineLength; ++i) {
        const auto at = static_cast<std::size_t>(i);
        cells[at] = cells[at + 1 - static_cast<std::size_t>(w)];
        p = put(p, cells[at]);
    }
    return static_cast<int>(p - out);
}

int LineBuilder::BuildLine(const std::array<char, kRowCells>& row, const CodeForms& forms,
                           char* out) {
    return BuildInForms(row, forms, out);
}

int LineBuilder::BuildLine(const std::array<char, kRowCells>& row, const WideCodeForms& forms,
                           char* out) {
    return BuildInForms(row, forms, out);
}

std::string BuildStereogram(std::string_view depthMap, std::string_view word, RandomSource& random,
                            int randomPeriod, RandomAlphabet alphabet) {
    LineBuilder builder(word, random, randomPeriod, alphabet);
    std::string result;
    const std::size_t lineBytes = static_cast<std::size_t>(builder.LineLength()) + 2;
    // Ordinary maps have one row per 66 characters (64 digits and CR LF).
    result.reserve((depthMap.size() / 66 + 1) * lineBytes);
    char line[kMaxBuiltLine];
    // The reader the command line streams a file through, here given the whole text at once.
    RowReader reader([&](const std::array<char, kRowCells>& cells) {
        const int length = builder.BuildLine(cells, line);
        result.append(line, static_cast<std::size_t>(length));
        result.append("\r\n");
    });
    reader.Feed(depthMap);
    reader.Finish();
    return result;
}

}  // namespace tiefbild::engine
