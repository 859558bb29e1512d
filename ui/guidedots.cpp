#include "ui/guidedots.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "ui/textbox.h"

namespace tiefbild::ui {

namespace {

// The strip's height and the dots' diameter, in units of the box's line height.
constexpr double kStripLines = 1.2;
constexpr double kDotLines = 0.6;

}  // namespace

GuideDots::GuideDots(TextBox& box) : QWidget(&box), m_box(box) {
    setObjectName(QStringLiteral("Fuehrungspunkte"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // The dots move with the text's columns: on scrolling, resizing and a new font.
    box.installEventFilter(this);
    connect(box.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(&box, &QPlainTextEdit::textChanged, this, [this] { update(); });
}

void GuideDots::Show(bool on, int period, int columns) {
    m_period = period;
    m_columns = columns;
    const bool shown = on && period > 0 && columns > 0;
    m_box.SetTopStrip(shown ? static_cast<int>(m_box.fontMetrics().height() * kStripLines) : 0);
    setVisible(shown);
    Place();
    update();
}

bool GuideDots::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_box &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        if (isVisible()) {
            m_box.SetTopStrip(static_cast<int>(m_box.fontMetrics().height() * kStripLines));
        }
        Place();
    }
    return QWidget::eventFilter(watched, event);
}

void GuideDots::Place() {
    // Over the text area, between the frame and the viewport's top.
    const QRect text = m_box.viewport()->geometry();
    const int height = std::max(0, text.top() - m_box.frameWidth());
    setGeometry(text.left(), m_box.frameWidth(), text.width(), height);
}

int GuideDots::ColumnCentre(int column) const {
    QTextCursor cursor(m_box.document());
    const QTextBlock first = m_box.document()->firstBlock();
    const int inLine = std::clamp(column, 0, std::max(0, first.length() - 1));
    cursor.setPosition(first.position() + inLine);
    const int left = m_box.cursorRect(cursor).left();
    // Past the end of a short first line the columns go on at the same width.
    const int cell = m_box.fontMetrics().horizontalAdvance(QLatin1Char('M'));
    return left + (column - inLine) * cell + cell / 2;
}

std::pair<int, int> GuideDots::DotCentres() const {
    if (!isVisible()) return {};
    const int left = m_columns / 2 - m_period / 2;
    return {ColumnCentre(left), ColumnCentre(left + m_period)};
}

void GuideDots::paintEvent(QPaintEvent*) {
    const auto [left, right] = DotCentres();
    QPainter painter(this);
    // The strip belongs to the box: its background, its text colour for the dots.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Text));
    const double diameter = m_box.fontMetrics().height() * kDotLines;
    const double y = height() / 2.0;
    for (const int x : {left, right}) {
        painter.drawEllipse(QPointF(x, y), diameter / 2, diameter / 2);
    }
    if (left == right) return;
}

}  // namespace tiefbild::ui
