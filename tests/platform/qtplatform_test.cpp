// Tests of the Qt platform: clipboard conversions and adding, font matching, file filters,
// help topics and the help viewer, and ending the program.
#include "platform/qtplatform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/codec.h"
#include "platform/fonts.h"
#include "platform/helpviewer.h"
#include "tests/platform/writefile.h"

namespace tiefbild::platform {
namespace {

// ---------------------------------------------------------------- clipboard

TEST(ClipboardLineEnds, OnlyLineBreaksChange) {
    struct Case {
        QString desktop;  // as the clipboard holds it
        QString program;  // as the program sees it
    };
    const Case cases[] = {
        {"a\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"12\n34\n", "12\r\n34\r\n"},
        {"", ""},
        {QString::fromUtf8("äöü\tß x"), QString::fromUtf8("äöü\tß x")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtPlatform::ToProgramLineEnds(c.desktop), c.program) << c.desktop.toStdString();
        EXPECT_EQ(platform::ToDesktopLineEnds(c.program), c.desktop) << c.desktop.toStdString();
    }
}

TEST(ClipboardLineEnds, CrLfAndLoneCrStayOnTheWayIn) {
    const QString kept[] = {"a\r\nb", "a\rb", "\r", "\r\r\n", "x\r\n"};
    for (const QString& text : kept) EXPECT_EQ(QtPlatform::ToProgramLineEnds(text), text);
}

TEST(ClipboardLineEnds, OnlyCrLfChangesOnTheWayOut) {
    EXPECT_EQ(platform::ToDesktopLineEnds("a\rb"), "a\rb");
    EXPECT_EQ(platform::ToDesktopLineEnds("a\nb"), "a\nb");
    EXPECT_EQ(platform::ToDesktopLineEnds("\r\r\n"), "\r\n");
    EXPECT_EQ(platform::ToDesktopLineEnds("a\r"), "a\r");
    EXPECT_EQ(platform::ToDesktopLineEnds("\r\n\r\n"), "\n\n");
}

QByteArray LinkOnClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QtPlatform::kLinkMimeType) : QByteArray();
}

TEST(Clipboard, AddingKeepsWhatIsThere) {
    QtPlatform platform;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    EXPECT_FALSE(platform.ClipboardHasText());

    // Another program's entry, with the text in two encodings and a picture.
    auto* foreign = new QMimeData;
    foreign->setData("application/x-other", "keep me");
    foreign->setData("text/plain;charset=utf-8", "old");
    foreign->setText("old");
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    foreign->setImageData(picture);
    clipboard->setMimeData(foreign);

    platform.AddClipboardLink("Tiefbild|Tiefbild!InBox");
    EXPECT_EQ(LinkOnClipboard(), "Tiefbild|Tiefbild!InBox");
    EXPECT_EQ(clipboard->text(), "old");

    platform.AddClipboardText("12\r\n34");
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "12\n34");  // the utf-8 variant of the old text must be gone too
    EXPECT_EQ(platform.ClipboardText(), "12\r\n34");
    EXPECT_TRUE(platform.ClipboardHasText());
    EXPECT_EQ(LinkOnClipboard(), "Tiefbild|Tiefbild!InBox");
    EXPECT_EQ(data->data("application/x-other"), "keep me");
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).pixelColor(1, 1), QColor(Qt::red));

    platform.AddClipboardLink(QString::fromUtf8("Tiefbild|Tiefbild!OutBox"));
    EXPECT_EQ(LinkOnClipboard(), "Tiefbild|Tiefbild!OutBox");
    EXPECT_EQ(platform.ClipboardText(), "12\r\n34");
    EXPECT_EQ(clipboard->mimeData()->data("application/x-other"), "keep me");

    clipboard->clear();
    EXPECT_FALSE(platform.ClipboardHasText());
}

