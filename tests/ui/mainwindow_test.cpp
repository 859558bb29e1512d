// The main window driven as a user drives it: typing, building, the command state, overwrite
// mode and undo, the code word, the change-level dialog and the zoom.
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>
#include <sstream>
#include <vector>

#include "engine/depthmap.h"
#include "tests/ui/mainwindow_fixture.h"
#include "ui/windowtools.h"

namespace tiefbild::test {
namespace {

using platform::MessageAnswer;

// Splits a text on CR LF into lines without their breaks. A trailing piece with no CR LF is
// dropped and fails the check, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

TEST_F(MainWindowTest, TypedDepthMapBuildsOneLinePerRow) {
    // Two rows of four digits; the second row raises the two middle columns to level 5.
    Type("0000");
    Key(Qt::Key_Return);
    Type("0550");
    // The caret sits inside the second row; after the build it must still be at 2 with nothing
    // selected.
    In().SetSelStart(2);
    // State before the build, compared at the end: a build writes only the stereogram part.
    const bool dirty = Doc().IsModified();
    const std::string inSnapshot = Doc().Snapshot(document::Part::DepthMap);
    Build();
    const auto lines = Lines(Out().Text());
    // One output line per depth-map row, each 80 characters long.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) ASSERT_EQ(line.size(), 80u);
    // Flat row: the 15-character seed repeats.
    EXPECT_EQ(lines[0].substr(0, 15), lines[0].substr(15, 15));
    // Depth 5 in column 2 makes output column 18 copy from 10 columns back.
    EXPECT_EQ(lines[1][17], lines[1][7]);
    EXPECT_EQ(In().SelStart(), 2u);
    EXPECT_EQ(In().SelLength(), 0u);
    // The document's stereogram part holds exactly what the output box shows.
    EXPECT_EQ(Doc().Snapshot(document::Part::Stereogram), Out().Text());
    // A build leaves the document state alone.
    EXPECT_EQ(Doc().IsModified(), dirty);
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), inSnapshot);
}

TEST_F(MainWindowTest, BuildInWordModeRepeatsTheWord) {
    // The answer queued for the code-word input box, which Choose opens.
    platform.inputAnswers.push_back(QStringLiteral("ABCDEFGHIJKL"));
    Choose(ui::Command::CodeWord);
    Type("0");
    Build();
    // 77 characters: six whole 12-letter words and the first five letters of a seventh, then CR
    // LF.
    EXPECT_EQ(Out().Text(),
              "ABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDE\r\n");
}

TEST_F(MainWindowTest, TypingFollowsTheDigitFilterAndOverwriteMode) {
    struct Case {
        std::string before;
        std::size_t caret;
        QString keys;
        std::string after;
    };
    // Overwrite is on from the start, so a digit replaces the character after the caret. At the
    // end of the text, or before CR, LF or a lone CR, it is inserted instead. Blanks pass the
    // filter; letters and '-' are dropped.
    const Case cases[] = {
        {"", 0, "a-x", ""},                 // letters are dropped
        {"12", 0, "7", "72"},               // overwrite before a digit
        {"12\r\n34", 2, "7", "127\r\n34"},  // a line break is never overwritten
        {"1\r2", 1, "7", "17\r2"},          // nor a lone CR
        {"12", 2, "3 4", "123 4"},          // at the end the key is inserted
    };
    for (const Case& c : cases) {
        In().SetText(c.before);
        In().SetSelStart(c.caret);
        // Renew clears the modified mark, so the check below shows that the typing set it. Text
        // and caret are set again on the new document.
        Renew();
        In().SetText(c.before);
        In().SetSelStart(c.caret);
        Type(c.keys);
        EXPECT_EQ(In().Text(), c.after) << c.keys.toStdString();
        EXPECT_TRUE(Doc().IsModified()) << "every key marks the document modified";
    }
}

