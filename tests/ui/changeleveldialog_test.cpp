/*
 * Exercises the change-level dialog through the shared dialog fixture and a fake platform that
 * supplies clipboard text and records message boxes. Tests type into the three LevelBox fields,
 * click the mode and direction options, switch languages, and close the dialog by OK, Cancel, Esc
 * or the close box. OutcomeOf reads Result() as the main window would, and the last test feeds
 * that result to engine::ApplyLevelChange. Parameterised suites cover keys per box, paste routes,
 * the visibility of the "und" label and OK validation.
 */
#include "ui/changeleveldialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/levels.h"
#include "platform/platform.h"
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/fakeplatform.h"
#include "tests/ui/testnames.h"
#include "text/strings.h"
#include "ui/layout.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {
namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using test::JoinedName;
using test::NamePart;

class ChangeLevelDialogTest : public test::DialogTest<ChangeLevelDialog> {
protected:
    void SetUp() override {
        // The German base is chosen before the dialog is built. ApplyCaptions needs the dialog, so
        // it comes after the base SetUp.
        text::SetLanguageBase(text::kGermanBase);
        DialogTest::SetUp();
        dialog->ApplyCaptions();
    }

    // Lookups by object name. Level returns a box's text, which is empty when nothing has been
    // entered.
    LevelBox* Box(const char* name) const { return Child<LevelBox>(name); }
    QRadioButton* Option(const char* name) const { return Child<QRadioButton>(name); }
    bool Checked(const char* option) const { return Option(option)->isChecked(); }
    QString Level(const char* box) const { return Box(box)->text(); }
};

// How the dialog was last closed, as the window reads it.
enum class Outcome { Cancelled, Single, Multiple };
// A null Result means the last close carried no change and reads as Cancelled. Otherwise the
// change's kind picks Single or Multiple.
Outcome OutcomeOf(const ChangeLevelDialog& dialog) {
    if (!dialog.Result()) return Outcome::Cancelled;
    return dialog.Result()->kind == engine::LevelChange::Kind::Single ? Outcome::Single
                                                                      : Outcome::Multiple;
}

TEST_F(ChangeLevelDialogTest, ControlsSitWhereTheTableSaysAndStartInDesignState) {
    EXPECT_EQ(dialog->size(), QSize(Px(5280), Px(1485)));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Only the close button is offered. Neither the minimise nor the maximise hint may be set.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // Controls that the single-mode row re-layout leaves alone.
    struct Placed {
        const char* name;
        int left, top, width, height;
    };
    // Widgets whose place does not depend on label widths. Options inside Richtung and Von are
    // positioned relative to their group box.
    const Placed table[] = {
        {"Einzeln", 120, 120, 255, 255},
        {"Mehrere", 120, 960, 255, 255},
        {"Richtung", 420, 600, 1335, 795},
        {"Höher", 120, 240, 1095, 255},
        {"Tiefer", 120, 480, 1095, 255},
        {"Von", 1860, 600, 1035, 795},
        {"über", 120, 240, 855, 255},
        {"unter", 120, 480, 840, 255},
        {"Beschriftung2", 3000, 1020, 615, 255},
        {"Ebene3", 3600, 960, 255, 285},
        {"OK", 4080, 120, 1095, 375},
        {"Abbrechen", 4080, 600, 1095, 375},
    };
    for (const Placed& p : table) {
        const QWidget* widget = Child<QWidget>(p.name);
        ASSERT_NE(widget, nullptr);
        // Options grow to show their whole caption in a wider face.
        const int width = qobject_cast<const QRadioButton*>(widget)
                              ? std::max(Px(p.width), widget->sizeHint().width())
                              : Px(p.width);
        EXPECT_EQ(widget->geometry(), QRect(Px(p.left), Px(p.top), width, Px(p.height))) << p.name;
    }
    EXPECT_EQ(Child<QWidget>("Höher")->parentWidget(), Child<QGroupBox>("Richtung"));
    EXPECT_EQ(Child<QWidget>("unter")->parentWidget(), Child<QGroupBox>("Von"));
    // "und" and Beschriftung0 are auto-sized, so only their position is fixed.
    EXPECT_EQ(Child<QLabel>("und")->pos(), QPoint(Px(3000), Px(780)));
    EXPECT_EQ(Child<QLabel>("Beschriftung0")->pos(), QPoint(Px(420), Px(120)));

    // Design state: single mode, lift, above, all boxes empty and "und" shown. Cancel restores
    // only part of this, while the close box restores all of it.
    EXPECT_TRUE(Checked("Einzeln"));
    EXPECT_TRUE(Checked("Höher"));
    EXPECT_TRUE(Checked("über"));
    EXPECT_TRUE(Level("Ebene1").isEmpty());
    EXPECT_TRUE(Level("Ebene3").isEmpty());
    EXPECT_FALSE(Child<QLabel>("und")->isHidden());
    EXPECT_TRUE(Child<QPushButton>("OK")->isDefault());
}

