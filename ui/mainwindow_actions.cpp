// Menus, toolbar and captions: every command is created here once, with its menu item,
// shortcut and toolbar button. The four toggles keep their state in the item's check mark;
// the toolbar's pressed look is copied from it and never kept anywhere else.
#include "ui/mainwindow.h"
#include "ui/windowtools.h"

#include "text/strings.h"
#include "ui/aboutbox.h"
#include "ui/changeleveldialog.h"
#include "ui/textbox.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace tiefbild::ui {

namespace {


// One toolbar slot. Rows with a null key become separators. A non-null checkItem makes the button
// checkable and a mirror of that item's check mark.
struct ButtonSpec {
    const char* key;      // nullptr for a separator
    int tooltip;          // text number
    const char* checkItem;  // the item whose check mark the button shows pressed
};

// The rows' order is the toolbar's order from left to right. Four rows name a check item, and the
// tooltip numbers index the program's text table.
constexpr ButtonSpec kButtons[] = {
    {"new", 42, nullptr},   {"open", 43, nullptr},        {"save", 44, nullptr},
    {nullptr, 0, nullptr},  {"steps", 45, "SUB_Pr_Step"}, {"tiefbild", 46, "SUB_Pr_3d"},
    {"print", 47, nullptr}, {"prop", 48, nullptr},        {nullptr, 0, nullptr},
    {"cut", 49, nullptr},   {"copy", 50, nullptr},        {"paste", 51, nullptr},
    {nullptr, 0, nullptr},  {"undo", 52, nullptr},        {nullptr, 0, nullptr},
    {"ebene", 53, nullptr}, {"redo", 54, nullptr},        {"up", 55, nullptr},
    {"down", 56, nullptr},  {nullptr, 0, nullptr},        {"code", 57, "SUB_Wort"},
    {"ins", 58, "SUB_Insert"}, {nullptr, 0, nullptr},     {"help", 59, nullptr},
    {"info", 60, nullptr},
};

// Item name -> text number of its caption, and the suffix some captions carry.
struct CaptionSpec {
    // The suffix is appended after the translated text. Its tab puts the key name in the menu's
    // shortcut column.
    const char* name;
    int text;
    const char* suffix;
};

// ApplyCaptions looks up each name here without a null check, so every name must have been created
// by CreateActions first.
constexpr CaptionSpec kItemCaptions[] = {
    {"SUB_Neu", 2, ""},         {"SUB_öffnen", 3, ""},      {"SUB_Save", 4, ""},
    {"SUB_Save_as", 5, ""},     {"SUB_PageProp", 6, ""},    {"SUB_Pr_Step", 7, ""},
    {"SUB_Pr_3d", 8, ""},       {"SUB_Druck", 9, ""},       {"SUB_Ende", 10, "\tAlt+F4"},
    {"SUB_Undo", 12, ""},       {"SUB_cut", 13, ""},        {"SUB_Copy", 14, ""},
    {"SUB_Paste", 15, ""},      {"SUB_Del", 16, ""},        {"SUB_Mark", 17, ""},
    {"SUB_Higher", 19, ""},     {"SUB_Deeper", 20, ""},     {"SUB_Ändern", 21, ""},
    {"SUB_Wiederholen", 22, ""}, {"SUB_Wort", 23, ""},      {"SUB_Insert", 24, "\tIns"},
    {"SUB_Hilfe", 26, ""},      {"SUB_UseHelp", 27, ""},    {"SUB_Info", 28, ""},
};

// Menu titles, including the language submenu inside Options.
constexpr CaptionSpec kMenuCaptions[] = {
    {"MNU_Datei", 1, ""}, {"MNU_edit", 11, ""},    {"MNU_Optionen", 18, ""},
    {"SUB_Sprache", 82, ""}, {"MNU_Hilfe", 25, ""},
};

}  // namespace

QAction* MainWindow::Item(const QString& name) const {
    const auto it = m_items.find(name);
    // An unknown name gives nullptr. The same holds for Menu and ToolbarButton below.
    return it == m_items.end() ? nullptr : it->second;
}

