// The steps text: the depth map laid out for printing. It starts with 16 blanks; each line of the
// map follows indented by 16 blanks, its CR kept as a lone CR and its LF dropped; a line longer
// than 64 characters is broken after every 65 characters with CR LF and continued after 15
// blanks. A line of 70 digits gives 16 blanks, 65 digits, CR LF, 15 blanks and 5 digits.
#pragma once

#include <string>
#include <string_view>

namespace tiefbild::engine {

std::string StepsText(std::string_view input);

}  // namespace tiefbild::engine
