/*
 * Builds the text of a web page around a text stereogram. HtmlPageHead and HtmlPageTail wrap the
 * lines, and HtmlCharacter turns one Windows-1252 cell into the UTF-8 text the <pre> holds.
 * HtmlEscape escapes the title.
 */
#include "cli/htmlpage.h"

#include "text/cp1252.h"

namespace tiefbild::cli {

// Works byte by byte; every byte of a multi-byte UTF-8 sequence is 0x80 or higher, so those bytes
// pass through unchanged.
std::string HtmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Leaves '"' unescaped, unlike HtmlEscape, because text inside <pre> is never inside an attribute.
std::string HtmlCharacter(unsigned char cp1252) {
    switch (cp1252) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return text::Cp1252ToUtf8(std::string(1, static_cast<char>(cp1252)));
    }
}

// The colours are fixed to black on white; the page has no dark variant.
std::string HtmlPageHead(std::string_view title, std::string_view lineEnd) {
    const std::string n(lineEnd);
    // Ligatures and kerning would move characters out of their columns in a face that has them.
    return "<!DOCTYPE html>" + n + "<html>" + n + "<head>" + n + "<meta charset=\"utf-8\">" + n +
           "<title>" + HtmlEscape(title) + "</title>" + n + "<style>" + n +
           "pre { font-family: \"Courier New\", \"Liberation Mono\", monospace; font-size: 16px;" +
           " line-height: 1.15; font-variant-ligatures: none; font-kerning: none;" +
           " color: #000000; background-color: #ffffff; }" + n + "</style>" + n + "</head>" + n +
           "<body>" + n + "<pre>" + n;
}

std::string HtmlPageTail(std::string_view lineEnd) {
    const std::string n(lineEnd);
    return "</pre>" + n + "</body>" + n + "</html>" + n;
}

}  // namespace tiefbild::cli
