// The About box (InfoForm): the program's icon, name, version line, description, a note on its
// licence (free software under the GPL, version 3 or later), the maker's address and two
// links, one to the maker's web site and one that writes the maker a mail about Tiefbild. It
// is created once at start-up and only ever hidden:
// OK and Enter (wherever the focus is, a link included) and the close box hide it, Esc does
// nothing, and its texts stay as set. Each opening starts with the focus on OK.
//
// A link label is blue and underlined, turns red while a mouse button holds it down and opens
// its target through the platform's shell when the button comes up, wherever the pointer is then
// and whichever button it was: the web address as it stands, the mail address as
// "mailto:tiefbild@example.org?Subject=Tiefbild".
//
// VersionLine writes the minor version and the revision side by side: 5.0.1 is "Version 5.01".
#pragma once

#include <QDialog>
#include <QLabel>

class QGroupBox;
class QIcon;
class QPushButton;

namespace tiefbild::platform {
class Platform;
}

namespace tiefbild::ui {

// The product name and the copyright line, the same in both languages.
inline constexpr char kProductName[] = "Tiefbild";
inline constexpr char kCopyrightLine[] = "Copyright \u00A9 2026 Tiefbild-Projekt";

QString VersionLine(int major, int minor, int revision);

// A label that works as a link: in the palette's link colour (blue on a light desktop, the
// light colour a dark one gives links), red while pressed; Released() fires on the release of
// any mouse button that was pressed on it, and on Space while it has the keyboard focus, which
// Tab gives it as to a button (Enter stays the dialog's: it presses the default button).
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

signals:
    void Released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetColour(const QColor& colour);
    void ShowLinkColour();

    bool m_settingColour = false;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(QWidget* parent, platform::Platform& platform);

    // Window title, description and distribution note from the string table.
    void ApplyCaptions();
    // The main window's icon, shown at 32 x 32 pixels.
    void SetIcon(const QIcon& icon);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateHeading();
    void CreateFrame();
    void CreateInternetLinks();
    void CreateButton();
    int Px(int twips) const;
    void PlaceAt(QWidget* widget, int left, int top, int width, int height) const;
    QLabel* AddLabel(const char* name, QWidget* parent, int left, int top, int width, int height);
    QLabel* AddAutoSized(QLabel* label, const char* name, int left, int top);
    void OpenLink(const QString& target);

    platform::Platform& m_platform;
    bool m_centred = false;

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_description;
    QLabel* m_version;
    QLabel* m_copyright;
    QGroupBox* m_frame;
    QLabel* m_logo;
    QLabel* m_info;
    QLabel* m_author;
    QGroupBox* m_internet;
    QLabel* m_emailLabel;
    LinkLabel* m_email;
    QLabel* m_homepageLabel;
    LinkLabel* m_homepage;
    QPushButton* m_ok;
};

}  // namespace tiefbild::ui
