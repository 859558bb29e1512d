// The words of a depth map: one or more lines of text, the level the letters stand at and the
// margin of background at each side, as `tiefbild-map --text` takes them.
#pragma once

#include <QStringList>

#include "maps/mapmaker.h"
#include "ui/formdialog.h"

namespace tiefbild::ui {

class WordsDialog : public FormDialog {
public:
    explicit WordsDialog(QWidget* parent);

    // The lines as typed (blank ones included: they keep their place) and the options.
    QStringList Lines() const;
    maps::TextMapOptions Options() const;

private:
    QPlainTextEdit* m_text;
    QSpinBox* m_level;
    QSpinBox* m_margin;
};

}  // namespace tiefbild::ui
