// Depth maps from words and pictures: the shape of the letters, the size of the map in cells of
// the program's font, the gray-to-level bands, transparency, and what the reader refuses.
#include "maps/mapmaker.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <set>

#include "tests/cli/pictures.h"

namespace tiefbild::cli {
namespace {

using namespace maps;

struct Box {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Box RaisedBox(const DepthRows& rows, std::size_t first = 0, std::size_t last = SIZE_MAX) {
    Box box;
    for (std::size_t r = first; r < std::min(last, rows.size()); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == '0') continue;
            box.left = std::min(box.left, int(c));
            box.right = std::max(box.right, int(c));
            box.top = std::min(box.top, int(r));
            box.bottom = std::max(box.bottom, int(r));
        }
    }
    return box;
}

bool BlankRow(const std::string& row) { return row.find_first_not_of('0') == std::string::npos; }

void ExpectRectangular(const DepthRows& rows, std::size_t columns) {
    for (const std::string& row : rows) {
        EXPECT_EQ(row.size(), columns);
        EXPECT_EQ(row.find_first_not_of("0123456789"), std::string::npos) << row;
    }
}

// ---------------------------------------------------------------------------------------- words

TEST(TextMap, LettersFillTheColumnsCentredBetweenBlankRows) {
    // Without a margin the letters reach the map's edges; the default margin is one background
    // period of random characters at each side, at most a quarter of the columns.
    const struct {
        const char* text;
        int columns;
        int level;
        int margin;  // asked for
        int free;    // columns left at each side
    } cases[] = {
        {"HI", 64, 5, 0, 0},
        {"HALLO", 64, 7, 0, 0},
        {"Tiefbild", 64, 9, 0, 0},
        {"HI", 20, 1, 0, 0},
        {"HI", 64, 5, kDefaultTextMargin, 15},
        {"HALLO", 64, 4, kDefaultTextMargin, 15},
        {"Tiefbild", 64, 9, kDefaultTextMargin, 15},
        {"HI", 40, 4, kDefaultTextMargin, 10},
        {"HI", 20, 1, 3, 3},
        {"HALLO", 64, 4, 40, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.columns) + ", margin " +
                     std::to_string(c.margin));
        TextMapOptions options;
        options.columns = c.columns;
        options.level = c.level;
        options.margin = c.margin;
        const MapResult map = MapFromText({QString::fromUtf8(c.text)}, options);
        ASSERT_EQ(map.error, MapError::None);
        ExpectRectangular(map.rows, std::size_t(c.columns));
        ASSERT_GE(map.rows.size(), 3u);
        EXPECT_TRUE(BlankRow(map.rows.front()));
        EXPECT_TRUE(BlankRow(map.rows.back()));
        std::set<char> levels;
        for (const std::string& row : map.rows) levels.insert(row.begin(), row.end());
        EXPECT_EQ(levels, (std::set<char>{'0', char('0' + c.level)}));
        // The widest text spans the columns, with at most a cell lost to rounding at each side,
        // and as much room left as right.
        const Box box = RaisedBox(map.rows);
        EXPECT_LE(box.left, c.free + 1);
        EXPECT_GE(box.right, c.columns - 2 - c.free);
        EXPECT_GE(box.left, c.free);
        EXPECT_LE(box.right, c.columns - 1 - c.free);
        EXPECT_LE(std::abs(box.left - (c.columns - 1 - box.right)), 1);
        // Rows 1 and size-2 hold letters: no blank rows but the one above and the one below.
        EXPECT_EQ(box.top, 1);
        EXPECT_EQ(box.bottom, int(map.rows.size()) - 2);
    }
}