TEST_F(MainWindowTest, ClipboardKeysInTheInputBoxOnlyMarkModified) {
    In().SetText("12");
    In().selectAll();
    platform.clipboardText = QStringLiteral("99");
    platform.clipboardHasText = true;
    // With everything selected and clipboard text waiting, these keys copy, paste, cut and undo
    // nothing, yet the document still counts as modified.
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
    // Enter took the snapshot "12" before the break went in; each Undo swaps the box with the
    // snapshot, so the second Undo brings back "12\r\n34".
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
    // Backspace takes a snapshot of "123" before it deletes, and Undo brings that back.
    Key(Qt::Key_Backspace);
    ASSERT_EQ(In().Text(), "12");
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "123");
}

// The toolkit's word and line deletions would take text out of the depth map with no undo
// snapshot; there they change nothing (Ctrl+Backspace is a dropped key, which marks the
// document modified). The output box keeps them.
TEST_F(MainWindowTest, WordAndLineDeletionsLeaveTheDepthMapAlone) {
    // marks: whether the key still sets the modified mark, although the text stays the same.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool marks;
    } cases[] = {
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, true},
        {"Ctrl+Shift+Backspace", Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier,
         true},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, false},
        {"Ctrl+Shift+Delete", Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, true},
        {"Ctrl+U", Qt::Key_U, Qt::ControlModifier, true},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true},
        {"Meta+Backspace", Qt::Key_Backspace, Qt::MetaModifier, false},
    };
    const QString path = Path("words.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file ends in CR LF, but after opening the box ends in "90" without it.
    file.write("12 34 56\r\n78 90\r\n");
    file.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reopens the file, giving an unmodified document; OpenFile answers No if it is
        // asked about unsaved changes.
        ASSERT_TRUE(OpenFile(path));
        // Caret 5 is right after "12 34" in the first line, with words on both sides.
        In().SetSelStart(5);
        Key(c.key, c.mods);
        EXPECT_EQ(In().Text(), "12 34 56\r\n78 90");
        EXPECT_EQ(Doc().IsModified(), c.marks);
    }
    Out().SetText("ab cd");
    Out().setFocus();
    Out().SetSelStart(5);
    // In the output box the key does delete: "cd", before the caret at 5, goes, leaving "ab ".
    QTest::keyClick(&Out(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Out().Text(), "ab ");
}

TEST_F(MainWindowTest, UndoInTheOutputBoxAfterABuildChangesNothing) {
    Type("11");
    Build();
    const std::string built = Out().Text();
    Out().setFocus();
    // Alt+Backspace is the undo key; right after a build it leaves the output as built.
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
    // The caret goes to the end, so "xy" is appended to the built text.
    Out().SetSelStart(Out().TextLength());
    QTest::keyClicks(&Out(), QStringLiteral("xy"));
    const std::string edited = Out().Text();
    ASSERT_NE(edited, built);
    // Odd undos give the built text and even ones the edited text, so neither text is lost in the
    // swapping.
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(&Out(), Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_EQ(Out().Text(), i % 2 ? built : edited) << "Undo " << i;
    }
}

TEST_F(MainWindowTest, UndoPutsTheCaretBackWithinTheNewText) {
    Type("12");
    Key(Qt::Key_Return);
    Type("34");
    // Caret 5 is inside "34" of the six-character "12\r\n34"; after the undo the text is two long,
    // so the caret is cut to 2.
    In().SetSelStart(5);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    ASSERT_EQ(In().Text(), "12");
    EXPECT_EQ(In().SelStart(), 2u);  // limited to the shorter text
    // A caret that fits the longer text stays where it is, with no selection.
    In().SetSelStart(1);
    Key(Qt::Key_Backspace, Qt::AltModifier);
    ASSERT_EQ(In().Text(), "12\r\n34");
    EXPECT_EQ(In().SelStart(), 1u);
    EXPECT_EQ(In().SelLength(), 0u);
}

