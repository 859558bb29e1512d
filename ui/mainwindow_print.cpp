// Printing the stereogram, the depth map ("steps") or both, in as many copies as chosen, and
// the two print toggles that choose what is printed.
#include <QAction>

#include "engine/steps.h"
#include "platform/codec.h"
#include "text/strings.h"
#include "ui/failures.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

void MainWindowImpl::Print() {
    auto job = m_platform.PrintDialog(this);
    if (!job || !job->printer) return;
    platform::Printer& printer = *job->printer;
    // A cancelled dialog, or one that gives no printer, returns before any job is ended and leaves
    // the document unmarked.
    if (!printer.SetFont(QStringLiteral("Courier New"), 10, true)) {
        Report(failure::CourierNewMissing(T(Text::PrintTitle)));
    } else {
        try {
            const bool steps = m_toggles.printSteps;
            const bool stereogram = m_toggles.printStereogram;
            // The depth-map steps are converted only when they will be printed.
            const QString stepsText =
                steps ? platform::FromCp1252(engine::StepsText(m_document.DepthMap())) : QString();
            const QString stereogramText = platform::FromCp1252(m_document.Stereogram());
            for (int copy = 1; copy <= job->copies; ++copy) {
                if (stereogram) printer.PrintLine(stereogramText);
                // Two empty lines separate the stereogram from the steps when both are printed.
                if (stereogram && steps) {
                    printer.PrintLine(QString());
                    printer.PrintLine(QString());
                }
                if (steps) printer.PrintLine(stepsText);
                // With three copies, pages break after copies one and two only, so no blank page
                // follows the last.
                if (copy < job->copies) printer.NewPage();
            }
        } catch (...) {
            // The job is ended below whatever happened.
        }
    }
    // Kept in its own try so that a throwing EndDoc still reaches Printed.
    try {
        printer.EndDoc();
    } catch (...) {
    }
    m_document.Printed();
}

void MainWindowImpl::PageSetup() { m_platform.PrintSetupDialog(this); }

void MainWindowImpl::PrintSteps() { m_toggles.printSteps = !m_toggles.printSteps; }

void MainWindowImpl::PrintStereogram() { m_toggles.printStereogram = !m_toggles.printStereogram; }

}  // namespace tiefbild::ui
