// tiefbild-build --html in a real browser: headless Chromium renders a built page, and the
// screenshot must show what the stereogram promises. A flat map repeats every line with the
// pattern's period, so every pixel row through the letters must repeat with one pixel period, the
// same on every line, and that period must be the pattern's characters in the page's monospace
// font. A proportional face, a collapsed blank, a lost no-break space or an unescaped '<' each
// break it. Skipped, with a message, where Chromium cannot start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "output/svgpicture.h"
#include "tests/cli/runcommand.h"

namespace tiefbild::cli {
namespace {

using namespace output;

constexpr int kRows = 24;
// The page's text: 1.25rem at the browser's usual 16 pixels.
constexpr int kFontPixels = 20;

// Renders the page and returns the screenshot, or a null image with the reason.
QImage Screenshot(const QString& page, const QTemporaryDir& dir, QString& reason,
                  const QString& windowSize = QStringLiteral("1100,1000"), bool dark = false) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty()) {
        reason = QStringLiteral("chromium is not installed (Debian package chromium)");
        return {};
    }
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // As root Chromium needs --no-sandbox; the network flags keep it from calling out, which
    // this machine refuses; a fresh profile keeps runs apart.
    process.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                   QStringLiteral("--force-device-scale-factor=1"),
                   QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                   QStringLiteral("--window-size=") + windowSize,
                   // The reader's dark scheme, as prefers-color-scheme reports it to the page.
                   dark ? QStringLiteral("--force-dark-mode") : QStringLiteral("--no-first-run"),
                   QStringLiteral("--screenshot=") + shot, QStringLiteral("file://") + page});
    if (!process.waitForStarted(10'000)) {
        reason = QStringLiteral("chromium did not start: ") + process.errorString();
        return {};
    }
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        reason = QStringLiteral("chromium did not finish within two minutes");
        return {};
    }
    QImage image(shot);
    if (image.isNull()) {
        reason = QStringLiteral("chromium wrote no screenshot: ") +
                 QString::fromLocal8Bit(process.readAll()).right(400);
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The bytes saved as a file of the directory, and its path; empty when it cannot be written.
QString Saved(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return {};
    return path;
}

struct Ink {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;  // right, bottom inclusive
};

bool Dark(const QImage& image, int x, int y) { return image.constScanLine(y)[x] < 160; }

// The centres (x) of the dark pixels of rows top to bottom, left and right of `middle`: the two
// guide dots. Fewer than 20 pixels on either side is no dot.
struct Dots {
    double left, right;
};
std::optional<Dots> DotCentres(const QImage& shot, int top, int bottom, int middle) {
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (!Dark(shot, x, y)) continue;
            sum[x < middle ? 0 : 1] += x;
            ++count[x < middle ? 0 : 1];
        }
    }
    if (count[0] <= 20 || count[1] <= 20) return std::nullopt;
    return Dots{sum[0] / count[0], sum[1] / count[1]};
}

Ink InkBounds(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Dark(image, x, y)) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// The rows [top, bottom] of the lowest run of pixel rows with ink, where blank runs shorter than
// `gap` rows count as part of it: the page's stereogram, which ends it; then, from the top of that,
// the run above, and so on.
std::vector<std::pair<int, int>> InkBlocks(const QImage& image, int gap) {
    std::vector<std::pair<int, int>> blocks;  // from the bottom up
    int blank = gap;
    for (int y = image.height() - 1; y >= 0; --y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = Dark(image, x, y);
        if (!ink) {
            ++blank;
            continue;
        }
        if (blank >= gap) blocks.push_back({y, y});
        blocks.back().first = y;
        blank = 0;
    }
    return blocks;
}

// The page's stereogram alone: the lowest block of ink, with the page's ground around it.
QImage Stereogram(const QImage& shot) {
    const auto blocks = InkBlocks(shot, 12);
    if (blocks.empty()) return shot;
    const int top = std::max(0, blocks.front().first - 4);
    return shot.copy(0, top, shot.width(), blocks.front().second + 5 - top);
}

