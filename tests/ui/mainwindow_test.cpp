// The main window driven as a user drives it: typing, building, the command state, overwrite
// mode and undo, the code word, the change-level dialog and the zoom.
#include "tests/ui/mainwindow_fixture.h"

#include "engine/depthmap.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QMenu>
#include <QRadioButton>

#include <sstream>
#include <vector>

namespace tiefbild::test {
namespace {

using platform::MessageAnswer;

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
    Type("0000");
    Key(Qt::Key_Return);
    Type("0550");
    In().SetSelStart(2);
    const bool dirty = window->Dirty();
    const std::string inSnapshot = window->InSnapshot();
    Build();
    const auto lines = Lines(Out().Text());
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) ASSERT_EQ(line.size(), 80u);
    // Flat row: the 15-character seed repeats.
    EXPECT_EQ(lines[0].substr(0, 15), lines[0].substr(15, 15));
    // Depth 5 in column 2 makes output column 18 copy from 10 columns back.
    EXPECT_EQ(lines[1][17], lines[1][7]);
    EXPECT_EQ(In().SelStart(), 2u);
    EXPECT_EQ(In().SelLength(), 0u);
    EXPECT_EQ(window->OutSnapshot(), Out().Text());
    // A build leaves the document state alone.
    EXPECT_EQ(window->Dirty(), dirty);
    EXPECT_EQ(window->InSnapshot(), inSnapshot);
}

TEST_F(MainWindowTest, BuildInWordModeRepeatsTheWord) {
    platform.inputAnswers.push_back(QStringLiteral("ABCDEFGHIJKL"));
    window->ChooseCodeWord();
    Type("0");
    Build();
    EXPECT_EQ(Out().Text(), "ABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDEFGHIJKLABCDE\r\n");
}

TEST_F(MainWindowTest, TypingFollowsTheDigitFilterAndOverwriteMode) {
    struct Case {
        std::string before;
        std::size_t caret;
        QString keys;
        std::string after;
    };
    const Case cases[] = {
        {"", 0, "a-x", ""},                // letters are dropped
        {"12", 0, "7", "72"},              // overwrite before a digit
        {"12\r\n34", 2, "7", "127\r\n34"}, // a line break is never overwritten
        {"1\r2", 1, "7", "17\r2"},         // nor a lone CR
        {"12", 2, "3 4", "123 4"},         // at the end the key is inserted
    };
    for (const Case& c : cases) {
        In().SetText(c.before);
        In().SetSelStart(c.caret);
        Renew();
        In().SetText(c.before);
        In().SetSelStart(c.caret);
        Type(c.keys);
        EXPECT_EQ(In().Text(), c.after) << c.keys.toStdString();
        EXPECT_TRUE(window->Dirty()) << "every key marks the document modified";
    }
}

TEST_F(MainWindowTest, ClipboardKeysInTheInputBoxOnlyMarkModified) {
    In().SetText("12");
    In().selectAll();
    platform.clipboardText = QStringLiteral("99");
    platform.clipboardHasText = true;
    for (Qt::Key k : {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z}) Key(k, Qt::ControlModifier);
    Key(Qt::Key_Escape);
    EXPECT_EQ(In().Text(), "12");
    EXPECT_EQ(platform.clipboardText, QStringLiteral("99"));
    EXPECT_TRUE(window->Dirty());
}

TEST_F(MainWindowTest, UndoSwapsWithTheSnapshotTakenAtEnter) {
    Type("12");
    Key(Qt::Key_Return);
    Type("34");
    window->Undo();
    EXPECT_EQ(In().Text(), "12");
    window->Undo();
    EXPECT_EQ(In().Text(), "12\r\n34");
    EXPECT_TRUE(window->AfterUndo());
    // The next key after an undo takes the snapshot, so Undo goes back to before it.
    Type("5");
    window->Undo();
    EXPECT_EQ(In().Text(), "12\r\n34");
}

