// The Edit menu and the clipboard through the real window (mainwindow_edit.cpp): undo, cut,
// copy, paste, delete and select all, by menu, toolbar, key and the boxes' own ways.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <string>

#include "platform/codec.h"
#include "tests/ui/mainwindow_fixture.h"
#include "ui/windowtools.h"

namespace tiefbild::test {
namespace {

TEST_F(MainWindowTest, ClipboardKeysInTheInputBoxOnlyMarkModified) {
    In().SetText("12");
    In().selectAll();
    platform.clipboardText = QStringLiteral("99");
    platform.clipboardHasText = true;
    for (Qt::Key k : {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z}) Key(k, Qt::ControlModifier);
    Key(Qt::Key_Escape);
    EXPECT_EQ(In().Text(), "12");
    EXPECT_EQ(platform.clipboardText, QStringLiteral("99"));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MainWindowTest, UndoSwapsWithTheSnapshotTakenAtEnter) {
    Type("12");
    Key(Qt::Key_Return);
    Type("34");
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "12");
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "12\r\n34");
    EXPECT_TRUE(Doc().IsAfterUndo());
    // The next key after an undo takes the snapshot, so Undo goes back to before it.
    Type("5");
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "12\r\n34");
}

TEST_F(MainWindowTest, UndoAfterBackspaceBringsTheCharacterBack) {
    Type("123");
    Key(Qt::Key_Backspace);
    ASSERT_EQ(In().Text(), "12");
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "123");
}

TEST_F(MainWindowTest, UndoInTheOutputBoxAfterABuildChangesNothing) {
    Type("11");
    Build();
    const std::string built = Out().Text();
    Out().setFocus();
    QTest::keyClick(&Out(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Out().Text(), built);
}

// The snapshot is written after the text: the output box's change handling, which may take a
// snapshot during the swap, must not leave both sides holding the same text.
TEST_F(MainWindowTest, UndoInTheOutputBoxAlternatesTheTwoTexts) {
    In().SetText("11");
    Build();
    const std::string built = Out().Text();
    Out().setFocus();
    Out().SetSelStart(Out().TextLength());
    QTest::keyClicks(&Out(), QStringLiteral("xy"));
    const std::string edited = Out().Text();
    ASSERT_NE(edited, built);
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(&Out(), Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_EQ(Out().Text(), i % 2 ? built : edited) << "Undo " << i;
    }
}

TEST_F(MainWindowTest, UndoPutsTheCaretBackWithinTheNewText) {
    Type("12");
    Key(Qt::Key_Return);
    Type("34");
    In().SetSelStart(5);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    ASSERT_EQ(In().Text(), "12");
    EXPECT_EQ(In().SelStart(), 2u);  // limited to the shorter text
    In().SetSelStart(1);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    ASSERT_EQ(In().Text(), "12\r\n34");
    EXPECT_EQ(In().SelStart(), 1u);
    EXPECT_EQ(In().SelLength(), 0u);
}

TEST_F(MainWindowTest, PasteInOverwriteModeReplacesAsManyCharacters) {
    struct Case {
        std::string before;
        std::size_t caret;
        QString clip;
        bool overwrite;
        std::string after;
    };
    const Case cases[] = {
        {"345", 0, "12", true, "125"},
        {"ab\r\ncd", 2, "12", true, "ab12cd"},  // the line break goes: lines join
        {"345", 0, "12", false, "12345"},
        {"", 0, "1\r\n2", true, "1\r\n2"},
        // Pasted text is not filtered: a NUL and a tab arrive, a character outside the code
        // page as '?'.
        {"", 0, QStringLiteral("x") + QChar(0) + QStringLiteral("\u0101\t"), true,
         std::string("x\0?\t", 4)},
    };
    for (const Case& c : cases) {
        Renew();
        if (Item(ui::Command::Overwrite).isChecked() != c.overwrite) Choose(ui::Command::Overwrite);
        In().SetText(c.before);
        In().SetSelStart(c.caret);
        platform.clipboardText = c.clip;
        platform.clipboardHasText = true;
        Choose(ui::Command::Paste);
        EXPECT_EQ(In().Text(), c.after) << c.before;
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), c.before);
    }
}

TEST_F(MainWindowTest, PasteIntoTheOutputBoxWhenBothAreEmptyKeepsTheInputBooks) {
    Out().setFocus();
    platform.clipboardText = QStringLiteral("xy");
    platform.clipboardHasText = true;
    Choose(ui::Command::Paste);
    EXPECT_EQ(Out().Text(), "xy");
    EXPECT_TRUE(Doc().IsModified());  // the empty texts matched the input box first
}

