// How a picture becomes a depth map: the number of rows (0 works them out from the picture's
// shape, 64 columns wide), the nearest and farthest level, and whether light or dark is near,
// as `tiefbild-map` takes them.
#pragma once

#include "maps/mapmaker.h"
#include "ui/formdialog.h"

namespace tiefbild::ui {

class PictureDialog : public FormDialog {
public:
    explicit PictureDialog(QWidget* parent);

    // Names the picture the dialog is about.
    void ShowFile(const QString& name);
    maps::PictureMapOptions Options() const;

private:
    QLabel* m_file;
    QSpinBox* m_rows;
    QSpinBox* m_near;
    QSpinBox* m_far;
    QRadioButton* m_light;
    QRadioButton* m_dark;
};

}  // namespace tiefbild::ui
