// The program's view of the desktop: every modal or system thing the window needs (message
// boxes, the text-input dialog, file and print dialogs, the printer, the clipboard, the help
// viewer, the shell, the font list, ending the process) is reached through `Platform`, so the
// window logic runs unchanged against Qt (`QtPlatform`) or a scripted fake in tests.
//
// Texts cross this interface as QString; line breaks inside clipboard text are CR LF on the
// program's side, whatever the desktop uses.
#pragma once

#include <utility>

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace tiefbild::platform {

enum class MessageIcon { Critical = 16, Question = 32, Information = 64 };
enum class MessageButtons { Ok, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct FileDialogOptions {
    QString title;
    QString filter;            // "Text-Files|*.txt|All Files|*.*"
    QString defaultExtension;  // added to a name typed without one (save only)
    QString fileName;          // the name the dialog starts with
    bool save = false;         // save dialogs ask before overwriting
    // A dialog that offers several types (filter pairs) and must tell which one was chosen:
    // in, the 0-based type offered first; out, the one the user chose. nullptr for dialogs
    // whose type does not matter. A save dialog then adds the chosen type's extension to a name
    // typed without one.
    int* chosenType = nullptr;
};

// A text printer: lines of text in one font, page breaks and the end of the job.
class Printer {
public:
    virtual ~Printer() = default;
    // False when the font cannot be set.
    virtual bool SetFont(const QString& family, double points, bool bold) = 0;
    // Prints `text` and ends the line. CR LF, a lone CR and a lone LF inside it start new lines.
    virtual void PrintLine(const QString& text) = 0;
    virtual void NewPage() = 0;
    // Sends the job to the printer. Further calls do nothing.
    virtual void EndDoc() = 0;
};

struct PrintJob {
    std::unique_ptr<Printer> printer;
    int copies = 1;
};

enum class HelpCommand { Contents, HelpOnHelp, Context, Quit };

// The context-help topics of the windows, controls and menus, by the numbers the help knows
// them by, and the page each one opens.
enum class HelpTopic {
    Contents = 0,
    FileMenu = 3,
    EditMenu = 4,
    OptionsMenu = 5,
    HelpItems = 6,
    Tools = 7,  // the Tools menu: export, maps from words and pictures, reveal, viewing
    HelpMenu = 180,
    ChangeLevel = 190,
    About = 200,
};
inline constexpr std::pair<HelpTopic, const char*> kHelpPages[] = {
    {HelpTopic::Contents, "index.html"},       {HelpTopic::FileMenu, "file.html"},
    {HelpTopic::EditMenu, "edit.html"},        {HelpTopic::OptionsMenu, "options.html"},
    {HelpTopic::HelpItems, "index.html"},      {HelpTopic::HelpMenu, "index.html"},
    {HelpTopic::ChangeLevel, "changelevel.html"}, {HelpTopic::About, "about.html"},
    {HelpTopic::Tools, "tools.html"},
};

struct ResolvedFont {
    QString family;  // the face the desktop really uses for the name asked for
    bool fixedPitch = false;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual MessageAnswer MessageBox(QWidget* parent, const QString& text, const QString& title,
                                     MessageIcon icon, MessageButtons buttons) = 0;
    // Empty optional when cancelled.
    virtual std::optional<QString> InputBox(QWidget* parent, const QString& prompt,
                                            const QString& title, const QString& initial) = 0;
    // The chosen path, or empty optional when cancelled.
    virtual std::optional<QString> FileDialog(QWidget* parent,
                                              const FileDialogOptions& options) = 0;
    // A printer ready for output and the number of copies, or empty optional when cancelled.
    virtual std::optional<PrintJob> PrintDialog(QWidget* parent) = 0;
    virtual void PrintSetupDialog(QWidget* parent) = 0;

    virtual bool ClipboardHasText() = 0;
    virtual QString ClipboardText() = 0;
    // Both add to what the clipboard holds instead of replacing it.
    virtual void AddClipboardText(const QString& text) = 0;
    virtual void AddClipboardLink(const QString& link) = 0;

    // `topic` is used by HelpCommand::Context only.
    virtual void Help(QWidget* owner, const QString& helpFile, HelpCommand command,
                      HelpTopic topic) = 0;
    // Opens a web address or "mailto:" link with the desktop's handler; false on failure.
    virtual bool ShellOpen(QWidget* owner, const QString& target) = 0;

    virtual ResolvedFont ResolveFont(const QString& family) = 0;

    // Ends the program at once for the user: every window goes and no further input is
    // handled. The process itself leaves when the caller returns to the event loop.
    virtual void EndProgram() = 0;
};

}  // namespace tiefbild::platform