TEST_F(ChangeLevelDialogTest, CaptionsComeFromTheStringTableInBothLanguages) {
    for (int base : {text::kGermanBase, text::kEnglishBase}) {
        text::SetLanguageBase(base);
        dialog->ApplyCaptions();
        EXPECT_EQ(dialog->windowTitle(), T(Text::ChangeLevelTitle));
        EXPECT_EQ(Child<QLabel>("Beschriftung0")->text(), T(Text::LevelToChangeLabel));
        EXPECT_EQ(Child<QLabel>("Beschriftung1")->text(), T(Text::NewLevelLabel));
        EXPECT_EQ(Child<QGroupBox>("Richtung")->title(), T(Text::DirectionFrame));
        EXPECT_EQ(Option("Höher")->text(), T(Text::LiftOption));
        EXPECT_EQ(Option("Tiefer")->text(), T(Text::DeepenOption));
        EXPECT_EQ(Child<QGroupBox>("Von")->title(), T(Text::WhereFrame));
        EXPECT_EQ(Option("über")->text(), T(Text::AboveOption));
        EXPECT_EQ(Option("unter")->text(), T(Text::BelowOption));
        EXPECT_EQ(Child<QLabel>("und")->text(), T(Text::AndWithLabel));
        EXPECT_EQ(Child<QLabel>("Beschriftung2")->text(), T(Text::WhereLevelLabel));
        EXPECT_EQ(Child<QPushButton>("OK")->text(), T(Text::OkButton));
        EXPECT_EQ(Child<QPushButton>("Abbrechen")->text(), T(Text::CancelButton));
        // After recaptioning, every option is at least as wide as its caption needs.
        for (const char* name : {"Höher", "Tiefer", "über", "unter"})
            EXPECT_GE(Option(name)->width(), Option(name)->sizeHint().width()) << name;
    }
}

// The labels are auto-sized, so the row must follow their width in each language; English
// "Change &Level" is wider than German "&Ebene" and pushes the first box to the right.
TEST_F(ChangeLevelDialogTest, SingleModeRowFollowsTheLabelWidths) {
    // The x of Ebene1 is recorded for German in slot 0 and for English in slot 1. The last check
    // compares the two.
    int firstBoxLeft[2] = {};
    int i = 0;
    for (int base : {text::kGermanBase, text::kEnglishBase}) {
        text::SetLanguageBase(base);
        dialog->ApplyCaptions();
        const QLabel* label0 = Child<QLabel>("Beschriftung0");
        const QLabel* label1 = Child<QLabel>("Beschriftung1");
        const LevelBox* box1 = Box("Ebene1");
        const LevelBox* box2 = Box("Ebene2");
        EXPECT_EQ(label0->size(), label0->sizeHint()) << base;
        EXPECT_EQ(label1->size(), label1->sizeHint()) << base;
        // The row is chained edge to edge: label0, then Ebene1, then label1, then Ebene2. A wider
        // label shifts everything after it, while y and the box size stay fixed.
        EXPECT_EQ(box1->x(), label0->x() + label0->width()) << base;
        EXPECT_EQ(label1->x(), box1->x() + box1->width()) << base;
        EXPECT_EQ(box2->x(), label1->x() + label1->width()) << base;
        EXPECT_EQ(box1->y(), Px(60));
        EXPECT_EQ(box2->size(), QSize(Px(255), Px(285)));
        firstBoxLeft[i++] = box1->x();
    }
    EXPECT_GT(firstBoxLeft[1], firstBoxLeft[0]);
}

