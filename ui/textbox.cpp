#include "textbox.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <array>

#include "platform/codec.h"
#include "text/cp1252.h"

namespace tiefbild::ui {

namespace {

// Stand-ins for the control characters that would otherwise break or hide a screen line.
constexpr char16_t kShownCr = u'\u240D';
constexpr char16_t kShownLf = u'\u240A';
constexpr char16_t kShownNul = u'\u2400';
constexpr char16_t kParagraph = u'\u2029';

class EmptyMime : public QMimeData {};

}  // namespace

TextBox::TextBox(const QString& tag, QWidget* parent) : TextBox(tag, m_ownModel, parent) {}

TextBox::TextBox(const QString& tag, document::TextModel& model, QWidget* parent)
    : QPlainTextEdit(parent), m_tag(tag), m_model(model) {
    setTabChangesFocus(true);
    setPlainText(ToDisplay(m_model.Text()));
    m_shownLength = document()->characterCount() - 1;
    m_model.ShowIn([this] { ShowModelText(); });
    // The document reports a change before the box announces it, so the model is in step
    // when the change handlers read it.
    connect(document(), &QTextDocument::contentsChange, this, &TextBox::OnContentsChange);
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::Changed);
}

void TextBox::OnContentsChange(int position, int removed, int added) {
    // While SetText assigns, the model already holds the new text.
    if (m_assigning) return;
    const int shown = document()->characterCount() - 1;
    const std::string& text = m_model.Text();
    const auto rebuild = [&] {
        if (m_keyEdits && !m_textBeforeKey) m_textBeforeKey = TextBeforeKey();
        m_reporting = true;
        m_model.Assign(FromDisplay(document()->toRawText()));
        m_reporting = false;
        m_shownLength = shown;
    };
    // Qt sometimes reports a wider range than what changed, the document's final paragraph
    // end included; such a report cannot be replayed, so the model is read afresh.
    if (position < 0 || removed < 0 || added < 0 || m_shownLength - removed + added != shown ||
        position + added > shown) {
        rebuild();
        return;
    }
    const std::size_t start = ToModel(position);
    std::size_t end = start;
    for (int i = 0; i < removed; ++i) {
        if (end >= text.size()) {
            rebuild();
            return;
        }
        end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    }
    std::string inserted;
    if (added > 0) {
        QTextCursor c(document());
        c.setPosition(position);
        c.setPosition(position + added, QTextCursor::KeepAnchor);
        inserted = FromDisplay(c.selectedText());
    }
    if (m_keyEdits)
        m_keyEdits->push_back({start, text.substr(start, end - start), inserted.size()});
    m_model.Replace(start, end - start, inserted);
    m_shownLength = shown;
}

std::string TextBox::TextBeforeKey() const {
    if (m_textBeforeKey) return *m_textBeforeKey;
    std::string text = Text();
    if (m_keyEdits) {
        for (auto edit = m_keyEdits->rbegin(); edit != m_keyEdits->rend(); ++edit) {
            text.replace(edit->start, edit->inserted, edit->removed);
        }
    }
    return text;
}

QString TextBox::ToDisplay(std::string_view model) {
    static const std::array<char16_t, 256> kShown = [] {
        std::array<char16_t, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[c] = text::Cp1252ToUnicode(static_cast<unsigned char>(c));
        table['\r'] = kShownCr;
        table['\n'] = kShownLf;
        table[0] = kShownNul;
        return table;
    }();
    QString out(static_cast<qsizetype>(model.size()), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = to;
    const std::size_t n = model.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(model[i]);
        if (c == '\r' && i + 1 < n && model[i + 1] == '\n') {
            *to++ = u'\n';
            ++i;
        } else {
            *to++ = kShown[c];
        }
    }
    out.truncate(static_cast<qsizetype>(to - begin));
    return out;
}

std::string TextBox::FromDisplay(const QString& display) {
    std::string out;
    out.reserve(static_cast<std::size_t>(display.size()) + 64);
    for (const QChar ch : display) {
        const char16_t u = ch.unicode();
        switch (u) {
            case u'\n':
            case kParagraph:
                out += "\r\n";
                break;
            case kShownCr:
                out += '\r';
                break;
            case kShownLf:
                out += '\n';
                break;
            case kShownNul:
                out += '\0';
                break;
            default: {
                const auto byte = text::UnicodeToCp1252(u);
                out += byte ? static_cast<char>(*byte) : '?';
            }
        }
    }
    return out;
}

const std::string& TextBox::Text() const { return m_model.Text(); }

void TextBox::SetText(std::string_view text) { m_model.Assign(std::string(text)); }

void TextBox::ShowModelText() {
    if (m_reporting) return;  // the screen already shows it
    m_assigning = true;
    setPlainText(ToDisplay(m_model.Text()));
    m_assigning = false;
    m_shownLength = document()->characterCount() - 1;
}

std::size_t TextBox::ToModel(int widgetPos) const {
    QTextBlock block = document()->findBlock(widgetPos);
    if (!block.isValid()) block = document()->lastBlock();
    return static_cast<std::size_t>(widgetPos) + static_cast<std::size_t>(block.blockNumber());
}

