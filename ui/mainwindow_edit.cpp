// The Edit menu and the clipboard. The commands act on the box that has the focus; their
// bookkeeping (which snapshot to refresh, whether the document is modified) is the document's.
#include <QAction>

#include "platform/codec.h"
#include "ui/mainwindow.h"
#include "ui/textbox.h"

namespace tiefbild::ui {

using document::Part;

void MainWindowImpl::EvaluateEditMenu() {
    TextBox* box = ActiveBox();
    if (!box) {
        // The input box is hidden while the output box is zoomed; then evaluate for the box
        // that can take the focus instead of trying again and again.
        box = m_inBox->isVisible() || !m_outBox->isVisible() ? m_inBox : m_outBox;
        box->setFocus();
    }
    m_edit.undo = m_document.CanUndo(PartOf(*box));
    m_edit.paste = m_platform.ClipboardHasText();
    m_edit.selection = box->SelLength() > 0;
    m_edit.text = !box->IsEmpty();
    RefreshCommands();
}

void MainWindowImpl::Undo() {
    TextBox* active = ActiveBox();
    if (!active) return;  // the build button has no text to compare
    // Undo is offered only while the box differs from its snapshot, also from the toolbar.
    m_edit.undo = m_document.CanUndo(PartOf(*active));
    RefreshCommands();
    if (!m_edit.undo) return;
    const std::optional<Part> part = m_document.UndoTarget(active->Text());
    if (!part) return;
    TextBox& box = BoxOf(*part);
    const std::size_t caret = box.SelStart();
    m_document.Undo(*part);
    box.SetSelStart(caret);
}

void MainWindowImpl::Cut() {
    TextBox* active = ActiveBox();
    if (!active) return;
    // Taking a line break out joins two lines, which may make one too long.
    if (!active->Permits(active->SelStart(), active->SelLength(), {})) return;
    m_document.BeforeEdit(document::EditCommand::Cut, active->Text());
    m_platform.AddClipboardText(platform::FromCp1252(active->SelText()));
    active->SetSelText({});
}

void MainWindowImpl::Copy() {
    TextBox* active = ActiveBox();
    if (!active) return;
    m_platform.AddClipboardLink(QStringLiteral("Tiefbild|Tiefbild!") + active->Tag());
    m_platform.AddClipboardText(platform::FromCp1252(active->SelText()));
}

void MainWindowImpl::Paste() {
    TextBox* active = ActiveBox();
    if (!active) return;
    const std::string text = platform::ToCp1252(m_platform.ClipboardText());
    // A paste the depth-map box cannot take changes nothing, not even the books.
    const bool overwrites = active == m_inBox && m_toggles.overwrite;
    if (!active->Permits(active->SelStart(), overwrites ? text.size() : active->SelLength(),
                         text)) {
        return;
    }
    const std::optional<Part> picked = m_document.BeforeEdit(document::EditCommand::Paste, active->Text());
    if (picked == Part::DepthMap && m_toggles.overwrite) {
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

void MainWindowImpl::Delete() {
    TextBox* active = ActiveBox();
    if (!active) return;
    if (!active->Permits(active->SelStart(), active->SelLength(), {})) return;
    m_document.BeforeEdit(document::EditCommand::Delete, active->Text());
    active->SetSelText({});
}

void MainWindowImpl::SelectAll() {
    TextBox* active = ActiveBox();
    if (!active) return;
    m_document.BeforeEdit(document::EditCommand::SelectAll, active->Text());
    active->selectAll();
}

}  // namespace tiefbild::ui
