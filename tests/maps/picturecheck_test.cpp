// Pictures Qt's reader would take without a word: a cut JPEG (gray where data is missing), a JPEG
// claiming a size whose scaled reading alone passes the memory limit, an SVG whose lengths in
// percent Qt 6.4 reads as pixels. Each is refused before it is decoded; whole pictures of the
// same kinds still read.
#include "maps/picturecheck.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <string>

#include "maps/mapmaker.h"

namespace tiefbild::maps {
namespace {

QByteArray Jpeg(bool progressive) {
    QImage picture(160, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 159, x * 255 / 159, x * 255 / 159));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

MapResult Read(const QByteArray& bytes, int skip = 0) {
    QByteArray held = QByteArray(skip, 'x') + bytes;
    QBuffer buffer(&held);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(skip);  // the picture starts where the device stands
    return MapFromPicture(buffer, {.columns = 16});
}

TEST(PictureCheck, CutJpegsAreRefusedWholeOnesRead) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QByteArray whole = Jpeg(progressive);
        const struct Case {
            const char* name;
            QByteArray bytes;
            bool read;
        } cases[] = {
            {"whole", whole, true},
            {"whole, a trailer after its end", whole + "TRAILER", true},
            {"a third", whole.left(whole.size() / 3), false},
            {"two thirds", whole.left(whole.size() * 2 / 3), false},
            {"all but its end marker", whole.left(whole.size() - 2), false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (const int skip : {0, 5}) {
                const MapResult map = Read(c.bytes, skip);
                if (c.read) {
                    EXPECT_EQ(map.error, MapError::None) << map.detail;
                    ASSERT_EQ(map.rows.size(), 4u);
                    EXPECT_EQ(map.rows[0].front(), '0');  // black is far, white near
                    EXPECT_GE(map.rows[0].back(), '8');
                } else {
                    EXPECT_EQ(map.error, MapError::BadPicture);
                    EXPECT_NE(map.detail.find("cut"), std::string::npos) << map.detail;
                }
            }
        }
    }
}

TEST(PictureCheck, AJpegIsRefusedWhenEvenItsScaledReadingIsTooLarge) {
    const QByteArray small = Jpeg(false);
    const qsizetype frame = small.indexOf("\xFF\xC0");
    ASSERT_GE(frame, 0);
    // 47,000 is the first thousand refused: 5,875 x 5,875 pixels at 1/8, twice 138 MB.
    for (const auto& [side, read] : {std::pair{65500, false}, std::pair{47000, false},
                                     std::pair{46000, true}, std::pair{4000, true}}) {
        SCOPED_TRACE(side);
        QByteArray claimed = small;
        for (const int at : {5, 7}) {  // height, then width, after the marker and length
            claimed[frame + at] = static_cast<char>(side >> 8);
            claimed[frame + at + 1] = static_cast<char>(side & 0xFF);
        }
        EXPECT_EQ(2 * ScaledJpegBytes({side, side}) > qint64(kAllocationLimitMiB) * 1024 * 1024,
                  !read);
        if (read && side > 4000) continue;  // reading it takes a second: the sum says enough
        const MapResult map = Read(claimed);
        if (read) {
            // The data is whole by its markers, and libjpeg makes up what the size claims more.
            EXPECT_EQ(map.error, MapError::None);
        } else {
            EXPECT_EQ(map.error, MapError::TooLarge);
            EXPECT_EQ(map.scaledDown, 8);
            EXPECT_EQ(map.pictureSize, QSize(side, side));
        }
    }
}

TEST(PictureCheck, SvgInPercentIsRefusedInPixelsRead) {
    const struct Case {
        const char* name;
        const char* svg;
        bool read;
    } cases[] = {
        {"white rect of 100% without a viewBox",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
         R"(<rect width="100%" height="100%" fill="white"/></svg>)",
         false},
        {"with a viewBox",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="500" )"
         R"(viewBox="0 0 1000 500"><rect x='0' y="0" width = ' 50.5% ' )"
         R"(height="500" fill="white"/></svg>)",
         false},
        {"the left half white, in pixels",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="500">)"
         R"(<rect x="0" y="0" width="500" height="500" fill="white"/>)"
         R"(<stop offset="50%"/></svg>)",
         true},
        {"the root's own size in percent",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="100%" )"
         R"(viewBox="0 0 1000 500"><rect width="500" height="500" fill="white"/></svg>)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapResult map = Read(QByteArray(c.svg));
        if (!c.read) {
            EXPECT_EQ(map.error, MapError::BadPicture);
            EXPECT_NE(map.detail.find("percent"), std::string::npos) << map.detail;
            continue;
        }
        ASSERT_EQ(map.error, MapError::None) << map.detail;
        ASSERT_FALSE(map.rows.empty());
        EXPECT_EQ(map.rows[map.rows.size() / 2], "9999999900000000");
    }
}

}  // namespace
}  // namespace tiefbild::maps
