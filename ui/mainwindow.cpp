/*
 * Builds the main window's controls, applies the twip-based layout rules to the real widgets, runs
 * the stereogram build, and routes keys, mouse releases and failures. The constructor creates the
 * client area, both text boxes and the build button, then the menus, toolbar and dialogs. It ends
 * with ApplyGeometry and RefreshCommands, so geometry and command state are set only once the
 * controls exist. Resizes and right-button releases go through WindowGeometry first, and
 * ApplyGeometry then copies its rectangles and visibility onto the widgets. The box rules, the
 * application-wide key filter and the edit guards call back into the window, which turns them into
 * document calls or limit reports.
 */
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <stdexcept>

#include "engine/builder.h"
#include "engine/depthmap.h"
#include "platform/codec.h"
#include "text/strings.h"
#include "ui/aboutbox.h"
#include "ui/changeleveldialog.h"
#include "ui/exportdialog.h"
#include "ui/failures.h"
#include "ui/guidedots.h"
#include "ui/picturedialog.h"
#include "ui/textbox.h"
#include "ui/viewingdialog.h"
#include "ui/windowtools.h"
#include "ui/wordsdialog.h"

namespace tiefbild::ui {

namespace {

// The client area: it paints the two thin figures around the boxes and passes right-button
// releases on its own surface (not on a control) to the zoom rule.
class ClientArea : public QWidget {
public:
    using ReleaseHandler = std::function<void(bool rightButton, double yTwips)>;
    // The geometry is held by reference and read at each paint, so the painted figures follow
    // every later layout without being told. Every release is passed on, and the handler decides
    // whether the button counts.
    ClientArea(QWidget* parent, const WindowGeometry& geometry, ReleaseHandler onRelease)
        : QWidget(parent), m_geometry(geometry), m_onRelease(std::move(onRelease)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double dpi = logicalDpiY();
        // All four values are converted at the vertical logical DPI. The height is held to at
        // least one pixel: at 96 dpi one pixel is 15 twips, so a 10-twip figure would otherwise
        // round away.
        for (const Rect& r : {m_geometry.LineAboveInput(), m_geometry.LineBelowOutput()}) {
            painter.fillRect(TwipsToPixels(r.left, dpi), TwipsToPixels(r.top, dpi),
                             TwipsToPixels(r.width, dpi), std::max(1, TwipsToPixels(r.height, dpi)),
                             Qt::black);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The y position is cut to whole pixels before it goes back to twips, so the zoom rule
        // sees y only at pixel resolution. The x position is not passed on.
        m_onRelease(e->button() == Qt::RightButton,
                    PixelsToTwips(static_cast<int>(e->position().y()), logicalDpiY()));
    }

private:
    const WindowGeometry& m_geometry;
    ReleaseHandler m_onRelease;
};

}  // namespace

// What the two boxes ask of the window: the depth-map box's keys and the limits of both boxes.
class MainWindowImpl::BoxRules : public TextBoxRules {
public:
    // Only stores the reference, so it can be made while the window is still being constructed.
    // The boxes call it later.
    explicit BoxRules(MainWindowImpl& window) : m_window(window) {}
    int FilterKey(TextBox&, int code) override { return m_window.OnInputKey(code); }
    bool PermitsEdit(const TextBox& box, std::size_t start, std::size_t length,
                     std::string_view with) override {
        // The guard is chosen by the asking box. The depth-map box is measured as the depth map
        // would be after the edit, against the window limits. The stereogram box has its lines
        // counted after the edit, against the stereogram limits. Both report the broken limit
        // before refusing.
        return m_window.PartOf(box) == document::Part::DepthMap
                   ? m_window.InputFits(start, length, with)
                   : m_window.StereogramFits(start, length, with);
    }
    bool OwnsShortcut(const QKeyEvent& key) override { return m_window.OwnsShortcut(key); }

private:
    MainWindowImpl& m_window;
};

std::unique_ptr<MainWindow> MainWindow::Create(platform::Platform& platform,
                                               document::Settings& settings, QString programDir) {
    return std::make_unique<MainWindowImpl>(platform, settings, std::move(programDir));
}

// The modal runner defaults to exec() and the seed to the time of day. SetModalRunner and
// SetSeedSource can replace both, for instance to make builds repeatable.
MainWindowImpl::MainWindowImpl(platform::Platform& platform, document::Settings& settings,
                               QString programDir)
    : m_platform(platform),
      m_settings(settings),
      m_programDir(std::move(programDir)),
      m_boxRules(std::make_unique<BoxRules>(*this)),
      m_runModal([](QDialog& d) { d.exec(); }),
      m_seed([] { return engine::TimeOfDaySeed(); }) {
    setWindowTitle(QStringLiteral("Tiefbild"));
    setWindowIcon(QIcon(QStringLiteral(":/tiefbild.svg")));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);
    // The controls come before the menus. The input box's context menu looks up the Edit menu only
    // when it is shown, so it does not need the menu to exist yet.
    CreateWindowControls();
    // The menus keep the desktop's font; the window's monospaced one is for the boxes.
    menuBar()->setFont(QApplication::font());
    CreateMenus();
    CreateToolbar();
    m_change = new ChangeLevelDialog(this, m_platform);
    m_about = new AboutBox(this, m_platform);
    m_viewingDialog = new ViewingDialog(this);
    m_exportDialog = new ExportDialog(this);
    m_wordsDialog = new WordsDialog(this);
    m_pictureDialog = new PictureDialog(this);
    for (QDialog* dialog : std::initializer_list<QDialog*>{m_viewingDialog, m_exportDialog,
                                                           m_wordsDialog, m_pictureDialog}) {
        // Window-modal blocks only this window while one of the four tool dialogs is open.
        dialog->setWindowModality(Qt::WindowModal);
    }
    // Modal for the main window only, so that the help viewer opened from them stays usable.
    m_change->setWindowModality(Qt::WindowModal);
    m_about->setWindowModality(Qt::WindowModal);
    // Insert (overwrite mode) and F1 (context help) are watched for application-wide.
    qApp->installEventFilter(this);
    // Places the controls at the default geometry before any resize event arrives.
    ApplyGeometry();
    RefreshCommands();
}

MainWindowImpl::~MainWindowImpl() = default;

void MainWindowImpl::CreateWindowControls() {
    // The handler captures this. The client area is the window's child and is deleted with it.
    auto* client = new ClientArea(this, m_geometry, [this](bool rightButton, double yTwips) {
        ToggleZoom(rightButton, yTwips);
    });
    m_client = client;
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
    pal.setColor(QPalette::WindowText, QColor(0, 255, 0));
    client->setPalette(pal);
    setCentralWidget(client);

    m_inBox = CreateBox(QStringLiteral("InBox"), document::Part::DepthMap);
    m_inBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Blanks are depth cells, not gaps between words, and a search for the last one before
    // the edge makes laying out a long line take time growing with its square.
    m_inBox->setWordWrapMode(QTextOption::WrapAnywhere);
    // 67 blanks leave room for a row of 64 digits beside the scroll bar only with a slim
    // margin around the text.
    m_inBox->document()->setDocumentMargin(1);
    // Lines wrap at the widget's width, so there is never anything to scroll sideways.
    m_inBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only this box gets Keys::Filtered, so its typed characters pass through BoxRules::FilterKey
    // to OnInputKey. The stereogram box below is given Keys::Toolkit.
    m_inBox->SetRules(*m_boxRules, TextBox::Keys::Filtered);
    connect(m_inBox, &TextBox::EditedByKey, this, [this] { m_document.EditedByKey(); });
    connect(m_inBox, &TextBox::ContextMenuWanted, this,
            [this](const QPoint& at) { Menu(MenuId::Edit).exec(at); });

    m_build = new QPushButton(client);
    m_build->setObjectName(QStringLiteral("Bild"));
    QFont buttonFont(QStringLiteral("Times New Roman"));
    buttonFont.setPointSize(24);
    buttonFont.setBold(true);
    m_build->setFont(buttonFont);
    m_build->setAutoDefault(false);
    // The build runs inside RunGuarded, so an exception from BuildStereogram becomes a reported
    // failure rather than ending the program.
    connect(m_build, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BuildStereogram(); }); });

    m_outBox = CreateBox(QStringLiteral("OutBox"), document::Part::Stereogram);
    m_outBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_outBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_outBox->SetRules(*m_boxRules, TextBox::Keys::Toolkit);
    m_guideDots = new GuideDots(*m_outBox);
    // Registered only after both boxes and the guide dots exist, so a change report can reach
    // either box.
    m_document.Follow([this](document::Part part) { OnDocumentChanged(part); });

    setTabOrder(m_inBox, m_build);
    setTabOrder(m_build, m_outBox);
    m_inBox->setFocus();
}

