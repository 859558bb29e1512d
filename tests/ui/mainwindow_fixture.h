// A real main window over a scripted platform and a settings file in a temporary directory,
// started as the program starts it.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "document/document.h"
#include "document/settings.h"
#include "platform/codec.h"
#include "tests/ui/controls.h"
#include "tests/ui/fakeplatform.h"
#include "ui/changeleveldialog.h"
#include "ui/layout.h"
#include "ui/textbox.h"
#include "ui/window.h"

namespace tiefbild::test {

// What an input method delivers when a dead key or compose sequence is finished.
inline void Commit(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }

    void Start(const QStringList& arguments, bool expectRunning = true) {
        ASSERT_TRUE(m_dir.isValid());
        window.reset();
        settings = std::make_unique<document::Settings>(Path("tiefbild.ini").toStdString());
        if (!m_language.empty()) settings->WriteSetting("Tiefbild", "Language", m_language);
        window = ui::MainWindow::Create(platform, *settings, m_dir.path());
        window->SetSeedSource([] { return 42; });
        EXPECT_EQ(window->StartUp(arguments), expectRunning);
        if (expectRunning) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
            Find<ui::TextBox>(*window, "InBox").setFocus();
        }
    }
    void SetLanguageSetting(std::string value) { m_language = std::move(value); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    ui::TextBox& In() { return Find<ui::TextBox>(*window, "InBox"); }
    ui::TextBox& Out() { return Find<ui::TextBox>(*window, "OutBox"); }
    const document::Document& Doc() const { return window->Document(); }
    QAction& Item(ui::Command command) { return window->Action(command); }
    QToolButton& Button(ui::Command command) { return *window->Button(command); }

    // The object name of a command's item, for messages.
    std::string Name(ui::Command command) { return Item(command).objectName().toStdString(); }

    // Chooses a command's menu item as the user does: its menu opens (which brings the menu's
    // items up to date) and the item is clicked. A hidden or disabled item cannot be chosen.
    void Choose(ui::Command command) {
        QAction& item = Item(command);
        for (QObject* owner : item.associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(owner))
                QMetaObject::invokeMethod(menu, "aboutToShow");
        }
        ASSERT_TRUE(item.isVisible()) << item.objectName().toStdString();
        ASSERT_TRUE(item.isEnabled()) << item.objectName().toStdString();
        item.trigger();
    }
    // Clicks a command's toolbar button.
    void Click(ui::Command command) {
        ASSERT_TRUE(Button(command).isEnabled()) << Button(command).objectName().toStdString();
        QTest::mouseClick(&Button(command), Qt::LeftButton);
    }
    // Opens the Edit menu and closes it again: its items are up to date afterwards.
    void LookAtEditMenu() {
        QMetaObject::invokeMethod(&window->Menu(ui::MenuId::Edit), "aboutToShow");
    }
    // File > Open with `path` answered in the file dialog (and unsaved changes not saved); true
    // when the file was loaded (no message and the caption names it).
    bool OpenFile(const QString& path) {
        const bool asks = Doc().IsModified();
        if (asks) platform.messageAnswers.push_front(platform::MessageAnswer::No);
        const std::size_t before = platform.messages.size() + (asks ? 1 : 0);
        platform.fileAnswers.push_back(path);
        Choose(ui::Command::Open);
        return platform.messages.size() == before &&
               window->windowTitle() == QStringLiteral("Tiefbild - ") + path;
    }

    void Type(const QString& keys) { QTest::keyClicks(&In(), keys); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&In(), key, mods);
    }
    // A clean, empty document whatever came before (unsaved changes are discarded).
    void Renew() {
        platform.messageAnswers.push_front(platform::MessageAnswer::No);
        Choose(ui::Command::New);
        platform.messageAnswers.clear();
        platform.messages.clear();
    }
    void Build() { QTest::mouseClick(&Find<QPushButton>(*window, "Bild"), Qt::LeftButton); }
    // Whether a build repeats `word` from the first column, as a build with that code word does
    // (a flat row is typed into an empty depth-map box first).
    bool BuildRepeats(const QString& word) {
        if (In().IsEmpty()) Type("0");
        Build();
        return platform::FromCp1252(Out().Text()).startsWith(word + word);
    }
    // A right click where the user would make it: on the window's own surface, `yTwips` from
    // the client area's top. Fails when a control or the window's edge is in the way.
    void RightClickOnSurface(double yTwips) {
        QWidget* surface = window->centralWidget();
        const int y = static_cast<int>(yTwips * surface->logicalDpiY() / 1440.0 + 0.5);
        const QPoint at(surface->width() / 2, y);
        ASSERT_TRUE(surface->rect().contains(at))
            << "y " << y << " px is outside the client area of height " << surface->height();
        QWidget* hit = surface->childAt(at);
        ASSERT_EQ(hit, nullptr) << "a control covers the point: "
                                << hit->objectName().toStdString();
        QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, at);
    }
    // The strip between the toolbar and the input box, where a right click zooms that box.
    static constexpr double kAboveInput = 450;
    // The strip below the output box, where a right click zooms that box.
    double BelowOutput() {
        const QWidget& surface = *window->centralWidget();
        return (Out().geometry().bottom() + 1) * 1440.0 / surface.logicalDpiY() + 30;
    }

    FakePlatform platform;
    std::unique_ptr<document::Settings> settings;
    std::unique_ptr<ui::MainWindow> window;

private:
    QTemporaryDir m_dir;
    std::string m_language;
};

}  // namespace tiefbild::test