// One box, its text before, the keys typed into it, the expected text after, and the mode checked
// before and after the keys.
struct KeyCase {
    const char* box;
    const char* before;
    std::vector<Qt::Key> keys;
    const char* after;
    bool startSingle;  // the mode selected before the keys
    bool endSingle;
};

class LevelBoxKeys : public ChangeLevelDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(LevelBoxKeys, LeaveAtMostOneDigitAndChooseTheMode) {
    const KeyCase& c = GetParam();
    Open();
    // The starting mode is set first, so a case can show that typing switches it.
    Option(c.startSingle ? "Einzeln" : "Mehrere")->setChecked(true);
    LevelBox* box = Box(c.box);
    box->setText(QString::fromUtf8(c.before));
    box->setFocus();
    for (Qt::Key key : c.keys) QTest::keyClick(box, key);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.after));
    EXPECT_EQ(Checked("Einzeln"), c.endSingle);
    EXPECT_EQ(Checked("Mehrere"), !c.endSingle);
    EXPECT_TRUE(dialog->isVisible());
}

// Typing into Ebene1 or Ebene2 selects single mode, and typing into Ebene3 selects multiple mode,
// even when the key is refused. A digit replaces what is there, so Home then 0 turns "3" into "0".
// Backspace leaves "0", even in an empty box. Home or Left followed by Delete empties the box
// without touching the mode.
INSTANTIATE_TEST_SUITE_P(
    ChangeLevelDialog, LevelBoxKeys,
    ::testing::Values(KeyCase{"Ebene1", "", {Qt::Key_5}, "5", false, true},
                      KeyCase{"Ebene1", "3", {Qt::Key_7}, "7", false, true},
                      KeyCase{"Ebene2", "3", {Qt::Key_Home, Qt::Key_0}, "0", false, true},
                      KeyCase{"Ebene2", "3", {Qt::Key_Backspace}, "0", false, true},
                      KeyCase{"Ebene2", "", {Qt::Key_Backspace}, "0", false, true},
                      // Dropped, but the mode still follows the box.
                      KeyCase{"Ebene1", "3", {Qt::Key_A}, "3", false, true},
                      KeyCase{"Ebene1", "", {Qt::Key_Space}, "", false, true},
                      KeyCase{"Ebene2", "4", {Qt::Key_Minus, Qt::Key_Period}, "4", false, true},
                      KeyCase{"Ebene3", "", {Qt::Key_9}, "9", true, false},
                      KeyCase{"Ebene3", "4", {Qt::Key_X}, "4", true, false},
                      KeyCase{"Ebene3", "4", {Qt::Key_Backspace}, "0", true, false},
                      // Keys that type nothing leave the mode alone; Delete still empties the box.
                      KeyCase{"Ebene1", "3", {Qt::Key_Home, Qt::Key_Delete}, "", false, false},
                      KeyCase{"Ebene3", "4", {Qt::Key_Left, Qt::Key_Delete}, "", true, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // Ebene2_From3_Home_0_InMultipleMode
        std::string keys;
        // Key names are folded in one by one, starting from an empty string.
        for (Qt::Key key : info.param.keys) keys = JoinedName({keys, NamePart(key)});
        return JoinedName({info.param.box, "From" + NamePart(info.param.before), keys,
                           info.param.startSingle ? "InSingleMode" : "InMultipleMode"});
    });

// The four routes by which outside text can enter a level box.
enum class PasteWay { CtrlV, ShiftIns, ContextMenu, Drop };

// The text on offer and whether the box must take it.
struct PasteCase {
    const char* offered;
    bool taken;
};

class LevelBoxPaste : public ChangeLevelDialogTest,
                      public ::testing::WithParamInterface<std::tuple<PasteWay, PasteCase>> {};

TEST_P(LevelBoxPaste, TakesOnlyASingleDigitAndReplacesTheBox) {
    const auto [way, c] = GetParam();
    Open();
    LevelBox* box = Box("Ebene3");
    // The box starts with "3" and the cursor after it, so an accepted paste must replace the digit
    // rather than append to it.
    box->setText(QStringLiteral("3"));
    box->setFocus();
    box->setCursorPosition(1);
    const QString offered = QString::fromUtf8(c.offered);
    // The fake platform supplies the clipboard text for the Ctrl+V, Shift+Ins and menu routes.
    platform.clipboardHasText = true;
    platform.clipboardText = offered;
    switch (way) {
        case PasteWay::CtrlV:
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        case PasteWay::ShiftIns:
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case PasteWay::ContextMenu: {
            // The paste action is found by Qt's own translated "&Paste" prefix. Its enabled state
            // must already show whether the clipboard text would be taken.
            const auto menu = box->CreateContextMenu();
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QLineEdit::tr("&Paste"))) paste = action;
            ASSERT_NE(paste, nullptr);
            EXPECT_EQ(paste->isEnabled(), c.taken);
            paste->trigger();
            break;
        }
        case PasteWay::Drop: {
            QMimeData data;
            data.setText(offered);
            // The box must accept the drag enter only for text it will take. An accepted drop is
            // reported as a copy, not a move.
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data,
                                  Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            EXPECT_EQ(enter.isAccepted(), c.taken);
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
            EXPECT_EQ(drop.isAccepted(), c.taken);
            if (c.taken) {
                EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
            }
            break;
        }
    }
    // A refused offer leaves the original "3" untouched.
    EXPECT_EQ(box->text(), c.taken ? offered : QStringLiteral("3")) << c.offered;
}

