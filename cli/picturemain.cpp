// tiefbild-picture, tiefbild-build's helper for PNG pictures (not for people to call): draws the
// stereogram lines it reads on standard input, one per line in Windows-1252 ending in LF, into a
// picture laid out as pngpicture.h says, and writes it as PNG to standard output. tiefbild-build
// stays free of Qt, and so quick to start, for everything else it makes.
//   tiefbild-picture --columns 80 --rows 20 --period 15 --cell-height 29 [--dark] [--no-guides]
// It says nothing: tiefbild-build words its exit status. 0 done, 2 bad arguments, 3 no memory for
// the picture, 4 the PNG could not be written.
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/pngpicture.h"
#include "text/cp1252.h"

namespace {

using namespace tiefbild::cli;

constexpr int kBadArguments = 2, kNoMemory = 3, kNotWritten = 4;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool ReadArguments(const std::vector<std::string>& args, PngLayout& layout) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--dark") {
            layout.dark = true;
        } else if (arg == "--no-guides") {
            layout.guides = false;
        } else if (i + 1 < args.size()) {
            int* field = arg == "--columns"       ? &layout.columns
                         : arg == "--rows"        ? &layout.rows
                         : arg == "--period"      ? &layout.period
                         : arg == "--cell-height" ? &layout.cellHeight
                                                  : nullptr;
            if (field == nullptr || !ReadWholeNumber(args[++i], 0, kMaxPngSide, *field)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return layout.columns > 0 && layout.cellHeight > 0 && PngWidth(layout) <= kMaxPngSide &&
           PngHeight(layout) <= kMaxPngSide;
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(Quiet);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PngLayout layout;
    if (!ReadArguments(std::vector<std::string>(argv + 1, argv + argc), layout)) {
        return kBadArguments;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    QImage image(static_cast<int>(PngWidth(layout)), static_cast<int>(PngHeight(layout)),
                 QImage::Format_Grayscale8);
    if (image.isNull()) return kNoMemory;
    const QColor ink = layout.dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0, 0, 0);
    image.fill(layout.dark ? QColor(0x10, 0x10, 0x10) : QColor(0xff, 0xff, 0xff));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (layout.guides) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const double r = PngDotRadius(layout);
        for (const bool right : {false, true}) {
            painter.drawEllipse(QPointF(PngDotX(layout, right), PngDotY(layout)), r, r);
        }
    }

    // The face the window and the SVG picture use; each glyph is placed at its cell by hand, so
    // kerning, ligatures or a substitute face's own advance cannot move it.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setBold(true);
    font.setPixelSize(PngFontPixels(layout));
    font.setKerning(false);
    const QRawFont raw = QRawFont::fromFont(font);
    std::array<quint32, 256> glyphs{};
    for (int code = 0; code < 256; ++code) {
        const QChar unicode(tiefbild::text::Cp1252ToUnicode(static_cast<unsigned char>(code)));
        const QList<quint32> indexes = raw.glyphIndexesForString(QString(unicode));
        glyphs[static_cast<std::size_t>(code)] = indexes.isEmpty() ? 0 : indexes.front();
    }
    painter.setPen(ink);
    const int cell = PngCellWidth(layout);
    QList<quint32> indexes;
    QList<QPointF> positions;
    std::string line;
    for (int row = 0; row < layout.rows; ++row) {
        line.clear();
        for (int c; (c = std::getchar()) != EOF && c != '\n';) line += static_cast<char>(c);
        indexes.clear();
        positions.clear();
        for (std::size_t i = 0; i < line.size() && i < std::size_t(layout.columns); ++i) {
            indexes.append(glyphs[static_cast<unsigned char>(line[i])]);
            positions.append(QPointF(PngMargin(layout) + static_cast<double>(i) * cell, 0));
        }
        if (indexes.isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, PngBaseline(layout, row)), run);
    }
    painter.end();

    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return kNotWritten;
    QImageWriter writer(&out, "png");
    if (!writer.write(image) || !out.flush()) return kNotWritten;
    return 0;
}
