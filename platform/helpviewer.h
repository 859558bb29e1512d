// The program's help window: a top-level window with a QTextBrowser showing the HTML help
// pages, Back, Forward and Home (the contents page) buttons and Close. Local pages and links
// between them open inside the viewer; web and mail links go to the desktop's handler. A page
// that does not exist is never shown blank: the viewer says which file was not found, in the
// program's language, and Back returns to the last page that could be shown. The window title
// is the shown page's <title>.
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

    bool IsShowingMissing() const { return m_missing; }
    // The local file shown; empty while the not-found page is shown.
    QString CurrentFile() const;
    QTextBrowser& Browser();

    void Back();
    void Forward();
    void Home();

private:
    void ShowSource(const QUrl& url);
    void ShowMissing(const QString& path);
    void Refresh();

    HelpBrowser* m_browser;
    QToolButton* m_back;
    QToolButton* m_forward;
    QToolButton* m_home;
    QString m_homeFile;
    QUrl m_lastShown;  // the last page that could be shown
    bool m_missing = false;
};

}  // namespace tiefbild::platform
