#include "ui/aboutbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "platform/platform.h"
#include "text/strings.h"
#include "ui/layout.h"
#include "ui/windowtools.h"

#if !defined(TIEFBILD_VERSION_MAJOR) || !defined(TIEFBILD_VERSION_MINOR) || \
    !defined(TIEFBILD_VERSION_PATCH)
#error "The build must define TIEFBILD_VERSION_MAJOR, _MINOR and _PATCH"
#endif

namespace tiefbild::ui {
namespace {

const QColor kLinkPressed(0xFF, 0x00, 0x00);

const char* const kAddressLines[] = {"Tiefbild-Projekt", "Lindenweg 7", "79098 Freiburg",
                                     "Deutschland"};
const char kMailAddress[] = "tiefbild@example.org";
const char kWebAddress[] = "https://tiefbild.example.org";

}  // namespace

QString VersionLine(int major, int minor, int revision) {
    return QStringLiteral("Version ") + QString::number(major) + QLatin1Char('.') +
           QString::number(minor) + QString::number(revision);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A screen reader says "link" for these, not "label", and the desktop's readers offer them in
// their list of links.
QAccessibleInterface* LinkLabelAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Link);
    }
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LinkLabelAccessible);
        return true;
    }();
    (void)factoryInstalled;
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    ShowLinkColour();
}

void LinkLabel::SetColour(const QColor& colour) {
    QPalette look = palette();
    look.setColor(QPalette::WindowText, colour);
    // Setting our own palette is a palette change too; that one is not the desktop's.
    m_settingColour = true;
    setPalette(look);
    m_settingColour = false;
}

void LinkLabel::ShowLinkColour() { SetColour(palette().color(QPalette::Link)); }

void LinkLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && !m_settingColour) ShowLinkColour();
    QLabel::changeEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // Space, as on a button; Enter is the box's default button's, wherever the focus is.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        emit Released();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // A label draws no focus of its own, and the style's focus frame is faint or missing on some
    // palettes; a dotted frame in the link's own colour shows where Tab went on any of them.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    SetColour(kLinkPressed);
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    ShowLinkColour();
    // The shell may take a while to start the browser; the label must not stay red meanwhile.
    repaint();
    event->accept();
    emit Released();
}

// ---------------------------------------------------------------------------------------------

AboutBox::AboutBox(QWidget* parent, platform::Platform& platform)
    : QDialog(parent, kDialogFlags), m_platform(platform) {
    StyleDialog(*this, QStringLiteral("InfoForm"));
    if (QFile::exists(QStringLiteral(":/tiefbild.svg")))
        setWindowIcon(QIcon(QStringLiteral(":/tiefbild.svg")));
    setFixedSize(Px(5115), Px(6285));

    CreateHeading();
    CreateFrame();
    CreateInternetLinks();
    CreateButton();
    ApplyCaptions();
}

void AboutBox::CreateHeading() {
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("IconBild"));
    m_icon->setGeometry(Px(300), Px(180), 32, 32);

    const auto centred = Qt::AlignHCenter | Qt::AlignTop;
    m_title = AddLabel("Titel", this, 900, 240, 3915, 255);
    m_title->setAlignment(centred);
    m_title->setText(QString::fromLatin1(kProductName));

    m_description = AddLabel("Beschreibung", this, 1620, 600, 2355, 615);
    m_description->setAlignment(centred);
    m_description->setWordWrap(true);

    m_version = AddLabel("Version", this, 900, 1260, 3915, 255);
    m_version->setAlignment(centred);
    m_version->setText(
        VersionLine(TIEFBILD_VERSION_MAJOR, TIEFBILD_VERSION_MINOR, TIEFBILD_VERSION_PATCH));

    // In the gap between the version line and the frame.
    m_copyright = AddLabel("Copyright", this, 900, 1560, 3915, 255);
    m_copyright->setAlignment(centred);
    m_copyright->setText(QString::fromUtf8(kCopyrightLine));
}