TEST_F(MainWindowTest, InsertTogglesOverwriteFromEveryControl) {
    QWidget* targets[] = {&In(), &Out(), &Find<QPushButton>(*window, "Bild")};
    // Overwrite starts checked, and each Insert flips it whichever control has focus; menu item
    // and button change together.
    bool expected = true;
    for (QWidget* target : targets) {
        QTest::keyClick(target, Qt::Key_Insert);
        expected = !expected;
        EXPECT_EQ(Item(ui::Command::Overwrite).isChecked(), expected);
        EXPECT_EQ(Button(ui::Command::Overwrite).isChecked(), expected);
    }
}

TEST_F(MainWindowTest, CommandStateFollowsTheBoxes) {
    struct Case {
        std::string input, output;
        bool build, steps, levels, stereogram;
    };
    // Build and steps need a digit or a line break; blanks alone are not enough. The level
    // commands need more, as the rows of line breaks only and of a leading empty line show.
    // Printing the stereogram needs output text.
    const Case cases[] = {
        {"", "", false, false, false, false},
        {"   ", "", false, false, false, false},     // blanks only
        {"\r\n\r\n", "", true, true, false, false},  // line breaks only
        {"5", "", true, true, true, false},
        {"\r\n  5", "", true, true, false, false},  // empty first line, no 0
        {"1\r\n0", "x", true, true, true, true},
    };
    for (const Case& c : cases) {
        In().SetText(c.input);
        Out().SetText(c.output);
        EXPECT_EQ(Find<QPushButton>(*window, "Bild").isEnabled(), c.build) << c.input;
        EXPECT_EQ(Item(ui::Command::PrintSteps).isEnabled(), c.steps) << c.input;
        EXPECT_EQ(Button(ui::Command::PrintSteps).isEnabled(), c.steps) << c.input;
        for (const ui::Command command :
             {ui::Command::ChangeLevel, ui::Command::Lift, ui::Command::Deepen}) {
            EXPECT_EQ(Item(command).isEnabled(), c.levels) << c.input << Name(command);
            EXPECT_EQ(Button(command).isEnabled(), c.levels) << c.input << Name(command);
        }
        EXPECT_EQ(Item(ui::Command::PrintStereogram).isEnabled(), c.stereogram);
        EXPECT_EQ(Button(ui::Command::PrintStereogram).isEnabled(), c.stereogram);
    }
}

TEST_F(MainWindowTest, StartStateMatchesTheDesign) {
    for (const ui::Command command :
         {ui::Command::PrintStereogram, ui::Command::PrintSteps, ui::Command::Print,
          ui::Command::ChangeLevel, ui::Command::Deepen, ui::Command::Lift, ui::Command::Repeat}) {
        EXPECT_FALSE(Item(command).isEnabled()) << Name(command);
        EXPECT_FALSE(Button(command).isEnabled()) << Name(command);
    }
    EXPECT_FALSE(Find<QPushButton>(*window, "Bild").isEnabled());
    EXPECT_TRUE(Item(ui::Command::Overwrite).isChecked());
    EXPECT_TRUE(Button(ui::Command::Overwrite).isChecked());
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("SUB_bar10"))->isVisible());
}

TEST_F(MainWindowTest, ClearingTheInputUnchecksStepsAndDisablesPrint) {
    Type("5");
    Build();
    // Choosing a print part enables Print. Emptying the input box unchecks the steps part, and
    // with no part left Print is disabled.
    Choose(ui::Command::PrintSteps);
    EXPECT_TRUE(Item(ui::Command::Print).isEnabled());
    In().SetText("");
    EXPECT_FALSE(Item(ui::Command::PrintSteps).isChecked());
    EXPECT_FALSE(Button(ui::Command::PrintSteps).isChecked());
    EXPECT_FALSE(Item(ui::Command::Print).isEnabled());
    // The stereogram part can still be chosen, because the build's output is still there.
    Choose(ui::Command::PrintStereogram);
    Renew();  // clears the output: the stereogram toggle goes too
    EXPECT_FALSE(Item(ui::Command::PrintStereogram).isChecked());
    EXPECT_FALSE(Button(ui::Command::Print).isEnabled());
}

