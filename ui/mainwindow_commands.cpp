// The command table and everything made from it: menus, toolbar buttons, shortcuts, captions,
// routing, and the state of every item and button. A command's check mark and its button's
// pressed look come from the toggles in one function, RefreshCommands, so they cannot disagree.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

#include "document/recent.h"
#include "engine/depthmap.h"
#include "text/strings.h"
#include "ui/aboutbox.h"
#include "ui/accessiblenames.h"
#include "ui/changeleveldialog.h"
#include "ui/exportdialog.h"
#include "ui/guidedots.h"
#include "ui/mainwindow.h"
#include "ui/picturedialog.h"
#include "ui/textbox.h"
#include "ui/toolbarpictures.h"
#include "ui/viewingdialog.h"
#include "ui/windowtools.h"
#include "ui/wordsdialog.h"

namespace tiefbild::ui {

// One command: its menu item (object name, caption, shortcut, the separator before it), its
// toolbar button (object name and picture, tooltip, how it follows the item), its help topic and
// what it runs.
struct CommandRow {
    // Must equal the row's position in kRows; the static_assert after CommandTable checks this,
    // and RowOf depends on it.
    Command command;
    // Rows for MenuId::Language go into a submenu that CreateMenus hangs in the Options menu, not
    // into the menu bar.
    MenuId menu;
    const char* name;             // the menu item's object name
    std::optional<Text> caption;  // nullopt: set elsewhere (recent files, languages)
    // Text appended to the translated caption by ApplyCaptions. Exit and Overwrite use it to show
    // a key in the menu ("\tAlt+F4", "\tIns") while their shortcut stays 0, so the item itself
    // registers no key.
    const char* captionSuffix;
    int shortcut;  // a key combination, 0 for none
    // The separator that stands before the item, or before its submenu in the parent menu.
    const char* separatorBefore;
    // nullptr means the command has no button. Any command listed in kToolbar needs a key here,
    // because CreateToolbar names the button from it. Any row with a key also needs a caption and
    // a tooltip, because ApplyCaptions reads both without checking.
    const char* toolbarKey;  // also the button's object name and picture
    std::optional<Text> tooltip;
    // Applies to both the item and its button. The mark itself is set only in RefreshCommands.
    bool checkable;
    // The button is enabled exactly when its item is; otherwise it is always enabled.
    bool buttonFollowsItem;
    platform::HelpTopic helpTopic;  // shown by F1 while the item is highlighted in its menu
    // A captureless lambda converts to this plain function pointer, which keeps the whole table
    // constexpr. RunCommand calls it with the window.
    void (*run)(MainWindowImpl&);
};

namespace {

// One menu: its id, its object name and the text that ApplyCaptions puts in its title.
struct MenuRow {
    MenuId menu;
    const char* name;
    Text caption;
};

// Kept in menu-bar order, since CreateMenus appends the menus in sequence. Every MenuId that a row
// uses needs an entry here, because Menu dereferences the pointer stored for it.
constexpr MenuRow kMenus[] = {
    {MenuId::File, "MNU_Datei", Text::FileMenu},
    {MenuId::Edit, "MNU_edit", Text::EditMenu},
    {MenuId::Options, "MNU_Optionen", Text::OptionsMenu},
    {MenuId::Language, "SUB_Sprache", Text::LanguageMenu},
    {MenuId::Tools, "MNU_Werkzeuge", Text::ToolsMenu},
    {MenuId::Help, "MNU_Hilfe", Text::HelpMenu},
};

// The toolbar's buttons from left to right; nullopt is a gap.
constexpr std::optional<Command> kToolbar[] = {
    Command::New,         Command::Open,       Command::Save,
    std::nullopt,         Command::PrintSteps, Command::PrintStereogram,
    Command::Print,       Command::PageSetup,  std::nullopt,
    Command::Cut,         Command::Copy,       Command::Paste,
    std::nullopt,         Command::Undo,       std::nullopt,
    Command::ChangeLevel, Command::Repeat,     Command::Lift,
    Command::Deepen,      std::nullopt,        Command::CodeWord,
    Command::Overwrite,   std::nullopt,        Command::HelpContents,
    Command::About,
};

// Packs the modifiers and the key into a single int, so a combination fits the constexpr int
// shortcut field; QKeySequence(int) rebuilds it in CreateMenus and OwnsShortcut.
constexpr int Keys(QKeyCombination combination) { return combination.toCombined(); }

}  // namespace

// A friend of the window, so that its rows may run the window's commands.
struct CommandTable {
    using C = Command;
    using M = MenuId;
    using H = platform::HelpTopic;
    using W = MainWindowImpl;
    // Short names that keep the columns of kRows narrow.
    static constexpr std::nullopt_t none = std::nullopt;
    // Caption suffixes only: these keys are shown in the menu text and are not registered as
    // shortcuts by their rows.
    static constexpr auto kAltF4 = "\tAlt+F4";
    static constexpr auto kIns = "\tIns";
    // Alternative editing keys given to the Edit items; OwnsShortcut matches presses against them.
    static constexpr int kAltBackspace = Keys(Qt::ALT | Qt::Key_Backspace);
    static constexpr int kShiftDel = Keys(Qt::SHIFT | Qt::Key_Delete);
    static constexpr int kCtrlIns = Keys(Qt::CTRL | Qt::Key_Insert);
    static constexpr int kShiftIns = Keys(Qt::SHIFT | Qt::Key_Insert);
    // The Tools menu's keys: Ctrl+Shift and a letter, which no other command and neither box
    // uses.
    static constexpr int kCtrlShiftE = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    static constexpr int kCtrlShiftW = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
    static constexpr int kCtrlShiftP = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    static constexpr int kCtrlShiftR = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    static constexpr int kCtrlShiftT = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    static constexpr int kCtrlShiftL = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    static constexpr int kCtrlShiftG = Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    // y and n stand for true and false in the check and follow columns of kRows.
    static constexpr bool y = true;
    static constexpr bool n = false;

