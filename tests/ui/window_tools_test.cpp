// The Tools menu through the real window (mainwindow_tools.cpp): the viewing choices and how
// the build follows them, the guide dots over the stereogram box, and File > Open on files that
// are no depth maps.
#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <string>
#include <vector>

#include "document/viewing.h"
#include "engine/builder.h"
#include "maps/mapmaker.h"
#include "tests/cli/runcommand.h"
#include "tests/ui/mainwindow_fixture.h"

namespace tiefbild::test {
namespace {

const QKeyCombination kViewingKey(Qt::CTRL | Qt::SHIFT, Qt::Key_L);
const QKeyCombination kGuideDotsKey(Qt::CTRL | Qt::SHIFT, Qt::Key_G);

class ToolsTest : public MainWindowTest {
protected:
    // The viewing dialog, filled in as a user would and closed with OK (or Cancel).
    struct Filling {
        const char* viewing = nullptr;   // "Parallel" / "Gekreuzt"
        int period = 0;                  // typed into the period box when not 0
        const char* alphabet = nullptr;  // "Windows1252" / "Ascii"
        const char* press = "OK";
    };
    void FillViewingWith(const Filling& f) {
        window->SetModalRunner([this, f](QDialog& dialog) {
            opened.push_back(dialog.objectName());
            ASSERT_EQ(dialog.objectName(), QStringLiteral("Viewing"));
            dialog.show();
            offeredPeriod = dialog.findChild<QSpinBox*>(QStringLiteral("Periode"))->value();
            offeredCrossed =
                dialog.findChild<QRadioButton*>(QStringLiteral("Gekreuzt"))->isChecked();
            offeredAscii = dialog.findChild<QRadioButton*>(QStringLiteral("Ascii"))->isChecked();
            for (const char* name : {f.viewing, f.alphabet}) {
                if (name) {
                    QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::fromUtf8(name)),
                                      Qt::LeftButton);
                }
            }
            if (f.period) {
                auto* period = dialog.findChild<QSpinBox*>(QStringLiteral("Periode"));
                period->setFocus();
                period->selectAll();
                QTest::keyClicks(period, QString::number(f.period));
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8(f.press)),
                              Qt::LeftButton);
        });
    }

    std::string BuildOf(const std::string& map) {
        In().SetText(map);
        Build();
        return Out().Text();
    }

    std::vector<QString> opened;
    int offeredPeriod = 0;
    bool offeredCrossed = false;
    bool offeredAscii = false;
};

std::string ClassicBuild(const std::string& map, int period = engine::kRandomPeriod,
                         engine::RandomAlphabet alphabet = engine::RandomAlphabet::Windows1252) {
    engine::SeededRandom random(42);
    return engine::BuildStereogram(map, "", random, period, alphabet);
}

std::string CrossedBuild(const std::string& map, int period, engine::RandomAlphabet alphabet) {
    engine::SeededRandom random(42);
    return document::BuildStereogram(map, "", random, {true, period, alphabet});
}

std::vector<std::string> BuiltLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

const std::string kToolsMap = "0135\r\n\r\n 555";

// Without a choice the window builds what it always built, byte for byte; Cancel keeps it so.
TEST_F(ToolsTest, TheClassicChoicesBuildWhatTheWindowAlwaysBuilt) {
    EXPECT_EQ(BuildOf(kToolsMap), ClassicBuild(kToolsMap));
    FillViewingWith({"Gekreuzt", 33, "Ascii", "Abbrechen"});
    QTest::keyClick(&In(), kViewingKey.key(), kViewingKey.keyboardModifiers());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(offeredPeriod, 15);
    EXPECT_FALSE(offeredCrossed);
    EXPECT_FALSE(offeredAscii);
    EXPECT_EQ(BuildOf(kToolsMap), ClassicBuild(kToolsMap));
    EXPECT_EQ(settings->ReadSetting("Viewing", "Period", "none"), "none");
}

