// What a screen reader finds in the windows, read through Qt's accessibility interface as the
// AT-SPI bridge reads it: every control the keyboard can reach has a name in the running
// language, the toolbar buttons say their command and offer the tooltip, and the About box's
// links are reached with Tab and opened with Enter.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/helpviewer.h"
#include "tests/ui/mainwindow_fixture.h"
#include "text/strings.h"
#include "ui/accessiblenames.h"

namespace tiefbild::test {
namespace {

TEST(AccessibleNames, CaptionsLoseTheMarksForTheEye) {
    const struct {
        const char* caption;
        const char* plain;
    } plainCases[] = {
        {"&New", "New"},
        {"Ö&ffnen...", "Öffnen"},
        {"Save &as...", "Save as"},
        {"Code with a &Word…", "Code with a Word"},
        {"Fish && Chips", "Fish & Chips"},
        {"&&&Both", "&Both"},
        {"Info", "Info"},
        {"", ""},
    };
    for (const auto& c : plainCases) {
        EXPECT_EQ(ui::PlainCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.plain))
            << c.caption;
    }
    const struct {
        const char* caption;
        const char* unspaced;
    } spacedCases[] = {
        {"M a k e   T i e f b i l d", "Make Tiefbild"},
        {"T i e f b i l d   e r s t e l l e n", "Tiefbild erstellen"},
        {"Make Tiefbild", "Make Tiefbild"},  // not letter-spaced: left alone
        {"a b", "ab"},
        {"Ebene 2", "Ebene 2"},
    };
    for (const auto& c : spacedCases) {
        EXPECT_EQ(ui::UnspacedCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.unspaced))
            << c.caption;
    }
}

struct Found {
    std::string name, description, role, object;
};

// Every control of the tree under `top` that takes the keyboard focus and is shown, keyed by
// the object name of its widget.
std::vector<Found> FocusableControls(QWidget* top) {
    std::vector<Found> found;
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(top)};
    while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !node->isValid()) continue;
        const QAccessible::State state = node->state();
        if (state.focusable && !state.invisible && !state.offscreen) {
            QObject* object = node->object();
            found.push_back(
                {node->text(QAccessible::Name).toStdString(),
                 node->text(QAccessible::Description).toStdString(),
                 QAccessible::staticMetaObject
                     .enumerator(QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                     .valueToKey(node->role()),
                 object ? object->objectName().toStdString() : std::string()});
        }
        for (int i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
    }
    return found;
}

void ExpectAllNamed(const std::vector<Found>& controls, const char* where) {
    EXPECT_GE(controls.size(), 3u) << where;
    for (const Found& c : controls) {
        EXPECT_FALSE(c.name.empty())
            << where << ": the " << c.role << " '" << c.object << "' has no name";
    }
}

std::map<std::string, Found> ByObject(const std::vector<Found>& controls) {
    std::map<std::string, Found> by;
    for (const Found& c : controls) by[c.object] = c;
    return by;
}

struct LanguageCase {
    const char* setting;
    std::map<std::string, std::string> names;  // object name -> expected accessible name
    std::map<std::string, std::string> descriptions;
};

const LanguageCase kLanguages[] = {
    {"100",
     {{"InBox", "Depth map"},
      {"OutBox", "Stereogram"},
      {"Bild", "Make Tiefbild"},
      {"new", "New"},
      {"open", "Open"},
      {"steps", "Print Steps"},
      {"tiefbild", "Print Tiefbild"},
      {"ins", "Superscribe"},
      {"code", "Code with a Word"},
      {"help", "Help"},
      {"info", "Info"}},
     {{"InBox", "Enter the steps here (0-9)"},
      {"open", "Open... (F6)"},
      {"ins", "Superscribe (Ins)"}}},
    {"0",
     {{"InBox", "Tiefenkarte"},
      {"OutBox", "Stereogramm"},
      {"Bild", "Tiefbild erstellen"},
      {"open", "Öffnen"},
      {"up", "Erhöhen"},
      {"help", "Hilfe"}},
     {{"OutBox", "Hier erscheint der verschlüsselte Tiefbild"}, {"up", "Erhöhen (F11)"}}},
};

