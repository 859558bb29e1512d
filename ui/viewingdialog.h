// The viewing dialog: parallel or crossed eyes, the random background's period (10 to 40
// columns) and where random characters come from (Windows-1252, or printable ASCII for mail,
// chat and forums). Like the change-level dialog it is created once and only hidden; it shows
// the choices it is given, and OK hands back the ones on screen, which the main window stores
// and builds with.
#pragma once

#include <QDialog>
#include <optional>

#include "document/viewing.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tiefbild::ui {

class ViewingDialog : public QDialog {
public:
    explicit ViewingDialog(QWidget* parent);

    void ApplyCaptions();
    // Shows `choices` in the controls (the guide dots are not the dialog's) and forgets the last
    // result.
    void Offer(const document::ViewingChoices& choices);
    // The choices on screen at OK, on top of those offered; nullopt after any other way out.
    const std::optional<document::ViewingChoices>& Result() const { return m_result; }

private:
    document::ViewingChoices m_offered;
    std::optional<document::ViewingChoices> m_result;

    QGroupBox* m_viewing;
    QRadioButton* m_parallel;
    QRadioButton* m_crossed;
    QLabel* m_periodLabel;
    QSpinBox* m_period;
    QGroupBox* m_alphabet;
    QRadioButton* m_windows1252;
    QRadioButton* m_ascii;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace tiefbild::ui
