// The File menu: New, Open, Save, Save As, the save question and the recent-files list.
// A save never loses the user's work: a failed one leaves the file as it was (files.h), is
// reported and leaves the document modified, and a save question answered Yes stops the command
// when nothing was saved.
// Nor does it lose someone else's: a file changed on the disk since it was opened or saved here
// is replaced only when the user says so.
#include <QAction>

#include "document/depthfile.h"
#include "document/filepath.h"
#include "document/recent.h"
#include "text/strings.h"
#include "ui/failures.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

namespace {
const QString kProgram = QStringLiteral("Tiefbild");
}  // namespace

bool MainWindowImpl::AskSaveChanges(const QString& title) {
    const auto answer = m_platform.MessageBox(this, T(Text::SaveChangesQuestion), title,
                                              platform::MessageIcon::Question,
                                              platform::MessageButtons::YesNoCancel);
    switch (answer) {
        case platform::MessageAnswer::Yes: {
            const QString path = m_document.Path();
            const bool saved = path.isEmpty() ? SaveAs() : WriteDepthFile(path);
            // Nothing saved (Save As cancelled, or the write failed): stop as Cancel does.
            return !saved;
        }
        case platform::MessageAnswer::No:
            return false;
        default:
            return true;
    }
}

void MainWindowImpl::New() {
    if (m_document.IsModified() && AskSaveChanges(T(Text::NewTitle))) return;
    m_document.Renewed();
}

void MainWindowImpl::Open() {
    if (m_document.IsModified() && AskSaveChanges(T(Text::OpenTitle))) return;
    platform::FileDialogOptions options;
    options.title = T(Text::OpenTitle);
    options.filter = T(Text::FileFilter);
    options.fileName = m_lastFileName;
    const auto path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return;
    m_lastFileName = *path;
    // A file that is no text is not loaded as if it were one; the document stays as it was.
    if (!MayOpenAsDepthMap(*path)) return;
    LoadDepthFile(*path);
    // Also after a failed load: what was there counts as given up.
    m_document.Opened();
}

void MainWindowImpl::Save() {
    const QString path = m_document.Path();
    if (path.isEmpty()) {
        SaveAs();
        return;
    }
    WriteDepthFile(path);
}

bool MainWindowImpl::SaveAs() {
    platform::FileDialogOptions options;
    options.title = T(Text::SaveAsTitle);
    options.filter = T(Text::FileFilter);
    options.defaultExtension = QStringLiteral("txt");
    options.fileName = m_lastFileName;
    options.save = true;
    const auto path = m_platform.FileDialog(this, options);
    if (!path || path->isEmpty()) return false;
    m_lastFileName = *path;
    return WriteDepthFile(*path);
}

bool MainWindowImpl::WriteDepthFile(const QString& path) {
    const std::filesystem::path file = document::FilePath(path);
    const auto& known = m_document.DiskStamp();
    if (path == m_document.Path() && known) {
        const auto now = m_files->Stamp(file);
        if (now && *now != *known &&
            m_platform.MessageBox(this, T(Text::FileChangedQuestion).arg(path), kProgram,
                                  platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNoCancel) !=
                platform::MessageAnswer::Yes) {
            return false;
        }
    }
    const auto interrupted = m_files->InterruptedSaves(file);
    if (const auto error = document::WriteDepthFile(path, m_document.DepthMap(),
                                                    document::kWindowLimits, *m_files)) {
        Report(failure::SaveFailed(path, *error));
        return false;
    }
    m_document.Saved(path);
    m_document.Stamped(m_files->Stamp(file));
    TellInterruptedSaves(path, interrupted);
    return true;
}

// A save in place that a crash cut off leaves the file mixed and its old content in a backup,
// which the file layer keeps; the user learns where on the next open or save of that file.
void MainWindowImpl::TellInterruptedSaves(const QString& path,
                                          const std::vector<std::filesystem::path>& backups) {
    for (const auto& backup : backups) {
        m_platform.MessageBox(
            this, T(Text::InterruptedSaveNotice).arg(path, document::PathText(backup)), kProgram,
            platform::MessageIcon::Information, platform::MessageButtons::Ok);
    }
}

bool MainWindowImpl::LoadDepthFile(const QString& path) {
    const document::LoadResult result =
        document::ReadDepthFile(path, document::kWindowLimits, *m_files);
    if (result.error) {
        Report(failure::LoadFailed(*result.error));
        return false;
    }
    m_document.Loaded(path, result.text);
    m_document.Stamped(m_files->Stamp(document::FilePath(path)));
    RefreshCommands();
    TellInterruptedSaves(path, m_files->InterruptedSaves(document::FilePath(path)));
    ReportSettingsWrite(document::RememberRecent(m_settings, document::FilePath(path).native()),
                        false);
    RefreshRecentMenu();
    return true;
}

void MainWindowImpl::RefreshRecentMenu() {
    const auto entries = document::ReadRecent(m_settings);
    for (int i = 0; i < document::kRecentCount; ++i) {
        QAction& item = Action(RecentCommand(i + 1));
        item.setVisible(false);
        const QString path = document::PathText(entries[i]).trimmed();
        if (path.isEmpty()) continue;
        m_recentSeparator->setVisible(true);
        item.setVisible(true);
        item.setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
    }
}

void MainWindowImpl::OpenRecent(int index) {
    if (index < 1 || index > document::kRecentCount) return;
    // Unsaved changes are asked about first, as Open does.
    if (m_document.IsModified() && AskSaveChanges(T(Text::OpenTitle))) return;
    // The list as the menu showed it: read when the File menu opened and kept up to date since.
    const auto entries = document::ReadRecent(m_settings);
    LoadDepthFile(document::PathText(entries[index - 1]).trimmed());
}

}  // namespace tiefbild::ui