// Crossed eyes, another period and ASCII alone: stored, offered again, and built with.
TEST_F(ToolsTest, ChosenViewingIsStoredAndBuiltWith) {
    FillViewingWith({"Gekreuzt", 22, "Ascii"});
    QTest::keyClick(&In(), kViewingKey.key(), kViewingKey.keyboardModifiers());
    EXPECT_EQ(settings->ReadSetting("Viewing", "Crossed", ""), "1");
    EXPECT_EQ(settings->ReadSetting("Viewing", "Period", ""), "22");
    EXPECT_EQ(settings->ReadSetting("Viewing", "Random", ""), "ASCII");

    // Crossed: the map turned round within its levels 0..5 (blank cells are 0), so what was
    // raised stays raised for crossed eyes.
    const std::string crossed = "5420" + std::string(60, '5') + "\r\n" + std::string(64, '5') +
                                "\r\n5000" + std::string(60, '5');
    // Crossed lines start with as many blanks as the map's lowest plus highest level (0 + 5), so
    // that reveal can tell them; the rest is the crossed map built with the chosen period and
    // characters.
    const std::string built = BuildOf(kToolsMap);
    EXPECT_EQ(built, CrossedBuild(kToolsMap, 22, engine::RandomAlphabet::Ascii));
    EXPECT_NE(built, CrossedBuild(crossed, 22, engine::RandomAlphabet::Ascii));
    const std::vector<std::string> lines = BuiltLines(built);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), 22u + 65u);
        EXPECT_EQ(line.substr(0, 5), "     ");
        for (const char c : line.substr(5)) {
            EXPECT_TRUE(c >= 39 && c <= 126) << static_cast<int>(static_cast<unsigned char>(c));
        }
    }

    // The next program starts with them, and the dialog offers them.
    Start({});
    EXPECT_EQ(BuildOf(kToolsMap), CrossedBuild(kToolsMap, 22, engine::RandomAlphabet::Ascii));
    FillViewingWith({"Parallel", 0, "Windows1252"});
    QTest::keyClick(&In(), kViewingKey.key(), kViewingKey.keyboardModifiers());
    EXPECT_EQ(offeredPeriod, 22);
    EXPECT_TRUE(offeredCrossed);
    EXPECT_TRUE(offeredAscii);
    EXPECT_EQ(BuildOf(kToolsMap), ClassicBuild(kToolsMap, 22));
}

