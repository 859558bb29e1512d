// The size of a depth map (characters, stereogram rows, longest line, as MeasureDepthMap gives
// it) kept up to date edit by edit, so that the window can ask whether a typed key keeps the map
// within its limits without measuring the whole map again. An edit costs the length of the
// lines it touches: the map is cut into lines at its CR LFs, and only the lines from the one the
// edit starts in to the one it ends in are measured again.
//   Reset("12\r\n345")               -> Size() {7, 2, 3}
//   SizeAfter(text, 2, 2, "")        -> {5, 1, 5}  (the line break taken out)
// It also counts the '0's of the map, which decide whether the level commands are offered.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>

#include "document/depthfile.h"

namespace tiefbild::document {

class LiveDepthMapSize {
public:
    // The size of the empty text, as Reset("") leaves it: one empty line, which an edit counts
    // as the line it replaces.
    LiveDepthMapSize() { Reset({}); }
    // Measures `text` afresh.
    void Reset(std::string_view text);
    DepthMapSize Size() const;
    // The size `text` (the one measured) would have with `length` characters at `start`
    // replaced by `with`.
    DepthMapSize SizeAfter(std::string_view text, std::size_t start, std::size_t length,
                           std::string_view with) const;
    // Takes that edit over; called before `text` changes.
    void Apply(std::string_view text, std::size_t start, std::size_t length, std::string_view with);
    bool HoldsZero() const { return m_totals.zeros > 0; }

private:
    struct Totals {
        std::size_t characters = 0;
        std::size_t rows = 0;
        std::size_t zeros = 0;
    };
    // What an edit changes: the totals of the lines it replaces and of the lines it leaves.
    struct Change {
        Totals before;
        Totals after;
        std::map<std::size_t, long> lengths;  // line length -> lines gained (or lost)
    };
    static void AddLines(std::string_view lines, bool endsText, int sign, Totals& totals,
                         std::map<std::size_t, long>& lengths);
    Change Measure(std::string_view text, std::size_t start, std::size_t length,
                   std::string_view with) const;

    Totals m_totals;
    std::map<std::size_t, std::size_t> m_lineLengths;  // length -> number of lines
};

}  // namespace tiefbild::document