class AccessibleWindow : public MainWindowTest {
protected:
    void SetUp() override {}  // each test starts the window in its language

    // What a screen reader finds for a command's menu item.
    QAccessibleInterface* AccessibleItem(ui::Command command) {
        QAction& action = Item(command);
        for (QObject* owner : action.associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(owner)) {
                return QAccessible::queryAccessibleInterface(menu)->child(
                    static_cast<int>(menu->actions().indexOf(&action)));
            }
        }
        return nullptr;
    }
};

// A caption as a menu shows it: the access key's mark gone, "&&" one "&", the rest as it is.
QString WithoutAccessMarks(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

TEST_F(AccessibleWindow, EveryFocusableControlOfTheMainWindowIsNamedInItsLanguage) {
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.setting);
        SetLanguageSetting(language.setting);
        Start({});
        const std::vector<Found> controls = FocusableControls(window.get());
        ExpectAllNamed(controls, "main window");
        const auto by = ByObject(controls);
        for (const auto& [object, name] : language.names) {
            ASSERT_TRUE(by.count(object)) << object << " is not a focusable control";
            EXPECT_EQ(by.at(object).name, name) << object;
        }
        for (const auto& [object, description] : language.descriptions) {
            EXPECT_EQ(by.at(object).description, description) << object;
        }
        // All nineteen toolbar buttons are there, each with a name of its own.
        std::map<std::string, int> toolbarNames;
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
            if (button->parentWidget()->objectName() != QLatin1String("Toolbar")) continue;
            if (!button->isVisible()) continue;
            ++toolbarNames[by.count(button->objectName().toStdString())
                               ? by.at(button->objectName().toStdString()).name
                               : std::string()];
        }
        int buttons = 0;
        for (const auto& [name, count] : toolbarNames) {
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(count, 1) << "'" << name << "' names " << count << " toolbar buttons";
            buttons += count;
        }
        EXPECT_EQ(buttons, 19);
    }
}

TEST_F(AccessibleWindow, TheDialogsControlsAreNamedWhenOpenedFromTheMenu) {
    const struct {
        const char* setting;
        const char* single;
        const char* multiple;
    } cases[] = {
        {"100", "Change Level in Level", "Lift or deepen all levels above or below a level"},
        {"0", "Ebene ändern in Ebene",
         "Alle Ebenen über oder unter einer Ebene erhöhen oder vertiefen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        SetLanguageSetting(c.setting);
        Start({});
        In().SetText("1234");
        std::vector<Found> change;
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            // Both mode options take the focus once chosen: look at the tree with each.
            for (const char* option : {"Einzeln", "Mehrere"}) {
                QTest::mouseClick(d.findChild<QWidget*>(QString::fromUtf8(option)), Qt::LeftButton,
                                  Qt::NoModifier, QPoint(2, 2));
                const auto found = FocusableControls(&d);
                change.insert(change.end(), found.begin(), found.end());
            }
            QTest::mouseClick(d.findChild<QWidget*>(QStringLiteral("Abbrechen")), Qt::LeftButton);
        });
        Choose(ui::Command::ChangeLevel);
        ExpectAllNamed(change, "change-level dialog");
        const auto changeBy = ByObject(change);
        ASSERT_TRUE(changeBy.count("Einzeln") && changeBy.count("Mehrere"));
        EXPECT_EQ(changeBy.at("Einzeln").name, c.single);
        EXPECT_EQ(changeBy.at("Mehrere").name, c.multiple);
        for (const char* box : {"Ebene1", "Ebene2", "Ebene3"}) EXPECT_TRUE(changeBy.count(box));

        std::vector<Found> about;
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            about = FocusableControls(&d);
            d.accept();
        });
        Choose(ui::Command::About);
        ExpectAllNamed(about, "About box");
        const auto aboutBy = ByObject(about);
        ASSERT_TRUE(aboutBy.count("email")) << "the mail link takes no focus";
        ASSERT_TRUE(aboutBy.count("Homepage")) << "the web link takes no focus";
        EXPECT_EQ(aboutBy.at("email").name, "E-Mail: tiefbild@example.org");
        EXPECT_EQ(aboutBy.at("Homepage").name, "Homepage: https://tiefbild.example.org");
        EXPECT_EQ(aboutBy.at("email").role, "Link");
        EXPECT_EQ(aboutBy.at("Homepage").role, "Link");
    }
}

