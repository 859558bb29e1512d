#include "platform/helpviewer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStyle>
#include <QPalette>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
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

QToolButton* NavigationButton(QWidget* parent, QStyle::StandardPixmap icon,
                              const QKeySequence& key) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setShortcut(key);
    button->setToolTip(key.toString(QKeySequence::NativeText));
    return button;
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
    m_browser->setOpenExternalLinks(true);  // http and mailto go to the desktop's handler
    // The pages are written for a white sheet: their text, headings, links and table shading.
    // What the browser draws itself (list bullets, the sheet below a short page, links without
    // a colour of their own) would follow a dark desktop and vanish on that sheet, so the
    // browser keeps the colours the pages were written for.
    QPalette sheet = m_browser->palette();
    sheet.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    sheet.setColor(QPalette::Text, QColor(0x1e, 0x1e, 0x1e));
    sheet.setColor(QPalette::Link, QColor(0x34, 0x65, 0xa4));
    sheet.setColor(QPalette::LinkVisited, QColor(0x5c, 0x35, 0x66));
    m_browser->setPalette(sheet);
    // A link's colour is taken from the desktop's palette when its page is read, not from the
    // browser's; a page that gives links no colour of its own gets this one.
    m_browser->document()->setDefaultStyleSheet(QStringLiteral("a { color: #3465a4; }"));

    m_back = NavigationButton(this, QStyle::SP_ArrowBack, QKeySequence::Back);
    m_forward = NavigationButton(this, QStyle::SP_ArrowForward, QKeySequence::Forward);
    m_home = NavigationButton(this, QStyle::SP_DirHomeIcon, QKeySequence(Qt::ALT | Qt::Key_Home));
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

QString HelpViewer::CurrentFile() const {
    return m_missing ? QString() : m_browser->source().toLocalFile();
}

QTextBrowser& HelpViewer::Browser() { return *m_browser; }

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
}

}  // namespace tiefbild::platform
