// A multi-line text box that speaks the program's text model: the text is single bytes of
// Windows-1252, line breaks are CR LF, and every position, selection start and length counts
// a CR LF as two characters (positions are 0-based, as a caret: 0 is before the first byte).
//
// On screen a CR LF pair is a line break; a lone CR, a lone LF or a NUL (which the model
// allows, e.g. from a pasted or loaded text) is shown as a visible symbol and comes back
// unchanged: SetText("1\r2\n3") then Text() gives "1\r2\n3", on one screen line.
//
// The box asks its rules (TextBoxRules, when handed some) about three things: every edit
// (typed, deleted, or through SetSelText and ReplaceRange) as the replacement of a range of the
// text, which they may refuse (a refused edit changes nothing; SetText is the program's own
// assignment and is not asked about); the keys for which it gives way to an application
// shortcut; and, in a box that filters its keys, every typed character.
//
// A filtering box hands every typed character to its rules first, as a code (Enter 13,
// Backspace 8, Ctrl+Backspace 127, Esc 27, Ctrl+letter 1-26, a printable key its Windows-1252
// code); the rules may change the selection and return the code to type or 0 to drop the key.
// Such a box never reaches the clipboard, its own undo, its context menu, drag and drop or
// the X11 selection paste of a middle click by itself: those go through the program's
// commands. Of the toolkit's own editing keys only Delete is left to it: the word and line
// deletions (Ctrl+Delete, Ctrl+K and the like) change nothing. Text an input method commits
// (dead keys, compose sequences) reaches the rules one character at a time, exactly like typed
// keys.
//
// The text lives in a document::TextModel, the box's own or one handed in (the window's
// document): every change of the screen text is reported into it as the replacement of a range,
// so reading the text never rebuilds it from the screen, and the box shows the model's text
// anew whenever the model's owner replaces it.
//
// Whatever the box puts on the clipboard or the selection by itself is its exact text: the
// toolkit's own copy would turn a no-break space into a blank.
#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "document/document.h"

namespace tiefbild::ui {

class TextBox;

// What a box asks of the program around it.
class TextBoxRules {
public:
    virtual ~TextBoxRules() = default;
    // The code a filtering `box` types for the typed character `code` (0: nothing); may change
    // the box's selection.
    virtual int FilterKey(TextBox& box, int code) = 0;
    // True when replacing `length` characters at `start` of `box` with `with` may go ahead.
    virtual bool PermitsEdit(const TextBox& box, std::size_t start, std::size_t length,
                             std::string_view with) = 0;
    // True for a key with which the box gives way to an application shortcut.
    virtual bool OwnsShortcut(const QKeyEvent& key) = 0;
};

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(const QString& tag, QWidget* parent = nullptr);
    // A box showing `model`, which must outlive it.
    TextBox(const QString& tag, document::TextModel& model, QWidget* parent = nullptr);

    const QString& Tag() const { return m_tag; }
    // A strip of `pixels` kept free above the text, inside the box's frame, for a widget that
    // lines up with the text's columns (the guide dots); 0 gives the text all of the box.
    void SetTopStrip(int pixels) { setViewportMargins(0, pixels, 0, 0); }

    const std::string& Text() const;
    void SetText(std::string_view text);
    std::size_t TextLength() const { return Text().size(); }
    bool IsEmpty() const { return document()->isEmpty(); }

    std::size_t SelStart() const;
    std::size_t SelLength() const;
    std::string SelText() const;
    // Moves the caret to `start` with nothing selected (limited to the text's length).
    void SetSelStart(std::size_t start);
    // Selects `length` characters from the selection start (limited to the text's end).
    void SetSelLength(std::size_t length);
    // Replaces the selection; the caret ends after the inserted text. False when the guard
    // refused it.
    bool SetSelText(std::string_view text);
    // Replaces `length` characters at `start` exactly, also when a boundary falls between the
    // CR and the LF of a line break. False when the guard refused it.
    bool ReplaceRange(std::size_t start, std::size_t length, std::string_view text);

    // Whether typed characters go through the rules' filter first.
    enum class Keys { Toolkit, Filtered };
    // `rules` must outlive the box.
    void SetRules(TextBoxRules& rules, Keys keys);
    // Asks the rules about replacing `length` characters at `start` with `text` (limited to
    // the text's end); true without rules.
    bool Permits(std::size_t start, std::size_t length, std::string_view text) const;

    // Conversions between model positions and the widget's own cursor positions.
    std::size_t ToModel(int widgetPos) const;
    int ToWidget(std::size_t modelPos) const;

    // The code a typed character stands for: a line break 13, a backspace 8, any other its
    // Windows-1252 code, or '?' where Windows-1252 has none.
    static int CodeOf(char16_t character);

    static QString ToDisplay(std::string_view model);
    static std::string FromDisplay(const QString& display);
    // The text a copy of `model` puts on the clipboard.
    static QString ToClipboardText(std::string_view model);

signals:
    // After every change of the text, typed or set.
    void Changed();
    // A filtering box was changed by a key that types no character (Delete).
    void EditedByKey();
    // A filtered box asks for the program's edit menu instead of showing its own.
    void ContextMenuWanted(const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // Brings the model in step with a change of the screen text.
    void OnContentsChange(int position, int removed, int added);
    // Shows the model's text anew after its owner replaced it.
    void ShowModelText();
    // The code of a key press for the filter, or -1 for a key that types no character.
    static int KeyAscii(const QKeyEvent& e);
    // Runs one character code through the filter and types what it lets through.
    void TypeFiltered(int code);
    // A key the toolkit would handle: Delete edits, movement moves, the rest changes nothing.
    void ToolkitKeyInFilteredBox(QKeyEvent* e);

    QString m_tag;
    TextBoxRules* m_rules = nullptr;
    bool m_filtered = false;
    document::TextModel m_ownModel;
    document::TextModel& m_model;
    // Characters on screen, line breaks counted once, as the model last saw them.
    int m_shownLength = 0;
    // While the screen is being set from the model, or the model from the screen.
    bool m_assigning = false;
    bool m_reporting = false;
};

}  // namespace tiefbild::ui