TEST(TextMap, CellsAreTwiceAsTallAsWide) {
    // A capital I of a bold sans is a plain bar: its height in rows and width in columns must
    // keep the shape of the letter in cells twice as tall as wide.
    TextMapOptions options;
    options.columns = 64;
    const MapResult map = MapFromText({QStringLiteral("I")}, options);
    ASSERT_EQ(map.error, MapError::None);
    const Box box = RaisedBox(map.rows);
    QFont font(map.fontFamily);
    font.setWeight(QFont::Bold);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("I"));
    const double letterShape = path.boundingRect().width() / path.boundingRect().height();
    const double mapShape = box.Width() / (box.Height() * 2.0);
    EXPECT_NEAR(mapShape, letterShape, letterShape * 0.25)
        << box.Width() << " columns by " << box.Height() << " rows";
    // A lone letter is not blown up beyond a square of the map's width.
    EXPECT_EQ(box.Height(), 32);
    for (int r = box.top; r <= box.bottom; ++r) {
        const std::string& row = map.rows[std::size_t(r)];
        EXPECT_EQ(row.find_first_not_of('0'), std::size_t(box.left)) << row;
        EXPECT_EQ(row.find_last_not_of('0'), std::size_t(box.right)) << row;
    }
}

TEST(TextMap, EnoughRowsToReadTheLetters) {
    for (const char* text : {"HI", "HALLO", "WORT"}) {
        const MapResult map = MapFromText({QString::fromUtf8(text)}, {});
        ASSERT_EQ(map.error, MapError::None);
        EXPECT_GE(RaisedBox(map.rows).Height(), 8) << text;
    }
}

TEST(TextMap, LinesShareOneLetterSizeAndAreKeptApart) {
    const MapResult one = MapFromText({QStringLiteral("HALLO")}, {});
    const MapResult two = MapFromText({QStringLiteral("HI"), QStringLiteral("HALLO")}, {});
    ASSERT_EQ(two.error, MapError::None);
    ExpectRectangular(two.rows, 64);
    // Blank rows: above, between and below the two lines, and nowhere else.
    std::vector<std::size_t> blanks;
    for (std::size_t r = 0; r < two.rows.size(); ++r) {
        if (BlankRow(two.rows[r])) blanks.push_back(r);
    }
    ASSERT_EQ(blanks.size(), 3u);
    EXPECT_EQ(blanks.front(), 0u);
    EXPECT_EQ(blanks.back(), two.rows.size() - 1);
    // The second line is the whole HALLO map again; HI above it in letters of the same height.
    const DepthRows lower(two.rows.begin() + long(blanks[1]), two.rows.end());
    EXPECT_EQ(lower, DepthRows(one.rows.begin(), one.rows.end()));
    EXPECT_EQ(blanks[1] - 1, one.rows.size() - 2);
    const Box hi = RaisedBox(two.rows, 0, blanks[1]);
    EXPECT_LT(hi.Width(), 40) << "HI drawn as wide as HALLO";
}

TEST(TextMap, NothingToDraw) {
    for (const QString& text : {QString(), QStringLiteral("   ")}) {
        EXPECT_EQ(MapFromText({QStringLiteral("OK"), text}, {}).error, MapError::NoLetters);
    }
    EXPECT_EQ(MapFromText({}, {}).error, MapError::NoLetters);
}

// ------------------------------------------------------------------------------------- pictures

MapResult Read(const QByteArray& bytes, const PictureMapOptions& options = {}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return MapFromPicture(buffer, options);
}

QImage Ramp(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int gray = x * 255 / (width - 1);
            image.setPixel(x, y, qRgb(gray, gray, gray));
        }
    }
    return image;
}

// Levels along each row: rising never falls (or falling never rises), from one end to the other.
void ExpectMonotonicRows(const DepthRows& rows, bool rising, char first, char last) {
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(row.front(), first) << row;
        EXPECT_EQ(row.back(), last) << row;
        for (std::size_t c = 1; c < row.size(); ++c) {
            EXPECT_TRUE(rising ? row[c] >= row[c - 1] : row[c] <= row[c - 1]) << row;
        }
    }
}

