// The Options menu: Lift, Deepen, the change-level dialog and Repeat, the code word, overwrite
// mode and the language.
#include <QAction>

#include "document/language.h"
#include "engine/builder.h"
#include "engine/levels.h"
#include "engine/numeric.h"
#include "text/cp1252.h"
#include "text/strings.h"
#include "ui/changeleveldialog.h"
#include "ui/failures.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

void MainWindowImpl::Lift() { m_document.ReplaceDepthMap(engine::Lift(m_document.DepthMap())); }

void MainWindowImpl::Deepen() { m_document.ReplaceDepthMap(engine::Deepen(m_document.DepthMap())); }

void MainWindowImpl::ChangeLevel() {
    m_runModal(*m_change);
    const std::optional<engine::LevelChange>& change = m_change->Result();
    // The snapshot is taken also when the dialog was cancelled: Undo then changes nothing.
    m_document.ReplaceDepthMap(
        change ? engine::ApplyLevelChange(m_document.DepthMap(), *change) : m_document.DepthMap(),
        document::Document::Mark::IfChanged);
    // Every way out of the dialog but OK in multiple mode leaves single mode selected.
    m_repeat.reset();
    if (change && change->kind == engine::LevelChange::Kind::Multiple) m_repeat = change;
}

void MainWindowImpl::Repeat() {
    if (!m_repeat) return;
    m_document.ReplaceDepthMap(engine::ApplyLevelChange(m_document.DepthMap(), *m_repeat));
}

namespace {

// The word in Windows-1252, one byte for each character ('?' for a character Windows-1252 does
// not have), and whether every character had one. A character beyond the first 65536 code
// points (an emoji) is one character, as the user counts.
struct WordBytes {
    std::string bytes;
    bool showable = true;
};

WordBytes ToWordBytes(const QString& word) {
    WordBytes out;
    for (const char32_t c : word.toUcs4()) {
        const auto byte = text::UnicodeToCp1252(c);
        out.showable = out.showable && byte.has_value();
        out.bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

}  // namespace

void MainWindowImpl::CodeWord() {
    QString offered = m_codeWord;
    for (;;) {
        m_codeWord = m_platform.InputBox(this, T(Text::WordPrompt), T(Text::WordTitle), offered)
                         .value_or(QString());
        const WordBytes word = ToWordBytes(m_codeWord);
        const engine::WordCheck check = engine::CheckWord(word.bytes);
        if (check.problem == engine::WordProblem::Length) {
            Report(failure::WordLength(word.bytes.size()));
        } else if (!word.showable) {
            // The stereogram is made of Windows-1252 characters only.
            Report(failure::WordNotShowable());
        } else if (check.problem == engine::WordProblem::Unprintable) {
            // A tab, a line break or a control code would shift the columns of every line.
            Report(failure::WordNotPrintable(check.position));
        } else {
            break;
        }
        offered = m_codeWord;
    }
}

void MainWindowImpl::Overwrite() { m_toggles.overwrite = !m_toggles.overwrite; }

void MainWindowImpl::ChooseLanguage(bool german) {
    // Only the setting changes; the running program keeps its language until the next start.
    // A choice that was not stored is reported as such, and the marks stay as they were.
    const auto language = german ? document::Language::German : document::Language::English;
    if (!ReportSettingsWrite(document::WriteLanguage(m_settings, language), true)) {
        return;
    }
    m_toggles.german = german;
    m_toggles.english = !german;
    RefreshCommands();
    m_platform.MessageBox(this, T(Text::RelaunchNotice), T(Text::ChangeLanguageTitle),
                          platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

bool MainWindowImpl::ReadLanguage() {
    const std::optional<document::Language> language = document::ReadLanguage(m_settings);
    if (language) {
        text::SetLanguageBase(*language == document::Language::English ? text::kEnglishBase
                                                                       : text::kGermanBase);
    }
    // A number that does not fit leaves the base at German.
    const bool english = text::LanguageBase() != 0;
    m_toggles.english = english;
    m_toggles.german = !english;
    RefreshCommands();
    return language.has_value();
}

}  // namespace tiefbild::ui
