// The export options, asked after the file and its type are chosen: guide dots (page and
// pictures), dark (pictures), the line height (pictures) and the page's title (page). Only the
// options of the chosen type can be changed.
#pragma once

#include "document/exportchoices.h"
#include "ui/formdialog.h"

namespace tiefbild::ui {

class ExportDialog : public FormDialog {
public:
    explicit ExportDialog(QWidget* parent);

    // Shows `choices`, with the fields of their type enabled.
    void Offer(const document::ExportChoices& choices);
    // The choices on screen, on top of those offered.
    document::ExportChoices Chosen() const;

private:
    document::ExportChoices m_offered;
    QCheckBox* m_guides;
    QCheckBox* m_dark;
    QSpinBox* m_cellHeight;
    QLineEdit* m_title;
};

}  // namespace tiefbild::ui