TEST_F(MainWindowTest, UndoInTheOutputBoxAfterABuildChangesNothing) {
    Type("11");
    Build();
    const std::string built = Out().Text();
    Out().setFocus();
    window->Undo();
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

TEST_F(MainWindowTest, InsertTogglesOverwriteFromEveryControl) {
    QWidget* targets[] = {&In(), &Out(), &window->Bild()};
    bool expected = true;
    for (QWidget* target : targets) {
        QTest::keyClick(target, Qt::Key_Insert);
        expected = !expected;
        EXPECT_EQ(Item("SUB_Insert").isChecked(), expected);
        EXPECT_EQ(Button("ins").isChecked(), expected);
    }
}

TEST_F(MainWindowTest, CommandStateFollowsTheBoxes) {
    struct Case {
        std::string input, output;
        bool build, steps, levels, stereogram;
    };
    const Case cases[] = {
        {"", "", false, false, false, false},
        {"   ", "", false, false, false, false},       // blanks only
        {"\r\n\r\n", "", true, true, false, false},     // line breaks only
        {"5", "", true, true, true, false},
        {"\r\n  5", "", true, true, false, false},      // empty first line, no 0
        {"1\r\n0", "x", true, true, true, true},
    };
    for (const Case& c : cases) {
        In().SetText(c.input);
        Out().SetText(c.output);
        EXPECT_EQ(window->Bild().isEnabled(), c.build) << c.input;
        EXPECT_EQ(Item("SUB_Pr_Step").isEnabled(), c.steps) << c.input;
        EXPECT_EQ(Button("steps").isEnabled(), c.steps) << c.input;
        for (const char* item : {"SUB_Ändern", "SUB_Higher", "SUB_Deeper"}) {
            EXPECT_EQ(Item(item).isEnabled(), c.levels) << c.input << item;
        }
        for (const char* key : {"ebene", "up", "down"}) {
            EXPECT_EQ(Button(key).isEnabled(), c.levels) << c.input << key;
        }
        EXPECT_EQ(Item("SUB_Pr_3d").isEnabled(), c.stereogram);
        EXPECT_EQ(Button("tiefbild").isEnabled(), c.stereogram);
    }
}

TEST_F(MainWindowTest, StartStateMatchesTheDesign) {
    for (const char* item : {"SUB_Pr_3d", "SUB_Pr_Step", "SUB_Druck", "SUB_Ändern", "SUB_Deeper",
                             "SUB_Higher", "SUB_Wiederholen"}) {
        EXPECT_FALSE(Item(item).isEnabled()) << item;
    }
    for (const char* key : {"steps", "tiefbild", "print", "ebene", "redo", "down", "up"}) {
        EXPECT_FALSE(Button(key).isEnabled()) << key;
    }
    EXPECT_FALSE(window->Bild().isEnabled());
    EXPECT_TRUE(Item("SUB_Insert").isChecked());
    EXPECT_TRUE(Button("ins").isChecked());
    EXPECT_FALSE(Item("SUB_bar10").isVisible());
}

TEST_F(MainWindowTest, ClearingTheInputUnchecksStepsAndDisablesPrint) {
    Type("5");
    Build();
    window->TogglePrintSteps();
    EXPECT_TRUE(Item("SUB_Druck").isEnabled());
    In().SetText("");
    EXPECT_FALSE(Item("SUB_Pr_Step").isChecked());
    EXPECT_FALSE(Button("steps").isChecked());
    EXPECT_FALSE(Item("SUB_Druck").isEnabled());
    window->TogglePrintStereogram();
    Renew();  // clears the output: the stereogram toggle goes too
    EXPECT_FALSE(Item("SUB_Pr_3d").isChecked());
    EXPECT_FALSE(Button("print").isEnabled());
}

TEST_F(MainWindowTest, ToolbarButtonAndMenuItemToggleAlike) {
    Type("5");
    Build();
    struct Toggle {
        const char* item;
        const char* key;
    };
    for (const Toggle t : {Toggle{"SUB_Pr_Step", "steps"}, Toggle{"SUB_Pr_3d", "tiefbild"},
                           Toggle{"SUB_Insert", "ins"}}) {
        const bool start = Item(t.item).isChecked();
        QTest::mouseClick(&Button(t.key), Qt::LeftButton);
        EXPECT_NE(Item(t.item).isChecked(), start) << t.key;
        EXPECT_EQ(Button(t.key).isChecked(), Item(t.item).isChecked()) << t.key;
        Item(t.item).trigger();
        EXPECT_EQ(Item(t.item).isChecked(), start) << t.item;
        EXPECT_EQ(Button(t.key).isChecked(), start) << t.item;
    }
    // The code button shows the outcome of the dialog, not the click.
    platform.inputAnswers = {QStringLiteral("ABCDEFGHIJKL")};
    QTest::mouseClick(&Button("code"), Qt::LeftButton);
    EXPECT_TRUE(Item("SUB_Wort").isChecked());
    EXPECT_TRUE(Button("code").isChecked());
    platform.inputAnswers = {QStringLiteral("MNOPQRSTUVWX")};
    QTest::mouseClick(&Button("code"), Qt::LeftButton);
    EXPECT_TRUE(Button("code").isChecked());
    Item("SUB_Wort").trigger();  // cancelled
    EXPECT_FALSE(Item("SUB_Wort").isChecked());
    EXPECT_FALSE(Button("code").isChecked());
}

TEST_F(MainWindowTest, UnknownToolbarKeyDoesNothing) {
    Type("1");
    const std::string before = In().Text();
    window->OnToolbarButton(QStringLiteral("UP"));
    window->OnToolbarButton(QStringLiteral("nothing"));
    EXPECT_EQ(In().Text(), before);
    window->OnToolbarButton(QStringLiteral("up"));
    EXPECT_EQ(In().Text(), "2");
}

TEST_F(MainWindowTest, CodeWordDialogLoopsUntilTheLengthFits) {
    platform.inputAnswers = {QStringLiteral("short"), QStringLiteral("abcdefghijklmnopqrs"),
                             QStringLiteral("abcdefghijklmnopqr")};
    window->ChooseCodeWord();
    ASSERT_EQ(platform.inputs.size(), 3u);
    EXPECT_EQ(platform.inputs[0].initial, QString());
    EXPECT_EQ(platform.inputs[1].initial, QStringLiteral("short"));
    EXPECT_EQ(platform.inputs[2].initial, QStringLiteral("abcdefghijklmnopqrs"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("The word is to short or to long.\r\nLength: 5"));
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Length wrong"));
    EXPECT_EQ(platform.messages[1].text, QStringLiteral("The word is to short or to long.\r\nLength: 19"));
    EXPECT_EQ(window->CodeWord(), QStringLiteral("abcdefghijklmnopqr"));
    EXPECT_TRUE(Item("SUB_Wort").isChecked());
    // Cancelling forgets the word.
    window->ChooseCodeWord();
    EXPECT_EQ(window->CodeWord(), QString());
    EXPECT_FALSE(Item("SUB_Wort").isChecked());
}

TEST_F(MainWindowTest, CodeWordOutsideTheCodePageIsRefused) {
    platform.inputAnswers = {QStringLiteral("abcdefghijk\u0101"), std::nullopt};
    window->ChooseCodeWord();
    ASSERT_EQ(platform.inputs.size(), 2u);
    EXPECT_EQ(platform.inputs[1].initial, QStringLiteral("abcdefghijk\u0101"));
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_FALSE(Item("SUB_Wort").isChecked());
}

TEST_F(MainWindowTest, CodeWordThatDoesNotPrintAsOneSignIsOfferedAgain) {
    // Codes random mode leaves out for the same reason: each would shift the columns of the
    // lines (CR and LF would even break them). The menu item and the toolbar button take turns.
    const struct {
        QString word;
        int position;
    } refused[] = {
        {QStringLiteral("ABCDEFGHIJ\r\nX"), 11},
        {QStringLiteral("ABC\tDEFGHIJKL"), 4},
        {QStringLiteral("ABCDEFGHIJK\u007F"), 12},
        {QStringLiteral("ABCDEFGHIJK\u0081"), 12},
        {QStringLiteral("Silben\u00ADtrennung"), 7},
        {QStringLiteral("ABCDEFGHIJK") + QChar(0), 12},
    };
    const QString taken = QStringLiteral("ABCDEFGHIJKL");
    bool byButton = false;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.word.toStdString());
        platform.inputs.clear();
        platform.messages.clear();
        platform.inputAnswers = {c.word, taken};
        if (byButton)
            QTest::mouseClick(&Button("code"), Qt::LeftButton);
        else
            Item("SUB_Wort").trigger();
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
        EXPECT_EQ(window->CodeWord(), taken);
        EXPECT_TRUE(Item("SUB_Wort").isChecked());
    }
    // Blanks, the euro sign and the no-break space print as one sign each.
    platform.messages.clear();
    platform.inputAnswers = {QStringLiteral("\u20AC \u00A0 abcdefghij")};
    Item("SUB_Wort").trigger();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(window->CodeWord(), QStringLiteral("\u20AC \u00A0 abcdefghij"));
}