TEST(Clipboard, NewTextReplacesEveryTextForm) {
    QtPlatform platform;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another program's rich text: a rich-text paste target would take the old HTML.
    auto* foreign = new QMimeData;
    foreign->setText("old");
    foreign->setHtml("<b>old</b>");
    for (const char* form : {"text/rtf", "text/richtext", "application/rtf",
                             "application/x-qt-richtext", "UTF8_STRING", "COMPOUND_TEXT"}) {
        foreign->setData(form, "old");
    }
    foreign->setData("application/x-other", "keep me");
    foreign->setData("text/uri-list", "file:///keep");
    clipboard->setMimeData(foreign);

    platform.AddClipboardLink("Tiefbild|Tiefbild!OutBox");
    platform.AddClipboardText("new");
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    for (const QString& form : data->formats()) {
        EXPECT_NE(data->data(form), "old") << form.toStdString() << " still holds the old text";
    }
    EXPECT_FALSE(data->hasHtml());
    EXPECT_EQ(data->text(), "new");
    EXPECT_EQ(LinkOnClipboard(), "Tiefbild|Tiefbild!OutBox");
    EXPECT_EQ(data->data("application/x-other"), "keep me");
    EXPECT_TRUE(data->data("text/uri-list").startsWith("file:///keep"));
    clipboard->clear();
}

// ---------------------------------------------------------------- fonts

TEST(Fonts, CourierNewCompatibleFaces) {
    struct Case {
        const char* family;
        bool fixedPitch;
        bool compatible;
    };
    const Case cases[] = {
        {"Courier New", true, true},
        {"Courier New", false, true},  // the name alone is enough for Courier New itself
        {"Liberation Mono", true, true},
        {"liberation mono", true, true},
        {"Liberation Mono [1ASC]", true, true},
        {"Cousine", true, true},
        {"Cumberland", true, true},
        {"Cumberland AMT", true, true},
        {"Liberation Mono", false, false},
        {"Cousine", false, false},
        {"courier new", false, false},
        {"DejaVu Sans Mono", true, false},
        {"Courier", true, false},
        {"Liberation Sans", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCourierNewCompatible({c.family, c.fixedPitch}), c.compatible)
            << c.family << (c.fixedPitch ? " fixed" : " proportional");
    }
}

TEST(Fonts, FaceForRequestedFamily) {
    EXPECT_TRUE(IsFaceFor("Courier New", {"Liberation Mono", true}));
    EXPECT_FALSE(IsFaceFor("Courier New", {"DejaVu Sans Mono", true}));
    EXPECT_TRUE(IsFaceFor("DejaVu Sans", {"DejaVu Sans", false}));
    EXPECT_TRUE(IsFaceFor("dejavu sans", {"DejaVu Sans [PfEd]", false}));
    EXPECT_FALSE(IsFaceFor("Times New Roman", {"Liberation Mono", true}));
    EXPECT_FALSE(IsFaceFor("Liberation Mono", {"Courier New", true}));
}

// Only faces that tools/setup.sh installs (fonts-liberation2) are asked for by name: a family
// that is not installed falls back to whatever the machine has, which on a machine with only
// those fonts is Liberation Mono itself.
TEST(Fonts, CourierNewResolvesToACompatibleFace) {
    QtPlatform platform;
    const ResolvedFont font = platform.ResolveFont("Courier New");
    EXPECT_TRUE(IsCourierNewCompatible(font))
        << font.family.toStdString() << " (install fonts-liberation2)";
    // The face really used is reported, with its own pitch.
    const ResolvedFont mono = platform.ResolveFont("Liberation Mono");
    EXPECT_EQ(PlainFamilyName(mono.family).toStdString(), "Liberation Mono");
    EXPECT_TRUE(mono.fixedPitch);
    for (const char* family : {"Liberation Sans", "Liberation Serif"}) {
        const ResolvedFont other = platform.ResolveFont(family);
        EXPECT_EQ(PlainFamilyName(other.family).toStdString(), family);
        EXPECT_FALSE(other.fixedPitch) << family;
        EXPECT_FALSE(IsCourierNewCompatible(other)) << family;
    }
}

// ---------------------------------------------------------------- file filters, help topics

TEST(FileFilter, ConvertsToQtNameFilters) {
    struct Case {
        QString filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"Text-Files|*.txt|All Files|*.*", {"Text-Files (*.txt)", "All Files (*.*)"}},
        {"Text-Dateien|*.txt|Alle Dateien|*.*", {"Text-Dateien (*.txt)", "Alle Dateien (*.*)"}},
        {"Maps|*.txt;*.map", {"Maps (*.txt *.map)"}},
        {"", {}},
        {"Lonely description", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QtPlatform::NameFilters(c.filter), c.expected);
}

