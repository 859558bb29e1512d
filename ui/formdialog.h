// The small dialogs of the Tools menu (export options, words, picture) share one shape: labelled
// fields in rows, then OK and Cancel. Each is created once and only hidden, so its fields keep
// their values; OK hands the values to the main window, which runs the command. FormDialog is
// that shape: it makes the rows, names every control for tests and screen readers (a field by
// its label's words) and keeps the access keys working.
#pragma once

#include <QDialog>
#include <vector>

#include "text/strings.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tiefbild::ui {

class FormDialog : public QDialog {
public:
    // `title` is the window's caption.
    FormDialog(QWidget* parent, const char* name, text::Text title);

    // Captions from the string table in the current language.
    virtual void ApplyCaptions();
    // True after OK, false after any other way out of the last opening; the window forgets the
    // last answer before each opening.
    bool Accepted() const { return m_accepted; }
    void Forget() { m_accepted = false; }

protected:
    QSpinBox* AddSpin(const char* name, text::Text label, int lowest, int highest, int value);
    QCheckBox* AddCheck(const char* name, text::Text caption, bool checked);
    QRadioButton* AddOption(const char* name, text::Text caption, bool checked);
    QLineEdit* AddLine(const char* name, text::Text label);
    QPlainTextEdit* AddText(const char* name, text::Text label);
    QLabel* AddNote(const char* name);
    // Adds OK and Cancel below the fields; call once, after the last field.
    void AddButtons();
    // Called on OK before the dialog closes; false keeps it open.
    virtual bool Take() { return true; }

private:
    struct Caption {
        QWidget* control;
        QLabel* label;  // nullptr: the control carries the caption itself
        text::Text text;
    };
    text::Text m_title;
    QFormLayout* m_form;
    std::vector<Caption> m_captions;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_accepted = false;
};

}  // namespace tiefbild::ui
