// The classic BASIC string-to-number conversion (Val) and the rounding that goes with assigning
// its result to a 16-bit integer. ParseLeadingNumber reads the number at the start of a text:
// blanks, tabs and line feeds are skipped anywhere ("1 2" is 12), then an optional sign, digits,
// an optional decimal point with digits and an optional exponent marked E or D ("1D2" is 100);
// reading stops at the first other character, a CR included ("12\r\n34" is 12). A leading &H or
// &O reads a hexadecimal or octal integer; values up to &HFFFF take the 16-bit two's complement
// sign ("&HFFFF" is -1), values up to &HFFFFFFFF the 32-bit one, larger ones overflow. A text
// without a number gives 0. Overflow is reported, never thrown: "1E400" gives overflow = true.
// The scan is linear and works on texts of any length.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tiefbild::engine {

struct LeadingNumber {
    double value = 0;
    bool overflow = false;
};

LeadingNumber ParseLeadingNumber(std::string_view text);

// Rounds half to even; nullopt when the rounded value lies outside -32768..32767 (or for NaN).
std::optional<std::int16_t> RoundToInt16(double v);

}  // namespace tiefbild::engine