TextBox* MainWindowImpl::CreateBox(const QString& tag, document::Part part) {
    // Each box is a child of the client area, so its rectangle is in the same client coordinates
    // as the layout. It views the document's model for its part.
    auto* box = new TextBox(tag, m_document.Model(part), m_client);
    box->setObjectName(tag);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

document::Part MainWindowImpl::PartOf(const TextBox& box) const {
    // Any box that is not the depth-map box is taken as the stereogram box.
    return &box == m_inBox ? document::Part::DepthMap : document::Part::Stereogram;
}

TextBox& MainWindowImpl::BoxOf(document::Part part) const {
    return part == document::Part::DepthMap ? *m_inBox : *m_outBox;
}

// ---- Layout and zoom ------------------------------------------------------------------------

void MainWindowImpl::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOut();
}

void MainWindowImpl::LayOut() {
    // Returns at once while the client area does not exist yet.
    if (!m_client) return;
    const double dpi = m_client->logicalDpiY();
    // The outer size is rebuilt from the client area in twips plus the fixed frame allowance. At
    // 96 dpi a 600 x 400 pixel client is 9000 x 6000 twips, giving a window of 9120 x 6690.
    m_geometry.SetWindowSize(PixelsToTwips(m_client->width(), dpi) + kNonClientWidth,
                             PixelsToTwips(m_client->height(), dpi) + kNonClientHeight);
    const double before = m_geometry.WindowWidth() + m_geometry.WindowHeight();
    m_geometry.LayOut(isMinimized());
    // The rule can only enlarge the window, so a growth of width plus height is taken as a snap
    // back to the smallest size. The 1-twip margin keeps a smaller growth from causing a resize.
    if (m_geometry.WindowWidth() + m_geometry.WindowHeight() > before + 1) {
        // The resize rule snapped the window back to its smallest size.
        const int w = TwipsToPixels(m_geometry.WindowWidth() - kNonClientWidth, dpi);
        const int h = TwipsToPixels(m_geometry.WindowHeight() - kNonClientHeight, dpi);
        // The new outer size is the current frame (window less client) plus the client size the
        // rule wants, and never less than now. A 620-pixel window with a 600-pixel client whose
        // rule wants 610 becomes 630 wide.
        resize(std::max(width(), width() - m_client->width() + w),
               std::max(height(), height() - m_client->height() + h));
    }
    // Runs whether or not the window was resized, so the controls always follow the latest
    // geometry.
    ApplyGeometry();
}

