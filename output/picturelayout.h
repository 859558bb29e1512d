// What a picture of a stereogram (SVG or PNG) is made of: so many lines of so many characters,
// each line a cell of cellHeight pixels tall, and the guide dots one background period apart
// above it, dark on light or light on dark. svgpicture.h and pngpicture.h measure it each in its
// own way.
#pragma once

namespace tiefbild::output {

// A cell of the picture in pixels: from a line that can still be read to one of a poster.
inline constexpr int kMinCellHeight = 8, kMaxCellHeight = 200;

struct PictureLayout {
    int columns = 80;  // characters of the longest line
    int rows = 0;
    int period = 15;  // the background period in columns: the guide dots' distance
    int cellHeight = 29;
    bool dark = false;
    bool guides = true;
};

}  // namespace tiefbild::output
