#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/mapcommand.h"

namespace {

// Qt's own notes (a missing runtime directory, font substitutions) are not the tool's business;
// standard error carries its one line of failure. Only Qt's fatal errors still get through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "tiefbild-map: %s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietQtMessages);
    // Letters are drawn into pictures only, so the offscreen platform serves on any machine, with
    // or without a display, whatever QT_QPA_PLATFORM says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;  // Qt must not take options meant for the tool
    QGuiApplication app(qtArgc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tiefbild::cli::RunMap(args, stdin, stdout, stderr);
}
