// The program's help window: a top-level window with a QTextBrowser showing the HTML help
// pages, Back, Forward and Home (the contents page) buttons and Close. Local pages and links
// between them open inside the viewer; web and mail links go to the desktop's handler. A page
// that does not exist is never shown blank: the viewer says which file was not found, in the
// program's language, and Back returns to the last page that could be shown. The window title
// is the shown page's <title>.
//
// The pages take their colours from the palette, light or dark as the desktop is: the pages
// name no colours of their own, and the viewer gives text, headings, links and shadings
// colours made from the palette (read again when the palette changes).
//
// A screen reader meets a window (not a bare panel) named by the page's title, the three
// buttons named by what they do and the page view as the help page, all in the program's
// language.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace tiefbild::platform {

class HelpBrowser;

class HelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // The page Home returns to.
    void SetHome(const QString& file);
    // Shows `file` (a local path), or the not-found page when it does not exist.
    void Open(const QString& file);
    // Shows the window and brings it to the front. A window not on the screen yet is placed
    // over `near` (the window the user asked from), but wholly on that window's screen.
    void ShowOver(const QWidget* near);

    bool IsShowingMissing() const { return m_missing; }

    void Back();
    void Forward();
    void Home();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowSource(const QUrl& url);
    void ShowMissing(const QString& path);
    void Refresh();
    void FollowPalette();
    void PlaceOver(const QWidget* near);

    HelpBrowser* m_browser;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_home;
    QString m_homeFile;
    QUrl m_lastShown;  // the last page that could be shown
    bool m_missing = false;
    bool m_followingPalette = false;
};

}  // namespace tiefbild::platform