TEST_F(MainWindowTest, ToolbarButtonAndMenuItemToggleAlike) {
    Type("5");
    Build();
    // Each toggle is flipped by its button and back by its menu item; both show the same state
    // after each step.
    for (const ui::Command t :
         {ui::Command::PrintSteps, ui::Command::PrintStereogram, ui::Command::Overwrite}) {
        const bool start = Item(t).isChecked();
        QTest::mouseClick(&Button(t), Qt::LeftButton);
        EXPECT_NE(Item(t).isChecked(), start) << Name(t);
        EXPECT_EQ(Button(t).isChecked(), Item(t).isChecked()) << Name(t);
        Item(t).trigger();
        EXPECT_EQ(Item(t).isChecked(), start) << Name(t);
        EXPECT_EQ(Button(t).isChecked(), start) << Name(t);
    }
    // The code button shows the outcome of the dialog, not the click.
    platform.inputAnswers = {QStringLiteral("ABCDEFGHIJKL")};
    QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
    EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
    EXPECT_TRUE(Button(ui::Command::CodeWord).isChecked());
    platform.inputAnswers = {QStringLiteral("MNOPQRSTUVWX")};
    QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
    EXPECT_TRUE(Button(ui::Command::CodeWord).isChecked());
    // The answer queue is empty now, so the fake reports this dialog as cancelled, which clears
    // the word and both checks.
    Item(ui::Command::CodeWord).trigger();  // cancelled
    EXPECT_FALSE(Item(ui::Command::CodeWord).isChecked());
    EXPECT_FALSE(Button(ui::Command::CodeWord).isChecked());
}

TEST_F(MainWindowTest, ToolbarLiftRaisesTheLevels) {
    Type("1");
    // Click fails unless Lift is enabled, which it is once a digit is in the box.
    Click(ui::Command::Lift);
    EXPECT_EQ(In().Text(), "2");
}

TEST_F(MainWindowTest, CodeWordDialogLoopsUntilTheLengthFits) {
    // The first two answers are refused for length (5 and 19); the third, 18 characters, is taken.
    // Each new dialog starts with the answer before it.
    platform.inputAnswers = {QStringLiteral("short"), QStringLiteral("abcdefghijklmnopqrs"),
                             QStringLiteral("abcdefghijklmnopqr")};
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.inputs.size(), 3u);
    EXPECT_EQ(platform.inputs[0].initial, QString());
    EXPECT_EQ(platform.inputs[1].initial, QStringLiteral("short"));
    EXPECT_EQ(platform.inputs[2].initial, QStringLiteral("abcdefghijklmnopqrs"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("The word is to short or to long.\r\nLength: 5"));
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Length wrong"));
    EXPECT_EQ(platform.messages[1].text,
              QStringLiteral("The word is to short or to long.\r\nLength: 19"));
    EXPECT_EQ(window->CurrentCodeWord(), QStringLiteral("abcdefghijklmnopqr"));
    EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
    // Cancelling forgets the word.
    Choose(ui::Command::CodeWord);
    EXPECT_EQ(window->CurrentCodeWord(), QString());
    EXPECT_FALSE(Item(ui::Command::CodeWord).isChecked());
}

// The length is counted in characters as the user sees them: an emoji is one.
TEST_F(MainWindowTest, CodeWordLengthCountsCharacters) {
    const QString emoji = QStringLiteral("\U0001F600");
    // The first answer is 17 letters and an emoji: 18 characters though 19 UTF-16 units, so it
    // passes the length check and fails on the code page. The second, 19 characters, fails on
    // length, and nullopt ends the loop.
    platform.inputAnswers = {QStringLiteral("abcdefghijklmnopq") + emoji,
                             QStringLiteral("abcdefghijklmnopqr") + emoji, std::nullopt};
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.messages.size(), 2u);
    // 18 characters: the length fits, the emoji has no Windows-1252 code.
    EXPECT_EQ(platform.messages[0].text, ui::T(ui::Text::WordNotShowable));
    EXPECT_EQ(platform.messages[1].text,
              QStringLiteral("The word is to short or to long.\r\nLength: 19"));
}

