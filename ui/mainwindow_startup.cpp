// Start-up and shut-down, help and the About box.
#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <stdexcept>

#include "platform/fonts.h"
#include "platform/programfiles.h"
#include "text/strings.h"
#include "ui/aboutbox.h"
#include "ui/changeleveldialog.h"
#include "ui/failures.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

namespace {

// A start-up statement that failed, with the number and description the report shows.
struct StartUpFailure {
    int number;
    QString description;
};

}  // namespace

bool MainWindowImpl::StartUp(const QStringList& arguments) {
    auto guarded = [this](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const StartUpFailure& f) {
            Report(failure::StartUp(f.number, f.description));
        } catch (const std::exception& e) {
            Report(failure::StartUp(5, QString::fromLocal8Bit(e.what())));
        }
    };

    // 1. Help set-up.
    guarded([this] { m_helpRoot = platform::HelpRoot(m_programDir); });
    // 2. The settings read buffer lives inside the settings reader.
    // 3. Language; the base is German until a number that fits says otherwise.
    text::SetLanguageBase(text::kGermanBase);
    guarded([this] {
        if (!ReadLanguage()) throw StartUpFailure{6, QStringLiteral("Overflow")};
    });
    // The viewing choices, which the build and the guide dots follow.
    guarded([this] { m_viewing = document::ReadViewing(m_settings); });
    guarded([this] {
        if (text::LanguageBase() != text::kGermanBase) return;
        auto translator = std::make_unique<QTranslator>(this);
        if (translator->load(QStringLiteral("qtbase_de"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QApplication::installTranslator(translator.release());
        }
    });
    // 4. Font check: without Courier New (or a face made to its measure) the columns of a
    // stereogram do not line up.
    if (!platform::IsCourierNewCompatible(m_platform.ResolveFont(QStringLiteral("Courier New")))) {
        Report(failure::CourierNewMissing(QStringLiteral("Tiefbild")));
        EndProgram();
        return false;
    }
    // 5. The input box is 67 blanks wide.
    guarded([this] {
        const double px = QFontMetricsF(font()).horizontalAdvance(QString(67, QLatin1Char(' ')));
        m_geometry.SetInputWidth(PixelsToTwips(static_cast<int>(px + 0.5), logicalDpiX()));
    });
    // 6. Centre the window at its design size.
    guarded([this] {
        const double dpi = logicalDpiY();
        resize(TwipsToPixels(8070, dpi), TwipsToPixels(4755, dpi) + menuBar()->sizeHint().height());
        CentreOnScreen(*this);
    });
    // 7. The toolbar is flat (its buttons are raised only under the mouse) since creation.
    // 8. Toolbar buttons that need a depth map or a stereogram.
    guarded([this] { RefreshCommands(); });
    // 9. Show the window.
    guarded([this] {
        showMaximized();
        LayOut();
    });
    // 10. Menu items that need a depth map or a stereogram.
    guarded([this] { RefreshCommands(); });
    // 11. The About box shows the window's icon.
    guarded([this] { m_about->SetIcon(windowIcon()); });
    // 12. Recent files.
    guarded([this] { RefreshRecentMenu(); });
    // 13. Captions.
    guarded([this] { ApplyCaptions(); });
    // 14. The change-level dialog's first row follows its labels' new widths.
    guarded([this] { m_change->RelayoutSingleRow(); });
    // 15. The file named on the command line, taken as a whole.
    guarded([this, &arguments] {
        const QString commandLine = arguments.join(QLatin1Char(' '));
        // A relative path means the folder the program was started in; kept relative it would
        // name another file once the recent list offers it from somewhere else.
        if (!commandLine.trimmed().isEmpty()) LoadDepthFile(AbsoluteFromStartFolder(commandLine));
    });
    return true;
}

QString MainWindowImpl::HelpFile() const {
    const QString language =
        text::LanguageBase() == text::kGermanBase ? QStringLiteral("de") : QStringLiteral("en");
    return m_helpRoot + QLatin1Char('/') + language + QStringLiteral("/index.html");
}

void MainWindowImpl::ShowHelp(platform::HelpCommand command, platform::HelpTopic topic) {
    m_platform.Help(this, HelpFile(), command, topic);
}

void MainWindowImpl::About() { m_runModal(*m_about); }

void MainWindowImpl::Exit() {
    if (!m_document.IsModified() || !AskSaveChanges(T(Text::ExitTitle))) EndProgram();
}

void MainWindowImpl::EndProgram() {
    m_ended = true;
    m_platform.EndProgram();
}

}  // namespace tiefbild::ui
