// tiefbild-picture, tiefbild-build's helper for PNG pictures (not for people to call): draws the
// stereogram lines it reads on standard input, one per line in Windows-1252 ending in LF, into a
// picture laid out as pngpicture.h says, and writes it as PNG to standard output. tiefbild-build
// stays free of Qt, and so quick to start, for everything else it makes.
//   tiefbild-picture --columns 80 --rows 20 --period 15 --cell-height 29 [--dark] [--no-guides]
// It says nothing: tiefbild-build words its exit status. 0 done, 2 bad arguments, 3 no memory for
// the picture, 4 the PNG could not be written.
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "output/pngdrawing.h"
#include "output/sink.h"

namespace {

using namespace tiefbild::cli;
using namespace tiefbild::output;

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

    QtPngDrawer drawer;
    if (!drawer.Start(layout).empty()) return kNoMemory;
    std::string line;
    for (int row = 0; row < layout.rows; ++row) {
        line.clear();
        for (int c; (c = std::getchar()) != EOF && c != '\n';) line += static_cast<char>(c);
        drawer.Line(line);
    }
    StreamSink out(stdout);
    if (!drawer.Finish(out).empty() || !out.Finish()) return kNotWritten;
    return 0;
}
