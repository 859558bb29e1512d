/*
 * Drives the About box through the shared dialog fixture and a fake platform. It checks the
 * version-line helper, the label texts, the captions in both languages, the fixed geometry table,
 * the pictures, the two link labels and the ways the box is closed. Child looks up widgets by
 * object name. The fake platform records shell targets, their owners and any message boxes, so
 * tests inspect those lists instead of a desktop. Every caption test switches language with
 * text::SetLanguageBase and then calls ApplyCaptions, in that order.
 */
#include "ui/aboutbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/fakeplatform.h"
#include "tests/ui/testnames.h"
#include "text/strings.h"
#include "ui/layout.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {
namespace {

class AboutBoxTest : public test::DialogTest<AboutBox> {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so every test here sees a shell that reports failure.
        // The link test's empty message list then shows that the box ignores that failure and
        // stays open.
        platform.shellResult = false;  // a failing shell must not disturb the box
        DialogTest::SetUp();
    }
    // Text of the QLabel child with this object name, the key every label check below uses.
    QString LabelText(const char* name) const { return Child<QLabel>(name)->text(); }
};

// Minor and revision are written side by side after the dot, with no separator and no padding of
// the revision: 5,0,1 gives 5.01, 5,1,12 gives 5.112 and 10,0,0 gives 10.00.
TEST(AboutBox, VersionLineJoinsMinorAndRevision) {
    struct Case {
        int major, minor, revision;
        const char* line;
    };
    const Case cases[] = {
        {5, 0, 1, "Version 5.01"},
        {5, 1, 12, "Version 5.112"},
        {10, 0, 0, "Version 10.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionLine(c.major, c.minor, c.revision), QString::fromUtf8(c.line));
}

TEST_F(AboutBoxTest, ShowsNameVersionAddressAndLinks) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("InfoForm"));
    EXPECT_EQ(LabelText("Titel"), QStringLiteral("Tiefbild"));
    EXPECT_TRUE(LabelText("Version").startsWith(QStringLiteral("Version ")));
    EXPECT_EQ(LabelText("Copyright"), QString::fromUtf8(kCopyrightLine));
    EXPECT_TRUE(LabelText("Copyright").startsWith(QStringLiteral("Copyright \u00A9 ")));
    // MyName holds four lines separated by '\n'. Word wrap is on so long lines wrap without adding
    // a fifth.
    EXPECT_EQ(LabelText("MyName").split(QLatin1Char('\n')).size(), 4);
    EXPECT_TRUE(Child<QLabel>("MyName")->wordWrap());
    EXPECT_TRUE(Child<QLabel>("Info")->wordWrap());
    EXPECT_TRUE(LabelText("email").contains(QLatin1Char('@')));
    EXPECT_TRUE(LabelText("Homepage").startsWith(QStringLiteral("https://")));
}

TEST_F(AboutBoxTest, CaptionsFollowTheLanguageAndFixedOnesDoNot) {
    // The same dialog is recaptioned in place for each language. The four controls checked last
    // keep the same text in German and English.
    for (int base : {text::kGermanBase, text::kEnglishBase}) {
        text::SetLanguageBase(base);
        dialog->ApplyCaptions();
        EXPECT_EQ(dialog->windowTitle(), T(Text::AboutTitle));
        EXPECT_EQ(LabelText("Beschreibung"), T(Text::AboutDescription));
        EXPECT_EQ(LabelText("Info"), T(Text::FreeSoftware));
        EXPECT_FALSE(T(Text::FreeSoftware).isEmpty());
        EXPECT_EQ(Child<QGroupBox>("Internet")->title(), QStringLiteral("Internet"));
        EXPECT_EQ(LabelText("LAB_email"), QStringLiteral("E-Mail:"));
        EXPECT_EQ(LabelText("LAB_Homepage"), QStringLiteral("Homepage:"));
        EXPECT_EQ(Child<QPushButton>("OK")->text(), QStringLiteral("OK"));
    }
}

