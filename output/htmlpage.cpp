#include "output/htmlpage.h"

#include <algorithm>

#include "text/cp1252.h"

namespace tiefbild::output {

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

PageLanguage PageLanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0') continue;
        const std::string_view locale(value);
        return locale.starts_with("de") && (locale.size() == 2 || locale[2] == '_' ||
                                            locale[2] == '.' || locale[2] == '@')
                   ? PageLanguage::German
                   : PageLanguage::English;
    }
    return PageLanguage::English;
}

std::string ViewingHint(const HtmlPage& page) {
    const bool german = page.language == PageLanguage::German;
    std::string hint;
    if (german) {
        hint = page.crossed ? "So sehen Sie das Bild: Es ist für den gekreuzten Blick gemacht. "
                              "Schielen Sie leicht, als sähen Sie auf einen Punkt vor dem "
                              "Bildschirm, bis "
                            : "So sehen Sie das Bild: Blicken Sie entspannt durch den Bildschirm "
                              "hindurch, als sähen Sie auf etwas weit dahinter, bis ";
        hint += page.guides ? "aus den zwei Punkten über dem Bild drei werden. Bleiben Sie beim "
                              "mittleren Punkt: Dann erscheint das Bild in der Tiefe."
                            : "sich die Muster überlagern und wieder scharf werden: Dann "
                              "erscheint das Bild in der Tiefe.";
        hint += " Klappt es nicht, vergrößern Sie die Seite oder gehen Sie näher heran.";
    } else {
        hint = page.crossed ? "How to see it: this picture is made for crossed eyes. Cross your "
                              "eyes a little, as if looking at a point in front of the screen, "
                              "until "
                            : "How to see it: look relaxed through the screen, as if at "
                              "something far behind it, until ";
        hint += page.guides ? "the two dots above the picture become three. Stay with the "
                              "middle one, and the picture appears in depth."
                            : "the patterns overlap and look sharp again, and the picture "
                              "appears in depth.";
        hint += " If it does not, zoom in or move closer.";
    }
    return hint;
}

// The stereogram's text size: 1.25rem where its lines fit the screen, else as large as lets
// them fit between the page's margins (a phone's 412 pixels take 80 columns at about 8 pixels),
// so no line wraps, none is cut and no column is wider than one cell. A cell of these faces is
// 0.6 of the text size wide; the divisor leaves a few pixels for browsers that round each
// character's advance up.
namespace {

std::string FittingFontSize(int columns) {
    const int cells = std::max(columns, 1);
    return "min(1.25rem, calc((100vw - 2.5rem) / " + std::to_string(cells * 6 + 3) + " * 10))";
}

}  // namespace

std::string HtmlPageHead(const HtmlPage& page, std::string_view lineEnd) {
    const std::string n(lineEnd);
    const std::string half = std::to_string(page.period / 2) + (page.period % 2 ? ".5ch" : "ch");
    // Ligatures and kerning would move characters out of their columns in a face that has them.
    // A block of max-content width with automatic margins is centred while it fits and starts
    // at the left edge, scrolling, where it does not; the dots' band is exactly as wide.
    std::string head =
        "<!DOCTYPE html>" + n + "<html lang=\"" +
        (page.language == PageLanguage::German ? "de" : "en") + "\">" + n + "<head>" + n +
        "<meta charset=\"utf-8\">" + n +
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" + n +
        "<meta name=\"color-scheme\" content=\"light dark\">" + n + "<title>" +
        HtmlEscape(page.title) + "</title>" + n + "<style>" + n +
        "body { margin: 2rem 1rem; color: #000000; background-color: #ffffff;"
        " font-family: sans-serif; }" +
        n +
        "@media (prefers-color-scheme: dark) {"
        " body { color: #f0f0f0; background-color: #101010; } }" +
        n + "h1 { font-size: 1.6rem; text-align: center; margin: 0 0 0.75rem; }" + n +
        "p.hint { max-width: 38rem; margin: 0 auto 2rem; text-align: center;"
        " line-height: 1.45; }" +
        n +
        ".guides, pre { font-family: \"Courier New\", \"Liberation Mono\", monospace;"
        " font-size: " +
        FittingFontSize(page.columns) + "; }" + n +
        ".guides { position: relative; width: " + std::to_string(page.columns) +
        "ch; height: 1em; margin: 0 auto 1.5rem; }" + n +
        ".guides span { position: absolute; top: 0.2em; width: 0.6em; height: 0.6em;"
        " margin-left: -0.3em; border-radius: 50%; background-color: currentColor; }" +
        n + ".guides .left { left: calc(50% - " + half + "); }" + n +
        ".guides .right { left: calc(50% + " + half + "); }" + n +
        "pre { width: max-content; margin: 0 auto; line-height: 1.15;"
        " font-variant-ligatures: none; font-kerning: none; }" +
        n + "</style>" + n + "</head>" + n + "<body>" + n + "<h1>" + HtmlEscape(page.title) +
        "</h1>" + n + "<p class=\"hint\">" + HtmlEscape(ViewingHint(page)) + "</p>" + n;
    if (page.guides) {
        head +=
            "<div class=\"guides\" aria-hidden=\"true\"><span class=\"left\"></span>"
            "<span class=\"right\"></span></div>" +
            n;
    }
    return head + "<pre>" + n;
}

std::string HtmlPageTail(std::string_view lineEnd) {
    const std::string n(lineEnd);
    return "</pre>" + n + "</body>" + n + "</html>" + n;
}

}  // namespace tiefbild::output