// Every window the program shows, found as the desktop finds them (the application's top-level
// windows), is a window or dialog to a screen reader, with a name, and names every control the
// keyboard reaches: the main window, the change-level dialog, the About box and the help window.
TEST_F(AccessibleWindow, EveryTopLevelWindowAndItsFocusableControlsAreNamed) {
    QTemporaryDir pages;
    ASSERT_TRUE(pages.isValid());
    QFile page(pages.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        "<html><head><title>Tiefbild Help</title></head><body>"
        "<p><a href=\"index.html\">Contents</a></p></body></html>");
    page.close();
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.setting);
        SetLanguageSetting(language.setting);
        Start({});
        In().SetText("1234");
        // The help window as the real platform shows it (the scripted one shows none).
        platform::HelpViewer help;
        help.SetHome(page.fileName());
        help.Open(page.fileName());
        help.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));

        std::set<const QWidget*> swept;
        const auto sweep = [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible() || top->windowType() == Qt::Popup ||
                    top->windowType() == Qt::ToolTip || top->windowType() == Qt::Desktop) {
                    continue;
                }
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(top);
                ASSERT_NE(face, nullptr);
                const std::string name = face->text(QAccessible::Name).toStdString();
                SCOPED_TRACE(name + " (" + top->metaObject()->className() + ")");
                EXPECT_FALSE(name.empty());
                EXPECT_TRUE(face->role() == QAccessible::Window ||
                            face->role() == QAccessible::Dialog)
                    << "role " << face->role();
                ExpectAllNamed(FocusableControls(top), name.c_str());
                swept.insert(top);
            }
        };
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            sweep();
            d.hide();
        });
        Choose(ui::Command::ChangeLevel);
        Choose(ui::Command::About);
        sweep();
        EXPECT_TRUE(swept.count(window.get()));
        EXPECT_TRUE(swept.count(&help));
        EXPECT_TRUE(swept.count(window->findChild<QDialog*>(QStringLiteral("Change"))));
        EXPECT_TRUE(swept.count(window->findChild<QDialog*>(QStringLiteral("InfoForm"))));
        // The help window's buttons say what they do, in the window's language.
        const auto helpBy = ByObject(FocusableControls(&help));
        const struct {
            const char* button;
            text::Text words;
        } buttons[] = {{"Back", text::Text::HelpBack},
                       {"Forward", text::Text::HelpForward},
                       {"Home", text::Text::HelpHome},
                       {"HelpPage", text::Text::HelpPage}};
        for (const auto& b : buttons) {
            ASSERT_TRUE(helpBy.count(b.button)) << b.button << " is not a focusable control";
            EXPECT_EQ(helpBy.at(b.button).name, text::Entry(b.words)) << b.button;
        }
    }
}