QMenu* MainWindow::Menu(const QString& name) const {
    const auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

QToolButton* MainWindow::ToolbarButton(const QString& key) const {
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

QAction* MainWindow::AddItem(QMenu* menu, const QString& name, const QString& caption,
                             const QKeySequence& shortcut, std::function<void()> command) {
    // WindowShortcut lets the key act wherever focus is inside this window. Registering under an
    // existing name replaces the earlier entry in the lookup.
    auto* item = new QAction(caption, this);
    item->setObjectName(name);
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::WindowShortcut);
    connect(item, &QAction::triggered, this, [this, item, command = std::move(command)] {
        // A checkable item flips its own mark before we hear of it; the commands decide the
        // mark themselves, so put it back first.
        if (item->isCheckable()) SetChecked(item, !item->isChecked());
        // Runs under RunGuarded, so a failing menu command or shortcut is reported.
        RunGuarded(command);
    });
    menu->addAction(item);
    m_items[name] = item;
    return item;
}

void MainWindow::AddSeparator(QMenu* menu, const QString& name) {
    QAction* bar = menu->addSeparator();
    bar->setObjectName(name);
    // Separators are registered by name as well, so one can be found and hidden later.
    m_items[name] = bar;
}

void MainWindow::SetChecked(QAction* item, bool checked) {
    // Every check change resyncs the toolbar, so a button's pressed look never drifts from its
    // item.
    item->setChecked(checked);
    SyncPressedLook();
}

void MainWindow::SetButtonEnabled(const QString& key, bool enabled) {
    if (QToolButton* b = ToolbarButton(key)) b->setEnabled(enabled);
}

void MainWindow::SetButtonPressed(const QString& key, bool pressed) {
    if (QToolButton* b = ToolbarButton(key)) b->setChecked(pressed);
}

void MainWindow::SyncPressedLook() {
    // Copies each mirrored item's check mark to its button. A row whose item or button is missing
    // is skipped.
    for (const ButtonSpec& spec : kButtons) {
        if (!spec.key || !spec.checkItem) continue;
        if (QAction* item = Item(QString::fromUtf8(spec.checkItem))) {
            SetButtonPressed(QString::fromUtf8(spec.key), item->isChecked());
        }
    }
}

void MainWindow::CreateActions() {
    // The order of these calls sets the menus' order on the menu bar.
    CreateFileActions();
    CreateEditActions();
    CreateOptionsActions();
    CreateHelpActions();
}

void MainWindow::CreateFileActions() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    m_menus[QStringLiteral("MNU_Datei")] = file;
    // Another copy of the program may have opened files since: the list is read afresh.
    connect(file, &QMenu::aboutToShow, this, [this] {
        // The settings are reloaded before the list is rebuilt, because another copy of the
        // program may have changed them.
        m_settings.Reload();
        RefreshRecentMenu();
    });
    AddItem(file, "SUB_Neu", "&Neu", Qt::Key_F5, [this] { NewDocument(); });
    AddItem(file, "SUB_öffnen", "Ö&ffnen...", Qt::Key_F6, [this] { OpenDocument(); });
    AddItem(file, "SUB_Save", "&Speichern", Qt::Key_F7, [this] { SaveDocument(); });
    AddItem(file, "SUB_Save_as", "Speichern &unter...", {}, [this] { SaveDocumentAs(); });
    AddSeparator(file, "SUB_bar");
    AddItem(file, "SUB_PageProp", "Seite ein&richten...", {}, [this] { PrintSetup(); });
    AddSeparator(file, "SUB_bar8");
    // Checkable items start unchecked. Only the overwrite item below starts checked, matching the
    // Toggles default.
    AddItem(file, "SUB_Pr_Step", "S&tufen Drucken", {}, [this] { TogglePrintSteps(); })
        ->setCheckable(true);
    AddItem(file, "SUB_Pr_3d", "&Tiefbild Drucken", {}, [this] { TogglePrintStereogram(); })
        ->setCheckable(true);
    AddItem(file, "SUB_Druck", "&Drucken...", Qt::Key_F8, [this] { PrintDocument(); });
    AddSeparator(file, "SUB_bar10");
    // This bar and the four recent-file items start hidden. The list is rebuilt each time the menu
    // opens.
    Item("SUB_bar10")->setVisible(false);
    for (int i = 0; i < 4; ++i) {
        // Items are named SUB_Recent(1) to (4) and pass i + 1, so OpenRecent gets numbers 1 to 4
        // while m_recent is indexed 0 to 3.
        m_recent[i] = AddItem(file, QStringLiteral("SUB_Recent(%1)").arg(i + 1), QString(), {},
                              [this, i] { OpenRecent(i + 1); });
        m_recent[i]->setVisible(false);
    }
    AddSeparator(file, "SUB_bar1");
    AddItem(file, "SUB_Ende", "B&eenden", {}, [this] { ExitProgram(); });
}

