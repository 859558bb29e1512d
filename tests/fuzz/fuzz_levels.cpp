// Fuzzes the level arithmetic. The first bytes of the input pick a shift (from, to and step,
// each in a small range around the digits so every call ends quickly) and two short level
// texts for ReplaceLevel; the rest is the depth-map text. Checked: the length never changes;
// ShiftLevels equals its passes run one after another as ReplaceLevel calls; when every pass
// moves one digit to another (as all the level commands do), each level v of the range becomes
// v - step exactly once, every other byte is left as it was and digits stay digits;
// ReplaceLevel changes bytes only to bytes of the new level, leaves a text without the old
// level alone, and with one-character levels is a plain substitution.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/levels.h"
#include "fuzzcheck.h"

using namespace tiefbild::engine;
using tiefbild::fuzz::Printable;

namespace {

std::string Chained(std::string text, int from, int to, int step) {
    if (step == 0) return text;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
        text = ReplaceLevel(text, LevelText(v - step), LevelText(v));
    }
    return text;
}

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void CheckShift(const std::string& text, int from, int to, int step) {
    const std::string shifted = ShiftLevels(text, from, to, step);
    const auto call = [&] {
        return "ShiftLevels(" + std::to_string(from) + ", " + std::to_string(to) + ", " +
               std::to_string(step) + ") of " + Printable(text);
    };
    FUZZ_CHECK(shifted.size() == text.size(), call());
    const std::string chained = Chained(text, from, to, step);
    FUZZ_CHECK(shifted == chained,
               call() + " gives " + Printable(shifted) + ", its passes " + Printable(chained));

    // Where the passes lead for each digit, when they all swap single digits.
    int target[10];
    for (int d = 0; d < 10; ++d) target[d] = d;
    bool singleDigits = true;
    if (step != 0) {
        for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
            if (v < 0 || v > 9 || v - step < 0 || v - step > 9) singleDigits = false;
            if (singleDigits) target[v] = v - step;
        }
    }
    if (!singleDigits) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char want = c >= '0' && c <= '9' ? static_cast<char>('0' + target[c - '0']) : c;
        FUZZ_CHECK(shifted[i] == want,
                   call() + " gives " + Printable(shifted) + " at " + std::to_string(i));
    }
}

void CheckReplace(const std::string& text, const std::string& newLevel,
                  const std::string& oldLevel) {
    const std::string replaced = ReplaceLevel(text, newLevel, oldLevel);
    const auto call = [&] {
        return "ReplaceLevel(" + Printable(text) + ", '" + Printable(newLevel) + "', '" +
               Printable(oldLevel) + "') = " + Printable(replaced);
    };
    FUZZ_CHECK(replaced.size() == text.size(), call());
    const std::string_view wanted = Trimmed(oldLevel);
    const std::string_view replacement = Trimmed(newLevel);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (replaced[i] != text[i]) {
            FUZZ_CHECK(replacement.find(replaced[i]) != std::string_view::npos,
                       call() + " at " + std::to_string(i));
        }
    }
    if (replacement.empty() || (!wanted.empty() && text.find(wanted) == std::string::npos)) {
        FUZZ_CHECK(replaced == text, call());
    }
    if (wanted.size() == 1 && replacement.size() == 1) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char want = text[i] == wanted[0] ? replacement[0] : text[i];
            FUZZ_CHECK(replaced[i] == want, call() + " at " + std::to_string(i));
        }
    }
    if (wanted.empty() && replacement.size() == 1) {
        FUZZ_CHECK(replaced == std::string(text.size(), replacement[0]), call());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int from = in.ConsumeIntegralInRange(-12, 21);
    const int to = in.ConsumeIntegralInRange(-12, 21);
    const int step = in.ConsumeIntegralInRange(-4, 4);
    const std::string newLevel = in.ConsumeRandomLengthString(4);
    const std::string oldLevel = in.ConsumeRandomLengthString(4);
    const std::string text = in.ConsumeRemainingBytesAsString();

    CheckShift(text, from, to, step);
    // The commands' own calls: Lift, Deepen and the change-level dialog's four variants.
    CheckShift(text, 8, 0, -1);
    CheckShift(text, 1, 9, 1);
    const int z = from >= 0 && from <= 9 ? from : 5;
    CheckShift(text, 8, z, -1);
    CheckShift(text, z - 1, 0, -1);
    CheckShift(text, z + 1, 9, 1);
    CheckShift(text, 1, z, 1);
    CheckReplace(text, newLevel, oldLevel);
    return 0;
}
