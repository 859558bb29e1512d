// The Options menu: Lift, Deepen, the change-level dialog and Repeat, the code word, overwrite
// mode and the language.
#include <QAction>

#include "engine/builder.h"
#include "engine/levels.h"
#include "engine/numeric.h"
#include "text/cp1252.h"
#include "text/strings.h"
#include "ui/changeleveldialog.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

void MainWindow::ChangeLevels(const std::string& changed) {
    m_document.TakeSnapshot(document::Part::DepthMap);
    m_inBox->SetText(changed);
    m_document.SetModified(true);
}

void MainWindow::Lift() { ChangeLevels(engine::Lift(m_document.DepthMap())); }

void MainWindow::Deepen() { ChangeLevels(engine::Deepen(m_document.DepthMap())); }

void MainWindow::ChangeLevel() {
    m_document.TakeSnapshot(document::Part::DepthMap);
    m_runModal(*m_change);
    switch (m_change->LastOutcome()) {
        case ChangeLevelDialog::Outcome::Single:
            m_inBox->SetText(engine::ReplaceLevel(m_document.DepthMap(),
                                                  m_change->Level2Text().toStdString(),
                                                  m_change->Level1Text().toStdString()));
            break;
        case ChangeLevelDialog::Outcome::Multiple:
            ApplyMultiLevelChange();
            break;
        case ChangeLevelDialog::Outcome::Cancelled:
            break;
    }
    if (m_document.DepthMap() != m_document.Snapshot(document::Part::DepthMap)) {
        m_document.SetModified(true);
    }
    m_toggles.repeatOffered = m_change->MultipleMode();
}

void MainWindow::ApplyMultiLevelChange() {
    const auto level =
        static_cast<int>(engine::ParseLeadingNumber(m_change->Level3Text().toStdString()).value);
    m_inBox->SetText(engine::ShiftAroundLevel(m_document.DepthMap(), m_change->DirectionChoice(),
                                              m_change->PlaceChoice(), level));
}

void MainWindow::Repeat() {
    m_document.TakeSnapshot(document::Part::DepthMap);
    ApplyMultiLevelChange();
    m_document.SetModified(true);
}

void MainWindow::CodeWord() {
    QString offered = m_codeWord;
    for (;;) {
        m_codeWord = m_platform.InputBox(this, T(Text::WordPrompt), T(Text::WordTitle), offered)
                         .value_or(QString());
        const auto length = m_codeWord.size();
        const bool lengthOk = length == 0 || (length >= static_cast<qsizetype>(engine::kMinWord) &&
                                              length <= static_cast<qsizetype>(engine::kMaxWord));
        if (!lengthOk) {
            ReportFailure(T(Text::WordLengthWrong) + QStringLiteral("\r\n") +
                              T(Text::WordLengthPrefix) + QStringLiteral(" %1").arg(length),
                          T(Text::WordLengthWrongTitle));
        } else if (const std::optional<std::string> cp1252 =
                       text::Utf8ToCp1252(m_codeWord.toStdString());
                   !cp1252) {
            // The stereogram is made of Windows-1252 characters only.
            ReportFailure(T(Text::WordNotShowable), T(Text::WordTitle));
        } else if (const engine::WordCheck check = engine::CheckWord(*cp1252);
                   check.problem == engine::WordProblem::Unprintable) {
            // A tab, a line break or a control code would shift the columns of every line.
            ReportFailure(T(Text::WordNotPrintable).arg(check.position + 1), T(Text::WordTitle));
        } else {
            break;
        }
        offered = m_codeWord;
    }
}

void MainWindow::Overwrite() { m_toggles.overwrite = !m_toggles.overwrite; }

void MainWindow::ChooseLanguage(bool german) {
    // Only the setting changes; the running program keeps its language until the next start.
    // A choice that was not stored is reported as such, and the marks stay as they were.
    if (!ReportSettingsWrite(m_settings.WriteSetting("Tiefbild", "Language", german ? "0" : "100"),
                             true)) {
        return;
    }
    m_toggles.german = german;
    m_toggles.english = !german;
    RefreshCommands();
    m_platform.MessageBox(this, T(Text::RelaunchNotice), T(Text::ChangeLanguageTitle),
                          platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

bool MainWindow::ReadLanguage() {
    const std::string value = m_settings.ReadSetting("Tiefbild", "Language", "100");
    const engine::LeadingNumber number = engine::ParseLeadingNumber(value);
    const auto base = number.overflow ? std::nullopt : engine::RoundToInt16(number.value);
    if (base) text::SetLanguageBase(*base != 0 ? text::kEnglishBase : text::kGermanBase);
    // A number that does not fit leaves the base at German.
    const bool english = text::LanguageBase() != 0;
    m_toggles.english = english;
    m_toggles.german = !english;
    RefreshCommands();
    return base.has_value();
}

}  // namespace tiefbild::ui
