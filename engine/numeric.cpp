#include "engine/numeric.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tiefbild::engine {

namespace {

// Enough significant digits for strtod to round exactly: any decimal number needs at most
// 767 significant digits to decide its nearest double; one sticky digit stands for the rest.
constexpr std::size_t kMaxSignificant = 800;

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    // The next character that is not skipped, or '\0' at the end; a NUL in the text stops the
    // number like any other character that cannot continue it.
    char Peek() {
        while (m_pos < m_text.size() && IsSkipped(m_text[m_pos])) ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    void Take() { ++m_pos; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    return v < base ? v : -1;
}

LeadingNumber ParseRadix(Scanner& in, int base) {
    std::uint64_t value = 0;
    bool overflow = false;
    for (int d = DigitValue(in.Peek(), base); d >= 0; d = DigitValue(in.Peek(), base)) {
        in.Take();
        if (!overflow) {
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
            if (value > 0xFFFFFFFFull) overflow = true;
        }
    }
    if (overflow) return {0, true};
    double result;
    if (value <= 0xFFFFull) {
        result = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    } else {
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    return {result, false};
}

// After '&': &H hexadecimal, &O octal; anything else is no number.
LeadingNumber ParseRadixPrefixed(Scanner& in) {
    const char kind = in.Peek();
    if (kind == 'H' || kind == 'h') {
        in.Take();
        return ParseRadix(in, 16);
    }
    if (kind == 'O' || kind == 'o') {
        in.Take();
        return ParseRadix(in, 8);
    }
    return {};
}

// The significant digits of a decimal number, at most kMaxSignificant of them as an integer,
// and the power of ten that absorbs the decimal point and the dropped digits. Digits beyond
// the limit are kept only as a sticky non-zero digit.
struct Significand {
    std::string digits;
    bool sticky = false;
    std::int64_t scale = 0;  // power of ten to apply to digits

    void Take(char c, bool afterPoint) {
        if (digits.empty() && c == '0') {
            if (afterPoint) --scale;
            return;
        }
        if (digits.size() < kMaxSignificant) {
            digits.push_back(c);
            if (afterPoint) --scale;
        } else {
            if (c != '0') sticky = true;
            if (!afterPoint) ++scale;
        }
    }

    void TakeDigits(Scanner& in, bool afterPoint) {
        for (char c = in.Peek(); c >= '0' && c <= '9'; c = in.Peek()) {
            Take(c, afterPoint);
            in.Take();
        }
    }
};

// An optional exponent marked E or D, 0 when there is none.
std::int64_t ParseExponent(Scanner& in) {
    std::int64_t exponent = 0;
    const char e = in.Peek();
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        in.Take();
        bool negativeExponent = false;
        const char s = in.Peek();
        if (s == '+' || s == '-') {
            negativeExponent = s == '-';
            in.Take();
        }
        for (char c = in.Peek(); c >= '0' && c <= '9'; c = in.Peek()) {
            // Saturate far beyond any double; the sum with scale stays in range.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
            in.Take();
        }
        if (negativeExponent) exponent = -exponent;
    }
    return exponent;
}

// The number is rebuilt in a compact form for strtod: sign, the significant digits as an
// integer, and one decimal exponent.
LeadingNumber ParseDecimal(Scanner& in) {
    bool negative = false;
    const char sign = in.Peek();
    if (sign == '+' || sign == '-') {
        negative = sign == '-';
        in.Take();
    }
    Significand significand;
    significand.TakeDigits(in, false);
    if (in.Peek() == '.') {
        in.Take();
        significand.TakeDigits(in, true);
    }
    const std::int64_t exponent = ParseExponent(in);
    if (significand.digits.empty()) return {};  // no digits, or zero
    if (significand.sticky) {
        significand.digits.push_back('1');
        --significand.scale;
    }
    std::string compact = negative ? "-" : "";
    compact += significand.digits;
    compact += 'e';
    compact += std::to_string(exponent + significand.scale);
    const double value = std::strtod(compact.c_str(), nullptr);
    if (std::isinf(value)) return {0, true};
    return {value, false};
}

}  // namespace

LeadingNumber ParseLeadingNumber(std::string_view text) {
    Scanner in(text);
    if (in.Peek() == '&') {
        in.Take();
        return ParseRadixPrefixed(in);
    }
    return ParseDecimal(in);
}

std::optional<std::int16_t> RoundToInt16(double v) {
    if (!(v >= -32768.5 && v <= 32767.5)) return std::nullopt;
    const double floor = std::floor(v);
    const double fraction = v - floor;
    // Halves go to the even neighbour.
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0);
    const double rounded = up ? floor + 1 : floor;
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

}  // namespace tiefbild::engine
