// The Edit menu and the clipboard. The commands act on the box that has the focus; their
// bookkeeping (which snapshot to refresh, whether the document is modified) picks a box by
// comparing texts, the input box first.
#include "ui/mainwindow.h"

#include "platform/codec.h"
#include "ui/textbox.h"

#include <QAction>

namespace tiefbild::ui {

void MainWindow::EvaluateEditMenu() {
    TextBox* box = ActiveBox();
    if (!box) {
        // The input box is hidden while the output box is zoomed; then evaluate for the box
        // that can take the focus instead of trying again and again.
        box = m_inBox->isVisible() || !m_outBox->isVisible() ? m_inBox : m_outBox;
        box->setFocus();
    }
    Item(QStringLiteral("SUB_Undo"))->setEnabled(box->Text() != SnapshotOf(*box));
    Item(QStringLiteral("SUB_Paste"))->setEnabled(m_platform.ClipboardHasText());
    const bool selection = box->SelLength() > 0;
    for (const char* name : {"SUB_Copy", "SUB_cut", "SUB_Del"}) {
        Item(QString::fromUtf8(name))->setEnabled(selection);
    }
    Item(QStringLiteral("SUB_Mark"))->setEnabled(!box->IsEmpty());
}

const std::string& MainWindow::SnapshotOf(const TextBox& box) const {
    return box.Tag() == QLatin1String("InBox") ? m_inSnapshot : m_outSnapshot;
}

TextBox* MainWindow::BookkeepingBox(bool marksModified) {
    TextBox* active = ActiveBox();
    if (!active) return nullptr;
    const std::string& text = active->Text();
    if (text == m_inBox->Text()) {
        m_inSnapshot = m_inBox->Text();
        if (marksModified) m_dirty = true;
        return m_inBox;
    }
    if (text == m_outBox->Text()) {
        m_outSnapshot = m_outBox->Text();
        return m_outBox;
    }
    return nullptr;
}

void MainWindow::CutSelection() {
    TextBox* active = ActiveBox();
    if (!active) return;
    // Taking a line break out joins two lines, which may make one too long.
    if (!active->Permits(active->SelStart(), active->SelLength(), {})) return;
    BookkeepingBox(true);
    m_platform.AddClipboardText(platform::FromCp1252(active->SelText()));
    active->SetSelText({});
}

void MainWindow::CopySelection() {
    TextBox* active = ActiveBox();
    if (!active) return;
    m_platform.AddClipboardLink(QStringLiteral("Tiefbild|Tiefbild!") + active->Tag());
    m_platform.AddClipboardText(platform::FromCp1252(active->SelText()));
}

void MainWindow::PasteClipboard() {
    TextBox* active = ActiveBox();
    if (!active) return;
    const std::string text = platform::ToCp1252(m_platform.ClipboardText());
    // A paste the depth-map box cannot take changes nothing, not even the books.
    const bool overwrites = active == m_inBox && Item(QStringLiteral("SUB_Insert"))->isChecked();
    if (!active->Permits(active->SelStart(), overwrites ? text.size() : active->SelLength(),
                         text)) {
        return;
    }
    TextBox* picked = BookkeepingBox(true);
    if (picked == m_inBox && Item(QStringLiteral("SUB_Insert"))->isChecked()) {
        // Overwrite mode: the pasted text replaces as many characters as it has, line
        // breaks included.
        const std::size_t start = m_inBox->SelStart();
        if (active == m_inBox) {
            m_inBox->ReplaceRange(start, text.size(), text);
            return;
        }
        m_inBox->SetSelLength(text.size());
    }
    active->ReplaceRange(active->SelStart(), active->SelLength(), text);
}

void MainWindow::DeleteSelection() {
    TextBox* active = ActiveBox();
    if (!active) return;
    if (!active->Permits(active->SelStart(), active->SelLength(), {})) return;
    BookkeepingBox(true);
    active->SetSelText({});
}

void MainWindow::SelectAllText() {
    TextBox* active = ActiveBox();
    if (!active) return;
    BookkeepingBox(false);
    active->selectAll();
}

void MainWindow::ToolbarUndo() {
    TextBox* box = ActiveBox();
    if (!box) return;
    QAction* undo = Item(QStringLiteral("SUB_Undo"));
    undo->setEnabled(box->Text() != SnapshotOf(*box));
    if (undo->isEnabled()) Undo();
}

}  // namespace tiefbild::ui
