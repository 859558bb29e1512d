// Fuzzes the number conversion. The input is the text to convert. Checked against what the
// conversion promises: blanks, tabs and line feeds anywhere change nothing; a CR ends the number
// like the end of the text; a decimal number gives exactly the double the C library's strtod
// makes of the same digits (so the cut to a compact form for long mantissas loses nothing),
// and overflow exactly where strtod gives infinity; &H and &O numbers take the 16- or 32-bit
// sign. RoundToInt16 is checked on the converted value and on raw doubles taken from the input:
// within half a unit, halves to even, nullopt exactly outside the 16-bit range.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/numeric.h"
#include "fuzzcheck.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;

namespace {

std::string Show(const LeadingNumber& n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g%s", n.value, n.overflow ? " (overflow)" : "");
    return buffer;
}

bool Same(const LeadingNumber& a, const LeadingNumber& b) {
    return a.overflow == b.overflow && a.value == b.value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') out += c;
    }
    return out;
}

// The expected result for a text without blanks, tabs and line feeds.
LeadingNumber Expected(const std::string& s) {
    std::size_t i = 0;
    if (!s.empty() && s[0] == '&') {
        const char kind = s.size() > 1 ? s[1] : '\0';
        int base = 0;
        if (kind == 'H' || kind == 'h') base = 16;
        if (kind == 'O' || kind == 'o') base = 8;
        if (base == 0) return {};
        i = 2;
        std::string digits;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            const bool octal = c >= '0' && c <= '7';
            const bool hex = IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!(base == 8 ? octal : hex)) break;
            if (digits.empty() && c == '0') continue;
            digits += c;
        }
        if (digits.size() > 16) return {0, true};
        const std::uint64_t u = digits.empty() ? 0 : std::strtoull(digits.c_str(), nullptr, base);
        if (u > 0xFFFFFFFFull) return {0, true};
        if (u <= 0xFFFF) return {static_cast<double>(static_cast<std::int16_t>(u)), false};
        return {static_cast<double>(static_cast<std::int32_t>(u)), false};
    }

    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) number += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && IsDigit(s[i])) number += s[i++], ++digits;
    }
    if (digits == 0) return {};
    number += 'e';
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
        while (i < s.size() && IsDigit(s[i])) number += s[i++];
    }
    if (number.back() == 'e' || number.back() == '+' || number.back() == '-') number += '0';
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) return {0, true};
    return {value, false};
}

void CheckRounding(double v) {
    const std::optional<std::int16_t> r = RoundToInt16(v);
    char shown[40];
    std::snprintf(shown, sizeof shown, "%.17g", v);
    if (!r) {
        FUZZ_CHECK(std::isnan(v) || v >= 32767.5 || v < -32768.5,
                   std::string("no 16-bit value for ") + shown);
        return;
    }
    const double distance = std::fabs(v - *r);
    FUZZ_CHECK(distance <= 0.5, std::string(shown) + " rounded to " + std::to_string(*r));
    FUZZ_CHECK(distance < 0.5 || *r % 2 == 0,
               std::string("half ") + shown + " rounded to odd " + std::to_string(*r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LeadingNumber n = ParseLeadingNumber(text);
    if (n.overflow) FUZZ_CHECK(n.value == 0, Show(n));
    FUZZ_CHECK(std::isfinite(n.value), Show(n) + " for " + Printable(text));

    const std::string compact = WithoutBlanks(text);
    const LeadingNumber c = ParseLeadingNumber(compact);
    FUZZ_CHECK(Same(n, c), Printable(text) + " gives " + Show(n) + ", without blanks " + Show(c));

    const std::string ended = std::string(text) + "\r" + std::string(text);
    const LeadingNumber e = ParseLeadingNumber(ended);
    FUZZ_CHECK(Same(n, e), Printable(text) + " gives " + Show(n) + ", with CR " + Show(e));

    const LeadingNumber want = Expected(compact);
    FUZZ_CHECK(Same(n, want), Printable(text) + " gives " + Show(n) + ", expected " + Show(want));

    CheckRounding(n.value);
    CheckRounding(n.value + 0.5);
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        CheckRounding(raw);
        CheckRounding(std::floor(raw) + 0.5);
    }
    return 0;
}
