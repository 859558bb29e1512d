// Checks a picture's data before it is decoded, where Qt's image reader would take it without a
// word: a JPEG cut short (libjpeg fills the missing part with gray and only warns), the cost of
// reading a JPEG scaled down, which Qt's allocation limit does not see (a file of 200 bytes may
// claim 65,500 x 65,500 pixels), and an SVG with lengths in percent, which Qt 6.4's SVG reader
// takes as pixels (a white rect of 100% in a picture of 1000 x 1000 came out 100 x 100). The
// data is read from `start`, the picture's first byte; the device is left where it was.
//   JpegIsWhole(SOI ... SOS data ... EOI)   -> true
//   JpegIsWhole(the first third of a JPEG)  -> false
//   ScaledJpegBytes({65500, 65500})         -> about 268 MB (8188 x 8188 x 4 bytes)
//   SvgUsesPercent("<svg width='9'><rect width='100%'/></svg>")  -> true
#pragma once

#include <QSize>
#include <QtGlobal>
#include <cstdint>

class QIODevice;

namespace tiefbild::maps {

// True when the JPEG's segments and entropy-coded data run to its end marker (EOI). Bytes after
// the end marker (a camera's trailer) do not matter.
bool JpegIsWhole(QIODevice& device, qint64 start);

// True when an element inside the SVG's root gives a position or size in percent (x, y, width,
// height, cx, cy, r, rx, ry, x1, y1, x2, y2). The root element's own size may be in percent.
// Compressed SVG (svgz) is not looked into.
bool SvgUsesPercent(QIODevice& device, qint64 start);

// JPEG is read at 1/8 of its size at the least; the bytes of that picture as 32-bit pixels.
std::int64_t ScaledJpegBytes(QSize stored);

}  // namespace tiefbild::maps
