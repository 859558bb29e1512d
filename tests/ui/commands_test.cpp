// Every command reached the three ways a user reaches it: its menu item through the menus'
// access keys (Alt+letter for the menu, then the item's letter), its toolbar button by a mouse
// click, and its shortcut by a key press in the window. Each way must have that command's own
// effect, so a command wired to the wrong item, button or key fails here.
#include <QApplication>
#include <QFile>
#include <QKeyCombination>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/mainwindow_fixture.h"
#include "tests/ui/testnames.h"

namespace tiefbild::test {
namespace {

using platform::HelpCommand;

// Checks each command, picked by its menu item's object name, once for every way it has, each time
// in a fresh program, against the effect its table row describes. EachCommand finds the row in the
// seven tables, and CheckEveryWay restarts, sets up the row's state, reaches the command through
// Reach, then runs the row's check. Restart must come before any item lookup, and it clears the
// record of dialogs shown. EveryMenuItemHasItsCase keeps kItems, the tables and the window's items
// in step. Way's order is the index into CheckEveryWay's labels.
enum class Way { Menu, Button, Key };

// One row of a command table. A null button or empty key means that way is skipped for this
// command. The lambdas use the test object, so a row is only run while the test that built it is
// alive.
struct Command {
    const char* item;                    // the menu item's object name
    const char* menu;                    // the top-level menu that holds it
    const char* button;                  // the toolbar button's key, or nullptr
    std::optional<QKeyCombination> key;  // the shortcut, if any
    // Empty means the program starts with no command-line argument; otherwise the name is resolved
    // with Path.
    QString startWith;                   // a file named on the command line, if any
    // Runs after Restart and before the command is reached, so it can rely on the fresh files and
    // recent list.
    std::function<void()> arrange;       // the state the command needs, set before it runs
    std::function<void()> expect;        // its effect
};

class CommandsTest : public MainWindowTest {
protected:
    // Does nothing here; the program is started by Restart, once for each way reached, rather than
    // once per test.
    void SetUp() override {}

    // A fresh program with four recent files (r1.txt holds 1111, ..., r4.txt 4444), a file
    // s.txt holding 11, and the window's own dialogs run by a script instead of modally.
    void Restart(const QString& startWith) {
        // Resetting the platform record and the dialog list makes counts such as "exactly one file
        // dialog" hold for the way being checked alone, not for earlier ways.
        platform.Reset();
        modals.clear();
        // Counts down from 4 to 1. Each pass writes the file and stores its full path in section
        // Recent of tiefbild.ini under the number as key, e.g. i = 3 stores r3.txt's path under
        // "3".
        for (int i = 4; i >= 1; --i) {
            const QString name = QStringLiteral("r%1.txt").arg(i);
            // Four copies of the digit plus CRLF: i = 2 gives "2222\r\n", which SUB_Recent(2)
            // expects to see in the input as "2222".
            Write(name, QByteArray(4, static_cast<char>('0' + i)) + "\r\n");
            document::Settings(Path("tiefbild.ini").toStdString())
                .WriteSetting("Recent", std::to_string(i), Path(name).toStdString());
        }
        // The start file for the Save and Save As rows; both expect it to hold "11" until Save
        // writes it.
        Write("s.txt", "11\r\n");
        // An empty name gives an empty argument list rather than a list holding an empty path.
        Start(startWith.isEmpty() ? QStringList() : QStringList{Path(startWith)});
        // Installed after Start, so it only sees dialogs run once the window exists. Every
        // dialog's object name is recorded in order; only the window's Change dialog is driven
        // further, the rest are just recorded.
        window->SetModalRunner([this](QDialog& dialog) {
            modals.push_back(dialog.objectName());
            // Compared by address with the window's own child named Change, so a different dialog
            // with that name would not be scripted.
            if (&dialog == &Find<ui::ChangeLevelDialog>(*window, "Change")) {
                // Raise all levels above 5 (the dialog's first choices), then OK.
                dialog.show();
                // Assumes the dialog has a QLineEdit named Ebene3 and a widget named OK; with
                // either missing the pointer is null.
                auto* level = dialog.findChild<QLineEdit*>(QStringLiteral("Ebene3"));
                level->setFocus();
                QTest::keyClick(level, Qt::Key_5);
                QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("OK")), Qt::LeftButton);
            }
        });
    }

    // ASSERT_TRUE in a void helper returns from Write only, so a failed open leaves the file
    // unwritten and the calling test goes on.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // An unreadable file reads as "(missing)", so a comparison fails showing that word instead of
    // an empty string that might look like a real empty file.
    std::string Read(const QString& name) {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(missing)";
    }

