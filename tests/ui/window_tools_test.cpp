// The Tools menu through the real window (mainwindow_tools.cpp): the viewing choices and how
// the build follows them, the guide dots over the stereogram box, and File > Open on files that
// are no depth maps.
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <string>
#include <vector>

#include "document/viewing.h"
#include "engine/builder.h"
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
    const std::string built = BuildOf(kToolsMap);
    EXPECT_EQ(built, ClassicBuild(crossed, 22, engine::RandomAlphabet::Ascii));
    for (const std::string& line : BuiltLines(built)) {
        EXPECT_EQ(line.size(), 22u + 65u);
        for (const char c : line) {
            EXPECT_TRUE(c >= 39 && c <= 126) << static_cast<int>(static_cast<unsigned char>(c));
        }
    }

    // The next program starts with them, and the dialog offers them.
    Start({});
    EXPECT_EQ(BuildOf(kToolsMap), ClassicBuild(crossed, 22, engine::RandomAlphabet::Ascii));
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

}  // namespace
}  // namespace tiefbild::test
