// The document the window edits: the depth map as the model sees it (single bytes of
// Windows-1252, CR LF line breaks), the stereogram built from it, the undo snapshot of each, and
// the few facts kept about them: whether the last change was an undo, whether the depth map has
// changes not yet saved, and the file it belongs to (with that file's stamp as last read or
// written here).
//
// The document owns the rules of that bookkeeping. The window only translates what the user did
// into the verbs below (a key typed into the depth map, an edit command, an undo, a load, a save)
// and follows the one change notification. For example:
//   Typed '1', '2', Enter, '3', '4'; then Undo(DepthMap)   -> depth map "12" (the snapshot was
//                                                              taken as Enter came in), modified
//   Built("ab"); then CanUndo(Stereogram)                  -> false
//   Loaded(path, "1"); Opened()                            -> clean, both snapshots taken
// The texts themselves are kept in two TextModels, which the boxes showing them edit directly
// (an edit is reported as the replacement of a range, so a typed key costs the size of the
// change) and which tell the box anew whenever the document itself replaces a text.
//
// The caption follows the path: "Tiefbild" without a file, "Tiefbild - /maps/hallo.txt" with
// one. The path is kept as given, since the file system tells upper from lower case.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/files.h"
#include "document/livesize.h"

namespace tiefbild::document {

// A text kept in step with the box that shows it.
class TextModel {
public:
    // A measured model also keeps the depth-map size of its text up to date.
    explicit TextModel(bool measured = false) : m_measured(measured) {}

    const std::string& Text() const { return m_text; }
    // Replaces the whole text; the view is told to show it anew. Assigning the text the model
    // already holds is no change, as in a classic text box.
    void Assign(std::string text);
    // Replaces `length` characters at `start` (both limited to the text) with `with`: an edit
    // the view has already made on its side.
    void Replace(std::size_t start, std::size_t length, std::string_view with);
    // Only kept up to date in a measured model.
    const LiveDepthMapSize& Size() const { return m_size; }

    // The box that shows the text, told after every Assign.
    void ShowIn(std::function<void()> view) { m_view = std::move(view); }
    // The owner, told after every change (Assign or Replace), after the view.
    void ReportTo(std::function<void()> owner) { m_owner = std::move(owner); }

private:
    void Changed(bool assigned);

    std::string m_text;
    bool m_measured;
    LiveDepthMapSize m_size;
    std::function<void()> m_view;
    std::function<void()> m_owner;
};

// The two texts of a document.
enum class Part { DepthMap, Stereogram };

// A selection in the depth map: `length` characters from `start`.
struct Selection {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const Selection&) const = default;
};

// What a key typed into the depth map does: the character code the box types (0: nothing) over
// the selection it types over.
struct TypedKey {
    int code = 0;
    Selection selection;
    bool operator==(const TypedKey&) const = default;
};

// The Edit menu's commands whose bookkeeping the document keeps.
enum class EditCommand { Cut, Paste, Delete, SelectAll };