TEST_F(MainWindowTest, CodeWordOutsideTheCodePageIsRefused) {
    // The refusal reopens the dialog with the word as typed, and the nullopt answer cancels it,
    // leaving no word.
    platform.inputAnswers = {QStringLiteral("abcdefghijk\u0101"), std::nullopt};
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.inputs.size(), 2u);
    EXPECT_EQ(platform.inputs[1].initial, QStringLiteral("abcdefghijk\u0101"));
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_FALSE(Item(ui::Command::CodeWord).isChecked());
}

TEST_F(MainWindowTest, CodeWordThatDoesNotPrintAsOneSignIsOfferedAgain) {
    // Codes random mode leaves out for the same reason: each would shift the columns of the
    // lines (CR and LF would even break them). The menu item and the toolbar button take turns.
    const struct {
        QString word;
        int position;
    } refused[] = {
        {QStringLiteral("ABCDEFGHIJ\r\nX"), 11},     {QStringLiteral("ABC\tDEFGHIJKL"), 4},
        {QStringLiteral("ABCDEFGHIJK\u007F"), 12},   {QStringLiteral("ABCDEFGHIJK\u0081"), 12},
        {QStringLiteral("Silben\u00ADtrennung"), 7}, {QStringLiteral("ABCDEFGHIJK") + QChar(0), 12},
    };
    const QString taken = QStringLiteral("ABCDEFGHIJKL");
    bool byButton = false;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.word.toStdString());
        platform.inputs.clear();
        platform.messages.clear();
        // Each refused word is followed by an acceptable one, so every round ends with a word
        // taken.
        platform.inputAnswers = {c.word, taken};
        if (byButton)
            QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
        else
            Item(ui::Command::CodeWord).trigger();
        // Alternating between the menu item and the button shows that both run the same check.
        byButton = !byButton;
        ASSERT_EQ(platform.inputs.size(), 2u);
        EXPECT_EQ(platform.inputs[1].initial, c.word) << "offered again as it was typed";
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text,
                  QStringLiteral("Character %1 of the word does not print as one sign. The word "
                                 "may hold no line breaks, tabs or control codes.")
                      .arg(c.position));
        EXPECT_EQ(platform.messages[0].title, QStringLiteral("Word for the Tiefbild"));
        EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Critical);
        EXPECT_EQ(window->CurrentCodeWord(), taken);
        EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
    }
    // Blanks, the euro sign and the no-break space print as one sign each.
    platform.messages.clear();
    // 14 characters, each printing as one sign, so the word is taken without a message.
    platform.inputAnswers = {QStringLiteral("\u20AC \u00A0 abcdefghij")};
    Item(ui::Command::CodeWord).trigger();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(window->CurrentCodeWord(), QStringLiteral("\u20AC \u00A0 abcdefghij"));
}

TEST_F(MainWindowTest, HugeCodeWordIsRefusedWithItsLength) {
    // The message ends with the count. The second dialog has no answer queued and is cancelled.
    platform.inputAnswers = {QString(10000, QLatin1Char('w'))};
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.endsWith(QStringLiteral(" 10000")));
    EXPECT_EQ(platform.inputs.size(), 2u);
}

TEST_F(MainWindowTest, LiftAndDeepenTakeASnapshotAndMarkModified) {
    In().SetText("0189 x");
    // Lift adds one to each digit but leaves 9 and non-digits alone: "0189 x" becomes "1299 x".
    Choose(ui::Command::Lift);
    EXPECT_EQ(In().Text(), "1299 x");
    EXPECT_TRUE(Doc().IsModified());
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "0189 x");
    // Deepen works on the text Undo restored and stops at 0: "0189 x" becomes "0078 x".
    Choose(ui::Command::Deepen);
    EXPECT_EQ(In().Text(), "0078 x");
    Renew();
    In().SetText("0 x");  // nothing to deepen: still modified
    Choose(ui::Command::Deepen);
    EXPECT_EQ(In().Text(), "0 x");
    EXPECT_TRUE(Doc().IsModified());
}