// ShiftIns_OfferBlank5
std::string LevelBoxPasteName(const ::testing::TestParamInfo<LevelBoxPaste::ParamType>& info) {
    // Indexed by the enum's value, so this order must match PasteWay.
    static const char* const kWays[] = {"CtrlV", "ShiftIns", "ContextMenu", "Drop"};
    const auto& [way, c] = info.param;
    return JoinedName({kWays[static_cast<int>(way)], "Offer" + NamePart(c.offered)});
}

// Four routes times seven texts makes 28 cases. Only a lone digit ("7" or "0") is taken. Two
// digits, a letter, a leading blank, a trailing line break and the empty string are all refused.
INSTANTIATE_TEST_SUITE_P(
    ChangeLevelDialog, LevelBoxPaste,
    ::testing::Combine(::testing::Values(PasteWay::CtrlV, PasteWay::ShiftIns, PasteWay::ContextMenu,
                                         PasteWay::Drop),
                       ::testing::Values(PasteCase{"7", true}, PasteCase{"0", true},
                                         PasteCase{"12", false}, PasteCase{"a", false},
                                         PasteCase{" 5", false}, PasteCase{"5\r\n", false},
                                         PasteCase{"", false})),
    LevelBoxPasteName);

// A paste counts as typing, so pasting into Ebene3 selects multiple mode just as a key would.
TEST_F(ChangeLevelDialogTest, PastingByKeyChoosesTheBoxMode) {
    Open();
    platform.clipboardHasText = true;
    platform.clipboardText = QStringLiteral("6");
    LevelBox* box = Box("Ebene3");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("6"));
    EXPECT_TRUE(Checked("Mehrere"));
}

// Whatever path content takes into a box, the box never ends up with two characters.
TEST_F(ChangeLevelDialogTest, LevelBoxRefusesInsertedTextBesideADigit) {
    // insert() bypasses key handling, yet a second character beside "3" is still refused. Once the
    // box is cleared, the same insert goes through.
    LevelBox* box = Box("Ebene1");
    box->setText(QStringLiteral("3"));
    box->insert(QStringLiteral("4"));
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    box->clear();
    box->insert(QStringLiteral("4"));
    EXPECT_EQ(box->text(), QStringLiteral("4"));
}

