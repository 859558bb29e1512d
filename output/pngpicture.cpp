/*
 * Works out the PNG picture's geometry in whole pixels from a layout. The font size and the cell
 * width are rounded first, and the margins, text top, baselines, size, guide dots and row limit
 * all build on those two, so changing one rounding moves everything after it. For example,
 * cellHeight 29 gives a 25 px font and a 15 px cell.
 */
#include "output/pngpicture.h"

#include <algorithm>
#include <cmath>

namespace tiefbild::output {

namespace {

// Liberation Mono's advance (1229 of 2048 units) and the line height of the web page, 1.15.
constexpr double kAdvance = 1229.0 / 2048.0;
constexpr double kLineHeight = 1.15;

}  // namespace

int PngFontPixels(const PngLayout& layout) {
    return static_cast<int>(std::lround(layout.cellHeight / kLineHeight));
}

int PngCellWidth(const PngLayout& layout) {
    // 25 * 1229/2048 is about 15.002, which rounds to 15. The max keeps a cell at least one pixel
    // wide for the smallest heights.
    return std::max(1, static_cast<int>(std::lround(PngFontPixels(layout) * kAdvance)));
}

int PngMargin(const PngLayout& layout) { return 2 * layout.cellHeight; }

int PngTextTop(const PngLayout& layout) {
    return PngMargin(layout) + (layout.guides ? 2 * layout.cellHeight : 0);
}

// As in the SVG picture and the web page, the baseline sits 0.8 of the cell down.
int PngBaseline(const PngLayout& layout, int row) {
    // 0.8 * 29 = 23.2 rounds to 23, so row 0's baseline is 116 + 23 = 139.
    return PngTextTop(layout) + row * layout.cellHeight +
           static_cast<int>(std::lround(0.8 * layout.cellHeight));
}

std::int64_t PngWidth(const PngLayout& layout) {
    return 2 * std::int64_t{PngMargin(layout)} +
           std::int64_t{layout.columns} * PngCellWidth(layout);
}

std::int64_t PngHeight(const PngLayout& layout) {
    return PngTextTop(layout) + std::int64_t{layout.rows} * layout.cellHeight + PngMargin(layout);
}

// The dot centre is one cell below the margin, in the middle of the two-cell band above the text.
double PngDotY(const PngLayout& layout) { return PngMargin(layout) + layout.cellHeight; }

double PngDotX(const PngLayout& layout, bool right) {
    // With period 15 and a 15 px cell, half is 112.5, so the dots stand at 545.5 and 770.5 in a
    // 1316 px picture.
    const double half = layout.period * PngCellWidth(layout) / 2.0;
    return static_cast<double>(PngWidth(layout)) / 2 + (right ? half : -half);
}

double PngDotRadius(const PngLayout& layout) { return layout.cellHeight * 0.3; }

int PngMaxRows(const PngLayout& layout) {
    // With rows set to zero, PngHeight gives the fixed parts alone (174 px at height 29). Then
    // (32767 - 174) / 29 leaves 1123 rows.
    PngLayout empty = layout;
    empty.rows = 0;
    return static_cast<int>(
        std::max<std::int64_t>(0, (kMaxPngSide - PngHeight(empty)) / layout.cellHeight));
}

}  // namespace tiefbild::output
