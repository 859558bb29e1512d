// The guide dots of the stereogram box: a thin strip above its text with two dots one
// background period apart, centred over the stereogram's lines like the dots above an exported
// picture. Looking through (or crossing the eyes) until the two become three brings the eyes to
// the distance at which the picture appears. The strip lives inside the box's frame, in the
// margin TextBox::SetTopStrip keeps free, and places its dots by the box's own columns, so they
// stay over the same characters whatever the font, the box's size or the scroll position.
#pragma once

#include <QWidget>

namespace tiefbild::ui {

class TextBox;

class GuideDots : public QWidget {
public:
    // Hidden until Show(); `box` must outlive the strip.
    explicit GuideDots(TextBox& box);

    // Shows the strip with the dots `period` columns apart over lines of `columns` characters,
    // or hides it and gives the box its whole height back.
    void Show(bool on, int period, int columns);

    // The box's x positions, in the strip, of the two dots' centres; empty when none are shown.
    std::pair<int, int> DotCentres() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    // The x of the centre of 0-based column `column` of the box's first line, in the strip.
    int ColumnCentre(int column) const;

    TextBox& m_box;
    int m_period = 0;
    int m_columns = 0;
};

}  // namespace tiefbild::ui