// The note on the program's licence names the licence of the package and the source (GPL,
// version 3 or later) in either language, and fits its label whole.
TEST_F(AboutBoxTest, LicenceNoteNamesTheGplAndFitsItsLabel) {
    // Each language base is paired with the wording of the version clause that its licence note
    // must contain.
    const struct {
        int base;
        const char* version;
    } languages[] = {{text::kGermanBase, "Version 3 oder später"},
                     {text::kEnglishBase, "version 3 or later"}};
    for (const auto& language : languages) {
        text::SetLanguageBase(language.base);
        dialog->ApplyCaptions();
        const QLabel* info = Child<QLabel>("Info");
        EXPECT_TRUE(info->text().contains(QStringLiteral("GNU General Public License")));
        EXPECT_TRUE(info->text().contains(QString::fromUtf8(language.version)));
        // heightForWidth at the label's current width must not exceed its height, so the wrapped
        // note fits without being cut in either language.
        EXPECT_LE(info->heightForWidth(info->width()), info->height()) << language.version;
    }
}

TEST_F(AboutBoxTest, ControlsSitWhereTheTableSays) {
    EXPECT_EQ(dialog->size(), QSize(Px(5115), Px(6285)));
    // Minimum equal to maximum makes the size fixed. Masking the flags compares only the window
    // type.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    struct Placed {
        const char* name;
        int left, top, width, height;
    };
    // Expected geometry, with each number passed through Px. Geometry is relative to the parent,
    // so Info's values are measured from the corner of Rahmen, not from the dialog.
    const Placed table[] = {
        {"Titel", 900, 240, 3915, 255},    {"Beschreibung", 1620, 600, 2355, 615},
        {"Version", 900, 1260, 3915, 255}, {"Copyright", 900, 1560, 3915, 255},
        {"Rahmen", 60, 2040, 4995, 2835},  {"Info", 120, 720, 4845, 1215},
        {"MyName", 900, 1920, 2055, 855},  {"Internet", 60, 4920, 4995, 915},
        {"OK", 1920, 5880, 1335, 375},
    };
    for (const Placed& p : table) {
        const QWidget* widget = Child<QWidget>(p.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), QRect(Px(p.left), Px(p.top), Px(p.width), Px(p.height)))
            << p.name;
    }
    // Pictures keep their pixel size; auto-sized labels only their position.
    EXPECT_EQ(Child<QWidget>("Image1")->geometry(), QRect(Px(180), Px(180), 176, 32));
    EXPECT_EQ(Child<QWidget>("IconBild")->geometry(), QRect(Px(300), Px(180), 32, 32));
    EXPECT_EQ(Child<QWidget>("Info")->parentWidget(), Child<QWidget>("Rahmen"));
    EXPECT_EQ(Child<QWidget>("Homepage")->parentWidget(), Child<QWidget>("Internet"));
    // Auto-sized labels; the links keep their row and column unless the labels before them
    // have grown into it.
    const struct {
        const char* label;
        const char* link;
        int top;
    } rows[] = {{"LAB_email", "email", 300}, {"LAB_Homepage", "Homepage", 600}};
    // Each caption label must keep its sizeHint, so a longer caption widens it. The link beside it
    // must start to the right of the label's right edge and never left of Px(1200).
    for (const auto& row : rows) {
        const QLabel* label = Child<QLabel>(row.label);
        const QLabel* link = Child<QLabel>(row.link);
        EXPECT_EQ(label->pos(), QPoint(Px(180), Px(row.top))) << row.label;
        EXPECT_EQ(label->size(), label->sizeHint()) << row.label;
        EXPECT_EQ(link->size(), link->sizeHint()) << row.link;
        EXPECT_EQ(link->y(), Px(row.top)) << row.link;
        EXPECT_GE(link->x(), Px(1200)) << row.link;
        EXPECT_GT(link->x(), label->geometry().right()) << row.link;
    }
    // Both links share one x, so they stay in a column even when one label pushes its link right.
    EXPECT_EQ(Child<QLabel>("email")->x(), Child<QLabel>("Homepage")->x());
    EXPECT_TRUE(Child<QPushButton>("OK")->isDefault());
}

