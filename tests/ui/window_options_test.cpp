// The Options menu through the real window (mainwindow_options.cpp): lift and deepen, the
// change-level dialog and Repeat, the code word, overwrite mode and the language.
#include <QLineEdit>
#include <QRadioButton>
#include <string>

#include "tests/ui/mainwindow_fixture.h"
#include "text/strings.h"
#include "ui/windowtools.h"

namespace tiefbild::test {
namespace {

// Runs the change-level dialog as a user would fill it in, then presses a button.
struct DialogScript {
    // Each box is filled key by key into the line edit of the same object name, so an empty string
    // leaves that box as the dialog shows it.
    QString ebene1, ebene2, ebene3;
    // Object name of a radio button to click; nullptr clicks none, so the dialog's own choice
    // stands.
    const char* direction = nullptr;  // "Höher" / "Tiefer"
    const char* place = nullptr;      // "über" / "unter"
    // Object name of the widget clicked last, which ends the dialog; the word "close" instead
    // closes the dialog without pressing any of its buttons.
    const char* press = "OK";         // "OK", "Abbrechen" or "close"
};

// The boxes are typed first, then the radio buttons are clicked, and only then is the button
// pressed, because that press ends the dialog and later input would reach nothing.
void Fill(QDialog& dialog, const DialogScript& s) {
    auto typeInto = [&](const char* name, const QString& keys) {
        auto* box = dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
        // keyClick takes a char, so each QChar goes through toLatin1; the scripts hold only
        // digits, which pass unchanged.
        for (QChar c : keys) QTest::keyClick(box, c.toLatin1());
    };
    typeInto("Ebene1", s.ebene1);
    typeInto("Ebene2", s.ebene2);
    typeInto("Ebene3", s.ebene3);
    // Both radio names go through one loop, and a null one is skipped.
    for (const char* name : {s.direction, s.place}) {
        if (name)
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::fromUtf8(name)),
                              Qt::LeftButton);
    }
    // A string comparison, not a pointer comparison, since press may point to any literal.
    if (QString::fromUtf8(s.press) == QLatin1String("close")) {
        dialog.close();
    } else {
        QTest::mouseClick(dialog.findChild<QWidget*>(QString::fromUtf8(s.press)), Qt::LeftButton);
    }
}

// expected flips before each check, so the three Insert presses should give off, on, off, with the
// menu item and the toolbar button always agreeing.
TEST_F(MainWindowTest, InsertTogglesOverwriteFromEveryControl) {
    QWidget* targets[] = {&In(), &Out(), &Find<QPushButton>(*window, "Bild")};
    bool expected = true;
    for (QWidget* target : targets) {
        QTest::keyClick(target, Qt::Key_Insert);
        expected = !expected;
        EXPECT_EQ(Item(ui::Command::Overwrite).isChecked(), expected);
        EXPECT_EQ(Button(ui::Command::Overwrite).isChecked(), expected);
    }
}

// A toolbar button with the focus does nothing with Insert and passes it on to the window: there
// it is not the window's own key, and overwrite mode stays as it was. With the focus on nothing
// of the window, Insert is the window's.
TEST_F(MainWindowTest, InsertWithAToolbarButtonFocusedLeavesOverwriteAlone) {
    // Three toolbar buttons are tried in turn; each must leave overwrite mode as it found it.
    for (const ui::Command command : {ui::Command::New, ui::Command::Open, ui::Command::About}) {
        QToolButton& button = Button(command);
        SCOPED_TRACE(button.objectName().toStdString());
        button.setFocus();
        // Without this check a focus that landed elsewhere would send Insert to another widget,
        // and the test would prove nothing about the button.
        ASSERT_EQ(QApplication::focusWidget(), &button);
        const bool before = Item(ui::Command::Overwrite).isChecked();
        QTest::keyClick(&button, Qt::Key_Insert);
        EXPECT_EQ(Item(ui::Command::Overwrite).isChecked(), before);
        EXPECT_EQ(Button(ui::Command::Overwrite).isChecked(), before);
    }
    // Once the focus is cleared no widget of the window holds it, so the key sent to the window
    // itself must toggle overwrite.
    QApplication::focusWidget()->clearFocus();
    const bool before = Item(ui::Command::Overwrite).isChecked();
    QTest::keyClick(window.get(), Qt::Key_Insert);
    EXPECT_EQ(Item(ui::Command::Overwrite).isChecked(), !before);
}

