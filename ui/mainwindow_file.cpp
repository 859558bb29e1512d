// The File menu: New, Open, Save, Save As, the save question and the recent-files list.
// A save never loses the user's work: it is atomic, a failure is reported and leaves the
// document modified, and a save question answered Yes stops the command when nothing was saved.
#include "ui/mainwindow.h"
#include "ui/windowtools.h"

#include "document/depthfile.h"
#include "document/recent.h"
#include "text/errors.h"
#include "text/strings.h"
#include "ui/textbox.h"

#include <QAction>
#include <QFile>
#include <QLocale>

namespace tiefbild::ui {

namespace {


const QString kCaption = QStringLiteral("Tiefbild");
const QString kCaptionWithFile = QStringLiteral("Tiefbild - ");

// The system's reason where it gave one, else the words of the error number.
QString Reason(const document::FileError& error) {
    if (!error.reason.empty()) return QString::fromStdString(error.reason);
    return QString::fromStdString(text::ErrorDescription(error.number));
}

}  // namespace

bool MainWindow::AskSaveChanges(const QString& title) {
    const auto answer =
        m_platform.MessageBox(this, T(35), title, platform::MessageIcon::Question,
                              platform::MessageButtons::YesNoCancel);
    switch (answer) {
        case platform::MessageAnswer::Yes: {
            const QString path = CurrentPath();
            const bool saved = path.isEmpty() ? SaveDocumentAs() : WriteDepthFile(path);
            // Nothing saved (Save As cancelled, or the write failed): stop as Cancel does.
            return !saved;
        }
        case platform::MessageAnswer::No:
            return false;
        default:
            return true;
    }
}

void MainWindow::NewDocument() {
    if (m_dirty && AskSaveChanges(T(31))) return;
    m_inBox->SetText({});
    m_outBox->SetText({});
    setWindowTitle(kCaption);
    SetBothSnapshots();
    m_dirty = false;
}

void MainWindow::OpenDocument() {
    if (m_dirty && AskSaveChanges(T(32))) return;
    platform::FileDialogOptions options;
    options.title = T(32);
    options.filter = T(34);
    options.fileName = m_lastFileName;
    const auto path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return;
    m_lastFileName = *path;
    LoadDepthFile(*path);
    SetBothSnapshots();
    m_dirty = false;
}

void MainWindow::SaveDocument() {
    const QString path = CurrentPath();
    if (path.isEmpty()) {
        SaveDocumentAs();
        return;
    }
    if (WriteDepthFile(path)) {
        SetBothSnapshots();
        m_dirty = false;
    }
}

bool MainWindow::SaveDocumentAs() {
    platform::FileDialogOptions options;
    options.title = T(33);
    options.filter = T(34);
    options.defaultExtension = QStringLiteral("txt");
    options.fileName = m_lastFileName;
    options.save = true;
    const auto path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return false;
    m_lastFileName = *path;
    if (!WriteDepthFile(*path)) return false;
    SetBothSnapshots();
    m_dirty = false;
    return true;
}

bool MainWindow::WriteDepthFile(const QString& path) {
    if (const auto error = document::WriteDepthFile(path, m_inBox->Text())) {
        ReportSaveFailure(path, error->limit ? LimitMessage(*error->limit) : Reason(*error));
        return false;
    }
    // The file system tells upper from lower case, so the caption keeps the path as it is.
    setWindowTitle(kCaptionWithFile + path);
    return true;
}

void MainWindow::ReportSaveFailure(const QString& path, const QString& reason) {
    m_platform.MessageBox(this, T(text::kTextSaveFailed).arg(path, reason),
                          T(text::kTextSaveFailedTitle), platform::MessageIcon::Critical,
                          platform::MessageButtons::Ok);
}

QString MainWindow::LimitMessage(document::DepthMapLimit limit) const {
    int text = text::kTextTooManyCharacters;
    if (limit == document::DepthMapLimit::Rows) text = text::kTextTooManyRows;
    if (limit == document::DepthMapLimit::LineLength) text = text::kTextLineTooLong;
    const QLocale locale(text::LanguageBase() == text::kGermanBase ? QLocale::German
                                                                   : QLocale::English);
    return T(text).arg(locale.toString(static_cast<qulonglong>(document::LimitValue(limit))));
}

bool MainWindow::InputFits(std::string_view text) {
    const auto limit = document::ExceededLimit(document::MeasureDepthMap(text));
    if (!limit) return true;
    m_platform.MessageBox(this, LimitMessage(*limit), QStringLiteral("Tiefbild"),
                          platform::MessageIcon::Critical, platform::MessageButtons::Ok);
    return false;
}

bool MainWindow::ReportSettingsWrite(const document::SettingsWrite& write, bool always) {
    using Outcome = document::SettingsWrite::Outcome;
    if (write.outcome == Outcome::Stored) {
        m_settingsFailureReported = false;
        return true;
    }
    // A value the file cannot hold (a path with a line break) is simply not kept.
    if (write.outcome == Outcome::Refused) return false;
    if (m_settingsFailureReported && !always) return false;
    m_settingsFailureReported = true;
    const QString reason = write.outcome == Outcome::Locked ? T(text::kTextSettingsLocked)
                                                            : QString::fromStdString(write.reason);
    const QString file = QFile::decodeName(m_settings.File().c_str());
    m_platform.MessageBox(this, T(text::kTextSettingsNotStored).arg(file, reason),
                          T(text::kTextSettingsNotStoredTitle), platform::MessageIcon::Critical,
                          platform::MessageButtons::Ok);
    return false;
}

bool MainWindow::LoadDepthFile(const QString& path) {
    const document::LoadResult result = document::ReadDepthFile(path);
    if (result.error) {
        const QString description =
            result.error->limit ? LimitMessage(*result.error->limit) : Reason(*result.error);
        m_platform.MessageBox(this,
                              QStringLiteral("Error Nummer %1, %2")
                                  .arg(result.error->number)
                                  .arg(description),
                              QStringLiteral("Fehler on Opening"), platform::MessageIcon::Critical,
                              platform::MessageButtons::Ok);
        return false;
    }
    m_inBox->SetText(result.text);
    m_outBox->SetText({});
    setWindowTitle(kCaptionWithFile + path);
    ReportSettingsWrite(document::RememberRecent(m_settings, path.toStdString()), false);
    RefreshRecentMenu();
    return true;
}

void MainWindow::RefreshRecentMenu() {
    const auto entries = document::ReadRecent(m_settings);
    for (int i = 0; i < document::kRecentCount; ++i) {
        m_recent[i]->setVisible(false);
        const QString path = QString::fromStdString(entries[i]).trimmed();
        if (path.isEmpty()) continue;
        Item(QStringLiteral("SUB_bar10"))->setVisible(true);
        m_recent[i]->setVisible(true);
        m_recent[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
    }
}

void MainWindow::OpenRecent(int index) {
    if (index < 1 || index > document::kRecentCount) return;
    // Unsaved changes are asked about first, as Open does.
    if (m_dirty && AskSaveChanges(T(32))) return;
    LoadDepthFile(m_recent[index - 1]->text().mid(3));
}

}  // namespace tiefbild::ui