    // The menu item and toolbar button by their object names, as the user's tools see them.
    QAction& ItemNamed(const char* name) {
        // Searches all of the window's descendants by object name, so the same lookup finds items
        // inside submenus.
        auto* item = window->findChild<QAction*>(QString::fromUtf8(name));
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }
    QToolButton& ButtonNamed(const char* name) {
        auto* button = window->findChild<QToolButton*>(QString::fromUtf8(name));
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    // Key presses go to the focused widget, or to the active window when nothing has focus.
    static QWidget* Focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()
                                           : QApplication::activeWindow();
    }

    // The chain from a top-level menu's own action down to `item`, found by walking the menus.
    std::vector<QAction*> MenuChain(QAction* item) const {
        // Held in a std::function so the lambda can call itself for nested menus. The search is
        // depth first: each action is pushed before it is tested and popped when neither it nor
        // its submenu holds the item. For an item in a submenu the chain is {top menu action,
        // submenu action, item}.
        std::function<bool(QMenu*, std::vector<QAction*>&)> find =
            [&](QMenu* menu, std::vector<QAction*>& chain) {
                for (QAction* action : menu->actions()) {
                    chain.push_back(action);
                    if (action == item || (action->menu() && find(action->menu(), chain)))
                        return true;
                    chain.pop_back();
                }
                return false;
            };
        // Only top-level actions that own a menu are searched; the first chain found wins, and an
        // item in no menu gives an empty chain.
        for (QAction* top : window->menuBar()->actions()) {
            std::vector<QAction*> chain{top};
            if (top->menu() && find(top->menu(), chain)) return chain;
        }
        return {};
    }

    // The letter or digit underlined in an item's caption.
    static Qt::Key AccessKey(const QAction& action) {
        // QKeySequence::mnemonic turns the ampersand letter into Alt plus that key; key() drops
        // the Alt. "E&xit\tAlt+F4" gives Qt::Key_X, and a caption without an ampersand gives
        // Qt::Key_unknown.
        const QKeySequence mnemonic = QKeySequence::mnemonic(action.text());
        return mnemonic.isEmpty() ? Qt::Key_unknown : mnemonic[0].key();
    }