using test::WriteFile;

// Every topic opens its page beside the help file; the numbers are the ones the help knows.
TEST(HelpTopics, EachTopicOpensItsPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString help = dir.filePath("contents.html");
    using H = HelpTopic;
    const struct {
        H topic;
        int number;
        const char* page;
    } cases[] = {
        {H::Contents, 0, "index.html"},
        {H::FileMenu, 3, "file.html"},
        {H::EditMenu, 4, "edit.html"},
        {H::OptionsMenu, 5, "options.html"},
        {H::HelpItems, 6, "index.html"},
        {H::HelpMenu, 180, "index.html"},
        {H::ChangeLevel, 190, "changelevel.html"},
        {H::About, 200, "about.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.topic), c.number);
        EXPECT_EQ(QtPlatform::HelpTopicFile(help, c.topic), dir.filePath(c.page)) << c.number;
    }
    // A topic without a page opens the help file itself.
    EXPECT_EQ(QtPlatform::HelpTopicFile(help, static_cast<H>(77)), help);
}

// ---------------------------------------------------------------- help

class HelpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        WriteFile(Path("index.html"),
                  "<html><head><title>Contents</title></head>"
                  "<body><a href=\"mainwindow.html\">window</a></body></html>");
        WriteFile(Path("mainwindow.html"),
                  "<html><head><title>Main window</title></head><body>The window.</body></html>");
        WriteFile(Path("usinghelp.html"),
                  "<html><head><title>Using help</title></head><body>How to.</body></html>");
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The help window as the user sees it: its page view, and the file that view shows.
QTextBrowser& PageView(const HelpViewer& viewer) { return *viewer.findChild<QTextBrowser*>(); }
QString ShownFile(const HelpViewer& viewer) {
    return viewer.IsShowingMissing() ? QString() : PageView(viewer).source().toLocalFile();
}

TEST_F(HelpFiles, ViewerShowsPagesAndGoesBack) {
    HelpViewer viewer;
    viewer.SetHome(Path("index.html"));
    viewer.Open(Path("index.html"));
    EXPECT_FALSE(viewer.IsShowingMissing());
    EXPECT_EQ(viewer.windowTitle(), "Contents");
    viewer.Open(Path("mainwindow.html"));
    EXPECT_EQ(ShownFile(viewer), Path("mainwindow.html"));
    EXPECT_EQ(viewer.windowTitle(), "Main window");
    viewer.Back();
    EXPECT_EQ(ShownFile(viewer), Path("index.html"));
    viewer.Forward();
    EXPECT_EQ(ShownFile(viewer), Path("mainwindow.html"));
    viewer.Home();
    EXPECT_EQ(ShownFile(viewer), Path("index.html"));
}

TEST_F(HelpFiles, MissingPageIsReportedByName) {
    HelpViewer viewer;
    viewer.Open(Path("mainwindow.html"));
    const QString missing = Path("nowhere.html");
    viewer.Open(missing);
    EXPECT_TRUE(viewer.IsShowingMissing());
    EXPECT_TRUE(ShownFile(viewer).isEmpty());
    EXPECT_TRUE(PageView(viewer).toPlainText().contains(missing))
        << PageView(viewer).toPlainText().toStdString();
    viewer.Back();  // back to the page shown before
    EXPECT_FALSE(viewer.IsShowingMissing());
    EXPECT_EQ(ShownFile(viewer), Path("mainwindow.html"));
    viewer.Open(missing);
    viewer.Open(Path("mainwindow.html"));  // the same page as before the notice
    EXPECT_FALSE(viewer.IsShowingMissing());
    EXPECT_TRUE(PageView(viewer).toPlainText().contains("The window."));
}

// Relative luminance of a colour, and the contrast of two of them (as the WCAG define them).
double Luminance(const QColor& c) {
    return 0.2126 * std::pow(c.redF(), 2.2) + 0.7152 * std::pow(c.greenF(), 2.2) +
           0.0722 * std::pow(c.blueF(), 2.2);
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The help pages follow the desktop's palette: on a dark desktop the sheet is dark, and the
// text, headings, links and list bullets stand out from it; on a light one the same, light.
TEST_F(HelpFiles, PagesFollowTheDesktopsPaletteLightOrDark) {
    const QPalette saved = QApplication::palette();
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Link, QColor(0x9c, 0xd4, 0xff));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    QPalette light(QColor(0xef, 0xef, 0xef), QColor(0xff, 0xff, 0xff));
    light.setColor(QPalette::Text, QColor(0x1e, 0x1e, 0x1e));
    light.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    light.setColor(QPalette::Link, QColor(0x1a, 0x5f, 0xb4));
    // A page as ours are written: styled, but with no colour of its own.
    const char* const head =
        "<html><head><style>h2 { font-size: 14pt; } p.note { margin: 2px; }</style></head><body>";
    const struct {
        const char* what;
        std::string body;
    } pages[] = {
        {"bullets", "<ul><li>&nbsp;</li><li>&nbsp;</li></ul>"},
        {"link", "<p><a href=\"mainwindow.html\">Main window</a></p>"},
        {"heading", "<h2>Heading</h2>"},
        {"text", "<p>Some text</p><p class=\"note\">A note</p>"},
    };
    const struct {
        const char* name;
        const QPalette& palette;
        bool darkSheet;
    } desktops[] = {{"dark", dark, true}, {"light", light, false}};
    for (const auto& desktop : desktops) {
        QApplication::setPalette(desktop.palette);
        for (const auto& page : pages) {
            SCOPED_TRACE(std::string(desktop.name) + " desktop, " + page.what);
            WriteFile(Path("page.html"),
                      QByteArray::fromStdString(head + page.body + "</body></html>"));
            HelpViewer viewer;
            viewer.Open(Path("page.html"));
            viewer.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
            const QImage shot = PageView(viewer).viewport()->grab().toImage();
            const QColor sheet = shot.pixelColor(shot.width() - 2, shot.height() - 2);
            EXPECT_EQ(Luminance(sheet) < 0.2, desktop.darkSheet) << sheet.name().toStdString();
            // The strongest contrast any pixel reaches against the sheet.
            double strongest = 1.0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x)
                    strongest = std::max(strongest, Contrast(shot.pixelColor(x, y), sheet));
            }
            EXPECT_GE(strongest, 4.5);
        }
    }
    QApplication::setPalette(saved);
}

