// The ways text and commands reach the window on a Linux desktop besides typed keys and menu
// commands: input-method commits (dead keys, compose), the X11 selection's middle click, the
// text box's own copy, relative paths on the command line, and what a toolbar click shows.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <fstream>
#include <iterator>
#include <string>

#include "document/filepath.h"
#include "document/files.h"
#include "platform/codec.h"
#include "tests/ui/mainwindow_fixture.h"

namespace tiefbild::test {
namespace {

// What an input method delivers when a dead key or compose sequence is finished.
void Commit(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

TEST_F(MainWindowTest, InputMethodCommitsObeyTheDigitFilter) {
    struct Case {
        const char* name;
        QString commit;
        std::string after;  // the box held "12" with the caret at its start, overwrite on
    };
    const Case cases[] = {
        {"dead circumflex then blank", QStringLiteral("^"), "12"},
        {"dead circumflex then e", QString::fromUtf8("ê"), "12"},
        {"compose sequence", QString::fromUtf8("€"), "12"},
        {"a digit overwrites like a typed one", QStringLiteral("7"), "72"},
        {"several characters, each filtered", QString::fromUtf8("9ä "), "9 "},
        {"a line break inserts", QStringLiteral("\n"), "\r\n12"},
    };
    for (const Case& c : cases) {
        Renew();
        In().SetText("12");
        In().SetSelStart(0);
        ASSERT_FALSE(Doc().IsModified());
        Commit(&In(), c.commit);
        EXPECT_EQ(In().Text(), c.after) << c.name;
        EXPECT_TRUE(Doc().IsModified()) << c.name;  // every commit counts as typing
    }
}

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
    QTest::keyClick(window.get(), Qt::Key_F7);
    QFile saved(absolute);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "66\r\n");
}

// A name written in another encoding than UTF-8 still names its file: from the command line,
// for Save and from the recent list, by its very bytes.
TEST_F(MainWindowTest, FileNamedInAnyBytesOpensSavesAndReopens) {
    const std::string folder = document::FilePath(Path(QString())).native();
    const std::string name = folder + "/h\xF6he\xFF.txt";  // Latin-1 and a stray byte
    std::ofstream(name, std::ios::binary) << "55\r\n";
    Start({document::PathText(name)});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(In().Text(), "55");
    EXPECT_EQ(settings->ReadSetting("Recent", "1", ""), name);

    In().SetText("66");
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_TRUE(platform.messages.empty());
    std::ifstream saved(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "66\r\n");

    Renew();
    Choose(ui::Command::Recent1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(In().Text(), "66");
}

TEST_F(MainWindowTest, CodeButtonShowsTheOutcomeNotTheClick) {
    for (const bool wordModeBefore : {false, true}) {
        if (wordModeBefore) {
            platform.inputAnswers = {QStringLiteral("Tiefbild-Text")};
            QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
            ASSERT_TRUE(Item(ui::Command::CodeWord).isChecked());
        }
        std::optional<bool> pressedWhileOpen;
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

TEST_F(MainWindowTest, OutputBoxShowsBothScrollBarsAlways) {
    window->resize(900, 700);
    QApplication::processEvents();
    ASSERT_TRUE(Out().toPlainText().isEmpty());
    EXPECT_TRUE(Out().horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Out().verticalScrollBar()->isVisible());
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

}  // namespace
}  // namespace tiefbild::test
