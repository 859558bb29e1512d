// Turns the bytes of a depth-map file into the depth-map text the program holds after opening
// it: every line end (CR LF, a lone CR, or a lone LF, the line end of this platform's text files)
// becomes CR LF between lines, and the line end at the very end of the file adds nothing.
// "12\r\n34\r\n", "12\n34\n" and "12\r34" all give "12\r\n34"; "12\n\n" gives "12\r\n". The file
// may arrive in pieces of any size; the result is the same as for the whole file at once.
#pragma once

#include <string>
#include <string_view>

namespace tiefbild::engine {

class DepthFileNormaliser {
public:
    // Appends the text for the next piece of the file to out.
    void Feed(std::string_view chunk, std::string& out);
    // Ends the file (a line end still pending is dropped) and starts over for a new one.
    void Finish();

private:
    bool m_lineEnded = false;  // a line has ended; its CR LF follows once anything comes after
    bool m_afterCr = false;    // the last byte was a CR, so a LF right after it belongs to it
};

// The whole file at once.
std::string NormaliseDepthFile(std::string_view bytes);

}  // namespace tiefbild::engine
