// The Options menu: Lift, Deepen, the change-level dialog and Repeat, the code word, overwrite
// mode and the language; and the two print toggles of the File menu.
#include "ui/mainwindow.h"
#include "ui/windowtools.h"

#include "engine/builder.h"
#include "engine/levels.h"
#include "engine/numeric.h"
#include "text/cp1252.h"
#include "text/strings.h"
#include "ui/changeleveldialog.h"
#include "ui/textbox.h"

#include <QAction>

namespace tiefbild::ui {

void MainWindow::Lift() {
    m_inSnapshot = m_inBox->Text();
    m_inBox->SetText(engine::ShiftLevels(m_inBox->Text(), 8, 0, -1));
    m_dirty = true;
}

void MainWindow::Deepen() {
    m_inSnapshot = m_inBox->Text();
    m_inBox->SetText(engine::ShiftLevels(m_inBox->Text(), 1, 9, 1));
    m_dirty = true;
}

void MainWindow::OpenChangeLevel() {
    m_inSnapshot = m_inBox->Text();
    m_runModal(*m_change);
    switch (m_change->LastOutcome()) {
        case ChangeLevelDialog::Outcome::Single:
            m_inBox->SetText(engine::ReplaceLevel(m_inBox->Text(),
                                                  m_change->Level2Text().toStdString(),
                                                  m_change->Level1Text().toStdString()));
            break;
        case ChangeLevelDialog::Outcome::Multiple:
            ApplyMultiLevelChange();
            break;
        case ChangeLevelDialog::Outcome::Cancelled:
            break;
    }
    if (m_inBox->Text() != m_inSnapshot) m_dirty = true;
    const bool repeat = m_change->MultipleMode();
    Item(QStringLiteral("SUB_Wiederholen"))->setEnabled(repeat);
    SetButtonEnabled(QStringLiteral("redo"), repeat);
}

void MainWindow::ApplyMultiLevelChange() {
    const auto z = static_cast<int>(
        engine::ParseLeadingNumber(m_change->Level3Text().toStdString()).value);
    const auto call =
        MultiLevelShift(m_change->DirectionChoice(), m_change->PlaceChoice(), z);
    if (!call) return;
    m_inBox->SetText(engine::ShiftLevels(m_inBox->Text(), call->from, call->to, call->step));
}

void MainWindow::RepeatLevelChange() {
    m_inSnapshot = m_inBox->Text();
    ApplyMultiLevelChange();
    m_dirty = true;
}

void MainWindow::ChooseCodeWord() {
    QString offered = m_codeWord;
    for (;;) {
        m_codeWord = m_platform.InputBox(this, T(36), T(37), offered).value_or(QString());
        const auto length = m_codeWord.size();
        const bool lengthOk = length == 0 || (length >= static_cast<qsizetype>(engine::kMinWord) &&
                                              length <= static_cast<qsizetype>(engine::kMaxWord));
        if (!lengthOk) {
            m_platform.MessageBox(this, T(38) + QStringLiteral("\r\n") + T(39) + QStringLiteral(" %1").arg(length),
                                  T(40), platform::MessageIcon::Critical,
                                  platform::MessageButtons::Ok);
        } else if (const std::optional<std::string> cp1252 =
                       text::Utf8ToCp1252(m_codeWord.toStdString());
                   !cp1252) {
            // The stereogram is made of Windows-1252 characters only.
            m_platform.MessageBox(this, T(text::kTextWordNotShowable), T(37),
                                  platform::MessageIcon::Critical, platform::MessageButtons::Ok);
        } else if (const engine::WordCheck check = engine::CheckWord(*cp1252);
                   check.problem == engine::WordProblem::Unprintable) {
            // A tab, a line break or a control code would shift the columns of every line.
            m_platform.MessageBox(this, T(text::kTextWordNotPrintable).arg(check.position + 1),
                                  T(37), platform::MessageIcon::Critical,
                                  platform::MessageButtons::Ok);
        } else {
            break;
        }
        offered = m_codeWord;
    }
    SetChecked(Item(QStringLiteral("SUB_Wort")), !m_codeWord.isEmpty());
}

void MainWindow::TogglePrintSteps() {
    QAction* steps = Item(QStringLiteral("SUB_Pr_Step"));
    SetChecked(steps, !steps->isChecked());
    EnablePrint();
}

void MainWindow::TogglePrintStereogram() {
    QAction* stereogram = Item(QStringLiteral("SUB_Pr_3d"));
    SetChecked(stereogram, !stereogram->isChecked());
    EnablePrint();
}

void MainWindow::ChooseGerman() { ChooseLanguage(true); }

void MainWindow::ChooseEnglish() { ChooseLanguage(false); }

void MainWindow::ChooseLanguage(bool german) {
    // Only the setting changes; the running program keeps its language until the next start.
    // A choice that was not stored is reported as such, and the marks stay as they were.
    if (!ReportSettingsWrite(m_settings.WriteSetting("Tiefbild", "Language", german ? "0" : "100"),
                             true)) {
        return;
    }
    SetChecked(Item(QStringLiteral("SUB_Deu")), german);
    SetChecked(Item(QStringLiteral("SUB_Eng")), !german);
    m_platform.MessageBox(this, T(83), T(84), platform::MessageIcon::Information,
                          platform::MessageButtons::Ok);
}

bool MainWindow::ReadLanguage() {
    const std::string value = m_settings.ReadSetting("Tiefbild", "Language", "100");
    const engine::LeadingNumber number = engine::ParseLeadingNumber(value);
    const auto base = number.overflow ? std::nullopt : engine::RoundToInt16(number.value);
    if (base) text::SetLanguageBase(*base != 0 ? text::kEnglishBase : text::kGermanBase);
    // A number that does not fit leaves the base at German.
    const bool english = text::LanguageBase() != 0;
    SetChecked(Item(QStringLiteral("SUB_Eng")), english);
    SetChecked(Item(QStringLiteral("SUB_Deu")), !english);
    return base.has_value();
}

}  // namespace tiefbild::ui
