// The Tools menu: the stereogram exported as a picture, a page or text; depth maps from words
// and pictures; stereograms read back into depth maps; how stereograms are built and looked at
// (viewing choices, guide dots); and what File > Open makes of a file that is no depth map.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "document/filepath.h"
#include "document/viewing.h"
#include "engine/reveal.h"
#include "maps/mapmaker.h"
#include "output/pngdrawing.h"
#include "output/sink.h"
#include "output/stereogramoutput.h"
#include "text/cp1252.h"
#include "text/strings.h"
#include "ui/exportdialog.h"
#include "ui/failures.h"
#include "ui/filekind.h"
#include "ui/guidedots.h"
#include "ui/mainwindow.h"
#include "ui/picturedialog.h"
#include "ui/textbox.h"
#include "ui/viewingdialog.h"
#include "ui/windowtools.h"
#include "ui/wordsdialog.h"

namespace tiefbild::ui {

namespace {

// The lines of a text whose lines end in CR LF (the last one may lack it).
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

// The stereogram forms of the export types.
output::Form FormOf(document::ExportType type) {
    switch (type) {
        case document::ExportType::Png:
            return output::Form::Png;
        case document::ExportType::Svg:
            return output::Form::Svg;
        case document::ExportType::Page:
            return output::Form::Page;
        default:
            return output::Form::Text;
    }
}

// Reveal takes a file's lines as tiefbild-build --reveal does: lines end at CR LF, LF or a lone
// CR, a UTF-8 byte order mark is dropped, and each line that is UTF-8 is read as such, any other
// as Windows-1252.
std::vector<std::u32string> StereogramLines(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<std::u32string> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        lines.push_back(text::LineCharacters(line));
        if (end == std::string_view::npos) break;
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        bytes.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

// A name ending in .png, .svg or .html picks its type, as tiefbild-build -o does, whatever type
// the dialog showed; a text file keeps the text type chosen (UTF-8 unless Windows-1252 was).
document::ExportType TypeForName(const QString& path, document::ExportType chosen) {
    using document::ExportType;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return ExportType::Png;
    if (suffix == QLatin1String("svg")) return ExportType::Svg;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return ExportType::Page;
    if (suffix == QLatin1String("txt") && chosen != ExportType::TextWindows1252) {
        return ExportType::TextUtf8;
    }
    return chosen;
}

}  // namespace

// ---- Export ---------------------------------------------------------------------------------

void MainWindowImpl::Export() {
    document::ExportChoices choices = document::ReadExport(m_settings);
    int type = static_cast<int>(choices.type);
    platform::FileDialogOptions options;
    options.title = T(Text::ExportTitle);
    options.filter = T(Text::ExportFilter);
    options.save = true;
    options.chosenType = &type;
    options.defaultExtension = QString::fromLatin1(document::ExtensionOf(choices.type));
    const QString folder = document::PathText(choices.folder);
    options.fileName = folder.isEmpty()
                           ? QString()
                           : folder + QStringLiteral("/tiefbild.") + options.defaultExtension;
    const std::optional<QString> path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return;
    choices.type = TypeForName(*path, static_cast<document::ExportType>(
                                          std::clamp(type, 0, document::kExportTypeCount - 1)));
    choices.folder = document::FilePath(QFileInfo(*path).absolutePath()).native();
    if (FormOf(choices.type) != output::Form::Text) {
        m_exportDialog->Offer(choices);
        m_exportDialog->Forget();
        m_runModal(*m_exportDialog);
        if (!m_exportDialog->Accepted()) return;
        choices = m_exportDialog->Chosen();
    }
    ReportSettingsWrite(document::WriteExport(m_settings, choices), false);
    WriteExport(*path, choices);
}

bool MainWindowImpl::WriteExport(const QString& path, const document::ExportChoices& choices) {
    const std::vector<std::string_view> lines = LinesOf(m_document.Stereogram());
    output::FileSink sink(*m_files, document::FilePath(path));
    auto failed = [&](const QString& reason) {
        Report({T(Text::SaveFailed).arg(path, reason), T(Text::SaveFailedTitle)});
        return false;
    };
    auto sinkFailed = [&] {
        Report(failure::SaveFailed(path, *sink.Failure()));
        return false;
    };
    if (sink.Failure()) return sinkFailed();
    if (choices.type == document::ExportType::TextWindows1252) {
        // The box's own bytes, as the program's text files are.
        for (const std::string_view line : lines) {
            sink.Write(line);
            sink.Write("\r\n");
        }
        return sink.Finish() || sinkFailed();
    }
    output::StereogramFacts facts;
    // As wide as the longest line, as tiefbild-build's are as wide as the lines it builds.
    facts.columns = 0;
    for (const std::string_view line : lines) {
        facts.columns = std::max(facts.columns, static_cast<int>(line.size()));
    }
    facts.rows = static_cast<int>(lines.size());
    facts.period = m_builtPeriod > 0 ? m_builtPeriod : m_viewing.period;
    facts.crossed = m_builtPeriod > 0 ? m_builtCrossed : m_viewing.crossed;
    facts.guides = choices.guides;
    facts.dark = choices.dark;
    facts.cellHeight = choices.cellHeight;
    facts.title = choices.title;
    facts.language = text::LanguageBase() == text::kGermanBase ? output::PageLanguage::German
                                                               : output::PageLanguage::English;
    facts.crlf = choices.type == document::ExportType::TextUtf8;
    output::QtPngDrawer drawer;
    const std::unique_ptr<output::StereogramOutput> out =
        output::MakeOutput(FormOf(choices.type), facts, sink, &drawer);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorRestore {
        ~CursorRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (!out->Begin()) {
        return out->Problem().empty() ? sinkFailed()
                                      : failed(QString::fromStdString(out->Problem()));
    }
    for (const std::string_view line : lines) {
        if (out->Failed()) break;
        out->Line(line);
    }
    if (!out->Finish()) {
        return out->Problem().empty() ? sinkFailed()
                                      : failed(QString::fromStdString(out->Problem()));
    }
    return true;
}

// ---- Depth maps from words and pictures -----------------------------------------------------

bool MainWindowImpl::PutDepthMap(const std::vector<std::string>& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += rows[i];
    }
    if (!InputFits(0, m_document.DepthMap().size(), text)) return false;
    m_document.ReplaceDepthMap(std::move(text));
    return true;
}

void MainWindowImpl::MapFromWords() {
    m_wordsDialog->Forget();
    m_runModal(*m_wordsDialog);
    if (!m_wordsDialog->Accepted()) return;
    const maps::MapResult result =
        maps::MapFromText(m_wordsDialog->Lines(), m_wordsDialog->Options());
    if (result.error != maps::MapError::None) {
        Report({T(Text::NoLetters), T(Text::WordsTitle)});
        return;
    }
    PutDepthMap(result.rows);
}

void MainWindowImpl::MapFromPicture() {
    platform::FileDialogOptions options;
    options.title = T(Text::PictureTitle);
    options.filter = T(Text::PictureFilter);
    options.fileName = m_lastFileName;
    const std::optional<QString> path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return;
    m_lastFileName = *path;
    MakeMapFromPicture(*path);
}

void MainWindowImpl::MakeMapFromPicture(const QString& path) {
    m_pictureDialog->ShowFile(QFileInfo(path).fileName());
    m_pictureDialog->Forget();
    m_runModal(*m_pictureDialog);
    if (!m_pictureDialog->Accepted()) return;
    auto refuse = [&](const QString& why) {
        Report({T(Text::PictureNotRead).arg(path, why), T(Text::PictureTitle)});
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(file.errorString());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const maps::MapResult result = maps::MapFromPicture(file, m_pictureDialog->Options());
    QApplication::restoreOverrideCursor();
    switch (result.error) {
        case maps::MapError::None:
            PutDepthMap(result.rows);
            return;
        case maps::MapError::NotAPicture:
        case maps::MapError::NoLetters:
            refuse(T(Text::NotAPicture));
            return;
        case maps::MapError::TooLarge:
            refuse(T(Text::PictureTooLarge));
            return;
        case maps::MapError::BadPicture:
            refuse(QString::fromStdString(result.detail));
            return;
        case maps::MapError::TooManyRows:
            refuse(T(Text::PictureTooTall).arg(QLocale().toString(maps::kMaxMapRows)));
            return;
    }
}

// ---- Reveal ---------------------------------------------------------------------------------

void MainWindowImpl::RevealFile() {
    platform::FileDialogOptions options;
    options.title = T(Text::RevealTitle);
    options.filter = T(Text::RevealFilter);
    options.fileName = m_lastFileName;
    const std::optional<QString> path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return;
    m_lastFileName = *path;
    // Reveal reads lines of up to 4096 characters: a text that is any longer than the
    // stereogram box holds is no stereogram the window could show.
    const document::FileBytes file =
        m_files->Read(document::FilePath(*path),
                      static_cast<std::uint64_t>(document::kStereogramLimits.characters) * 4);
    if (file.error) {
        Report(failure::LoadFailed(*file.error));
        return;
    }
    RevealText(file.bytes, m_viewing.crossed);
}

void MainWindowImpl::RevealBox() {
    // The box holds Windows-1252 bytes; a text that happens to be valid UTF-8 as bytes would be
    // taken for UTF-8, so each byte is turned into its character here.
    std::string utf8 = text::Cp1252ToUtf8(m_document.Stereogram());
    RevealText(utf8, m_builtPeriod > 0 ? m_builtCrossed : m_viewing.crossed);
}

void MainWindowImpl::RevealText(std::string_view bytes, bool crossed) {
    std::vector<std::u32string> lines = StereogramLines(bytes);
    std::optional<std::size_t> tooLong;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > static_cast<std::size_t>(engine::kMaxRevealLine)) {
            // The lines before it are read as if the text ended there.
            tooLong = i + 1;
            lines.resize(i);
            break;
        }
    }
    std::vector<std::string> rows;
    // Another program's stereogram for crossed eyes reads as a parallel one of the map turned
    // round, so the viewer's choice of Crossed is followed. Parallel leaves reveal to work out
    // the viewing: this program's crossed lines carry a mark it knows.
    engine::RevealOptions options;
    if (crossed) options.viewing = engine::Viewing::Cross;
    engine::RevealStream stream(
        options, [&](const engine::RevealedRow& row) { rows.push_back(row.depths); });
    for (std::u32string& line : lines) stream.Feed(std::move(line));
    stream.Finish();
    const engine::RevealSummary& summary = stream.Summary();
    if (summary.lines == summary.blankLines || summary.reading.period == 0) {
        m_platform.MessageBox(this, T(Text::RevealNothing), T(Text::RevealTitle),
                              platform::MessageIcon::Information, platform::MessageButtons::Ok);
        return;
    }
    if (!PutDepthMap(rows)) return;
    const engine::Reading& reading = summary.reading;
    const QLocale locale(text::LanguageBase() == text::kGermanBase ? QLocale::German
                                                                   : QLocale::English);
    const double share = summary.columns == 0 ? 0.0
                                              : 100.0 * static_cast<double>(summary.fitting) /
                                                    static_cast<double>(summary.columns);
    QString found = T(Text::RevealFound)
                        .arg(reading.period)
                        .arg(T(reading.viewing == engine::Viewing::Cross ? Text::RevealCrossed
                                                                         : Text::RevealParallel))
                        .arg(T(reading.side == engine::CopySide::Right ? Text::RevealFromRight
                                                                       : Text::RevealFromLeft))
                        .arg(locale.toString(share, 'f', 1) + QStringLiteral(" %"));
    if (tooLong) {
        found += QStringLiteral("\r\n") +
                 T(Text::RevealLineTooLong).arg(*tooLong).arg(engine::kMaxRevealLine);
    }
    m_platform.MessageBox(this, found, T(Text::RevealTitle), platform::MessageIcon::Information,
                          platform::MessageButtons::Ok);
}

void MainWindowImpl::Viewing() {
    m_viewingDialog->Offer(m_viewing);
    m_runModal(*m_viewingDialog);
    const std::optional<document::ViewingChoices>& chosen = m_viewingDialog->Result();
    if (!chosen || *chosen == m_viewing) return;
    // The choice holds for this run also when the settings file cannot keep it.
    m_viewing = *chosen;
    ReportSettingsWrite(document::WriteViewing(m_settings, m_viewing), false);
}

void MainWindowImpl::ToggleGuideDots() {
    m_viewing.guideDots = !m_viewing.guideDots;
    ReportSettingsWrite(document::WriteViewing(m_settings, m_viewing), false);
    RefreshGuideDots();
}

void MainWindowImpl::RefreshGuideDots() {
    if (!m_guideDots) return;
    const std::string& stereogram = m_document.Stereogram();
    const std::size_t lineEnd = stereogram.find_first_of("\r\n");
    const int columns =
        static_cast<int>(lineEnd == std::string::npos ? stereogram.size() : lineEnd);
    // A stereogram pasted rather than built is taken to have the chosen period.
    const int period = m_builtPeriod > 0 ? m_builtPeriod : m_viewing.period;
    m_guideDots->Show(m_viewing.guideDots && columns > period, period, columns);
}

bool MainWindowImpl::MayOpenAsDepthMap(const QString& path) {
    switch (KindOfFile(path)) {
        case FileKind::Other:
            Report({T(Text::NotOpenable).arg(path), T(Text::OpenTitle)});
            return false;
        case FileKind::Picture:
            // A picture is offered as the source of a depth map instead of being loaded as one.
            MakeMapFromPicture(path);
            return false;
        case FileKind::Text:
        case FileKind::Unreadable:
            break;
    }
    return true;
}

}  // namespace tiefbild::ui