// The mean difference between the pixel row and itself shifted by `shift`, over the span where
// both lie inside the text.
double ShiftDifference(const QImage& image, int y, const Ink& ink, int shift) {
    const uchar* row = image.constScanLine(y);
    double sum = 0;
    int count = 0;
    for (int x = ink.left; x + shift <= ink.right; ++x, ++count) {
        sum += std::abs(int(row[x]) - int(row[x + shift]));
    }
    return count == 0 ? 255 : sum / count;
}

// The smallest shift under which the pixel row repeats, or 0 for none: a shift whose difference
// is a small part of what shifts differ by on average.
int PixelPeriod(const QImage& image, int y, const Ink& ink) {
    const int widest = (ink.right - ink.left) / 2;
    std::vector<double> differences(std::size_t(widest + 1), 0);
    double mean = 0;
    for (int shift = 4; shift <= widest; ++shift) {
        differences[std::size_t(shift)] = ShiftDifference(image, y, ink, shift);
        mean += differences[std::size_t(shift)] / (widest - 3);
    }
    for (int shift = 4; shift <= widest; ++shift) {
        if (differences[std::size_t(shift)] <= std::max(1.0, 0.1 * mean)) return shift;
    }
    return 0;
}

TEST(HtmlInBrowser, EveryLineRepeatsWithOnePixelPeriod) {
    std::string map;
    for (int r = 0; r < kRows; ++r) map += std::string(64, '0') + "\n";
    // The page's font as the browser resolves it here; its advance sets the expected period.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(kFontPixels);
    const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));

    struct Case {
        const char* name;
        std::vector<std::string> options;
        int period;            // characters
        std::string mustHold;  // in the stereogram, so that the case tests what it says
    };
    const Case cases[] = {
        {"random characters", {"--seed", "3"}, 15, "<"},
        // 15 characters too, as a period of a whole number of pixels repeats pixel for pixel.
        {"word with markup, blank and no-break space",
         {"--word",
          "A&B<C>D E\xC2\xA0"
          "F\"GHI"},
         15,
         "A&B<C>D E\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(RunCommand(c.options, map).out.find(c.mustHold), std::string::npos);
        std::vector<std::string> options = c.options;
        options.push_back("--html");
        const RunResult built = RunCommand(options, map);
        ASSERT_EQ(built.exit, kExitOk) << built.err;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString page = Saved(dir, QStringLiteral("page.html"), built.out);
        ASSERT_FALSE(page.isEmpty());
        QString reason;
        const QImage pageShot = Screenshot(page, dir, reason);
        if (pageShot.isNull()) GTEST_SKIP() << "browser test skipped: " << reason.toStdString();
        const QImage shot = Stereogram(pageShot);

        const Ink ink = InkBounds(shot);
        ASSERT_GT(ink.right, ink.left) << "the page shows no text";
        // All lines are there, one below the other, in lines of about 1.15 em.
        EXPECT_NEAR(ink.bottom - ink.top, kRows * kFontPixels * 1.15, kFontPixels * 1.5);
        const int expected = int(std::lround(c.period * advance));
        int rowsChecked = 0;
        for (int y = ink.top; y <= ink.bottom; ++y) {
            int dark = 0;
            for (int x = ink.left; x <= ink.right; ++x) dark += Dark(shot, x, y);
            // Rows through the bodies of the letters; a row that only grazes a few accents
            // says little.
            if (dark < (ink.right - ink.left) / 10) continue;
            ++rowsChecked;
            const int period = PixelPeriod(shot, y, ink);
            EXPECT_NEAR(period, expected, 1) << "pixel row " << y;
        }
        EXPECT_GT(rowsChecked, kRows * 4) << "too few pixel rows through the letters";
    }
}