void MainWindowImpl::ToggleZoom(bool rightButton, double yTwips) {
    m_geometry.ToggleZoom(rightButton, yTwips);
    ApplyGeometry();
}

void MainWindowImpl::ApplyGeometry() {
    const double dpi = m_client ? m_client->logicalDpiY() : 96;
    // Heights are clamped at zero, so a rule that leaves a box a negative height gives an empty
    // widget. Widths are passed as they come.
    auto place = [dpi](QWidget* w, const Rect& r) {
        w->setGeometry(TwipsToPixels(r.left, dpi), TwipsToPixels(r.top, dpi),
                       TwipsToPixels(r.width, dpi), std::max(0, TwipsToPixels(r.height, dpi)));
    };
    place(m_inBox, m_geometry.Input());
    place(m_build, m_geometry.Button());
    place(m_outBox, m_geometry.Output());
    m_inBox->setVisible(m_geometry.InputVisible());
    m_build->setVisible(m_geometry.ButtonVisible());
    m_outBox->setVisible(m_geometry.OutputVisible());
    if (m_toolbar) {
        // The toolbar spans the client's width and is 420 twips high: 28 pixels at 96 dpi.
        m_toolbar->setGeometry(0, 0, m_client->width(), TwipsToPixels(420, dpi));
    }
    m_client->update();
}

