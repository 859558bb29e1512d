/*
 * Keeps a depth map's totals, and a count of lines per length, current by measuring only the lines
 * an edit touches. Measure counts those lines twice through AddLines: once as they stand,
 * subtracted, and once as the edit leaves them, added. SizeAfter only weighs that Change against
 * the stored totals, while Apply folds it in, so Apply must see the text before it changes.
 */
#include "document/livesize.h"

#include <algorithm>
#include <string>

namespace tiefbild::document {

// Cuts at each CR LF and measures every piece, and the final piece is the text's last line only
// when endsText. Each break adds its two characters on top of what MeasureLine gives. A trailing
// CR LF leaves an empty final piece, and empty input still counts one empty line.
void LiveDepthMapSize::AddLines(std::string_view lines, bool endsText, int sign, Totals& totals,
                                std::map<std::size_t, long>& lengths) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = lines.find("\r\n", from);
        const std::string_view line =
            lines.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from);
        const DepthMapSize size = MeasureLine(line, endsText && to == std::string_view::npos);
        totals.characters += size.characters + (to == std::string_view::npos ? 0 : 2);
        totals.rows += size.rows;
        totals.zeros += static_cast<std::size_t>(std::count(line.begin(), line.end(), '0'));
        lengths[line.size()] += sign;
        if (to == std::string_view::npos) return;
        from = to + 2;
    }
}

LiveDepthMapSize::Change LiveDepthMapSize::Measure(std::string_view text, std::size_t start,
                                                   std::size_t length,
                                                   std::string_view with) const {
    start = std::min(start, text.size());
    // Clamped so that a start or length beyond the text measures nothing past its end.
    const std::size_t end = start + std::min(length, text.size() - start);
    // The lines the edit touches: from after the last CR LF wholly before `start` to the first
    // CR LF wholly after `end`. A break the edit cuts in two belongs to the touched lines.
    const std::size_t before = start >= 2 ? text.rfind("\r\n", start - 2) : std::string_view::npos;
    const std::size_t from = before == std::string_view::npos ? 0 : before + 2;
    // Searched from end, so a break starting before end (one the edit cuts) is skipped, and the
    // next one closes the touched lines.
    const std::size_t after = text.find("\r\n", end);
    const std::size_t to = after == std::string_view::npos ? text.size() : after;
    const bool endsText = after == std::string_view::npos;

    Change change;
    // Old lines go in with sign -1 and new ones with +1, so change.lengths holds each length's net
    // gain.
    AddLines(text.substr(from, to - from), endsText, -1, change.before, change.lengths);
    std::string edited(text.substr(from, start - from));
    edited.append(with);
    edited.append(text.substr(end, to - end));
    AddLines(edited, endsText, +1, change.after, change.lengths);
    return change;
}

void LiveDepthMapSize::Reset(std::string_view text) {
    m_totals = {};
    m_lineLengths.clear();
    // Filled in a signed map, as AddLines needs, then copied over as counts.
    std::map<std::size_t, long> lengths;
    AddLines(text, true, +1, m_totals, lengths);
    for (const auto& [size, count] : lengths) m_lineLengths[size] = static_cast<std::size_t>(count);
}

DepthMapSize LiveDepthMapSize::Size() const {
    // An empty map has no row at all, not the one row of an empty last line.
    if (m_totals.characters == 0) return {};
    // The map is non-empty whenever characters are, and its last key is the longest line.
    return {m_totals.characters, m_totals.rows, m_lineLengths.rbegin()->first};
}

DepthMapSize LiveDepthMapSize::SizeAfter(std::string_view text, std::size_t start,
                                         std::size_t length, std::string_view with) const {
    const Change change = Measure(text, start, length, with);
    const std::size_t characters =
        m_totals.characters - change.before.characters + change.after.characters;
    if (characters == 0) return {};
    std::size_t longest = 0;
    // The longest line left: the longest one whose count the edit does not take to zero.
    for (auto it = m_lineLengths.rbegin(); it != m_lineLengths.rend(); ++it) {
        const auto delta = change.lengths.find(it->first);
        if (delta == change.lengths.end() || static_cast<long>(it->second) + delta->second > 0) {
            longest = it->first;
            break;
        }
    }
    // In the header's example, lengths 2 and 3 both drop to zero, so the scan above finds none and
    // the gained 5 becomes the longest.
    for (auto it = change.lengths.rbegin(); it != change.lengths.rend(); ++it) {
        if (it->second > 0) {
            longest = std::max(longest, it->first);
            break;
        }
    }
    return {characters, m_totals.rows - change.before.rows + change.after.rows, longest};
}

void LiveDepthMapSize::Apply(std::string_view text, std::size_t start, std::size_t length,
                             std::string_view with) {
    const Change change = Measure(text, start, length, with);
    m_totals.characters += change.after.characters - change.before.characters;
    m_totals.rows += change.after.rows - change.before.rows;
    m_totals.zeros += change.after.zeros - change.before.zeros;
    for (const auto& [size, delta] : change.lengths) {
        // A length whose count reaches zero is erased, so the last key read by Size and SizeAfter
        // names a line the map still holds.
        const long count = static_cast<long>(m_lineLengths[size]) + delta;
        if (count > 0) {
            m_lineLengths[size] = static_cast<std::size_t>(count);
        } else {
            m_lineLengths.erase(size);
        }
    }
}

}  // namespace tiefbild::document
