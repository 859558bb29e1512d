#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/mapcommand.h"
#include "cli/version.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Where the tool's own lines go: the standard error it was started with.
std::FILE* g_messages = stderr;

// Qt's own notes (a missing runtime directory, font substitutions) are not the tool's business;
// standard error carries its one line of failure. Only Qt's fatal errors still get through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(g_messages, "tiefbild-map: %s\n", qPrintable(message));
}

// A standard descriptor the tool was started without would be taken by the next file Qt opens
// (an event descriptor, a font), and the map written into that. Each is held by /dev/null opened
// the wrong way round instead, so that using it fails as a closed one does (EBADF).
void HoldClosedStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this one, as those below it are open.
            open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        }
    }
}

// The libraries below Qt write to descriptor 2 on their own (libpng prints "libpng error: ..."
// before it hands the error back to Qt), which no message handler catches. So the tool keeps a
// copy of its standard error for its own lines and points descriptor 2 at /dev/null. Where that
// cannot be done (no standard error to copy, no /dev/null), the libraries keep theirs.
std::FILE* KeepStandardErrorForOurselves() {
    const int own = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (own < 0) return stderr;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::FILE* messages = fdopen(own, "w");
    if (null < 0 || messages == nullptr || dup2(null, STDERR_FILENO) < 0) {
        if (null >= 0) close(null);
        if (messages != nullptr) {
            std::fclose(messages);
        } else {
            close(own);
        }
        return stderr;
    }
    close(null);
    std::setvbuf(messages, nullptr, _IONBF, 0);  // as unbuffered as standard error
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<long>(own)));
#endif
    return messages;
}

}  // namespace

int main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    g_messages = KeepStandardErrorForOurselves();
    qInstallMessageHandler(QuietQtMessages);
    // Letters are drawn into pictures only, so the offscreen platform serves on any machine, with
    // or without a display, whatever QT_QPA_PLATFORM says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto status = tiefbild::cli::AnswerVersion("tiefbild-map", args, stdout, g_messages)) {
        return *status;
    }
    int qtArgc = 1;  // Qt must not take options meant for the tool
    QGuiApplication app(qtArgc, argv);
    return tiefbild::cli::RunMap(args, stdin, stdout, g_messages);
}
