// The stereogram as an SVG picture: dark text on a light ground (light on dark with `dark`), a
// margin around it and, unless left out, two guide dots above it, one background period apart
// and centred, which the viewer fuses into three before the picture appears. Every line is one
// <text> element at the same x in the program's monospace face (Liberation Mono bold, then
// Courier New, then any monospace) with its blanks kept (xml:space and white-space), and each
// line's textLength fixes its width to its characters times the face's advance, so the columns
// line up even in a viewer that puts another monospace face in its place. The picture's size
// must be known before the first line: SvgHead() takes the rows and the longest line's columns,
// then SvgLine() writes each line and SvgTail() closes the picture, so no more than one line is
// held. A cell is cellHeight pixels tall and 0.6 of its font size wide (Liberation Mono's
// advance); the default makes a stereogram of 80 columns about 1200 pixels wide.
//   SvgLine({}, 0, "a<b")
//     -> "<text x=\"58\" y=\"139.2\" textLength=\"45.4\" lengthAdjust=\"spacing\">a&lt;b</text>\n"
#pragma once

#include <string>
#include <string_view>

#include "output/picturelayout.h"

namespace tiefbild::output {

using SvgLayout = PictureLayout;

// The width of a cell, and the picture's size in pixels.
double SvgCellWidth(const SvgLayout& layout);
double SvgWidth(const SvgLayout& layout);
double SvgHeight(const SvgLayout& layout);

// Everything up to the first line: the root element, the ground, the guide dots and the group
// that sets the face of the lines.
std::string SvgHead(const SvgLayout& layout);

// Line `row` (0-based) of Windows-1252 characters, escaped as XML needs.
std::string SvgLine(const SvgLayout& layout, int row, std::string_view cp1252);

// Everything after the last line.
std::string SvgTail();

}  // namespace tiefbild::output
