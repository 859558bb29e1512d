// Starts Tiefbild: the application object, the settings file, the desktop adapters and the
// main window, whose start-up sequence does the rest.
#include <QApplication>
#include <QIcon>
#include <functional>

#include "document/files.h"
#include "document/settings.h"
#include "platform/programfiles.h"
#include "platform/qtplatform.h"
#include "ui/mainwindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tiefbild"));
    QApplication::setApplicationVersion(QStringLiteral(TIEFBILD_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tiefbild.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tiefbild"));

    const QString programDir = QCoreApplication::applicationDirPath();
    // An installed copy (its help pages under ../share) never writes beside itself, not even
    // when run as root; a copy in a folder of its own keeps its settings there.
    std::function<bool(const std::filesystem::path&)> canKeep =
        tiefbild::document::CanKeepSettingsIn;
    if (tiefbild::platform::IsInstalledCopy(programDir)) {
        canKeep = [](const std::filesystem::path&) { return false; };
    }
    tiefbild::document::Settings settings(tiefbild::document::SettingsFileFor(
        programDir.toStdString(), tiefbild::document::UserConfigDir(), canKeep));
    tiefbild::platform::QtPlatform platform;
    tiefbild::ui::MainWindow window(platform, settings, programDir);

    // Taken from argv as bytes, after QApplication took its own options out: a file name that
    // is not valid UTF-8 must still name its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << tiefbild::document::PathText(argv[i]);
    if (!window.StartUp(arguments)) return 1;
    return QApplication::exec();
}