TEST_F(AboutBoxTest, PicturesAreThirtyTwoPixelsHighIcons) {
    // A 64 by 64 icon must come back at 32 by 32. SetIcon therefore scales what it gets, and
    // deviceIndependentSize keeps the check independent of the screen's pixel ratio.
    QPixmap square(64, 64);
    square.fill(Qt::darkGreen);
    dialog->SetIcon(QIcon(square));
    const QPixmap shown = Child<QLabel>("IconBild")->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(32, 32));

    // The logo check needs the compiled-in resource. When the resource is there, a null pixmap
    // means the SVG could not be read.
    if (!QFile::exists(QStringLiteral(":/logo.svg"))) GTEST_SKIP() << "logo resource not built in";
    const QPixmap logo = Child<QLabel>("Image1")->pixmap();
    ASSERT_FALSE(logo.isNull()) << "SVG image plugin missing?";
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(176, 32));
}

// One link label, the mouse button used on it and the target the shell must receive.
struct LinkCase {
    const char* label;
    Qt::MouseButton button;
    const char* target;
};

class AboutBoxLinks : public AboutBoxTest, public ::testing::WithParamInterface<LinkCase> {};

// Red while held, blue again and the target opened on release, even when the pointer has left
// the label by then.
TEST_P(AboutBoxLinks, OpenOnReleaseOfAnyButton) {
    const LinkCase& c = GetParam();
    // The box must be shown before mouse events reach its labels.
    Open();
    QLabel* link = Child<QLabel>(c.label);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    // The press lands inside the label. It only turns the text red, and the shell has received
    // nothing yet.
    QTest::mousePress(link, c.button, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(platform.shellTargets.empty());

    // The release point lies 40 pixels left of and below the label, proving the target still opens
    // when the pointer has moved off.
    QTest::mouseRelease(link, c.button, Qt::NoModifier, QPoint(-40, link->height() + 40));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    ASSERT_EQ(platform.shellTargets.size(), 1u);
    // The dialog itself must own the shell call, so any system window opened for the link belongs
    // to the box.
    EXPECT_EQ(platform.shellOwners.front(), dialog.get());
    EXPECT_EQ(platform.shellTargets.front(), QString::fromUtf8(c.target));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(platform.messages.empty());
}

// Left, right and middle buttons are all covered, since any button opens a link on release.
INSTANTIATE_TEST_SUITE_P(
    AboutBox, AboutBoxLinks,
    ::testing::Values(
        LinkCase{"email", Qt::LeftButton, "mailto:tiefbild@example.org?Subject=Tiefbild"},
        LinkCase{"email", Qt::RightButton, "mailto:tiefbild@example.org?Subject=Tiefbild"},
        LinkCase{"Homepage", Qt::LeftButton, "https://tiefbild.example.org"},
        LinkCase{"Homepage", Qt::RightButton, "https://tiefbild.example.org"},
        LinkCase{"Homepage", Qt::MiddleButton, "https://tiefbild.example.org"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) {
        // The case name joins the label's object name with Qt's key for the button enum, giving
        // each case a distinct name.
        const char* button = QMetaEnum::fromType<Qt::MouseButtons>().valueToKey(info.param.button);
        return test::JoinedName({info.param.label, test::NamePart(button)});
    });

TEST_F(AboutBoxTest, EnterAndOkAndCloseBoxHideEscDoesNothing) {
    text::SetLanguageBase(text::kEnglishBase);
    dialog->ApplyCaptions();
    Open();
    // Esc must leave the box visible, unlike a standard QDialog.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // Enter accepts, because OK is the default button.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    Open();
    QTest::mouseClick(Child<QPushButton>("OK"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    Open();
    // close() only hides the box. The texts set before opening are checked again afterwards to
    // show the box was not rebuilt.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    // Hidden, not rebuilt: the texts set at start-up are still there.
    EXPECT_EQ(dialog->windowTitle(), T(Text::AboutTitle));
    EXPECT_EQ(LabelText("Info"), T(Text::FreeSoftware));
}

}  // namespace
}  // namespace tiefbild::ui