TEST_F(MainWindowTest, HugeCodeWordIsRefusedWithItsLength) {
    platform.inputAnswers = {QString(10000, QLatin1Char('w'))};
    window->ChooseCodeWord();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.endsWith(QStringLiteral(" 10000")));
    EXPECT_EQ(platform.inputs.size(), 2u);
}

TEST_F(MainWindowTest, LiftAndDeepenTakeASnapshotAndMarkModified) {
    In().SetText("0189 x");
    window->Lift();
    EXPECT_EQ(In().Text(), "1299 x");
    EXPECT_TRUE(window->Dirty());
    window->Undo();
    EXPECT_EQ(In().Text(), "0189 x");
    window->Deepen();
    EXPECT_EQ(In().Text(), "0078 x");
    Renew();
    In().SetText("abc");  // no level at all: still modified
    window->Deepen();
    EXPECT_TRUE(window->Dirty());
}

// Runs the change-level dialog as a user would fill it in, then presses a button.
struct DialogScript {
    QString ebene1, ebene2, ebene3;
    const char* direction = nullptr;  // "Höher" / "Tiefer"
    const char* place = nullptr;      // "über" / "unter"
    const char* press = "OK";         // "OK", "Abbrechen" or "close"
};

void Fill(QDialog& dialog, const DialogScript& s) {
    auto typeInto = [&](const char* name, const QString& keys) {
        auto* box = dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
        for (QChar c : keys) QTest::keyClick(box, c.toLatin1());
    };
    typeInto("Ebene1", s.ebene1);
    typeInto("Ebene2", s.ebene2);
    typeInto("Ebene3", s.ebene3);
    for (const char* name : {s.direction, s.place}) {
        if (name) QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::fromUtf8(name)), Qt::LeftButton);
    }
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
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            Fill(d, c.script);
        });
        window->OpenChangeLevel();
        EXPECT_EQ(In().Text(), c.after) << c.before << " " << c.script.press;
        EXPECT_EQ(Item("SUB_Wiederholen").isEnabled(), c.repeat);
        EXPECT_EQ(Button("redo").isEnabled(), c.repeat);
        EXPECT_EQ(window->Dirty(), c.before != c.after);
        EXPECT_FALSE(window->Change().isVisible());
    }
}