    // Maps a letter key to its lower-case character and a digit key to its digit, e.g. Qt::Key_C
    // gives 'c'. Every other key gives 0, which ChooseFromTheMenus treats as no access key.
    static char Typed(Qt::Key key) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>('a' + (key - Qt::Key_A));
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<char>('0' + (key - Qt::Key_0));
        return 0;
    }

    // Alt and the menu's letter, then the letter of each item on the way down. A letter that
    // several items share moves between them, and Enter chooses the one reached.
    void ChooseFromTheMenus(QAction& item) {
        // Precondition: the item must sit somewhere under the menu bar; otherwise the assertion
        // ends the helper before any key is pressed.
        const std::vector<QAction*> chain = MenuChain(&item);
        ASSERT_FALSE(chain.empty()) << "not in the menus";
        EXPECT_TRUE(item.isVisible() && item.isEnabled());
        // Alt with the top menu's letter opens that menu from the menu bar; the loop below then
        // walks one level per chain entry.
        QTest::keyClick(Focused(), AccessKey(*chain.front()), Qt::AltModifier);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            // Each level must be the open popup and must be the menu of the previous chain entry,
            // so a letter that opened the wrong menu fails at once.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu open for " << chain[i]->text().toStdString();
            ASSERT_EQ(menu, chain[i - 1]->menu());
            const char letter = Typed(AccessKey(*chain[i]));
            ASSERT_NE(letter, 0) << "no access key in " << chain[i]->text().toStdString();
            bool chosen = false;
            // At most six tries per level. Each try either presses Enter on the item already
            // highlighted or types the letter. If the same menu stays open, the letter only moved
            // the highlight among items sharing it, so another try follows. Six bounds how many
            // items may share one letter.
            for (int press = 0; press < 6 && !chosen; ++press) {
                if (menu->activeAction() == chain[i]) {
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    break;
                }
                QTest::keyClick(menu, letter);
                QWidget* const now = QApplication::activePopupWidget();
                if (now == menu) continue;
                // A different popup opened while the item is not highlighted, so it belongs to
                // another item with the same letter; Escape closes it and the next try moves on.
                if (now && menu->activeAction() != chain[i]) {
                    // The letter opened the submenu of another item that shares it.
                    QTest::keyClick(now, Qt::Key_Escape);
                    continue;
                }
                chosen = true;  // the item ran, or its submenu opened
            }
            ASSERT_TRUE(chosen) << chain[i]->text().toStdString();
        }
        // After the last level no popup may remain, which is the case once the item has run.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    // Precondition: CheckEveryWay only asks for the button or key way when the row has one, since
    // both are used here without a check.
    void Reach(const Command& c, Way way) {
        switch (way) {
            case Way::Menu:
                ChooseFromTheMenus(ItemNamed(c.item));
                break;
            case Way::Button: {
                QToolButton& button = ButtonNamed(c.button);
                // A disabled button would ignore the click, so the row's arrange must leave it
                // enabled.
                ASSERT_TRUE(button.isEnabled());
                QTest::mouseClick(&button, Qt::LeftButton);
                break;
            }
            case Way::Key:
                // The stored combination is split into key and modifiers, e.g. Shift+Delete
                // becomes Qt::Key_Delete with Qt::ShiftModifier.
                QTest::keyClick(Focused(), c.key->key(), c.key->keyboardModifiers());
                break;
        }
    }

    // Leaves "123" in the input with "12" selected, so cut and delete leave "3" and copy puts "12"
    // on the clipboard.
    void SelectFirstTwo() {
        In().SetText("123");
        In().SetSelStart(0);
        In().SetSelLength(2);
    }

    std::vector<Command> FileCommands() {
        // An empty shortcut for rows that have none; `{}` in the start-file field likewise means
        // no start file.
        const std::optional<QKeyCombination> none;
        return {
            {"SUB_Neu",
             "MNU_Datei",
             "new",
             Qt::Key_F5,
             {},
             [&] { In().SetText("12"); },
             [&] {
                 // New empties the input without asking for a file.
                 EXPECT_EQ(In().Text(), "");
                 EXPECT_TRUE(platform.fileDialogs.empty());
             }},
            {"SUB_öffnen",
             "MNU_Datei",
             "open",
             Qt::Key_F6,
             {},
             [&] {
                 // The scripted file dialog answers with o.txt, whose "77" line must appear in the
                 // input without its line break.
                 Write("o.txt", "77\r\n");
                 platform.fileAnswers = {Path("o.txt")};
             },
             [&] {
                 EXPECT_EQ(In().Text(), "77");
                 ASSERT_EQ(platform.fileDialogs.size(), 1u);
                 EXPECT_FALSE(platform.fileDialogs[0].save);
             }},
            // With a file, Save writes it without asking; Save As always asks for a name.
            {"SUB_Save", "MNU_Datei", "save", Qt::Key_F7, QStringLiteral("s.txt"),
             [&] { Type("2"); },
             [&] {
                 // Starting from s.txt's "11", typing "2" must put "21" with CRLF on disk, with no
                 // file dialog and the document no longer marked modified.
                 EXPECT_EQ(Read("s.txt"), "21\r\n");
                 EXPECT_TRUE(platform.fileDialogs.empty());
                 EXPECT_FALSE(Doc().IsModified());
             }},
            {"SUB_Save_as", "MNU_Datei", nullptr, none, QStringLiteral("s.txt"),
             [&] {
                 Type("3");
                 platform.fileAnswers = {Path("as.txt")};
             },
             [&] {
                 // The copy goes to the answered name and the start file keeps its "11"; the one
                 // dialog asked for must be a save dialog.
                 EXPECT_EQ(Read("as.txt"), "31\r\n");
                 EXPECT_EQ(Read("s.txt"), "11\r\n");
                 ASSERT_EQ(platform.fileDialogs.size(), 1u);
                 EXPECT_TRUE(platform.fileDialogs[0].save);
             }},
            {"SUB_PageProp",
             "MNU_Datei",
             "prop",
             none,
             {},
             [] {},
             [&] {
                 // Page properties opens print setup once and never the print dialog.
                 EXPECT_EQ(platform.printSetupCalls, 1);
                 EXPECT_EQ(platform.printDialogCalls, 0);
             }},
        };
    }

    std::vector<Command> PrintAndRecentCommands() {
        const std::optional<QKeyCombination> none;
        return {
            {"SUB_Pr_Step",
             "MNU_Datei",
             "steps",
             none,
             {},
             [&] { In().SetText("5"); },
             [&] {
                 // "5" is enough input to enable the steps toggle; reaching it checks both item
                 // and button and leaves the stereogram toggle off, and Print becomes enabled.
                 EXPECT_TRUE(Item(ui::Command::PrintSteps).isChecked());
                 EXPECT_TRUE(Button(ui::Command::PrintSteps).isChecked());
                 EXPECT_FALSE(Item(ui::Command::PrintStereogram).isChecked());
                 EXPECT_TRUE(Item(ui::Command::Print).isEnabled());
             }},
            {"SUB_Pr_3d",
             "MNU_Datei",
             "tiefbild",
             none,
             {},
             [&] {
                 // The stereogram toggle needs output, so the input is built first.
                 In().SetText("5");
                 Build();
             },
             [&] {
                 EXPECT_TRUE(Item(ui::Command::PrintStereogram).isChecked());
                 EXPECT_TRUE(Button(ui::Command::PrintStereogram).isChecked());
                 EXPECT_FALSE(Item(ui::Command::PrintSteps).isChecked());
                 EXPECT_TRUE(Item(ui::Command::Print).isEnabled());
             }},
            {"SUB_Druck",
             "MNU_Datei",
             "print",
             Qt::Key_F8,
             {},
             [&] {
                 In().SetText("5");
                 // Print stays disabled until a print toggle is checked, so the steps toggle is
                 // triggered first.
                 Item(ui::Command::PrintSteps).trigger();
             },
             [&] {
                 EXPECT_EQ(platform.printDialogCalls, 1);
                 EXPECT_EQ(platform.printSetupCalls, 0);
                 // One bold Courier New 10 font, one line of 16 blanks followed by "5", then the
                 // end of the document.
                 EXPECT_EQ(platform.printLog, (std::vector<std::string>{
                                                  "font Courier New 10 bold",
                                                  "line " + std::string(16, ' ') + "5", "enddoc"}));
             }},
            {"SUB_Recent(1)",
             "MNU_Datei",
             nullptr,
             none,
             {},
             [] {},
             [&] { EXPECT_EQ(In().Text(), "1111"); }},
            {"SUB_Recent(2)",
             "MNU_Datei",
             nullptr,
             none,
             {},
             [] {},
             [&] { EXPECT_EQ(In().Text(), "2222"); }},
            {"SUB_Recent(3)",
             "MNU_Datei",
             nullptr,
             none,
             {},
             [] {},
             [&] { EXPECT_EQ(In().Text(), "3333"); }},
            {"SUB_Recent(4)",
             "MNU_Datei",
             nullptr,
             none,
             {},
             [] {},
             [&] { EXPECT_EQ(In().Text(), "4444"); }},
            // Alt+F4 is the window manager's; the caption only names it.
            {"SUB_Ende",
             "MNU_Datei",
             nullptr,
             none,
             {},
             [] {},
             [&] { EXPECT_EQ(platform.endProgramCalls, 1); }},
        };
    }

    // Each row's arrange sets the input, selection or clipboard that its edit command acts on.
    std::vector<Command> EditCommands() {
        const std::optional<QKeyCombination> none;
        return {
            {"SUB_Undo",
             "MNU_edit",
             "undo",
             QKeyCombination(Qt::ALT, Qt::Key_Backspace),
             {},
             [&] {
                 // Undo must take the box back to "12", the text before the Return and the second
                 // typing.
                 Type("12");
                 Key(Qt::Key_Return);
                 Type("34");
             },
             [&] { EXPECT_EQ(In().Text(), "12"); }},
            {"SUB_cut",
             "MNU_edit",
             "cut",
             QKeyCombination(Qt::SHIFT, Qt::Key_Delete),
             {},
             [this] { SelectFirstTwo(); },
             [&] {
                 EXPECT_EQ(In().Text(), "3");
                 EXPECT_EQ(platform.clipboardText, QStringLiteral("12"));
             }},
            {"SUB_Copy",
             "MNU_edit",
             "copy",
             QKeyCombination(Qt::CTRL, Qt::Key_Insert),
             {},
             [this] { SelectFirstTwo(); },
             [&] {
                 EXPECT_EQ(In().Text(), "123");
                 EXPECT_EQ(platform.clipboardText, QStringLiteral("12"));
                 EXPECT_EQ(platform.clipboardLink, QStringLiteral("Tiefbild|Tiefbild!InBox"));
             }},
            {"SUB_Paste",
             "MNU_edit",
             "paste",
             QKeyCombination(Qt::SHIFT, Qt::Key_Insert),
             {},
             [&] {
                 In().SetText("123");
                 In().SetSelStart(0);
                 // The caret is at 0 with no selection, so pasting "9" inserts it in front: "123"
                 // becomes "923".
                 platform.clipboardText = QStringLiteral("9");
                 platform.clipboardHasText = true;
             },
             [&] { EXPECT_EQ(In().Text(), "923"); }},
            {"SUB_Del",
             "MNU_edit",
             nullptr,
             Qt::Key_Delete,
             {},
             [this] { SelectFirstTwo(); },
             [&] {
                 // Delete removes the selection like cut but leaves the clipboard without text.
                 EXPECT_EQ(In().Text(), "3");
                 EXPECT_FALSE(platform.clipboardHasText);
             }},
            {"SUB_Mark",
             "MNU_edit",
             nullptr,
             none,
             {},
             [&] { In().SetText("123"); },
             [&] {
                 // Mark selects all three characters and leaves the text as it was.
                 EXPECT_EQ(In().SelStart(), 0u);
                 EXPECT_EQ(In().SelLength(), 3u);
                 EXPECT_EQ(In().Text(), "123");
             }},
        };
    }

    // Raising and lowering work digit by digit on the input box.
    std::vector<Command> OptionsCommands() {
        const std::optional<QKeyCombination> none;
        // Raising adds one to each digit and leaves 9 as 9: "0189" becomes "1299".
        return {
            {"SUB_Higher",
             "MNU_Optionen",
             "up",
             Qt::Key_F11,
             {},
             [&] { In().SetText("0189"); },
             [&] { EXPECT_EQ(In().Text(), "1299"); }},
            {"SUB_Deeper",
             "MNU_Optionen",
             "down",
             Qt::Key_F12,
             {},
             [&] { In().SetText("0189"); },
             [&] { EXPECT_EQ(In().Text(), "0078"); }},
            {"SUB_Ändern",
             "MNU_Optionen",
             "ebene",
             none,
             {},
             [&] { In().SetText("4567"); },
             [&] {
                 // The scripted dialog is the only one shown, and its choice turns "4567" into
                 // "4678".
                 EXPECT_EQ(modals, std::vector<QString>{QStringLiteral("Change")});
                 EXPECT_EQ(In().Text(), "4678");
             }},
            {"SUB_Wiederholen",
             "MNU_Optionen",
             "redo",
             Qt::Key_F9,
             {},
             [&] {
                 In().SetText("4567");
                 // Runs the change once through its dialog, so modals already holds "Change"
                 // before the repeat is reached.
                 Item(ui::Command::ChangeLevel).trigger();
                 ASSERT_EQ(In().Text(), "4678");
             },
             [&] {
                 // Repeating the same change again gives "4789" from "4678".
                 EXPECT_EQ(In().Text(), "4789");
                 EXPECT_EQ(modals.size(), 1u);  // the dialog is not shown again
             }},
        };
    }

    std::vector<Command> OptionToggleCommands() {
        const std::optional<QKeyCombination> none;
        return {
            {"SUB_Wort",
             "MNU_Optionen",
             "code",
             none,
             {},
             [&] { platform.inputAnswers = {QStringLiteral("ABCDEFGHIJKL")}; },
             [&] {
                 // One input prompt is answered with the twelve-letter code, and both the item and
                 // its button end up checked.
                 EXPECT_EQ(platform.inputs.size(), 1u);
                 EXPECT_TRUE(BuildRepeats(QStringLiteral("ABCDEFGHIJKL")));
                 EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
                 EXPECT_TRUE(Button(ui::Command::CodeWord).isChecked());
             }},
            {"SUB_Insert",
             "MNU_Optionen",
             "ins",
             Qt::Key_Insert,
             {},
             [] {},
             [&] {
                 // Reaching the toggle once must leave Overwrite unchecked on both item and
                 // button.
                 EXPECT_FALSE(Item(ui::Command::Overwrite).isChecked());
                 EXPECT_FALSE(Button(ui::Command::Overwrite).isChecked());
             }},
            // "&Lift" shares its letter with "&Language"; while Lift is disabled (no depth map),
            // the letter stops at it and never reaches the submenu, so give it a depth map.
            {"SUB_Deu",
             "MNU_Optionen",
             nullptr,
             none,
             {},
             [&] { In().SetText("5"); },
             [&] {
                 // German is stored as "0" under Tiefbild/Language, with exactly one message
                 // shown.
                 EXPECT_EQ(settings->ReadSetting("Tiefbild", "Language", "none"), "0");
                 EXPECT_TRUE(Item(ui::Command::German).isChecked());
                 EXPECT_FALSE(Item(ui::Command::English).isChecked());
                 EXPECT_EQ(platform.messages.size(), 1u);
             }},
            {"SUB_Eng",
             "MNU_Optionen",
             nullptr,
             none,
             {},
             [&] { In().SetText("5"); },
             [&] {
                 // English is stored as "100", with exactly one message shown.
                 EXPECT_EQ(settings->ReadSetting("Tiefbild", "Language", "none"), "100");
                 EXPECT_TRUE(Item(ui::Command::English).isChecked());
                 EXPECT_FALSE(Item(ui::Command::German).isChecked());
                 EXPECT_EQ(platform.messages.size(), 1u);
             }},
        };
    }

    std::vector<Command> ToolsCommands() {
        // Builds from "0135". It is copied into the two Reveal rows' lambdas because this local
        // ends when the table is returned.
        auto buildOne = [this] {
            In().SetText("0135");
            Build();
        };
        return {
            {"SUB_Export",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_E),
             {},
             [&] {
                 // The output box is what gets exported; the saved file must hold exactly
                 // "abc\r\n".
                 Out().SetText("abc\r\n");
                 platform.fileAnswers = {Path("e.txt")};
                 platform.fileTypeAnswers = {4};  // Windows-1252 text
             },
             [&] {
                 ASSERT_EQ(platform.fileDialogs.size(), 1u);
                 EXPECT_TRUE(platform.fileDialogs[0].save);
                 EXPECT_EQ(Read("e.txt"), "abc\r\n");
             }},
            {"SUB_MapWords",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_W),
             {},
             [] {},
             [&] { EXPECT_EQ(modals, std::vector<QString>{QStringLiteral("Worte")}); }},
            {"SUB_MapPicture",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_P),
             {},
             [&] { platform.fileAnswers = {Path("r1.txt")}; },
             [&] {
                 // One open dialog answered with r1.txt, then only the dialog named Bild.
                 ASSERT_EQ(platform.fileDialogs.size(), 1u);
                 EXPECT_FALSE(platform.fileDialogs[0].save);
                 EXPECT_EQ(modals, std::vector<QString>{QStringLiteral("Bild")});
             }},
            {"SUB_RevealFile",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_R),
             {},
             [this, buildOne] {
                 buildOne();
                 // The built output is saved to st.txt and the input is cleared, so the later
                 // "0135" in the input can only come from revealing that file.
                 Write("st.txt", QByteArray::fromStdString(Out().Text()));
                 In().SetText("");
                 platform.fileAnswers = {Path("st.txt")};
             },
             [&] {
                 // Only the first four characters are compared; the input must again start with
                 // "0135", and one message titled Reveal is shown.
                 EXPECT_EQ(In().Text().substr(0, 4), "0135");
                 ASSERT_EQ(platform.messages.size(), 1u);
                 EXPECT_EQ(platform.messages[0].title, QStringLiteral("Reveal"));
             }},
            {"SUB_RevealBox",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_T),
             {},
             [this, buildOne] {
                 // The same as revealing a file, but from the output box left by the build, with
                 // no file dialog answered.
                 buildOne();
                 In().SetText("");
             },
             [&] {
                 EXPECT_EQ(In().Text().substr(0, 4), "0135");
                 ASSERT_EQ(platform.messages.size(), 1u);
                 EXPECT_EQ(platform.messages[0].title, QStringLiteral("Reveal"));
             }},
            {"SUB_Viewing",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_L),
             {},
             [] {},
             [&] { EXPECT_EQ(modals, std::vector<QString>{QStringLiteral("Viewing")}); }},
            {"SUB_GuideDots",
             "MNU_Werkzeuge",
             nullptr,
             QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_G),
             {},
             // The settings file outlives a restart here, so the dots may start either way.
             [&] { guideDotsBefore = Item(ui::Command::GuideDots).isChecked(); },
             [&] {
                 // The toggle flips from its starting state, and the stored setting follows it:
                 // "1" when it turns on, "0" when it turns off.
                 EXPECT_NE(Item(ui::Command::GuideDots).isChecked(), guideDotsBefore);
                 EXPECT_EQ(settings->ReadSetting("Viewing", "GuideDots", "none"),
                           guideDotsBefore ? "0" : "1");
             }},
        };
    }

    std::vector<Command> HelpCommands() {
        const std::optional<QKeyCombination> none;
        return {
            {"SUB_Hilfe",
             "MNU_Hilfe",
             "help",
             Qt::Key_F1,
             {},
             [] {},
             [&] {
                 // Help on F1 asks for the contents, exactly once.
                 ASSERT_EQ(platform.helpCalls.size(), 1u);
                 EXPECT_EQ(platform.helpCalls[0].command, HelpCommand::Contents);
             }},
            {"SUB_UseHelp",
             "MNU_Hilfe",
             nullptr,
             none,
             {},
             [] {},
             [&] {
                 // Help on help is one call of its own kind, distinct from the contents.
                 ASSERT_EQ(platform.helpCalls.size(), 1u);
                 EXPECT_EQ(platform.helpCalls[0].command, HelpCommand::HelpOnHelp);
             }},
            {"SUB_Info",
             "MNU_Hilfe",
             "info",
             none,
             {},
             [] {},
             [&] { EXPECT_EQ(modals, std::vector<QString>{QStringLiteral("InfoForm")}); }},
        };
    }

    // Reaches `c` each way it has, each time in a fresh program, and checks its effect.
    void CheckEveryWay(const Command& c) {
        // Menu, Button, Key in the order of Way, so the cast below indexes kWays. Missing ways are
        // skipped, and each way gets its own Restart.
        for (const Way way : {Way::Menu, Way::Button, Way::Key}) {
            if ((way == Way::Button && !c.button) || (way == Way::Key && !c.key)) continue;
            static const char* const kWays[] = {"menu item", "toolbar button", "shortcut"};
            // A failure reads e.g. "SUB_Save by its shortcut".
            SCOPED_TRACE(std::string(c.item) + " by its " + kWays[static_cast<int>(way)]);
            Restart(c.startWith);
            // The item sits in the menu the table names.
            const std::vector<QAction*> chain = MenuChain(&ItemNamed(c.item));
            ASSERT_FALSE(chain.empty());
            // The top of the item's chain must be the menu the row names, found by object name.
            EXPECT_EQ(chain.front()->menu(), window->findChild<QMenu*>(QString::fromUtf8(c.menu)));
            c.arrange();
            if (way == Way::Key) {
                // The key a user presses is the item's own, not one the window happens to know.
                if (c.key->key() != Qt::Key_Insert) {
                    EXPECT_EQ(ItemNamed(c.item).shortcut().toString().toStdString(),
                              QKeySequence(*c.key).toString().toStdString());
                }
            }
            Reach(c, way);
            c.expect();
        }
    }

    // Object names of the dialogs passed to the modal runner since the last Restart, in the order
    // they were run.
    std::vector<QString> modals;
    // Written by the GuideDots row's arrange and read by its check.
    bool guideDotsBefore = false;
};