class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- Reading ----
    TextModel& Model(Part part) { return part == Part::DepthMap ? m_depthMap : m_stereogram; }
    const std::string& Text(Part part) const {
        return (part == Part::DepthMap ? m_depthMap : m_stereogram).Text();
    }
    const std::string& DepthMap() const { return m_depthMap.Text(); }
    const std::string& Stereogram() const { return m_stereogram.Text(); }
    // The depth map's size as an edit would leave it.
    DepthMapSize DepthMapSizeAfter(std::size_t start, std::size_t length,
                                   std::string_view with) const {
        return m_depthMap.Size().SizeAfter(m_depthMap.Text(), start, length, with);
    }
    bool DepthMapHoldsZero() const { return m_depthMap.Size().HoldsZero(); }
    // What Undo brings back in each part.
    const std::string& Snapshot(Part part) const {
        return part == Part::DepthMap ? m_depthMapSnapshot : m_stereogramSnapshot;
    }
    // True while the part differs from its snapshot.
    bool CanUndo(Part part) const { return Text(part) != Snapshot(part); }
    // True from an undo until the next change that takes a snapshot because of it.
    bool IsAfterUndo() const { return m_afterUndo; }
    bool IsModified() const { return m_modified; }
    // Empty while the document belongs to no file.
    const QString& Path() const { return m_path; }
    QString Caption() const;

    // ---- Editing ----
    // A character typed into the depth map, as a code (Enter 13, Backspace 8, a printable key
    // its Windows-1252 code, anything else its control code), with `selection` in the box and
    // overwrite mode on or off. Only digits, the blank, Enter and Backspace are typed; every key
    // marks the document modified; Enter, Backspace and the first key after an undo take the
    // snapshot first. In overwrite mode a typed character replaces the one after the caret,
    // never a line break.
    TypedKey Typed(int code, Selection selection, bool overwrite);
    // A key that changed the depth map without typing a character (Delete).
    void EditedByKey();
    // The part whose snapshot an Edit command refreshes before it acts, picked by comparing the
    // focused box's text with the depth map first, then the stereogram; Cut, Paste and Delete
    // on the depth map also mark it modified. Nullopt when the text is neither.
    std::optional<Part> BeforeEdit(EditCommand command, std::string_view focusedText);
    // The part an Undo in a box showing `focusedText` acts on, picked as BeforeEdit picks.
    std::optional<Part> UndoTarget(std::string_view focusedText) const;
    // Swaps the part's text with its snapshot. Undo does not touch the modified mark.
    void Undo(Part part);

    // ---- Commands that replace a text ----
    // A level command's result: snapshot first, then the text, and the document is modified
    // (always, or for the change-level dialog only when the text changed).
    enum class Mark { Always, IfChanged };
    void ReplaceDepthMap(std::string text, Mark mark = Mark::Always);
    // The built stereogram, which becomes the stereogram's snapshot too.
    void Built(std::string stereogram);
    // A printed document: both snapshots are taken.
    void Printed();

    // ---- Files ----
    // A file was read: its text becomes the depth map, the stereogram is cleared, and the
    // document belongs to `path`. The marks and snapshots stay: the Open command settles them
    // (Opened), a load from the recent list or the command line leaves them.
    void Loaded(const QString& path, std::string text);
    // After the Open command, also when the load failed: both snapshots, not modified.
    void Opened();
    // The depth map was written to `path`: it belongs there, both snapshots, not modified.
    void Saved(const QString& path);
    // New: both texts empty, no file, both snapshots, not modified.
    void Renewed();
    // The file as it was on the disk when last read or written here (nullopt: not known), so
    // that Save can tell whether someone else changed it since. Renewed forgets it.
    void Stamped(std::optional<FileStamp> stamp) { m_diskStamp = stamp; }
    const std::optional<FileStamp>& DiskStamp() const { return m_diskStamp; }

    // ---- Following ----
    // Told after every change of a part's text, whoever made it.
    using Listener = std::function<void(Part)>;
    void Follow(Listener listener) { m_listeners.push_back(std::move(listener)); }

private:
    std::string& SnapshotSlot(Part part) {
        return part == Part::DepthMap ? m_depthMapSnapshot : m_stereogramSnapshot;
    }
    void TakeSnapshot(Part part) { SnapshotSlot(part) = Text(part); }
    void TakeBothSnapshots() {
        TakeSnapshot(Part::DepthMap);
        TakeSnapshot(Part::Stereogram);
    }
    void OnChanged(Part part);

    TextModel m_depthMap{true};
    TextModel m_stereogram;
    std::string m_depthMapSnapshot;
    std::string m_stereogramSnapshot;
    bool m_afterUndo = false;
    bool m_modified = false;
    QString m_path;
    std::optional<FileStamp> m_diskStamp;
    std::vector<Listener> m_listeners;
};

}  // namespace tiefbild::document
