/*
 * FormDialog lays out a vertical stack: a form layout of captioned rows, followed by a button box.
 * Each Add helper creates a control, names it, adds a row and records a Caption entry, but leaves
 * the visible words empty. ApplyCaptions() later fills every recorded caption from the string
 * table, along with the window title and the button texts, so calling it again switches the
 * language. OK first asks the subclass's Take(); only when Take() agrees does it mark the dialog
 * accepted and close it.
 */
#include "ui/formdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/accessiblenames.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

namespace {

// A label's words as a screen reader should say them: no access key, no colon at the end.
QString SpokenLabel(const QString& caption) {
    // PlainCaption strips the access-key marker; the trailing colon is removed here.
    QString spoken = PlainCaption(caption);
    if (spoken.endsWith(u':')) spoken.chop(1);
    return spoken;
}

}  // namespace

FormDialog::FormDialog(QWidget* parent, const char* name, text::Text title)
    : QDialog(parent, kDialogFlags), m_title(title) {
    StyleDialog(*this, QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(this);
    // The form is nested in the vertical layout so that AddButtons can append the button box below
    // it.
    m_form = new QFormLayout;
    layout->addLayout(m_form);
}

QSpinBox* FormDialog::AddSpin(const char* name, text::Text label, int lowest, int highest,
                              int value) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromUtf8(name));
    spin->setRange(lowest, highest);
    spin->setValue(value);
    auto* caption = new QLabel(this);
    // As the buddy, the label's access key moves the focus to the spin box.
    caption->setBuddy(spin);
    m_form->addRow(caption, spin);
    // Only the text id is stored here; ApplyCaptions sets the label's words and the spin box's
    // accessible name.
    m_captions.push_back({spin, caption, label});
    return spin;
}

QCheckBox* FormDialog::AddCheck(const char* name, text::Text caption, bool checked) {
    auto* check = new QCheckBox(this);
    check->setObjectName(QString::fromUtf8(name));
    check->setChecked(checked);
    m_form->addRow(check);
    // No separate label: ApplyCaptions writes the caption onto the check box itself.
    m_captions.push_back({check, nullptr, caption});
    return check;
}

QRadioButton* FormDialog::AddOption(const char* name, text::Text caption, bool checked) {
    auto* option = new QRadioButton(this);
    option->setObjectName(QString::fromUtf8(name));
    option->setChecked(checked);
    m_form->addRow(option);
    m_captions.push_back({option, nullptr, caption});
    return option;
}

QLineEdit* FormDialog::AddLine(const char* name, text::Text label) {
    auto* line = new QLineEdit(this);
    line->setObjectName(QString::fromUtf8(name));
    auto* caption = new QLabel(this);
    caption->setBuddy(line);
    m_form->addRow(caption, line);
    m_captions.push_back({line, caption, label});
    return line;
}

QPlainTextEdit* FormDialog::AddText(const char* name, text::Text label) {
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QString::fromUtf8(name));
    // Tab moves on to the next field, as in every other field of the dialog.
    box->setTabChangesFocus(true);
    // The box is fixed at four text lines plus 12 pixels for its frame and margins.
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 12);
    auto* caption = new QLabel(this);
    caption->setBuddy(box);
    // The label gets its own row, and the box spans the full width on the row below it.
    m_form->addRow(caption);
    m_form->addRow(box);
    m_captions.push_back({box, caption, label});
    return box;
}

// Notes are not recorded in m_captions, so ApplyCaptions never changes them; the caller sets their
// text.
QLabel* FormDialog::AddNote(const char* name) {
    auto* note = new QLabel(this);
    note->setObjectName(QString::fromUtf8(name));
    note->setWordWrap(true);
    m_form->addRow(note);
    return note;
}

void FormDialog::AddButtons() {
    auto* buttons = new QDialogButtonBox(this);
    // Both buttons start without text; ApplyCaptions gives them their words.
    m_ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("Abbrechen"));
    // This cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // If Take() refuses, the dialog stays open and m_accepted keeps its previous value.
        if (!Take()) return;
        m_accepted = true;
        accept();
    });
    // Cancel leaves m_accepted untouched; Forget() clears it before each opening.
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void FormDialog::ApplyCaptions() {
    setWindowTitle(T(m_title));
    for (const Caption& c : m_captions) {
        const QString text = T(c.text);
        if (c.label) {
            c.label->setText(text);
            // A labelled control is announced by its label's words, without the access key or the
            // colon.
            c.control->setAccessibleName(SpokenLabel(text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(c.control)) {
            button->setText(text);
        }
    }
    // Both buttons are null until AddButtons runs.
    if (m_ok) m_ok->setText(T(Text::OkButton));
    if (m_cancel) m_cancel->setText(T(Text::CancelButton));
}

}  // namespace tiefbild::ui