int TextBox::ToWidget(std::size_t modelPos) const {
    const QTextDocument* doc = document();
    // The block whose model start is the last one not after modelPos; a block's model start
    // is its widget position plus one for every line break before it.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        const std::size_t start =
            static_cast<std::size_t>(b.position()) + static_cast<std::size_t>(mid);
        if (start <= modelPos) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    const QTextBlock b = doc->findBlockByNumber(lo);
    const std::size_t start = static_cast<std::size_t>(b.position()) + static_cast<std::size_t>(lo);
    const std::size_t offset = std::min<std::size_t>(modelPos - std::min(modelPos, start),
                                                     static_cast<std::size_t>(b.length() - 1));
    return b.position() + static_cast<int>(offset);
}

std::size_t TextBox::SelStart() const {
    const QTextCursor c = textCursor();
    return ToModel(c.selectionStart());
}

std::size_t TextBox::SelLength() const {
    const QTextCursor c = textCursor();
    return ToModel(c.selectionEnd()) - ToModel(c.selectionStart());
}

std::string TextBox::SelText() const {
    const std::size_t start = SelStart();
    return Text().substr(start, SelLength());
}

void TextBox::SetSelStart(std::size_t start) {
    QTextCursor c = textCursor();
    c.setPosition(ToWidget(std::min(start, TextLength())));
    setTextCursor(c);
}

void TextBox::SetSelLength(std::size_t length) {
    const std::size_t start = SelStart();
    const std::size_t end = std::min(start + std::min(length, TextLength()), TextLength());
    QTextCursor c = textCursor();
    c.setPosition(ToWidget(start));
    c.setPosition(ToWidget(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

bool TextBox::Permits(std::size_t start, std::size_t length, std::string_view text) const {
    if (!m_rules) return true;
    const std::size_t size = TextLength();
    start = std::min(start, size);
    return m_rules->PermitsEdit(*this, start, std::min(length, size - start), text);
}

bool TextBox::SetSelText(std::string_view text) {
    if (!Permits(SelStart(), SelLength(), text)) return false;
    QTextCursor c = textCursor();
    c.insertText(ToDisplay(text));
    setTextCursor(c);
    return true;
}

bool TextBox::ReplaceRange(std::size_t start, std::size_t length, std::string_view text) {
    const std::size_t size = TextLength();
    start = std::min(start, size);
    const std::size_t end = std::min(start + length, size);
    if (!Permits(start, end - start, text)) return false;
    const int wStart = ToWidget(start);
    const int wEnd = ToWidget(end);
    if (ToModel(wStart) == start && ToModel(wEnd) == end) {
        QTextCursor c = textCursor();
        c.setPosition(wStart);
        c.setPosition(wEnd, QTextCursor::KeepAnchor);
        c.insertText(ToDisplay(text));
        setTextCursor(c);
        return true;
    }
    // A boundary between the CR and the LF of a line break: the screen cannot select half a
    // break, so rebuild the text from the model.
    std::string next = Text().substr(0, start);
    next.append(text);
    next.append(Text().substr(end));
    SetText(next);
    SetSelStart(start + text.size());
    return true;
}

void TextBox::SetRules(TextBoxRules& rules, Keys keys) {
    m_rules = &rules;
    m_filtered = keys == Keys::Filtered;
    setAcceptDrops(!m_filtered);
    setUndoRedoEnabled(!m_filtered);
}

int TextBox::CodeOf(char16_t character) {
    if (character == u'\n' || character == u'\r') return 13;
    if (character == u'\b') return 8;
    const auto byte = text::UnicodeToCp1252(character);
    return byte ? *byte : '?';
}

int TextBox::KeyAscii(const QKeyEvent& e) {
    const auto mods = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (e.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return mods == Qt::ControlModifier ? 10 : 13;
        case Qt::Key_Backspace:
            // Ctrl+Backspace is the delete character (127) as the keyboard sends it.
            if (mods == Qt::ControlModifier) return 127;
            return mods ? -1 : 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Delete:
        case Qt::Key_Insert:
            return -1;
        default:
            break;
    }
    if (mods == Qt::ControlModifier) {
        if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) return e.key() - Qt::Key_A + 1;
        return -1;
    }
    if (mods) return -1;
    const QString t = e.text();
    if (t.size() != 1 || t[0].unicode() < 0x20 || t[0].unicode() == 0x7F) return -1;
    return CodeOf(t[0].unicode());
}

bool TextBox::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride && m_rules &&
        m_rules->OwnsShortcut(*static_cast<QKeyEvent*>(e))) {
        e->ignore();
        return true;
    }
    return QPlainTextEdit::event(e);
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    if (!m_filtered) {
        // A typed character or line break the rules refuse goes nowhere.
        const QString typed = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter
                                  ? QStringLiteral("\n")
                                  : e->text();
        const bool types = !typed.isEmpty() && (typed[0].isPrint() || typed == u"\n") &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (types && !Permits(SelStart(), SelLength(), FromDisplay(typed))) {
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    const int code = KeyAscii(*e);
    if (code < 0) {
        ToolkitKeyInFilteredBox(e);
        return;
    }
    e->accept();
    TypeFiltered(code);
}

void TextBox::ToolkitKeyInFilteredBox(QKeyEvent* e) {
    // A key that would still type something (Alt or AltGr with a letter) types nothing
    // here; it may be a menu's access key.
    if (!e->text().isEmpty() && e->text()[0].isPrint()) {
        e->ignore();
        return;
    }
    // The keys that only a menu command may act on.
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy) ||
        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo) || e->key() == Qt::Key_Insert) {
        e->ignore();
        return;
    }
    // Of the toolkit's editing keys only a plain Delete is ours: its word and line deletions
    // would take text out with no undo snapshot.
    if (e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord) ||
        e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine)) {
        e->accept();
        return;
    }
    // Moving the caret edits nothing: no copy of a long text for every arrow key.
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QPlainTextEdit::keyPressEvent(e);
            return;
        default:
            break;
    }
    const bool deletes = e->key() == Qt::Key_Delete &&
                         (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // What the key does is the widget's own business, so an edit that is not allowed (by the
    // rules, or because it is not a plain Delete) is taken back afterwards.
    const std::size_t caret = SelStart();
    const int revision = document()->revision();
    m_keyEdits.emplace();
    m_textBeforeKey.reset();
    QPlainTextEdit::keyPressEvent(e);
    const bool edited = document()->revision() != revision;
    // The edit is done: asked as an empty edit, the rules judge the text as it stands.
    const bool refused =
        edited && (!deletes || (m_rules && !m_rules->PermitsEdit(*this, 0, 0, {})));
    const std::string before = refused ? TextBeforeKey() : std::string();
    m_keyEdits.reset();
    m_textBeforeKey.reset();
    if (!edited) return;
    if (refused) {
        SetText(before);
        SetSelStart(caret);
        return;
    }
    emit EditedByKey();
}

