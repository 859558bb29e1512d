// The window's commands, one name each, as the menus, the toolbar, the shortcuts and the tests
// know them. Each command is one row of the window's command table (mainwindow_commands.cpp):
// its menu item's object name, caption and shortcut, its toolbar button and how the button
// follows the item.
#pragma once

namespace tiefbild::ui {

enum class Command {
    New,
    Open,
    Save,
    SaveAs,
    PageSetup,
    PrintSteps,
    PrintStereogram,
    Print,
    Recent1,
    Recent2,
    Recent3,
    Recent4,
    Exit,
    Undo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Lift,
    Deepen,
    ChangeLevel,
    Repeat,
    CodeWord,
    Overwrite,
    German,
    English,
    Export,
    MapFromWords,
    MapFromPicture,
    RevealFile,
    RevealBox,
    Viewing,
    GuideDots,
    HelpContents,
    HelpOnHelp,
    About,
};

inline constexpr int kCommandCount = static_cast<int>(Command::About) + 1;

// The menus, the language submenu of Options included.
enum class MenuId { File, Edit, Options, Language, Tools, Help };

inline constexpr int kMenuCount = static_cast<int>(MenuId::Help) + 1;

// The command that opens recent file `index` (1 to 4).
inline Command RecentCommand(int index) {
    return static_cast<Command>(static_cast<int>(Command::Recent1) + index - 1);
}

}  // namespace tiefbild::ui