TEST(PictureMap, GrayRampSpansTheLevelsInOrder) {
    const QByteArray ramp = Encode(Ramp(640, 160), "PNG");
    struct Case {
        const char* name;
        PictureMapOptions options;
        bool rising;
        char first, last;
    };
    PictureMapOptions inverted;
    inverted.invert = true;
    PictureMapOptions narrow;
    narrow.nearLevel = 6;
    narrow.farLevel = 2;
    PictureMapOptions reversed;
    reversed.nearLevel = 1;
    reversed.farLevel = 8;
    const Case cases[] = {
        {"light is near", {}, true, '0', '9'},
        {"--invert", inverted, false, '9', '0'},
        {"--near 6 --far 2", narrow, true, '2', '6'},
        {"--near 1 --far 8", reversed, false, '8', '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapResult map = Read(ramp, c.options);
        ASSERT_EQ(map.error, MapError::None);
        ExpectRectangular(map.rows, 64);
        ExpectMonotonicRows(map.rows, c.rising, c.first, c.last);
        // Every level of the range is there, in bands of about equal width.
        const int count = std::abs(c.last - c.first) + 1;
        for (char level = std::min(c.first, c.last); level <= std::max(c.first, c.last); ++level) {
            const auto width = std::count(map.rows[0].begin(), map.rows[0].end(), level);
            EXPECT_NEAR(double(width), 64.0 / count, 2.0) << "level " << level;
        }
    }
}

TEST(PictureMap, SizeInCellsOfTheFont) {
    const QByteArray picture = Encode(Ramp(200, 100), "PNG");
    struct Case {
        int columns, rows;
        QSize map;
    };
    const Case cases[] = {
        {0, 0, {64, 16}},                       // 64 columns, rows half of what the shape gives
        {32, 0, {32, 8}},   {0, 10, {40, 10}},  // columns from the rows
        {0, 40, {64, 40}},                      // ... but never more than 64
        {20, 30, {20, 30}},                     // both given: as given
    };
    for (const Case& c : cases) {
        PictureMapOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        const MapResult map = Read(picture, options);
        ASSERT_EQ(map.error, MapError::None);
        EXPECT_EQ(QSize(int(map.rows.front().size()), int(map.rows.size())), c.map)
            << c.columns << " columns, " << c.rows << " rows";
        EXPECT_EQ(map.pictureSize, QSize(200, 100));
    }
    EXPECT_EQ(MapSizeForPicture({10, 1000}, 0, 0), QSize(64, 3200));
    EXPECT_EQ(MapSizeForPicture({1000, 10}, 0, 0), QSize(64, 1));
}

// Found by attack: the rows or columns a picture's shape gives were cast to int unbounded, so a
// tall, thin picture gave millions of rows and a wide one with --rows columns that wrapped
// around; a very tall one with few rows got all 64 columns instead of one.
TEST(PictureMap, SizeOfExtremeShapes) {
    const struct {
        QSize picture;
        int columns, rows;
        QSize map;
    } cases[] = {
        {{1, 100000}, 0, 0, {64, 3200000}},         // more rows than a map may have: refused later
        {{1, 100000}, 1, 0, {1, 50000}},            //
        {{1, 100000}, 0, 10, {1, 10}},              // one column, not 64
        {{1000000, 1}, 0, 99999, {64, 99999}},      // 200 billion columns asked, 64 given
        {{1, 2147483647}, 0, 0, {64, 2147483647}},  // saturated, not wrapped
        {{2147483647, 1}, 0, 1, {64, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapSizeForPicture(c.picture, c.columns, c.rows), c.map)
            << c.picture.width() << " x " << c.picture.height() << " pixels, " << c.columns
            << " columns, " << c.rows << " rows";
    }
}

// A tall, thin picture is refused before it is decoded: the header alone decides, so a PNG whose
// header claims 1 x 100,000 pixels and whose data holds one is refused for its shape, not for its
// data; with --rows or --columns that keep the map within its rows it is read.
TEST(PictureMap, TallThinPicturesAreBoundedByTheirHeader) {
    const QByteArray thin = Encode(QImage(1, 100000, QImage::Format_Grayscale8), "PNG");
    const struct {
        const char* name;
        QByteArray bytes;
        int columns, rows;
        MapError error;
        QSize map;
    } cases[] = {
        {"claimed 1 x 100000", PngClaiming(1, 100000), 0, 0, MapError::TooManyRows, {64, 3200000}},
        {"claimed 1 x 1000000, one column",
         PngClaiming(1, 1000000),
         1,
         0,
         MapError::TooManyRows,
         {1, 500000}},
        {"1 x 100000", thin, 0, 0, MapError::TooManyRows, {64, 3200000}},
        {"1 x 100000, --columns 1", thin, 1, 0, MapError::None, {1, 50000}},
        {"1 x 100000, --rows 99999", thin, 0, 99999, MapError::None, {2, 99999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureMapOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        const MapResult map = Read(c.bytes, options);
        EXPECT_EQ(map.error, c.error);
        EXPECT_EQ(map.mapSize, c.map);
        if (c.error == MapError::None) {
            ASSERT_EQ(map.rows.size(), std::size_t(c.map.height()));
            ExpectRectangular(map.rows, std::size_t(c.map.width()));
        } else {
            EXPECT_TRUE(map.rows.empty());
        }
    }
}

TEST(PictureMap, TransparentIsLevelZero) {
    QImage image(128, 64, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 255));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, 64, 64, QColor(255, 255, 255, 0));  // white, fully transparent
    painter.fillRect(64, 0, 32, 64, QColor(0, 0, 0, 255));     // opaque black
    painter.end();
    PictureMapOptions farAtThree;
    farAtThree.farLevel = 3;
    const MapResult map = Read(Encode(image, "PNG"), farAtThree);
    ASSERT_EQ(map.error, MapError::None);
    for (const std::string& row : map.rows) {
        EXPECT_EQ(row, std::string(32, '0') + std::string(16, '3') + std::string(16, '9'));
    }
}

// A 4 x 2 GIF with two colours, black on the left and white on the right (Qt writes no GIF).
const char kGif[] =
    "\x47\x49\x46\x38\x39\x61\x04\x00\x02\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF\x2C\x00\x00"
    "\x00\x00\x04\x00\x02\x00\x00\x02\x06\x04\x98\x10\x60\xC2\x02\x00\x3B";

TEST(PictureMap, ReadsEveryCommonFormat) {
    QImage halves(64, 32, QImage::Format_RGB32);
    halves.fill(Qt::white);
    QPainter(&halves).fillRect(0, 0, 32, 32, Qt::black);
    const struct {
        const char* format;
        QByteArray bytes;
    } cases[] = {
        {"PNG", Encode(halves, "PNG")},
        {"JPEG", Encode(halves, "JPEG")},
        {"BMP", Encode(halves, "BMP")},
        {"PGM", Encode(halves.convertToFormat(QImage::Format_Grayscale8), "PGM")},
        {"GIF", QByteArray(kGif, sizeof kGif - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        PictureMapOptions options;
        options.columns = 8;
        options.rows = 2;
        const MapResult map = Read(c.bytes, options);
        ASSERT_EQ(map.error, MapError::None);
        for (const std::string& row : map.rows) {
            EXPECT_EQ(row.substr(0, 3), "000");
            EXPECT_EQ(row.substr(5), "999");
        }
    }
}

TEST(PictureMap, RefusesWhatItCannotRead) {
    const QByteArray png = Encode(Ramp(64, 64), "PNG");
    const struct {
        const char* name;
        QByteArray bytes;
        MapError error;
    } cases[] = {
        {"text", "0000\n0550\n0000\n", MapError::NotAPicture},
        {"empty", "", MapError::NotAPicture},
        {"PNG cut short", png.left(png.size() / 2), MapError::BadPicture},
        {"PNG of 20000 x 20000", PngClaiming(20000, 20000), MapError::TooLarge},
    };
    for (const auto& c : cases) {
        const MapResult map = Read(c.bytes);
        EXPECT_EQ(map.error, c.error) << c.name;
        EXPECT_TRUE(map.rows.empty()) << c.name;
        if (c.error == MapError::TooLarge) {
            EXPECT_EQ(map.pictureSize, QSize(20000, 20000));
        }
        if (c.error == MapError::BadPicture) {
            EXPECT_FALSE(map.detail.empty());
        }
    }
    // Within the limit the same trick only fails on the missing data.
    EXPECT_EQ(Read(PngClaiming(2000, 2000)).error, MapError::BadPicture);
}

}  // namespace
}  // namespace tiefbild::cli
