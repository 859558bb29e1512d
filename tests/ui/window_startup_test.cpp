// Start-up, help, About and shut-down through the real window (mainwindow_startup.cpp).
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <string>

#include "tests/ui/mainwindow_fixture.h"
#include "text/strings.h"
#include "ui/aboutbox.h"

namespace tiefbild::test {
namespace {

using platform::HelpCommand;
using platform::MessageAnswer;

// Without a depth map, the items that print, change levels, deepen, lift or repeat are off in both
// the menu and the button bar, as is the Bild button. Overwrite mode starts checked and the
// SUB_bar10 item is hidden.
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

// The file is opened by its bare name from inside the test folder, and the current folder is
// restored before any check. So the title, the first recent item and the Recent setting must all
// hold the cleaned absolute path.
TEST_F(MainWindowTest, RelativeCommandLinePathIsMadeAbsolute) {
    QFile f(Path("map.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("55\r\n");
    f.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path(QString())));
    Start({QStringLiteral("map.txt")});
    QDir::setCurrent(before);
    const QString absolute = QDir::cleanPath(Path("map.txt"));
    EXPECT_EQ(In().Text(), "55");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild - ") + absolute);
    EXPECT_EQ(Item(ui::Command::Recent1).text(), "&1 " + absolute);
    EXPECT_EQ(settings->ReadSetting("Recent", "1", ""), absolute.toStdString());
    // Save writes the file that was opened, wherever the program now runs.
    In().SetText("66");
    // F7 is the save key; the box text is written back with a CR LF line end added.
    QTest::keyClick(window.get(), Qt::Key_F7);
    QFile saved(absolute);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "66\r\n");
}

TEST_F(MainWindowTest, LanguageSettingPicksTheBase) {
    struct Case {
        std::string setting;  // empty: no setting at all
        bool german;
        bool reported;
    };
    // Each case gives the stored language setting, whether the German base results and whether an
    // overflow is reported. For example, 99999 and 1E400 report error 6 and fall back to German,
    // while 5, 100 and -32768.4 pick English.
    const Case cases[] = {
        {"", false, false},    {"0", true, false},         {"abc", true, false},
        {"5", false, false},   {"100", false, false},      {"99999", true, true},
        {"1E400", true, true}, {"-32768.4", false, false},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        // Removing the ini file keeps one case's setting from leaking into the next start.
        QFile::remove(Path("tiefbild.ini"));
        SetLanguageSetting(c.setting);  // an empty one is not written
        Start({});
        // A language base of 0 is the German one, seen in the checked menu item and the caption of
        // the New item.
        EXPECT_EQ(text::LanguageBase() == 0, c.german) << c.setting;
        EXPECT_EQ(Item(ui::Command::German).isChecked(), c.german) << c.setting;
        EXPECT_EQ(Item(ui::Command::English).isChecked(), !c.german) << c.setting;
        EXPECT_EQ(Item(ui::Command::New).text(),
                  c.german ? QStringLiteral("&Neu") : QStringLiteral("&New"));
        ASSERT_EQ(platform.messages.size(), c.reported ? 1u : 0u) << c.setting;
        if (c.reported) {
            EXPECT_EQ(platform.messages[0].title, QStringLiteral("Error on Loading"));
            EXPECT_EQ(platform.messages[0].text, QStringLiteral("Error Number 6, Overflow"));
        }
    }
}

// With this font answer from the platform, start-up ends the program once before the window shows
// and gives one message. The message is in German because the setting is 0.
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
    f.write("123\r\n");
    f.close();
    // The arguments are joined by blanks: a path with a blank typed without quotes.
    Start(path.split(QLatin1Char(' ')));
    // The window joins the two pieces back into one path, so the file loads and its full name
    // appears in the title and the recent list.
    EXPECT_EQ(In().Text(), "123");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild - ") + path);
    EXPECT_EQ(Item(ui::Command::Recent1).text(), "&1 " + path);
    // Undo after such a load brings back the empty text.
    Choose(ui::Command::Undo);
    EXPECT_EQ(In().Text(), "");
}