// Options clicked in order, and whether "und" should be visible afterwards.
struct ClickCase {
    std::vector<const char*> clicks;
    bool undVisible;
};

class UndLabel : public ChangeLevelDialogTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(UndLabel, ShowsExactlyForRaiseAboveAndDeepenBelow) {
    const ClickCase& c = GetParam();
    Open();
    for (const char* name : c.clicks) {
        // Single mode is restored before every click, so each click proves on its own that a
        // direction or position option switches to multiple mode.
        Option("Einzeln")->setChecked(true);
        QTest::mouseClick(Option(name), Qt::LeftButton);
        EXPECT_TRUE(Checked("Mehrere")) << name;
    }
    EXPECT_EQ(Child<QLabel>("und")->isVisible(), c.undVisible);
}

// "und" shows when direction and position match: lift with above, or deepen with below. For
// example, "Tiefer" alone gives deepen with above, which hides it. Adding "unter" gives deepen
// with below, which shows it again.
INSTANTIATE_TEST_SUITE_P(ChangeLevelDialog, UndLabel,
                         ::testing::Values(ClickCase{{}, true}, ClickCase{{"über"}, true},
                                           ClickCase{{"Höher"}, true}, ClickCase{{"Tiefer"}, false},
                                           ClickCase{{"unter"}, false},
                                           ClickCase{{"Tiefer", "unter"}, true},
                                           ClickCase{{"unter", "Tiefer"}, true},
                                           ClickCase{{"Tiefer", "unter", "Höher"}, false},
                                           ClickCase{{"Tiefer", "unter", "über"}, false},
                                           ClickCase{{"Tiefer", "unter", "über", "Höher"}, true}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                             // Builds a name like Clicks_None or Clicks_ followed by each clicked
                             // option's name part.
                             std::string name = "Clicks";
                             if (info.param.clicks.empty()) name += "_None";
                             for (const char* click : info.param.clicks)
                                 name += "_" + NamePart(click);
                             return name;
                         });

// Mode and the three box texts set before OK, with the outcome expected after the click.
struct OkCase {
    bool single;
    const char* level1;
    const char* level2;
    const char* level3;
    Outcome outcome;  // Cancelled: the message shows and the dialog stays
};

class OkButton : public ChangeLevelDialogTest, public ::testing::WithParamInterface<OkCase> {};