void TextBox::TypeFiltered(int code) {
    const int result = m_rules ? m_rules->FilterKey(*this, code) : code;
    if (result == 0) return;
    // The model range the key replaces, asked about before anything changes.
    std::size_t start = SelStart();
    std::size_t length = SelLength();
    std::string typed;
    if (result == 13) {
        typed = "\r\n";
    } else if (result == 8) {
        if (length == 0 && start > 0) {
            const bool afterBreak = start >= 2 && Text().compare(start - 2, 2, "\r\n") == 0;
            length = afterBreak ? 2 : 1;
            start -= length;
        }
    } else {
        typed = std::string(1, static_cast<char>(result));
    }
    if (!Permits(start, length, typed)) return;
    QTextCursor c = textCursor();
    if (result == 13) {
        c.insertText(QStringLiteral("\n"));
    } else if (result == 8) {
        if (!c.hasSelection())
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    } else {
        c.insertText(ToDisplay(std::string(1, static_cast<char>(result))));
    }
    setTextCursor(c);
    ensureCursorVisible();
}

void TextBox::contextMenuEvent(QContextMenuEvent* e) {
    if (!m_filtered) {
        QPlainTextEdit::contextMenuEvent(e);
        return;
    }
    emit ContextMenuWanted(e->globalPos());
}

void TextBox::inputMethodEvent(QInputMethodEvent* e) {
    if (!m_filtered) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // A dead key or compose sequence arrives as a commit, never as a key press: without this
    // a '^' or an 'e' with a circumflex would slip past the digit filter. A half-finished
    // sequence (pre-edit text) is not shown, as nothing of it could be kept.
    e->accept();
    const QString committed = e->commitString();
    for (const QChar ch : committed) TypeFiltered(CodeOf(ch.unicode()));
    if (!committed.isEmpty()) ensureCursorVisible();
}

void TextBox::mousePressEvent(QMouseEvent* e) {
    // The middle button pastes the X11 selection past every rule of a filtered box.
    if (m_filtered && e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    if (m_filtered && e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    // The last door for any toolkit path (selection paste, drop) into a filtered box.
    if (m_filtered) return;
    // A paste, drop or selection paste beyond what the guard allows is refused whole.
    if (source && source->hasText() &&
        !Permits(SelStart(), SelLength(), FromDisplay(source->text()))) {
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const {
    return !m_filtered && QPlainTextEdit::canInsertFromMimeData(source);
}

QMimeData* TextBox::createMimeDataFromSelection() const {
    // Dragging text out of a filtered box would move it without the program's bookkeeping.
    if (m_filtered) return new EmptyMime;
    auto* data = new QMimeData;
    data->setText(ToClipboardText(SelText()));
    return data;
}

QString TextBox::ToClipboardText(std::string_view model) {
    // Every character as its Windows-1252 meaning; line breaks as the desktop writes them.
    return platform::ToDesktopLineEnds(platform::FromCp1252(model));
}

}  // namespace tiefbild::ui