// A palette changed while the window is open (the desktop switched to dark) reaches the page
// shown, not only the next one.
TEST_F(HelpFiles, ShownPageTakesAChangedPalette) {
    const QPalette saved = QApplication::palette();
    // A link alone: its colour is the one thing a page takes from the palette when it is read.
    WriteFile(Path("link.html"),
              "<html><body><p><a href=\"index.html\">Contents</a></p></body></html>");
    HelpViewer viewer;
    viewer.Open(Path("link.html"));
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QPalette dark = saved;
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Link, QColor(0x9c, 0xd4, 0xff));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    const QImage shot = PageView(viewer).viewport()->grab().toImage();
    QApplication::setPalette(saved);
    const QColor sheet = shot.pixelColor(shot.width() - 2, shot.height() - 2);
    EXPECT_LT(Luminance(sheet), 0.2) << sheet.name().toStdString();
    double strongest = 1.0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            strongest = std::max(strongest, Contrast(shot.pixelColor(x, y), sheet));
    }
    EXPECT_GE(strongest, 4.5) << "the link kept the light desktop's colour on the dark sheet";
}

// Our own pages name no colour: the palette's are the only ones.
TEST(HelpPages, NameNoColoursOfTheirOwn) {
    const QDir pages(QStringLiteral(TIEFBILD_HELP_SOURCE));
    int read = 0;
    for (const char* language : {"en", "de"}) {
        const QDir dir(pages.filePath(QLatin1String(language)));
        for (const QString& name : dir.entryList({QStringLiteral("*.html")})) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QString html = QString::fromUtf8(file.readAll());
            EXPECT_FALSE(html.contains(QStringLiteral("color"), Qt::CaseInsensitive))
                << language << "/" << name.toStdString();
            ++read;
        }
    }
    EXPECT_GE(read, 20);
}

