// Printing the stereogram, the depth map ("steps") or both, in as many copies as chosen.
#include "ui/mainwindow.h"
#include "ui/windowtools.h"

#include "engine/steps.h"
#include "platform/codec.h"
#include "text/strings.h"
#include "ui/textbox.h"

#include <QAction>

namespace tiefbild::ui {

void MainWindow::PrintDocument() {
    auto job = m_platform.PrintDialog(this);
    if (!job || !job->printer) return;
    platform::Printer& printer = *job->printer;
    if (!printer.SetFont(QStringLiteral("Courier New"), 10, true)) {
        m_platform.MessageBox(this, T(29), T(81), platform::MessageIcon::Critical,
                              platform::MessageButtons::Ok);
    } else {
        try {
            const bool steps = Item(QStringLiteral("SUB_Pr_Step"))->isChecked();
            const bool stereogram = Item(QStringLiteral("SUB_Pr_3d"))->isChecked();
            const QString stepsText =
                steps ? platform::FromCp1252(engine::StepsText(m_inBox->Text())) : QString();
            const QString stereogramText = platform::FromCp1252(m_outBox->Text());
            for (int copy = 1; copy <= job->copies; ++copy) {
                if (stereogram) printer.PrintLine(stereogramText);
                if (stereogram && steps) {
                    printer.PrintLine(QString());
                    printer.PrintLine(QString());
                }
                if (steps) printer.PrintLine(stepsText);
                if (copy < job->copies) printer.NewPage();
            }
        } catch (...) {
            // The job is ended below whatever happened.
        }
    }
    try {
        printer.EndDoc();
    } catch (...) {
    }
    SetBothSnapshots();
}

void MainWindow::PrintSetup() { m_platform.PrintSetupDialog(this); }

}  // namespace tiefbild::ui
