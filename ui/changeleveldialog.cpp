/*
 * A dialog that asks for one change to the depth map's levels: either one level replaced by
 * another (two digit boxes), or several levels shifted by direction, side and one level. LevelBox
 * is a line edit that holds at most one digit however input arrives, and it emits Edited on each
 * attempt; the dialog uses that to select the row the box belongs to. The constructor builds,
 * orders, wires and resets the controls before setting captions, because ApplyCaptions resizes
 * labels and shifts the single row to fit the text. OnOk fills m_result and accepts only when the
 * chosen row has its digits. The dialog is hidden between openings, and only the close box returns
 * it to its design state.
 */
#include "ui/changeleveldialog.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QValidator>
#include <algorithm>
#include <array>
#include <type_traits>

#include "platform/platform.h"
#include "text/strings.h"
#include "ui/accessiblenames.h"
#include "ui/layout.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {
namespace {

bool IsOneDigit(const QString& text) {
    // Exactly one ASCII digit, 0 to 9; other Unicode digits are refused.
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// The last line of defence: whatever way content reaches a level box that the box does not
// handle itself (an input method, a middle-click paste), it never holds more than one digit.
class OneDigitValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Empty passes so the box can be cleared, and "7" passes. "77" or "a" is Invalid, so the
        // change that would produce it is refused.
        return input.isEmpty() || IsOneDigit(input) ? Acceptable : Invalid;
    }
};

// Qt 6.4 leaves the standard menu's actions unnamed; later versions call Paste "edit-paste".
bool IsPasteAction(const QAction& action) {
    if (action.objectName() == QLatin1String("edit-paste")) return true;
    const QString paste = QLineEdit::tr("&Paste");
    const QString text = action.text();
    // Matches the toolkit's translated "&Paste", alone or followed by a tab and its shortcut, e.g.
    // "&Paste\tCtrl+V".
    return text == paste || text.startsWith(paste + QLatin1Char('\t'));
}

QString AccessKeyText(const QWidget* widget) {
    // The caption whose marked letter is the control's access key; other kinds of widget have
    // none.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    return {};
}

// Where the focus goes when a control's access key is pressed.
QWidget* AccessKeyTarget(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->buddy();
    // A group box sends the focus to its checked option, or to its first option when none is
    // checked, matching Tab, which stops only at checked options.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        const auto options = box->findChildren<QRadioButton*>();
        for (QRadioButton* option : options)
            if (option->isChecked()) return option;
        return options.isEmpty() ? nullptr : options.first();
    }
    return widget;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

LevelBox::LevelBox(platform::Platform& platform, QWidget* parent)
    : QLineEdit(parent), m_platform(platform) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Parented to the box, so the validator lives exactly as long as the box.
    setValidator(new OneDigitValidator(this));
}

QString LevelBox::ClipboardText() const {
    // Empty when the platform's clipboard has no text, which Offer then refuses.
    return m_platform.ClipboardHasText() ? m_platform.ClipboardText() : QString();
}

bool LevelBox::Offer(const QString& text) {
    // Only a single digit replaces the content; anything else leaves the box untouched and returns
    // false.
    if (!IsOneDigit(text)) return false;
    setText(text);
    return true;
}

std::optional<int> LevelBox::Level() const {
    const QString content = text();
    if (!IsOneDigit(content)) return std::nullopt;
    // An empty box gives nullopt; "5" gives 5.
    return content[0].digitValue();
}