TEST_F(HelpFiles, PlatformHelpCommands) {
    QtPlatform platform;
    const QString help = Path("index.html");
    WriteFile(Path("file.html"),
              "<html><head><title>File</title></head><body>The File menu.</body></html>");
    platform.Help(nullptr, help, HelpCommand::Contents, HelpTopic::Contents);
    HelpViewer* viewer = platform.Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(ShownFile(*viewer), help);

    platform.Help(nullptr, help, HelpCommand::Context, HelpTopic::FileMenu);
    EXPECT_EQ(ShownFile(*viewer), Path("file.html"));
    platform.Help(nullptr, help, HelpCommand::HelpOnHelp, HelpTopic::Contents);
    EXPECT_EQ(ShownFile(*viewer), Path("usinghelp.html"));

    platform.Help(nullptr, help, HelpCommand::Quit, HelpTopic::Contents);
    EXPECT_FALSE(viewer->isVisible());

    const QString missing = Path("gone/tiefbild.html");
    platform.Help(nullptr, missing, HelpCommand::Context, HelpTopic::FileMenu);
    EXPECT_EQ(platform.Viewer(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->IsShowingMissing());
    EXPECT_TRUE(PageView(*viewer).toPlainText().contains(missing));
}

// F1 in a modal dialog opens the help window while that dialog is the active window, which the
// toolkit then places the help window over; near the screen's edge that put it partly off the
// screen. Wherever the dialog sits, the whole help window stays on the screen.
TEST_F(HelpFiles, ViewerOpenedOverAModalDialogStaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* where;
        Qt::Corner corner;
    } places[] = {
        {"bottom right", Qt::BottomRightCorner},
        {"top left", Qt::TopLeftCorner},
        {"bottom left", Qt::BottomLeftCorner},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        QtPlatform platform;
        QWidget owner;
        owner.resize(200, 150);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QDialog dialog(&owner);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.resize(240, 160);
        QRect frame(QPoint(), dialog.size());
        switch (place.corner) {
            case Qt::BottomRightCorner:
                frame.moveBottomRight(screen.bottomRight());
                break;
            case Qt::TopLeftCorner:
                frame.moveTopLeft(screen.topLeft());
                break;
            default:
                frame.moveBottomLeft(screen.bottomLeft());
                break;
        }
        dialog.move(frame.topLeft());
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

        platform.Help(&owner, Path("index.html"), HelpCommand::Contents, HelpTopic::Contents);
        HelpViewer* viewer = platform.Viewer();
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        const QRect shown = viewer->frameGeometry();
        EXPECT_TRUE(screen.contains(shown))
            << "help window at " << shown.x() << "," << shown.y() << " size " << shown.width()
            << "x" << shown.height() << " on a screen of " << screen.width() << "x"
            << screen.height();
    }
}

// ---------------------------------------------------------------- ending

TEST(EndProgramDeathTest, EndsThroughTheEventLoopAndRunsNothingMore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Ending with _exit would skip the application object's end, which hands the clipboard
    // to the desktop's clipboard manager: the process must come back out of the event loop.
    EXPECT_EXIT(
        {
            QtPlatform platform;
            QWidget window;
            auto* button = new QPushButton(QStringLiteral("late"), &window);
            int clicks = 0;
            QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
            window.show();
            QTimer::singleShot(0, [&] {
                platform.EndProgram();
                // Input that arrives after the end reaches no handler.
                QTest::mouseClick(button, Qt::LeftButton);
            });
            QTimer::singleShot(10000, [] { std::_Exit(5); });  // the loop never returned
            const int code = QApplication::exec();
            std::fprintf(stderr, "loop returned %d, window %s, %d clicks\n", code,
                         window.isVisible() ? "shown" : "hidden", clicks);
            std::_Exit(code == 0 && !window.isVisible() && clicks == 0 ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "loop returned 0, window hidden, 0 clicks");
}

}  // namespace
}  // namespace tiefbild::platform
