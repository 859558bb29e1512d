#include "document/document.h"

#include <algorithm>

namespace tiefbild::document {

void TextModel::Assign(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    if (m_measured) m_size.Reset(m_text);
    Changed(true);
}

void TextModel::Replace(std::size_t start, std::size_t length, std::string_view with) {
    start = std::min(start, m_text.size());
    length = std::min(length, m_text.size() - start);
    if (m_measured) m_size.Apply(m_text, start, length, with);
    m_text.replace(start, length, with);
    Changed(false);
}

void TextModel::Changed(bool assigned) {
    if (assigned && m_view) m_view();
    if (m_owner) m_owner();
}

Document::Document() {
    m_depthMap.ReportTo([this] { OnChanged(Part::DepthMap); });
    m_stereogram.ReportTo([this] { OnChanged(Part::Stereogram); });
}

void Document::OnChanged(Part part) {
    // After an undo the first change of the stereogram becomes its snapshot, so that the next
    // undo there swaps with the changed text rather than with what the undo put aside.
    if (part == Part::Stereogram && m_afterUndo) {
        TakeSnapshot(Part::Stereogram);
        m_afterUndo = false;
    }
    for (const Listener& listener : m_listeners) listener(part);
}

QString Document::Caption() const {
    return m_path.isEmpty() ? QStringLiteral("Tiefbild") : QStringLiteral("Tiefbild - ") + m_path;
}

TypedKey Document::Typed(int code, Selection selection, bool overwrite) {
    constexpr int kEnter = 13;
    constexpr int kBackspace = 8;
    static constexpr std::string_view kTypeable = "1234567890 ";
    const bool typeable = code == kBackspace || code == kEnter ||
                          (code > 0 && code < 256 &&
                           kTypeable.find(static_cast<char>(code)) != std::string_view::npos);
    if (!typeable) code = 0;
    if (m_afterUndo || code == kEnter || code == kBackspace) {
        TakeSnapshot(Part::DepthMap);
        m_afterUndo = false;
    }
    // Every key counts, also one that types nothing.
    m_modified = true;
    const std::string& text = DepthMap();
    selection.start = std::min(selection.start, text.size());
    selection.length = std::min(selection.length, text.size() - selection.start);
    if (code != 0 && code != kBackspace && code != kEnter && overwrite && selection.length == 0) {
        selection.length = std::min<std::size_t>(1, text.size() - selection.start);
    }
    // A line break is never overwritten.
    if (selection.length == 1 && text[selection.start] == '\r') selection.length = 0;
    return {code, selection};
}

void Document::EditedByKey() { m_modified = true; }

std::optional<Part> Document::UndoTarget(std::string_view focusedText) const {
    if (focusedText == DepthMap()) return Part::DepthMap;
    if (focusedText == Stereogram()) return Part::Stereogram;
    return std::nullopt;
}

std::optional<Part> Document::BeforeEdit(EditCommand command, std::string_view focusedText) {
    const std::optional<Part> part = UndoTarget(focusedText);
    if (!part) return std::nullopt;
    TakeSnapshot(*part);
    if (*part == Part::DepthMap && command != EditCommand::SelectAll) m_modified = true;
    return part;
}

void Document::Undo(Part part) {
    std::string aside = Text(part);
    Model(part).Assign(Snapshot(part));
    // Written after the text: the change of the stereogram may take a snapshot of its own
    // during the swap, which must not leave both sides holding the same text.
    SnapshotSlot(part) = std::move(aside);
    m_afterUndo = true;
}

void Document::ReplaceDepthMap(std::string text, Mark mark) {
    TakeSnapshot(Part::DepthMap);
    m_depthMap.Assign(std::move(text));
    if (mark == Mark::Always || CanUndo(Part::DepthMap)) m_modified = true;
}

void Document::Built(std::string stereogram) {
    // Emptied first, so that a build counts as a change even when it gives the same text.
    m_stereogram.Assign({});
    m_stereogram.Assign(std::move(stereogram));
    TakeSnapshot(Part::Stereogram);
}

void Document::Printed() { TakeBothSnapshots(); }

void Document::Loaded(const QString& path, std::string text) {
    m_depthMap.Assign(std::move(text));
    m_stereogram.Assign({});
    m_path = path;
}

void Document::Opened() {
    TakeBothSnapshots();
    m_modified = false;
}

void Document::Saved(const QString& path) {
    m_path = path;
    TakeBothSnapshots();
    m_modified = false;
}

void Document::Renewed() {
    m_depthMap.Assign({});
    m_stereogram.Assign({});
    m_path.clear();
    m_diskStamp.reset();
    TakeBothSnapshots();
    m_modified = false;
}

}  // namespace tiefbild::document
