/*
 * Builds the viewing dialog's controls once and moves choices between them and
 * document::ViewingChoices. Offer fills the controls and clears the result, ApplyCaptions gives
 * them their words (the constructor sets none), and OK builds the result from the offered choices
 * with the three on-screen fields written over them, then accepts; Cancel only rejects, so the
 * result stays empty.
 */
#include "ui/viewingdialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/accessiblenames.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

namespace {

// Gives a control its object name and hands the same pointer back, so creating, naming and storing
// a control take one line.
template <class Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromUtf8(name));
    return control;
}

}  // namespace

ViewingDialog::ViewingDialog(QWidget* parent) : QDialog(parent, kDialogFlags) {
    StyleDialog(*this, QStringLiteral("Viewing"));
    auto* layout = new QVBoxLayout(this);

    m_viewing = Named(new QGroupBox(this), "Betrachtung");
    auto* viewingRows = new QVBoxLayout(m_viewing);
    m_parallel = Named(new QRadioButton(m_viewing), "Parallel");
    m_crossed = Named(new QRadioButton(m_viewing), "Gekreuzt");
    viewingRows->addWidget(m_parallel);
    viewingRows->addWidget(m_crossed);
    layout->addWidget(m_viewing);

    auto* periodRow = new QHBoxLayout;
    m_periodLabel = Named(new QLabel(this), "LAB_Periode");
    m_period = Named(new QSpinBox(this), "Periode");
    // Values outside the engine's range are clamped by the spin box, so Offer cannot put one
    // there.
    m_period->setRange(engine::kMinRandomPeriod, engine::kMaxRandomPeriod);
    m_periodLabel->setBuddy(m_period);
    periodRow->addWidget(m_periodLabel);
    periodRow->addWidget(m_period);
    layout->addLayout(periodRow);

    m_alphabet = Named(new QGroupBox(this), "Zufallszeichen");
    auto* alphabetRows = new QVBoxLayout(m_alphabet);
    m_windows1252 = Named(new QRadioButton(m_alphabet), "Windows1252");
    m_ascii = Named(new QRadioButton(m_alphabet), "Ascii");
    alphabetRows->addWidget(m_windows1252);
    alphabetRows->addWidget(m_ascii);
    layout->addWidget(m_alphabet);

    auto* buttons = new QHBoxLayout;
    m_ok = Named(new QPushButton(this), "OK");
    m_cancel = Named(new QPushButton(this), "Abbrechen");
    m_ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // Starting from the offered choices keeps the fields this dialog has no control for as they
    // were given.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        document::ViewingChoices chosen = m_offered;
        chosen.crossed = m_crossed->isChecked();
        chosen.period = m_period->value();
        chosen.alphabet = m_ascii->isChecked() ? engine::RandomAlphabet::Ascii
                                               : engine::RandomAlphabet::Windows1252;
        // Set only here, so Result stays nullopt after Cancel, the close box or Escape.
        m_result = chosen;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void ViewingDialog::ApplyCaptions() {
    setWindowTitle(T(Text::ViewingTitle));
    m_viewing->setTitle(T(Text::ViewingFrame));
    m_parallel->setText(T(Text::ParallelOption));
    m_crossed->setText(T(Text::CrossedOption));
    m_periodLabel->setText(T(Text::PeriodLabel));
    m_alphabet->setTitle(T(Text::AlphabetFrame));
    m_windows1252->setText(T(Text::Windows1252Option));
    m_ascii->setText(T(Text::AsciiOption));
    m_ok->setText(T(Text::OkButton));
    m_cancel->setText(T(Text::CancelButton));
    // A screen reader reads the spin box by its label's words, without the access-key mark.
    m_period->setAccessibleName(PlainCaption(T(Text::PeriodLabel)));
}

void ViewingDialog::Offer(const document::ViewingChoices& choices) {
    m_offered = choices;
    m_result.reset();
    (choices.crossed ? m_crossed : m_parallel)->setChecked(true);
    m_period->setValue(choices.period);
    (choices.alphabet == engine::RandomAlphabet::Ascii ? m_ascii : m_windows1252)->setChecked(true);
    // Focus lands on whichever viewing button is checked: parallel first, then crossed when that
    // is the choice.
    m_parallel->setFocus();
    if (choices.crossed) m_crossed->setFocus();
}

}  // namespace tiefbild::ui
