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
#include "ui/mainwindow.h"
#include "ui/textbox.h"
#include "ui/toolbarpictures.h"
#include "ui/windowtools.h"

namespace tiefbild::ui {

struct MainWindow::CommandRow {
    Command command;
    MenuId menu;
    const char* name;  // the menu item's object name
    // None for a caption set elsewhere (the recent files, the languages).
    std::optional<Text> caption;
    const char* captionSuffix = "";
    int shortcut = 0;  // a key combination, 0 for none
    // The separator that stands before the item, or before its submenu in the parent menu.
    const char* separatorBefore = nullptr;
    const char* toolbarKey = nullptr;  // also the button's object name and picture
    std::optional<Text> tooltip = std::nullopt;
    bool checkable = false;
    // The button is enabled exactly when its item is; otherwise it is always enabled.
    bool buttonFollowsItem = false;
    int helpTopic = 0;  // shown by F1 while the item is highlighted in its menu
    void (*run)(MainWindow&) = nullptr;
};

namespace {

struct MenuRow {
    MenuId menu;
    const char* name;
    Text caption;
};

constexpr MenuRow kMenus[] = {
    {MenuId::File, "MNU_Datei", Text::FileMenu},
    {MenuId::Edit, "MNU_edit", Text::EditMenu},
    {MenuId::Options, "MNU_Optionen", Text::OptionsMenu},
    {MenuId::Language, "SUB_Sprache", Text::LanguageMenu},
    {MenuId::Help, "MNU_Hilfe", Text::HelpMenu},
};

constexpr int kFileTopic = 3;
constexpr int kEditTopic = 4;
constexpr int kOptionsTopic = 5;
constexpr int kHelpTopic = 6;
constexpr int kHelpMenuTopic = 180;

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

int Keys(QKeyCombination combination) { return combination.toCombined(); }

}  // namespace

using C = Command;
using M = MenuId;

// In menu order; the rows of a menu follow one another.
const MainWindow::CommandRow MainWindow::kCommandTable[kCommandCount] = {
    {.command = C::New,
     .menu = M::File,
     .name = "SUB_Neu",
     .caption = Text::NewItem,
     .shortcut = Qt::Key_F5,
     .toolbarKey = "new",
     .tooltip = Text::NewTip,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.New(); }},
    {.command = C::Open,
     .menu = M::File,
     .name = "SUB_öffnen",
     .caption = Text::OpenItem,
     .shortcut = Qt::Key_F6,
     .toolbarKey = "open",
     .tooltip = Text::OpenTip,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.Open(); }},
    {.command = C::Save,
     .menu = M::File,
     .name = "SUB_Save",
     .caption = Text::SaveItem,
     .shortcut = Qt::Key_F7,
     .toolbarKey = "save",
     .tooltip = Text::SaveTip,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.Save(); }},
    {.command = C::SaveAs,
     .menu = M::File,
     .name = "SUB_Save_as",
     .caption = Text::SaveAsItem,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.SaveAs(); }},
    {.command = C::PageSetup,
     .menu = M::File,
     .name = "SUB_PageProp",
     .caption = Text::PrintSetupItem,
     .separatorBefore = "SUB_bar",
     .toolbarKey = "prop",
     .tooltip = Text::PrintSetupTip,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.PageSetup(); }},
    {.command = C::PrintSteps,
     .menu = M::File,
     .name = "SUB_Pr_Step",
     .caption = Text::PrintStepsItem,
     .separatorBefore = "SUB_bar8",
     .toolbarKey = "steps",
     .tooltip = Text::PrintStepsTip,
     .checkable = true,
     .buttonFollowsItem = true,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.PrintSteps(); }},
    {.command = C::PrintStereogram,
     .menu = M::File,
     .name = "SUB_Pr_3d",
     .caption = Text::PrintTiefbildItem,
     .toolbarKey = "tiefbild",
     .tooltip = Text::PrintTiefbildTip,
     .checkable = true,
     .buttonFollowsItem = true,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.PrintStereogram(); }},
    {.command = C::Print,
     .menu = M::File,
     .name = "SUB_Druck",
     .caption = Text::PrintItem,
     .shortcut = Qt::Key_F8,
     .toolbarKey = "print",
     .tooltip = Text::PrintTip,
     .buttonFollowsItem = true,
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.Print(); }},
    {.command = C::Recent1,
     .menu = M::File,
     .name = "SUB_Recent(1)",
     .caption = std::nullopt,
     .separatorBefore = "SUB_bar10",
     .run = [](MainWindow& w) { w.OpenRecent(1); }},
    {.command = C::Recent2,
     .menu = M::File,
     .name = "SUB_Recent(2)",
     .caption = std::nullopt,
     .run = [](MainWindow& w) { w.OpenRecent(2); }},
    {.command = C::Recent3,
     .menu = M::File,
     .name = "SUB_Recent(3)",
     .caption = std::nullopt,
     .run = [](MainWindow& w) { w.OpenRecent(3); }},
    {.command = C::Recent4,
     .menu = M::File,
     .name = "SUB_Recent(4)",
     .caption = std::nullopt,
     .run = [](MainWindow& w) { w.OpenRecent(4); }},
    {.command = C::Exit,
     .menu = M::File,
     .name = "SUB_Ende",
     .caption = Text::ExitItem,
     .captionSuffix = "\tAlt+F4",
     .separatorBefore = "SUB_bar1",
     .helpTopic = kFileTopic,
     .run = [](MainWindow& w) { w.Exit(); }},

    {.command = C::Undo,
     .menu = M::Edit,
     .name = "SUB_Undo",
     .caption = Text::UndoItem,
     .shortcut = Keys(Qt::ALT | Qt::Key_Backspace),
     .toolbarKey = "undo",
     .tooltip = Text::UndoTip,
     .helpTopic = kEditTopic,
     .run = [](MainWindow& w) { w.Undo(); }},
    {.command = C::Cut,
     .menu = M::Edit,
     .name = "SUB_cut",
     .caption = Text::CutItem,
     .shortcut = Keys(Qt::SHIFT | Qt::Key_Delete),
     .separatorBefore = "SUB_bar2",
     .toolbarKey = "cut",
     .tooltip = Text::CutTip,
     .helpTopic = kEditTopic,
     .run = [](MainWindow& w) { w.Cut(); }},
    {.command = C::Copy,
     .menu = M::Edit,
     .name = "SUB_Copy",
     .caption = Text::CopyItem,
     .shortcut = Keys(Qt::CTRL | Qt::Key_Insert),
     .toolbarKey = "copy",
     .tooltip = Text::CopyTip,
     .helpTopic = kEditTopic,
     .run = [](MainWindow& w) { w.Copy(); }},
    {.command = C::Paste,
     .menu = M::Edit,
     .name = "SUB_Paste",
     .caption = Text::PasteItem,
     .shortcut = Keys(Qt::SHIFT | Qt::Key_Insert),
     .toolbarKey = "paste",
     .tooltip = Text::PasteTip,
     .helpTopic = kEditTopic,
     .run = [](MainWindow& w) { w.Paste(); }},
    {.command = C::Delete,
     .menu = M::Edit,
     .name = "SUB_Del",
     .caption = Text::DeleteItem,
     .shortcut = Qt::Key_Delete,
     .helpTopic = kEditTopic,
     .run = [](MainWindow& w) { w.Delete(); }},
    {.command = C::SelectAll,
     .menu = M::Edit,
     .name = "SUB_Mark",
     .caption = Text::SelectAllItem,
     .separatorBefore = "SUB_bar3",
     .helpTopic = kEditTopic,
     .run = [](MainWindow& w) { w.SelectAll(); }},

    {.command = C::Lift,
     .menu = M::Options,
     .name = "SUB_Higher",
     .caption = Text::LiftItem,
     .shortcut = Qt::Key_F11,
     .toolbarKey = "up",
     .tooltip = Text::LiftTip,
     .buttonFollowsItem = true,
     .helpTopic = kOptionsTopic,
     .run = [](MainWindow& w) { w.Lift(); }},
    {.command = C::Deepen,
     .menu = M::Options,
     .name = "SUB_Deeper",
     .caption = Text::DeepenItem,
     .shortcut = Qt::Key_F12,
     .toolbarKey = "down",
     .tooltip = Text::DeepenTip,
     .buttonFollowsItem = true,
     .helpTopic = kOptionsTopic,
     .run = [](MainWindow& w) { w.Deepen(); }},
    {.command = C::ChangeLevel,
     .menu = M::Options,
     .name = "SUB_Ändern",
     .caption = Text::ChangeLevelItem,
     .separatorBefore = "SUB_bar5",
     .toolbarKey = "ebene",
     .tooltip = Text::ChangeLevelTip,
     .buttonFollowsItem = true,
     .helpTopic = kOptionsTopic,
     .run = [](MainWindow& w) { w.ChangeLevel(); }},
    {.command = C::Repeat,
     .menu = M::Options,
     .name = "SUB_Wiederholen",
     .caption = Text::RepeatItem,
     .shortcut = Qt::Key_F9,
     .toolbarKey = "redo",
     .tooltip = Text::RepeatTip,
     .buttonFollowsItem = true,
     .helpTopic = kOptionsTopic,
     .run = [](MainWindow& w) { w.Repeat(); }},
    {.command = C::CodeWord,
     .menu = M::Options,
     .name = "SUB_Wort",
     .caption = Text::CodeWithWordItem,
     .separatorBefore = "SUB_bar6",
     .toolbarKey = "code",
     .tooltip = Text::CodeWithWordTip,
     .checkable = true,
     .helpTopic = kOptionsTopic,
     .run = [](MainWindow& w) { w.CodeWord(); }},
    {.command = C::Overwrite,
     .menu = M::Options,
     .name = "SUB_Insert",
     .caption = Text::SuperscribeItem,
     .captionSuffix = "\tIns",
     .separatorBefore = "SUB_bar4",
     .toolbarKey = "ins",
     .tooltip = Text::SuperscribeTip,
     .checkable = true,
     .helpTopic = kOptionsTopic,
     .run = [](MainWindow& w) { w.Overwrite(); }},
    {.command = C::German,
     .menu = M::Language,
     .name = "SUB_Deu",
     .caption = std::nullopt,
     .separatorBefore = "SUB_bar9",
     .checkable = true,
     .run = [](MainWindow& w) { w.ChooseLanguage(true); }},
    {.command = C::English,
     .menu = M::Language,
     .name = "SUB_Eng",
     .caption = std::nullopt,
     .checkable = true,
     .run = [](MainWindow& w) { w.ChooseLanguage(false); }},

    {.command = C::HelpContents,
     .menu = M::Help,
     .name = "SUB_Hilfe",
     .caption = Text::HelpItem,
     .shortcut = Qt::Key_F1,
     .toolbarKey = "help",
     .tooltip = Text::HelpTip,
     .helpTopic = kHelpTopic,
     .run = [](MainWindow& w) { w.ShowHelp(platform::HelpCommand::Contents); }},
    {.command = C::HelpOnHelp,
     .menu = M::Help,
     .name = "SUB_UseHelp",
     .caption = Text::UseHelpItem,
     .run = [](MainWindow& w) { w.ShowHelp(platform::HelpCommand::HelpOnHelp); }},
    {.command = C::About,
     .menu = M::Help,
     .name = "SUB_Info",
     .caption = Text::InfoItem,
     .separatorBefore = "SUB_bar7",
     .toolbarKey = "info",
     .tooltip = Text::InfoTip,
     .helpTopic = kHelpTopic,
     .run = [](MainWindow& w) { w.About(); }},
};

