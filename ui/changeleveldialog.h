// The change-level dialog: one level turned into another (single mode), or every level above or
// below a given level raised or deepened by one (multiple mode). The dialog only collects the
// choice: OK and Cancel hide it, OK handing back the change as an engine::LevelChange, which the
// main window applies to the depth map itself. It is created once and only ever hidden, so its fields keep their values
// from one opening to the next; only the window's close box puts it back to its design values
// (single mode, raise, above, empty level boxes).
//
// Each level box holds one digit or nothing: a typed digit replaces what is there, Backspace
// leaves "0", other characters are dropped, and pasted or dropped content is taken only when it
// is a single digit. Typing into the first two boxes selects single mode, into the third multiple
// mode. The choices are engine::ShiftAroundLevel's direction and place.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/levels.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace tiefbild::platform {
class Platform;
}

namespace tiefbild::ui {

// A box for one level digit. Edited() reports every key that types a character (Backspace and
// Ctrl+letter included) and every character an input method commits, whether or not it
// changed the box, and every paste or drop it takes. Only a digit (or Backspace, giving "0")
// changes the text.
// Pastes read the program's clipboard through the platform.
class LevelBox : public QLineEdit {
    Q_OBJECT
public:
    LevelBox(platform::Platform& platform, QWidget* parent);

    // Takes `text` as the box's whole content when it is a single digit; false when refused.
    bool Offer(const QString& text);
    // The digit the box holds; nullopt while it is empty.
    std::optional<int> Level() const;

    // The box's context menu, its Paste going through Offer().
    std::unique_ptr<QMenu> CreateContextMenu();

signals:
    void Edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString ClipboardText() const;

    platform::Platform& m_platform;
};

class ChangeLevelDialog : public QDialog {
    Q_OBJECT
public:
    using Direction = engine::Direction;
    using Place = engine::Place;

    ChangeLevelDialog(QWidget* parent, platform::Platform& platform);

    // Window title and captions from the string table, then RelayoutSingleRow().
    void ApplyCaptions();
    // Lines up the single-mode row behind its auto-sized labels, whose width follows the language.
    void RelayoutSingleRow();

    // The change chosen at OK; nullopt when the dialog was last closed any other way.
    const std::optional<engine::LevelChange>& Result() const { return m_result; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control's place in twips from its parent's top left corner.
    struct TwipRect {
        int left, top, width, height;
    };
    template <class Control>
    Control* Add(QWidget* parent, const char* name, const TwipRect& place);
    QLabel* AddAutoSized(QWidget* parent, const char* name, int left, int top);
    void CreateSingleRow();
    void CreateMultipleRow();
    void CreateButtons();
    void SetUpFocusOrder();
    void ConnectControls();
    void OnOk();
    void OnCancel();
    void OnRaiseOrAbove();
    void OnDeepenOrBelow();
    void ResetToDesign();
    Direction DirectionChoice() const;
    Place PlaceChoice() const;
    void WidenOptionsToText();
    std::array<QRadioButton*, 6> Options() const;
    // The access key pressed when several controls share it: the next control after the focus,
    // in focus order, that carries the key gets the focus (a label hands it to its level box).
    bool MoveToNextWithAccessKey(const QKeySequence& key);
    int Px(int twips) const;
    void PlaceAt(QWidget* widget, int left, int top, int width, int height) const;
    void PlaceAutoSized(QLabel* label, int left, int top) const;

    platform::Platform& m_platform;
    std::optional<engine::LevelChange> m_result;
    bool m_centred = false;

    QRadioButton* m_single;
    QLabel* m_label0;
    LevelBox* m_level1;
    QLabel* m_label1;
    LevelBox* m_level2;
    QRadioButton* m_multiple;
    QGroupBox* m_direction;
    QRadioButton* m_raise;
    QRadioButton* m_deepen;
    QGroupBox* m_side;
    QRadioButton* m_above;
    QRadioButton* m_below;
    QLabel* m_and;
    QLabel* m_label2;
    LevelBox* m_level3;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QButtonGroup* m_mode;

    // Every control in focus order, labels and frames included.
    std::vector<QWidget*> m_focusOrder;
};

}  // namespace tiefbild::ui
