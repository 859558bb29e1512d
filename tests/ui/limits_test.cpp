// The depth-map box holds only what the program can open again: files beyond the window's
// limits are refused on opening, edits that would go beyond them are refused, and Save never
// writes a file that Open would refuse. Each refusal names its limit.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <functional>
#include <utility>

#include "document/depthfile.h"
#include "engine/depthfile.h"
#include "tests/ui/mainwindow_fixture.h"
#include "text/strings.h"

namespace tiefbild::test {
namespace {

using document::kWindowLimits;

constexpr std::size_t kCharacters = kWindowLimits.characters;
constexpr std::size_t kRows = kWindowLimits.rows;
constexpr std::size_t kLine = kWindowLimits.longestLine;

void WriteText(const QString& path, std::string_view bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string Repeat(std::string_view part, std::size_t times) {
    std::string text;
    text.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// Rows of 64 digits, `last` ending each, cut to `characters`.
std::string Rows(std::size_t characters, char last = '5') {
    const std::string row = std::string(63, '5') + last + "\r\n";
    std::string text;
    text.reserve(characters + row.size());
    while (text.size() < characters) text += row;
    text.resize(characters);
    return text;
}

// The messages as the user reads them, in English.
QString TooManyCharacters() {
    return QStringLiteral(
        "The depth map would hold more than 4,194,304 characters. Tiefbild cannot edit depth "
        "maps that large.");
}
QString TooManyRows() {
    return QStringLiteral(
        "The depth map would make a Tiefbild of more than 65,536 lines. Tiefbild cannot edit "
        "depth maps that large.");
}
QString LineTooLong() {
    return QStringLiteral(
        "A line of the depth map would hold more than 262,144 characters. Tiefbild cannot edit "
        "lines that long.");
}

TEST_F(MainWindowTest, OpenTakesTheLargestFileOfEachKindAndRefusesMore) {
    struct Case {
        const char* name;
        std::string file;
        QString refusal;  // empty: opens
    };
    const Case cases[] = {
        {"many short rows", Rows(kCharacters) + "\r\n", {}},
        {"a character more", Rows(kCharacters + 1) + "\r\n", TooManyCharacters()},
        {"only line breaks", std::string(kRows, '\n'), {}},
        {"a line break more", std::string(kRows + 1, '\n'), TooManyRows()},
        {"one long line", std::string(kLine, '7') + "\r\n", {}},
        {"a longer line", std::string(kLine + 1, '7') + "\r\n", LineTooLong()},
        {"16 MiB", std::string(16 * 1024 * 1024, '\n'), TooManyCharacters()},
    };
    for (const Case& c : cases) {
        Renew();
        In().SetText("keep 1");
        WriteText(Path("map.txt"), c.file);
        platform.fileAnswers = {Path("map.txt")};
        Key(Qt::Key_F6);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(platform.messages.empty()) << c.name;
            EXPECT_EQ(In().Text(), engine::NormaliseDepthFile(c.file)) << c.name;
            continue;
        }
        ASSERT_EQ(platform.messages.size(), 1u) << c.name;
        EXPECT_EQ(platform.messages[0].text, QStringLiteral("Error Nummer 7, ") + c.refusal);
        EXPECT_EQ(platform.messages[0].title, QStringLiteral("Fehler on Opening"));
        EXPECT_EQ(In().Text(), "keep 1") << c.name;
    }
}

TEST_F(MainWindowTest, LimitMessagesSpeakTheLanguageOfTheWindow) {
    SetLanguageSetting("0");
    Start({});
    WriteText(Path("map.txt"), std::string(kRows + 1, '\n'));
    platform.fileAnswers = {Path("map.txt")};
    Key(Qt::Key_F6);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("Error Nummer 7, Die Tiefenkarte ergäbe ein Tiefbild von mehr als "
                             "65.536 Zeilen. So große Tiefenkarten kann Tiefbild nicht "
                             "bearbeiten."));
}

// Each edit meets a box holding as much as it may; the edit is refused with the message of
// the limit it would break, and the text, the undo snapshot and the modified mark stay.
TEST_F(MainWindowTest, EditsBeyondTheLimitsAreRefused) {
    const std::string halfLine = std::string(kLine / 2 + 1, '3');
    struct Case {
        const char* name;
        std::string text;
        std::size_t caret;
        std::function<void()> edit;
        QString refusal;
        bool command;  // an Edit command, which leaves the books alone when refused
    };
    auto typeKey = [this](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return [this, key, mods] { Key(key, mods); };
    };
    auto paste = [this](QString clip) {
        return [this, clip] {
            platform.clipboardText = clip;
            platform.clipboardHasText = true;
            Key(Qt::Key_Insert, Qt::ShiftModifier);
        };
    };
    const Case cases[] = {
        {"a digit typed", Rows(kCharacters), kCharacters, typeKey(Qt::Key_5), TooManyCharacters(),
         false},
        {"Enter before the last row", Repeat("\r\n", kRows - 1), 0, typeKey(Qt::Key_Return),
         TooManyRows(), false},
        {"a paste", Rows(kCharacters - 2), 0, paste(QStringLiteral("123")), TooManyCharacters(),
         true},
        {"a paste of a lone line feed", Rows(kCharacters - 1), 0, paste(QStringLiteral("\n")),
         TooManyCharacters(), true},
        {"Delete joining two lines", halfLine + "\r\n" + halfLine, halfLine.size(),
         typeKey(Qt::Key_Delete), LineTooLong(), false},
        {"Backspace joining two lines", halfLine + "\r\n" + halfLine, halfLine.size() + 2,
         typeKey(Qt::Key_Backspace), LineTooLong(), false},
    };
    for (const Case& c : cases) {
        Renew();
        if (Item(ui::Command::Overwrite).isChecked()) Choose(ui::Command::Overwrite);
        In().SetText(c.text);
        In().setFocus();
        In().SetSelStart(c.caret);
        const bool dirty = Doc().IsModified();
        c.edit();
        ASSERT_EQ(platform.messages.size(), 1u) << c.name;
        EXPECT_EQ(platform.messages[0].text, c.refusal) << c.name;
        EXPECT_TRUE(In().Text() == c.text) << c.name;
        EXPECT_EQ(In().SelStart(), c.caret) << c.name;
        // Keys mark the document modified even when they type nothing; commands do not.
        if (c.command) {
            EXPECT_EQ(Doc().Snapshot(document::Part::DepthMap), "") << c.name;
            EXPECT_EQ(Doc().IsModified(), dirty) << c.name;
        }
    }
    // At the limit, what keeps the size still goes in: a digit typed over another.
    Renew();
    if (!Item(ui::Command::Overwrite).isChecked()) Choose(ui::Command::Overwrite);
    In().SetText(Rows(kCharacters));
    In().SetSelStart(0);
    Type("1");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(In().Text()[0], '1');
}

// The box counts one row more than the limit the same way whether it never held text, was
// emptied by New or had everything deleted.
TEST_F(MainWindowTest, AnEmptyBoxRefusesOneRowTooManyHoweverItBecameEmpty) {
    const QString rows = QStringLiteral("0\n").repeated(static_cast<int>(kRows));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"never filled", [] {}},
        {"New", [this] { Renew(); }},
        {"all deleted",
         [this] {
             Type("12");
             Choose(ui::Command::SelectAll);
             Key(Qt::Key_Delete);
         }},
    };
    for (const auto& [name, empty] : ways) {
        empty();
        ASSERT_TRUE(In().Text().empty()) << name;
        platform.messages.clear();
        platform.clipboardText = rows;
        platform.clipboardHasText = true;
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        ASSERT_EQ(platform.messages.size(), 1u) << name;
        EXPECT_EQ(platform.messages[0].text, TooManyRows()) << name;
        EXPECT_TRUE(In().Text().empty()) << name;
    }
}

