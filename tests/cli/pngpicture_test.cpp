// tiefbild-build --png end to end: the picture its renderer draws with Qt, read back and checked
// from the pixels. A flat map repeats every line with the background period, so each text line
// of the picture must be the same pixels one period of cells further on, and at no shorter whole
// number of cells; the two guide dots stand one period apart by their centres, centred on the
// picture. A lost glyph, a cell that is not a whole number of pixels, a dot placed by the wrong
// period or text drawn over the dots each break it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

#include "output/pngpicture.h"

namespace tiefbild::cli {
namespace {

using namespace output;

// The picture of a flat map of `rows` rows built with `options`, or a null image.
QImage Picture(const QTemporaryDir& dir, const std::string& options, int rows) {
    const std::string map = dir.filePath(QStringLiteral("map.txt")).toStdString();
    const std::string png = dir.filePath(QStringLiteral("picture.png")).toStdString();
    std::ofstream out(map, std::ios::binary);
    for (int r = 0; r < rows; ++r) out << std::string(64, '0') << "\n";
    out.close();
    const std::string command = "'" + std::string(TIEFBILD_BUILD_EXE) + "' --png " + options +
                                " -o '" + png + "' '" + map + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Grayscale8);
}

// True where the pixels of cells [first, first + count) of a text line equal those `shift`
// cells further on.
bool SameCells(const QImage& image, const PngLayout& layout, int row, int first, int count,
               int shift) {
    const int cell = PngCellWidth(layout);
    const int top = PngTextTop(layout) + row * layout.cellHeight;
    for (int y = top; y < top + layout.cellHeight; ++y) {
        const uchar* line = image.constScanLine(y);
        const int from = PngMargin(layout) + first * cell;
        for (int x = from; x < from + count * cell; ++x) {
            if (line[x] != line[x + shift * cell]) return false;
        }
    }
    return true;
}

// The centre of the ink at the left or the right of the picture's middle, within rows [top,
// bottom), and how many pixels of ink it has.
QPointF InkCentre(const QImage& image, int top, int bottom, bool right, bool darkGround,
                  int& pixels) {
    double sumX = 0, sumY = 0, sum = 0;
    pixels = 0;
    const int middle = image.width() / 2;
    for (int y = top; y < bottom; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = right ? middle : 0; x < (right ? image.width() : middle); ++x) {
            const double ink = darkGround ? line[x] - 0x10 : 0xff - line[x];
            if (ink <= 8) continue;
            sumX += ink * (x + 0.5);
            sumY += ink * (y + 0.5);
            sum += ink;
            ++pixels;
        }
    }
    return sum == 0 ? QPointF() : QPointF(sumX / sum, sumY / sum);
}

TEST(PngPicture, EveryLineRepeatsWithOnePeriodAndTheDotsStandOneApart) {
    constexpr int kRows = 12;
    const struct {
        const char* name;
        std::string options;
        int period;
        int cellHeight;
        bool dark;
    } cases[] = {
        {"random characters", "--seed 3", 15, 29, false},
        {"period 23, small cells, dark", "--seed 4 --period 23 --cell-height 14 --dark", 23, 14,
         true},
        {"a word", "--word 'A&B<C>D E\xC2\xA0" "F\"GH'", 14, 29, false},
        {"large cells", "--seed 5 --cell-height 61", 15, 61, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QImage image = Picture(dir, c.options, kRows);
        ASSERT_FALSE(image.isNull());
        PngLayout layout;
        layout.rows = kRows;
        layout.period = c.period;
        layout.cellHeight = c.cellHeight;
        layout.columns = c.period + 65;  // a flat map's lines: one period more than the map
        ASSERT_EQ(image.width(), PngWidth(layout));
        ASSERT_EQ(image.height(), PngHeight(layout));
        const int ground = image.constScanLine(0)[0];
        EXPECT_EQ(ground, c.dark ? 0x10 : 0xff);

        // Cells that have a copy one period on. A bold glyph may reach into the next cell, so
        // the first and the last of them, whose neighbours differ from their copies', are left
        // out.
        const int rest = layout.columns - c.period;
        for (int row = 0; row < kRows; ++row) {
            SCOPED_TRACE(row);
            EXPECT_TRUE(SameCells(image, layout, row, 1, rest - 2, c.period));
            for (int shift = 1; shift < c.period; ++shift) {
                EXPECT_FALSE(SameCells(image, layout, row, 0, layout.columns - shift, shift))
                    << "repeats after " << shift << " cells";
            }
        }

        // The dots: ink in the band above the text, left and right of the middle.
        int pixels[2];
        const QPointF left = InkCentre(image, 0, PngTextTop(layout), false, c.dark, pixels[0]);
        const QPointF right = InkCentre(image, 0, PngTextTop(layout), true, c.dark, pixels[1]);
        ASSERT_GT(pixels[0], 20);
        ASSERT_GT(pixels[1], 20);
        EXPECT_NEAR(right.x() - left.x(), c.period * PngCellWidth(layout), 0.25);
        EXPECT_NEAR((right.x() + left.x()) / 2, image.width() / 2.0, 0.25);
        EXPECT_NEAR(left.y(), right.y(), 0.1);
    }
}

// --no-guides leaves the band out: the text moves up and nothing stands above it.
TEST(PngPicture, NoGuidesMeansNoDots) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = Picture(dir, "--seed 3 --no-guides", 4);
    ASSERT_FALSE(image.isNull());
    PngLayout layout;
    layout.rows = 4;
    layout.guides = false;
    ASSERT_EQ(image.height(), PngHeight(layout));
    int pixels[2];
    InkCentre(image, 0, PngTextTop(layout), false, false, pixels[0]);
    InkCentre(image, 0, PngTextTop(layout), true, false, pixels[1]);
    EXPECT_EQ(pixels[0] + pixels[1], 0);
    InkCentre(image, PngTextTop(layout), image.height(), false, false, pixels[0]);
    EXPECT_GT(pixels[0], 1000);
}

}  // namespace
}  // namespace tiefbild::cli
