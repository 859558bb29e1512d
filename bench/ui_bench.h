// What the window benchmarks share. They reach the main window only as a user does: its child
// widgets and menu commands by object name ("InBox", "OutBox", "Bild", "SUB_öffnen", ...), keys
// and menu items, and files through the scripted open and save dialogs of the fake platform.
// So they keep measuring the same commands while the window's own code changes shape.
#pragma once

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/qtplatform.h"
#include "tests/ui/fakeplatform.h"
#include "ui/window.h"

namespace tiefbild::bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The scripted dialogs of the test fake, but the desktop's own clipboard: a copy pays what it
// pays in the program, as the bare box's copy does.
class DesktopClipboardPlatform : public test::FakePlatform {
public:
    bool ClipboardHasText() override { return m_desktop.ClipboardHasText(); }
    QString ClipboardText() override { return m_desktop.ClipboardText(); }
    void AddClipboardText(const QString& text) override { m_desktop.AddClipboardText(text); }
    void AddClipboardLink(const QString& link) override { m_desktop.AddClipboardLink(link); }

private:
    platform::QtPlatform m_desktop;
};

// Milliseconds since `t` started, after the boxes have laid out and painted what they show;
// restarts `t`.
inline double Elapsed(QElapsedTimer& t) {
    QApplication::processEvents();
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

// A child of the window by its object name; ends the benchmark when there is none, as every
// figure after it would be meaningless.
template <typename T>
T& Child(const ui::MainWindow& window, const char* name) {
    auto* child = window.findChild<T*>(QString::fromUtf8(name));
    if (!child) {
        std::fprintf(stderr, "error: the window has no %s named %s\n",
                     T::staticMetaObject.className(), name);
        std::exit(2);
    }
    return *child;
}

// A menu command.
inline QAction& Command(const ui::MainWindow& window, const char* name) {
    return Child<QAction>(window, name);
}

inline QPlainTextEdit& Box(const ui::MainWindow& window, const char* name) {
    return Child<QPlainTextEdit>(window, name);
}

// Runs a menu command as the menu does: the menus it sits in are opened first, so that their
// items' state is brought up to date.
inline void ChooseFromMenu(QAction& action) {
    for (QObject* owner : action.associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner)) emit menu->aboutToShow();
    }
    action.trigger();
}

// File > Open with `path` as the dialog's answer; a question whether to save the changes is
// answered No. Empty when the file was opened, else what went wrong (the program's message).
inline QString OpenThroughMenu(ui::MainWindow& window, test::FakePlatform& platform,
                               const QString& path) {
    const std::size_t before = platform.messages.size();
    platform.messageAnswers = {platform::MessageAnswer::No};
    platform.fileAnswers = {path};
    ChooseFromMenu(Command(window, "SUB_öffnen"));
    platform.messageAnswers.clear();
    const bool dialogUsed = platform.fileAnswers.empty();
    platform.fileAnswers.clear();
    if (!dialogUsed) return QStringLiteral("Open did not ask for a file");
    for (std::size_t i = before; i < platform.messages.size(); ++i) {
        if (platform.messages[i].icon != platform::MessageIcon::Question) {
            return platform.messages[i].text;
        }
    }
    return {};
}

// The side-by-side table of editing commands against a bare QPlainTextEdit.
void EditingBench(int runs, int largestRuns);

}  // namespace tiefbild::bench