void MainWindow::CreateEditActions() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    m_menus[QStringLiteral("MNU_edit")] = edit;
    // The Edit items' state is worked out each time the menu opens, since it depends on the
    // focused box and the clipboard.
    connect(edit, &QMenu::aboutToShow, this, [this] { EvaluateEditMenu(); });
    AddItem(edit, "SUB_Undo", "&Rückgängig", QKeySequence(Qt::ALT | Qt::Key_Backspace),
            [this] { Undo(); });
    AddSeparator(edit, "SUB_bar2");
    AddItem(edit, "SUB_cut", "&Ausschneiden", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
            [this] { CutSelection(); });
    AddItem(edit, "SUB_Copy", "&Kopieren", QKeySequence(Qt::CTRL | Qt::Key_Insert),
            [this] { CopySelection(); });
    AddItem(edit, "SUB_Paste", "&Einfügen", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
            [this] { PasteClipboard(); });
    AddItem(edit, "SUB_Del", "&Löschen", Qt::Key_Delete, [this] { DeleteSelection(); });
    AddSeparator(edit, "SUB_bar3");
    AddItem(edit, "SUB_Mark", "Alles &Markieren", {}, [this] { SelectAllText(); });
}

void MainWindow::CreateOptionsActions() {
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Optionen"));
    m_menus[QStringLiteral("MNU_Optionen")] = options;
    AddItem(options, "SUB_Higher", "Er&höhen", Qt::Key_F11, [this] { Lift(); });
    AddItem(options, "SUB_Deeper", "Ver&tiefen", Qt::Key_F12, [this] { Deepen(); });
    AddSeparator(options, "SUB_bar5");
    AddItem(options, "SUB_Ändern", "&Ebene Ändern...", {}, [this] { OpenChangeLevel(); });
    AddItem(options, "SUB_Wiederholen", "Wiederhole&n", Qt::Key_F9, [this] { RepeatLevelChange(); });
    AddSeparator(options, "SUB_bar6");
    AddItem(options, "SUB_Wort", "Mit &Wort verschlüsseln...", {}, [this] { ChooseCodeWord(); })
        ->setCheckable(true);
    AddSeparator(options, "SUB_bar4");
    QAction* insert =
        AddItem(options, "SUB_Insert", "Überschreiben", {}, [this] { ToggleOverwrite(); });
    insert->setCheckable(true);
    // Set directly rather than through SetChecked. CreateToolbar's final sync gives the button its
    // pressed look.
    insert->setChecked(true);
    AddSeparator(options, "SUB_bar9");
    QMenu* language = options->addMenu(QStringLiteral("&Sprache"));
    m_menus[QStringLiteral("SUB_Sprache")] = language;
    // Both language items start unchecked.
    AddItem(language, "SUB_Deu", "&Deutsch", {}, [this] { ChooseGerman(); })->setCheckable(true);
    AddItem(language, "SUB_Eng", "&English", {}, [this] { ChooseEnglish(); })->setCheckable(true);
}

void MainWindow::CreateHelpActions() {
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    m_menus[QStringLiteral("MNU_Hilfe")] = help;
    AddItem(help, "SUB_Hilfe", "&Hilfe", Qt::Key_F1, [this] { ShowHelpContents(); });
    AddItem(help, "SUB_UseHelp", "Hilfe ben&utzen", {}, [this] { ShowHelpOnHelp(); });
    AddSeparator(help, "SUB_bar7");
    AddItem(help, "SUB_Info", "&Info", {}, [this] { ShowAbout(); });
}

