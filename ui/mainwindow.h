// How the main window works: the depth-map box `InBox`, the build button `Bild`, the stereogram
// box `OutBox`, the menus and the toolbar (ui/window.h is what the rest of the program sees).
// The window shows a document::Document, which keeps the two texts, their undo snapshots, the
// modified flag and the path and owns the rules about them; the window translates keys, edits
// and commands into the document's verbs and follows its changes. It runs commands from one
// table, in which each Command has its menu item, caption, shortcut and toolbar button. The
// state of every item and button (enabled, checked, pressed) and the caption are derived in one
// place from the document and the few toggles the commands keep.
//
// The window's code is split by subject: mainwindow.cpp (window, layout, build, keys, failures),
// mainwindow_commands.cpp (the command table, menus, toolbar, captions, command state),
// mainwindow_file.cpp, mainwindow_edit.cpp, mainwindow_options.cpp, mainwindow_startup.cpp
// (start-up, help, About and shut-down) and mainwindow_print.cpp. Only these files include
// this header.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/depthfile.h"
#include "document/document.h"
#include "document/exportchoices.h"
#include "document/settings.h"
#include "document/viewing.h"
#include "engine/levels.h"
#include "platform/platform.h"
#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/window.h"

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QDialog;

namespace tiefbild::ui {

class TextBox;
class ChangeLevelDialog;
struct Failure;
class AboutBox;
class GuideDots;
class ViewingDialog;
class ExportDialog;
class WordsDialog;
class PictureDialog;

// No Q_OBJECT: the window declares no signals, slots or properties (its connections are to
// lambdas), so its header needs no meta-object code and a change to it rebuilds only the
// window's own files.
class MainWindowImpl final : public MainWindow {
public:
    MainWindowImpl(platform::Platform& platform, document::Settings& settings, QString programDir);
    ~MainWindowImpl() override;

