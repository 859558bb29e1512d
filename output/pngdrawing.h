// The PNG picture of a stereogram drawn in-process with Qt GUI: the drawing tiefbild-picture does
// for tiefbild-build, for a program that has Qt loaded anyway (the window). The layout is
// pngpicture.h's: whole pixels, each glyph placed at its cell by hand in Liberation Mono bold,
// so a character repeated one period on is the same pixels. Needs a QGuiApplication (fonts).
//   QtPngDrawer d; d.Start(layout); d.Line("abc"); ... d.Finish(sink)   -> a PNG in the sink
//   DrawStereogram(layout, {"abc", "abd"})                               -> the QImage itself
#pragma once

#include <QImage>
#include <QRawFont>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/pngpicture.h"
#include "output/stereogramoutput.h"

class QPainter;

namespace tiefbild::output {

class QtPngDrawer : public PngDrawer {
public:
    QtPngDrawer();
    ~QtPngDrawer() override;
    QtPngDrawer(const QtPngDrawer&) = delete;
    QtPngDrawer& operator=(const QtPngDrawer&) = delete;

    // Empty when the picture could be made; else "no memory for a picture of this size", or
    // the size a PNG cannot have.
    std::string Start(const PngLayout& layout) override;
    void Line(std::string_view cp1252) override;
    // Encodes the picture as PNG into the sink; "the PNG could not be encoded" on failure.
    std::string Finish(Sink& sink) override;
    // Ends the drawing and gives the picture (null before Start or when it failed).
    QImage Picture();

private:
    PngLayout m_layout;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    QRawFont m_font;
    std::array<quint32, 256> m_glyphs{};
    int m_row = 0;
};

// The whole picture of these lines (Windows-1252) at once; a null image when it cannot be made.
QImage DrawStereogram(const PngLayout& layout, const std::vector<std::string>& lines);

}  // namespace tiefbild::output