// The menu items of every command, in menu order.
const char* const kItems[] = {
    "SUB_Neu",        "SUB_öffnen",    "SUB_Save",        "SUB_Save_as",   "SUB_PageProp",
    "SUB_Pr_Step",    "SUB_Pr_3d",     "SUB_Druck",       "SUB_Recent(1)", "SUB_Recent(2)",
    "SUB_Recent(3)",  "SUB_Recent(4)", "SUB_Ende",        "SUB_Undo",      "SUB_cut",
    "SUB_Copy",       "SUB_Paste",     "SUB_Del",         "SUB_Mark",      "SUB_Higher",
    "SUB_Deeper",     "SUB_Ändern",    "SUB_Wiederholen", "SUB_Wort",      "SUB_Insert",
    "SUB_Deu",        "SUB_Eng",       "SUB_Export",      "SUB_MapWords",  "SUB_MapPicture",
    "SUB_RevealFile", "SUB_RevealBox", "SUB_Viewing",     "SUB_GuideDots", "SUB_Hilfe",
    "SUB_UseHelp",    "SUB_Info",
};

// The parameter is a menu item's object name from kItems.
class EachCommand : public CommandsTest, public ::testing::WithParamInterface<const char*> {};

// Each command by each way a user reaches it; a failure names its command.
TEST_P(EachCommand, ByItsMenuItemButtonAndKey) {
    // The seven tables are built fresh for each test and searched in order. Only the first row
    // whose item matches runs, so a later duplicate row would never run; a name without a row
    // fails.
    for (const auto& commands :
         {FileCommands(), PrintAndRecentCommands(), EditCommands(), OptionsCommands(),
          OptionToggleCommands(), ToolsCommands(), HelpCommands()}) {
        for (const Command& c : commands) {
            if (std::string_view(c.item) == GetParam()) {
                CheckEveryWay(c);
                return;
            }
        }
    }
    FAIL() << "no case for " << GetParam();
}

