// One of the window's own dialogs as the window has it: created once over the scripted platform,
// shown and made active as the window shows it, its controls found by their object names. The
// language a test sets is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <memory>

#include "tests/ui/fakeplatform.h"
#include "text/strings.h"
#include "ui/layout.h"

namespace tiefbild::test {

template <class Dialog>
class DialogTest : public ::testing::Test {
protected:
    DialogTest() : m_savedBase(text::LanguageBase()) {}
    // A test that needs the platform or the language set before the dialog exists sets them
    // first and then calls this.
    void SetUp() override { dialog = std::make_unique<Dialog>(nullptr, platform); }
    void TearDown() override {
        dialog.reset();
        text::SetLanguageBase(m_savedBase);
    }

    void Open() {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return QApplication::activeWindow() == dialog.get(); }));
    }

    template <class W>
    W* Child(const char* name) const {
        auto* widget = dialog->template findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    int Px(int twips) const { return ui::TwipsToPixels(twips, dialog->logicalDpiX()); }

    FakePlatform platform;
    std::unique_ptr<Dialog> dialog;

private:
    int m_savedBase;
};

}  // namespace tiefbild::test
