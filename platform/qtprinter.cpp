#include "platform/qtprinter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QStringList>

#include "platform/fonts.h"

namespace tiefbild::platform {
namespace {

// CR LF, a lone CR and a lone LF each end a line; the text after the last break is a line too,
// so "" gives one empty line and "a\r\n" gives "a" and "".
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

}  // namespace

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

QtPrinter::~QtPrinter() {
    // A job dropped without EndDoc() must not leave a half-written file behind.
    if (m_started) EndDoc();
}

bool QtPrinter::SetFont(const QString& family, double points, bool bold) {
    QFont font(family);  // no style hint: a hint would let fontconfig pick another face
    font.setPointSizeF(points);
    font.setBold(bold);
    const QFontInfo info(font);
    if (!IsFaceFor(family, ResolvedFont{info.family(), info.fixedPitch()})) return false;
    m_font = font;
    m_hasFont = true;
    if (m_painter.isActive()) m_painter.setFont(m_font);
    return true;
}

bool QtPrinter::Begin() {
    if (m_ended) return false;
    if (m_started) return m_painter.isActive();
    m_started = true;
    if (!m_painter.begin(m_printer.get())) return false;
    if (m_hasFont) m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
    m_y = 0;
    return true;
}

void QtPrinter::DrawLine(const QString& line) {
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const qreal pageHeight =
        m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height();
    // Only a line with something on it opens a page: the empty line after a text's last line
    // break must not leave a blank page behind a text that fills its page exactly.
    if (!line.isEmpty()) {
        if (m_y > 0 && m_y + metrics.height() > pageHeight) {
            m_printer->newPage();
            m_y = 0;
        }
        m_painter.drawText(QPointF(0, m_y + metrics.ascent()), line);
    }
    m_y += metrics.lineSpacing();
}

void QtPrinter::PrintLine(const QString& text) {
    if (!Begin()) return;
    for (const QString& line : SplitLines(text)) DrawLine(line);
}

void QtPrinter::NewPage() {
    if (!Begin()) return;
    m_printer->newPage();
    m_y = 0;
}

void QtPrinter::EndDoc() {
    if (m_ended) return;
    Begin();  // a job without output still becomes a valid document
    m_ended = true;
    if (m_painter.isActive()) m_painter.end();
}

}  // namespace tiefbild::platform