TEST_F(MainWindowTest, ToolbarLiftRaisesTheLevels) {
    // The single level 1 is raised by one, so the text becomes 2.
    Type("1");
    Click(ui::Command::Lift);
    EXPECT_EQ(In().Text(), "2");
}

// The answers are 5, 19 and 18 characters long; only the third fits, so two length messages come
// before it is taken.
TEST_F(MainWindowTest, CodeWordDialogLoopsUntilTheLengthFits) {
    platform.inputAnswers = {QStringLiteral("short"), QStringLiteral("abcdefghijklmnopqrs"),
                             QStringLiteral("abcdefghijklmnopqr")};
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.inputs.size(), 3u);
    EXPECT_EQ(platform.inputs[0].initial, QString());
    // Each new input box starts with the answer that was just refused, so the user can correct it.
    EXPECT_EQ(platform.inputs[1].initial, QStringLiteral("short"));
    EXPECT_EQ(platform.inputs[2].initial, QStringLiteral("abcdefghijklmnopqrs"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("The word is to short or to long.\r\nLength: 5"));
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Length wrong"));
    EXPECT_EQ(platform.messages[1].text,
              QStringLiteral("The word is to short or to long.\r\nLength: 19"));
    EXPECT_TRUE(BuildRepeats(QStringLiteral("abcdefghijklmnopqr")));
    EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
    // Cancelling forgets the word.
    Choose(ui::Command::CodeWord);
    EXPECT_FALSE(BuildRepeats(QStringLiteral("abcdefghijklmnopqr")));
    EXPECT_FALSE(Item(ui::Command::CodeWord).isChecked());
}

// The length is counted in characters as the user sees them: an emoji is one.
TEST_F(MainWindowTest, CodeWordLengthCountsCharacters) {
    // The emoji is one character but two UTF-16 units, so 17 letters plus it count 18, and 18
    // letters plus it count 19.
    const QString emoji = QStringLiteral("\U0001F600");
    platform.inputAnswers = {QStringLiteral("abcdefghijklmnopq") + emoji,
                             QStringLiteral("abcdefghijklmnopqr") + emoji, std::nullopt};
    // The first answer fails on the code page, not the length; the second fails on the length;
    // nullopt ends the loop.
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.messages.size(), 2u);
    // 18 characters: the length fits, the emoji has no Windows-1252 code.
    EXPECT_EQ(platform.messages[0].text, ui::T(ui::Text::WordNotShowable));
    EXPECT_EQ(platform.messages[1].text,
              QStringLiteral("The word is to short or to long.\r\nLength: 19"));
}

TEST_F(MainWindowTest, CodeWordOutsideTheCodePageIsRefused) {
    // Eleven letters plus U+0101 make 12 characters, a fitting length, but the last has no code in
    // the code page; the nullopt answer then leaves word mode off.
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
        // The word as typed, with the 1-based place of its first sign that does not print as one.
        QString word;
        // For example, in "ABCDEFGHIJ\r\nX" the CR sits at index 10, so the message names
        // character 11; in the tab case the tab is at index 3, so 4.
        int position;
    } refused[] = {
        {QStringLiteral("ABCDEFGHIJ\r\nX"), 11},     {QStringLiteral("ABC\tDEFGHIJKL"), 4},
        {QStringLiteral("ABCDEFGHIJK\u007F"), 12},   {QStringLiteral("ABCDEFGHIJK\u0081"), 12},
        {QStringLiteral("Silben\u00ADtrennung"), 7}, {QStringLiteral("ABCDEFGHIJK") + QChar(0), 12},
    };
    // Twelve letters, a length that fits, given as the second answer in every round so each round
    // ends with a word taken.
    const QString taken = QStringLiteral("ABCDEFGHIJKL");
    // Alternates each round between the toolbar button and the menu item, so both paths see every
    // refused word.
    bool byButton = false;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.word.toStdString());
        platform.inputs.clear();
        platform.messages.clear();
        platform.inputAnswers = {c.word, taken};
        if (byButton)
            QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
        else
            Item(ui::Command::CodeWord).trigger();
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
        EXPECT_TRUE(BuildRepeats(taken));
        EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
    }
    // Blanks, the euro sign and the no-break space print as one sign each.
    platform.messages.clear();
    // Euro sign, blank, no-break space, blank and ten letters make 14 characters, all accepted in
    // one go.
    platform.inputAnswers = {QStringLiteral("\u20AC \u00A0 abcdefghij")};
    Item(ui::Command::CodeWord).trigger();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(BuildRepeats(QStringLiteral("\u20AC \u00A0 abcdefghij")));
}

