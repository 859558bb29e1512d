// The platform on Qt Widgets: Qt's message box, input, file, print and page set-up dialogs
// (Qt's own file dialog, so it speaks the program's language), the system clipboard, the
// program's HTML help viewer, the desktop's URL handler and fontconfig's font matching.
//
// Clipboard text is CR LF inside the program and LF on the desktop; both conversions touch
// line breaks only. Adding to the clipboard keeps every format already there and replaces
// only the kind being added: text (in every form, plain, HTML and rich text alike), or the
// program's link entry under kLinkMimeType.
//
// EndProgram hides every window, drops all further input and leaves the event loop, so that
// the process ends through main and the clipboard reaches the desktop's clipboard manager.
//
// Help commands open pages next to the help file: Contents the help file itself, HelpOnHelp
// "usinghelp.html", Context the page of the topic (kHelpPages).
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/platform.h"

class QPrinter;

namespace tiefbild::platform {

class HelpViewer;

class QtPlatform : public Platform {
public:
    static constexpr char kLinkMimeType[] = "application/x-tiefbild-link";

    QtPlatform();
    ~QtPlatform() override;

    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    MessageAnswer MessageBox(QWidget* parent, const QString& text, const QString& title,
                             MessageIcon icon, MessageButtons buttons) override;
    std::optional<QString> InputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& initial) override;
    std::optional<QString> FileDialog(QWidget* parent, const FileDialogOptions& options) override;
    std::optional<PrintJob> PrintDialog(QWidget* parent) override;
    void PrintSetupDialog(QWidget* parent) override;

    bool ClipboardHasText() override;
    QString ClipboardText() override;
    void AddClipboardText(const QString& text) override;
    void AddClipboardLink(const QString& link) override;

    void Help(QWidget* owner, const QString& helpFile, HelpCommand command,
              HelpTopic topic) override;
    bool ShellOpen(QWidget* owner, const QString& target) override;
    ResolvedFont ResolveFont(const QString& family) override;
    void EndProgram() override;

    // The help viewer once a help command has created it, else null.
    HelpViewer* Viewer() const { return m_help.get(); }

    // Desktop -> program: each LF not preceded by CR becomes CR LF.
    static QString ToProgramLineEnds(const QString& text);
    // "Text-Files|*.txt|All Files|*.*" -> {"Text-Files (*.txt)", "All Files (*.*)"}.
    static QStringList NameFilters(const QString& filter);
    // The page shown for a context-help topic.
    static QString HelpTopicFile(const QString& helpFile, HelpTopic topic);

private:
    std::unique_ptr<QPrinter> m_setupPrinter;  // page settings shared by every print job
    std::unique_ptr<HelpViewer> m_help;
    std::unique_ptr<QObject> m_inputBlocker;  // set once the program has ended
};

}  // namespace tiefbild::platform
