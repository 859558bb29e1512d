// The document's bookkeeping without a window: which snapshot each verb refreshes, when the
// depth map counts as modified, and what an undo swaps.
#include "document/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiefbild::document {
namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;

// A document with a depth map and a stereogram whose snapshots and marks are set as given; built
// through the verbs, so that the fixture itself goes the way a user would.
struct Start {
    const char* depthMap = "";
    const char* depthMapSnapshot = "";
    const char* stereogram = "";
    bool modified = false;
};

void Prepare(Document& doc, const Start& start) {
    doc.Loaded({}, start.depthMapSnapshot);
    doc.Built(start.stereogram);
    doc.Opened();  // snapshots as they stand, not modified
    doc.Model(Part::DepthMap).Assign(start.depthMap);
    if (start.modified) doc.EditedByKey();
}

// A key typed into the depth-map box: what is typed, over which selection, and what the document
// keeps of it.
TEST(Document, TypedKeyRules) {
    const struct {
        const char* name;
        const char* depthMap;
        Selection selection;
        bool overwrite;
        int code;
        TypedKey expected;
        bool takesSnapshot;
    } cases[] = {
        {"a digit overwrites the one after the caret", "345", {0, 0}, true, '7', {'7', {0, 1}},
         false},
        {"insert mode selects nothing", "345", {0, 0}, false, '7', {'7', {0, 0}}, false},
        {"at the end nothing is selected", "345", {3, 0}, true, '7', {'7', {3, 0}}, false},
        {"a line break is never overwritten", "3\r\n4", {1, 0}, true, '7', {'7', {1, 0}}, false},
        {"a selection is typed over as it is", "345", {0, 2}, true, '7', {'7', {0, 2}}, false},
        {"the blank is typeable", "345", {1, 0}, true, ' ', {' ', {1, 1}}, false},
        {"a letter types nothing", "345", {0, 0}, true, 'a', {0, {0, 0}}, false},
        {"Ctrl+C types nothing", "345", {0, 0}, true, 3, {0, {0, 0}}, false},
        {"Ctrl+Backspace (127) types nothing", "345", {3, 0}, true, 127, {0, {3, 0}}, false},
        {"Esc types nothing", "345", {0, 0}, true, 27, {0, {0, 0}}, false},
        {"a character beyond Windows-1252's digits", "345", {0, 0}, true, 0xB2, {0, {0, 0}},
         false},
        {"Enter takes the snapshot and inserts", "345", {1, 0}, true, kEnter,
         {kEnter, {1, 0}}, true},
        {"Backspace takes the snapshot", "345", {1, 0}, true, kBackspace, {kBackspace, {1, 0}},
         true},
    };
    for (const auto& c : cases) {
        Document doc;
        Prepare(doc, {.depthMap = c.depthMap, .depthMapSnapshot = "old"});
        EXPECT_EQ(doc.Typed(c.code, c.selection, c.overwrite), c.expected) << c.name;
        // Every key counts as a change, also one that types nothing.
        EXPECT_TRUE(doc.IsModified()) << c.name;
        EXPECT_EQ(doc.Snapshot(Part::DepthMap), c.takesSnapshot ? c.depthMap : "old") << c.name;
    }
}

// The text a box would show after typing the keys one by one, as the box types them.
void TypeKeys(Document& doc, const std::vector<int>& codes) {
    for (int code : codes) {
        const std::string& text = doc.DepthMap();
        const TypedKey typed = doc.Typed(code, {text.size(), 0}, true);
        TextModel& model = doc.Model(Part::DepthMap);
        if (typed.code == kEnter) {
            model.Replace(typed.selection.start, typed.selection.length, "\r\n");
        } else if (typed.code == kBackspace) {
            const std::size_t n = text.size() >= 2 && text.ends_with("\r\n") ? 2 : 1;
            model.Replace(text.size() - std::min(n, text.size()), n, "");
        } else if (typed.code != 0) {
            model.Replace(typed.selection.start, typed.selection.length,
                          std::string(1, static_cast<char>(typed.code)));
        }
    }
}