TEST_F(MainWindowTest, HugeCodeWordIsRefusedWithItsLength) {
    // Only one answer is given, yet a second input box is expected: the huge word is refused and
    // offered again.
    platform.inputAnswers = {QString(10000, QLatin1Char('w'))};
    Choose(ui::Command::CodeWord);
    ASSERT_EQ(platform.messages.size(), 1u);
    // The message carries the full count, 10000, not a shortened one.
    EXPECT_TRUE(platform.messages[0].text.endsWith(QStringLiteral(" 10000")));
    EXPECT_EQ(platform.inputs.size(), 2u);
}

TEST_F(MainWindowTest, LiftAndDeepenTakeASnapshotAndMarkModified) {
    // Lift raises each digit by one with 9 staying 9 and leaves the x alone: 0189 becomes 1299;
    // Deepen lowers with 0 staying 0: 0189 becomes 0078.
    In().SetText("0189 x");
    Choose(ui::Command::Lift);
    EXPECT_EQ(In().Text(), "1299 x");
    EXPECT_TRUE(Doc().IsModified());
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "0189 x");
    Choose(ui::Command::Deepen);
    EXPECT_EQ(In().Text(), "0078 x");
    Renew();
    // Deepen on a lone 0 changes no character, yet the command still marks the document modified.
    In().SetText("0 x");  // nothing to deepen: still modified
    Choose(ui::Command::Deepen);
    EXPECT_EQ(In().Text(), "0 x");
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(MainWindowTest, ChangeLevelDialogCases) {
    struct Case {
        std::string before;
        DialogScript script;
        std::string after;
        bool repeat;
    };
    // The first case turns every 3 into 7. In the others, with 5 as the level, 4567 goes to 4678
    // for Höher über, 5567 for Höher unter, 4556 for Tiefer über and 3467 for Tiefer unter; with 9
    // nothing matches, yet Repeat is enabled.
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
        // The runner takes the place of the modal loop: it shows the dialog and fills it from this
        // case; capturing c by reference holds because Choose returns within the same iteration.
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            Fill(d, c.script);
        });
        Choose(ui::Command::ChangeLevel);
        EXPECT_EQ(In().Text(), c.after) << c.before << " " << c.script.press;
        EXPECT_EQ(Item(ui::Command::Repeat).isEnabled(), c.repeat);
        EXPECT_EQ(Button(ui::Command::Repeat).isEnabled(), c.repeat);
        // A change that leaves the text as it was, as with level 9 or a cancel, must not mark the
        // document modified.
        EXPECT_EQ(Doc().IsModified(), c.before != c.after);
        // The dialog is hidden after every ending, the close case included.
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
    // F9 repeats Höher über with 5 on 4678: 4 stays and 6, 7, 8 go up, giving 4789.
    QTest::keyClick(&In(), Qt::Key_F9);
    EXPECT_EQ(In().Text(), "4789");
    // One Undo takes back only the repeat, back to the first change.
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

// Once the text holds no levels Repeat is disabled, and it stays so when the same digits come
// back.
TEST_F(MainWindowTest, RepeatIsDisabledWhenTheLevelsGo) {
    In().SetText("4567");
    window->SetModalRunner([](QDialog& d) {
        d.show();
        Fill(d, {"", "", "5", "Höher", "über"});
    });
    Choose(ui::Command::ChangeLevel);
    ASSERT_TRUE(Item(ui::Command::Repeat).isEnabled());
    // Blanks alone hold no level.
    In().SetText("   ");
    EXPECT_FALSE(Item(ui::Command::Repeat).isEnabled());
    In().SetText("4567");
    EXPECT_FALSE(Item(ui::Command::Repeat).isEnabled());
}

