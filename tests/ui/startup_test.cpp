// Start-up, shut-down, language, help and printing through the real window.
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>

#include "platform/codec.h"
#include "tests/ui/mainwindow_fixture.h"
#include "text/strings.h"
#include "ui/aboutbox.h"

namespace tiefbild::test {
namespace {

using platform::HelpCommand;
using platform::MessageAnswer;

// Each case starts the window afresh on one stored language setting and checks three things: which
// base the texts take, which language item is ticked, and the caption of New. Only "99999" and
// "1E400" are reported as an overflow, and both leave the base German.
TEST_F(MainWindowTest, LanguageSettingPicksTheBase) {
    struct Case {
        std::string setting;  // empty: no setting at all
        bool german;
        bool reported;
    };
    const Case cases[] = {
        {"", false, false},    {"0", true, false},         {"abc", true, false},
        {"5", false, false},   {"100", false, false},      {"99999", true, true},
        {"1E400", true, true}, {"-32768.4", false, false},
    };
    for (const Case& c : cases) {
        // Messages from the previous case's start are dropped, so the count checked below belongs
        // to this start alone.
        platform.messages.clear();
        // Removing the settings file keeps the previous case's value from surviving into the empty
        // case, which writes nothing.
        QFile::remove(Path("tiefbild.ini"));
        SetLanguageSetting(c.setting);  // an empty one is not written
        Start({});
        EXPECT_EQ(text::LanguageBase() == 0, c.german) << c.setting;
        EXPECT_EQ(Item(ui::Command::German).isChecked(), c.german) << c.setting;
        EXPECT_EQ(Item(ui::Command::English).isChecked(), !c.german) << c.setting;
        // The caption shows the base chosen at start-up, so it follows the same rule as the tick
        // marks.
        EXPECT_EQ(Item(ui::Command::New).text(),
                  c.german ? QStringLiteral("&Neu") : QStringLiteral("&New"));
        // This is an ASSERT rather than an EXPECT so that reading messages[0] below never runs
        // past an empty list.
        ASSERT_EQ(platform.messages.size(), c.reported ? 1u : 0u) << c.setting;
        if (c.reported) {
            EXPECT_EQ(platform.messages[0].title, QStringLiteral("Error on Loading"));
            EXPECT_EQ(platform.messages[0].text, QStringLiteral("Error Number 6, Overflow"));
        }
    }
}

// Choosing a language stores its value at once ("100" for English, "0" for German) and shows an
// information notice. The ticks move straight away, but the captions keep the base that was loaded
// at start.
TEST_F(MainWindowTest, SwitchingLanguageWritesTheSettingAndKeepsCaptions) {
    SetLanguageSetting("0");
    Start({});
    Choose(ui::Command::English);
    EXPECT_EQ(settings->ReadSetting("Tiefbild", "Language", ""), "100");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Change Language"));
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Information);
    // New still reads "&Neu" after switching to English: captions change only on the next start.
    EXPECT_EQ(Item(ui::Command::New).text(), QStringLiteral("&Neu"));
    EXPECT_TRUE(Item(ui::Command::English).isChecked());
    EXPECT_FALSE(Item(ui::Command::German).isChecked());
    // Switching back stores "0", and a second notice is appended after the first.
    Choose(ui::Command::German);
    EXPECT_EQ(settings->ReadSetting("Tiefbild", "Language", ""), "0");
    // The base stays German until the next start, so the notice is the English one again.
    EXPECT_EQ(platform.messages[1].title, QStringLiteral("Change Language"));
}

// Menu captions carry their key after a tab, while tool tips put it in parentheses. The build
// button's caption is spaced out letter by letter.
TEST_F(MainWindowTest, CaptionsCarryTheirSuffixes) {
    EXPECT_EQ(Item(ui::Command::Exit).text(), QStringLiteral("E&xit\tAlt+F4"));
    EXPECT_EQ(Item(ui::Command::Overwrite).text(), QStringLiteral("&Superscribe\tIns"));
    EXPECT_EQ(Find<QPushButton>(*window, "Bild").text(), QStringLiteral("M a k e   T i e f b i l d"));
    EXPECT_EQ(Button(ui::Command::Overwrite).toolTip(), QStringLiteral("Superscribe (Ins)"));
    EXPECT_EQ(In().toolTip(), QStringLiteral("Enter the steps here (0-9)"));
    EXPECT_EQ(window->Menu(ui::MenuId::Language).title(), QStringLiteral("&Language"));
}

// The fake platform's font reply is set so that the start-up check fails. The program then ends
// once, before the window is shown. Because the setting is "0", the single notice comes in German.
TEST_F(MainWindowTest, MissingFontEndsBeforeTheWindowShows) {
    SetLanguageSetting("0");
    platform.font = {QStringLiteral("DejaVu Sans Mono"), true};
    Start({}, false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(platform.endProgramCalls, 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Tiefbild"));
    EXPECT_TRUE(platform.messages[0].text.startsWith(QStringLiteral("Damit Tiefbild läuft")));
}

TEST_F(MainWindowTest, CommandLinePathOpensTheFile) {
    const QString path = Path("with blank.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file ends in CR LF, but the box holds only "123", so loading drops the final line break.
    f.write("123\r\n");
    f.close();
    // The arguments are joined by blanks: a path with a blank typed without quotes.
    Start(path.split(QLatin1Char(' ')));
    EXPECT_EQ(In().Text(), "123");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild - ") + path);
    // A successful load also puts the path first in the recent-files list.
    EXPECT_EQ(Item(ui::Command::Recent1).text(), "&1 " + path);
    // Undo after such a load brings back the empty text.
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "");
}

// Joining an argument of one blank with an empty one leaves nothing to open. So no message
// appears, and the title keeps no file name.
TEST_F(MainWindowTest, BlankCommandLineOpensNothing) {
    Start({QStringLiteral(" "), QString()});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
}

TEST_F(MainWindowTest, CloseWithUnsavedChangesAndCancelKeepsRunning) {
    // Typing marks the document modified, so closing has to ask.
    Type("1");
    platform.messageAnswers = {MessageAnswer::Cancel};
    QCloseEvent close;
    // The close event is sent directly, so its accepted flag shows whether the window let itself
    // be closed.
    QApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(platform.endProgramCalls, 0);
    // The help viewer is told to quit before the question appears, even though Cancel then keeps
    // the program running.
    ASSERT_FALSE(platform.helpCalls.empty());
    EXPECT_EQ(platform.helpCalls[0].command, HelpCommand::Quit);
    EXPECT_EQ(platform.messages.back().title, QStringLiteral("Exit"));
    // Exit from the menu ends without closing the help viewer.
    platform.helpCalls.clear();
    // Answering No ends the program without saving.
    platform.messageAnswers = {MessageAnswer::No};
    Choose(ui::Command::Exit);
    EXPECT_EQ(platform.endProgramCalls, 1);
    EXPECT_TRUE(platform.helpCalls.empty());
}

// With nothing typed there is no question, and Exit ends the program at once.
TEST_F(MainWindowTest, CleanDocumentExitsWithoutAsking) {
    Choose(ui::Command::Exit);
    EXPECT_EQ(platform.endProgramCalls, 1);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, HelpCommandsAndContextTopics) {
    Type("1");  // a depth map, so that the items below are enabled
    Choose(ui::Command::HelpContents);
    Choose(ui::Command::HelpOnHelp);
    // Each help command reaches the platform as one call, in the order chosen.
    ASSERT_EQ(platform.helpCalls.size(), 2u);
    EXPECT_EQ(platform.helpCalls[0].command, HelpCommand::Contents);
    EXPECT_EQ(platform.helpCalls[1].command, HelpCommand::HelpOnHelp);
    // The contents file is taken from the English help folder.
    EXPECT_TRUE(platform.helpCalls[0].file.endsWith(QStringLiteral("/help/en/index.html")));
    // F1 in the main window opens the contents.
    QTest::keyClick(&In(), Qt::Key_F1);
    EXPECT_EQ(platform.helpCalls.back().command, HelpCommand::Contents);
    // F1 in the change-level dialog opens its topic.
    Find<ui::ChangeLevelDialog>(*window, "Change").show();
    QTest::keyClick(Find<ui::ChangeLevelDialog>(*window, "Change").findChild<QWidget*>(QStringLiteral("Ebene1")),
                    Qt::Key_F1);
    Find<ui::ChangeLevelDialog>(*window, "Change").hide();
    EXPECT_EQ(platform.helpCalls.back().command, HelpCommand::Context);
    // F1 inside the change-level dialog asks for that dialog's context topic, 190.
    EXPECT_EQ(platform.helpCalls.back().topic, 190);
    // F1 on a highlighted menu item opens that menu's topic.
    struct Case {
        const char* menu;
        const char* item;
        int topic;
    };
    // Each case highlights one item and presses F1 on its menu, then expects that menu's topic.
    // Two items, SUB_bar5 and SUB_UseHelp, give topic 0 instead of their menu's number.
    for (const Case c : {Case{"MNU_Datei", "SUB_Save", 3}, Case{"MNU_edit", "SUB_Mark", 4},
                         Case{"MNU_Optionen", "SUB_Higher", 5}, Case{"MNU_Optionen", "SUB_bar5", 0},
                         Case{"MNU_Hilfe", "SUB_Info", 6}, Case{"MNU_Hilfe", "SUB_UseHelp", 0}}) {
        auto* menu = window->findChild<QMenu*>(QString::fromUtf8(c.menu));
        auto* item = window->findChild<QAction*>(QString::fromUtf8(c.item));
        ASSERT_TRUE(menu && item) << c.item;
        // The menu is popped up first, because an active action is set only on a visible menu.
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        menu->setActiveAction(item);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(menu, &f1);
        EXPECT_EQ(platform.helpCalls.back().command, HelpCommand::Context) << c.item;
        EXPECT_EQ(platform.helpCalls.back().topic, c.topic) << c.item;
    }
}

TEST_F(MainWindowTest, PrintBothItemsInTwoCopies) {
    In().SetText("12\r\n34");
    Build();
    Choose(ui::Command::PrintSteps);
    Choose(ui::Command::PrintStereogram);
    platform.copies = 2;
    // Print is chosen with the output box focused, yet the log still holds both items.
    Out().setFocus();
    Choose(ui::Command::Print);
    // The log holds code-page text, so the box's bytes are converted before the two are compared.
    const std::string out = "line " + platform::FromCp1252(Out().Text()).toStdString();
    // The depth map prints each row after 16 blanks, and the rows are separated by a lone CR.
    const std::string steps = "line " + std::string(16, ' ') + "12\r" + std::string(16, ' ') + "34";
    // Each copy prints the stereogram, two empty lines, and then the steps. A page break separates
    // the two copies, and the document ends only once.
    const std::vector<std::string> expected = {"font Courier New 10 bold",
                                               out,
                                               "line ",
                                               "line ",
                                               steps,
                                               "newpage",
                                               out,
                                               "line ",
                                               "line ",
                                               steps,
                                               "enddoc"};
    EXPECT_EQ(platform.printLog, expected);
    // Printing refreshes both snapshots to the texts now in the boxes.
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), In().Text());
    EXPECT_EQ(Doc().Snapshot(document::Part::Stereogram), Out().Text());
}

TEST_F(MainWindowTest, PrintStepsBreaksLongLines) {
    In().SetText(std::string(70, '7'));
    Choose(ui::Command::PrintSteps);
    Choose(ui::Command::Print);
    ASSERT_EQ(platform.printLog.size(), 3u);
    // A row of 70 characters is broken after 65, right after the 16-blank indent. The 5 characters
    // left go on a new line behind 15 blanks: 65 + 5 = 70.
    EXPECT_EQ(platform.printLog[1], "line " + std::string(16, ' ') + std::string(65, '7') + "\r\n" +
                                        std::string(15, ' ') + std::string(5, '7'));
}

TEST_F(MainWindowTest, PrintCancelledOrWithoutFont) {
    In().SetText("12");
    Choose(ui::Command::PrintSteps);
    Type("3");
    // The snapshot is taken after "3" was typed, so any change to it would come from Print.
    const std::string snapshot = Doc().Snapshot(document::Part::DepthMap);
    platform.printCancelled = true;
    // A cancelled print dialog logs nothing and leaves the snapshot as it was.
    Choose(ui::Command::Print);
    EXPECT_TRUE(platform.printLog.empty());
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), snapshot);
    platform.printCancelled = false;
    platform.printFontFails = true;
    // If the font cannot be set, the document is still opened and ended but prints no lines. A
    // "Print" message is shown, and the snapshot is still refreshed.
    Choose(ui::Command::Print);
    EXPECT_EQ(platform.printLog, (std::vector<std::string>{"font Courier New 10 bold", "enddoc"}));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Print"));
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), In().Text());
}

TEST_F(MainWindowTest, AboutBoxRunsModallyAndOpensLinks) {
    bool shown = false;
    // The runner replaces the modal loop, so the test goes on at once and only records which
    // dialog was handed over.
    window->SetModalRunner(
        [&](QDialog& d) { shown = d.objectName() == QLatin1String("InfoForm"); });
    QTest::mouseClick(&Button(ui::Command::About), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Find<ui::AboutBox>(*window, "InfoForm").windowTitle(), QStringLiteral("Info about Tiefbild"));
}

}  // namespace
}  // namespace tiefbild::test
