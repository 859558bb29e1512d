/*
 * Maps a file error number to fixed English words by searching five pairs; any other number, such
 * as 0, gets one shared empty string.
 */
#include "text/errors.h"

#include <array>
#include <utility>

namespace tiefbild::text {

const std::string& ErrorDescription(int number) {
    static const std::array<std::pair<int, std::string>, 5> kDescriptions = {{
        {53, "File not found"},
        {57, "Device I/O error"},
        {61, "Disk full"},
        {70, "Permission denied"},
        {75, "Path/File access error"},
    }};
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    for (const auto& [entry, words] : kDescriptions) {
        if (entry == number) return words;
    }
    return kNone;
}

}  // namespace tiefbild::text