// Undo swaps a part's text with its snapshot; the snapshot is the text before the last Enter or
// Backspace, or before the first key after an undo.
TEST(Document, UndoSequences) {
    const struct {
        const char* name;
        std::vector<int> keys;
        int undos;
        const char* expected;
    } cases[] = {
        {"undo goes back to before the last Enter", {'1', '2', kEnter, '3', '4'}, 1, "12"},
        {"a second undo swaps back", {'1', '2', kEnter, '3', '4'}, 2, "12\r\n34"},
        {"undo goes back to before the last Backspace", {'1', '2', '3', kBackspace}, 1, "123"},
        {"without Enter or Backspace undo brings back the start", {'1', '2'}, 1, ""},
    };
    for (const auto& c : cases) {
        Document doc;
        TypeKeys(doc, c.keys);
        for (int i = 0; i < c.undos; ++i) {
            ASSERT_EQ(doc.UndoTarget(doc.DepthMap()), Part::DepthMap) << c.name;
            doc.Undo(Part::DepthMap);
        }
        EXPECT_EQ(doc.DepthMap(), c.expected) << c.name;
        EXPECT_TRUE(doc.IsAfterUndo()) << c.name;
    }

    // The first key after an undo takes the snapshot: undo then brings back the undone text.
    Document doc;
    TypeKeys(doc, {'1', '2', kEnter, '3', '4'});
    doc.Undo(Part::DepthMap);  // "12"
    TypeKeys(doc, {'5'});
    EXPECT_FALSE(doc.IsAfterUndo());
    EXPECT_EQ(doc.Snapshot(Part::DepthMap), "12");
}

// The stereogram takes no snapshot of its own while it is edited, except for the first change
// after an undo, which becomes the snapshot.
TEST(Document, StereogramSnapshotAfterUndo) {
    Document doc;
    doc.Built("abc");
    EXPECT_FALSE(doc.CanUndo(Part::Stereogram));  // the build set the snapshot

    TextModel& out = doc.Model(Part::Stereogram);
    out.Replace(3, 0, "d");  // "abcd": no snapshot while typing
    EXPECT_EQ(doc.Snapshot(Part::Stereogram), "abc");
    doc.Undo(Part::Stereogram);
    EXPECT_EQ(doc.Stereogram(), "abc");
    EXPECT_EQ(doc.Snapshot(Part::Stereogram), "abcd");

    out.Replace(0, 1, "");  // "bc" becomes the snapshot
    EXPECT_FALSE(doc.IsAfterUndo());
    EXPECT_FALSE(doc.CanUndo(Part::Stereogram));

    // After an undo in the depth map, any change of the stereogram (a build) ends the undo, so
    // the next key in the depth map takes no snapshot.
    Prepare(doc, {.depthMap = "12", .depthMapSnapshot = "1"});
    doc.Undo(Part::DepthMap);
    doc.Built("xyz");
    EXPECT_FALSE(doc.IsAfterUndo());
    doc.Typed('5', {0, 0}, true);
    EXPECT_EQ(doc.Snapshot(Part::DepthMap), "12");

    // Building the very stereogram that is there still counts as a change.
    doc.Undo(Part::DepthMap);
    doc.Built("xyz");
    EXPECT_FALSE(doc.IsAfterUndo());
}