// ---- Building -------------------------------------------------------------------------------

void MainWindowImpl::BuildStereogram() {
    // The code word goes in as Windows-1252 bytes, one byte per character, and its byte count
    // becomes the period further down.
    const std::string word = platform::ToCp1252(m_codeWord);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The depth-map box's caret is read before the build and put back at the end, so the build
    // leaves it where it was.
    const std::size_t caret = m_inBox->SelStart();
    // The destructor restores the cursor on every way out, including an exception that RunGuarded
    // then reports.
    struct CursorRestore {
        ~CursorRestore() { QApplication::restoreOverrideCursor(); }
    } restore;

    engine::SeededRandom random(m_seed());
    m_document.Built(document::BuildStereogram(m_document.DepthMap(), word, random, m_viewing));
    // With no code word the period is the viewing choice. Otherwise it is the word's length, so a
    // five-character word gives 5.
    m_builtPeriod = word.empty() ? m_viewing.period : static_cast<int>(word.size());
    m_builtCrossed = m_viewing.crossed;
    // Must follow the two assignments above, because the guide dots are drawn from the period and
    // eye mode just stored.
    RefreshGuideDots();
    m_inBox->SetSelStart(caret);
}

// ---- Typing, overwrite and undo -------------------------------------------------------------

int MainWindowImpl::OnInputKey(int keyAscii) {
    // The document decides what the key does, given the current selection and the overwrite
    // toggle. The box's selection is changed only when the document moved it, and the returned
    // code (0 for none) is what the box types.
    const document::Selection now{m_inBox->SelStart(), m_inBox->SelLength()};
    const document::TypedKey typed = m_document.Typed(keyAscii, now, m_toggles.overwrite);
    if (typed.selection != now) {
        m_inBox->SetSelStart(typed.selection.start);
        m_inBox->SetSelLength(typed.selection.length);
    }
    return typed.code;
}

TextBox* MainWindowImpl::ActiveBox() const { return qobject_cast<TextBox*>(focusWidget()); }

// ---- Keys and close -------------------------------------------------------------------------

