// The main window: the depth-map box `InBox`, the build button `Bild`, the stereogram box
// `OutBox`, the menus and the toolbar, and all document state (the two undo snapshots, the
// modified flag, the code word, the zoom flags). The caption is the record of the current
// file: "Tiefbild" without one, "Tiefbild - " followed by its path with one.
//
// Everything modal or system-bound goes through the `platform::Platform` handed in, so a test
// drives the real window with a scripted fake. The window's own dialogs (change level, About)
// run through a replaceable modal runner for the same reason.
//
// The window's code is split by menu: mainwindow.cpp (window, layout, build, command state,
// typing and undo), mainwindow_actions.cpp (menus, toolbar, captions), mainwindow_file.cpp,
// mainwindow_edit.cpp, mainwindow_options.cpp, mainwindow_help.cpp (help, About, start-up and
// shut-down) and mainwindow_print.cpp.
#pragma once

#include "document/depthfile.h"
#include "document/settings.h"
#include "platform/platform.h"
#include "ui/layout.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QDialog;

namespace tiefbild::ui {

class TextBox;
class ChangeLevelDialog;
class AboutBox;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(platform::Platform& platform, document::Settings& settings, QString programDir,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load sequence: language, font check, layout, captions, recent files, and the file
    // named by `arguments` (the words after the program's name). False when the program must
    // end (the font check failed).
    bool StartUp(const QStringList& arguments);

    // Commands, named as the menu items and toolbar buttons they serve.
    void BuildStereogram();
    void NewDocument();
    void OpenDocument();
    void SaveDocument();
    bool SaveDocumentAs();
    bool AskSaveChanges(const QString& title);
    bool LoadDepthFile(const QString& path);
    bool WriteDepthFile(const QString& path);
    void OpenRecent(int index);
    void RefreshRecentMenu();
    void Lift();
    void Deepen();
    void OpenChangeLevel();
    void ApplyMultiLevelChange();
    void RepeatLevelChange();
    void ChooseCodeWord();
    void ToggleOverwrite();
    void TogglePrintSteps();
    void TogglePrintStereogram();
    void PrintDocument();
    void PrintSetup();
    void Undo();
    void ToolbarUndo();
    void EvaluateEditMenu();
    void CutSelection();
    void CopySelection();
    void PasteClipboard();
    void DeleteSelection();
    void SelectAllText();
    void ChooseGerman();
    void ChooseEnglish();
    void ShowHelpContents();
    void ShowHelpOnHelp();
    void CloseHelp();
    void ShowAbout();
    void ExitProgram();
    void ApplyCaptions();
    void OnToolbarButton(const QString& key);

    // State the tests and the other windows look at.
    TextBox& InBox() const { return *m_inBox; }
    TextBox& OutBox() const { return *m_outBox; }
    QPushButton& Bild() const { return *m_bild; }
    ChangeLevelDialog& Change() const { return *m_change; }
    AboutBox& InfoForm() const { return *m_about; }
    QToolButton* ToolbarButton(const QString& key) const;
    QAction* Item(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    bool Dirty() const { return m_dirty; }
    const std::string& InSnapshot() const { return m_inSnapshot; }
    const std::string& OutSnapshot() const { return m_outSnapshot; }
    bool AfterUndo() const { return m_afterUndo; }
    const QString& CodeWord() const { return m_codeWord; }
    QString CurrentPath() const;
    // The help pages' contents in the current language.
    QString HelpFile() const;
    const WindowGeometry& Geometry() const { return m_geometry; }
    bool Ended() const { return m_ended; }

    // The right-button release on the window's surface, in twips from the client area's top.
    void ToggleZoom(bool rightButton, double yTwips);
    // Applies the window's resize rule to the current size.
    void LayOut();

    // Tests replace how the window's own dialogs run modally and where builds take their seed.
    void SetModalRunner(std::function<void(QDialog&)> runner) { m_runModal = std::move(runner); }
    void SetSeedSource(std::function<std::uint64_t()> seed) { m_seed = std::move(seed); }

    // The key filter of InBox: the code to type, or 0 to drop the key.
    int OnInputKey(int keyAscii);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWindowControls();
    void CreateActions();
    void CreateFileActions();
    void CreateEditActions();
    void CreateOptionsActions();
    void CreateHelpActions();
    void CreateToolbar();
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut, std::function<void()> command);
    void AddSeparator(QMenu* menu, const QString& name);
    void SetChecked(QAction* item, bool checked);
    void SetButtonEnabled(const QString& key, bool enabled);
    void SetButtonPressed(const QString& key, bool pressed);
    void SyncPressedLook();
    void RunGuarded(const std::function<void()>& command);

    void OnInputChanged();
    void OnOutputChanged();
    void SetBothSnapshots();
    // The undo snapshot of a box, picked by its tag.
    const std::string& SnapshotOf(const TextBox& box) const;
    void ChooseLanguage(bool german);
    // Print is offered exactly while one of the two print toggles is checked.
    void EnablePrint();
    TextBox* ActiveBox() const;
    TextBox* BookkeepingBox(bool marksModified);
    bool OwnsShortcut(const QKeyEvent& key);
    void ApplyGeometry();
    void ReportSaveFailure(const QString& path, const QString& reason);
    // The message naming a limit of the depth-map box.
    QString LimitMessage(document::DepthMapLimit limit) const;
    // The guard of the depth-map box: true when `text` fits, else the limit is reported.
    bool InputFits(std::string_view text);
    // Reports a failed settings write: the first of a run of failures only, or this one
    // too when `always`. True when the write stored the change.
    bool ReportSettingsWrite(const document::SettingsWrite& write, bool always);
    void EndProgram();
    bool ReadLanguage();
    bool FontCheck();
    int HelpTopicOf(QAction* item) const;
    void ShowContextHelp(int topic);

    platform::Platform& m_platform;
    document::Settings& m_settings;
    QString m_programDir;
    QString m_helpFile;  // the folder of the help pages

    QWidget* m_client = nullptr;
    QToolBar* m_toolbar = nullptr;
    TextBox* m_inBox = nullptr;
    TextBox* m_outBox = nullptr;
    QPushButton* m_bild = nullptr;
    ChangeLevelDialog* m_change = nullptr;
    AboutBox* m_about = nullptr;

    std::map<QString, QAction*> m_items;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, QToolButton*> m_buttons;
    std::array<QAction*, 4> m_recent{};

    WindowGeometry m_geometry;
    std::string m_inSnapshot;
    std::string m_outSnapshot;
    bool m_afterUndo = false;
    bool m_dirty = false;
    bool m_ended = false;
    bool m_settingsFailureReported = false;
    QString m_codeWord;
    QString m_lastFileName;

    std::function<void(QDialog&)> m_runModal;
    std::function<std::uint64_t()> m_seed;
};

}  // namespace tiefbild::ui
