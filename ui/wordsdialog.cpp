/*
 * Builds a form of one text box and two spin boxes through FormDialog's helpers and reads them
 * back as the lines and TextMapOptions a text map is made from.
 */
#include "ui/wordsdialog.h"

#include <QPlainTextEdit>
#include <QSpinBox>

#include "ui/windowtools.h"

namespace tiefbild::ui {

WordsDialog::WordsDialog(QWidget* parent) : FormDialog(parent, "Worte", Text::WordsTitle) {
    m_text = AddText("Text", Text::WordsLabel);
    m_level = AddSpin("Ebene", Text::WordsLevelLabel, 1, 9, maps::kDefaultTextLevel);
    m_margin = AddSpin("Rand", Text::WordsMarginLabel, 0, maps::kMaxMapColumns / 4,
                       maps::kDefaultTextMargin);
    AddButtons();
}

// Splitting on every newline keeps empty lines, so a blank line keeps its place in the list.
QStringList WordsDialog::Lines() const { return m_text->toPlainText().split(u'\n'); }

maps::TextMapOptions WordsDialog::Options() const {
    maps::TextMapOptions options;
    options.level = m_level->value();
    options.margin = m_margin->value();
    options.columns = maps::kMaxMapColumns;
    return options;
}

}  // namespace tiefbild::ui
