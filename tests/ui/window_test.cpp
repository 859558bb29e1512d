// The window itself driven as a user drives it (mainwindow.cpp): typing into the depth-map
// box, the build, the keys the boxes take, and the layout and zoom of the boxes.
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <string>
#include <vector>

#include "tests/ui/mainwindow_fixture.h"

namespace tiefbild::test {
namespace {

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
    const bool dirty = Doc().IsModified();
    const std::string inSnapshot = Doc().Snapshot(document::Part::DepthMap);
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
    EXPECT_EQ(Doc().Snapshot(document::Part::Stereogram), Out().Text());
    // A build leaves the document state alone.
    EXPECT_EQ(Doc().IsModified(), dirty);
    EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), inSnapshot);
}

TEST_F(MainWindowTest, BuildInWordModeRepeatsTheWord) {
    platform.inputAnswers.push_back(QStringLiteral("ABCDEFGHIJKL"));
    Choose(ui::Command::CodeWord);
    Type("0");
    Build();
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
        Renew();
        In().SetText(c.before);
        In().SetSelStart(c.caret);
        Type(c.keys);
        EXPECT_EQ(In().Text(), c.after) << c.keys.toStdString();
        EXPECT_TRUE(Doc().IsModified()) << "every key marks the document modified";
    }
}

// The toolkit's word and line deletions would take text out of the depth map with no undo
// snapshot; there they change nothing (Ctrl+Backspace is a dropped key, which marks the
// document modified). The output box keeps them.
TEST_F(MainWindowTest, WordAndLineDeletionsLeaveTheDepthMapAlone) {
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
    file.write("12 34 56\r\n78 90\r\n");
    file.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenFile(path));
        In().SetSelStart(5);
        Key(c.key, c.mods);
        EXPECT_EQ(In().Text(), "12 34 56\r\n78 90");
        EXPECT_EQ(Doc().IsModified(), c.marks);
    }
    Out().SetText("ab cd");
    Out().setFocus();
    Out().SetSelStart(5);
    QTest::keyClick(&Out(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Out().Text(), "ab ");
}

TEST_F(MainWindowTest, RightClicksZoomTheBoxes) {
    window->resize(900, 700);
    const int inHeight = In().height();
    const int outHeight = Out().height();
    RightClickOnSurface(kAboveInput);
    EXPECT_GT(In().height(), inHeight);
    EXPECT_FALSE(Out().isVisible());
    EXPECT_FALSE(Find<QPushButton>(*window, "Bild").isVisible());
    RightClickOnSurface(kAboveInput);
    EXPECT_TRUE(Out().isVisible() && Find<QPushButton>(*window, "Bild").isVisible() && In().isVisible());
    EXPECT_EQ(In().height(), inHeight);
    // The strip below the output box is on the window, so the output box can be zoomed and
    // un-zoomed, and the lower framing bar is painted inside the client area.
    const QImage surface = window->centralWidget()->grab().toImage();
    bool bar = false;
    for (int y = Out().geometry().bottom() + 1; y <= Out().geometry().bottom() + 4; ++y) {
        bar = bar || (y < surface.height() &&
                      surface.pixelColor(Out().geometry().center().x(), y) == QColor(Qt::black));
    }
    EXPECT_TRUE(bar) << "no framing bar below the output box";
    RightClickOnSurface(BelowOutput());
    EXPECT_GT(Out().height(), outHeight);
    EXPECT_FALSE(In().isVisible());
    EXPECT_EQ(Out().y(), In().y());
    RightClickOnSurface(BelowOutput());
    EXPECT_EQ(Out().height(), outHeight);
    EXPECT_TRUE(Out().isVisible() && Find<QPushButton>(*window, "Bild").isVisible() && In().isVisible());
}

TEST_F(MainWindowTest, A64DigitRowFitsOnOneScreenLine) {
    In().SetText(std::string(64, '8'));
    QApplication::processEvents();
    EXPECT_EQ(In().document()->firstBlock().layout()->lineCount(), 1);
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

TEST_F(MainWindowTest, OutputBoxShowsBothScrollBarsAlways) {
    window->resize(900, 700);
    QApplication::processEvents();
    ASSERT_TRUE(Out().toPlainText().isEmpty());
    EXPECT_TRUE(Out().horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Out().verticalScrollBar()->isVisible());
}

}  // namespace
}  // namespace tiefbild::test
