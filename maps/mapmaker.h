// Depth maps made from words and from pictures, the work behind tiefbild-map and the window's
// commands for words and pictures. A depth map here is rows of digits '0'..'9', all of one
// length, the text tiefbild-build and the program open:
//   MapFromText({"HI"}, {.level = 4, .columns = 64})  -> 1 blank row, the letters, 1 blank row
//   MapFromPicture(file, {.columns = 64})             -> rows of 64 digits, light near
// Failures are values (MapResult::error), never messages: the caller words them.
//
// A cell of the map is one character of the program's monospace font, about twice as tall as it
// is wide (kCellAspect), so both makers measure a picture in cells of that shape: a 64-column map
// of a square picture has 32 rows, and the word "HI" drawn across 64 columns is about 24 rows
// tall. A map cell stands for the average of what it covers.
//
// Words: each text is one line of letters in a bold sans font at the chosen level over level 0,
// one blank row above, below and between lines, and a margin of level 0 at each side. The widest
// line fills the columns between the margins, and all lines
// share its letter size; a line is never taller than the map is wide (columns / kCellAspect
// rows), and letters that would be fewer than kMinRowsPerTextLine rows tall are drawn up to
// kMaxTextStretch times taller than their shape, as they are hard to read in fewer rows:
//   MapFromText({"I"}, {.level = 5, .columns = 8, .margin = 0}) gives rows like "00000000"
//   "00055000" ... "00055000" "00000000".
// Pictures: light is near. A pixel's gray (0 black to 255 white) falls into one of the equal
// bands between the far and the near level, so a ramp from black to white spans every level; a
// pixel's transparency pulls it towards level 0, and a fully transparent one is 0.
//
// Pictures are read through Qt's image reader, scaled down as they are read where the format
// allows it (JPEG, to 1/8 at most); a picture that would have to be decoded whole and takes more
// than kAllocationLimitMiB at full size is refused, not read, and so is a JPEG whose scaled
// reading alone would take more than that. So is a tall, thin picture whose shape takes more
// than kMaxMapRows rows: all are decided from the picture's header, before any pixel is
// decoded. A JPEG cut short is refused (BadPicture), not read with gray where data is missing.
// SVG is drawn at its own size, then scaled.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QIODevice;
class QImage;

namespace tiefbild::maps {

inline constexpr int kMaxMapColumns = 64;
inline constexpr int kMaxMapRows = 99'999;
inline constexpr double kCellAspect = 2.0;  // height of a cell over its width
inline constexpr double kMinRowsPerTextLine = 8;
// Random characters repeat every 15 columns and letters at level d every 15 - d. Where the two
// periods share a factor (d = 3, 5, 6, 9), the columns beside a letter repeat with that smaller
// period and the stereogram is the same whichever of them the letter's edge stands in: the eye
// and --reveal lose up to 5 columns of each such edge. Level 4 (period 11) shares none and is
// the deepest such level below the middle.
inline constexpr int kDefaultTextLevel = 4;
// Letters squeezed between the margins need it: HALLO in 34 columns is 4 rows tall in its shape.
inline constexpr double kMaxTextStretch = 2.0;
// Columns left free of letters at each side: a letter's edge needs background beside it to be
// seen against, one background period (15 columns of random characters) at the least. A margin
// takes at most a quarter of the columns at each side, so narrow maps keep half for the letters.
inline constexpr int kDefaultTextMargin = 15;
inline constexpr int kAllocationLimitMiB = 256;

using DepthRows = std::vector<std::string>;

enum class MapError {
    None,
    NoLetters,    // a text that draws nothing (empty, or blanks only)
    NotAPicture,  // no image reader knows the data
    TooLarge,     // decoding it whole would take more than kAllocationLimitMiB
    BadPicture,   // a known format, but the data cannot be decoded
    TooManyRows,  // the picture's shape takes more than kMaxMapRows rows at the columns asked for
};

struct MapResult {
    DepthRows rows;
    MapError error = MapError::None;
    std::string detail;  // the reader's own words for BadPicture, the text for NoLetters
    QSize pictureSize;   // pictures: the size of the picture in the file, as shown
    QSize mapSize;       // pictures: the map's size in cells, as MapSizeForPicture gives it
    QString fontFamily;  // words: the family that was actually used
    // TooLarge: the most its format could scale it down while reading (8 for JPEG); 1 when it
    // had to be decoded whole.
    int scaledDown = 1;
};

struct TextMapOptions {
    int level = kDefaultTextLevel;  // 1..9
    int columns = kMaxMapColumns;
    int margin = kDefaultTextMargin;  // at each side, at most columns / 4
    QString fontFamily;               // empty for the default bold sans
};

// Needs a QGuiApplication, as fonts do.
MapResult MapFromText(const QStringList& lines, const TextMapOptions& options);

struct PictureMapOptions {
    int columns = 0;      // 0: 64, or worked out from rows when rows are given
    int rows = 0;         // 0: worked out from the columns and the cell shape
    bool invert = false;  // dark is near
    int nearLevel = 9;
    int farLevel = 0;
};

// The map size for a picture of this size (as shown): see PictureMapOptions. Columns worked out
// from the rows are 1 to kMaxMapColumns; rows worked out from the columns are at least 1 and may
// come to more than kMaxMapRows (up to INT_MAX), which MapFromPicture refuses:
//   MapSizeForPicture({1, 100000}, 0, 0) == QSize(64, 3200000)
//   MapSizeForPicture({1, 100000}, 0, 10) == QSize(1, 10)
QSize MapSizeForPicture(QSize picture, int columns, int rows);

// Reads the picture from the device (open for reading).
MapResult MapFromPicture(QIODevice& device, const PictureMapOptions& options);

// The format of the picture the device holds, told by its content alone (not by a file's
// name), as Qt's image reader names it ("png", "jpeg", "svg", ...); empty for anything no reader
// takes, such as the text of a depth map. The device's position is left where it was.
//   "\x89PNG\r\n..." -> "png";  "0000\r\n0110\r\n" -> ""
std::string PictureFormat(QIODevice& device);

// The levels of a picture already at map size.
DepthRows LevelsFromImage(const QImage& image, const PictureMapOptions& options);

}  // namespace tiefbild::maps