TEST_F(MainWindowTest, CopyAndCutPutTextAndLink) {
    In().SetText("5");  // set, not typed: the document stays unmodified
    Build();
    const std::string built = Out().Text();
    Out().setFocus();
    Out().SetSelStart(0);
    Out().SetSelLength(3);
    const QString selected = platform::FromCp1252(Out().SelText());
    QTest::mouseClick(&Button(ui::Command::Copy), Qt::LeftButton);
    EXPECT_EQ(platform.clipboardLink, QStringLiteral("Tiefbild|Tiefbild!OutBox"));
    EXPECT_EQ(platform.clipboardText, selected);
    EXPECT_EQ(Out().Text(), built);

    // Copy changes nothing: no modified mark, no snapshot, also in the input box.
    In().SetText("12345");
    In().setFocus();
    In().SetSelStart(1);
    In().SetSelLength(2);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(platform.clipboardText, QStringLiteral("23"));
    EXPECT_EQ(platform.clipboardLink, QStringLiteral("Tiefbild|Tiefbild!InBox"));
    EXPECT_EQ(In().Text(), "12345");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), "");

    // Cut moves the selection: on the clipboard and out of the box.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(platform.clipboardText, QStringLiteral("23"));
    EXPECT_EQ(In().Text(), "145");
    EXPECT_EQ(In().SelStart(), 1u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), "12345");

    // Cut with nothing selected: empty text, but the input box's books are kept.
    In().SetSelStart(0);
    QTest::mouseClick(&Button(ui::Command::Cut), Qt::LeftButton);
    EXPECT_EQ(platform.clipboardText, QString());
    EXPECT_EQ(In().Text(), "145");
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), In().Text());
}

TEST_F(MainWindowTest, EditMenuEvaluationFollowsTheActiveBox) {
    Type("12");
    Find<QPushButton>(*window, "Bild").setFocus();
    LookAtEditMenu();
    EXPECT_EQ(window->focusWidget(), &In());
    EXPECT_TRUE(Item(ui::Command::Undo).isEnabled());  // typed since the last snapshot
    EXPECT_FALSE(Item(ui::Command::Copy).isEnabled());
    EXPECT_TRUE(Item(ui::Command::SelectAll).isEnabled());
    Choose(ui::Command::SelectAll);
    LookAtEditMenu();
    EXPECT_FALSE(Item(ui::Command::Undo).isEnabled());  // Select All refreshed the snapshot
    EXPECT_TRUE(Item(ui::Command::Copy).isEnabled());
    EXPECT_FALSE(Item(ui::Command::Paste).isEnabled());
    // While the output box is zoomed the input box cannot take the focus.
    RightClickOnSurface(BelowOutput());
    Find<QPushButton>(*window, "Bild").setFocus();
    LookAtEditMenu();
    EXPECT_EQ(window->focusWidget(), &Out());
}

TEST_F(MainWindowTest, ToolbarUndoDoesNothingOnTheBuildButton) {
    Type("12");
    Key(Qt::Key_Return);
    Find<QPushButton>(*window, "Bild").setFocus();
    Click(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "12\r\n");
    In().setFocus();
    Click(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "12");
}