const MainWindow::CommandRow& MainWindow::RowOf(Command command) {
    // The rows stand in the order of the commands; CreateMenus checks that they do.
    return kCommandTable[static_cast<std::size_t>(command)];
}

QAction& MainWindow::Action(Command command) const {
    return *m_actions[static_cast<std::size_t>(command)];
}

QToolButton* MainWindow::Button(Command command) const {
    return m_buttons[static_cast<std::size_t>(command)];
}

QMenu& MainWindow::Menu(MenuId menu) const { return *m_menus[static_cast<std::size_t>(menu)]; }

void MainWindow::CreateMenus() {
    for (const MenuRow& row : kMenus) {
        QMenu* menu = nullptr;
        if (row.menu == MenuId::Language) {
            menu = new QMenu(this);
        } else {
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
    connect(&Menu(MenuId::Edit), &QMenu::aboutToShow, this, [this] { EvaluateEditMenu(); });

    for (const CommandRow& row : kCommandTable) {
        QMenu& menu = Menu(row.menu);
        const bool inSubmenu = row.menu == MenuId::Language;
        QMenu& parent = inSubmenu ? Menu(MenuId::Options) : menu;
        if (row.separatorBefore) {
            QAction* bar = parent.addSeparator();
            bar->setObjectName(QString::fromUtf8(row.separatorBefore));
            if (row.command == Command::Recent1) m_recentSeparator = bar;
            if (inSubmenu) parent.addMenu(&menu);
        }
        auto* item = new QAction(this);
        item->setObjectName(QString::fromUtf8(row.name));
        item->setShortcut(QKeySequence(row.shortcut));
        item->setShortcutContext(Qt::WindowShortcut);
        item->setCheckable(row.checkable);
        const Command command = row.command;
        connect(item, &QAction::triggered, this, [this, command] { RunCommand(command); });
        menu.addAction(item);
        m_actions[static_cast<std::size_t>(row.command)] = item;
    }
    for (int i = 0; i < kCommandCount; ++i) {
        if (kCommandTable[i].command != static_cast<Command>(i)) {
            throw std::logic_error("the command table is not in the order of the commands");
        }
    }
    m_recentSeparator->setVisible(false);
    for (int i = 1; i <= document::kRecentCount; ++i) Action(RecentCommand(i)).setVisible(false);
}

void MainWindow::CreateToolbar() {
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    for (const std::optional<Command>& command : kToolbar) {
        if (!command) {
            m_toolbar->addSeparator();
            continue;
        }
        const CommandRow& row = RowOf(*command);
        const QString key = QString::fromUtf8(row.toolbarKey);
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(key);
        button->setFixedSize(24, 22);
        button->setAutoRaise(true);
        button->setCheckable(row.checkable);
        // A command started from the toolbar that fails ends silently.
        connect(button, &QToolButton::clicked, this,
                [this, c = *command] { RunCommand(c, Failure::Silent); });
        m_toolbar->addWidget(button);
        m_buttons[static_cast<std::size_t>(*command)] = button;
    }
    ShowToolbarPictures(*m_toolbar);
}

void MainWindow::RunCommand(Command command, Failure failure) {
    // A checkable item flips its own mark before we hear of it, and a button its own look; the
    // commands decide the mark themselves, so put it back before one opens a dialog.
    RefreshCommands();
    if (failure == Failure::Reported) {
        RunGuarded([this, command] { RowOf(command).run(*this); });
    } else {
        try {
            RowOf(command).run(*this);
        } catch (...) {
        }
    }
    RefreshCommands();
}

void MainWindow::ApplyCaptions() {
    for (const MenuRow& row : kMenus) Menu(row.menu).setTitle(T(row.caption));
    for (const CommandRow& row : kCommandTable) {
        if (row.caption) {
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
    m_change->ApplyCaptions();
    m_about->ApplyCaptions();
}

// ---- Command state ------------------------------------------------------------------------

namespace {

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

void MainWindow::OnDepthMapChanged() {
    // A depth map that is gone takes its print toggle with it, and Repeat needs levels to move.
    if (IsBlank(m_document.DepthMap())) m_toggles.printSteps = false;
    if (!engine::HasLevels(m_document.DepthMap(), m_document.DepthMapHoldsZero())) {
        m_toggles.repeatOffered = false;
    }
    RefreshCommands();
}

void MainWindow::OnStereogramChanged() {
    if (m_document.IsAfterUndo()) {
        m_document.TakeSnapshot(document::Part::Stereogram);
        m_document.SetAfterUndo(false);
    }
    if (IsBlank(m_document.Stereogram())) m_toggles.printStereogram = false;
    RefreshCommands();
}

void MainWindow::RefreshCommands() {
    if (!m_build) return;  // still being built
    const bool depthMap = !IsBlank(m_document.DepthMap());
    const bool stereogram = !IsBlank(m_document.Stereogram());
    const bool levels = engine::HasLevels(m_document.DepthMap(), m_document.DepthMapHoldsZero());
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
        {Command::Repeat, m_toggles.repeatOffered, false},
        {Command::CodeWord, true, !m_codeWord.isEmpty()},
        {Command::Overwrite, true, m_toggles.overwrite},
        {Command::German, true, m_toggles.german},
        {Command::English, true, m_toggles.english},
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
    m_build->setEnabled(depthMap);
    // The toolbar mirrors the items: pressed with the check mark, and for the buttons that
    // follow their item, enabled with it.
    for (const CommandRow& row : kCommandTable) {
        QToolButton* button = Button(row.command);
        if (!button) continue;
        if (row.buttonFollowsItem) button->setEnabled(Action(row.command).isEnabled());
        button->setChecked(Action(row.command).isChecked());
    }
}

bool MainWindow::OwnsShortcut(const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    for (const CommandRow& row : kCommandTable) {
        if (row.menu != MenuId::Edit || row.shortcut == 0) continue;
        if (QKeySequence(row.shortcut) != pressed) continue;
        // The Edit items' state is brought up to date before their shortcut acts, as if the
        // menu had been opened: Ctrl+Ins right after Select All copies, and Del with nothing
        // selected deletes the character after the caret.
        EvaluateEditMenu();
        return Action(row.command).isEnabled();
    }
    return false;
}

int MainWindow::HelpTopicOf(QAction* item) const {
    if (!item || item->isSeparator()) return 0;
    if (item == Menu(MenuId::Help).menuAction()) return kHelpMenuTopic;
    for (const CommandRow& row : kCommandTable) {
        if (&Action(row.command) == item) return row.helpTopic;
    }
    return 0;
}

}  // namespace tiefbild::ui