bool MainWindowImpl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the keypad flag may be set, so a keypad Insert counts too. Shift+Ins and Ctrl+Ins
        // stay free for Paste and Copy.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_Insert && plain &&
            (watched == this || watched == m_inBox || watched == m_outBox || watched == m_build)) {
            RunCommand(Command::Overwrite);
            // Consumed, so the box never applies Insert itself and overwrite follows only the
            // command's toggle.
            return true;
        }
    }
    // F1 over one of our own windows' controls or an open menu: the help topic of that place.
    // Claimed at the shortcut stage too, so the main window's F1 (the contents) stays out of it.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_F1 && plain) {
            auto* widget = static_cast<QWidget*>(watched);
            auto* menu = qobject_cast<QMenu*>(widget);
            const QWidget* window = widget->window();
            std::optional<platform::HelpTopic> topic;
            // Later matches win: the dialog the widget sits in decides first, then an open menu
            // overrides it with its active item.
            if (window == m_change) topic = platform::HelpTopic::ChangeLevel;
            if (window == m_about) topic = platform::HelpTopic::About;
            for (const QWidget* tools : std::initializer_list<const QWidget*>{
                     m_viewingDialog, m_exportDialog, m_wordsDialog, m_pictureDialog}) {
                if (window == tools) topic = platform::HelpTopic::Tools;
            }
            // HelpTopicOf always returns a topic, so any open menu claims F1, even with no active
            // item.
            if (menu) topic = HelpTopicOf(menu->activeAction());
            if (topic) {
                if (event->type() == QEvent::ShortcutOverride) {
                    // Accepting the override claims F1 before the shortcut stage, so the contents
                    // item's F1 does not fire and the KeyPress that follows reaches this branch.
                    event->accept();
                    return true;
                }
                if (menu) menu->close();
                ShowHelp(platform::HelpCommand::Context, *topic);
                return true;
            }
        }
    }
    // Places with no topic, such as the main window's own controls, fall through, so F1 there
    // reaches the contents item's shortcut.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindowImpl::closeEvent(QCloseEvent* event) {
    // The help viewer is told to quit before Exit, even if the close is then refused.
    ShowHelp(platform::HelpCommand::Quit);
    Exit();
    // The window closes only when Exit has ended the program. Otherwise the close is ignored and
    // the window stays open.
    if (m_ended) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindowImpl::RunGuarded(const std::function<void()>& command) {
    // Menu commands have no guard of their own; a failure (in practice, running out of memory
    // on a huge text) is reported instead of ending the program.
    try {
        // Only std::exception is caught; anything else thrown passes through.
        command();
    } catch (const std::exception& e) {
        Report(failure::Command(e.what()));
    }
}

void MainWindowImpl::Report(const Failure& failure) {
    // Every failure is shown as a critical message box with an OK button only.
    m_platform.MessageBox(this, failure.text, failure.title, platform::MessageIcon::Critical,
                          platform::MessageButtons::Ok);
}

bool MainWindowImpl::InputFits(std::size_t start, std::size_t length, std::string_view with) {
    // Measures the depth map as the edit would leave it, without applying the edit.
    return Fits(m_document.DepthMapSizeAfter(start, length, with), document::kWindowLimits);
}

bool MainWindowImpl::StereogramFits(std::size_t start, std::size_t length, std::string_view with) {
    return Fits(document::MeasureLinesAfter(m_document.Stereogram(), start, length, with),
                document::kStereogramLimits);
}

bool MainWindowImpl::Fits(const document::DepthMapSize& size, const document::DepthMapSize& limits) {
    // ExceededLimit gives the first limit broken, or nothing when the size fits.
    const auto limit = document::ExceededLimit(size, limits);
    if (!limit) return true;
    Report(failure::Limit(*limit, limits));
    return false;
}

bool MainWindowImpl::ReportSettingsWrite(const document::SettingsWrite& write, bool always) {
    using Outcome = document::SettingsWrite::Outcome;
    if (write.outcome == Outcome::Stored) {
        // A stored write re-arms reporting. With always false, three failed writes in a row report
        // only the first, and one success lets the next failure be reported again.
        m_settingsFailureReported = false;
        return true;
    }
    // A value the file cannot hold (a path with a line break) is simply not kept.
    if (write.outcome == Outcome::Refused) return false;
    if (m_settingsFailureReported && !always) return false;
    m_settingsFailureReported = true;
    const std::optional<QString> reason =
        write.outcome == Outcome::Locked ? std::nullopt
                                         : std::optional(QString::fromStdString(write.reason));
    Report(failure::SettingsNotStored(QFile::decodeName(m_settings.File().c_str()), reason));
    return false;
}

}  // namespace tiefbild::ui
