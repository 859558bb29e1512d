#include "maps/mapmaker.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>

#include "maps/picturecheck.h"

namespace tiefbild::maps {

namespace {

// Pixels per column when letters are drawn; a row has twice as many. Enough to tell how much of
// a cell the letter covers to within a few percent.
constexpr int kSamplesPerColumn = 8;
constexpr int kSamplesPerRow = static_cast<int>(kSamplesPerColumn * kCellAspect);

QFont LetterFont(const QString& family) {
    QFont font;
    if (family.isEmpty()) {
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    } else {
        font.setFamily(family);
    }
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setPixelSize(100);
    return font;
}

// The cells of one line of letters, drawn at `scale` pixels per font unit across and `stretch`
// times that down into a band of `rows` rows, centred both ways; a cell is raised when the
// letters cover at least half of it.
DepthRows DrawLine(const QPainterPath& letters, double scale, double stretch, int columns, int rows,
                   char level) {
    QImage image(columns * kSamplesPerColumn, rows * kSamplesPerRow, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(image.width() / 2.0, image.height() / 2.0);
        painter.scale(scale, scale * stretch);
        painter.translate(-letters.boundingRect().center());
        painter.fillPath(letters, Qt::white);
    }
    const auto width = static_cast<std::size_t>(columns);
    DepthRows out(static_cast<std::size_t>(rows), std::string(width, '0'));
    constexpr int kHalfCover = 255 * kSamplesPerColumn * kSamplesPerRow / 2;
    std::vector<int> cover(width);
    for (std::size_t r = 0; r < out.size(); ++r) {
        std::fill(cover.begin(), cover.end(), 0);
        for (int y = 0; y < kSamplesPerRow; ++y) {
            const uchar* line = image.constScanLine(static_cast<int>(r) * kSamplesPerRow + y);
            for (int x = 0; x < image.width(); ++x)
                cover[std::size_t(x / kSamplesPerColumn)] += line[x];
        }
        for (std::size_t c = 0; c < width; ++c) {
            if (cover[c] >= kHalfCover) out[r][c] = level;
        }
    }
    return out;
}

}  // namespace

MapResult MapFromText(const QStringList& lines, const TextMapOptions& options) {
    MapResult result;
    const QFont font = LetterFont(options.fontFamily);
    result.fontFamily = QFontInfo(font).family();
    const int columns = std::clamp(options.columns, 1, kMaxMapColumns);

    std::vector<QPainterPath> paths;
    double widest = 0, tallest = 0;
    for (const QString& line : lines) {
        QPainterPath path;
        path.addText(0, 0, font, line);
        const QRectF bounds = path.boundingRect();
        if (path.isEmpty() || bounds.width() <= 0 || bounds.height() <= 0) {
            result.error = MapError::NoLetters;
            result.detail = line.toStdString();
            return result;
        }
        widest = std::max(widest, bounds.width());
        tallest = std::max(tallest, bounds.height());
        paths.push_back(std::move(path));
    }
    if (paths.empty()) {
        result.error = MapError::NoLetters;
        return result;
    }

    // One scale for all lines, so that their letters are of one size: the widest line fills the
    // columns between the margins, unless that would make a line taller than the map is wide.
    const int margin = std::clamp(options.margin, 0, columns / 4);
    const double maxRows = columns / kCellAspect;
    double unitsPerColumn = widest / (columns - 2 * margin);
    unitsPerColumn = std::max(unitsPerColumn, tallest / (maxRows * kCellAspect));
    const double scale = kSamplesPerColumn / unitsPerColumn;
    // Letters of a long line come out few rows tall; up to kMaxTextStretch taller than their
    // shape they read better than in their shape at fewer rows.
    const double tallestRows = tallest / (unitsPerColumn * kCellAspect);
    const double stretch = std::max(
        1.0, std::min({kMinRowsPerTextLine / tallestRows, kMaxTextStretch, maxRows / tallestRows}));
    const char level = static_cast<char>('0' + std::clamp(options.level, 1, 9));

    const std::string blank(static_cast<std::size_t>(columns), '0');
    result.rows.push_back(blank);
    for (const QPainterPath& path : paths) {
        const double rowsNeeded =
            path.boundingRect().height() * stretch / (unitsPerColumn * kCellAspect);
        const int rows = std::max(1, static_cast<int>(std::ceil(rowsNeeded - 1e-9)));
        const DepthRows drawn = DrawLine(path, scale, stretch, columns, rows, level);
        result.rows.insert(result.rows.end(), drawn.begin(), drawn.end());
        result.rows.push_back(blank);
    }
    return result;
}

QSize MapSizeForPicture(QSize picture, int columns, int rows) {
    const double width = std::max(1, picture.width());
    const double height = std::max(1, picture.height());
    // Bounded as doubles before they become ints: a picture of 1,000,000 x 1 pixels asks for
    // 200 billion columns at 100,000 rows.
    if (columns <= 0 && rows > 0) {
        columns = static_cast<int>(std::lround(
            std::clamp(rows * kCellAspect * width / height, 1.0, double(kMaxMapColumns))));
    }
    columns = std::clamp(columns <= 0 ? kMaxMapColumns : columns, 1, kMaxMapColumns);
    if (rows <= 0) {
        rows = static_cast<int>(
            std::lround(std::clamp(columns * height / width / kCellAspect, 1.0, double(INT_MAX))));
    }
    return {columns, rows};
}

DepthRows LevelsFromImage(const QImage& image, const PictureMapOptions& options) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int nearLevel = std::clamp(options.nearLevel, 0, 9);
    const int farLevel = std::clamp(options.farLevel, 0, 9);
    const int bands = std::abs(nearLevel - farLevel) + 1;
    const int step = nearLevel >= farLevel ? 1 : -1;
    DepthRows out;
    out.reserve(static_cast<std::size_t>(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::string row(static_cast<std::size_t>(argb.width()), '0');
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = line[x];
            int gray = qGray(pixel);
            if (options.invert) gray = 255 - gray;
            const int level = farLevel + step * (gray * bands / 256);
            const int alpha = qAlpha(pixel);
            row[static_cast<std::size_t>(x)] = static_cast<char>('0' + (alpha * level + 127) / 255);
        }
        out.push_back(std::move(row));
    }
    return out;
}

