#include "platform/helpviewer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "text/strings.h"

namespace tiefbild::platform {

namespace {

// The notice's words come from the string table, in the program's language.
QString MissingSentence(const QString& path) {
    return QString::fromStdString(text::Entry(text::Text::HelpFileMissing))
        .arg(QDir::toNativeSeparators(path));
}

QString Words(text::Text which) { return QString::fromStdString(text::Entry(which)); }

// A button known by its picture: a screen reader says its name, the tooltip adds the key.
QToolButton* NavigationButton(QWidget* parent, const char* name, text::Text words,
                              QStyle::StandardPixmap icon, const QKeySequence& key) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setShortcut(key);
    button->setAccessibleName(Words(words));
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(Words(words), key.toString(QKeySequence::NativeText)));
    return button;
}

// `from` moved the share `t` (0 to 1) of the way towards `to`.
QColor Mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The pages' colours, made from the palette: headings and links in the link colour (the light
// shade a dark desktop gives it), shadings a step off the sheet. Plain text and list bullets
// need none: the browser draws them in the palette's text colour.
QString PageColours(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor sheet = palette.color(QPalette::Base);
    const QColor link = palette.color(QPalette::Link);
    const QColor mark = palette.color(QPalette::Highlight);
    return QStringLiteral(
               "h1, h2 { color: %1; }\n"
               "a { color: %2; }\n"
               "p.nav { color: %3; }\n"
               "p.note { background-color: %4; }\n"
               "th { background-color: %5; }\n"
               ".key, pre { background-color: %6; }\n")
        .arg(Mix(link, text, 0.3).name(), link.name(), Mix(text, sheet, 0.3).name(),
             Mix(sheet, mark, 0.15).name(), Mix(sheet, mark, 0.25).name(),
             Mix(sheet, text, 0.08).name());
}

// The help window is a window to a screen reader, not a bare panel ("filler").
QAccessibleInterface* HelpWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(HelpViewer::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

// Catches every page change (Open, links, Back and Forward) before the browser loads it, so a
// missing page turns into the not-found notice instead of an empty document.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QWidget* parent, std::function<bool(const QUrl&)> allow)
        : QTextBrowser(parent), m_allow(std::move(allow)) {}

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override {
        if (m_allow(url)) QTextBrowser::doSetSource(url, type);
    }

private:
    std::function<bool(const QUrl&)> m_allow;
};

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(HelpWindowAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("HelpWindow"));
    m_browser = new HelpBrowser(this, [this](const QUrl& url) {
        const QUrl target = url.isRelative() ? m_browser->source().resolved(url) : url;
        if (!target.isLocalFile() && !target.scheme().isEmpty()) return true;
        const QString path = target.isLocalFile() ? target.toLocalFile() : target.path();
        if (QFileInfo(path).isFile()) {
            m_missing = false;
            return true;
        }
        ShowMissing(path);
        return false;
    });
    m_browser->setObjectName(QStringLiteral("HelpPage"));
    m_browser->setAccessibleName(Words(text::Text::HelpPage));
    m_browser->setOpenExternalLinks(true);  // http and mailto go to the desktop's handler
    FollowPalette();

    m_back = NavigationButton(this, "Back", text::Text::HelpBack, QStyle::SP_ArrowBack,
                              QKeySequence::Back);
    m_forward = NavigationButton(this, "Forward", text::Text::HelpForward, QStyle::SP_ArrowForward,
                                 QKeySequence::Forward);
    m_home = NavigationButton(this, "Home", text::Text::HelpHome, QStyle::SP_DirHomeIcon,
                              QKeySequence(Qt::ALT | Qt::Key_Home));
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch();
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser);

    connect(m_back, &QToolButton::clicked, this, &HelpViewer::Back);
    connect(m_forward, &QToolButton::clicked, this, &HelpViewer::Forward);
    connect(m_home, &QToolButton::clicked, this, &HelpViewer::Home);
    connect(close, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        m_lastShown = url;
        Refresh();
    });
    connect(m_browser, &QTextBrowser::historyChanged, this, &HelpViewer::Refresh);

    resize(640, 560);
    Refresh();
}

void HelpViewer::SetHome(const QString& file) {
    m_homeFile = file;
    Refresh();
}

void HelpViewer::Open(const QString& file) {
    ShowSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

void HelpViewer::ShowSource(const QUrl& url) {
    m_browser->setSource(url);
    Refresh();
}

void HelpViewer::ShowOver(const QWidget* near) {
    if (!isVisible()) PlaceOver(near);
    show();
    raise();
    activateWindow();
}

void HelpViewer::PlaceOver(const QWidget* near) {
    QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // The desktop frames this window as it framed the other one.
    const QSize frame = near != nullptr ? near->frameGeometry().size() - near->size() : QSize();
    resize(std::min(width(), area.width() - frame.width()),
           std::min(height(), area.height() - frame.height()));
    QRect outer(QPoint(), size() + frame);
    outer.moveCenter(near != nullptr ? near->frameGeometry().center() : area.center());
    outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
    move(outer.topLeft());
}

void HelpViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && !m_followingPalette) FollowPalette();
    QWidget::changeEvent(event);
}

void HelpViewer::FollowPalette() {
    m_followingPalette = true;
    m_browser->document()->setDefaultStyleSheet(PageColours(palette()));
    // The colours are taken when a page is read: the page shown is read again.
    if (!m_missing && !m_browser->source().isEmpty()) m_browser->reload();
    m_followingPalette = false;
}

void HelpViewer::ShowMissing(const QString& path) {
    m_missing = true;
    m_browser->setHtml(QStringLiteral("<p>%1</p>").arg(MissingSentence(path).toHtmlEscaped()));
    Refresh();
}

void HelpViewer::Back() {
    if (m_missing) {
        if (m_lastShown.isValid()) ShowSource(m_lastShown);
        return;
    }
    m_browser->backward();
}

void HelpViewer::Forward() {
    if (!m_missing) m_browser->forward();
}

void HelpViewer::Home() {
    if (!m_homeFile.isEmpty()) Open(m_homeFile);
}

void HelpViewer::Refresh() {
    m_back->setEnabled(m_missing ? m_lastShown.isValid() : m_browser->isBackwardAvailable());
    m_forward->setEnabled(!m_missing && m_browser->isForwardAvailable());
    m_home->setEnabled(!m_homeFile.isEmpty());
    const QString title = m_missing ? QString() : m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    m_browser->setAccessibleDescription(title);
}

}  // namespace tiefbild::platform
