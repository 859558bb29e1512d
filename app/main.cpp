// Starts Tiefbild: the application object, the settings file, the desktop adapters and the
// main window, whose start-up sequence does the rest.
#include "document/settings.h"
#include "platform/qtplatform.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tiefbild"));
    QApplication::setApplicationVersion(QStringLiteral(TIEFBILD_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tiefbild.svg")));

    const QString programDir = QCoreApplication::applicationDirPath();
    tiefbild::document::Settings settings(tiefbild::document::SettingsFileFor(
        programDir.toStdString(), tiefbild::document::UserConfigDir()));
    tiefbild::platform::QtPlatform platform;
    tiefbild::ui::MainWindow window(platform, settings, programDir);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!window.StartUp(arguments)) return 1;
    return QApplication::exec();
}