// Single mode needs Ebene1 and Ebene2 and ignores Ebene3. Multiple mode needs only Ebene3, where
// "0" counts as filled. Any missing level keeps the dialog open and shows one critical message
// owned by the dialog.
TEST_P(OkButton, ClosesOnlyWithTheLevelsTheModeNeeds) {
    const OkCase& c = GetParam();
    Open();
    Option(c.single ? "Einzeln" : "Mehrere")->setChecked(true);
    Box("Ebene1")->setText(QString::fromUtf8(c.level1));
    Box("Ebene2")->setText(QString::fromUtf8(c.level2));
    Box("Ebene3")->setText(QString::fromUtf8(c.level3));
    // The boxes are filled with setText, so no typing switches the mode chosen above.
    QTest::mouseClick(Child<QPushButton>("OK"), Qt::LeftButton);

    const bool closes = c.outcome != Outcome::Cancelled;
    EXPECT_EQ(dialog->isVisible(), !closes);
    EXPECT_EQ(OutcomeOf(*dialog), c.outcome);
    if (closes) {
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(Checked("Einzeln"), c.single);
        EXPECT_EQ(Level("Ebene1"), QString::fromUtf8(c.level1));
    } else {
        // Exactly one message box is expected, with the dialog as its parent, the dialog's title
        // and only an OK button.
        ASSERT_EQ(platform.messages.size(), 1u);
        const auto& m = platform.messages.front();
        EXPECT_EQ(m.parent, dialog.get());
        EXPECT_EQ(m.text, T(Text::LevelMissing));
        EXPECT_EQ(m.title, T(Text::ChangeLevelTitle));
        EXPECT_EQ(m.icon, MessageIcon::Critical);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(ChangeLevelDialog, OkButton,
                         ::testing::Values(OkCase{true, "3", "7", "", Outcome::Single},
                                           OkCase{true, "3", "3", "5", Outcome::Single},
                                           OkCase{true, "3", "", "5", Outcome::Cancelled},
                                           OkCase{true, "", "7", "5", Outcome::Cancelled},
                                           OkCase{false, "", "", "5", Outcome::Multiple},
                                           OkCase{false, "", "", "0", Outcome::Multiple},
                                           OkCase{false, "3", "7", "", Outcome::Cancelled}),
                         [](const ::testing::TestParamInfo<OkCase>& info) {
                             const OkCase& c = info.param;
                             return JoinedName({c.single ? "Single" : "Multiple",
                                                "Levels" + NamePart(c.level1), NamePart(c.level2),
                                                NamePart(c.level3)});
                         });

// Typing 4 into Ebene3 selects multiple mode. Enter then triggers the default OK from inside the
// box and closes with a multiple change.
TEST_F(ChangeLevelDialogTest, EnterPressesOkFromALevelBox) {
    Open();
    LevelBox* box = Box("Ebene3");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_4);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(OutcomeOf(*dialog), Outcome::Multiple);
}

// Cancel by button or by Esc: single mode again, the focus back on the first box, but the
// levels and the direction stay for the next opening.
TEST_F(ChangeLevelDialogTest, CancelSelectsSingleModeAndKeepsTheFields) {
    // Both cancel routes must behave the same way, so one loop runs each on the same dialog.
    for (bool byEsc : {false, true}) {
        Open();
        QTest::mouseClick(Option("Tiefer"), Qt::LeftButton);
        Box("Ebene3")->setText(QStringLiteral("5"));
        Box("Ebene3")->setFocus();
        ASSERT_TRUE(Checked("Mehrere"));
        if (byEsc)
            QTest::keyClick(Box("Ebene3"), Qt::Key_Escape);
        else
            QTest::mouseClick(Child<QPushButton>("Abbrechen"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << byEsc;
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(OutcomeOf(*dialog), Outcome::Cancelled);
        // Cancel resets only the mode. The typed level and the chosen direction survive for the
        // next opening.
        EXPECT_TRUE(Checked("Einzeln"));
        EXPECT_EQ(Level("Ebene3"), QStringLiteral("5"));
        EXPECT_TRUE(Checked("Tiefer"));
        // The focus goes back to Ebene1 so the next opening starts there.
        EXPECT_EQ(dialog->focusWidget(), Box("Ebene1"));
        EXPECT_TRUE(platform.messages.empty());
    }
}

TEST_F(ChangeLevelDialogTest, CloseBoxBringsBackTheDesignValues) {
    Open();
    QTest::mouseClick(Option("Tiefer"), Qt::LeftButton);
    QTest::mouseClick(Option("unter"), Qt::LeftButton);
    QTest::mouseClick(Option("Höher"), Qt::LeftButton);
    ASSERT_TRUE(Child<QLabel>("und")->isHidden());
    Box("Ebene1")->setText(QStringLiteral("1"));
    Box("Ebene2")->setText(QStringLiteral("2"));
    Box("Ebene3")->setText(QStringLiteral("3"));
    Box("Ebene3")->setFocus();

    // Unlike Cancel, the close box resets every field, option and the "und" label to the design
    // state.
    dialog->close();

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(OutcomeOf(*dialog), Outcome::Cancelled);
    EXPECT_TRUE(Checked("Einzeln"));
    EXPECT_TRUE(Checked("Höher"));
    EXPECT_TRUE(Checked("über"));
    EXPECT_TRUE(Level("Ebene1").isEmpty());
    EXPECT_TRUE(Level("Ebene2").isEmpty());
    EXPECT_TRUE(Level("Ebene3").isEmpty());
    EXPECT_FALSE(Child<QLabel>("und")->isHidden());
    EXPECT_EQ(Child<QLabel>("Beschriftung0")->text(), T(Text::LevelToChangeLabel));

    // Not destroyed: it opens again with the focus on the first box.
    Open();
    // The dialog object survives the close, and reopening it focuses the first box.
    EXPECT_EQ(QApplication::focusWidget(), Box("Ebene1"));
}

// From Ebene1, Tab visits the boxes, the two option groups, the buttons and the mode group, and
// then wraps back to Ebene1. Each option group is a single stop at its checked option.
TEST_F(ChangeLevelDialogTest, FirstOpeningFocusesTheFirstBoxAndTabFollowsTheOrder) {
    Open();
    EXPECT_EQ(QApplication::focusWidget(), Box("Ebene1"));
    // Each option group is one stop, at its selected option.
    const char* const order[] = {"Ebene2", "Höher",     "über",    "Ebene3",
                                 "OK",     "Abbrechen", "Einzeln", "Ebene1"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(name))
            << name << " got " << QApplication::focusWidget()->objectName().toStdString();
    }
    // With other options checked, the tab stops move to them: Mehrere and Tiefer replace Einzeln
    // and Höher.
    Option("Mehrere")->setChecked(true);
    Option("Tiefer")->setChecked(true);
    const char* const moved[] = {"Ebene2", "Mehrere", "Tiefer", "über"};
    for (const char* name : moved) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(name)) << name;
    }
}

