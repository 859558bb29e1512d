// The stereogram as an SVG picture: read back with an XML reader, every line comes out as the
// characters it was built of, blanks and all, at one x and one width per character, one cell
// below the line before; the guide dots stand one background period apart around the centre.
#include "output/svgpicture.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/builder.h"
#include "tests/cli/runcommand.h"
#include "text/cp1252.h"

namespace tiefbild::cli {
namespace {

using namespace output;

// One start element as the reader met it: its name, its attributes and, for a <text>, the
// characters inside it.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;

    // An absent attribute gives an empty value and a non-number converts to 0, so a missing x or y
    // reads as 0 here rather than failing the call.
    double Number(const char* attribute) const {
        return attributes.value(QLatin1String(attribute)).toDouble();
    }
};

// The elements of the picture, in order, with the text of each <text>; empty when the XML is
// not well-formed.
std::vector<Element> Elements(const std::string& svg) {
    // The elements are collected in document order, which later checks rely on: the first element
    // must be the svg root, and the nth <text> is compared with the nth line.
    std::vector<Element> elements;
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        // readNext also yields end elements, characters and comments; only start elements are
        // kept.
        reader.readNext();
        if (reader.isStartElement()) {
            elements.push_back({reader.name().toString(), reader.attributes(), {}});
            // readElementText reads through the matching end tag with entities and CDATA resolved,
            // so escaped characters come back as the plain characters; a child element inside a
            // <text> would make the reader report an error.
            if (reader.name() == QLatin1String("text"))
                elements.back().text = reader.readElementText();
        }
    }
    // The expectation marks the test failed but does not stop it; returning an empty vector then
    // makes callers' ASSERT_FALSE(elements.empty()) end the case instead of checking a partial
    // picture.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return reader.hasError() ? std::vector<Element>{} : elements;
}

// Calls the three pieces in the order a picture needs them: head, each line with its zero-based
// row index, then tail.
std::string Picture(const SvgLayout& layout, const std::vector<std::string>& lines) {
    std::string svg = SvgHead(layout);
    for (std::size_t i = 0; i < lines.size(); ++i)
        svg += SvgLine(layout, static_cast<int>(i), lines[i]);
    return svg + SvgTail();
}