// Tab from OK reaches both links; Space on one opens it and the box stays. Enter closes the box
// wherever the focus is, a link included, and opens nothing.
TEST_F(AccessibleWindow, TheAboutLinksOpenWithSpaceAndEnterClosesTheBox) {
    SetLanguageSetting("100");
    Start({});
    const struct {
        Qt::Key key;
        bool opens;
    } keys[] = {{Qt::Key_Space, true}, {Qt::Key_Return, false}, {Qt::Key_Enter, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        std::vector<std::string> reached;
        bool stayedOpen = false;
        platform.shellTargets.clear();
        window->SetModalRunner([&](QDialog& d) {
            d.show();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            // The box opens with OK in focus; Tab goes on from there.
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                reached.push_back(d.focusWidget() ? d.focusWidget()->objectName().toStdString()
                                                  : std::string());
                if (reached.back() == "Homepage") break;
            }
            QTest::keyClick(d.focusWidget(), k.key);
            stayedOpen = d.isVisible();
            d.hide();
        });
        Choose(ui::Command::About);
        ASSERT_FALSE(reached.empty());
        EXPECT_NE(std::find(reached.begin(), reached.end(), "email"), reached.end())
            << reached.back();
        ASSERT_EQ(reached.back(), "Homepage");
        EXPECT_EQ(stayedOpen, k.opens);
        if (k.opens) {
            ASSERT_EQ(platform.shellTargets.size(), 1u);
            EXPECT_EQ(platform.shellTargets.front(),
                      QStringLiteral("https://tiefbild.example.org"));
        } else {
            EXPECT_TRUE(platform.shellTargets.empty());
        }
    }
}

// One Tab to the mail link, then Enter at each opening: the box closes each time and the mail
// program never starts, as each opening starts again at OK.
TEST_F(AccessibleWindow, EnterAtEachOpeningOfTheAboutBoxStartsNoMail) {
    SetLanguageSetting("100");
    Start({});
    std::vector<std::string> focusAtOpening;
    std::vector<bool> closed;
    bool tabbed = false;
    window->SetModalRunner([&](QDialog& d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        focusAtOpening.push_back(d.focusWidget() ? d.focusWidget()->objectName().toStdString()
                                                 : std::string());
        if (!tabbed) {
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget()->objectName(), QStringLiteral("email"));
            tabbed = true;
        }
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
        closed.push_back(!d.isVisible());
        d.hide();
    });
    for (int i = 0; i < 4; ++i) Choose(ui::Command::About);
    EXPECT_TRUE(platform.shellTargets.empty()) << platform.shellTargets.size() << " links opened";
    EXPECT_EQ(closed, std::vector<bool>(4, true));
    EXPECT_EQ(focusAtOpening, std::vector<std::string>(4, "OK"));
}

// A menu item's accessible name is its text, without the access key's mark and without the key
// the text shows after a tab; that key is the item's shortcut (its accelerator) instead.
TEST_F(AccessibleWindow, MenuItemsAreNamedByTheirTextAndTheKeyIsTheirShortcut) {
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.setting);
        SetLanguageSetting(language.setting);
        Start({});
        int items = 0;
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            QMetaObject::invokeMethod(menu, "aboutToShow");
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface* item = list->child(i);
                ASSERT_NE(item, nullptr);
                auto* action = qobject_cast<QAction*>(item->object());
                if (action == nullptr || action->isSeparator() || !action->isVisible()) continue;
                ++items;
                const QString name = item->text(QAccessible::Name);
                const QString shown = action->text();
                SCOPED_TRACE(shown.toStdString());
                EXPECT_FALSE(name.isEmpty());
                EXPECT_FALSE(name.contains(u'\t'));
                EXPECT_EQ(name, WithoutAccessMarks(shown.section(u'\t', 0, 0)));
                if (shown.contains(u'\t')) {
                    EXPECT_EQ(item->text(QAccessible::Accelerator), shown.section(u'\t', 1));
                }
                EXPECT_EQ(item->role(), QAccessible::MenuItem);
            }
        }
        EXPECT_GE(items, 25);
        // The two items whose key is part of their text.
        EXPECT_EQ(AccessibleItem(ui::Command::Exit)->text(QAccessible::Accelerator), "Alt+F4");
        EXPECT_EQ(AccessibleItem(ui::Command::Overwrite)->text(QAccessible::Accelerator), "Ins");
        EXPECT_EQ(
            AccessibleItem(ui::Command::Overwrite)->text(QAccessible::Name),
            WithoutAccessMarks(QString::fromStdString(text::Entry(text::Text::SuperscribeItem))));
    }
}

}  // namespace
}  // namespace tiefbild::test
