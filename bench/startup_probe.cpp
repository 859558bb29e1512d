// One start of a window, for tiefbild-startup-bench: `tiefbild-startup-probe window SETTINGS`
// starts the program's main window as the program does (the application object, the settings
// file SETTINGS, the desktop adapters, the window's start-up sequence); `tiefbild-startup-probe
// bare` starts a bare Qt editor window, maximised like the program's: a QMainWindow with a menu
// and a QPlainTextEdit showing a line of text (so that it loads a font, as every editor does);
// `empty` an empty QMainWindow, the floor of a Qt start. Each ends the process at once
// when the window's first frame has been painted and handed to the screen, so that the time from
// the process's start to its end is the time to the first frame.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/settings.h"
#include "platform/qtplatform.h"
#include "ui/window.h"

namespace {

// Ends the process after the event that paints `window` for the first time: the paint event is
// sent from inside the window's update, and the zero timer runs once that update, flush included,
// is done. Destructors are skipped, as a program that has shown its window has not run them yet.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& window) : m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && watched == &m_window && event->type() == QEvent::Paint) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget& m_window;
    bool m_seen = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    const bool empty = argc == 2 && std::strcmp(argv[1], "empty") == 0;
    const bool bare = argc == 2 && std::strcmp(argv[1], "bare") == 0;
    const bool window = argc == 3 && std::strcmp(argv[1], "window") == 0;
    if (!empty && !bare && !window) {
        std::fprintf(stderr, "usage: tiefbild-startup-probe empty | bare | window SETTINGS-FILE\n");
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (empty || bare) {
        QMainWindow plain;
        if (bare) {
            plain.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
            plain.setCentralWidget(new QPlainTextEdit(QStringLiteral("1111222233334444")));
        }
        FirstPaint watch(plain);
        plain.installEventFilter(&watch);
        plain.showMaximized();
        return QApplication::exec();
    }
    // As app/main.cpp does, with the settings file given.
    QApplication::setApplicationName(QStringLiteral("Tiefbild"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tiefbild.svg")));
    tiefbild::document::Settings settings(argv[2]);
    tiefbild::platform::QtPlatform platform;
    const auto created = tiefbild::ui::MainWindow::Create(platform, settings,
                                                          QCoreApplication::applicationDirPath());
    FirstPaint watch(*created);
    created->installEventFilter(&watch);
    if (!created->StartUp({})) return 1;
    return QApplication::exec();
}