// Each test is named after its item with the "SUB_" prefix and all underscores and parentheses
// removed, then passed through NamePart.
INSTANTIATE_TEST_SUITE_P(Commands, EachCommand, ::testing::ValuesIn(kItems),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // "SUB_Save_as" -> "Saveas", "SUB_Recent(1)" -> "Recent1"
                             QString name = QString::fromUtf8(info.param).mid(4);
                             name.remove(u'_').remove(u'(').remove(u')');
                             return NamePart(name);
                         });

// Every menu item of the window has its case above, and every case its menu item.
TEST_F(CommandsTest, EveryMenuItemHasItsCase) {
    // Starts a program so the window's actions exist to be listed.
    Restart({});
    std::vector<std::string> items;
    // Keeps SUB_ actions that are neither separators nor holders of submenus, so only items that
    // run a command are compared.
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (action->objectName().startsWith(QStringLiteral("SUB_")) && !action->isSeparator() &&
            !action->menu()) {
            items.push_back(action->objectName().toStdString());
        }
    }
    std::vector<std::string> cases(std::begin(kItems), std::end(kItems));
    std::vector<std::string> fromTables;
    for (const auto& commands :
         {FileCommands(), PrintAndRecentCommands(), EditCommands(), OptionsCommands(),
          OptionToggleCommands(), ToolsCommands(), HelpCommands()}) {
        for (const Command& c : commands) fromTables.push_back(c.item);
    }
    // Sorting makes order irrelevant, but a repeated name still counts: a name twice in one list
    // and once in another makes them differ.
    std::sort(items.begin(), items.end());
    std::sort(cases.begin(), cases.end());
    std::sort(fromTables.begin(), fromTables.end());
    EXPECT_EQ(items, cases);
    EXPECT_EQ(fromTables, cases);
}