// With text but nothing selected, Cut, Copy and Delete are not offered, and their shortcuts
// leave the clipboard alone.
TEST_F(MainWindowTest, NothingSelectedOffersNoCutCopyOrDelete) {
    for (ui::TextBox* box : {&In(), &Out()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->SetText("123");
        box->setFocus();
        box->SetSelStart(1);
        platform.clipboardText = QStringLiteral("keep");
        platform.clipboardHasText = true;
        LookAtEditMenu();
        EXPECT_FALSE(Item(ui::Command::Cut).isEnabled());
        EXPECT_FALSE(Item(ui::Command::Copy).isEnabled());
        EXPECT_FALSE(Item(ui::Command::Delete).isEnabled());
        EXPECT_TRUE(Item(ui::Command::SelectAll).isEnabled());
        QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(platform.clipboardText, QStringLiteral("keep"));
    }
}

TEST_F(MainWindowTest, DelKeyRunsDeleteOnlyWhileItIsEnabled) {
    Type("123");
    In().SetSelStart(0);
    In().SetSelLength(2);
    LookAtEditMenu();
    ASSERT_TRUE(Item(ui::Command::Delete).isEnabled());
    Key(Qt::Key_Delete);
    EXPECT_EQ(In().Text(), "3");
    LookAtEditMenu();  // nothing selected now: Del is the box's own again
    Choose(ui::Command::New);
    platform.messageAnswers.clear();
    Renew();
    Type("45");
    LookAtEditMenu();
    In().SetSelStart(0);
    QTest::keyClick(&In(), Qt::Key_Delete);
    EXPECT_EQ(In().Text(), "5");
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MainWindowTest, EditShortcutsActOnTheCurrentSelection) {
    Type("123");
    LookAtEditMenu();  // nothing selected yet: Copy disabled at this point
    Choose(ui::Command::SelectAll);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(platform.clipboardText, QStringLiteral("123"));
    EXPECT_EQ(platform.clipboardLink, QStringLiteral("Tiefbild|Tiefbild!InBox"));
    // Del with nothing selected deletes the character after the caret, and marks modified.
    In().SetSelStart(0);
    Key(Qt::Key_Delete);
    EXPECT_EQ(In().Text(), "23");
}

TEST_F(MainWindowTest, OutputBoxCopyKeepsEveryCharacter) {
    // Code 160 is one of the random characters; the toolkit's own copy made it a blank.
    const std::string text =
        "a\xA0"
        "b\x80\r\n\xA0\xFF";
    const QString expected = platform::FromCp1252(
        "a\xA0"
        "b\x80\n\xA0\xFF");
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        Out().SetText(text);
        Out().setFocus();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&Out(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&Out(), key, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected) << "key " << key;
        EXPECT_EQ(platform::ToCp1252(QGuiApplication::clipboard()->text()),
                  "a\xA0"
                  "b\x80\n\xA0\xFF");
    }
    EXPECT_EQ(Out().Text(), "");  // the cut went through the box's own handling
}

// A middle click pastes the X11 selection; that only exists on a desktop with one, so this runs
// in the X11 pass of the suite (under Xvfb) and is skipped offscreen.
TEST_F(MainWindowTest, OnX11MiddleClickPastesOnlyIntoTheOutputBox) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) GTEST_SKIP() << "no X11 selection on this platform";
    clipboard->setText(QStringLiteral("^x9"), QClipboard::Selection);
    In().SetText("12");
    In().SetSelStart(2);
    ASSERT_FALSE(Doc().IsModified());
    QTest::mouseClick(In().viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(In().Text(), "12");
    EXPECT_FALSE(Doc().IsModified());
    // The output box keeps the toolkit's paste, and its change handling runs: a stereogram
    // is there to print.
    ASSERT_FALSE(Item(ui::Command::PrintStereogram).isEnabled());
    Out().setFocus();
    QTest::mouseClick(Out().viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(Out().Text(), "^x9");
    EXPECT_TRUE(Item(ui::Command::PrintStereogram).isEnabled());
}

// Text another program put on the clipboard: a lone LF becomes CR LF, a lone CR stays and ends
// a row too, so a pasted map builds the rows of the same text opened as a file.
TEST_F(MainWindowTest, PastedLineEndsBuildTheRowsOfTheSameTextOpenedAsAFile) {
    const struct {
        const char* desktop;  // as the other program put it on the clipboard, and as the file
        const char* box;      // what the depth-map box holds after the paste
        int rows;
    } cases[] = {
        {"12\n34", "12\r\n34", 2},
        {"12\r34", "12\r34", 2},
        {"12\n34\r56\r\n78", "12\r\n34\r56\r\n78", 4},
        {"1\n\n2", "1\r\n\r\n2", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        Renew();
        platform.clipboardFromDesktop = true;
        platform.clipboardText = QString::fromLatin1(c.desktop);
        platform.clipboardHasText = true;
        In().setFocus();
        Choose(ui::Command::Paste);
        EXPECT_EQ(In().Text(), c.box);
        Build();
        const std::string pasted = Out().Text();
        int lines = 0;
        for (std::size_t at = pasted.find("\r\n"); at != std::string::npos;
             at = pasted.find("\r\n", at + 2))
            ++lines;
        EXPECT_EQ(lines, c.rows);

        QFile file(Path("same.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.desktop);
        file.close();
        ASSERT_TRUE(OpenFile(Path("same.txt")));
        Build();
        EXPECT_EQ(Out().Text(), pasted);
    }
}

}  // namespace
}  // namespace tiefbild::test
