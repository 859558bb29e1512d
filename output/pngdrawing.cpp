/*
 * Draws a stereogram into an 8-bit grayscale QImage and encodes it as PNG. Start checks the
 * layout's size, fills the background, paints the guide dots and maps each of the 256 Windows-1252
 * codes to a glyph of a bold, unkerned Liberation Mono. Line then places one glyph per cell on the
 * next row, and Picture ends the painter so the image is complete. Finish encodes the image in
 * memory through QImageWriter and passes the bytes to the sink. DrawStereogram runs the same
 * sequence over lines held in memory and returns the image.
 */
#include "output/pngdrawing.h"

#include <QBuffer>
#include <QFont>
#include <QGlyphRun>
#include <QImageWriter>
#include <QPainter>

#include "text/cp1252.h"

namespace tiefbild::output {

QtPngDrawer::QtPngDrawer() = default;
QtPngDrawer::~QtPngDrawer() = default;

std::string QtPngDrawer::Start(const PngLayout& layout) {
    m_layout = layout;
    // m_row restarts so a drawer can be started again. The size check comes before the allocation,
    // so an oversized layout never reaches QImage.
    m_row = 0;
    if (layout.columns <= 0 || layout.cellHeight <= 0 || PngWidth(layout) > kMaxPngSide ||
        PngHeight(layout) > kMaxPngSide) {
        return "a PNG is at most " + std::to_string(kMaxPngSide) + " pixels high and wide";
    }
    m_image = QImage(static_cast<int>(PngWidth(layout)), static_cast<int>(PngHeight(layout)),
                     QImage::Format_Grayscale8);
    // A null image means QImage could not allocate the pixels.
    if (m_image.isNull()) return "no memory for a picture of this size";
    const QColor ink = layout.dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0, 0, 0);
    m_image.fill(layout.dark ? QColor(0x10, 0x10, 0x10) : QColor(0xff, 0xff, 0xff));

    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing);
    if (layout.guides) {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(ink);
        const double r = PngDotRadius(layout);
        for (const bool right : {false, true}) {
            m_painter->drawEllipse(QPointF(PngDotX(layout, right), PngDotY(layout)), r, r);
        }
    }
    // The face the window and the SVG picture use; each glyph is placed at its cell by hand, so
    // kerning, ligatures or a substitute face's own advance cannot move it.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setBold(true);
    font.setPixelSize(PngFontPixels(layout));
    font.setKerning(false);
    m_font = QRawFont::fromFont(font);
    // A code for which the font has no glyph maps to glyph index 0.
    for (int code = 0; code < 256; ++code) {
        const QChar unicode(text::Cp1252ToUnicode(static_cast<unsigned char>(code)));
        const QList<quint32> indexes = m_font.glyphIndexesForString(QString(unicode));
        m_glyphs[static_cast<std::size_t>(code)] = indexes.isEmpty() ? 0 : indexes.front();
    }
    m_painter->setPen(ink);
    return {};
}

void QtPngDrawer::Line(std::string_view cp1252) {
    // Lines after layout.rows, or before a successful Start, are dropped. Characters past
    // layout.columns are cut off.
    if (!m_painter || m_row >= m_layout.rows) return;
    const int row = m_row++;
    const int cell = PngCellWidth(m_layout);
    QList<quint32> indexes;
    QList<QPointF> positions;
    for (std::size_t i = 0; i < cp1252.size() && i < std::size_t(m_layout.columns); ++i) {
        indexes.append(m_glyphs[static_cast<unsigned char>(cp1252[i])]);
        // Each glyph stands at the margin plus its column times the cell width, whatever the
        // font's own advance; with a cell of 10, column 3 lands at margin plus 30.
        positions.append(QPointF(PngMargin(m_layout) + static_cast<double>(i) * cell, 0));
    }
    // An empty line still uses up its row, since m_row was advanced above.
    if (indexes.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    m_painter->drawGlyphRun(QPointF(0, PngBaseline(m_layout, row)), run);
}

QImage QtPngDrawer::Picture() {
    // Ending the painter completes the image. A second call finds no painter and returns the same
    // image.
    if (m_painter) m_painter->end();
    m_painter.reset();
    return m_image;
}

std::string QtPngDrawer::Finish(Sink& sink) {
    Picture();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A null image, left by a failed Start, gives the encoding error.
    if (m_image.isNull() || !writer.write(m_image)) return "the PNG could not be encoded";
    sink.Write(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    return {};
}

QImage DrawStereogram(const PngLayout& layout, const std::vector<std::string>& lines) {
    QtPngDrawer drawer;
    PngLayout sized = layout;
    // The row count comes from the lines given, replacing the layout's own.
    sized.rows = static_cast<int>(lines.size());
    // Any failure in Start yields a null QImage.
    if (!drawer.Start(sized).empty()) return {};
    for (const std::string& line : lines) drawer.Line(line);
    return drawer.Picture();
}

}  // namespace tiefbild::output