// The x centres of the dark runs in the middle row of a picture of the strip.
std::vector<double> PaintedDots(const QImage& strip) {
    std::vector<double> centres;
    const int y = strip.height() / 2;
    int start = -1;
    const QColor background = strip.pixelColor(0, y);
    for (int x = 0; x <= strip.width(); ++x) {
        const bool dot = x < strip.width() && strip.pixelColor(x, y) != background;
        if (dot && start < 0) start = x;
        if (!dot && start >= 0) {
            centres.push_back((start + x - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

// Off unless chosen; when chosen, two dots one period apart over the stereogram's middle,
// on the columns of the text below them wherever the box is scrolled or zoomed.
TEST_F(ToolsTest, GuideDotsStayOnTheStereogramsColumns) {
    auto* strip = Out().findChild<QWidget*>(QStringLiteral("Fuehrungspunkte"));
    ASSERT_NE(strip, nullptr);
    BuildOf(kToolsMap);
    const int textTop = Out().viewport()->geometry().top();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(textTop, Out().frameWidth()) << "without dots the text starts at the frame";

    QTest::keyClick(&In(), kGuideDotsKey.key(), kGuideDotsKey.keyboardModifiers());
    ASSERT_TRUE(strip->isVisible());
    EXPECT_TRUE(Item(ui::Command::GuideDots).isChecked());
    EXPECT_EQ(settings->ReadSetting("Viewing", "GuideDots", ""), "1");
    EXPECT_EQ(strip->geometry().bottom() + 1, Out().viewport()->geometry().top());

    // Lines of 80 columns, period 15: the dots stand over columns 33 and 48 (0-based).
    auto columnCentre = [&](int column) {
        QTextCursor cursor(Out().document());
        cursor.setPosition(column);
        const QRect at = Out().cursorRect(cursor);
        cursor.setPosition(column + 1);
        return (at.left() + Out().cursorRect(cursor).left()) / 2.0;
    };
    auto expectOnColumns = [&](const char* where) {
        SCOPED_TRACE(where);
        const std::vector<double> dots = PaintedDots(strip->grab().toImage());
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_NEAR(dots[0], columnCentre(33), 1.5);
        EXPECT_NEAR(dots[1], columnCentre(48), 1.5);
    };
    expectOnColumns("as built");
    Out().zoomIn(8);
    expectOnColumns("a larger font");
    Out().horizontalScrollBar()->setValue(Out().horizontalScrollBar()->maximum() / 2);
    ASSERT_GT(Out().horizontalScrollBar()->value(), 0) << "the lines must be wider than the box";
    expectOnColumns("scrolled to the right");
    RightClickOnSurface(BelowOutput());
    expectOnColumns("the box zoomed to the window");

    QTest::keyClick(&In(), kGuideDotsKey.key(), kGuideDotsKey.keyboardModifiers());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(Out().viewport()->geometry().top(), Out().frameWidth());
    EXPECT_EQ(settings->ReadSetting("Viewing", "GuideDots", ""), "0");
}

// File > Open looks at what a file holds: text opens as a depth map, anything else is refused
// with a message naming the file, and the document stays as it was.
TEST_F(ToolsTest, OpenRefusesAFileThatIsNoText) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
    };
    const Case cases[] = {
        {"map.txt", QByteArray("12\r\n34\r\n\x80\xFF"), true},
        {"map.png", QByteArray("12\r\n34\r\n"), true},  // the name does not matter
        {"archive.txt", QByteArray("PK\x03\x04\x14\0\0\0", 8), false},
        {"utf16.txt",
         QByteArray("1\0"
                    "2\0",
                    4),
         false},
        {"late.txt", QByteArray(60000, '5') + QByteArray(1, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        Type("9");
        QFile file(Path(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        platform.messages.clear();
        EXPECT_EQ(OpenFile(Path(c.name)), c.opens);
        if (c.opens) continue;
        ASSERT_EQ(platform.messages.size(), 2u);  // the save question, then the refusal
        EXPECT_TRUE(platform.messages[1].text.contains(Path(c.name)));
        EXPECT_TRUE(platform.messages[1].text.contains(QStringLiteral("neither a text file")));
        EXPECT_EQ(In().Text(), "9");
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
    }
}

const QKeyCombination kExportKey(Qt::CTRL | Qt::SHIFT, Qt::Key_E);
const QKeyCombination kWordsKey(Qt::CTRL | Qt::SHIFT, Qt::Key_W);
const QKeyCombination kPictureKey(Qt::CTRL | Qt::SHIFT, Qt::Key_P);
const QKeyCombination kRevealBoxKey(Qt::CTRL | Qt::SHIFT, Qt::Key_T);

void Press(QWidget* at, QKeyCombination key) {
    QTest::keyClick(at, key.key(), key.keyboardModifiers());
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each form the window exports is the one tiefbild-build writes from the same map and seed,
// byte for byte; the choices are remembered for the next export.
TEST_F(ToolsTest, ExportsWhatTheBuilderWrites) {
    const std::string map = "0000\r\n01210\r\n0123210\r\n01210";
    In().SetText(map);
    Build();
    window->SetModalRunner([this](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    });
    struct Case {
        int type;
        const char* file;
        std::vector<std::string> builder;  // tiefbild-build's options besides --seed 42
        bool asksOptions;
    };
    const Case cases[] = {
        {1, "e.svg", {"--svg"}, true},
        {2, "e.html", {"--html", "--lang", "en"}, true},
        {3, "e-utf8.txt", {"--crlf"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        opened.clear();
        platform.fileAnswers = {Path(c.file)};
        platform.fileTypeAnswers = {c.type};
        Press(&In(), kExportKey);
        EXPECT_EQ(opened.size(), c.asksOptions ? 1u : 0u);
        std::vector<std::string> args = {"--seed", "42"};
        args.insert(args.end(), c.builder.begin(), c.builder.end());
        const cli::RunResult expected = cli::RunCommand(args, map);
        ASSERT_EQ(expected.exit, 0) << expected.err;
        EXPECT_EQ(FileBytes(Path(c.file)).toStdString(), expected.out);
    }
    // A name's extension picks its type, whatever the dialog showed.
    opened.clear();
    platform.fileAnswers = {Path("named.svg")};
    platform.fileTypeAnswers = {0};
    Press(&In(), kExportKey);
    EXPECT_EQ(FileBytes(Path("named.svg")), FileBytes(Path("e.svg")));
    // Windows-1252 text is the box's own bytes.
    platform.fileAnswers = {Path("e-1252.txt")};
    platform.fileTypeAnswers = {4};
    Press(&In(), kExportKey);
    EXPECT_EQ(FileBytes(Path("e-1252.txt")).toStdString(), Out().Text());
    // The next export offers the last type, in the last folder.
    platform.fileAnswers = {std::nullopt};
    Press(&In(), kExportKey);
    ASSERT_FALSE(platform.offeredTypes.empty());
    EXPECT_EQ(platform.offeredTypes.back(), 4);
    EXPECT_EQ(platform.fileDialogs.back().fileName, Path("tiefbild.txt"));
}

// A PNG picture: a picture of the lines' size, guide dots and all; options as chosen (dark).
TEST_F(ToolsTest, ExportsAPngPicture) {
    In().SetText("0123");
    Build();
    window->SetModalRunner([](QDialog& dialog) {
        dialog.show();
        QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("Dunkel")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    });
    platform.fileAnswers = {Path("e.png")};
    platform.fileTypeAnswers = {0};
    Press(&In(), kExportKey);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(FileBytes(Path("e.png")), "PNG"));
    EXPECT_GT(picture.width(), 80 * 10);
    // Dark: the corner is the dark ground.
    EXPECT_LT(qGray(picture.pixel(0, 0)), 64);
    EXPECT_EQ(settings->ReadSetting("Export", "Dark", ""), "1");
    EXPECT_TRUE(platform.messages.empty());
}

// A failed export says so as a failed save does and leaves no file behind.
TEST_F(ToolsTest, AFailedExportIsReportedLikeAFailedSave) {
    In().SetText("1");
    Build();
    platform.fileAnswers = {Path("no-such-folder/e.txt")};
    platform.fileTypeAnswers = {3};
    Press(&In(), kExportKey);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, QStringLiteral("Error on Saving"));
    EXPECT_TRUE(platform.messages[0].text.contains(Path("no-such-folder/e.txt")));
    // Nothing to export: the command waits for a stereogram.
    Out().SetText("");
    EXPECT_FALSE(Item(ui::Command::Export).isEnabled());
    EXPECT_FALSE(Item(ui::Command::RevealBox).isEnabled());
}

// Words drawn into the depth-map box as tiefbild-map --text draws them, as one undoable step.
TEST_F(ToolsTest, WordsBecomeTheDepthMap) {
    Type("77");
    window->SetModalRunner([this](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        dialog.show();
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Text"));
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("HI"));
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("YOU"));
        auto* level = dialog.findChild<QSpinBox*>(QStringLiteral("Ebene"));
        level->setFocus();
        level->selectAll();
        QTest::keyClicks(level, QStringLiteral("6"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    });
    Press(&In(), kWordsKey);
    ASSERT_EQ(opened, std::vector<QString>{QStringLiteral("Worte")});
    maps::TextMapOptions options;
    options.level = 6;
    const maps::MapResult expected = maps::MapFromText({"HI", "YOU"}, options);
    ASSERT_EQ(expected.error, maps::MapError::None);
    std::string text;
    for (const std::string& row : expected.rows) text += (text.empty() ? "" : "\r\n") + row;
    EXPECT_EQ(In().Text(), text);
    EXPECT_NE(In().Text().find('6'), std::string::npos);
    EXPECT_TRUE(Doc().IsModified());
    QTest::keyClick(&In(), Qt::Key_Backspace, Qt::AltModifier);  // Undo
    EXPECT_EQ(In().Text(), "77");
}

// A picture opened with File > Open is offered as a depth map, not loaded as text; the map is
// tiefbild-map's.
TEST_F(ToolsTest, APictureOpenedBecomesADepthMap) {
    QImage picture(40, 20, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixel(x, y, qRgb(x * 6, x * 6, x * 6));
    }
    ASSERT_TRUE(picture.save(Path("ramp.txt"), "PNG"));  // the name says nothing
    window->SetModalRunner([this](QDialog& dialog) {
        opened.push_back(dialog.objectName());
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    });
    Type("5");
    EXPECT_FALSE(OpenFile(Path("ramp.txt")));  // the file is not what the document now holds
    ASSERT_EQ(opened, std::vector<QString>{QStringLiteral("Bild")});
    QFile file(Path("ramp.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const maps::MapResult expected = maps::MapFromPicture(file, maps::PictureMapOptions{});
    std::string text;
    for (const std::string& row : expected.rows) text += (text.empty() ? "" : "\r\n") + row;
    EXPECT_EQ(In().Text(), text);
    EXPECT_EQ(In().Text().substr(0, 1), "0");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tiefbild"));
    EXPECT_TRUE(Doc().IsModified());

    // Through its own item a file that is no picture is refused with the reason.
    platform.fileAnswers = {Path("r.txt")};
    QFile text_file(Path("r.txt"));
    ASSERT_TRUE(text_file.open(QIODevice::WriteOnly));
    text_file.write("123\r\n");
    text_file.close();
    platform.messages.clear();
    Press(&In(), kPictureKey);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.contains(QStringLiteral("no picture")));
    EXPECT_EQ(In().Text(), text);
}

// A map that would not fit the window is refused with the window's own limit text, and the
// depth map stays as it was.
TEST_F(ToolsTest, AMapTooLargeForTheWindowIsRefused) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(Path("white.png"), "PNG"));
    window->SetModalRunner([](QDialog& dialog) {
        dialog.show();
        auto* rows = dialog.findChild<QSpinBox*>(QStringLiteral("Zeilen"));
        rows->setFocus();
        rows->selectAll();
        QTest::keyClicks(rows, QStringLiteral("70000"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    });
    Type("12");
    platform.fileAnswers = {Path("white.png")};
    Press(&In(), kPictureKey);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.contains(QStringLiteral("Tiefbild cannot edit")))
        << platform.messages[0].text.toStdString();
    EXPECT_EQ(In().Text(), "12");
}

// F1 on a highlighted Tools item, and in each Tools dialog, opens the Tools menu's help page.
TEST_F(ToolsTest, F1OpensTheToolsHelp) {
    QMenu& menu = window->Menu(ui::MenuId::Tools);
    menu.popup(window->mapToGlobal(QPoint(10, 10)));
    menu.setActiveAction(&Item(ui::Command::Viewing));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&menu, &f1);
    ASSERT_FALSE(platform.helpCalls.empty());
    EXPECT_EQ(platform.helpCalls.back().topic, 7);
    for (const char* name : {"Viewing", "Export", "Worte", "Bild"}) {
        auto* dialog = window->findChild<QDialog*>(QString::fromUtf8(name));
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        platform.helpCalls.clear();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        dialog->hide();
        ASSERT_EQ(platform.helpCalls.size(), 1u) << name;
        EXPECT_EQ(platform.helpCalls[0].command, platform::HelpCommand::Context) << name;
        EXPECT_EQ(platform.helpCalls[0].topic, 7) << name;
    }
}

// A stereogram in the box read back: its map, and what was found; prose is no stereogram.
TEST_F(ToolsTest, RevealReadsTheStereogramBoxBack) {
    const std::string map = "0000000000\r\n0003333000\r\n0003333000\r\n0000000000";
    for (const bool crossed : {false, true}) {
        SCOPED_TRACE(crossed ? "crossed, ASCII" : "parallel");
        if (crossed) {
            FillViewingWith({"Gekreuzt", 20, "Ascii"});
            Press(&In(), kViewingKey);
        }
        In().SetText(map);
        Build();
        In().SetText("");
        platform.messages.clear();
        Press(&In(), kRevealBoxKey);
        const std::vector<std::string> rows = BuiltLines(In().Text() + "\r\n");
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[1].substr(0, 10), "0003333000");
        EXPECT_EQ(rows[0].substr(0, 10), "0000000000");
        ASSERT_EQ(platform.messages.size(), 1u);
        const QString found = platform.messages[0].text;
        EXPECT_TRUE(
            found.contains(crossed ? QStringLiteral("period 20") : QStringLiteral("period 15")))
            << found.toStdString();
        EXPECT_TRUE(
            found.contains(crossed ? QStringLiteral("crossed") : QStringLiteral("parallel")))
            << found.toStdString();
    }
    Out().SetText("Dear reader, this is a letter and no stereogram at all.\r\nRegards\r\n");
    In().SetText("12");
    platform.messages.clear();
    Press(&In(), kRevealBoxKey);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.contains(QStringLiteral("no stereogram")));
    EXPECT_EQ(In().Text(), "12");
}

// The Tools menu in both languages: its own access key among the menus, one for each item, and
// every control of its dialogs named for a screen reader and reached with Tab.
TEST_F(ToolsTest, EveryNewControlHasANameAnAccessKeyAndTheKeyboard) {
    for (const char* language : {"100", "0"}) {
        SCOPED_TRACE(language);
        SetLanguageSetting(language);
        Start({});
        auto accessKey = [](const QString& caption) {
            const QKeySequence key = QKeySequence::mnemonic(caption);
            return key.isEmpty() ? -1 : key[0].key();
        };
        std::vector<int> menus;
        for (const QAction* top : window->menuBar()->actions())
            menus.push_back(accessKey(top->text()));
        std::vector<int> sorted = menus;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
            << "two menus share an access key";
        EXPECT_EQ(std::count(menus.begin(), menus.end(), -1), 0);
        std::vector<int> items;
        for (const QAction* item : window->Menu(ui::MenuId::Tools).actions()) {
            if (item->isSeparator()) continue;
            EXPECT_NE(accessKey(item->text()), -1) << item->text().toStdString();
            items.push_back(accessKey(item->text()));
        }
        EXPECT_EQ(items.size(), 7u);
        std::sort(items.begin(), items.end());
        EXPECT_EQ(std::adjacent_find(items.begin(), items.end()), items.end())
            << "two Tools items share an access key";

        for (const char* name : {"Viewing", "Export", "Worte", "Bild"}) {
            SCOPED_TRACE(name);
            auto* dialog = window->findChild<QDialog*>(QString::fromUtf8(name));
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->windowTitle().isEmpty());
            // Within a dialog each access key leads to one control only.
            std::vector<int> keys;
            for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                keys.push_back(accessKey(b->text()));
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                keys.push_back(accessKey(label->text()));
            keys.erase(std::remove(keys.begin(), keys.end(), -1), keys.end());
            std::sort(keys.begin(), keys.end());
            EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
                << "two controls share an access key";
            int controls = 0;
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                const bool input = qobject_cast<QAbstractButton*>(control) ||
                                   qobject_cast<QAbstractSpinBox*>(control) ||
                                   qobject_cast<QLineEdit*>(control) ||
                                   qobject_cast<QPlainTextEdit*>(control);
                // The line edit inside a spin box is the spin box's own.
                if (!input || qobject_cast<QAbstractSpinBox*>(control->parentWidget())) continue;
                ++controls;
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
                ASSERT_NE(spoken, nullptr);
                EXPECT_FALSE(spoken->text(QAccessible::Name).trimmed().isEmpty())
                    << control->objectName().toStdString();
                EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus)
                    << control->objectName().toStdString();
            }
            EXPECT_GE(controls, 4);
        }
    }
}

}  // namespace
}  // namespace tiefbild::test