void LevelBox::keyPressEvent(QKeyEvent* event) {
    // Paste goes through Offer, so only a clipboard holding exactly one digit changes the box.
    // Edited fires either way.
    if (event->matches(QKeySequence::Paste)) {
        Offer(ClipboardText());
        emit Edited();
        event->accept();
        return;
    }
    const auto held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Plain Backspace sets the box to "0" rather than emptying it.
    if (event->key() == Qt::Key_Backspace && !held) {
        setText(QStringLiteral("0"));
        emit Edited();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // A printable key replaces the whole content when it is a digit ("3" over "7" gives "3") and
    // is dropped otherwise. Edited fires in both cases, so any typing in a box selects its row.
    if (!held && !typed.isEmpty() && typed.at(0).isPrint()) {
        if (IsOneDigit(typed)) setText(typed);
        emit Edited();
        event->accept();
        return;
    }
    // Ctrl+letter types a control character in the classic sense: not a digit, so the box
    // drops it (no select all, cut, copy or undo), but it still counts as typing here.
    if (held == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        emit Edited();
        event->accept();
        return;
    }
    // Delete, navigation, Enter and Esc: Enter and Esc travel on to the dialog's buttons.
    QLineEdit::keyPressEvent(event);
}

void LevelBox::inputMethodEvent(QInputMethodEvent* event) {
    // Dead keys and compose sequences commit text without a key press; they obey the same
    // rule as typed keys: a digit replaces the box's text, anything else is dropped.
    event->accept();
    // Each committed character is handled on its own: a commit of "12" leaves "2" and emits Edited
    // twice.
    for (const QChar ch : event->commitString()) {
        const QString typed(ch);
        if (IsOneDigit(typed)) setText(typed);
        emit Edited();
    }
}

// The standard menu is kept, but its Paste is rewired: it is enabled only for an editable box with
// exactly one digit on the clipboard, and it pastes through Offer.
std::unique_ptr<QMenu> LevelBox::CreateContextMenu() {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    const QString offered = ClipboardText();
    for (QAction* action : menu->actions()) {
        if (!IsPasteAction(*action)) continue;
        // Cutting every connection to triggered stops the line edit's own paste from running next
        // to Offer.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(!isReadOnly() && IsOneDigit(offered));
        connect(action, &QAction::triggered, this, [this] {
            if (Offer(ClipboardText())) emit Edited();
        });
    }
    return menu;
}

void LevelBox::contextMenuEvent(QContextMenuEvent* event) {
    // The unique_ptr owns the menu and deletes it when exec returns.
    const auto menu = CreateContextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

void LevelBox::mouseReleaseEvent(QMouseEvent* event) {
    // The X11 selection paste would insert beside the digit already there (the selection is
    // the desktop's own, apart from the program's clipboard).
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        if (Offer(clipboard->text(QClipboard::Selection))) emit Edited();
        event->accept();
        return;
    }
    // Other buttons, and desktops without a selection, get the line edit's usual handling.
    QLineEdit::mouseReleaseEvent(event);
}

void LevelBox::dragEnterEvent(QDragEnterEvent* event) {
    // Enter and move use the same test. A drag is accepted, as a copy, only when its text is
    // exactly one digit and the box is editable.
    if (!isReadOnly() && IsOneDigit(event->mimeData()->text())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LevelBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!isReadOnly() && IsOneDigit(event->mimeData()->text())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LevelBox::dropEvent(QDropEvent* event) {
    // Copy, never move: a digit dragged out of the depth map must stay there.
    if (!isReadOnly() && Offer(event->mimeData()->text())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit Edited();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------------------------

ChangeLevelDialog::ChangeLevelDialog(QWidget* parent, platform::Platform& platform)
    : QDialog(parent, kDialogFlags), m_platform(platform) {
    StyleDialog(*this, QStringLiteral("Change"));
    // Fixed size in twips, 5280 by 1485, turned into pixels by Px.
    setFixedSize(Px(5280), Px(1485));

    CreateSingleRow();
    CreateMultipleRow();
    CreateButtons();
    SetUpFocusOrder();
    ConnectControls();
    ResetToDesign();
    // ConnectControls' toggled handlers only see options whose state changed during ResetToDesign.
    // This pass also gives the never-toggled, unchecked options ClickFocus, so Tab reaches only
    // checked ones from the start.
    for (QRadioButton* option : Options())
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    // Captions come last because ApplyCaptions resizes labels and moves controls that must already
    // be placed.
    ApplyCaptions();
}

void ChangeLevelDialog::CreateSingleRow() {
    // Places are twips as {left, top, width, height}; radio buttons inside a group box are placed
    // relative to that box.
    m_single = Add<QRadioButton>(this, "Einzeln", {120, 120, 255, 255});
    m_label0 = AddAutoSized(this, "Beschriftung0", 420, 120);
    m_level1 = Add<LevelBox>(this, "Ebene1", {1080, 60, 255, 285});
    m_label1 = AddAutoSized(this, "Beschriftung1", 1440, 120);
    m_level2 = Add<LevelBox>(this, "Ebene2", {2880, 60, 255, 285});
}

void ChangeLevelDialog::CreateMultipleRow() {
    m_multiple = Add<QRadioButton>(this, "Mehrere", {120, 960, 255, 255});
    m_direction = Add<QGroupBox>(this, "Richtung", {420, 600, 1335, 795});
    m_raise = Add<QRadioButton>(m_direction, "Höher", {120, 240, 1095, 255});
    m_deepen = Add<QRadioButton>(m_direction, "Tiefer", {120, 480, 1095, 255});
    m_side = Add<QGroupBox>(this, "Von", {1860, 600, 1035, 795});
    m_above = Add<QRadioButton>(m_side, "über", {120, 240, 855, 255});
    m_below = Add<QRadioButton>(m_side, "unter", {120, 480, 840, 255});
    m_and = AddAutoSized(this, "und", 3000, 780);
    m_label2 = Add<QLabel>(this, "Beschriftung2", {3000, 1020, 615, 255});
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_level3 = Add<LevelBox>(this, "Ebene3", {3600, 960, 255, 285});
}

void ChangeLevelDialog::CreateButtons() {
    m_ok = Add<QPushButton>(this, "OK", {4080, 120, 1095, 375});
    m_ok->setDefault(true);
    m_cancel = Add<QPushButton>(this, "Abbrechen", {4080, 600, 1095, 375});
}

template <class Control>
Control* ChangeLevelDialog::Add(QWidget* parent, const char* name, const TwipRect& place) {
    Control* control = nullptr;
    // LevelBox needs the platform for its clipboard; every other control is built from its parent
    // alone.
    if constexpr (std::is_same_v<Control, LevelBox>) {
        control = new LevelBox(m_platform, parent);
    } else {
        control = new Control(parent);
    }
    control->setObjectName(QString::fromUtf8(name));
    PlaceAt(control, place.left, place.top, place.width, place.height);
    return control;
}

QLabel* ChangeLevelDialog::AddAutoSized(QWidget* parent, const char* name, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    PlaceAutoSized(label, left, top);
    return label;
}

void ChangeLevelDialog::SetUpFocusOrder() {
    // A label's access key thus puts the focus into the box beside it.
    m_label0->setBuddy(m_level1);
    m_label1->setBuddy(m_level2);
    m_label2->setBuddy(m_level3);

    // The button group keeps Single and Multiple exclusive of each other.
    m_mode = new QButtonGroup(this);
    m_mode->addButton(m_single);
    m_mode->addButton(m_multiple);

    // The list does two jobs. Each widget gets this dialog as its event filter for access keys,
    // and the focusable ones are chained for Tab in this order. Widgets with NoFocus, such as the
    // labels, stay in it only for the access-key search.
    m_focusOrder = {m_label0, m_level1, m_label1, m_level2, m_multiple, m_direction,
                    m_raise,  m_deepen, m_side,   m_above,  m_below,    m_label2,
                    m_level3, m_ok,     m_cancel, m_single, m_and};
    QWidget* previous = nullptr;
    for (QWidget* widget : m_focusOrder) {
        widget->installEventFilter(this);
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }
}

void ChangeLevelDialog::ConnectControls() {
    // Tab stops at the selected option of each group, not at every option.
    for (QRadioButton* option : Options())
        connect(option, &QRadioButton::toggled, this, [option](bool on) {
            option->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
        });
    // Any edit attempt in a box, even a refused key, selects the row that box belongs to.
    connect(m_level1, &LevelBox::Edited, this, [this] { m_single->setChecked(true); });
    connect(m_level2, &LevelBox::Edited, this, [this] { m_single->setChecked(true); });
    connect(m_level3, &LevelBox::Edited, this, [this] { m_multiple->setChecked(true); });
    // Connected to clicked rather than toggled, so a click on a direction or side selects
    // Multiple, while programmatic checks in ResetToDesign do not.
    connect(m_raise, &QRadioButton::clicked, this, &ChangeLevelDialog::OnRaiseOrAbove);
    connect(m_above, &QRadioButton::clicked, this, &ChangeLevelDialog::OnRaiseOrAbove);
    connect(m_deepen, &QRadioButton::clicked, this, &ChangeLevelDialog::OnDeepenOrBelow);
    connect(m_below, &QRadioButton::clicked, this, &ChangeLevelDialog::OnDeepenOrBelow);
    connect(m_ok, &QPushButton::clicked, this, &ChangeLevelDialog::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &ChangeLevelDialog::OnCancel);
}

std::array<QRadioButton*, 6> ChangeLevelDialog::Options() const {
    return {m_single, m_multiple, m_raise, m_deepen, m_above, m_below};
}

// Twips become pixels at the dialog's horizontal logical DPI; heights use the same factor.
int ChangeLevelDialog::Px(int twips) const { return TwipsToPixels(twips, logicalDpiX()); }

void ChangeLevelDialog::PlaceAt(QWidget* widget, int left, int top, int width, int height) const {
    widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void ChangeLevelDialog::PlaceAutoSized(QLabel* label, int left, int top) const {
    // Only the top left comes from the table; the size follows the text.
    label->move(Px(left), Px(top));
    label->adjustSize();
}

void ChangeLevelDialog::ApplyCaptions() {
    setWindowTitle(T(Text::ChangeLevelTitle));
    m_label0->setText(T(Text::LevelToChangeLabel));
    m_label0->adjustSize();
    m_label1->setText(T(Text::NewLevelLabel));
    m_label1->adjustSize();
    m_direction->setTitle(T(Text::DirectionFrame));
    m_raise->setText(T(Text::LiftOption));
    m_deepen->setText(T(Text::DeepenOption));
    m_side->setTitle(T(Text::WhereFrame));
    m_above->setText(T(Text::AboveOption));
    m_below->setText(T(Text::BelowOption));
    m_and->setText(T(Text::AndWithLabel));
    m_and->adjustSize();
    m_label2->setText(T(Text::WhereLevelLabel));
    m_ok->setText(T(Text::OkButton));
    m_cancel->setText(T(Text::CancelButton));
    // The two mode options carry no text; the rows they choose speak for them.
    m_single->setAccessibleName(
        PlainCaption(T(Text::LevelToChangeLabel) + QLatin1Char(' ') + T(Text::NewLevelLabel)));
    m_multiple->setAccessibleName(T(Text::ShiftLevelsOption));
    // Both steps follow the new texts: option widths come from their size hints, and the single
    // row from the label widths.
    WidenOptionsToText();
    RelayoutSingleRow();
}

void ChangeLevelDialog::WidenOptionsToText() {
    // A face wider than the one the table was drawn for must not cut an option's caption;
    // positions stay, and a frame still clips what would run past its edge.
    for (QRadioButton* option : {m_raise, m_deepen, m_above, m_below}) {
        const int wanted = option->sizeHint().width();
        // Widths only ever grow, up to the option's size hint for its current text.
        if (wanted > option->width()) option->resize(wanted, option->height());
    }
}

void ChangeLevelDialog::RelayoutSingleRow() {
    // Each control in the single row starts where the previous one ends (label, box, label, box),
    // so the current language's label widths decide the row. Vertical positions stay.
    m_level1->move(m_label0->x() + m_label0->width(), m_level1->y());
    m_label1->move(m_level1->x() + m_level1->width(), m_label1->y());
    m_level2->move(m_label1->x() + m_label1->width(), m_level2->y());
}

engine::Direction ChangeLevelDialog::DirectionChoice() const {
    if (m_raise->isChecked()) return Direction::Raise;
    if (m_deepen->isChecked()) return Direction::Deepen;
    return Direction::None;
}

engine::Place ChangeLevelDialog::PlaceChoice() const {
    if (m_above->isChecked()) return Place::Above;
    if (m_below->isChecked()) return Place::Below;
    return Place::None;
}

void ChangeLevelDialog::OnRaiseOrAbove() {
    // m_and shows only for Raise with Above or Deepen with Below. With Raise checked, clicking
    // Below hides it, and clicking Raise again keeps it hidden because Above is no longer checked.
    // Any of these clicks selects Multiple.
    m_and->setVisible(m_raise->isChecked() && m_above->isChecked());
    m_multiple->setChecked(true);
}

void ChangeLevelDialog::OnDeepenOrBelow() {
    m_and->setVisible(m_deepen->isChecked() && m_below->isChecked());
    m_multiple->setChecked(true);
}

void ChangeLevelDialog::OnOk() {
    using Kind = engine::LevelChange::Kind;
    const auto from = m_level1->Level();
    const auto to = m_level2->Level();
    // Single needs both of its boxes filled, and Multiple needs the third box filled. For example,
    // Single with 3 and 5 yields {Single, 3, 5}. Any other case shows the error and leaves the
    // dialog open with m_result unchanged.
    if (m_single->isChecked() && from && to) {
        m_result = engine::LevelChange{.kind = Kind::Single, .from = *from, .to = *to};
        accept();
        return;
    }
    if (const auto level = m_level3->Level(); m_multiple->isChecked() && level) {
        m_result = engine::LevelChange{.kind = Kind::Multiple,
                                       .direction = DirectionChoice(),
                                       .place = PlaceChoice(),
                                       .level = *level};
        accept();
        return;
    }
    m_platform.MessageBox(this, T(Text::LevelMissing), T(Text::ChangeLevelTitle),
                          platform::MessageIcon::Critical, platform::MessageButtons::Ok);
}

void ChangeLevelDialog::OnCancel() {
    // The boxes keep their digits for the next opening; only the focus and the mode go back to the
    // start.
    m_level1->setFocus();
    m_result.reset();
    reject();
    m_single->setChecked(true);
}

void ChangeLevelDialog::ResetToDesign() {
    m_single->setChecked(true);
    m_raise->setChecked(true);
    m_above->setChecked(true);
    m_level1->clear();
    m_level2->clear();
    m_level3->clear();
    // Raise above is the design choice, and it includes the given level.
    m_and->setVisible(true);
    m_level1->setFocus();
    // Lets the next opening centre the dialog again, so after the close box it reopens centred.
    m_centred = false;
}

void ChangeLevelDialog::showEvent(QShowEvent* event) {
    // Cleared on each opening, so a result left over from an earlier OK cannot outlive a new
    // opening.
    m_result.reset();
    // Centred on the screen when first shown; later openings keep where the user put it.
    if (!m_centred) {
        CentreOnScreen(*this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}

void ChangeLevelDialog::keyPressEvent(QKeyEvent* event) {
    // Esc presses the cancel button, with everything the button does.
    if (event->key() == Qt::Key_Escape &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_cancel->isEnabled()) m_cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChangeLevelDialog::closeEvent(QCloseEvent* event) {
    // Only the close box gets here (OK and Cancel hide the dialog without closing it): the
    // depth map stays as it was and the dialog starts over.
    ResetToDesign();
    m_result.reset();
    QDialog::closeEvent(event);
}

bool ChangeLevelDialog::eventFilter(QObject* watched, QEvent* event) {
    // An access key claimed by more than one control arrives as an ambiguous shortcut. The focus
    // then moves to the next control with that key, and every other event goes on to QDialog.
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous() && MoveToNextWithAccessKey(shortcut->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool ChangeLevelDialog::MoveToNextWithAccessKey(const QKeySequence& key) {
    // The search runs cyclically from the entry after the focused one. When the focus is outside
    // the list, start is the last index, so the search begins at the first entry. With 17 entries
    // and the focus on m_level2 (index 3), it visits 4 to 16, then 0 to 3.
    const auto n = m_focusOrder.size();
    const auto current = std::find(m_focusOrder.begin(), m_focusOrder.end(), focusWidget());
    const std::size_t start = current == m_focusOrder.end()
                                  ? n - 1
                                  : static_cast<std::size_t>(current - m_focusOrder.begin());
    for (std::size_t i = 1; i <= n; ++i) {
        QWidget* widget = m_focusOrder[(start + i) % n];
        if (!widget->isVisible() || !widget->isEnabled()) continue;
        // QKeySequence::mnemonic reads the key from the caption's '&'-marked letter.
        if (QKeySequence::mnemonic(AccessKeyText(widget)) != key) continue;
        QWidget* target = AccessKeyTarget(widget);
        // Skips labels without a buddy, group boxes without options, and targets that are
        // disabled.
        if (!target || !target->isEnabled()) continue;
        target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

}  // namespace tiefbild::ui