// Each case sets both boxes and checks which commands are enabled, on items and buttons alike.
TEST_F(MainWindowTest, CommandStateFollowsTheBoxes) {
    struct Case {
        std::string input, output;
        bool build, steps, levels, stereogram;
    };
    // Blanks alone enable nothing, line breaks alone enable building and steps but not the level
    // commands, a digit on the first line enables the levels, and the stereogram toggle is enabled
    // only in the case with output.
    const Case cases[] = {
        {"", "", false, false, false, false},
        {"   ", "", false, false, false, false},     // blanks only
        {"\r\n\r\n", "", true, true, false, false},  // line breaks only
        {"5", "", true, true, true, false},
        {"\r\n  5", "", true, true, false, false},  // empty first line, no 0
        {"1\r\n0", "x", true, true, true, true},
    };
    for (const Case& c : cases) {
        In().SetText(c.input);
        Out().SetText(c.output);
        EXPECT_EQ(Find<QPushButton>(*window, "Bild").isEnabled(), c.build) << c.input;
        EXPECT_EQ(Item(ui::Command::PrintSteps).isEnabled(), c.steps) << c.input;
        EXPECT_EQ(Button(ui::Command::PrintSteps).isEnabled(), c.steps) << c.input;
        for (const ui::Command command :
             {ui::Command::ChangeLevel, ui::Command::Lift, ui::Command::Deepen}) {
            EXPECT_EQ(Item(command).isEnabled(), c.levels) << c.input << Name(command);
            EXPECT_EQ(Button(command).isEnabled(), c.levels) << c.input << Name(command);
        }
        EXPECT_EQ(Item(ui::Command::PrintStereogram).isEnabled(), c.stereogram);
        EXPECT_EQ(Button(ui::Command::PrintStereogram).isEnabled(), c.stereogram);
    }
}