    bool StartUp(const QStringList& arguments) override;
    QAction& Action(Command command) const override;
    QToolButton* Button(Command command) const override;
    QMenu& Menu(MenuId menu) const override;
    const document::Document& Document() const override { return m_document; }
    void SetModalRunner(std::function<void(QDialog&)> runner) override {
        m_runModal = std::move(runner);
    }
    void SetSeedSource(std::function<std::uint64_t()> seed) override { m_seed = std::move(seed); }
    void SetFileSystem(document::FileSystem& files) override { m_files = &files; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command table, whose rows run the commands below.
    friend struct CommandTable;
    class BoxRules;

    // The toggles the commands keep; every check mark and pressed look is derived from them.
    struct Toggles {
        bool printSteps = false;
        bool printStereogram = false;
        bool overwrite = true;
        bool german = false;
        bool english = false;
    };
    // The Edit items as last evaluated for the focused box: when the Edit menu opens, or before
    // one of its shortcuts acts.
    struct EditState {
        bool undo = true;       // the box differs from its snapshot
        bool paste = true;      // the clipboard holds text
        bool selection = true;  // Cut, Copy and Delete
        bool text = true;       // Select All
    };

    // Window and commands (mainwindow.cpp, mainwindow_commands.cpp).
    void CreateWindowControls();
    TextBox* CreateBox(const QString& tag, document::Part part);
    void CreateMenus();
    void CreateToolbar();
    // Whether a failing command reports its failure (menu items and keys) or ends silently
    // (toolbar buttons).
    enum class Reporting { Reported, Silent };
    void RunCommand(Command command, Reporting reporting = Reporting::Reported);
    void ApplyCaptions();
    // Sets every item's and button's state from the texts, the toggles and the Edit state.
    void RefreshCommands();
    void OnDocumentChanged(document::Part part);
    bool OwnsShortcut(const QKeyEvent& key);
    platform::HelpTopic HelpTopicOf(QAction* item) const;

    // Layout, build, keys (mainwindow.cpp).
    // Applies the window's resize rule to the current size.
    void LayOut();
    void ToggleZoom(bool rightButton, double yTwips);
    void ApplyGeometry();
    void BuildStereogram();
    // A character typed into the depth-map box: the code the box types, 0 for none.
    int OnInputKey(int keyAscii);
    TextBox* ActiveBox() const;
    TextBox& BoxOf(document::Part part) const;
    // The document part a box shows.
    document::Part PartOf(const TextBox& box) const;

    // Failures, each shown to the user in the program's own words (mainwindow.cpp).
    void Report(const Failure& failure);
    void RunGuarded(const std::function<void()>& command);
    // The guard of the depth-map box: true when the depth map fits after the edit, else the
    // limit is reported.
    bool InputFits(std::size_t start, std::size_t length, std::string_view with);
    // The same for the stereogram box, whose lines are counted as they stand.
    bool StereogramFits(std::size_t start, std::size_t length, std::string_view with);
    // True when `size` keeps to `limits`, else the first limit it breaks is reported.
    bool Fits(const document::DepthMapSize& size, const document::DepthMapSize& limits);
    // Reports a failed settings write: the first of a run of failures only, or this one
    // too when `always`. True when the write stored the change.
    bool ReportSettingsWrite(const document::SettingsWrite& write, bool always);

    // File menu (mainwindow_file.cpp).
    void New();
    void Open();
    void Save();
    bool SaveAs();
    bool AskSaveChanges(const QString& title);
    void TellInterruptedSaves(const QString& path,
                              const std::vector<std::filesystem::path>& backups);
    bool LoadDepthFile(const QString& path);
    bool WriteDepthFile(const QString& path);
    void OpenRecent(int index);
    void RefreshRecentMenu();
    void Print();
    void PageSetup();
    void PrintSteps();
    void PrintStereogram();

    // Edit menu (mainwindow_edit.cpp).
    void EvaluateEditMenu();
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();

    // Options menu (mainwindow_options.cpp).
    void Lift();
    void Deepen();
    void ChangeLevel();
    void Repeat();
    void CodeWord();
    void Overwrite();
    void ChooseLanguage(bool german);
    bool ReadLanguage();

    // Tools menu (mainwindow_tools.cpp).
    void Export();
    // Writes the stereogram box's lines to `path` in the chosen form; false after reporting why
    // not.
    bool WriteExport(const QString& path, const document::ExportChoices& choices);
    void MapFromWords();
    void MapFromPicture();
    // The picture dialog for `path`, then its map into the depth-map box.
    void MakeMapFromPicture(const QString& path);
    void RevealFile();
    void RevealBox();
    // Reads `bytes` (UTF-8 where they are, else Windows-1252) as a text stereogram into the
    // depth-map box, for crossed eyes when `crossed`, and tells what was found.
    void RevealText(std::string_view bytes, bool crossed);
    // `rows` into the depth-map box as a level command puts its result: undoable, modified, and
    // refused with the window's limit texts where it would not fit.
    bool PutDepthMap(const std::vector<std::string>& rows);
    void Viewing();
    void ToggleGuideDots();
    // Shows or hides the guide dots as chosen, over the stereogram the box holds.
    void RefreshGuideDots();
    // What File > Open makes of a file before it loads it as a depth map: true to load it.
    bool MayOpenAsDepthMap(const QString& path);

    // Start-up, help and shut-down (mainwindow_startup.cpp).
    // The help pages' contents in the current language.
    QString HelpFile() const;
    void ShowHelp(platform::HelpCommand command,
                  platform::HelpTopic topic = platform::HelpTopic::Contents);
    void About();
    void Exit();
    void EndProgram();

    platform::Platform& m_platform;
    document::Settings& m_settings;
    document::FileSystem* m_files = &document::Disk();
    QString m_programDir;
    QString m_helpRoot;  // the folder of the help pages

    document::Document m_document;
    Toggles m_toggles;
    // The last multiple level change, offered for Repeat until a way out of the dialog changes
    // it or the depth map loses its levels.
    std::optional<engine::LevelChange> m_repeat;
    EditState m_edit;
    QString m_codeWord;
    // The viewing choices as the settings file holds them, read at start-up and after each
    // change, and the background period of the stereogram in the box (0 before a build).
    document::ViewingChoices m_viewing;
    int m_builtPeriod = 0;
    bool m_builtCrossed = false;
    QString m_lastFileName;
    bool m_ended = false;
    bool m_settingsFailureReported = false;

    QWidget* m_client = nullptr;
    QToolBar* m_toolbar = nullptr;
    TextBox* m_inBox = nullptr;
    TextBox* m_outBox = nullptr;
    QPushButton* m_build = nullptr;
    ChangeLevelDialog* m_change = nullptr;
    AboutBox* m_about = nullptr;
    ViewingDialog* m_viewingDialog = nullptr;
    ExportDialog* m_exportDialog = nullptr;
    WordsDialog* m_wordsDialog = nullptr;
    PictureDialog* m_pictureDialog = nullptr;
    GuideDots* m_guideDots = nullptr;
    std::array<QAction*, kCommandCount> m_actions{};
    std::array<QToolButton*, kCommandCount> m_buttons{};
    std::array<QMenu*, kMenuCount> m_menus{};
    std::unique_ptr<BoxRules> m_boxRules;
    QAction* m_recentSeparator = nullptr;

    WindowGeometry m_geometry;
    std::function<void(QDialog&)> m_runModal;
    std::function<std::uint64_t()> m_seed;
};

}  // namespace tiefbild::ui
