// The stereogram as a web page: a complete HTML5 document in UTF-8 whose one <pre> holds the lines.
// A browser keeps the columns of a text stereogram only in a monospace font that keeps every
// blank, so the page asks for the faces the program uses ("Courier New", "Liberation Mono", then
// the browser's monospace), turns ligatures and kerning off, and relies on <pre> to keep blanks
// and line ends. Only '&', '<' and '>' need escaping in a <pre>; code 160 stays a no-break space,
// written as its UTF-8 bytes C2 A0. The page holds no script. Lines are written one by one between
// HtmlPageHead() and HtmlPageTail(), so a page of any length takes no more memory than one line:
//   HtmlPageHead("A & B") ... "<title>A &amp; B</title>" ... "<pre>\n"
//   HtmlCharacter('<') == "&lt;", HtmlCharacter(0xA0) == "\xC2\xA0", HtmlCharacter('A') == "A"
#pragma once

#include <string>
#include <string_view>

namespace tiefbild::cli {

// Everything up to and including the line break after "<pre>" (a browser drops that first line
// break, so the first stereogram line starts the block). The title is UTF-8 and is escaped here.
std::string HtmlPageHead(std::string_view title, std::string_view lineEnd);

// Everything after the last stereogram line, from "</pre>" on.
std::string HtmlPageTail(std::string_view lineEnd);

// One Windows-1252 character as the <pre> holds it: UTF-8, with '&', '<' and '>' escaped.
std::string HtmlCharacter(unsigned char cp1252);

// The text with '&', '<', '>' and '"' replaced by their character references.
std::string HtmlEscape(std::string_view utf8);

}  // namespace tiefbild::cli