// Snapshots taken again without a change in between are not copied anew; the swaps of undo
// must still leave the part undoable wherever it differs from its snapshot.
TEST(Document, SnapshotsFollowEveryChangeAndEverySwap) {
    Document doc;
    doc.Built("ab");
    TextModel& out = doc.Model(Part::Stereogram);
    out.Replace(2, 0, "X");      // "abX"
    doc.Undo(Part::Stereogram);  // "ab", snapshot "abX"
    EXPECT_TRUE(doc.CanUndo(Part::Stereogram));
    doc.Undo(Part::Stereogram);  // "abX" again: the change after the undo took a snapshot
    EXPECT_EQ(doc.Stereogram(), "abX");
    EXPECT_EQ(doc.Snapshot(Part::Stereogram), "ab");
    EXPECT_TRUE(doc.CanUndo(Part::Stereogram));

    // A key after an undo takes the snapshot of the text as it stands then.
    doc.Loaded({}, "11");
    doc.Opened();
    doc.Model(Part::DepthMap).Replace(0, 1, "2");  // "21"
    doc.Undo(Part::DepthMap);                      // "11", snapshot "21"
    doc.Opened();                                  // both snapshots: "11"
    doc.Model(Part::DepthMap).Replace(1, 1, "3");  // "13"
    doc.Typed('4', {2, 0}, false);
    EXPECT_EQ(doc.Snapshot(Part::DepthMap), "13");
}

// The boxes hand in the document's own text; the depth map is still asked first, so a stereogram
// box whose text equals the depth map's acts on the depth map, as a comparison of texts decides.
TEST(Document, UndoTargetOfTheBoxesOwnTexts) {
    Document doc;
    doc.Loaded({}, "12");
    doc.Built("12");
    EXPECT_EQ(doc.UndoTarget(doc.Stereogram()), Part::DepthMap);
    doc.Built("34");
    EXPECT_EQ(doc.UndoTarget(doc.Stereogram()), Part::Stereogram);
    EXPECT_EQ(doc.UndoTarget(doc.DepthMap()), Part::DepthMap);
    EXPECT_EQ(doc.UndoTarget(std::string("34")), Part::Stereogram);
    EXPECT_EQ(doc.UndoTarget(std::string("1")), std::nullopt);
}

// The Edit commands' bookkeeping: the part is picked by comparing the focused box's text with
// the depth map first; Cut, Paste and Delete on the depth map mark it modified, Select All never.
TEST(Document, EditCommandBookkeeping) {
    using E = EditCommand;
    const struct {
        const char* name;
        E command;
        Start start;
        const char* focused;
        std::optional<Part> picked;
        bool modified;
    } cases[] = {
        {"cut in the depth map", E::Cut, {.depthMap = "12", .stereogram = "ab"}, "12",
         Part::DepthMap, true},
        {"paste in the depth map", E::Paste, {.depthMap = "12", .stereogram = "ab"}, "12",
         Part::DepthMap, true},
        {"delete in the depth map", E::Delete, {.depthMap = "12", .stereogram = "ab"}, "12",
         Part::DepthMap, true},
        {"select all in the depth map", E::SelectAll, {.depthMap = "12", .stereogram = "ab"},
         "12", Part::DepthMap, false},
        {"cut in the stereogram", E::Cut, {.depthMap = "12", .stereogram = "ab"}, "ab",
         Part::Stereogram, false},
        {"paste in the stereogram", E::Paste, {.depthMap = "12", .stereogram = "ab"}, "ab",
         Part::Stereogram, false},
        {"equal texts: the depth map is meant", E::Paste, {.depthMap = "", .stereogram = ""}, "",
         Part::DepthMap, true},
        {"a text that is neither", E::Cut, {.depthMap = "12", .stereogram = "ab"}, "zz",
         std::nullopt, false},
    };
    for (const auto& c : cases) {
        Document doc;
        Prepare(doc, c.start);
        EXPECT_EQ(doc.BeforeEdit(c.command, c.focused), c.picked) << c.name;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.name;
        // The picked part's snapshot is its text now: an undo right after changes nothing.
        if (c.picked) {
            EXPECT_FALSE(doc.CanUndo(*c.picked)) << c.name;
        }
        if (c.picked != Part::DepthMap) {
            EXPECT_TRUE(doc.CanUndo(Part::DepthMap)) << c.name;
        }
    }
}