// Built lines in Windows-1252, and one of the characters XML treats specially.
std::vector<std::string> Lines(int period) {
    // Twelve map rows: rows 4 to 7 hold forty depth columns stepping through every level 0 to 9;
    // the others hold a single 0.
    std::string map;
    for (int row = 0; row < 12; ++row)
        map += row > 3 && row < 8 ? "0000111122223333444455556666777788889999\n" : "0\n";
    const std::string built = *text::Utf8ToCp1252(
        RunCommand({"--seed", "5", "--period", std::to_string(period)}, map).out);
    std::vector<std::string> lines;
    // Splits on LF only; each line is one byte per character after the conversion, which the
    // textLength check below relies on.
    for (std::size_t at = 0, end; (end = built.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(built.substr(at, end - at));
    // An extra line with the characters XML escapes, a CDATA end marker, a literal entity that
    // must come back as written, and runs of blanks and a trailing blank that only preserved
    // spacing keeps.
    lines.push_back("&<>\"' \xA0  ]]> &amp; end ");
    return lines;
}

TEST(SvgPicture, EveryLineKeepsItsCharactersAndColumns) {
    for (const int period : {10, 15, 40}) {
        for (const bool guides : {true, false}) {
            SCOPED_TRACE("period " + std::to_string(period) + (guides ? ", guides" : ""));
            SvgLayout layout;
            const std::vector<std::string> lines = Lines(period);
            // The columns give the margin check at the end of this test a width to measure
            // against.
            layout.columns = period + 65;
            layout.rows = static_cast<int>(lines.size());
            layout.period = period;
            layout.guides = guides;
            const std::vector<Element> elements = Elements(Picture(layout, lines));
            ASSERT_FALSE(elements.empty());
            EXPECT_EQ(elements.front().name, QStringLiteral("svg"));
            // The width attribute is expected as SvgWidth rounded to two decimals, e.g. 1203.456
            // becomes 1203.46.
            EXPECT_DOUBLE_EQ(elements.front().Number("width"),
                             std::round(SvgWidth(layout) * 100) / 100);
            std::vector<Element> texts;
            for (const Element& e : elements) {
                if (e.name == QStringLiteral("text")) texts.push_back(e);
            }
            ASSERT_EQ(texts.size(), lines.size());
            const double cell = SvgCellWidth(layout);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE("line " + std::to_string(i));
                // The reader returns UTF-8, so the Windows-1252 line is converted before
                // comparing; any escaping the writer did must undo exactly.
                EXPECT_EQ(texts[i].text.toStdString(), text::Cp1252ToUtf8(lines[i]));
                EXPECT_DOUBLE_EQ(texts[i].Number("x"), texts[0].Number("x"));
                // size() counts characters here because the lines are Windows-1252, one byte each;
                // 80 bytes at cell width 15 expect a textLength near 1200.
                EXPECT_NEAR(texts[i].Number("textLength"),
                            static_cast<double>(lines[i].size()) * cell, 0.01);
                if (i > 0) {
                    // 0.011 allows each y to be rounded to two decimals: each can be off by 0.005,
                    // so their difference by up to 0.01.
                    EXPECT_NEAR(texts[i].Number("y") - texts[i - 1].Number("y"), layout.cellHeight,
                                0.011);
                }
            }
            // The lines stay inside the picture with a margin all round.
            EXPECT_GT(texts.front().Number("x"), 0);
            EXPECT_LT(texts.front().Number("x") + layout.columns * cell, SvgWidth(layout));
            EXPECT_LT(texts.back().Number("y"), SvgHeight(layout) - layout.cellHeight);
        }
    }
}

TEST(SvgPicture, GuideDotsStandOnePeriodApartAboveTheCentre) {
    for (const int period : {10, 13, 15, 40}) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE("period " + std::to_string(period) + (dark ? ", dark" : ""));
            SvgLayout layout;
            layout.period = period;
            layout.rows = 3;
            layout.dark = dark;
            // A long first line and two short ones, so the dot positions cannot depend on the
            // length of the text.
            const std::vector<Element> elements =
                Elements(Picture(layout, {std::string(80, 'a'), "b", "c"}));
            std::vector<Element> dots;
            std::optional<Element> ground, group, first;
            for (const Element& e : elements) {
                if (e.name == QStringLiteral("circle")) dots.push_back(e);
                if (e.name == QStringLiteral("rect")) ground = e;
                if (e.name == QStringLiteral("g")) group = e;
                if (e.name == QStringLiteral("text") && !first) first = e;
            }
            // One pair of dots is expected whatever the period, including the odd period 13.
            ASSERT_EQ(dots.size(), 2u);
            ASSERT_TRUE(ground && group && first);
            // The dots are one period of cells apart and centred on the picture: period 10 at cell
            // width 15 puts them 150 apart, 75 either side of the middle.
            EXPECT_NEAR(dots[1].Number("cx") - dots[0].Number("cx"), period * SvgCellWidth(layout),
                        0.011);
            EXPECT_NEAR((dots[0].Number("cx") + dots[1].Number("cx")) / 2, SvgWidth(layout) / 2,
                        0.011);
            EXPECT_EQ(dots[0].Number("cy"), dots[1].Number("cy"));
            // The lower edge of each dot (cy plus radius) must lie above the first line's y less
            // one cell height, clear of the text.
            EXPECT_LT(dots[0].Number("cy") + dots[0].Number("r"),
                      first->Number("y") - layout.cellHeight);
            // The dots and the text in the ink, on the ground; dark swaps light and dark.
            const QString ink = group->attributes.value(QLatin1String("fill")).toString();
            const QString paper = ground->attributes.value(QLatin1String("fill")).toString();
            EXPECT_EQ(dots[0].attributes.value(QLatin1String("fill")).toString(), ink);
            EXPECT_NE(ink, paper);
            // Brightness is judged by ordering the two fill strings as text, which holds only for
            // colour spellings whose text order follows lightness.
            EXPECT_EQ(ink < paper, !dark) << "dark ink on a light ground unless dark";
            // xml:space is found by the XML namespace URI rather than by a prefix; without
            // preserve, runs of blanks in the lines would collapse when shown.
            EXPECT_EQ(group->attributes.value(QLatin1String("http://www.w3.org/XML/1998/namespace"),
                                              QLatin1String("space")),
                      QStringLiteral("preserve"));
        }
    }
    SvgLayout plain;
    plain.guides = false;
    // The default layout with guides turned off must produce no circle at all.
    for (const Element& e : Elements(Picture(plain, {"a"})))
        EXPECT_NE(e.name, QStringLiteral("circle"));
}

