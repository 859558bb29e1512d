// The stereogram as a PNG picture: its geometry, shared by tiefbild-build, which refuses a
// picture too large before anything is drawn, and tiefbild-picture, which draws it with Qt.
// The look is the SVG picture's (svgpicture.h): dark bold monospace text on a light ground (light
// on dark with `dark`), a margin of two cells around it and, unless left out, two guide dots in
// a band of two cells above the text, one background period apart and centred. Unlike the SVG,
// every measure is a whole number of pixels: the font's pixel size, and each cell's width, its
// advance rounded, so each character stands at a whole pixel and a character repeated one period
// on is the same pixels, as in the eye's picture.
//   cellHeight 29 -> font 25 px, cell 15 x 29 px; 80 columns, 20 rows -> 1316 x 754 px
// A picture is at most kMaxPngSide pixels high and wide: 1,123 rows at the usual cell height of
// 29 pixels, 4,089 at the smallest (8); a longer map is refused, not split.
#pragma once

#include <cstdint>

#include "output/picturelayout.h"

namespace tiefbild::output {

// Many programs that show or convert pictures, and the PNG readers of some browsers, give up
// beyond this side.
inline constexpr int kMaxPngSide = 32767;

using PngLayout = PictureLayout;

int PngFontPixels(const PngLayout& layout);
int PngCellWidth(const PngLayout& layout);
int PngMargin(const PngLayout& layout);
// The top of the first line of text, and the baseline of line `row`.
int PngTextTop(const PngLayout& layout);
int PngBaseline(const PngLayout& layout, int row);
// The picture's size; 64-bit, so that a map of any length gives its true size.
std::int64_t PngWidth(const PngLayout& layout);
std::int64_t PngHeight(const PngLayout& layout);
// The guide dots: the centre of each (y, and x of the left and the right one) and the radius.
double PngDotY(const PngLayout& layout);
double PngDotX(const PngLayout& layout, bool right);
double PngDotRadius(const PngLayout& layout);
// The most rows a picture of this layout (its rows aside) can hold.
int PngMaxRows(const PngLayout& layout);

}  // namespace tiefbild::output