TEST_F(MainWindowTest, ClearingTheInputUnchecksStepsAndDisablesPrint) {
    // Builds from "5" and checks the steps toggle so that Print starts enabled.
    Type("5");
    Build();
    Choose(ui::Command::PrintSteps);
    EXPECT_TRUE(Item(ui::Command::Print).isEnabled());
    // Emptying the input must uncheck the steps toggle on item and button and disable Print again.
    In().SetText("");
    EXPECT_FALSE(Item(ui::Command::PrintSteps).isChecked());
    EXPECT_FALSE(Button(ui::Command::PrintSteps).isChecked());
    EXPECT_FALSE(Item(ui::Command::Print).isEnabled());
    Choose(ui::Command::PrintStereogram);
    Renew();  // clears the output: the stereogram toggle goes too
    EXPECT_FALSE(Item(ui::Command::PrintStereogram).isChecked());
    EXPECT_FALSE(Button(ui::Command::Print).isEnabled());
}

// For each toggle, a button click and an item trigger must flip the same state and keep item and
// button equal.
TEST_F(MainWindowTest, ToolbarButtonAndMenuItemToggleAlike) {
    Type("5");
    Build();
    for (const ui::Command t :
         {ui::Command::PrintSteps, ui::Command::PrintStereogram, ui::Command::Overwrite}) {
        // The starting state is read, not assumed, so the check holds whichever way each toggle
        // starts.
        const bool start = Item(t).isChecked();
        QTest::mouseClick(&Button(t), Qt::LeftButton);
        EXPECT_NE(Item(t).isChecked(), start) << Name(t);
        EXPECT_EQ(Button(t).isChecked(), Item(t).isChecked()) << Name(t);
        Item(t).trigger();
        EXPECT_EQ(Item(t).isChecked(), start) << Name(t);
        EXPECT_EQ(Button(t).isChecked(), start) << Name(t);
    }
    // The code button shows the outcome of the dialog, not the click.
    platform.inputAnswers = {QStringLiteral("ABCDEFGHIJKL")};
    QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
    EXPECT_TRUE(Item(ui::Command::CodeWord).isChecked());
    EXPECT_TRUE(Button(ui::Command::CodeWord).isChecked());
    // A second code answered with a new word keeps the button checked.
    platform.inputAnswers = {QStringLiteral("MNOPQRSTUVWX")};
    QTest::mouseClick(&Button(ui::Command::CodeWord), Qt::LeftButton);
    EXPECT_TRUE(Button(ui::Command::CodeWord).isChecked());
    Item(ui::Command::CodeWord).trigger();  // cancelled
    EXPECT_FALSE(Item(ui::Command::CodeWord).isChecked());
    EXPECT_FALSE(Button(ui::Command::CodeWord).isChecked());
}

// Exact captions, including the text after the tab that names a shortcut; the ampersands here are
// what AccessKey reads, e.g. "E&xit" gives X.
TEST_F(MainWindowTest, CaptionsCarryTheirSuffixes) {
    EXPECT_EQ(Item(ui::Command::Exit).text(), QStringLiteral("E&xit\tAlt+F4"));
    EXPECT_EQ(Item(ui::Command::Overwrite).text(), QStringLiteral("&Superscribe\tIns"));
    EXPECT_EQ(Find<QPushButton>(*window, "Bild").text(),
              QStringLiteral("M a k e   T i e f b i l d"));
    EXPECT_EQ(Button(ui::Command::Overwrite).toolTip(), QStringLiteral("Superscribe (Ins)"));
    EXPECT_EQ(In().toolTip(), QStringLiteral("Enter the steps here (0-9)"));
    // The Language submenu's "&Language" is the title whose letter the SUB_Deu row's comment says
    // it shares with "&Lift".
    EXPECT_EQ(window->Menu(ui::MenuId::Language).title(), QStringLiteral("&Language"));
}

}  // namespace
}  // namespace tiefbild::test