// The page that helps, in the reader's light and dark scheme: a heading and a hint above two
// guide dots, whose centres stand one period of the page's characters apart, centred over the
// stereogram, the last block of the page. The ground follows the scheme, and the text is the
// ground's opposite.
TEST(HtmlInBrowser, HeadingHintAndGuideDotsInBothSchemes) {
    std::string map;
    for (int r = 0; r < 6; ++r) map += std::string(64, '0') + "\n";
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(kFontPixels);
    const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    const struct {
        const char* name;
        std::vector<std::string> options;
        int period;
        bool dark;
    } cases[] = {
        {"light, random characters", {"--seed", "2"}, 15, false},
        {"dark, period 31", {"--seed", "2", "--period", "31"}, 31, true},
        {"light, a word of 12", {"--word", "ABCDEFGHIJKL"}, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        for (const char* more : {"--html", "--lang", "en", "--title", "Guide dots"})
            options.push_back(more);
        const RunResult built = RunCommand(options, map);
        ASSERT_EQ(built.exit, kExitOk) << built.err;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString page = Saved(dir, QStringLiteral("page.html"), built.out);
        ASSERT_FALSE(page.isEmpty());
        QString reason;
        QImage shot = Screenshot(page, dir, reason, QStringLiteral("1300,1000"), c.dark);
        if (shot.isNull()) GTEST_SKIP() << "browser test skipped: " << reason.toStdString();

        // The ground at a corner, and the ink of the heading: opposites in either scheme.
        const int ground = shot.constScanLine(0)[0];
        EXPECT_EQ(ground > 128, !c.dark) << "ground " << ground;
        if (c.dark) shot.invertPixels();
        const auto blocks = InkBlocks(shot, 12);
        // From the bottom: the stereogram, the dots, the hint, the heading.
        ASSERT_EQ(blocks.size(), 4u);
        const auto [dotsTop, dotsBottom] = blocks[1];
        const int dotHeight = dotsBottom - dotsTop + 1;
        EXPECT_NEAR(dotHeight, 0.6 * kFontPixels, 2);
        const auto [headingTop, headingBottom] = blocks[3];
        EXPECT_GT(headingBottom - headingTop, kFontPixels / 2) << "no heading";

        const std::optional<Dots> dots = DotCentres(shot, dotsTop, dotsBottom, shot.width() / 2);
        ASSERT_TRUE(dots) << "no guide dots";
        const double left = dots->left, right = dots->right;
        EXPECT_NEAR(right - left, c.period * advance, 1.5);
        // Centred over the stereogram's lines.
        const Ink text = InkBounds(Stereogram(shot));
        EXPECT_NEAR((left + right) / 2, (text.left + text.right) / 2.0, advance);
    }
}

// The page on a phone's 412-pixel screen and a desktop's 1280: the stereogram fits between the
// screen's edges, with both guide dots, and every line still repeats with one pixel period, the
// same on every line and one period of the line's own cells (no column wider than a cell). At
// 1280 pixels the text keeps its full size.
TEST(HtmlInBrowser, FitsAPhoneAndADesktopScreen) {
    std::string map;
    for (int r = 0; r < 8; ++r) map += std::string(64, '0') + "\n";
    const RunResult built = RunCommand({"--seed", "3", "--html", "--lang", "en"}, map);
    ASSERT_EQ(built.exit, kExitOk) << built.err;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = Saved(dir, QStringLiteral("page.html"), built.out);
    for (const int width : {412, 1280}) {
        SCOPED_TRACE(width);
        QString reason;
        const QImage shot = Screenshot(page, dir, reason, QStringLiteral("%1,1000").arg(width));
        if (shot.isNull()) GTEST_SKIP() << "browser test skipped: " << reason.toStdString();
        const auto blocks = InkBlocks(shot, 12);
        ASSERT_GE(blocks.size(), 2u);
        const QImage text = Stereogram(shot);
        const Ink ink = InkBounds(text);
        EXPECT_GT(ink.left, 0);
        EXPECT_LT(ink.right, width - 1);
        const double cell = (ink.right - ink.left + 1) / 80.0;
        if (width == 1280) {
            QFont font(QStringLiteral("Liberation Mono"));
            font.setPixelSize(kFontPixels);
            EXPECT_NEAR(cell, QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')), 0.3);
        }
        const std::optional<Dots> dots =
            DotCentres(shot, blocks[1].first, blocks[1].second, width / 2);
        ASSERT_TRUE(dots) << "a guide dot is missing";
        EXPECT_GT(dots->left, 0);
        EXPECT_NEAR(dots->right - dots->left, 15 * cell, 2);
        // A cell of a fraction of a pixel is drawn a little differently at each place, so the
        // period is the shift that matches best, and it must match far better than shifts do
        // on average.
        int rowsChecked = 0;
        for (int y = ink.top; y <= ink.bottom; ++y) {
            int dark = 0;
            for (int x = ink.left; x <= ink.right; ++x) dark += Dark(text, x, y);
            if (dark < (ink.right - ink.left) / 10) continue;
            ++rowsChecked;
            int best = 0;
            double bestDifference = 1e9, mean = 0;
            const int widest = (ink.right - ink.left) / 2;
            for (int shift = 4; shift <= widest; ++shift) {
                const double difference = ShiftDifference(text, y, ink, shift);
                mean += difference / (widest - 3);
                if (shift < 23 * cell && difference < bestDifference) {
                    best = shift;
                    bestDifference = difference;
                }
            }
            EXPECT_NEAR(best, 15 * cell, 1.5) << "pixel row " << y;
            EXPECT_LT(bestDifference, 0.5 * mean) << "pixel row " << y;
        }
        EXPECT_GT(rowsChecked, 8 * 3) << "too few pixel rows through the letters";
    }
}

// tiefbild-build --svg in the browser: every line of a flat map repeats with the pixel period of
// 15 cells of the picture, and the centres of the two guide dots above the text stand that far
// apart.
TEST(SvgInBrowser, LinesAndGuideDotsRepeatWithOnePeriod) {
    std::string map;
    for (int r = 0; r < kRows; ++r) map += std::string(64, '0') + "\n";
    const RunResult built = RunCommand({"--seed", "3", "--svg"}, map);
    ASSERT_EQ(built.exit, kExitOk) << built.err;
    SvgLayout layout;
    layout.rows = kRows;
    const double expected = 15 * SvgCellWidth(layout);
    // The text's first line starts three cells of margin and guide band below the top.
    const int textTop = int(4 * layout.cellHeight);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = Saved(dir, QStringLiteral("picture.svg"), built.out);
    ASSERT_FALSE(picture.isEmpty());
    QString reason;
    const QImage shot = Screenshot(picture, dir, reason,
                                   QString::number(int(SvgWidth(layout)) + 20) + QLatin1Char(',') +
                                       QString::number(int(SvgHeight(layout)) + 20));
    if (shot.isNull()) GTEST_SKIP() << "browser test skipped: " << reason.toStdString();

    // The dots: the dark pixels above the text, left and right of the picture's centre.
    const std::optional<Dots> dots =
        DotCentres(shot, 0, textTop - int(layout.cellHeight) - 1, int(SvgWidth(layout) / 2));
    ASSERT_TRUE(dots) << "no guide dots";
    EXPECT_NEAR(dots->right - dots->left, expected, 1.5);

    QImage text = shot.copy(0, textTop - int(layout.cellHeight), shot.width(),
                            shot.height() - textTop + int(layout.cellHeight));
    const Ink ink = InkBounds(text);
    ASSERT_GT(ink.right, ink.left) << "the picture shows no text";
    EXPECT_NEAR(ink.bottom - ink.top, kRows * layout.cellHeight, 2 * layout.cellHeight);
    int rowsChecked = 0;
    for (int y = ink.top; y <= ink.bottom; ++y) {
        int dark = 0;
        for (int x = ink.left; x <= ink.right; ++x) dark += Dark(text, x, y);
        if (dark < (ink.right - ink.left) / 10) continue;
        ++rowsChecked;
        EXPECT_NEAR(PixelPeriod(text, y, ink), expected, 1) << "pixel row " << y;
    }
    EXPECT_GT(rowsChecked, kRows * 4) << "too few pixel rows through the letters";
}

}  // namespace
}  // namespace tiefbild::cli