void MainWindow::CreateToolbar() {
    // A child of the client area rather than a main-window toolbar, so ApplyGeometry places it
    // over the top strip.
    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    for (const ButtonSpec& spec : kButtons) {
        if (!spec.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf8(spec.key);
        auto* button = new QToolButton(m_toolbar);
        button->setObjectName(key);
        button->setIcon(QIcon(QStringLiteral(":/toolbar/%1.svg").arg(key)));
        button->setFixedSize(24, 22);
        button->setAutoRaise(true);
        // Checkable exactly for the rows that mirror a check mark.
        button->setCheckable(spec.checkItem != nullptr);
        button->setToolTip(QString::fromUtf8(text::Entry(spec.tooltip)));
        connect(button, &QToolButton::clicked, this, [this, key] { OnToolbarButton(key); });
        m_toolbar->addWidget(button);
        m_buttons[key] = button;
    }
    // These seven start disabled.
    for (const char* key : {"steps", "tiefbild", "print", "ebene", "redo", "down", "up"}) {
        SetButtonEnabled(QString::fromUtf8(key), false);
    }
    SyncPressedLook();
}

void MainWindow::OnToolbarButton(const QString& key) {
    // Built on the first click and kept for the program's life. Undo maps to ToolbarUndo, not the
    // menu's Undo.
    static const std::map<QString, std::function<void(MainWindow&)>> kCommands = {
        {"new", &MainWindow::NewDocument},
        {"open", &MainWindow::OpenDocument},
        {"save", &MainWindow::SaveDocument},
        {"steps", &MainWindow::TogglePrintSteps},
        {"tiefbild", &MainWindow::TogglePrintStereogram},
        {"print", &MainWindow::PrintDocument},
        {"prop", &MainWindow::PrintSetup},
        {"cut", &MainWindow::CutSelection},
        {"copy", &MainWindow::CopySelection},
        {"paste", &MainWindow::PasteClipboard},
        {"undo", &MainWindow::ToolbarUndo},
        {"ebene", &MainWindow::OpenChangeLevel},
        {"redo", &MainWindow::RepeatLevelChange},
        {"up", &MainWindow::Lift},
        {"down", &MainWindow::Deepen},
        {"code", &MainWindow::ChooseCodeWord},
        {"ins", &MainWindow::ToggleOverwrite},
        {"help", &MainWindow::ShowHelpContents},
        {"info", &MainWindow::ShowAbout},
    };
    // A click flips a checkable button by itself; the button shows the command's outcome
    // only, so undo the flip before the command runs (and perhaps opens a dialog).
    SyncPressedLook();
    const auto it = kCommands.find(key);
    // A key missing from the map runs nothing. The two syncs still run.
    if (it != kCommands.end()) {
        // A command started from the toolbar that fails ends silently.
        try {
            // Every exception is swallowed here, so a toolbar command never reports a failure.
            it->second(*this);
        } catch (...) {
        }
    }
    // Resyncs after the command, which may have changed a check mark through SetChecked.
    SyncPressedLook();
}

void MainWindow::ApplyCaptions() {
    for (const CaptionSpec& c : kMenuCaptions) {
        // Menu and Item results are used without a null check, so every name in both caption
        // tables must already exist.
        Menu(QString::fromUtf8(c.name))->setTitle(T(c.text));
    }
    for (const CaptionSpec& c : kItemCaptions) {
        Item(QString::fromUtf8(c.name))->setText(T(c.text) + QString::fromUtf8(c.suffix));
    }
    m_bild->setText(T(41));
    for (const ButtonSpec& spec : kButtons) {
        if (spec.key) ToolbarButton(QString::fromUtf8(spec.key))->setToolTip(T(spec.tooltip));
    }
    m_inBox->setToolTip(T(61));
    m_outBox->setToolTip(T(62));
    // The two dialogs made at start-up take the new language as well.
    m_change->ApplyCaptions();
    m_about->ApplyCaptions();
}

}  // namespace tiefbild::ui
