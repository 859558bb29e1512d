// The main window as the rest of the program sees it: the program starts it, and tests and
// benchmarks drive it through its menu items, toolbar buttons and controls as a user would.
// It shows one document::Document; everything modal or system-bound goes through the
// platform::Platform it is given, and the window's own dialogs through a replaceable modal
// runner, so a test drives the real window with a scripted fake.
//
// How the window works inside (ui/mainwindow.h) is private to ui/: a change there rebuilds the
// window's own files only, not every test and program that shows the window.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/commands.h"

class QAction;
class QDialog;
class QMenu;
class QToolButton;

namespace tiefbild::document {
class Document;
class FileSystem;
class Settings;
}  // namespace tiefbild::document

namespace tiefbild::platform {
class Platform;
}

namespace tiefbild::ui {

class MainWindow : public QMainWindow {
public:
    // The window of a program installed in (or run from) `programDir`, not yet shown.
    static std::unique_ptr<MainWindow> Create(platform::Platform& platform,
                                              document::Settings& settings, QString programDir);

    // The load sequence: language, font check, layout, captions, recent files, and the file
    // named by `arguments` (the words after the program's name). False when the program must
    // end (the font check failed).
    virtual bool StartUp(const QStringList& arguments) = 0;

    // A command's menu item, its toolbar button (nullptr when it has none), and the menus.
    virtual QAction& Action(Command command) const = 0;
    virtual QToolButton* Button(Command command) const = 0;
    virtual QMenu& Menu(MenuId menu) const = 0;

    // The document the window shows, for a look at what the user cannot see directly (the
    // modified mark, the undo snapshots).
    virtual const document::Document& Document() const = 0;

    // Tests replace how the window's own dialogs run modally and where builds take their seed,
    virtual void SetModalRunner(std::function<void(QDialog&)> runner) = 0;
    virtual void SetSeedSource(std::function<std::uint64_t()> seed) = 0;
    // and the file system depth-map files are read from and written to.
    virtual void SetFileSystem(document::FileSystem& files) = 0;

protected:
    MainWindow() = default;
};

}  // namespace tiefbild::ui
