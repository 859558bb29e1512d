#include "output/svgpicture.h"

#include <array>
#include <cstdio>
#include <string>

#include "output/htmlpage.h"

namespace tiefbild::output {

namespace {

// Liberation Mono's advance (1229 of 2048 units) and the line height of the web page, 1.15.
constexpr double kAdvance = 1229.0 / 2048.0;
constexpr double kLineHeight = 1.15;

// Two decimals at most, without trailing zeros: "58", "45.39".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
}

double FontSize(const SvgLayout& layout) { return layout.cellHeight / kLineHeight; }
double Margin(const SvgLayout& layout) { return 2 * layout.cellHeight; }
// The top of the first line: the guide dots stand in a band of two cells above it.
double Top(const SvgLayout& layout) {
    return Margin(layout) + (layout.guides ? 2 * layout.cellHeight : 0);
}

}  // namespace

double SvgCellWidth(const SvgLayout& layout) { return FontSize(layout) * kAdvance; }

double SvgWidth(const SvgLayout& layout) {
    return 2 * Margin(layout) + layout.columns * SvgCellWidth(layout);
}

double SvgHeight(const SvgLayout& layout) {
    return Top(layout) + layout.rows * layout.cellHeight + Margin(layout);
}

std::string SvgHead(const SvgLayout& layout) {
    const std::string ink = layout.dark ? "#f0f0f0" : "#000000";
    const std::string ground = layout.dark ? "#101010" : "#ffffff";
    const std::string width = Number(SvgWidth(layout));
    const std::string height = Number(SvgHeight(layout));
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
        "\">\n<rect width=\"100%\" height=\"100%\" fill=\"" + ground + "\"/>\n";
    if (layout.guides) {
        const double centre = SvgWidth(layout) / 2;
        const double half = layout.period * SvgCellWidth(layout) / 2;
        const std::string y = Number(Margin(layout) + layout.cellHeight);
        const std::string r = Number(layout.cellHeight * 0.3);
        for (const double x : {centre - half, centre + half}) {
            head += "<circle cx=\"" + Number(x) + "\" cy=\"" + y + "\" r=\"" + r + "\" fill=\"" +
                    ink + "\"/>\n";
        }
    }
    // Ligatures and kerning would move characters out of their columns in a face that has them.
    head +=
        "<g font-family=\"'Liberation Mono', 'Courier New', monospace\" font-weight=\"bold\" "
        "font-size=\"" +
        Number(FontSize(layout)) + "\" fill=\"" + ink +
        "\" xml:space=\"preserve\" style=\"white-space: pre; font-kerning: none; "
        "font-variant-ligatures: none\">\n";
    return head;
}

std::string SvgLine(const SvgLayout& layout, int row, std::string_view cp1252) {
    // The baseline sits where the web page's would, 0.8 of the cell down.
    const double y = Top(layout) + (row + 0.8) * layout.cellHeight;
    std::string line = "<text x=\"" + Number(Margin(layout)) + "\" y=\"" + Number(y) + "\"";
    if (!cp1252.empty()) {
        line += " textLength=\"" +
                Number(static_cast<double>(cp1252.size()) * SvgCellWidth(layout)) +
                "\" lengthAdjust=\"spacing\"";
    }
    line += ">";
    // Each byte's escaped UTF-8, worked out once: a line is 80 characters and more.
    static const std::array<std::string, 256> kEscaped = [] {
        std::array<std::string, 256> escaped;
        for (int b = 0; b < 256; ++b)
            escaped[static_cast<std::size_t>(b)] = HtmlCharacter(static_cast<unsigned char>(b));
        return escaped;
    }();
    for (const char c : cp1252) line += kEscaped[static_cast<unsigned char>(c)];
    return line + "</text>\n";
}

std::string SvgTail() { return "</g>\n</svg>\n"; }

}  // namespace tiefbild::output