TEST_F(MainWindowTest, RepeatAppliesTheDialogValuesAgain) {
    In().SetText("4567");
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "5", "Höher", "über"});
    });
    window->OpenChangeLevel();
    QTest::keyClick(&In(), Qt::Key_F9);
    EXPECT_EQ(In().Text(), "4789");
    window->Undo();
    EXPECT_EQ(In().Text(), "4678");
    // Cancel disables Repeat even when it was enabled before.
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "", nullptr, nullptr, "Abbrechen"});
    });
    window->OpenChangeLevel();
    EXPECT_FALSE(Item("SUB_Wiederholen").isEnabled());
}

TEST_F(MainWindowTest, RepeatIsDisabledWhenTheLevelsGo) {
    In().SetText("4567");
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "5", "Höher", "über"});
    });
    window->OpenChangeLevel();
    ASSERT_TRUE(Item("SUB_Wiederholen").isEnabled());
    In().SetText("   ");
    EXPECT_FALSE(Item("SUB_Wiederholen").isEnabled());
    In().SetText("4567");
    EXPECT_FALSE(Item("SUB_Wiederholen").isEnabled());
}

TEST_F(MainWindowTest, EmptyLevelBoxShowsTheMessageAndTheDialogStays) {
    In().SetText("123");
    bool stillOpen = false;
    window->SetModalRunner([&](QDialog& d) {
        d.show();
        QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("OK")), Qt::LeftButton);
        stillOpen = d.isVisible();
        QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("Abbrechen")), Qt::LeftButton);
    });
    window->OpenChangeLevel();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("You have to indicate a Level that should be changed."));
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Change Level"));
}

TEST_F(MainWindowTest, RightClicksZoomTheBoxes) {
    window->resize(900, 700);
    window->LayOut();
    RightClickOnSurface(kAboveInput);
    EXPECT_TRUE(window->Geometry().InZoomed());
    EXPECT_FALSE(Out().isVisible());
    EXPECT_FALSE(window->Bild().isVisible());
    RightClickOnSurface(kAboveInput);
    EXPECT_TRUE(Out().isVisible() && window->Bild().isVisible() && In().isVisible());
    // The strip below the output box is on the window, so the output box can be zoomed and
    // un-zoomed, and the lower framing bar is inside the client area.
    EXPECT_LE(window->Geometry().LineBelowOutput().Bottom() * window->centralWidget()->logicalDpiY() / 1440.0,
              window->centralWidget()->height());
    RightClickOnSurface(BelowOutput());
    EXPECT_TRUE(window->Geometry().OutZoomed());
    EXPECT_FALSE(In().isVisible());
    EXPECT_EQ(Out().y(), In().y());
    RightClickOnSurface(BelowOutput());
    EXPECT_FALSE(window->Geometry().OutZoomed());
    EXPECT_TRUE(Out().isVisible() && window->Bild().isVisible() && In().isVisible());
}

}  // namespace
}  // namespace tiefbild::test

namespace tiefbild::test {
namespace {

TEST_F(MainWindowTest, A64DigitRowFitsOnOneScreenLine) {
    In().SetText(std::string(64, '8'));
    window->LayOut();
    QApplication::processEvents();
    EXPECT_EQ(In().document()->firstBlock().layout()->lineCount(), 1);
}

}  // namespace
}  // namespace tiefbild::test