namespace {

// What Qt's reader would read without a word: a JPEG cut short, a JPEG whose scaled decoding
// alone takes more than the limit, an SVG with lengths in percent. False, with the error in
// `result`, for those.
bool CheckBeforeDecoding(const QImageReader& reader, QIODevice& device, qint64 start, QSize stored,
                         MapResult& result) {
    const qint64 limit = qint64(kAllocationLimitMiB) * 1024 * 1024;
    if (reader.format() == "jpeg") {
        // The scaled picture is converted once more before its levels are read: twice its size.
        if (2 * ScaledJpegBytes(stored) > limit) {
            result.error = MapError::TooLarge;
            result.scaledDown = 8;
            return false;
        }
        if (!JpegIsWhole(device, start)) {
            result.error = MapError::BadPicture;
            result.detail = "the JPEG data ends before the picture does (a cut file)";
            return false;
        }
    }
    if (reader.format() == "svg" && SvgUsesPercent(device, start)) {
        result.error = MapError::BadPicture;
        result.detail =
            "the SVG gives positions or sizes in percent, which are not read right; give them "
            "in pixels, or convert the picture to PNG";
        return false;
    }
    return true;
}

}  // namespace

MapResult MapFromPicture(QIODevice& device, const PictureMapOptions& options) {
    MapResult result;
    const qint64 start = device.pos();
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        result.error = MapError::NotAPicture;
        return result;
    }
    const QSize stored = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    result.pictureSize = turned ? stored.transposed() : stored;

    // The map's size is decided before the reader decodes anything, as the memory the map and
    // the scaled picture take grows with its rows.
    const auto tooManyRows = [&](QSize target) {
        result.mapSize = target;
        if (target.height() <= kMaxMapRows) return false;
        result.error = MapError::TooManyRows;
        return true;
    };
    QSize target;
    if (stored.isValid()) {
        target = MapSizeForPicture(result.pictureSize, options.columns, options.rows);
        if (tooManyRows(target)) return result;
        if (!CheckBeforeDecoding(reader, device, start, stored, result)) return result;
        // The reader scales the stored picture, before it is turned.
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        const qint64 fullBytes = qint64(stored.width()) * stored.height() * 4;
        if (stored.isValid() && fullBytes > qint64(kAllocationLimitMiB) * 1024 * 1024) {
            result.error = MapError::TooLarge;
        } else {
            result.error = MapError::BadPicture;
            result.detail = reader.errorString().toStdString();
        }
        return result;
    }
    if (!target.isValid()) {
        result.pictureSize = image.size();
        target = MapSizeForPicture(image.size(), options.columns, options.rows);
        if (tooManyRows(target)) return result;
    }
    if (image.size() != target) {
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    result.rows = LevelsFromImage(image, options);
    return result;
}

std::string PictureFormat(QIODevice& device) {
    const qint64 position = device.pos();
    const QByteArray format = QImageReader::imageFormat(&device);
    device.seek(position);
    return format.toStdString();
}

}  // namespace tiefbild::maps