// The stereogram box takes what a build can put there and no more, by whichever paste.
TEST_F(MainWindowTest, PastesBeyondTheStereogramLimitsAreRefused) {
    using document::kStereogramLimits;
    const QString stereogramLine = QString(80, QChar('a')) + QStringLiteral("\n");
    const auto menuPaste = [this](const QString& clip) {
        platform.clipboardText = clip;
        platform.clipboardHasText = true;
        QTest::keyClick(&Out(), Qt::Key_Insert, Qt::ShiftModifier);
    };
    const auto toolkitPaste = [this](const QString& clip) {
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(&Out(), Qt::Key_V, Qt::ControlModifier);
    };
    const struct {
        const char* name;
        QString clip;
        QString refusal;  // empty when the paste goes in
    } cases[] = {
        {"the largest stereogram",
         stereogramLine.repeated(static_cast<int>(kRows) - 1) + QString(80, QChar('a')), QString()},
        {"one line too many", QStringLiteral("a\n").repeated(static_cast<int>(kRows)),
         QStringLiteral("The depth map would make a Tiefbild of more than 65,536 lines. "
                        "Tiefbild cannot edit depth maps that large.")},
        {"a line too long", QString(static_cast<int>(kLine) + 1, QChar('a')), LineTooLong()},
        {"too many characters",
         (QString(199, QChar('a')) + QStringLiteral("\n"))
             .repeated(static_cast<int>(kStereogramLimits.characters / 200) + 1),
         QStringLiteral("The depth map would hold more than 5,373,952 characters. Tiefbild "
                        "cannot edit depth maps that large.")},
    };
    for (const auto& paste : {std::function<void(const QString&)>(menuPaste),
                              std::function<void(const QString&)>(toolkitPaste)}) {
        for (const auto& c : cases) {
            Renew();
            Out().setFocus();
            paste(c.clip);
            if (c.refusal.isEmpty()) {
                EXPECT_TRUE(platform.messages.empty()) << c.name;
                EXPECT_FALSE(Out().Text().empty()) << c.name;
            } else {
                ASSERT_EQ(platform.messages.size(), 1u) << c.name;
                EXPECT_EQ(platform.messages[0].text, c.refusal) << c.name;
                EXPECT_TRUE(Out().Text().empty()) << c.name;
            }
        }
    }
}

// The program never writes what it would not open: the box cannot get beyond the limits by
// editing, so this text is put there directly.
TEST_F(MainWindowTest, SaveNeverWritesAFileOpenWouldRefuse) {
    // Exactly as many characters as the window takes, one of them a lone CR that reads back
    // as a line break of two.
    std::string text = Rows(kCharacters);
    text[100] = '\r';
    In().SetText(text);
    platform.fileAnswers = {Path("over.txt")};
    Item(ui::Command::SaveAs).trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Error on Saving"));
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("The file %1 could not be saved: %2")
                                             .arg(Path("over.txt"), TooManyCharacters()));
    EXPECT_FALSE(QFile::exists(Path("over.txt")));

    // The same number of characters without the lone CR saves, and opens as it was saved.
    text[100] = '5';
    In().SetText(text);
    platform.messages.clear();
    platform.fileAnswers = {Path("full.txt")};
    Item(ui::Command::SaveAs).trigger();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(QFile(Path("full.txt")).size(), static_cast<qint64>(kCharacters + 2));
    Renew();
    platform.fileAnswers = {Path("full.txt")};
    Key(Qt::Key_F6);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(In().Text() == text);
}

}  // namespace
}  // namespace tiefbild::test
