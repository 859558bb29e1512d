// The stereogram's forms behind one interface: plain text, a web page (htmlpage.h), an SVG
// picture (svgpicture.h) and a PNG picture (pngpicture.h). The caller chooses the form once,
// hands it the facts of the layout and a Sink (sink.h: standard output, a file replaced whole,
// memory), and then gives it the built lines one by one, as Windows-1252 bytes (the engine's
// LineBuilder output, or the lines the window shows converted back); the form writes its head
// before the first line and its tail at Finish, and holds no more than a block of output, so an
// output of any length takes little memory. Plain text and the page are UTF-8 with LF or CR LF.
// A PNG picture is drawn by a PngDrawer: tiefbild-build hands in the helper program
// (picturerenderer.h, no Qt in the builder), the window the in-process drawing of
// pngdrawing.h; both draw the same pixels.
//   facts {columns 80, rows 2, period 15}; Form::Text; lines "ab", "cd"  -> "ab\ncd\n"
//   Form::Page -> "<!DOCTYPE html>" ... "<pre>\nab\ncd\n</pre>" ... "</html>\n"
//   Form::Svg  -> "<?xml" ... "<text x=\"58\" y=\"139.2\" ...>ab</text>" ... "</svg>\n"
// The bytes are exactly those tiefbild-build writes for the same lines and options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "output/htmlpage.h"
#include "output/picturelayout.h"
#include "output/sink.h"

namespace tiefbild::output {

enum class Form { Text, Page, Svg, Png };

// What the forms need to know besides the lines.
struct StereogramFacts {
    int columns = 80;                // characters of the longest line
    int rows = 0;                    // the number of lines: SVG and PNG need it before the first
    int period = 15;                 // the background period in columns: the guide dots' distance
    bool guides = true;              // page and pictures
    bool crossed = false;            // built for crossed eyes: the page's hint says so
    std::string title = "Tiefbild";  // the page's, UTF-8
    PageLanguage language = PageLanguage::English;
    bool dark = false;    // pictures: light text on a dark ground
    int cellHeight = 29;  // pictures: a line's height in pixels
    bool crlf = false;    // text and page: lines end in CR LF
};

PictureLayout LayoutOf(const StereogramFacts& facts);

// What a form asks of its caller, so that a caller tests the form once.
struct FormNeeds {
    bool rowsFirst = false;  // the number of lines before the first (the pictures' size)
    bool binary = false;     // bytes that are no text (PNG): not for a terminal
    bool drawer = false;     // a PngDrawer
    // The most lines it takes at this layout (a PNG's height is bounded); SIZE_MAX for any.
    std::size_t maxRows = SIZE_MAX;
};

FormNeeds NeedsOf(Form form, const PictureLayout& layout);

// Draws a PNG picture line by line and writes it to a sink.
class PngDrawer {
public:
    virtual ~PngDrawer() = default;
    // Empty when it is ready for the lines; else why not.
    virtual std::string Start(const PictureLayout& layout) = 0;
    // One line of Windows-1252 characters; the drawer takes exactly the layout's rows.
    virtual void Line(std::string_view cp1252) = 0;
    // Writes the picture to the sink. Empty when all of it reached the sink, or when the sink
    // failed (its Failure() says why); else the drawer's own problem.
    virtual std::string Finish(Sink& sink) = 0;
};

class StereogramOutput {
public:
    virtual ~StereogramOutput() = default;
    // Writes what comes before the first line. False when the form cannot start (Problem()).
    virtual bool Begin() = 0;
    virtual void Line(std::string_view cp1252) = 0;
    // Writes what comes after the last line and finishes the sink. False on any failure: then
    // Problem() holds the form's own reason, or is empty when the sink failed.
    virtual bool Finish() = 0;
    // True once the sink failed: further lines would be lost, so a caller may stop early.
    virtual bool Failed() const = 0;
    const std::string& Problem() const { return m_problem; }

protected:
    std::string m_problem;
};

// `drawer` is used by Form::Png only and must outlive the output.
std::unique_ptr<StereogramOutput> MakeOutput(Form form, const StereogramFacts& facts, Sink& sink,
                                             PngDrawer* drawer = nullptr);

}  // namespace tiefbild::output
