/*
 * ExportDialog builds its four fields once through FormDialog's row helpers, then is reused for
 * each export. Offer() fills the fields from a set of choices and enables only those that apply to
 * the chosen type; Chosen() starts from a copy of what was offered and overwrites just the
 * on-screen values, so anything the dialog does not show passes through unchanged.
 */
#include "ui/exportdialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "output/picturelayout.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

using document::ExportType;

ExportDialog::ExportDialog(QWidget* parent)
    : FormDialog(parent, "Export", Text::ExportOptionsTitle) {
    m_guides = AddCheck("Fuehrungspunkte", Text::ExportGuidesOption, true);
    m_dark = AddCheck("Dunkel", Text::ExportDarkOption, false);
    // The range comes from the picture layout's limits; 29 is only the value shown before the
    // first Offer() replaces it.
    m_cellHeight = AddSpin("Zeilenhoehe", Text::CellHeightLabel, output::kMinCellHeight,
                           output::kMaxCellHeight, 29);
    m_title = AddLine("Titel", Text::PageTitleLabel);
    AddButtons();
}

void ExportDialog::Offer(const document::ExportChoices& choices) {
    // Kept so Chosen() can return the type and every other field the dialog never displays.
    m_offered = choices;
    const bool picture = choices.type == ExportType::Png || choices.type == ExportType::Svg;
    const bool page = choices.type == ExportType::Page;
    m_guides->setChecked(choices.guides);
    m_dark->setChecked(choices.dark);
    m_cellHeight->setValue(choices.cellHeight);
    m_title->setText(QString::fromStdString(choices.title));
    // Guide dots apply to pages and pictures, dark and line height only to pictures, the title
    // only to pages.
    m_guides->setEnabled(picture || page);
    m_dark->setEnabled(picture);
    m_cellHeight->setEnabled(picture);
    m_title->setEnabled(page);
    (page ? static_cast<QWidget*>(m_title) : m_guides)->setFocus();
}

document::ExportChoices ExportDialog::Chosen() const {
    // Start from the offered choices, so only the four fields on screen can change.
    document::ExportChoices chosen = m_offered;
    chosen.guides = m_guides->isChecked();
    chosen.dark = m_dark->isChecked();
    chosen.cellHeight = m_cellHeight->value();
    // An empty title would leave the page without a heading.
    if (!m_title->text().trimmed().isEmpty()) chosen.title = m_title->text().toStdString();
    return chosen;
}

}  // namespace tiefbild::ui
