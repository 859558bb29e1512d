// The document the window edits: the depth map as the model sees it (single bytes of
// Windows-1252, CR LF line breaks), the stereogram built from it, the undo snapshot of each, and
// the few facts the commands keep about them: whether the last change of a box was an undo,
// whether the depth map has changes not yet saved, and the file it belongs to. The window's
// text boxes show these texts and report every change into them; they keep no copy of their own.
//
// The caption follows the path: "Tiefbild" without a file, "Tiefbild - /maps/hallo.txt" with
// one. The path is kept as given, since the file system tells upper from lower case.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

#include "document/livesize.h"

namespace tiefbild::document {

// A text kept in step with the box that shows it: the box reports every change as the
// replacement of a range, so a typed key costs the size of the change, not of the text.
class TextModel {
public:
    // A measured model also keeps the depth-map size of its text up to date.
    explicit TextModel(bool measured = false) : m_measured(measured) {}

    const std::string& Text() const { return m_text; }
    void Assign(std::string text);
    // Replaces `length` characters at `start` (both limited to the text) with `with`.
    void Replace(std::size_t start, std::size_t length, std::string_view with);
    // Only kept up to date in a measured model.
    const LiveDepthMapSize& Size() const { return m_size; }

private:
    std::string m_text;
    bool m_measured;
    LiveDepthMapSize m_size;
};

// The two texts of a document.
enum class Part { DepthMap, Stereogram };

class Document {
public:
    TextModel& Model(Part part) { return part == Part::DepthMap ? m_depthMap : m_stereogram; }
    const std::string& Text(Part part) const {
        return (part == Part::DepthMap ? m_depthMap : m_stereogram).Text();
    }
    const std::string& DepthMap() const { return m_depthMap.Text(); }
    // The depth map's size as an edit would leave it.
    DepthMapSize DepthMapSizeAfter(std::size_t start, std::size_t length,
                                   std::string_view with) const {
        return m_depthMap.Size().SizeAfter(m_depthMap.Text(), start, length, with);
    }
    bool DepthMapHoldsZero() const { return m_depthMap.Size().HoldsZero(); }
    const std::string& Stereogram() const { return m_stereogram.Text(); }

    // What Undo brings back in each part.
    const std::string& Snapshot(Part part) const {
        return part == Part::DepthMap ? m_depthMapSnapshot : m_stereogramSnapshot;
    }
    void TakeSnapshot(Part part) { SnapshotSlot(part) = Text(part); }
    void TakeBothSnapshots() {
        TakeSnapshot(Part::DepthMap);
        TakeSnapshot(Part::Stereogram);
    }
    void SetSnapshot(Part part, std::string snapshot) { SnapshotSlot(part) = std::move(snapshot); }

    // True from an undo until the next change that takes a snapshot.
    bool IsAfterUndo() const { return m_afterUndo; }
    void SetAfterUndo(bool afterUndo) { m_afterUndo = afterUndo; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Empty while the document belongs to no file.
    const QString& Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    QString Caption() const;

private:
    std::string& SnapshotSlot(Part part) {
        return part == Part::DepthMap ? m_depthMapSnapshot : m_stereogramSnapshot;
    }

    TextModel m_depthMap{true};
    TextModel m_stereogram;
    std::string m_depthMapSnapshot;
    std::string m_stereogramSnapshot;
    bool m_afterUndo = false;
    bool m_modified = false;
    QString m_path;
};

}  // namespace tiefbild::document