// The three labels share one access key; each press goes on to the next level box. In English
// "&Lift" carries the same key and takes its turn in focus order.
TEST_F(ChangeLevelDialogTest, SharedAccessKeyWalksThroughTheLevelBoxes) {
    // One language, its shared access key and the widgets each press must focus in turn.
    struct Walk {
        int base;
        Qt::Key key;
        std::vector<const char*> stops;
    };
    // In German, Alt+E cycles through the three boxes and wraps around. In English, Alt+L also
    // stops at the Höher option, between Ebene2 and Ebene3.
    const Walk walks[] = {
        {text::kGermanBase, Qt::Key_E, {"Ebene2", "Ebene3", "Ebene1", "Ebene2"}},
        {text::kEnglishBase, Qt::Key_L, {"Ebene2", "Höher", "Ebene3", "Ebene1"}},
    };
    for (const Walk& walk : walks) {
        text::SetLanguageBase(walk.base);
        dialog->ApplyCaptions();
        Open();
        Box("Ebene1")->setFocus();
        for (const char* stop : walk.stops) {
            // The key goes to the dialog, not to a box, as a user's Alt combination would.
            QTest::keyClick(dialog.get(), walk.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(stop)) << walk.base << stop;
        }
        // Focusing an option by a shared key does not select it.
        EXPECT_TRUE(Checked("Höher"));
        EXPECT_TRUE(Checked("Einzeln"));
        // Closing between languages lets the next Open start fresh.
        dialog->reject();
    }
}

// The choices as the window reads them, applied twice as Repeat does.
TEST_F(ChangeLevelDialogTest, ChoicesDriveTheShiftAndRepeat) {
    // Typing 5 into Ebene3 gives a multiple change with the design direction and position, lift
    // and above.
    Open();
    Box("Ebene3")->setFocus();
    QTest::keyClick(Box("Ebene3"), Qt::Key_5);
    QTest::mouseClick(Child<QPushButton>("OK"), Qt::LeftButton);
    ASSERT_EQ(OutcomeOf(*dialog), Outcome::Multiple);
    std::string map = "4567";
    // Applied twice, every level from 5 upward rises by one per pass. "4567" becomes "4678" and
    // then "4789", while 4 stays put.
    for (int pass = 0; pass < 2; ++pass) map = engine::ApplyLevelChange(map, *dialog->Result());
    EXPECT_EQ(map, "4789");
}

}  // namespace
}  // namespace tiefbild::ui