void AboutBox::CreateFrame() {
    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Rahmen"));
    PlaceAt(m_frame, 60, 2040, 4995, 2835);

    // The logo is a picture of fixed pixel size, whatever the screen's resolution.
    m_logo = new QLabel(m_frame);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setGeometry(Px(180), Px(180), 176, 32);
    const QPixmap logo = QIcon(QStringLiteral(":/logo.svg")).pixmap(QSize(176, 32));
    if (!logo.isNull()) m_logo->setPixmap(logo);

    m_info = AddLabel("Info", m_frame, 120, 720, 4845, 1215);
    m_info->setWordWrap(true);

    m_author = AddLabel("MyName", m_frame, 900, 1920, 2055, 855);
    m_author->setWordWrap(true);
    QStringList address;
    for (const char* line : kAddressLines) address << QString::fromUtf8(line);
    m_author->setText(address.join(QLatin1Char('\n')));
}

void AboutBox::CreateInternetLinks() {
    m_internet = new QGroupBox(QStringLiteral("Internet"), this);
    m_internet->setObjectName(QStringLiteral("Internet"));
    PlaceAt(m_internet, 60, 4920, 4995, 915);

    m_emailLabel =
        AddAutoSized(new QLabel(QStringLiteral("E-Mail:"), m_internet), "LAB_email", 180, 300);
    m_email = new LinkLabel(QString::fromLatin1(kMailAddress), m_internet);
    AddAutoSized(m_email, "email", 1200, 300);
    m_homepageLabel =
        AddAutoSized(new QLabel(QStringLiteral("Homepage:"), m_internet), "LAB_Homepage", 180, 600);
    m_homepage = new LinkLabel(QString::fromLatin1(kWebAddress), m_internet);
    AddAutoSized(m_homepage, "Homepage", 1200, 600);
    // In a face wider than the table was drawn for, the links move right to stay clear of
    // their labels, both to the same column.
    const int labelsEnd =
        std::max(m_emailLabel->geometry().right(), m_homepageLabel->geometry().right()) + 1;
    const int linkLeft = std::max(Px(1200), labelsEnd + Px(60));
    m_email->move(linkLeft, m_email->y());
    m_homepage->move(linkLeft, m_homepage->y());
    // Heard alone, an address does not say what it is.
    m_email->setAccessibleName(m_emailLabel->text() + QLatin1Char(' ') + m_email->text());
    m_homepage->setAccessibleName(m_homepageLabel->text() + QLatin1Char(' ') + m_homepage->text());
}

void AboutBox::CreateButton() {
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    PlaceAt(m_ok, 1920, 5880, 1335, 375);
    m_ok->setDefault(true);
    m_ok->setFocus();

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_email, &LinkLabel::Released, this, [this] {
        OpenLink(QStringLiteral("mailto:") + m_email->text() + QStringLiteral("?Subject=") +
                 QString::fromLatin1(kProductName));
    });
    connect(m_homepage, &LinkLabel::Released, this, [this] { OpenLink(m_homepage->text()); });
}

int AboutBox::Px(int twips) const { return TwipsToPixels(twips, logicalDpiX()); }

void AboutBox::PlaceAt(QWidget* widget, int left, int top, int width, int height) const {
    widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QLabel* AboutBox::AddLabel(const char* name, QWidget* parent, int left, int top, int width,
                           int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceAt(label, left, top, width, height);
    return label;
}

QLabel* AboutBox::AddAutoSized(QLabel* label, const char* name, int left, int top) {
    label->setObjectName(QString::fromUtf8(name));
    label->move(Px(left), Px(top));
    label->adjustSize();
    return label;
}

void AboutBox::ApplyCaptions() {
    setWindowTitle(T(Text::AboutTitle));
    m_description->setText(T(Text::AboutDescription));
    m_info->setText(T(Text::FreeSoftware));
}

void AboutBox::SetIcon(const QIcon& icon) { m_icon->setPixmap(icon.pixmap(QSize(32, 32))); }

void AboutBox::OpenLink(const QString& target) {
    // Whether a browser or mail program started is not our concern.
    m_platform.ShellOpen(this, target);
}

void AboutBox::showEvent(QShowEvent* event) {
    if (!m_centred) {
        CentreOnScreen(*this);
        m_centred = true;
    }
    // Each opening starts at OK, not at the link Tab reached last time.
    m_ok->setFocus();
    QDialog::showEvent(event);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // There is no cancel button, so Esc has nothing to press.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tiefbild::ui