    // In menu order; the rows of a menu follow one another, and each row stands at the place
    // of its command.
    // clang-format off
    static constexpr CommandRow kRows[] = {
    // command         menu        item name           caption                    suffix  shortcut        separator    button      tooltip                  check follow help            run
    {C::New,             M::File,     "SUB_Neu",         Text::NewItem,           "",     Qt::Key_F5,     nullptr,     "new",      Text::NewTip,            n, n, H::FileMenu,    [](W& w) { w.New(); }},
    {C::Open,            M::File,     "SUB_öffnen",      Text::OpenItem,          "",     Qt::Key_F6,     nullptr,     "open",     Text::OpenTip,           n, n, H::FileMenu,    [](W& w) { w.Open(); }},
    {C::Save,            M::File,     "SUB_Save",        Text::SaveItem,          "",     Qt::Key_F7,     nullptr,     "save",     Text::SaveTip,           n, n, H::FileMenu,    [](W& w) { w.Save(); }},
    {C::SaveAs,          M::File,     "SUB_Save_as",     Text::SaveAsItem,        "",     0,              nullptr,     nullptr,    none,                    n, n, H::FileMenu,    [](W& w) { w.SaveAs(); }},
    {C::PageSetup,       M::File,     "SUB_PageProp",    Text::PrintSetupItem,    "",     0,              "SUB_bar",   "prop",     Text::PrintSetupTip,     n, n, H::FileMenu,    [](W& w) { w.PageSetup(); }},
    {C::PrintSteps,      M::File,     "SUB_Pr_Step",     Text::PrintStepsItem,    "",     0,              "SUB_bar8",  "steps",    Text::PrintStepsTip,     y, y, H::FileMenu,    [](W& w) { w.PrintSteps(); }},
    {C::PrintStereogram, M::File,     "SUB_Pr_3d",       Text::PrintTiefbildItem, "",     0,              nullptr,     "tiefbild", Text::PrintTiefbildTip,  y, y, H::FileMenu,    [](W& w) { w.PrintStereogram(); }},
    {C::Print,           M::File,     "SUB_Druck",       Text::PrintItem,         "",     Qt::Key_F8,     nullptr,     "print",    Text::PrintTip,          n, y, H::FileMenu,    [](W& w) { w.Print(); }},
    {C::Recent1,         M::File,     "SUB_Recent(1)",   none,                    "",     0,              "SUB_bar10", nullptr,    none,                    n, n, H::Contents,    [](W& w) { w.OpenRecent(1); }},
    {C::Recent2,         M::File,     "SUB_Recent(2)",   none,                    "",     0,              nullptr,     nullptr,    none,                    n, n, H::Contents,    [](W& w) { w.OpenRecent(2); }},
    {C::Recent3,         M::File,     "SUB_Recent(3)",   none,                    "",     0,              nullptr,     nullptr,    none,                    n, n, H::Contents,    [](W& w) { w.OpenRecent(3); }},
    {C::Recent4,         M::File,     "SUB_Recent(4)",   none,                    "",     0,              nullptr,     nullptr,    none,                    n, n, H::Contents,    [](W& w) { w.OpenRecent(4); }},
    {C::Exit,            M::File,     "SUB_Ende",        Text::ExitItem,          kAltF4, 0,              "SUB_bar1",  nullptr,    none,                    n, n, H::FileMenu,    [](W& w) { w.Exit(); }},
    {C::Undo,            M::Edit,     "SUB_Undo",        Text::UndoItem,          "",     kAltBackspace,  nullptr,     "undo",     Text::UndoTip,           n, n, H::EditMenu,    [](W& w) { w.Undo(); }},
    {C::Cut,             M::Edit,     "SUB_cut",         Text::CutItem,           "",     kShiftDel,      "SUB_bar2",  "cut",      Text::CutTip,            n, n, H::EditMenu,    [](W& w) { w.Cut(); }},
    {C::Copy,            M::Edit,     "SUB_Copy",        Text::CopyItem,          "",     kCtrlIns,       nullptr,     "copy",     Text::CopyTip,           n, n, H::EditMenu,    [](W& w) { w.Copy(); }},
    {C::Paste,           M::Edit,     "SUB_Paste",       Text::PasteItem,         "",     kShiftIns,      nullptr,     "paste",    Text::PasteTip,          n, n, H::EditMenu,    [](W& w) { w.Paste(); }},
    {C::Delete,          M::Edit,     "SUB_Del",         Text::DeleteItem,        "",     Qt::Key_Delete, nullptr,     nullptr,    none,                    n, n, H::EditMenu,    [](W& w) { w.Delete(); }},
    {C::SelectAll,       M::Edit,     "SUB_Mark",        Text::SelectAllItem,     "",     0,              "SUB_bar3",  nullptr,    none,                    n, n, H::EditMenu,    [](W& w) { w.SelectAll(); }},
    {C::Lift,            M::Options,  "SUB_Higher",      Text::LiftItem,          "",     Qt::Key_F11,    nullptr,     "up",       Text::LiftTip,           n, y, H::OptionsMenu, [](W& w) { w.Lift(); }},
    {C::Deepen,          M::Options,  "SUB_Deeper",      Text::DeepenItem,        "",     Qt::Key_F12,    nullptr,     "down",     Text::DeepenTip,         n, y, H::OptionsMenu, [](W& w) { w.Deepen(); }},
    {C::ChangeLevel,     M::Options,  "SUB_Ändern",      Text::ChangeLevelItem,   "",     0,              "SUB_bar5",  "ebene",    Text::ChangeLevelTip,    n, y, H::OptionsMenu, [](W& w) { w.ChangeLevel(); }},
    {C::Repeat,          M::Options,  "SUB_Wiederholen", Text::RepeatItem,        "",     Qt::Key_F9,     nullptr,     "redo",     Text::RepeatTip,         n, y, H::OptionsMenu, [](W& w) { w.Repeat(); }},
    {C::CodeWord,        M::Options,  "SUB_Wort",        Text::CodeWithWordItem,  "",     0,              "SUB_bar6",  "code",     Text::CodeWithWordTip,   y, n, H::OptionsMenu, [](W& w) { w.CodeWord(); }},
    {C::Overwrite,       M::Options,  "SUB_Insert",      Text::SuperscribeItem,   kIns,   0,              "SUB_bar4",  "ins",      Text::SuperscribeTip,    y, n, H::OptionsMenu, [](W& w) { w.Overwrite(); }},
    {C::German,          M::Language, "SUB_Deu",         none,                    "",     0,              "SUB_bar9",  nullptr,    none,                    y, n, H::Contents,    [](W& w) { w.ChooseLanguage(true); }},
    {C::English,         M::Language, "SUB_Eng",         none,                    "",     0,              nullptr,     nullptr,    none,                    y, n, H::Contents,    [](W& w) { w.ChooseLanguage(false); }},
    {C::Export,          M::Tools,    "SUB_Export",      Text::ExportItem,        "",     kCtrlShiftE, nullptr, nullptr,  none,                    n, n, H::Tools,       [](W& w) { w.Export(); }},
    {C::MapFromWords,    M::Tools,    "SUB_MapWords",    Text::MapFromWordsItem,  "",     kCtrlShiftW, "SUB_bar11", nullptr, none,                  n, n, H::Tools,       [](W& w) { w.MapFromWords(); }},
    {C::MapFromPicture,  M::Tools,    "SUB_MapPicture",  Text::MapFromPictureItem, "",    kCtrlShiftP, nullptr, nullptr,  none,                    n, n, H::Tools,       [](W& w) { w.MapFromPicture(); }},
    {C::RevealFile,      M::Tools,    "SUB_RevealFile",  Text::RevealFileItem,    "",     kCtrlShiftR, "SUB_bar12", nullptr, none,                  n, n, H::Tools,       [](W& w) { w.RevealFile(); }},
    {C::RevealBox,       M::Tools,    "SUB_RevealBox",   Text::RevealBoxItem,     "",     kCtrlShiftT, nullptr, nullptr,  none,                    n, n, H::Tools,       [](W& w) { w.RevealBox(); }},
    {C::Viewing,         M::Tools,    "SUB_Viewing",     Text::ViewingItem,       "",     kCtrlShiftL, "SUB_bar13", nullptr, none,                    n, n, H::Tools,       [](W& w) { w.Viewing(); }},
    {C::GuideDots,       M::Tools,    "SUB_GuideDots",   Text::GuideDotsItem,     "",     kCtrlShiftG, nullptr, nullptr,  none,                    y, n, H::Tools,       [](W& w) { w.ToggleGuideDots(); }},
    {C::HelpContents,    M::Help,     "SUB_Hilfe",       Text::HelpItem,          "",     Qt::Key_F1,     nullptr,     "help",     Text::HelpTip,           n, n, H::HelpItems,   [](W& w) { w.ShowHelp(platform::HelpCommand::Contents); }},
    {C::HelpOnHelp,      M::Help,     "SUB_UseHelp",     Text::UseHelpItem,       "",     0,              nullptr,     nullptr,    none,                    n, n, H::Contents,    [](W& w) { w.ShowHelp(platform::HelpCommand::HelpOnHelp); }},
    {C::About,           M::Help,     "SUB_Info",        Text::InfoItem,          "",     0,              "SUB_bar7",  "info",     Text::InfoTip,           n, n, H::HelpItems,   [](W& w) { w.About(); }},
    };
    // clang-format on