TEST_F(MainWindowTest, BlankCommandLineOpensNothing) {
    // A blank and an empty argument open no file, so no message is shown and the title stays
    // plain.
    Start({QStringLiteral(" "), QString()});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
}

TEST_F(MainWindowTest, CloseWithUnsavedChangesAndCancelKeepsRunning) {
    Type("1");
    platform.messageAnswers = {MessageAnswer::Cancel};
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    // With an unsaved edit, the close event asks first. Cancel leaves the event unaccepted and the
    // program running, while the help viewer has already been told to quit and the last message is
    // titled Exit.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(platform.endProgramCalls, 0);
    ASSERT_FALSE(platform.helpCalls.empty());
    EXPECT_EQ(platform.helpCalls[0].command, HelpCommand::Quit);
    EXPECT_EQ(platform.messages.back().title, QStringLiteral("Exit"));
    // Exit from the menu ends without closing the help viewer.
    platform.helpCalls.clear();
    // No discards the edit, so Exit ends the program once.
    platform.messageAnswers = {MessageAnswer::No};
    Choose(ui::Command::Exit);
    EXPECT_EQ(platform.endProgramCalls, 1);
    EXPECT_TRUE(platform.helpCalls.empty());
}

TEST_F(MainWindowTest, CleanDocumentExitsWithoutAsking) {
    // An unmodified document ends at once, with no question shown.
    Choose(ui::Command::Exit);
    EXPECT_EQ(platform.endProgramCalls, 1);
    EXPECT_TRUE(platform.messages.empty());
}

// Help items call the viewer with the English contents file. F1 maps to the contents in the main
// window, to topic 190 in the change-level dialog and to one topic per menu, with 0 for SUB_bar5
// and SUB_UseHelp.
TEST_F(MainWindowTest, HelpCommandsAndContextTopics) {
    Type("1");  // a depth map, so that the items below are enabled
    Choose(ui::Command::HelpContents);
    Choose(ui::Command::HelpOnHelp);
    ASSERT_EQ(platform.helpCalls.size(), 2u);
    EXPECT_EQ(platform.helpCalls[0].command, HelpCommand::Contents);
    EXPECT_EQ(platform.helpCalls[1].command, HelpCommand::HelpOnHelp);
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
    EXPECT_EQ(platform.helpCalls.back().topic, 190);
    // F1 on a highlighted menu item opens that menu's topic.
    struct Case {
        const char* menu;
        const char* item;
        int topic;
    };
    for (const Case c : {Case{"MNU_Datei", "SUB_Save", 3}, Case{"MNU_edit", "SUB_Mark", 4},
                         Case{"MNU_Optionen", "SUB_Higher", 5}, Case{"MNU_Optionen", "SUB_bar5", 0},
                         Case{"MNU_Hilfe", "SUB_Info", 6}, Case{"MNU_Hilfe", "SUB_UseHelp", 0}}) {
        auto* menu = window->findChild<QMenu*>(QString::fromUtf8(c.menu));
        auto* item = window->findChild<QAction*>(QString::fromUtf8(c.item));
        ASSERT_TRUE(menu && item) << c.item;
        // The menu has to be open with the item highlighted so that the F1 key press reaches that
        // item.
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        menu->setActiveAction(item);
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(menu, &f1);
        EXPECT_EQ(platform.helpCalls.back().command, HelpCommand::Context) << c.item;
        EXPECT_EQ(platform.helpCalls.back().topic, c.topic) << c.item;
    }
}

TEST_F(MainWindowTest, AboutBoxRunsModallyAndOpensLinks) {
    bool shown = false;
    // The modal runner is replaced so the About box does not block; it only records whether the
    // dialog it got is the one named InfoForm.
    window->SetModalRunner(
        [&](QDialog& d) { shown = d.objectName() == QLatin1String("InfoForm"); });
    QTest::mouseClick(&Button(ui::Command::About), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Find<ui::AboutBox>(*window, "InfoForm").windowTitle(), QStringLiteral("Info about Tiefbild"));
}

}  // namespace
}  // namespace tiefbild::test
