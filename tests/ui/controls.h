// A control of a window by its object name, found as the user's tools (and a screen reader)
// find it, so that tests need no accessors of their own on the window.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

namespace tiefbild::test {

template <class Control>
Control& Find(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return *control;
}

}  // namespace tiefbild::test
