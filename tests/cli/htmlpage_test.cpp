// tiefbild-build --html: the page holds exactly the lines of the plain output, escaped as HTML
// needs and nothing more, in a monospace <pre>, with no script.
#include "output/htmlpage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/buildcommand.h"
#include "tests/cli/runcommand.h"
#include "text/cp1252.h"

namespace tiefbild::cli {
namespace {

using namespace output;

// Three rows with a raised square, so that lines differ from a plain repeat.
const std::string kMap = "0000000000000000\n0000055555000000\n0000000000000000\n";

std::string Unescape(std::string text) {
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

// The text between the line after "<pre>" and "</pre>".
std::string PreBlock(const std::string& page, const std::string& lineEnd) {
    const std::size_t open = page.find("<pre>" + lineEnd);
    const std::size_t close = page.find("</pre>");
    if (open == std::string::npos || close == std::string::npos || close < open) return "<none>";
    const std::size_t start = open + 5 + lineEnd.size();
    return page.substr(start, close - start);
}

TEST(HtmlPage, PreHoldsThePlainLinesEscaped) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    // U+00A0 and the blank in the word come through as they are; '&', '<' and '>' are escaped.
    const Case cases[] = {
        {"random characters", {"--seed", "3"}},
        {"word with markup and blanks",
         {"--word",
          "A&B<C>D E\xC2\xA0"
          "F\"G"}},
        {"CR LF", {"--seed", "9", "--crlf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult plain = RunCommand(c.options, kMap);
        std::vector<std::string> htmlOptions = c.options;
        htmlOptions.push_back("--html");
        const RunResult html = RunCommand(htmlOptions, kMap);
        ASSERT_EQ(plain.exit, kExitOk) << plain.err;
        ASSERT_EQ(html.exit, kExitOk) << html.err;
        const bool crlf = c.options.back() == "--crlf";
        const std::string block = PreBlock(html.out, crlf ? "\r\n" : "\n");
        EXPECT_EQ(Unescape(block), plain.out);
        // Nothing in the block can start a tag, and every '&' starts one of the three entities.
        EXPECT_EQ(block.find('<'), std::string::npos);
        EXPECT_EQ(block.find('>'), std::string::npos);
        for (std::size_t at = block.find('&'); at != std::string::npos;
             at = block.find('&', at + 1)) {
            const std::string rest = block.substr(at, 5);
            EXPECT_TRUE(rest.starts_with("&amp;") || rest.starts_with("&lt;") ||
                        rest.starts_with("&gt;"))
                << rest;
        }
    }
    // The word case holds every escaped character, and the no-break space as UTF-8 C2 A0.
    const RunResult word = RunCommand({"--word",
                                       "A&B<C>D E\xC2\xA0"
                                       "F\"G",
                                       "--html"},
                                      kMap);
    const std::string block = PreBlock(word.out, "\n");
    for (const char* expected : {"&amp;", "&lt;", "&gt;", "D E", "\xC2\xA0", "\""}) {
        EXPECT_NE(block.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(block.find("&nbsp;"), std::string::npos);
}

TEST(HtmlPage, IsACompleteUtf8PageInTheProgramsFonts) {
    const RunResult page = RunCommand({"--html", "--seed", "1"}, kMap);
    ASSERT_EQ(page.exit, kExitOk);
    const std::string& html = page.out;
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"")) << html.substr(0, 80);
    EXPECT_NE(html.find("\">\n<head>\n<meta charset=\"utf-8\">\n"), std::string::npos);
    EXPECT_TRUE(html.ends_with("</pre>\n</body>\n</html>\n"));
    EXPECT_NE(html.find("<title>Tiefbild</title>"), std::string::npos);
    EXPECT_NE(html.find("font-family: \"Courier New\", \"Liberation Mono\", monospace;"),
              std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("javascript:"), std::string::npos);
    EXPECT_EQ(html.find("<pre>"), html.rfind("<pre>"));

    const RunResult crlf = RunCommand({"--html", "--crlf", "--seed", "1"}, kMap);
    std::size_t lfs = 0;
    for (std::size_t i = 0; i < crlf.out.size(); ++i) {
        if (crlf.out[i] != '\n') continue;
        ++lfs;
        EXPECT_TRUE(i > 0 && crlf.out[i - 1] == '\r') << "bare LF at byte " << i;
    }
    EXPECT_GT(lfs, 3u);
}

TEST(HtmlPage, TitleIsEscapedAndBelongsToThePage) {
    const RunResult page = RunCommand({"--html", "--title", "Mein <Bild> & \"du\" \xC3\xBC"}, kMap);
    ASSERT_EQ(page.exit, kExitOk);
    EXPECT_NE(page.out.find("<title>Mein &lt;Bild&gt; &amp; &quot;du&quot; \xC3\xBC</title>"),
              std::string::npos);

    const struct {
        std::vector<std::string> args;
        std::string message;
    } refused[] = {
        {{"--title", "T"}, "option '--title' works only with --html"},
        // Shown as the tools show any argument: bytes that are not UTF-8 and control characters
        // as \xNN. A control character has no place in a page's title, nor a line break in its
        // one line; C1's U+009B starts a terminal command.
        {{"--html", "--title", "bad \xFF byte"}, "bad value in '--title bad \\xFF byte'"},
        {{"--html", "--title",
          "A\x01"
          "B"},
         "bad value in '--title A\\x01B'"},
        {{"--html", "--title", "two\nlines"}, "bad value in '--title two\\x0Alines'"},
        {{"--html", "--title",
          "\xC2\x9B"
          "2J"},
         "bad value in '--title \\xC2\\x9B2J'"},
        {{"--html", "--title", "DEL\x7F"}, "bad value in '--title DEL\\x7F'"},
        {{"--html", "--title"}, "option '--title' needs a value"},
        {{"--html", "--reveal"}, "option '--html' has no use with --reveal"},
        {{"--html=1"}, "bad value in '--html=1'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult result = RunCommand(c.args, kMap);
        EXPECT_EQ(result.exit, kExitUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("tiefbild-build: " + c.message + "\n")) << result.err;
    }
}

// The page that helps: the title as its heading, the hint in the page's language and for the
// viewing the stereogram was built for, the guide dots one period apart (half a period either side
// of the centre, in the text's own character widths) unless left out, and a colour scheme for
// light and one for dark.
TEST(HtmlPage, HeadingHintAndGuideDots) {
    const struct {
        const char* name;
        std::vector<std::string> options;
        const char* lang;
        std::string hint;  // a piece of it
        const char* half;  // the dots' distance from the centre; empty: no dots
    } cases[] = {
        {"English, parallel", {"--lang", "en"}, "en", "look relaxed through the screen", "7.5ch"},
        {"German, crossed", {"--lang", "de", "--cross"}, "de", "für den gekreuzten Blick",
         "7.5ch"},
        {"a word of 12 repeats every 12", {"--lang", "en", "--word", "ABCDEFGHIJKL"}, "en",
         "two dots above the picture", "6ch"},
        {"period 24", {"--lang", "de", "--period", "24"}, "de", "aus den zwei Punkten", "12ch"},
        {"no dots", {"--lang", "en", "--no-guides"}, "en", "the patterns overlap", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        for (const char* more : {"--html", "--seed", "1", "--title", "Zwei & drei"})
            options.push_back(more);
        const RunResult page = RunCommand(options, kMap);
        ASSERT_EQ(page.exit, kExitOk) << page.err;
        const std::string& html = page.out;
        EXPECT_NE(html.find(std::string("<html lang=\"") + c.lang + "\">"), std::string::npos);
        EXPECT_NE(html.find("<h1>Zwei &amp; drei</h1>"), std::string::npos);
        // Heading, hint, dots, stereogram: in the order the eye needs them.
        const std::size_t hint = html.find("<p class=\"hint\">");
        ASSERT_NE(hint, std::string::npos);
        EXPECT_LT(html.find("<h1>"), hint);
        EXPECT_NE(html.find(c.hint, hint), std::string::npos);
        EXPECT_LT(html.find(c.hint, hint), html.find("</p>", hint));
        const std::size_t dots = html.find("<div class=\"guides\"");
        if (*c.half == '\0') {
            EXPECT_EQ(dots, std::string::npos);
        } else {
            ASSERT_NE(dots, std::string::npos);
            EXPECT_LT(hint, dots);
            EXPECT_LT(dots, html.find("<pre>"));
            EXPECT_NE(html.find(std::string("left: calc(50% - ") + c.half + ")"),
                      std::string::npos);
            EXPECT_NE(html.find(std::string("left: calc(50% + ") + c.half + ")"),
                      std::string::npos);
            // The band is as wide as the lines, so its centre is theirs.
            const std::string plain = RunCommand(std::vector<std::string>(c.options.begin() + 2,
                                                                          c.options.end()),
                                                 kMap)
                                          .out;
            const std::size_t columns = text::Utf8ToCp1252(plain.substr(0, plain.find('\n')))
                                            .value_or("")
                                            .size();
            EXPECT_NE(html.find("width: " + std::to_string(columns) + "ch;"), std::string::npos);
        }
        EXPECT_NE(html.find("@media (prefers-color-scheme: dark)"), std::string::npos);
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(html.find("<pre>"), html.rfind("<pre>"));
    }
}

// Without --lang the page speaks the language of the environment's locale.
TEST(HtmlPage, LanguageFromTheLocale) {
    const struct {
        const char *lcAll, *lcMessages, *lang;
        PageLanguage expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, PageLanguage::English},
        {nullptr, nullptr, "de_DE.UTF-8", PageLanguage::German},
        {nullptr, nullptr, "de", PageLanguage::German},
        {nullptr, nullptr, "de_AT@euro", PageLanguage::German},
        {nullptr, "de_CH.UTF-8", "en_GB.UTF-8", PageLanguage::German},
        {"", "", "de_DE.UTF-8", PageLanguage::German},  // empty counts as not set
        {"C.UTF-8", nullptr, "de_DE.UTF-8", PageLanguage::English},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", PageLanguage::English},
        {"deu", nullptr, nullptr, PageLanguage::English},  // not a locale name of German
        {nullptr, nullptr, "fr_FR.UTF-8", PageLanguage::English},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageLanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    const RunResult wrong = RunCommand({"--html", "--lang", "fr"}, kMap);
    EXPECT_EQ(wrong.exit, kExitUsage);
    EXPECT_TRUE(wrong.err.starts_with("tiefbild-build: bad value in '--lang fr'\n")) << wrong.err;
    const RunResult alone = RunCommand({"--lang", "de"}, kMap);
    EXPECT_TRUE(alone.err.starts_with("tiefbild-build: option '--lang' works only with --html\n"))
        << alone.err;
}

TEST(HtmlPage, CharacterTable) {
    const struct {
        unsigned char byte;
        std::string html;
    } cases[] = {
        {'A', "A"},    {' ', " "},         {'&', "&amp;"},         {'<', "&lt;"},
        {'>', "&gt;"}, {0xA0, "\xC2\xA0"}, {0x80, "\xE2\x82\xAC"}, {0xFC, "\xC3\xBC"},
        {'\'', "'"},   {'"', "\""},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlCharacter(c.byte), c.html) << int(c.byte);
}

}  // namespace
}  // namespace tiefbild::cli