// Runs the change-level dialog as a user would fill it in, then presses a button.
struct DialogScript {
    // Texts typed into the boxes named Ebene1 to Ebene3; an empty text types nothing.
    QString ebene1, ebene2, ebene3;
    const char* direction = nullptr;  // "Höher" / "Tiefer"
    const char* place = nullptr;      // "über" / "unter"
    const char* press = "OK";         // "OK", "Abbrechen" or "close"
};

void Fill(QDialog& dialog, const DialogScript& s) {
    // Each character is sent as one key click through toLatin1, so only characters with a Latin-1
    // code can be typed this way.
    auto typeInto = [&](const char* name, const QString& keys) {
        auto* box = dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
        for (QChar c : keys) QTest::keyClick(box, c.toLatin1());
    };
    typeInto("Ebene1", s.ebene1);
    typeInto("Ebene2", s.ebene2);
    typeInto("Ebene3", s.ebene3);
    // Named radio buttons are clicked; nullptr leaves the dialog's own choice.
    for (const char* name : {s.direction, s.place}) {
        if (name)
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::fromUtf8(name)),
                              Qt::LeftButton);
    }
    // "close" closes the dialog window rather than pressing one of its buttons.
    if (QString::fromUtf8(s.press) == QLatin1String("close")) {
        dialog.close();
    } else {
        QTest::mouseClick(dialog.findChild<QWidget*>(QString::fromUtf8(s.press)), Qt::LeftButton);
    }
}

TEST_F(MainWindowTest, ChangeLevelDialogCases) {
    struct Case {
        std::string before;
        DialogScript script;
        std::string after;
        bool repeat;
    };
    // On "4567" with level 5: Höher über raises 5, 6 and 7 (4678); Höher unter raises only 4
    // (5567); Tiefer über lowers 6 and 7 (4556); Tiefer unter lowers 4 and 5 (3467). The first
    // case puts 7 wherever 3 stood and does not enable Repeat.
    const Case cases[] = {
        {"3 7 33", {"3", "7", "", nullptr, nullptr}, "7 7 77", false},
        {"4567", {"", "", "5", "Höher", "über"}, "4678", true},
        {"4567", {"", "", "5", "Höher", "unter"}, "5567", true},
        {"4567", {"", "", "5", "Tiefer", "über"}, "4556", true},
        {"4567", {"", "", "5", "Tiefer", "unter"}, "3467", true},
        {"456789", {"", "", "5", "Tiefer", "über"}, "455678", true},  // the 9s go down too
        {"4567", {"", "", "9", "Höher", "über"}, "4567", true},
        {"4567", {"", "", "5", "Höher", "über", "Abbrechen"}, "4567", false},
        {"4567", {"", "", "5", "Höher", "über", "close"}, "4567", false},
    };
    for (const Case& c : cases) {
        Renew();
        In().SetText(c.before);
        // The window hands the dialog to this runner, which shows it and plays the case's script;
        // c is captured by reference.
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            Fill(d, c.script);
        });
        Choose(ui::Command::ChangeLevel);
        EXPECT_EQ(In().Text(), c.after) << c.before << " " << c.script.press;
        EXPECT_EQ(Item(ui::Command::Repeat).isEnabled(), c.repeat);
        EXPECT_EQ(Button(ui::Command::Repeat).isEnabled(), c.repeat);
        // The modified mark follows whether the text changed, so cancelling, closing or raising 9
        // leaves it clear.
        EXPECT_EQ(Doc().IsModified(), c.before != c.after);
        EXPECT_FALSE(Find<ui::ChangeLevelDialog>(*window, "Change").isVisible());
    }
}