// OK with every box empty must show the message and keep the dialog open; Abbrechen then ends the
// modal run so Choose can return.
TEST_F(MainWindowTest, EmptyLevelBoxShowsTheMessageAndTheDialogStays) {
    In().SetText("123");
    bool stillOpen = false;
    window->SetModalRunner([&](QDialog& d) {
        d.show();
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

// 3 is typed; Ctrl+A and Ctrl+X are dropped, so only Delete after Home removes it; Ctrl+Z is
// dropped too, so it cannot bring 3 back; committed input method text is dropped, so the first box
// ends empty.
TEST_F(MainWindowTest, LevelBoxesDropControlKeysAndInputMethodText) {
    In().SetText("123");
    QString seen1;
    QString seen2;
    bool selectedAll = true;
    window->SetModalRunner([&](QDialog& d) {
        d.show();
        auto* first = d.findChild<QLineEdit*>(QStringLiteral("Ebene1"));
        auto* second = d.findChild<QLineEdit*>(QStringLiteral("Ebene2"));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_3);
        QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);  // select all
        selectedAll = first->hasSelectedText();
        first->selectAll();
        QTest::keyClick(first, Qt::Key_X, Qt::ControlModifier);  // cut
        QTest::keyClick(first, Qt::Key_Home);
        QTest::keyClick(first, Qt::Key_Delete);                  // Delete may still empty it
        QTest::keyClick(first, Qt::Key_Z, Qt::ControlModifier);  // undo would bring back 3
        Commit(first, QString::fromUtf8("ê"));
        seen1 = first->text();
        second->setFocus();
        // In the second box the committed ^ is dropped and the committed digit 8 is kept.
        Commit(second, QStringLiteral("^"));
        Commit(second, QStringLiteral("8"));
        seen2 = second->text();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Abbrechen")), Qt::LeftButton);
    });
    Item(ui::Command::ChangeLevel).trigger();
    EXPECT_FALSE(selectedAll);
    EXPECT_EQ(seen1, QString());
    EXPECT_EQ(seen2, QStringLiteral("8"));
}

// Round one starts without word mode, round two with a word set through the button; each round
// then cancels the box.
TEST_F(MainWindowTest, CodeButtonShowsTheOutcomeNotTheClick) {
    for (const bool wordModeBefore : {false, true}) {
        if (wordModeBefore) {
            platform.inputAnswers = {QStringLiteral("Tiefbild-Text")};
            QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
            ASSERT_TRUE(Item(ui::Command::CodeWord).isChecked());
        }
        std::optional<bool> pressedWhileOpen;
        // The hook runs while the input box is open, where the button must still show the mode
        // from before the click, not the click's toggle.
        platform.whileInputBoxOpen = [&] {
            pressedWhileOpen = Button(ui::Command::CodeWord).isChecked();
        };
        platform.inputAnswers = {std::nullopt};  // cancelled: word mode ends
        QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
        platform.whileInputBoxOpen = nullptr;
        ASSERT_TRUE(pressedWhileOpen.has_value());
        EXPECT_EQ(*pressedWhileOpen, wordModeBefore) << "word mode was " << wordModeBefore;
        EXPECT_FALSE(Button(ui::Command::CodeWord).isChecked());
        EXPECT_FALSE(Item(ui::Command::CodeWord).isChecked());
    }
}

TEST_F(MainWindowTest, SwitchingLanguageWritesTheSettingAndKeepsCaptions) {
    // Starting with setting 0 gives German captions, as the &Neu check below shows.
    SetLanguageSetting("0");
    Start({});
    Choose(ui::Command::English);
    // Choosing English writes 100 to the setting, but the captions stay German in this run.
    EXPECT_EQ(settings->ReadSetting("Tiefbild", "Language", ""), "100");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Change Language"));
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(Item(ui::Command::New).text(), QStringLiteral("&Neu"));
    EXPECT_TRUE(Item(ui::Command::English).isChecked());
    EXPECT_FALSE(Item(ui::Command::German).isChecked());
    Choose(ui::Command::German);
    EXPECT_EQ(settings->ReadSetting("Tiefbild", "Language", ""), "0");
    // The base stays German until the next start, so the notice is the English one again.
    EXPECT_EQ(platform.messages[1].title, QStringLiteral("Change Language"));
}

}  // namespace
}  // namespace tiefbild::test
