// The words of the file errors the program reports by number ("Error Nummer 53, File not
// found"). They are the classic runtime's own English descriptions and read the same whatever
// the interface language, as they always did:
//   53 -> "File not found";  61 -> "Disk full";  a number without words of its own -> "".
// The numbers are those of document/depthfile.h.
#pragma once

#include <string>

namespace tiefbild::text {

const std::string& ErrorDescription(int number);

}  // namespace tiefbild::text