TEST_F(MainWindowTest, RepeatAppliesTheDialogValuesAgain) {
    In().SetText("4567");
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "5", "Höher", "über"});
    });
    Choose(ui::Command::ChangeLevel);
    // F9 repeats Höher über 5 on "4678": 6, 7 and 8 go up to give "4789". Undo then brings back
    // "4678", so Repeat took a snapshot.
    QTest::keyClick(&In(), Qt::Key_F9);
    EXPECT_EQ(In().Text(), "4789");
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "4678");
    // Cancel disables Repeat even when it was enabled before.
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "", nullptr, nullptr, "Abbrechen"});
    });
    Choose(ui::Command::ChangeLevel);
    EXPECT_FALSE(Item(ui::Command::Repeat).isEnabled());
}

TEST_F(MainWindowTest, RepeatIsDisabledWhenTheLevelsGo) {
    In().SetText("4567");
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "5", "Höher", "über"});
    });
    Choose(ui::Command::ChangeLevel);
    ASSERT_TRUE(Item(ui::Command::Repeat).isEnabled());
    // Blanks alone hold no levels, so Repeat is disabled; typing levels again does not bring it
    // back.
    In().SetText("   ");
    EXPECT_FALSE(Item(ui::Command::Repeat).isEnabled());
    In().SetText("4567");
    EXPECT_FALSE(Item(ui::Command::Repeat).isEnabled());
}

TEST_F(MainWindowTest, EmptyLevelBoxShowsTheMessageAndTheDialogStays) {
    In().SetText("123");
    bool stillOpen = false;
    window->SetModalRunner([&](QDialog& d) {
        d.show();
        // OK with every level box empty shows the message and the dialog stays open; Abbrechen
        // then closes it.
        QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("OK")), Qt::LeftButton);
        stillOpen = d.isVisible();
        QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("Abbrechen")), Qt::LeftButton);
    });
    Choose(ui::Command::ChangeLevel);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("You have to indicate a Level that should be changed."));
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Change Level"));
}

TEST_F(MainWindowTest, RightClicksZoomTheBoxes) {
    // A fixed pixel size, so that both right-click strips fall inside the client area.
    window->resize(900, 700);
    window->LayOut();
    // kAboveInput is 450 twips, inside the strip above the input box's top.
    RightClickOnSurface(kAboveInput);
    EXPECT_TRUE(window->Geometry().InZoomed());
    EXPECT_FALSE(Out().isVisible());
    EXPECT_FALSE(Find<QPushButton>(*window, "Bild").isVisible());
    RightClickOnSurface(kAboveInput);
    EXPECT_TRUE(Out().isVisible() && Find<QPushButton>(*window, "Bild").isVisible() && In().isVisible());
    // The strip below the output box is on the window, so the output box can be zoomed and
    // un-zoomed, and the lower framing bar is inside the client area.
    EXPECT_LE(window->Geometry().LineBelowOutput().Bottom() *
                  window->centralWidget()->logicalDpiY() / 1440.0,
              window->centralWidget()->height());
    // BelowOutput is 30 twips under the output box's bottom edge, converted from pixels.
    RightClickOnSurface(BelowOutput());
    EXPECT_TRUE(window->Geometry().OutZoomed());
    EXPECT_FALSE(In().isVisible());
    // Zoomed, the output box takes the input box's place at the top.
    EXPECT_EQ(Out().y(), In().y());
    RightClickOnSurface(BelowOutput());
    EXPECT_FALSE(window->Geometry().OutZoomed());
    EXPECT_TRUE(Out().isVisible() && Find<QPushButton>(*window, "Bild").isVisible() && In().isVisible());
}

}  // namespace
}  // namespace tiefbild::test

namespace tiefbild::test {
namespace {

TEST_F(MainWindowTest, A64DigitRowFitsOnOneScreenLine) {
    // A row of 64 digits, as wide as the rows the limit tests build.
    In().SetText(std::string(64, '8'));
    window->LayOut();
    // Pending events are handled first, so the text is laid out before its lines are counted.
    QApplication::processEvents();
    EXPECT_EQ(In().document()->firstBlock().layout()->lineCount(), 1);
}

}  // namespace
}  // namespace tiefbild::test