    static constexpr bool InCommandOrder() {
        // Walks the rows and compares each command with its index. For example, if the Delete row
        // were moved above Paste, the row at Paste's index would hold Delete and the check would
        // fail.
        int i = 0;
        for (const CommandRow& row : kRows) {
            if (row.command != static_cast<Command>(i++)) return false;
        }
        // Also rejects a table that is too short or too long: the count of rows must equal
        // kCommandCount.
        return i == kCommandCount;
    }
    // Direct indexing with no search, correct only because of the static_assert that follows.
    static const CommandRow& Of(Command command) { return kRows[static_cast<std::size_t>(command)]; }
};

// Checked at compile time, so a misplaced or missing row stops the build instead of running the
// wrong command.
static_assert(CommandTable::InCommandOrder(),
              "one row for each command, in the order of the commands");

namespace {

const auto& kCommandTable = CommandTable::kRows;

// Constant-time lookup, used by the toolbar and by RunCommand.
const CommandRow& RowOf(Command command) { return CommandTable::Of(command); }

}  // namespace

// Valid only after CreateMenus has filled m_actions, which is indexed by the command's value.
QAction& MainWindowImpl::Action(Command command) const {
    return *m_actions[static_cast<std::size_t>(command)];
}

// Returns null for commands that have no toolbar button; ApplyCaptions and RefreshCommands skip
// those.
QToolButton* MainWindowImpl::Button(Command command) const {
    return m_buttons[static_cast<std::size_t>(command)];
}

QMenu& MainWindowImpl::Menu(MenuId menu) const { return *m_menus[static_cast<std::size_t>(menu)]; }

void MainWindowImpl::CreateMenus() {
    for (const MenuRow& row : kMenus) {
        QMenu* menu = nullptr;
        // The Language menu is not put in the menu bar. It is owned by the window and later
        // inserted into the Options menu as a submenu.
        if (row.menu == MenuId::Language) {
            menu = new QMenu(this);
        } else {
            // Created with an empty title; ApplyCaptions supplies the text so that a change of
            // language can redo it.
            menu = menuBar()->addMenu(QString());
        }
        menu->setObjectName(QString::fromUtf8(row.name));
        m_menus[static_cast<std::size_t>(row.menu)] = menu;
    }
    // Another copy of the program may have opened files since: the list is read afresh.
    connect(&Menu(MenuId::File), &QMenu::aboutToShow, this, [this] {
        m_settings.Reload();
        RefreshRecentMenu();
    });
    // The Edit items' enabled states are worked out just before the menu opens; OwnsShortcut does
    // the same for their keys.
    connect(&Menu(MenuId::Edit), &QMenu::aboutToShow, this, [this] { EvaluateEditMenu(); });

    for (const CommandRow& row : kCommandTable) {
        QMenu& menu = Menu(row.menu);
        const bool inSubmenu = row.menu == MenuId::Language;
        // Separators for Language rows belong in Options, where the submenu sits, not inside the
        // submenu.
        QMenu& parent = inSubmenu ? Menu(MenuId::Options) : menu;
        // Only the first Language row (German) has a separator, so the submenu is added exactly
        // once. Because the Language rows come after the Options rows, it lands at the end of
        // Options, after Overwrite.
        if (row.separatorBefore) {
            QAction* bar = parent.addSeparator();
            bar->setObjectName(QString::fromUtf8(row.separatorBefore));
            // Kept so that it can be hidden, as in the last lines of this function, while no
            // recent files are listed.
            if (row.command == Command::Recent1) m_recentSeparator = bar;
            if (inSubmenu) parent.addMenu(&menu);
        }
        auto* item = new QAction(this);
        item->setObjectName(QString::fromUtf8(row.name));
        // A shortcut of 0 makes an empty key sequence, so the item gets no key.
        item->setShortcut(QKeySequence(row.shortcut));
        // The key works anywhere in the window, even while no menu is open.
        item->setShortcutContext(Qt::WindowShortcut);
        item->setCheckable(row.checkable);
        const Command command = row.command;
        connect(item, &QAction::triggered, this, [this, command] { RunCommand(command); });
        menu.addAction(item);
        m_actions[static_cast<std::size_t>(row.command)] = item;
    }
    // Only the Recent1 row has the recent-file separator, so m_recentSeparator is set by this
    // point. The separator and all recent items stay hidden until RefreshRecentMenu fills them.
    m_recentSeparator->setVisible(false);
    // RecentCommand maps the places 1 to kRecentCount to the Recent1 to Recent4 commands.
    for (int i = 1; i <= document::kRecentCount; ++i) Action(RecentCommand(i)).setVisible(false);
}

void MainWindowImpl::CreateToolbar() {
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    // The buttons have a fixed size of 24 by 22 pixels, and their pictures are 16 by 16.
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Gaps become separators; each command entry gets its own button, in the order of kToolbar.
    for (const std::optional<Command>& command : kToolbar) {
        if (!command) {
            m_toolbar->addSeparator();
            continue;
        }
        const CommandRow& row = RowOf(*command);
        // Used both as the object name and, through ShowToolbarPictures, to find the button's
        // picture.
        const QString key = QString::fromUtf8(row.toolbarKey);
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(key);
        button->setFixedSize(24, 22);
        button->setAutoRaise(true);
        // Only the checkable flag is taken from the row here; RefreshCommands overwrites the
        // pressed state after every command.
        button->setCheckable(row.checkable);
        // A command started from the toolbar that fails ends silently.
        connect(button, &QToolButton::clicked, this,
                [this, c = *command] { RunCommand(c, Reporting::Silent); });
        // Added as a plain widget rather than by adding the QAction, so nothing ties the button to
        // its item. RefreshCommands copies the state across instead.
        m_toolbar->addWidget(button);
        // Only commands in kToolbar get an entry; Button returns the null entry for every other
        // command.
        m_buttons[static_cast<std::size_t>(*command)] = button;
    }
    // Runs after all buttons exist, since it works from their object names.
    ShowToolbarPictures(*m_toolbar);
}

void MainWindowImpl::RunCommand(Command command, Reporting reporting) {
    // A checkable item flips its own mark before we hear of it, and a button its own look; the
    // commands decide the mark themselves, so put it back before one opens a dialog.
    RefreshCommands();
    if (reporting == Reporting::Reported) {
        // RunGuarded receives the failure, unlike the branch below.
        RunGuarded([this, command] { RowOf(command).run(*this); });
    } else {
        // Any exception is caught and dropped, so the caller sees nothing.
        try {
            RowOf(command).run(*this);
        } catch (...) {
        }
    }
    // The second refresh shows what the command changed: toggles, document text and the Repeat
    // state.
    RefreshCommands();
}

void MainWindowImpl::ApplyCaptions() {
    // Also gives the Language submenu its title, which is the text shown for it in Options.
    for (const MenuRow& row : kMenus) Menu(row.menu).setTitle(T(row.caption));
    for (const CommandRow& row : kCommandTable) {
        // Rows without a caption, the recent files and the languages, are captioned elsewhere.
        if (row.caption) {
            // Example: Exit becomes its translated text followed by "\tAlt+F4"; Qt shows the part
            // after the tab on the right of the menu.
            Action(row.command).setText(T(*row.caption) + QString::fromUtf8(row.captionSuffix));
        }
        if (QToolButton* button = Button(row.command)) {
            button->setToolTip(T(*row.tooltip));
            // A screen reader says the command's name and offers the tooltip as more.
            button->setAccessibleName(PlainCaption(T(*row.caption)));
            button->setAccessibleDescription(T(*row.tooltip));
        }
    }
    // The language names are shown in their own language, whatever the program's.
    Action(Command::German).setText(QStringLiteral("&Deutsch"));
    Action(Command::English).setText(QStringLiteral("&English"));
    m_build->setText(T(Text::MakeTiefbild));
    m_build->setAccessibleName(UnspacedCaption(T(Text::MakeTiefbild)));
    m_inBox->setToolTip(T(Text::InBoxTip));
    m_outBox->setToolTip(T(Text::OutBoxTip));
    m_inBox->setAccessibleName(T(Text::DepthMapName));
    m_inBox->setAccessibleDescription(T(Text::InBoxTip));
    m_outBox->setAccessibleName(T(Text::StereogramName));
    m_outBox->setAccessibleDescription(T(Text::OutBoxTip));
    // The dialogs and boxes owned by the window translate their own texts.
    m_change->ApplyCaptions();
    m_about->ApplyCaptions();
    m_viewingDialog->ApplyCaptions();
    m_exportDialog->ApplyCaptions();
    m_wordsDialog->ApplyCaptions();
    m_pictureDialog->ApplyCaptions();
    m_guideDots->setAccessibleName(T(Text::GuideDotsName));
}

// ---- Command state ------------------------------------------------------------------------

namespace {

// True for an empty string and for one holding only spaces: "" and "   " both give npos. A tab or
// a line break counts as content.
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

void MainWindowImpl::OnDocumentChanged(document::Part part) {
    // Any part other than the depth map is treated as the stereogram.
    if (part == document::Part::DepthMap) {
        // A depth map that is gone takes its print toggle with it, and Repeat needs levels to
        // move.
        if (IsBlank(m_document.DepthMap())) m_toggles.printSteps = false;
        // HasLevels is called with the same arguments as in RefreshCommands, so Repeat is dropped
        // exactly when Lift, Deepen and ChangeLevel turn off.
        if (!engine::HasLevels(m_document.DepthMap(), m_document.DepthMapHoldsZero())) {
            m_repeat.reset();
        }
    } else {
        if (IsBlank(m_document.Stereogram())) m_toggles.printStereogram = false;
        // The guide dots depend on the stereogram, so they are redone only when it changes.
        RefreshGuideDots();
    }
    // Runs after the toggles and m_repeat are adjusted, so the items show the new values.
    RefreshCommands();
}

void MainWindowImpl::RefreshCommands() {
    // m_build is null until construction is done, so calls made during building, such as from
    // OnDocumentChanged, do nothing.
    if (!m_build) return;  // still being built
    const bool depthMap = !IsBlank(m_document.DepthMap());
    const bool stereogram = !IsBlank(m_document.Stereogram());
    const bool levels = engine::HasLevels(m_document.DepthMap(), m_document.DepthMapHoldsZero());
    // Commands missing from this list keep the enabled and checked state they already have.
    // Non-checkable commands are listed with false as their check mark.
    const struct {
        Command command;
        bool enabled;
        bool checked;
    } states[] = {
        {Command::PrintSteps, depthMap, m_toggles.printSteps},
        {Command::PrintStereogram, stereogram, m_toggles.printStereogram},
        {Command::Print, m_toggles.printSteps || m_toggles.printStereogram, false},
        {Command::Lift, levels, false},
        {Command::Deepen, levels, false},
        {Command::ChangeLevel, levels, false},
        {Command::Repeat, m_repeat.has_value(), false},
        {Command::CodeWord, true, !m_codeWord.isEmpty()},
        {Command::Overwrite, true, m_toggles.overwrite},
        {Command::German, true, m_toggles.german},
        {Command::English, true, m_toggles.english},
        {Command::Export, stereogram, false},
        {Command::RevealBox, stereogram, false},
        {Command::GuideDots, true, m_viewing.guideDots},
        {Command::Undo, m_edit.undo, false},
        {Command::Cut, m_edit.selection, false},
        {Command::Copy, m_edit.selection, false},
        {Command::Paste, m_edit.paste, false},
        {Command::Delete, m_edit.selection, false},
        {Command::SelectAll, m_edit.text, false},
    };
    for (const auto& state : states) {
        QAction& item = Action(state.command);
        item.setEnabled(state.enabled);
        item.setChecked(state.checked);
    }
    // The build button needs a non-blank depth map, the same rule as PrintSteps.
    m_build->setEnabled(depthMap);
    setWindowTitle(m_document.Caption());
    // The toolbar mirrors the items: pressed with the check mark, and for the buttons that
    // follow their item, enabled with it.
    for (const CommandRow& row : kCommandTable) {
        QToolButton* button = Button(row.command);
        if (!button) continue;
        if (row.buttonFollowsItem) button->setEnabled(Action(row.command).isEnabled());
        // Done for every button. For a button that is not checkable, setChecked has no effect.
        button->setChecked(Action(row.command).isChecked());
    }
}

// Returns false for any key that is not bound to an Edit item.
bool MainWindowImpl::OwnsShortcut(const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    for (const CommandRow& row : kCommandTable) {
        if (row.menu != MenuId::Edit || row.shortcut == 0) continue;
        if (QKeySequence(row.shortcut) != pressed) continue;
        // The Edit items' state is brought up to date before their shortcut acts, as if the
        // menu had been opened: Ctrl+Ins right after Select All copies, and Del with nothing
        // selected deletes the character after the caret.
        EvaluateEditMenu();
        // The first match decides. The result is the item's enabled state after EvaluateEditMenu
        // has updated it.
        return Action(row.command).isEnabled();
    }
    return false;
}

platform::HelpTopic MainWindowImpl::HelpTopicOf(QAction* item) const {
    // A separator or no highlighted item falls back to the general Contents topic.
    if (!item || item->isSeparator()) return platform::HelpTopic::Contents;
    // The Help menu's own title has its own topic, separate from the topics of its items.
    if (item == Menu(MenuId::Help).menuAction()) return platform::HelpTopic::HelpMenu;
    // A linear search over the rows. An action that belongs to no row, such as the Language
    // submenu's title, ends with Contents.
    for (const CommandRow& row : kCommandTable) {
        if (&Action(row.command) == item) return row.helpTopic;
    }
    return platform::HelpTopic::Contents;
}

}  // namespace tiefbild::ui
