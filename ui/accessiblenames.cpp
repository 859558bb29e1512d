/*
 * Turns control captions into the names a screen reader speaks: access-key marks and a trailing
 * ellipsis are dropped, and letter-spaced words are joined up again. WithoutAccessMarks serves
 * both PlainCaption and the menu items' Name text. MenuItemFactory gives each action that sits in
 * a menu a MenuItemAccessible, and NameMenuItemsWithoutTheirKeys registers that factory with the
 * toolkit. Each item interface holds guarded pointers to its menu and action, so it reports itself
 * invalid once either is destroyed.
 */
#include "ui/accessiblenames.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

namespace tiefbild::ui {

namespace {

// A caption with its access key's mark taken out, "&&" kept as one "&", as a menu shows it.
QString WithoutAccessMarks(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone '&' is dropped and the next character kept, so "Ö&ffnen" gives "Öffnen". "&&"
        // gives one '&', and skipping the second '&' stops it from being read as a mark: "Fish &&
        // Chips" gives "Fish & Chips". A '&' at the very end is dropped.
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

}  // namespace

QString PlainCaption(const QString& caption) {
    // Trimmed before the ellipsis test so "Save &as... " still loses its dots, and again after it
    // so a blank before the dots goes too: "Open ..." becomes "Open". At most one ellipsis form is
    // removed.
    QString plain = WithoutAccessMarks(caption).trimmed();
    if (plain.endsWith(QStringLiteral("..."))) {
        plain.chop(3);
    } else if (plain.endsWith(QChar(0x2026))) {
        plain.chop(1);
    }
    return plain.trimmed();
}

QString UnspacedCaption(const QString& caption) {
    // Two or more blanks part words. A letter-spaced word is single non-blank characters, each
    // parted by exactly one blank.
    static const QRegularExpression kWordGap(QStringLiteral("\\s{2,}"));
    static const QRegularExpression kSpacedLetters(QStringLiteral("^\\S( \\S)+$"));
    // "M a k e   T i e f b i l d" splits into "M a k e" and "T i e f b i l d"; both match and lose
    // their blanks, and the join gives "Make Tiefbild". In any caption, a run of blanks comes back
    // as one blank.
    QStringList words = caption.trimmed().split(kWordGap, Qt::SkipEmptyParts);
    for (QString& word : words) {
        if (kSpacedLetters.match(word).hasMatch()) word.remove(QLatin1Char(' '));
    }
    return words.join(QLatin1Char(' '));
}

namespace {

// An item of a drop-down menu as a screen reader meets it, the same as the toolkit's own but for
// its name and shortcut: a key written after a tab in the text is the shortcut, not the name.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    // QPointer turns null when its object is destroyed, so the item is valid only while both its
    // menu and its action exist.
    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_menu);
    }
    QAccessibleInterface* child(int index) const override {
        // A submenu is the item's only child, always at index 0.
        return index == 0 && Submenu() ? QAccessible::queryAccessibleInterface(Submenu()) : nullptr;
    }
    int childCount() const override { return Submenu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && Submenu() && child->object() == Submenu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QRect rect() const override {
        if (!isValid()) return {};
        // actionGeometry is in the menu's own coordinates; the top left is mapped to the screen
        // because an accessible rectangle is global.
        const QRect at = m_menu->actionGeometry(m_action);
        return {m_menu->mapToGlobal(at.topLeft()), at.size()};
    }
    QAccessible::Role role() const override {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text kind) const override {
        if (!m_action) return {};
        const QString shown = m_action->text();
        // The name is the text before the first tab, with access marks removed. Without a tab,
        // left(-1) yields the whole text. The accelerator is what follows the tab, or else the
        // action's own shortcut. For "E&xit\tAlt+F4" this gives Name "Exit" and Accelerator
        // "Alt+F4".
        const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
        switch (kind) {
            case QAccessible::Name:
                return WithoutAccessMarks(shown.left(tab));
            case QAccessible::Accelerator:
                if (tab >= 0) return shown.mid(tab + 1).trimmed();
                return m_action->shortcut().toString(QKeySequence::NativeText);
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (!m_menu->isVisible() || !m_action->isVisible()) state.invisible = true;
        if (m_menu->activeAction() == m_action) state.focused = true;
        // Hot tracking follows the style's hint for menus, not where the pointer is.
        if (m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking)) state.hotTracked = true;
        if (m_action->isSeparator() || !m_action->isEnabled()) {
            state.disabled = true;
        } else {
            state.focusable = true;
        }
        if (m_action->isCheckable()) state.checkable = true;
        if (m_action->isChecked()) state.checked = true;
        if (Submenu()) state.hasPopup = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        // An enabled item that is not a separator offers exactly one action: show-menu for a
        // submenu, press otherwise. Since doAction checks this list first, it does nothing for
        // disabled items and separators.
        if (!isValid() || !m_action->isEnabled() || m_action->isSeparator()) return {};
        return Submenu() ? QStringList{showMenuAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override {
        if (!actionNames().contains(name)) return;
        if (Submenu()) {
            // A submenu item is made the menu's active action rather than triggered.
            m_menu->setActiveAction(m_action);
        } else {
            m_action->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const QString key = text(QAccessible::Accelerator);
        // Only the press action has a key binding, the accelerator text, e.g. "Alt+F4" for
        // "E&xit\tAlt+F4".
        return name == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }

private:
    QMenu* Submenu() const { return m_action ? m_action->menu() : nullptr; }

    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// The toolkit asks this factory for each object it needs an interface for. Only a QAction
// associated with a menu gets a MenuItemAccessible, for the first menu found among its associated
// objects. Any other object returns null, which leaves it to the toolkit's other factories.
QAccessibleInterface* MenuItemFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QAction")) return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    if (action == nullptr) return nullptr;
    for (QObject* owner : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) return new MenuItemAccessible(menu, action);
    }
    return nullptr;
}

}  // namespace

void NameMenuItemsWithoutTheirKeys() {
    // The static's initialiser runs the lambda only on the first call, so repeated calls install
    // the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(MenuItemFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tiefbild::ui