// The commands that replace a whole text or settle the document: what each leaves in the texts,
// the snapshots, the modified mark and the path.
TEST(Document, CommandsSettleMarksAndSnapshots) {
    struct Outcome {
        const char* depthMap;
        const char* depthMapSnapshot;
        const char* stereogram;
        const char* stereogramSnapshot;
        bool modified;
        const char* path;
    };
    const Start start{
        .depthMap = "12", .depthMapSnapshot = "1", .stereogram = "ab", .modified = true};
    const struct {
        const char* name;
        void (*verb)(Document&);
        Outcome expected;
    } cases[] = {
        {"a level command", [](Document& d) { d.ReplaceDepthMap("23"); },
         {"23", "12", "ab", "ab", true, ""}},
        {"a level command that changes nothing still marks",
         [](Document& d) {
             d.Opened();
             d.ReplaceDepthMap("12");
         },
         {"12", "12", "ab", "ab", true, ""}},
        {"the dialog marks only a change",
         [](Document& d) {
             d.Opened();
             d.ReplaceDepthMap("12", Document::Mark::IfChanged);
         },
         {"12", "12", "ab", "ab", false, ""}},
        {"the dialog with a change",
         [](Document& d) {
             d.Opened();
             d.ReplaceDepthMap("13", Document::Mark::IfChanged);
         },
         {"13", "12", "ab", "ab", true, ""}},
        {"a load keeps the marks and snapshots", [](Document& d) { d.Loaded("/m.txt", "9"); },
         {"9", "1", "", "ab", true, "/m.txt"}},
        {"Open settles them, also after a failed load", [](Document& d) { d.Opened(); },
         {"12", "12", "ab", "ab", false, ""}},
        {"a save", [](Document& d) { d.Saved("/s.txt"); },
         {"12", "12", "ab", "ab", false, "/s.txt"}},
        {"New",
         [](Document& d) {
             d.Saved("/s.txt");
             d.EditedByKey();
             d.Renewed();
         },
         {"", "", "", "", false, ""}},
        {"a print", [](Document& d) { d.Printed(); }, {"12", "12", "ab", "ab", true, ""}},
        {"an undo keeps the mark", [](Document& d) { d.Undo(Part::DepthMap); },
         {"1", "12", "ab", "ab", true, ""}},
    };
    for (const auto& c : cases) {
        Document doc;
        Prepare(doc, start);
        c.verb(doc);
        EXPECT_EQ(doc.DepthMap(), c.expected.depthMap) << c.name;
        EXPECT_EQ(doc.Snapshot(Part::DepthMap), c.expected.depthMapSnapshot) << c.name;
        EXPECT_EQ(doc.Stereogram(), c.expected.stereogram) << c.name;
        EXPECT_EQ(doc.Snapshot(Part::Stereogram), c.expected.stereogramSnapshot) << c.name;
        EXPECT_EQ(doc.IsModified(), c.expected.modified) << c.name;
        EXPECT_EQ(doc.Path(), QString::fromUtf8(c.expected.path)) << c.name;
    }
}

// One notification after every change of a text, whoever made it; the view of a model is told
// first, and only of whole replacements.
TEST(Document, TellsOfEveryChange) {
    Document doc;
    std::vector<std::string> heard;
    int shown = 0;
    doc.Model(Part::DepthMap).ShowIn([&] { ++shown; });
    doc.Follow([&](Part part) {
        heard.push_back((part == Part::DepthMap ? "map:" : "out:") + doc.Text(part) + ":" +
                        std::to_string(shown));
    });
    doc.Loaded("/a.txt", "12");             // map assigned (shown), stereogram unchanged
    doc.Model(Part::DepthMap).Replace(2, 0, "3");  // an edit in the box: not shown again
    doc.Built("ab");
    doc.ReplaceDepthMap("123");  // the same text: no change
    doc.Renewed();
    EXPECT_EQ(heard, (std::vector<std::string>{"map:12:1", "map:123:1", "out:ab:1", "map::2",
                                               "out::2"}));
    EXPECT_EQ(doc.Caption(), QStringLiteral("Tiefbild"));
    doc.Saved("/Maps/Case.txt");
    EXPECT_EQ(doc.Caption(), QStringLiteral("Tiefbild - /Maps/Case.txt"));
}

}  // namespace
}  // namespace tiefbild::document
