// The text printer on a QPrinter: lines of text in one font, top to bottom inside the page
// layout's paint rectangle, flowing onto a new page when the next line would not fit. Painting
// starts with the first output, and EndDoc() always finishes a valid document (one empty page
// when nothing was printed); after EndDoc() every call does nothing. The QPrinter is owned here,
// so a print job's settings live exactly as long as the job.
#pragma once

#include <QFont>
#include <QPainter>
#include <memory>

#include "platform/platform.h"

class QPrinter;

namespace tiefbild::platform {

class QtPrinter : public Printer {
public:
    explicit QtPrinter(std::unique_ptr<QPrinter> printer);
    ~QtPrinter() override;

    QtPrinter(const QtPrinter&) = delete;
    QtPrinter& operator=(const QtPrinter&) = delete;

    // Refuses a family the desktop can only replace by an unrelated face; Courier New is
    // satisfied by its metric-compatible substitutes.
    bool SetFont(const QString& family, double points, bool bold) override;
    void PrintLine(const QString& text) override;
    void NewPage() override;
    void EndDoc() override;

    QPrinter& Device() { return *m_printer; }

private:
    // Starts painting on first use; false when the printer cannot be painted on.
    bool Begin();
    void DrawLine(const QString& line);

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;  // declared after the printer: ends before the printer goes
    QFont m_font;
    bool m_hasFont = false;
    bool m_started = false;
    bool m_ended = false;
    qreal m_y = 0;  // top of the next line, in device pixels from the paint rectangle's top
};

}  // namespace tiefbild::platform
