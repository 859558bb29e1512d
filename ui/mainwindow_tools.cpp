// The Tools menu: how stereograms are built and looked at (viewing choices, guide dots), and
// what File > Open makes of a file that is no depth map.
#include <QAction>

#include "document/viewing.h"
#include "text/strings.h"
#include "ui/failures.h"
#include "ui/filekind.h"
#include "ui/guidedots.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/viewingdialog.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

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
        case FileKind::Text:
        case FileKind::Picture:
        case FileKind::Unreadable:
            break;
    }
    return true;
}

}  // namespace tiefbild::ui
