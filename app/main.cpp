// Starts Tiefbild: the application object, the settings file, the desktop adapters and the
// main window, whose start-up sequence does the rest.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/windowarguments.h"
#include "document/filepath.h"
#include "document/files.h"
#include "document/settings.h"
#include "platform/programfiles.h"
#include "platform/qtplatform.h"
#include "ui/window.h"

int main(int argc, char* argv[]) {
    const std::vector<std::string> given(argv + 1, argv + argc);
    const tiefbild::cli::WindowArguments read = tiefbild::cli::ReadWindowArguments(given);
    if (const auto status = tiefbild::cli::AnswerWithoutWindow(read, stdout, stderr)) {
        return *status;
    }
    // Qt sees only what comes before a lone "--"; the rest is the file's name.
    int qtArgc = static_cast<int>(read.qtCount) + 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tiefbild"));
    QApplication::setApplicationVersion(QStringLiteral(TIEFBILD_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tiefbild.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral(TIEFBILD_APP_ID));

    const QString programDir = QCoreApplication::applicationDirPath();
    // An installed copy (its help pages under ../share) never writes beside itself, not even
    // when run as root; a copy in a folder of its own keeps its settings there.
    std::function<bool(const std::filesystem::path&)> canKeep =
        tiefbild::document::CanKeepSettingsIn;
    if (tiefbild::platform::IsInstalledCopy(programDir)) {
        canKeep = [](const std::filesystem::path&) { return false; };
    }
    // Settings kept elsewhere start from those beside the program, where there are any (left
    // there by a run as root, say).
    const std::filesystem::path besideProgram =
        std::filesystem::path(programDir.toStdString()) / tiefbild::document::kSettingsFileName;
    tiefbild::document::Settings settings(
        tiefbild::document::SettingsFileFor(programDir.toStdString(),
                                            tiefbild::document::UserConfigDir(), canKeep),
        tiefbild::document::DiskIniStorage(), besideProgram);
    tiefbild::platform::QtPlatform platform;
    const auto created = tiefbild::ui::MainWindow::Create(platform, settings, programDir);
    tiefbild::ui::MainWindow& window = *created;

    // Taken from argv as bytes, after QApplication took its own options out: a file name that
    // is not valid UTF-8 must still name its file.
    QStringList arguments;
    for (int i = 1; i < qtArgc; ++i) arguments << tiefbild::document::PathText(argv[i]);
    for (const std::string& word : read.after) {
        arguments << tiefbild::document::PathText(word.c_str());
    }
    if (!window.StartUp(arguments)) return 1;
    return QApplication::exec();
}
