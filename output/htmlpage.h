// The stereogram as a web page: a complete HTML5 document in UTF-8 that helps the eye. The title
// stands as a heading, then a short hint on how to look at it in the page's language, then,
// unless left out, two guide dots one background period apart, then the one <pre> that holds the
// lines, centred (it starts at the left edge and scrolls where the window is narrower). Sizes are
// in rem, so the reader's font size and zoom scale the picture; the colours follow the reader's
// light or dark scheme (prefers-color-scheme). A browser keeps the columns of a text stereogram
// only in a monospace font that keeps every blank, so the page asks for the faces the program
// uses ("Courier New", "Liberation Mono", then the browser's monospace), turns ligatures and
// kerning off, and relies on <pre> to keep blanks and line ends. The dots are measured in the
// same font's "ch", the width of a character, so they stand one period apart at every zoom.
// Only '&', '<' and '>' need escaping in a <pre>; code 160 stays a no-break space, written as its
// UTF-8 bytes C2 A0. The page holds no script. Lines are written one by one between
// HtmlPageHead() and HtmlPageTail(), so a page of any length takes no more memory than one line:
//   HtmlPageHead({"A & B", ...}) ... "<title>A &amp; B</title>" ... "<pre>\n"
//   HtmlCharacter('<') == "&lt;", HtmlCharacter(0xA0) == "\xC2\xA0", HtmlCharacter('A') == "A"
#pragma once

#include <string>
#include <string_view>

namespace tiefbild::output {

enum class PageLanguage { German, English };

struct HtmlPage {
    std::string_view title = "Tiefbild";  // UTF-8
    PageLanguage language = PageLanguage::English;
    int columns = 80;  // characters of the longest line
    int period = 15;   // the background period in columns: the guide dots' distance
    bool guides = true;
    bool crossed = false;  // built for crossed eyes: the hint says so
};

// The language of the environment's locale: the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides (as the C library does); German for "de" and "de_..." and the like,
// English for anything else and when none is set. Null stands for a variable that is not set.
//   ("", nullptr, "de_DE.UTF-8") -> German;  ("C", nullptr, "de_DE.UTF-8") -> English
PageLanguage PageLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The hint the page shows, UTF-8 without markup.
std::string ViewingHint(const HtmlPage& page);

// Everything up to and including the line break after "<pre>" (a browser drops that first line
// break, so the first stereogram line starts the block). The title is escaped here.
std::string HtmlPageHead(const HtmlPage& page, std::string_view lineEnd);

// Everything after the last stereogram line, from "</pre>" on.
std::string HtmlPageTail(std::string_view lineEnd);

// One Windows-1252 character as the <pre> holds it: UTF-8, with '&', '<' and '>' escaped.
std::string HtmlCharacter(unsigned char cp1252);

// The text with '&', '<', '>' and '"' replaced by their character references.
std::string HtmlEscape(std::string_view utf8);

}  // namespace tiefbild::output
