/*
 * Builds a form for turning a picture into a depth map: the constructor adds the fields, ShowFile
 * names the picture and focuses the rows, and Options reads the fields back into
 * maps::PictureMapOptions.
 */
#include "ui/picturedialog.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "ui/windowtools.h"

namespace tiefbild::ui {

PictureDialog::PictureDialog(QWidget* parent) : FormDialog(parent, "Bild", Text::PictureTitle) {
    m_file = AddNote("Datei");
    // Starts at 0, which leaves the row count to be worked out from the picture.
    m_rows = AddSpin("Zeilen", Text::PictureRowsLabel, 0, maps::kMaxMapRows, 0);
    m_near = AddSpin("Nah", Text::PictureNearLabel, 0, 9, 9);
    m_far = AddSpin("Fern", Text::PictureFarLabel, 0, 9, 0);
    m_light = AddOption("Hell", Text::NearLightOption, true);
    m_dark = AddOption("Dunkel", Text::NearDarkOption, false);
    AddButtons();
}

void PictureDialog::ShowFile(const QString& name) {
    m_file->setText(T(Text::PictureFileLabel).arg(name));
    m_rows->setFocus();
}

maps::PictureMapOptions PictureDialog::Options() const {
    maps::PictureMapOptions options;
    options.columns = 0;  // 64, or worked out from the rows
    options.rows = m_rows->value();
    options.nearLevel = m_near->value();
    options.farLevel = m_far->value();
    // Inversion follows the dark choice alone; with the default light choice nothing is inverted.
    options.invert = m_dark->isChecked();
    return options;
}

}  // namespace tiefbild::ui