// tiefbild-build --svg: the picture holds exactly the plain output's lines, and its dots stand
// one background period apart: the period asked for, or a word's length.
TEST(SvgPicture, BuilderWritesThePlainLinesAsAPicture) {
    // Thirty map rows; rows 6 to 19 carry two raised areas, the rest are empty lines.
    std::string map;
    for (int row = 0; row < 30; ++row)
        map += row > 5 && row < 20 ? "0000000044444444444444440000009999999999\n" : "\n";
    // The period each build should show: the default 15 when none is asked for, the one given with
    // --period (crossed too), or a word's length, 14 for TextStereogram.
    const struct {
        std::vector<std::string> args;
        int period;
    } cases[] = {
        {{"--seed", "3"}, 15},
        {{"--seed", "3", "--period", "24"}, 24},
        {{"--seed", "3", "--cross", "--period", "10"}, 10},
        {{"--word", "TextStereogram"}, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunResult plain = RunCommand(c.args, map);
        std::vector<std::string> svgArgs = c.args;
        svgArgs.push_back("--svg");
        const RunResult svg = RunCommand(svgArgs, map);
        ASSERT_EQ(svg.exit, kExitOk) << svg.err;
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = plain.out.find('\n', at)) != std::string::npos;
             at = end + 1)
            lines.push_back(plain.out.substr(at, end - at));
        std::vector<std::string> texts;
        std::vector<double> dots;
        for (const Element& e : Elements(svg.out)) {
            if (e.name == QStringLiteral("text")) texts.push_back(e.text.toStdString());
            if (e.name == QStringLiteral("circle")) dots.push_back(e.Number("cx"));
        }
        // Plain output and SVG text are both UTF-8 here, so the picture must carry byte for byte
        // what the plain run printed.
        EXPECT_EQ(texts, lines);
        SvgLayout layout;
        // No cell height is given on these command lines, so the default layout's cell width sets
        // the expected dot spacing.
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_NEAR(dots[1] - dots[0], c.period * SvgCellWidth(layout), 0.011);
    }
    // The picture's look, asked for on the command line.
    const std::vector<Element> look =
        Elements(RunCommand({"--svg", "--dark", "--no-guides", "--cell-height", "12"}, map).out);
    // A hand-built layout matching the command line's --dark, --no-guides and cell height 12 over
    // the map's 30 rows; the picture's size must agree with it.
    SvgLayout small;
    small.cellHeight = 12;
    small.dark = true;
    small.guides = false;
    small.rows = 30;
    ASSERT_FALSE(look.empty());
    EXPECT_NEAR(look.front().Number("width"), SvgWidth(small), 0.01);
    EXPECT_NEAR(look.front().Number("height"), SvgHeight(small), 0.01);
    // The ink of the dark look, not of the light one.
    const auto ink = [](const std::vector<Element>& elements) {
        for (const Element& e : elements) {
            if (e.name == QStringLiteral("g"))
                return e.attributes.value(QLatin1String("fill")).toString();
        }
        return QString();
    };
    SvgLayout light = small;
    light.dark = false;
    EXPECT_EQ(ink(look), ink(Elements(Picture(small, {"a"}))));
    EXPECT_NE(ink(look), ink(Elements(Picture(light, {"a"}))));
    for (const Element& e : look) EXPECT_NE(e.name, QStringLiteral("circle"));
    // Picture formats exclude each other, look options without a picture that supports them
    // conflict, and cell heights 7, 201 and 2.5 are refused as values.
    const struct {
        std::vector<std::string> args;
        ArgumentError error;
    } refused[] = {
        {{"--html", "--svg"}, ArgumentError::Exclusive},
        {{"--dark"}, ArgumentError::Conflict},
        // The page has guide dots too, but no dark look of its own: it follows the reader's.
        {{"--no-guides"}, ArgumentError::Conflict},
        {{"--html", "--dark"}, ArgumentError::Conflict},
        {{"--html", "--cell-height", "20"}, ArgumentError::Conflict},
        {{"--svg", "--png"}, ArgumentError::Exclusive},
        {{"--png", "--html"}, ArgumentError::Exclusive},
        {{"--reveal", "--png"}, ArgumentError::Conflict},
        {{"--cell-height", "20"}, ArgumentError::Conflict},
        {{"--svg", "--cell-height", "7"}, ArgumentError::BadValue},
        {{"--svg", "--cell-height", "201"}, ArgumentError::BadValue},
        {{"--svg", "--cell-height", "2.5"}, ArgumentError::BadValue},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(ParseArguments(c.args).error, c.error);
    }
    // The messages differ in the outputs they name: --dark works with SVG and PNG only, while
    // --no-guides also works with HTML.
    EXPECT_EQ(
        RunCommand({"--dark"}, map).err,
        "tiefbild-build: option '--dark' works only with --svg or --png\nTry 'tiefbild-build "
        "--help'.\n");
    EXPECT_EQ(RunCommand({"--no-guides"}, map).err,
              "tiefbild-build: option '--no-guides' works only with --svg, --png or --html\nTry "
              "'tiefbild-build --help'.\n");
    EXPECT_EQ(ParseArguments({"--html", "--svg"}).error, ArgumentError::Exclusive);
    // Reveal writes depth rows, not a stereogram, so picture output conflicts with it, as --png
    // does in the table above.
    EXPECT_EQ(ParseArguments({"--reveal", "--svg"}).error, ArgumentError::Conflict);
    EXPECT_EQ(ParseArguments({"--svg", "--title", "x"}).error, ArgumentError::Conflict);
}

TEST(SvgPicture, DefaultSizeMakesEightyColumnsAbout1200PixelsWide) {
    const SvgLayout layout;
    // A margin of 30 pixels on 80 columns allows a default cell width from 14.625 to 15.375.
    EXPECT_NEAR(80 * SvgCellWidth(layout), 1200, 30);
}

}  // namespace
}  // namespace tiefbild::cli
